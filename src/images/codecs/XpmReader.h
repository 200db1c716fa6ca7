// The reader of XPM pixmaps (C source of an array of strings) in memory.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/Bitmap.h"

// Decodes an XPM file in the version-3 layout (a comment naming XPM, then one string array: the
// values "width height colours characters-per-pixel", the colour strings, the pixel rows) or the
// older layout (definitions of _width, _height, _ncolors and _chars_per_pixel, an array of key and
// colour pairs, an array of rows; an array whose name ends in _mono is skipped). Of a colour
// string's contexts the colour (c) ranks above grey (g, g4), mono (m) and the symbolic name (s);
// only #RRGGBB values are understood (others, None and names too, give black). Keys are compared
// as strings, and a pixel of an unknown key is black. Answers a 32-bit bitmap of 0x00RRGGBB
// words, which the caller deletes. Null for a layout not followed, a size that
// isPictureSizeAllowed refuses, more colours or pixels than the rest of the file can hold (both
// checked before anything of that size is made), a colour string of no colour, or rows that end
// early.
Bitmap* readXpm(const uint8_t* bytes, size_t size);
