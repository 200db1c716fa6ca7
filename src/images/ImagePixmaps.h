// The pixmaps and bitmaps that images decode into.
#pragma once
#include <cstdint>

#include "platform/Bitmap.h"
#include "platform/Pixmap.h"

// The depth of decoded pictures: 32-bit words 0xFFRRGGBB (the window-system layer draws every
// picture from 32-bit pixels, whatever the screen's depth).
inline constexpr uint8_t kDecodedDepth = 24;

// A pixmap the window-system layer knows by number (a plain one without a layer); null for a
// zero size or when memory ran out.
Pixmap makeImagePixmap(uint16_t width, uint16_t height, uint8_t depth);
// Frees such a pixmap and clears the variable; null does nothing.
void destroyImagePixmap(Pixmap& pixmap);
// A 1-deep pixmap holding the bits of a 1-bit bitmap; null when memory ran out.
Pixmap makeMaskPixmap(const Bitmap& mask);
