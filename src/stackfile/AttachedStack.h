// The marker that tells whether a stack is stored inside the program file, and where.
#pragma once
#include <cstdint>

// 8 identifying bytes, then "X" (no stack attached: engine mode) or the decimal offset of the
// attached stack file within the program file (standalone mode). The attaching tool finds the
// identifying bytes in a copy of the program and writes the offset after them.
inline constexpr int kAttachedStackMarkerIdLength = 8;
inline constexpr int kAttachedStackMarkerSize = 32;
extern volatile char gAttachedStackMarker[kAttachedStackMarkerSize];

// True when the marker holds an offset rather than "X".
bool isStandaloneMode();
