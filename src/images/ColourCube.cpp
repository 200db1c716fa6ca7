// The colour cube of shallow screens: quantising and the shared table of its pixel values.
#include "images/ColourCube.h"

#include <new>

#include "platform/Platform.h"

namespace {

// Maps true-colour pixels to cube indices and indices to window-system pixel values.
// quantiseToCube needs no table and keeps its errors with the caller; pixelOf fills the shared
// table, which lives from the first addUser to the last removeUser. Without a table or platform,
// pixelOf answers with the colour as 0x00RRGGBB.
constexpr int kLevels = 6;
constexpr int kCubeSize = kLevels * kLevels * kLevels;
constexpr int kLevelStep = 51;

struct CubeTable {
  Color colors[kCubeSize];
  bool allocated[kCubeSize] = {};
};

CubeTable* gCube = nullptr;
uint32_t gCubeUsers = 0;

int levelOf(int32_t value) {
  int32_t level = (value * 5 + 128) >> 8;
  return level < 0 ? 0 : level > kLevels - 1 ? kLevels - 1 : level;
}

}  // namespace

uint8_t quantiseToCube(uint32_t rgb, CubeErrors& errors, bool dither) {
  const int32_t r = static_cast<int32_t>((rgb >> 16) & 0xFF) + errors.red;
  const int32_t g = static_cast<int32_t>((rgb >> 8) & 0xFF) + errors.green;
  const int32_t b = static_cast<int32_t>(rgb & 0xFF) + errors.blue;
  const int lr = levelOf(r), lg = levelOf(g), lb = levelOf(b);
  if (dither) {
    // Red 30 picks level 1 (278 >> 8), so 30 - 51 = -21 darkens the next pixel's red.
    errors.red = static_cast<int16_t>(r - lr * kLevelStep);
    errors.green = static_cast<int16_t>(g - lg * kLevelStep);
    errors.blue = static_cast<int16_t>(b - lb * kLevelStep);
  }
  return static_cast<uint8_t>((lr * kLevels + lg) * kLevels + lb);
}

void ColourCube::addUser() {
  // The user counts even when the allocation fails, so every addUser pairs with one removeUser.
  if (gCubeUsers++ == 0) gCube = new (std::nothrow) CubeTable();
}

void ColourCube::removeUser() {
  if (gCubeUsers == 0 || --gCubeUsers != 0) return;
  if (gCube && gPlatform) {
    for (int i = 0; i < kCubeSize; ++i)
      if (gCube->allocated[i]) gPlatform->freeColor(gCube->colors[i]);
  }
  delete gCube;
  gCube = nullptr;
}

uint32_t ColourCube::userCount() { return gCubeUsers; }

uint32_t ColourCube::pixelOf(uint8_t index) {
  if (index >= kCubeSize) index = kCubeSize - 1;
  const uint16_t r = static_cast<uint16_t>(index / 36 * kLevelStep * 257);
  const uint16_t g = static_cast<uint16_t>(index / 6 % 6 * kLevelStep * 257);
  const uint16_t b = static_cast<uint16_t>(index % 6 * kLevelStep * 257);
  if (!gCube || !gPlatform) return (uint32_t{r} >> 8 << 16) | (uint32_t{g} >> 8 << 8) | (b >> 8);
  Color& color = gCube->colors[index];
  if (!gCube->allocated[index]) {
    color.red = r, color.green = g, color.blue = b;
    // color refers to the table's own entry, so the pixel stays there for later calls and for
    // freeColor in removeUser.
    gPlatform->allocColor(color, 1);
    gCube->allocated[index] = true;
  }
  return color.pixel;
}
