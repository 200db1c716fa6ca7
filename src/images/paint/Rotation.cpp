// Rotation of the paint tools' 32-bit bitmaps.
#include "images/paint/Rotation.h"

#include <algorithm>
#include <cmath>

#include "images/codecs/PictureLimits.h"
#include "images/paint/Resampling.h"

// --- Any angle ---------------------------------------------------------------------------------

namespace {

// A new bitmap of the source's pixel size and depth in use, or null past the size limit.
Bitmap* newLike(const Bitmap& source, uint64_t width, uint64_t height) {
  // Both sizes are still 64-bit here, so an oversized result is refused before the casts below
  // could wrap it into a small 16-bit size.
  if (!isPictureSizeAllowed(width, height)) return nullptr;
  Bitmap* bitmap = newBitmap(source.bitsPerPixel, uint16_t(width), uint16_t(height));
  if (bitmap) bitmap->depth = source.depth;
  return bitmap;
}

// Rows are found by bytesPerRow, not by width. The words are writable even though the bitmap is
// const, so the same helper serves sources and targets.
uint32_t* wordRow(const Bitmap& bitmap, int y) {
  return reinterpret_cast<uint32_t*>(bitmap.data + size_t(y) * bitmap.bytesPerRow);
}

// a and b blended with weights 255 - f and f, divided by 255 with rounding: one channel, or
// every channel of 0xAARRGGBB words.
uint32_t blendChannel(uint32_t a, uint32_t b, uint32_t f) {
  // The 128 makes the division round: with a = 0, b = 255 and f = 128, v is 32768, and (32768 +
  // 128) >> 8 gives 128. One-bit values work too: 0 against 1 turns into 1 from f = 128 up.
  const uint32_t v = (255 - f) * a + f * b + 128;
  return (v + (v >> 8)) >> 8;
}

uint32_t blendWords(uint32_t a, uint32_t b, uint32_t f) {
  constexpr uint32_t kLanes = 0x00FF00FFu;
  // Two channels share one word in 16-bit lanes. The weights add up to 255, so a lane reaches at
  // most 255 * 255 = 65025 and cannot carry into its neighbour.
  const uint32_t low = (a & kLanes) * (255 - f) + (b & kLanes) * f;
  const uint32_t high = ((a >> 8) & kLanes) * (255 - f) + ((b >> 8) & kLanes) * f;
  return divideLanesBy255(low) | (divideLanesBy255(high) << 8);
}

}  // namespace

namespace {

// The quarter turns of an angle, each interval holding its turn and open below, and the angle
// that remains, within (-45, 45].
int quarterTurns(double angle, double& remaining) {
  // Brings the angle into 0 up to 360, negative ones too: -90 becomes 270, which is three quarters
  // with nothing left over.
  const double turn = angle - 360 * std::floor(angle / 360);
  int quarters = 0;
  if (turn > 45 && turn <= 135) quarters = 1;
  else if (turn > 135 && turn <= 225) quarters = 2;
  else if (turn > 225 && turn <= 315) quarters = 3;
  // Without a quarter turn the angle may lie just below a full circle; rounding to the nearest
  // circle makes 350 into -10 instead of leaving 350.
  remaining = quarters ? turn - 90 * quarters : angle - 360 * std::round(angle / 360);
  return quarters;
}

// The size the per-depth rotators give.
void anyAngleSize(double width, double height, double angle, double& outWidth, double& outHeight) {
  // width and height come by value, so a caller may pass the same variables for the results, as
  // isRotatedSizeAllowed does.
  const double radians = angle * M_PI / 180, c = std::fabs(std::cos(radians)),
               s = std::fabs(std::sin(radians));
  outWidth = std::max(1.0, std::ceil(width * c + height * s));
  outHeight = std::max(1.0, std::ceil(width * s + height * c));
}

}  // namespace

