// The key-name table: keysyms by the window system's key names and back.
#pragma once
#include <cstdint>

#include "values/StringRef.h"

// The keysym of a key name ("Return", "F1", "space"), compared without regard to case; 0 when
// the text names no key.
uint32_t lookupKeyName(StringRef name);
// The name of a keysym; null when it has none.
const char* keyNameOf(uint32_t keysym);
