// The look colours: their defaults, their refresh from the window system and their release.
#include "objects/LookColors.h"

#include "platform/Platform.h"

namespace {

// Holds the look colours and keeps them allocated with the window system. makeColor builds the
// defaults, multiplying each 8-bit part by 257 to fill 16 bits: 0x40 becomes 0x4040 and 0xFF
// becomes 0xFFFF. refreshLookColors releases the last allocation, takes over the system's colours
// and allocates again; gLookColorsAllocated pairs each release with one allocation.
constexpr Color makeColor(uint32_t rgb) {
  Color color;
  color.pixel = rgb;
  color.red = static_cast<uint16_t>(((rgb >> 16) & 0xFF) * 257);
  color.green = static_cast<uint16_t>(((rgb >> 8) & 0xFF) * 257);
  color.blue = static_cast<uint16_t>((rgb & 0xFF) * 257);
  color.flags = 7;
  return color;
}

}  // namespace

Color gLookColors[kLookColorCount] = {
    makeColor(0x404040), makeColor(0xFFFFFF), makeColor(0xDFDFDF), makeColor(0xC0C0C0),
    makeColor(0x808080), makeColor(0x000000), makeColor(0xFFFFFF),
};

Color gButtonHiliteColor = makeColor(0x808080);
Color gHiliteColor = makeColor(0x3399FF);

uintptr_t gLookColorMap = 0;

namespace {
bool gLookColorMapMade = false;
bool gLookColorsAllocated = false;
}  // namespace

void refreshLookColors() {
  if (!gPlatform) return;
  // Must come before the entries are overwritten, since freeColor is given the entries themselves.
  freeLookColors();
  const Color* system = gPlatform->getSystemColors();
  if (system)
    for (int i = 0; i < kSystemLookColorCount; ++i) gLookColors[1 + i] = system[i];
  for (Color& color : gLookColors) gPlatform->allocColor(color, 0);
  gLookColorsAllocated = true;
  // Later refreshes leave the map as it was first made.
  if (!gLookColorMapMade) {
    // The map covers the look colours and the focus colour after them.
    Color mapColors[kLookColorCount + 1];
    for (int i = 0; i < kLookColorCount; ++i) mapColors[i] = gLookColors[i];
    mapColors[kLookColorCount] = system ? system[kSystemFocusColorIndex] : gButtonHiliteColor;
    gLookColorMap = gPlatform->makeColorMap(32, kLookColorCount + 1, mapColors);
    gLookColorMapMade = true;
  }
}

void freeLookColors() {
  // A second call in a row does nothing.
  if (!gPlatform || !gLookColorsAllocated) return;
  for (Color& color : gLookColors) gPlatform->freeColor(color);
  gLookColorsAllocated = false;
}