Bitmap* rotateAnyAngle(const Bitmap& source, double angle, bool smooth, uint32_t fill) {
  const uint8_t bits = source.bitsPerPixel;
  if (bits != 1 && bits != 8 && bits != 32) return nullptr;
  const double radians = angle * M_PI / 180, c = std::cos(radians), s = std::sin(radians);
  double width, height;
  anyAngleSize(source.width, source.height, angle, width, height);
  Bitmap* target = newLike(source, uint64_t(width), uint64_t(height));
  if (!target) return nullptr;
  // Sine and cosine in 1/256 units: one target pixel to the right moves the source position by
  // (cr, sr), one row down by (-sr, cr).
  const int32_t cr = int32_t(c * 256), sr = int32_t(s * 256);
  const int32_t w2 = target->width / 2, h2 = target->height / 2;
  const int32_t sw = source.width, sh = source.height;
  // The source position of target pixel (0, 0): the source's centre (sw * 128 is half the width in
  // 1/256 pixels) plus the turned offset from the target's centre. The loops only add steps from
  // here, so start and steps must change together.
  int32_t rowX = sw * 128 + sr * h2 - cr * w2, rowY = sh * 128 - sr * w2 - cr * h2;
  auto pixel = [&](int32_t x, int32_t y) -> uint32_t {
    if (x < 0 || y < 0 || x >= sw || y >= sh) return fill;
    return bits == 32 ? wordRow(source, y)[x] : readBitmapPixel(source, x, y);
  };
  auto blend = [&](uint32_t a, uint32_t b, uint32_t f) {
    return bits == 32 ? blendWords(a, b, f) : blendChannel(a, b, f);
  };
  for (int ty = 0; ty < target->height; ++ty, rowX -= sr, rowY += cr) {
    int32_t x = rowX, y = rowY;
    uint32_t* words = bits == 32 ? wordRow(*target, ty) : nullptr;
    for (int tx = 0; tx < target->width; ++tx, x += cr, y += sr) {
      // The shift rounds towards minus infinity, so x = -1 gives pixel -1, outside the source, and
      // not pixel 0. The blend's fractions rely on the same rounding: x = -64 is pixel -1 with a
      // fraction of 192.
      const int32_t ix = x >> 8, iy = y >> 8;
      uint32_t value;
      if (!smooth) {
        // Position -1 is still blended, as its right or lower neighbour may be pixel 0; one step
        // further out all four pixels would be fill.
        value = pixel(ix, iy);
      } else if (ix < -1 || iy < -1 || ix >= sw || iy >= sh) {
        value = fill;
      } else {
        const uint32_t fx = uint32_t(x & 0xFF), fy = uint32_t(y & 0xFF);
        value = blend(blend(pixel(ix, iy), pixel(ix + 1, iy), fx),
                      blend(pixel(ix, iy + 1), pixel(ix + 1, iy + 1), fx), fy);
      }
      if (words) words[tx] = value;
      else writeBitmapPixel(*target, tx, ty, value);
    }
  }
  return target;
}

// Follows the order of rotateBitmap: the quarter turn swaps the sides first, then the remaining
// angle enlarges the swapped size. A 100 x 50 bitmap at 90 degrees is checked as 50 x 100.
bool isRotatedSizeAllowed(uint16_t width, uint16_t height, double angle) {
  double remaining, w = width, h = height;
  if (quarterTurns(angle, remaining) % 2) std::swap(w, h);
  if (remaining != 0) anyAngleSize(w, h, remaining, w, h);
  return isPictureSizeAllowed(uint64_t(w), uint64_t(h));
}

Bitmap* rotateBitmap(const Bitmap& source, double angle, uint8_t quality, uint32_t fill) {
  if (source.bitsPerPixel != 1 && source.bitsPerPixel != 8 && source.bitsPerPixel != 32) return nullptr;
  // Quarter turns by moving pixels.
  double remaining;
  const int quarters = quarterTurns(angle, remaining);
  const bool across = quarters % 2 != 0;
  // The exact turn is made first, even for zero quarters, so that rotateAnyAngle only ever gets an
  // angle of at most 45 degrees.
  Bitmap* turned =
      newLike(source, across ? source.height : source.width, across ? source.width : source.height);
  if (!turned) return nullptr;
  const int w = source.width, h = source.height;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t value = readBitmapPixel(source, x, y);
      switch (quarters) {
        // Counter-clockwise: the top right pixel (w - 1, 0) lands at (0, 0).
        case 1: writeBitmapPixel(*turned, y, w - 1 - x, value); break;
        case 2: writeBitmapPixel(*turned, w - 1 - x, h - 1 - y, value); break;
        case 3: writeBitmapPixel(*turned, h - 1 - y, x, value); break;
        default: writeBitmapPixel(*turned, x, y, value); break;
      }
    }
  // Here the intermediate bitmap is itself the result and passes to the caller; otherwise it is
  // deleted below, whether or not the second rotation succeeded.
  if (remaining == 0) return turned;
  Bitmap* rotated = rotateAnyAngle(*turned, remaining, quality != 0, fill);
  deleteBitmap(turned);
  return rotated;
}

// --- Three shears ------------------------------------------------------------------------------

namespace {

// One row or column of a shear: source pixels from first, step apart, count of them, into the
// target line of length pixels at a whole offset, each giving the fraction of its channels to the
// next; the rest of the line takes the fill value.
void shearLine(const uint32_t* from, int64_t fromStep, int count, uint32_t* to, int64_t toStep, int length,
               int offset, double fraction, uint32_t fill) {
  for (int i = 0; i < length; ++i) to[i * toStep] = fill;
  uint32_t carried = 0;
  for (int x = 0; x < count; ++x) {
    const uint32_t p = from[x * fromStep];
    uint32_t left = 0;
    // Each channel's share is truncated, so it never exceeds the channel and p - left cannot
    // borrow between channels. With fraction 0.25 a channel of 200 keeps 150 and passes on 50. The
    // fraction must lie in 0 up to 1.
    for (int shift = 0; shift < 32; shift += 8) left |= uint32_t(((p >> shift) & 0xFF) * fraction) << shift;
    if (x + offset >= 0 && x + offset < length) to[(x + offset) * toStep] = p - left + carried;
    // Carried on even when this pixel fell outside the line, so the first visible pixel still
    // receives its neighbour's share.
    carried = left;
  }
  // The last pixel's share lands one place beyond the shifted pixels.
  if (count + offset >= 0 && count + offset < length) to[(count + offset) * toStep] = carried;
}

}  // namespace

