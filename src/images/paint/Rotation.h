// Rotation of the paint tools' 32-bit bitmaps.
#pragma once
#include <cstdint>

#include "platform/Bitmap.h"
#include "platform/Geometry.h"

// A new 32-bit bitmap holding the source's pixels (with their alpha bytes) rotated by the angle
// (degrees, counter-clockwise on the screen), smoothed by the scaling quality; the caller deletes
// it. Null when it cannot be made. Waiting: the rotation is the transforms' step; until it comes
// every call answers null.
Bitmap* rotateBitmap(const Bitmap& source, int16_t angle, uint8_t quality);

// Where a rotated selection goes: with keepSize (a locked image or a floating selection) it keeps
// its centre inside the image's size, cut to the image; otherwise the image (imageRect, card
// coordinates) grows to hold the rotated area centred on the selection's centre (selection
// relative to the image). False, the outputs unusable, when the grown image would pass the
// picture size limit or 16-bit coordinates.
bool rotatedSelectionPlace(const Rect& imageRect, bool keepSize, const Rect& selection, uint16_t rotatedWidth,
                           uint16_t rotatedHeight, Rect& newImageRect, Rect& newSelection);
