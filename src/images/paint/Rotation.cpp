// Rotation of the paint tools' 32-bit bitmaps.
#include "images/paint/Rotation.h"

#include <algorithm>

#include "images/codecs/PictureLimits.h"

Bitmap* rotateBitmap(const Bitmap&, int16_t, uint8_t) {
  // Waiting: the rotation is the transforms' step; until it comes nothing is rotated.
  return nullptr;
}

bool rotatedSelectionPlace(const Rect& imageRect, bool keepSize, const Rect& selection, uint16_t rotatedWidth,
                           uint16_t rotatedHeight, Rect& newImageRect, Rect& newSelection) {
  newImageRect = imageRect;
  if (keepSize) {
    const int x = std::max(0, selection.x + (int(selection.width) - rotatedWidth) / 2);
    const int y = std::max(0, selection.y + (int(selection.height) - rotatedHeight) / 2);
    const int w = std::min<int>(rotatedWidth, imageRect.width - x),
              h = std::min<int>(rotatedHeight, imageRect.height - y);
    newSelection = Rect{int16_t(x), int16_t(y), uint16_t(std::max(w, 0)), uint16_t(std::max(h, 0))};
    return true;
  }
  // The rotated area keeps the old selection's centre, in card coordinates.
  const int64_t left = int64_t(imageRect.x) + selection.x + (int64_t(selection.width) - rotatedWidth) / 2;
  const int64_t top = int64_t(imageRect.y) + selection.y + (int64_t(selection.height) - rotatedHeight) / 2;
  const int64_t growLeft = std::max<int64_t>(0, imageRect.x - left);
  const int64_t growTop = std::max<int64_t>(0, imageRect.y - top);
  const int64_t width = growLeft + std::max<int64_t>(left + rotatedWidth - imageRect.x, imageRect.width);
  const int64_t height = growTop + std::max<int64_t>(top + rotatedHeight - imageRect.y, imageRect.height);
  const int64_t x = imageRect.x - growLeft, y = imageRect.y - growTop;
  if (!isPictureSizeAllowed(uint64_t(width), uint64_t(height)) || x < INT16_MIN || y < INT16_MIN ||
      x + width - 1 > INT16_MAX || y + height - 1 > INT16_MAX)
    return false;
  newImageRect = Rect{int16_t(x), int16_t(y), uint16_t(width), uint16_t(height)};
  newSelection = Rect{int16_t(left - x), int16_t(top - y), rotatedWidth, rotatedHeight};
  return true;
}