Bitmap* rotateByShears(const Bitmap& source, double angle, uint32_t fill) {
  if (source.bitsPerPixel != 32) return nullptr;
  const double theta = angle * M_PI / 180, t = std::tan(theta / 2), s = std::sin(theta), c = std::cos(theta);
  const int sw = source.width, sh = source.height;
  if (angle == 0) {
    Bitmap* copy = newLike(source, sw, sh);
    if (copy) std::copy(source.data, source.data + size_t(source.bytesPerRow) * sh, copy->data);
    return copy;
  }
  // Sizes after each shear: 100 x 100 at 30 degrees becomes 126 x 100, then 126 x 137, then 137 x
  // 137.
  const double w1 = sw + std::trunc(std::fabs(t) * sh);
  const double h2 = std::trunc(std::fabs(s) * sw + c * sh) + 1;
  const double w3 = std::trunc(sw * c + sh * std::fabs(s)) + 1;
  // Each bitmap is tried only when the one before exists, so a non-null third means that all three
  // are there.
  Bitmap* first = newLike(source, uint64_t(std::max(w1, 1.0)), uint64_t(sh));
  Bitmap* second = first ? newLike(source, first->width, uint64_t(std::max(h2, 1.0))) : nullptr;
  Bitmap* third = second ? newLike(source, uint64_t(std::max(w3, 1.0)), second->height) : nullptr;
  if (third) {
    for (int i = 0; i < sh; ++i) {
      // Rows shift by their centre's height. For a negative slope they are counted from the
      // bottom, which keeps e positive: with t = -0.5 and four rows, row 0 moves by 1.75, a whole
      // offset of 1 and a fraction of 0.75.
      const double e = t >= 0 ? t * (0.5 + i) : t * (0.5 + i - sh);
      shearLine(wordRow(source, i), 1, sw, wordRow(*first, i), 1, first->width, int(std::floor(e)),
                e - std::floor(e), fill);
    }
    // Columns are walked with the row length in words as the step.
    const int64_t firstStep = first->bytesPerRow / 4, secondStep = second->bytesPerRow / 4;
    // For a positive sine column 0 moves down furthest and each next one s less: with s = 0.5 and
    // sw = 100 the offsets start at 49.5 and reach 0 at column 99. Later ones are negative, and
    // shearLine cuts what leaves the column.
    double g = s > 0 ? s * (sw - 1) : -s * (sw - first->width);
    for (int i = 0; i < first->width; ++i, g -= s)
      shearLine(wordRow(*first, 0) + i, firstStep, sh, wordRow(*second, 0) + i, secondStep, second->height,
                int(std::floor(g)), g - std::floor(g), fill);
    const double h = s * (sw - 1);
    // Starting negative takes back the width the first shear added: for the 30 degree example l
    // begins near -13.26, floored to an offset of -14 with a fraction of 0.74.
    double l = s >= 0 ? -t * h : t * (1 - second->height - h);
    for (int i = 0; i < second->height; ++i, l += t)
      shearLine(wordRow(*second, i), 1, second->width, wordRow(*third, i), 1, third->width,
                int(std::floor(l)), l - std::floor(l), fill);
  }
  deleteBitmap(first);
  deleteBitmap(second);
  return third;
}

// --- Selections --------------------------------------------------------------------------------

bool rotatedSelectionPlace(const Rect& imageRect, bool keepSize, const Rect& selection, uint16_t rotatedWidth,
                           uint16_t rotatedHeight, Rect& newImageRect, Rect& newSelection) {
  newImageRect = imageRect;
  if (keepSize) {
    // Halving the size difference keeps the centre: x = 10 and width 20 turned into width 40 gives
    // x = 0. A negative result is moved to the image's edge.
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
  // How far the area sticks out at the left and top; the image's origin moves back by as much.
  // With the image at 100 and left at 90, it grows by 10 and starts at 90.
  const int64_t growLeft = std::max<int64_t>(0, imageRect.x - left);
  const int64_t growTop = std::max<int64_t>(0, imageRect.y - top);
  const int64_t width = growLeft + std::max<int64_t>(left + rotatedWidth - imageRect.x, imageRect.width);
  const int64_t height = growTop + std::max<int64_t>(top + rotatedHeight - imageRect.y, imageRect.height);
  const int64_t x = imageRect.x - growLeft, y = imageRect.y - growTop;
  // Tested in 64 bits before the narrowing below; the - 1 makes it the last pixel that must fit 16
  // bits, not the edge after it.
  if (!isPictureSizeAllowed(uint64_t(width), uint64_t(height)) || x < INT16_MIN || y < INT16_MIN ||
      x + width - 1 > INT16_MAX || y + height - 1 > INT16_MAX)
    return false;
  newImageRect = Rect{int16_t(x), int16_t(y), uint16_t(width), uint16_t(height)};
  newSelection = Rect{int16_t(left - x), int16_t(top - y), rotatedWidth, rotatedHeight};
  return true;
}
