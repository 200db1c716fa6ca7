// The marker that tells whether a stack is stored inside the program file, and where, and the
// table of further stacks stored there.
#pragma once
#include <cstdint>

#include "values/StringRef.h"

// 8 identifying bytes, then "X" (no stack attached: engine mode) or the decimal offset of the
// attached stack file within the program file (standalone mode). The attaching tool finds the
// identifying bytes in a copy of the program and writes the offset after them.
inline constexpr int kAttachedStackMarkerIdLength = 8;
inline constexpr int kAttachedStackMarkerSize = 32;
extern volatile char gAttachedStackMarker[kAttachedStackMarkerSize];

// True when the marker holds an offset rather than "X".
bool isStandaloneMode();
// The offset written into the marker; false when the marker holds no decimal offset.
bool attachedStackOffset(uint32_t& offset);

// The table of further attached stacks: 8 identifying bytes, a count byte, then entries of a
// zero-padded name and a 4-byte big-endian value (the stack's offset in the program file
// plus 1; 0 for an unused entry). The attaching tool fills it in the copy of the program.
inline constexpr int kAttachedTableIdLength = 8;
inline constexpr int kAttachedTableEntries = 16;
inline constexpr int kAttachedNameSize = 60;  // a name of at most 59 bytes and its terminator
inline constexpr int kAttachedEntrySize = kAttachedNameSize + 4;
inline constexpr int kAttachedTableSize =
    kAttachedTableIdLength + 1 + kAttachedTableEntries * kAttachedEntrySize;
extern volatile char gAttachedStackTable[kAttachedTableSize];

// Looks a name up in the table (same length, letters compared without regard to case).
// Answers true with the entry's name (a view into the table) and the stored offset of the
// stack in the program file.
bool findAttachedStack(StringRef name, StringRef& entryName, uint32_t& offset);
