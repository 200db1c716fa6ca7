// One-byte class codes of objects; 48 stands for any control in searches.
#pragma once
#include <cstdint>

enum ObjectType : uint8_t {
  kNoObjectType = 0,
  kStackType = 41,
  kAudioClipType = 42,
  kVideoClipType = 43,
  kCardType = 45,
  kGroupType = 47,
  kAnyControlType = 48,
  kButtonType = 49,
  kScrollbarType = 51,
  kPlayerType = 52,
  kImageType = 53,
  kGraphicType = 54,
  kEpsObjectType = 55,
  kMagnifierViewType = 56,
  kColorPaletteType = 57,
  kFieldType = 58,
  kType59ControlType = 59,
};
