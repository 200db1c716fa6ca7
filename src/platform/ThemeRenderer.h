// The native-look renderer: draws controls in the look of the desktop when one is usable.
#pragma once
#include <cstdint>

// Linux has no native theme to draw with, so this renderer never reports itself usable and every
// object keeps the look the system draws itself.
class ThemeRenderer {
 public:
  ThemeRenderer() = default;
  ~ThemeRenderer() = default;
  bool initialize() { return false; }
  uint16_t getLookCode() const { return 0; }
};
