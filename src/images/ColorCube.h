// The shared 6 x 6 x 6 colour cube that true-colour pixels are quantised to on shallow screens.
#pragma once
#include <cstdint>

#include "platform/Color.h"

class Platform;

// Where the cube's entries take their values from: on a screen deeper than 15 bits an entry is
// the index of the nearest colour of the palette; otherwise it is allocated in the window system
// (without a platform it is the colour's 0x00RRGGBB).
struct CubeTarget {
  Platform* platform = nullptr;
  uint16_t screenDepth = 8;
  const Color* palette = nullptr;
  uint16_t paletteCount = 0;
};

// The error carried from one pixel to the next along a row (reset at the start of every row).
struct CubeError {
  int16_t red = 0, green = 0, blue = 0;
};

// A table of 216 entry values for the colours of levels 0-5 in red, green and blue (component
// value level x 51), each filled on first use, with a count of the images that use it. The
// tables exist from the first user to the last; the last user frees the allocated colours.
class ColorCube {
 public:
  ColorCube() = default;
  ~ColorCube();
  ColorCube(const ColorCube&) = delete;
  ColorCube& operator=(const ColorCube&) = delete;

  // Counts one more user; the first makes the tables. False (no user counted) when memory runs
  // out.
  bool addUser();
  // Counts one user less; the last frees every allocated entry's colour through the platform
  // (when given) and the tables. Nothing happens without users.
  void removeUser(Platform* platform);
  uint16_t userCount() const { return users_; }

  // The cube index (0-215) of the pixel 0x00RRGGBB with the row's error; unless noDither, the
  // error left by the choice is carried into `error`.
  static uint8_t quantise(uint32_t rgb, CubeError& error, bool noDither);
  // The value of entry `index`, filled from the target on first use. 0 without tables.
  uint32_t entryValue(uint8_t index, const CubeTarget& target);
  // Quantises one row of 0x00RRGGBB pixels (the alpha byte is ignored) and writes the entries'
  // values: 8 bits a pixel, or 4 with two pixels a byte, the first in the high nibble (an odd
  // row's last pixel fills the high nibble of its last byte). Unless noDither, odd rows (counting
  // from 0) run from right to left. False, writing nothing, without tables or for other sizes.
  bool quantiseRow(const uint32_t* pixels, uint16_t width, uint16_t row, bool noDither, uint8_t bitsPerPixel,
                   uint8_t* out, const CubeTarget& target);

 private:
  void freeTables(Platform* platform);

  uint32_t* values_ = nullptr;    // 216 entry values
  uint8_t* allocated_ = nullptr;  // 216 marks: the entry is filled
  uint16_t users_ = 0;
};

// The cube every image shares.
extern ColorCube gColorCube;
