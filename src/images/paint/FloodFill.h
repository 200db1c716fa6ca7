// Pixel operations of the paint tools on bitmaps: the bucket's scan-line fill, the stamp blitter,
// mirrored copies and clipped alpha rectangles.
#pragma once
#include <cstdint>

#include "platform/Bitmap.h"

struct StampShape;

// Whether the source pixel at (x, y) matches the value. Sources of 1 bit may hold several planes
// (depth is the plane count, plane i follows plane i - 1 at height x bytesPerRow bytes): the bit
// of plane i must equal bit (planes - 1 - i) of the value. A 4-bit source holds the pixel of an
// even x in the low nibble. 8-, 16- and 32-bit pixels match when equal. A point outside the
// bitmap, or a pixel size other than 1, 4, 8, 16 and 32, never matches.
bool fillPixelMatches(const Bitmap& source, uint32_t value, int x, int y);

// Whether (x, y) matches; when it does, left and right are the ends (inclusive) of the run of
// matching pixels through it in row y. Otherwise both are x.
bool findSpan(const Bitmap& source, uint32_t value, int x, int y, int& left, int& right);

// Sets bits left..right (inclusive) of a row of a 1-bit bitmap, a byte at a time between the end
// bytes. The caller keeps the span inside the bitmap.
void setSpanBits(Bitmap& target, int left, int right, int row);

// Sets in the 1-bit target (the source's size) every pixel 4-connected to (x, y) whose source
// pixel matches the value; the source is not changed. A seed that does not match fills nothing.
// The pending spans are kept on a stack that grows as needed, so any region fills completely;
// false only when memory ran out (the region then filled as far as it got).
bool floodFill(const Bitmap& source, uint32_t value, Bitmap& target, int x, int y);

// ORs the shape into the 1-bit region with its hot spot at (x, y): the shape's top-left pixel
// goes to (x + 1 - hotX, y + 1 - hotY). Pixels left of 0, above 0, or at and beyond the clip
// width and height (and the region's size) are cut off.
void stampShape(Bitmap& region, int x, int y, int clipWidth, int clipHeight, const StampShape& shape);

// A new bitmap of the source's size, pixel size and depth holding its pixels mirrored left to
// right (horizontal) or top to bottom; the caller deletes it (deleteBitmap). Null when memory
// runs out or the pixel size is not one newBitmap makes.
Bitmap* flipBitmap(const Bitmap& source, bool horizontal);

// Copies the rectangle (sx, sy, width, height) of an 8-bit bitmap to (tx, ty) of another, row by
// row. Nothing when either position lies outside its bitmap; otherwise the size is cut to fit
// both.
void copyAlphaRect(const Bitmap& source, Bitmap& target, int sx, int sy, int width, int height, int tx,
                   int ty);
