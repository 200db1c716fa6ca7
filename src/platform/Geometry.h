// Rectangles and points in window coordinates.
#pragma once
#include <cstdint>

// An object's rectangle: signed 16-bit origin, unsigned 16-bit size; empty when either size is 0.
struct Rect {
  int16_t x = 0;
  int16_t y = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  bool isEmpty() const { return width == 0 || height == 0; }
};

// A point; in point lists an x of -32768 separates sub-paths.
struct Point {
  int16_t x = 0;
  int16_t y = 0;
};
