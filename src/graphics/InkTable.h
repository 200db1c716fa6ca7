// The table of inks (transfer modes 0-49): their script names and the compositing operators that
// carry them out onto destinations with alpha and onto opaque destinations.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/Compositing.h"

// Inks 0-15 are the boolean raster operations in the numbering of the X Window System's bit
// functions (0 clear, 1 and, 3 copy, 6 xor, 7 or, 10 invert ...); 16 and 17 are reserved and draw as
// copy; 18-25 are the arithmetic modes, 26-38 the Porter-Duff operators and 39-49 the blend modes.
// docs/inks.md lists them all.
constexpr uint32_t kInkCount = 50;
constexpr uint32_t kInkCopy = 3;
constexpr uint32_t kInkBlend = 18;    // average of source and destination
constexpr uint32_t kInkSrcOver = 29;  // Porter-Duff source-over
// Stack files of the older format hold only the inks below this one; they store the others as copy.
constexpr uint32_t kOlderFileInkLimit = 25;

// The operator for an ink. A destination counts as opaque when its surface has no alpha channel
// (a window's off-screen picture made without alpha): its alpha bytes then mean nothing and the
// opaque-destination operators, which use the stored colour as it is, apply. Every surface that
// carries alpha (layers, images with an alpha plane, translucent windows) takes the alpha form.
// Inks past the table draw as copy.
CompositeOperator compositeOperatorForInk(uint32_t ink, bool destinationIsOpaque);

// The script name of an ink ("srcCopy" for 3); null for an ink past the table.
const char* inkName(uint32_t ink);

// The ink of a name, compared without regard to ASCII case; -1 for a name that is not in the table.
int inkFromName(const char* name, size_t length);
