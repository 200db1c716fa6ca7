// Text views, ASCII case folding, character search and the stream byte swapping.
#include "values/StringRef.h"

#include <bit>

#include "shell/Allocator.h"

namespace {
// Defines the constant texts and the byte-level helpers behind text views: folded comparison,
// copying, character search and byte swapping. The case-insensitive comparisons go through
// foldCaseChar, so bytes from 0x80 up match only themselves. The search and skip functions move a
// cursor and a remaining count that the caller keeps and passes by reference.
constexpr uint8_t kTrueBytes[] = {'t', 'r', 'u', 'e', 0};
constexpr uint8_t kFalseBytes[] = {'f', 'a', 'l', 's', 'e', 0};
constexpr uint8_t kEmptyBytes[] = {0};
}  // namespace

// Constant-initialised, so they hold before any dynamic initialisation runs.
uint8_t gHostIsLittleEndian = std::endian::native == std::endian::little ? 1 : 0;
StringRef gTrueText(kTrueBytes, 4);
StringRef gFalseText(kFalseBytes, 5);
StringRef gEmptyText(kEmptyBytes, 0);

bool StringRef::equalsNoCase(StringRef other) const {
  if (length != other.length) return false;
  if (pointer == other.pointer) return true;
  return compareNoCase(pointer, other.pointer, length) == 0;
}

char* StringRef::toCString() const {
  char* copy = static_cast<char*>(allocateMemory(length + 1));
  if (!copy) return nullptr;
  copyBytes(copy, pointer, length);
  copy[length] = 0;
  return copy;
}

int compareNoCase(const uint8_t* p, const uint8_t* q, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) {
    int a = foldCaseChar(p[i]);
    int b = foldCaseChar(q[i]);
    if (a != b) return a - b;
  }
  return 0;
}

int compareCStringsNoCase(const char* p, const char* q) {
  const uint8_t* a = reinterpret_cast<const uint8_t*>(p);
  const uint8_t* b = reinterpret_cast<const uint8_t*>(q);
  for (;; ++a, ++b) {
    int x = foldCaseChar(*a);
    int y = foldCaseChar(*b);
    // Equal bytes go on, so x == 0 means both texts ended together. If only one ended, its zero
    // differs from the other's byte and the shorter text counts as less.
    if (x != y || x == 0) return x - y;
  }
}

bool equalCStringsNoCase(const char* p, const char* q) {
  if (p == q) return true;
  // Two nulls were already answered above, so this catches exactly one null.
  if (!p || !q) return false;
  return compareCStringsNoCase(p, q) == 0;
}

bool equalBytesOrBothNull(const void* p, const void* q, uint32_t n) {
  if (!p && !q) return true;
  if (!p || !q) return false;
  return n == 0 || std::memcmp(p, q, n) == 0;
}

char* duplicateCString(const char* text) {
  if (!text) return nullptr;
  return StringRef::fromCString(text).toCString();
}

bool charEquals(const uint8_t* text, char c, bool wide) {
  if (wide) {
    uint16_t unit;
    // Copied out with memcpy because the text may start at an odd address.
    std::memcpy(&unit, text, 2);
    return unit == static_cast<uint16_t>(static_cast<int16_t>(static_cast<signed char>(c)));
  }
  return text[0] == static_cast<uint8_t>(c);
}

bool findCharForward(const uint8_t*& cursor, uint32_t& remaining, char c, bool wide) {
  uint32_t step = wide ? 2 : 1;
  const uint8_t* p = cursor;
  for (uint32_t left = remaining; left >= step; p += step, left -= step) {
    if (charEquals(p, c, wide)) {
      cursor = p;
      // The cursor stays on the match, so a caller wanting the next one must step past it first or
      // it finds the same character again.
      remaining = left;
      return true;
    }
  }
  return false;
}

void skipWhiteSpace(const uint8_t*& cursor, uint32_t& remaining) {
  while (remaining != 0 && isAsciiSpace(*cursor)) {
    ++cursor;
    --remaining;
  }
}

StringRef booleanText(int flag) { return flag ? gTrueText : gFalseText; }

uint8_t* copyAndAdvance(uint8_t* destination, const void* source, int32_t count) {
  // Any negative count measures the source, which must then be zero-terminated.
  size_t n = count < 0 ? std::strlen(static_cast<const char*>(source)) : static_cast<size_t>(count);
  copyBytes(destination, source, n);
  return destination + n;
}

uint32_t swapBytes32IfNeeded(uint32_t* value) {
  // The caller's variable itself is swapped, so a second call on it restores the file order.
  if (gHostIsLittleEndian) *value = __builtin_bswap32(*value);
  return *value;
}

uint16_t swapBytes16IfNeeded(uint16_t* value) {
  if (gHostIsLittleEndian) *value = __builtin_bswap16(*value);
  return *value;
}
