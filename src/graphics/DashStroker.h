// Dashed strokes: one closed polygon per dash, with caps at both ends and joins inside.
#pragma once

#include <cstdint>

#include "graphics/PathStroker.h"
#include "graphics/PolygonSet.h"

// Walks every sub-path through the style's dash pattern (whole pixels: drawn, gap, drawn, ...,
// restarting at each sub-path) and outlines each dash with the style's caps at both ends and its
// joins and curve vertices inside, for a nonzero fill. Negative lengths count as 0; a pattern
// with no positive length strokes solid. Returns 0 on success, non-zero when memory ran out or a
// needed cap or join code is unknown (set then stays empty).
int strokeDashedOutline(const uint8_t* commands, const int32_t* points, const StrokeStyle& style,
                        PolygonSet& set);
