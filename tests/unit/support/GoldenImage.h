// Comparison of rendered bitmaps with the golden images in tests/golden/.
#pragma once
#include <gtest/gtest.h>

#include "platform/Bitmap.h"

// The largest difference allowed in any channel of any pixel (premultiplied, 0-255) between a
// rendering and its golden image: rounding may move a channel by a level or two where a library
// (FreeType) differs in its last bit, nothing more.
inline constexpr int kGoldenTolerance = 2;

// Compares a 32-bit bitmap with tests/golden/<name>.png within `tolerance` per channel. With
// XK_UPDATE_GOLDEN=1 in the environment the golden image is written instead (and the check
// passes). On a mismatch the rendering is written to golden-actual/<name>.png in the working
// directory for inspection.
::testing::AssertionResult matchesGolden(const Bitmap& bitmap, const char* name,
                                         int tolerance = kGoldenTolerance);
