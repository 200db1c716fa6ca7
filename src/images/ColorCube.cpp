// The shared colour cube: its tables, its users and the quantising of true-colour rows.
#include "images/ColorCube.h"

#include <cstring>

#include "platform/Platform.h"
#include "shell/Allocator.h"

// Turns rows of true-colour pixels into cube entry values, carrying the rounding error along each
// row. quantiseRow takes a pixel through quantise, which picks one of 216 indices and updates the
// error, then through entryValue, which fills that entry on first use and later returns the stored
// value. The tables are shared, so an entry keeps the value of the target that first filled it
// until the last user goes. addUser must have succeeded before rows can be quantised.
ColorCube gColorCube;

namespace {

constexpr int kEntries = 216;
constexpr int kLevelStep = 51;

int cubeLevel(int value) {
  // Rounds to the nearest level: 25 gives 253 >> 8 = 0, 26 gives 258 >> 8 = 1. A carried error can
  // push the value outside 0-255, hence the clamp below.
  const int level = (value * 5 + 128) >> 8;
  return level < 0 ? 0 : level > 5 ? 5 : level;
}

int16_t clampError(int value) {
  return static_cast<int16_t>(value < -32768 ? -32768 : value > 32767 ? 32767 : value);
}

// The index of the palette colour nearest to the components' high bytes (first of equals; an
// exact match ends the search); 0 for an empty palette.
uint32_t nearestPaletteIndex(const Color* palette, uint16_t count, int red, int green, int blue) {
  uint32_t best = 0;
  long bestDistance = -1;
  for (uint16_t i = 0; i < count; ++i) {
    const long dr = (palette[i].red >> 8) - red, dg = (palette[i].green >> 8) - green,
               db = (palette[i].blue >> 8) - blue;
    const long distance = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
      if (distance == 0) break;
    }
  }
  return best;
}

}  // namespace

ColorCube::~ColorCube() { freeTables(nullptr); }

bool ColorCube::addUser() {
  if (users_ == 0) {
    values_ = static_cast<uint32_t*>(allocateMemory(kEntries * sizeof(uint32_t)));
    allocated_ = static_cast<uint8_t*>(allocateMemory(kEntries));
    if (!values_ || !allocated_) {
      // One of the two tables may exist; this frees it and nulls both, so the next addUser starts
      // afresh.
      freeTables(nullptr);
      return false;
    }
    std::memset(values_, 0, kEntries * sizeof(uint32_t));
    std::memset(allocated_, 0, kEntries);
  }
  ++users_;
  return true;
}

void ColorCube::removeUser(Platform* platform) {
  if (users_ == 0) return;
  if (--users_ == 0) freeTables(platform);
}

void ColorCube::freeTables(Platform* platform) {
  if (platform && values_ && allocated_) {
    for (int i = 0; i < kEntries; ++i) {
      if (!allocated_[i]) continue;
      Color color;
      color.pixel = values_[i];
      platform->freeColor(color);
    }
  }
  freeMemory(values_);
  freeMemory(allocated_);
  values_ = nullptr;
  allocated_ = nullptr;
  users_ = 0;
}

uint8_t ColorCube::quantise(uint32_t rgb, CubeError& error, bool noDither) {
  const int r = static_cast<int>((rgb >> 16) & 0xFF) + error.red;
  const int g = static_cast<int>((rgb >> 8) & 0xFF) + error.green;
  const int b = static_cast<int>(rgb & 0xFF) + error.blue;
  const int lr = cubeLevel(r), lg = cubeLevel(g), lb = cubeLevel(b);
  if (!noDither) {
    // A red of 100 picks level 2, which shows as 102, so -2 is carried into the next pixel's red.
    error.red = clampError(r - lr * kLevelStep);
    error.green = clampError(g - lg * kLevelStep);
    error.blue = clampError(b - lb * kLevelStep);
  }
  // The levels are base-6 digits with red highest: 5, 2, 0 give 192, which entryValue splits into
  // the same levels again.
  return static_cast<uint8_t>((lr * 6 + lg) * 6 + lb);
}

uint32_t ColorCube::entryValue(uint8_t index, const CubeTarget& target) {
  if (!values_ || index >= kEntries) return 0;
  if (!allocated_[index]) {
    const int levels[3] = {index / 36, (index / 6) % 6, index % 6};
    Color color;
    // Multiplying by 257 repeats the byte in both halves of the 16-bit component, so level 5
    // becomes 255 x 257 = 65535.
    color.red = static_cast<uint16_t>(levels[0] * kLevelStep * 257);
    color.green = static_cast<uint16_t>(levels[1] * kLevelStep * 257);
    color.blue = static_cast<uint16_t>(levels[2] * kLevelStep * 257);
    if (target.screenDepth > 15) {
      values_[index] = nearestPaletteIndex(target.palette, target.paletteCount, color.red >> 8,
                                           color.green >> 8, color.blue >> 8);
    } else if (target.platform) {
      target.platform->allocColor(color, 1);
      values_[index] = color.pixel;
    } else {
      values_[index] = static_cast<uint32_t>(levels[0] * kLevelStep) << 16 |
                       static_cast<uint32_t>(levels[1] * kLevelStep) << 8 |
                       static_cast<uint32_t>(levels[2] * kLevelStep);
    }
    allocated_[index] = 1;
  }
  return values_[index];
}

bool ColorCube::quantiseRow(const uint32_t* pixels, uint16_t width, uint16_t row, bool noDither,
                            uint8_t bitsPerPixel, uint8_t* out, const CubeTarget& target) {
  if (!values_ || (bitsPerPixel != 8 && bitsPerPixel != 4)) return false;
  // The nibbles are ORed in below, so the bytes must start at zero. Rounding up covers an odd
  // width: 5 pixels take 3 bytes.
  if (bitsPerPixel == 4) std::memset(out, 0, (width + 1u) / 2);
  CubeError error;
  const bool backwards = !noDither && (row & 1);
  for (uint16_t step = 0; step < width; ++step) {
    // In an odd row of 5 pixels x runs from 4 down to 0; only the order of the error changes, as
    // each value still lands at its own x.
    const uint16_t x = backwards ? static_cast<uint16_t>(width - 1 - step) : step;
    const uint32_t value = entryValue(quantise(pixels[x], error, noDither), target);
    if (bitsPerPixel == 8) {
      out[x] = static_cast<uint8_t>(value);
    } else {
      const uint8_t nibble = static_cast<uint8_t>(value & 0x0F);
      out[x / 2] |= (x & 1) ? nibble : static_cast<uint8_t>(nibble << 4);
    }
  }
  return true;
}
