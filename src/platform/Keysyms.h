// The X keysyms the engine's key handling names: edit keys, arrows, function keys and the
// vendor copy, cut, paste, undo and help keys.
#pragma once
#include <cstdint>

enum Keysym : uint32_t {
  kKeySpace = 0x20,
  kKeyBackSpace = 0xFF08,
  kKeyTab = 0xFF09,
  kKeyReturn = 0xFF0D,
  kKeyEscape = 0xFF1B,
  kKeyLeft = 0xFF51,
  kKeyUp = 0xFF52,
  kKeyRight = 0xFF53,
  kKeyDown = 0xFF54,
  kKeyInsert = 0xFF63,
  kKeyEnter = 0xFF8D,
  kKeyF1 = 0xFFBE,
  kKeyF35 = 0xFFE0,
  kKeyDelete = 0xFFFF,
  kKeyVendorCopy = 0x1004FF02,
  kKeyVendorCut = 0x1004FF03,
  kKeyVendorPaste = 0x1004FF04,
  kKeyVendorUndo = 0x1004FF65,
  kKeyVendorHelp = 0x1004FF6A,
};
