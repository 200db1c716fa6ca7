// Rotation of the paint tools' 32-bit bitmaps.
#pragma once
#include <cstdint>

#include "platform/Bitmap.h"
#include "platform/Geometry.h"

// A new bitmap of the source's pixel size and depth in use holding its pixels rotated by the
// angle (degrees, counter-clockwise on the screen; y grows downwards); the caller deletes it.
// Quarter turns move pixels exactly; what remains is turned by the per-depth rotator, smoothed
// when the scaling quality is not 0, the uncovered corners taking the fill value. Null for a
// pixel size other than 1, 8 and 32, a result past the picture size limit, or no memory.
Bitmap* rotateBitmap(const Bitmap& source, double angle, uint8_t quality, uint32_t fill = 0);

// Whether rotateBitmap may turn a bitmap of that size by the angle without passing the picture
// size limit.
bool isRotatedSizeAllowed(uint16_t width, uint16_t height, double angle);

// The per-depth rotators (1, 8 or 32 bits a pixel, as the source): a new bitmap of
// ceil(w|cos| + h|sin|) x ceil(w|sin| + h|cos|) pixels sampling the source about its centre in
// 1/256 pixel steps, plainly or by a bilinear blend with the fill value beyond the edges. Null
// for another pixel size, a result past the picture size limit, or no memory.
Bitmap* rotateAnyAngle(const Bitmap& source, double angle, bool smooth, uint32_t fill);

// Three-shear rotation of a 32-bit bitmap with linear sub-pixel blending of red, green and blue;
// an angle of 0 gives a copy. Null as rotateAnyAngle.
Bitmap* rotateByShears(const Bitmap& source, double angle, uint32_t fill);

// Where a rotated selection goes: with keepSize (a locked image or a floating selection) it keeps
// its centre inside the image's size, cut to the image; otherwise the image (imageRect, card
// coordinates) grows to hold the rotated area centred on the selection's centre (selection
// relative to the image). False, the outputs unusable, when the grown image would pass the
// picture size limit or 16-bit coordinates.
bool rotatedSelectionPlace(const Rect& imageRect, bool keepSize, const Rect& selection, uint16_t rotatedWidth,
                           uint16_t rotatedHeight, Rect& newImageRect, Rect& newSelection);
