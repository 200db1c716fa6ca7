// The attached-stack marker and table, kept in the program's data where the attaching tool
// can patch them.
#include "stackfile/AttachedStack.h"

#include <cstring>

// volatile keeps the compiler from folding reads of these bytes into constants: the tool
// changes them in the program file after it is built.
volatile char gAttachedStackMarker[kAttachedStackMarkerSize] = {'\x01', 'x', 'k',    'S', 'T',
                                                                'A',    'K', '\x02', 'X'};

volatile char gAttachedStackTable[kAttachedTableSize] = {'\x01', 'x', 'k', 'M', 'O', 'R', 'E', '\x02', '\0'};

bool isStandaloneMode() { return gAttachedStackMarker[kAttachedStackMarkerIdLength] != 'X'; }

bool attachedStackOffset(uint32_t& offset) {
  uint64_t value = 0;
  int digits = 0;
  for (int i = kAttachedStackMarkerIdLength; i < kAttachedStackMarkerSize; ++i) {
    char c = gAttachedStackMarker[i];
    if (c < '0' || c > '9') break;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > 0xFFFFFFFFull) return false;
    ++digits;
  }
  offset = static_cast<uint32_t>(value);
  return digits > 0;
}

bool findAttachedStack(StringRef name, StringRef& entryName, uint32_t& offset) {
  int count = static_cast<uint8_t>(gAttachedStackTable[kAttachedTableIdLength]);
  if (count > kAttachedTableEntries) count = kAttachedTableEntries;
  const char* table = const_cast<const char*>(gAttachedStackTable);
  for (int i = 0; i < count; ++i) {
    const char* entry = table + kAttachedTableIdLength + 1 + i * kAttachedEntrySize;
    uint32_t length = static_cast<uint32_t>(strnlen(entry, kAttachedNameSize - 1));
    const uint8_t* v = reinterpret_cast<const uint8_t*>(entry + kAttachedNameSize);
    uint32_t stored = uint32_t{v[0]} << 24 | uint32_t{v[1]} << 16 | uint32_t{v[2]} << 8 | v[3];
    if (stored == 0 || length != name.length) continue;
    StringRef candidate(entry, length);
    if (!candidate.equalsNoCase(name)) continue;
    entryName = candidate;
    offset = stored - 1;
    return true;
  }
  return false;
}
