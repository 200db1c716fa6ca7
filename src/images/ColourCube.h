// The 6 x 6 x 6 colour cube that true-colour pictures are quantised to on shallow screens.
#pragma once
#include <cstdint>

// The errors one row of quantising carries from pixel to pixel (reset at every row).
struct CubeErrors {
  int16_t red = 0, green = 0, blue = 0;
};

// The cube index (0..215) of a pixel 0x00RRGGBB plus the carried errors: each channel's level
// is (value x 5 + 128) >> 8 clamped to 0..5, the index (red x 6 + green) x 6 + blue. With
// dither the errors become the channels' differences from their level's value (level x 51),
// else they stay 0.
uint8_t quantiseToCube(uint32_t rgb, CubeErrors& errors, bool dither);

// The cube shared by every image that uses it: pixel values are made on first use, and the
// table lives from its first user to its last.
class ColourCube {
 public:
  // One more image uses the cube (the first makes the tables).
  static void addUser();
  // One image fewer; the last frees the window-system colours and the tables.
  static void removeUser();
  static uint32_t userCount();
  // The window-system pixel value of a cube entry, allocated on first use.
  static uint32_t pixelOf(uint8_t index);
};
