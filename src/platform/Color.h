// The colour record shared by objects, drawing and the window-system layer.
#pragma once
#include <cstdint>

// A colour: the window system's pixel value and 16-bit components (scripts see component / 256).
struct Color {
  uint32_t pixel = 0;
  uint16_t red = 0;
  uint16_t green = 0;
  uint16_t blue = 0;
  uint8_t flags = 0;
};
