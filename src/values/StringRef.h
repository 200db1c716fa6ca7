// Borrowed text views and the byte-level text helpers shared by the whole engine.
#pragma once
#include <cstdint>
#include <cstring>
#include <string_view>

// A borrowed text: a pointer and a 32-bit byte count. Never owns its bytes and needs no
// terminator; the bytes may contain zeros. The pointer may be null when the length is 0.
struct StringRef {
  const uint8_t* pointer = nullptr;
  uint32_t length = 0;

  constexpr StringRef() = default;
  constexpr StringRef(const uint8_t* bytes, uint32_t count) : pointer(bytes), length(count) {}
  StringRef(const char* bytes, uint32_t count)
      : pointer(reinterpret_cast<const uint8_t*>(bytes)), length(count) {}

  // A view of a zero-terminated text (null gives the empty view).
  static StringRef fromCString(const char* text) {
    StringRef view;
    view.assign(text);
    return view;
  }

  const char* chars() const { return reinterpret_cast<const char*>(pointer); }
  std::string_view view() const { return length ? std::string_view(chars(), length) : std::string_view(); }
  bool isEmpty() const { return length == 0; }

  // Pointer and length become 0.
  void clear() {
    pointer = nullptr;
    length = 0;
  }
  // Points at a zero-terminated text; the length is 0 for a null or empty text (the pointer is
  // kept as given either way).
  void assign(const char* text) {
    pointer = reinterpret_cast<const uint8_t*>(text);
    length = text ? static_cast<uint32_t>(std::strlen(text)) : 0;
  }
  // The same as assign; always answers true.
  bool setCString(const char* text) {
    assign(text);
    return true;
  }
  // Equality with ASCII case folding: different lengths are never equal; the same pointer is
  // equal without reading the bytes.
  bool equalsNoCase(StringRef other) const;
  bool differsNoCase(StringRef other) const { return !equalsNoCase(other); }
  // A new zero-terminated copy (length + 1 bytes from allocateMemory; the caller frees it with
  // freeMemory). Null when memory runs out.
  char* toCString() const;
};

// Exact, case-sensitive byte equality of two views.
inline bool operator==(StringRef a, StringRef b) { return a.view() == b.view(); }

// Host facts and constant texts set up by the shell at start-up; they hold their constant
// values from program load, so code running before start-up sees them too.
extern uint8_t gHostIsLittleEndian;  // 1 on a little-endian host: file values are swapped
extern StringRef gTrueText;          // "true"
extern StringRef gFalseText;         // "false"
extern StringRef gEmptyText;         // "" (a non-null pointer to a zero byte)

// ASCII character classes of the host character set (Windows-1252 bytes). Nothing here looks
// at the C library's locale: bytes from 0x80 up are never letters, digits or white space.
constexpr bool isAsciiUpper(uint8_t c) { return c >= 'A' && c <= 'Z'; }
constexpr bool isAsciiLower(uint8_t c) { return c >= 'a' && c <= 'z'; }
constexpr bool isAsciiLetter(uint8_t c) { return isAsciiUpper(c) || isAsciiLower(c); }
constexpr bool isAsciiDigit(uint8_t c) { return c >= '0' && c <= '9'; }
// Space, tab, line feed, vertical tab, form feed and carriage return.
constexpr bool isAsciiSpace(uint8_t c) { return c == ' ' || (c >= 9 && c <= 13); }

// Folds A-Z to a-z; every other byte is unchanged.
constexpr uint8_t foldCaseChar(uint8_t c) { return isAsciiUpper(c) ? static_cast<uint8_t>(c + 32) : c; }
// Raises a-z to A-Z; every other byte is unchanged.
constexpr uint8_t upperCaseChar(uint8_t c) { return isAsciiLower(c) ? static_cast<uint8_t>(c - 32) : c; }

// Compares n bytes after folding: 0 when equal, else the folded byte of p minus the folded
// byte of q at the first difference (both taken as unsigned bytes).
int compareNoCase(const uint8_t* p, const uint8_t* q, uint32_t n);
// The same comparison over two zero-terminated texts, stopping at the first difference or at
// the first zero byte of either; 0 when equal.
int compareCStringsNoCase(const char* p, const char* q);
// True when both pointers are the same; false when either is null; else whether the folded
// texts are equal.
bool equalCStringsNoCase(const char* p, const char* q);
// True when both are null, false when exactly one is; else whether the n bytes are equal exactly.
bool equalBytesOrBothNull(const void* p, const void* q, uint32_t n);
// A new copy of a zero-terminated text (freed with freeMemory); null for null or out of memory.
char* duplicateCString(const char* text);

// Whether the first character of a text equals c: in two-byte text the first 16-bit unit (host
// order) is compared with c sign-extended to 16 bits, else the first byte.
bool charEquals(const uint8_t* text, char c, bool wide);
// Looks for c from the cursor up to cursor + remaining, stepping 1 byte (2 for two-byte text;
// a trailing odd byte of two-byte text is never a character). Found: the cursor stands on the
// character, remaining counts the bytes from there to the end, and the answer is true. Not
// found: cursor and remaining are unchanged and the answer is false.
bool findCharForward(const uint8_t*& cursor, uint32_t& remaining, char c, bool wide);
// Advances the cursor (and shrinks remaining) over leading white space.
void skipWhiteSpace(const uint8_t*& cursor, uint32_t& remaining);
// gTrueText for a non-zero flag, else gFalseText.
StringRef booleanText(int flag);
// Copies count bytes (count -1: the whole zero-terminated source, without its terminator) and
// answers the destination position after them.
uint8_t* copyAndAdvance(uint8_t* destination, const void* source, int32_t count);
// On a little-endian host, reverses the bytes of the value in place; answers the value.
uint32_t swapBytes32IfNeeded(uint32_t* value);
uint16_t swapBytes16IfNeeded(uint16_t* value);

// memcpy and memmove that accept a null pointer with a zero count.
inline void copyBytes(void* destination, const void* source, size_t count) {
  if (count) std::memcpy(destination, source, count);
}
inline void moveBytes(void* destination, const void* source, size_t count) {
  if (count) std::memmove(destination, source, count);
}
// Whether the view's bytes overlap the block [start, start + size).
inline bool viewOverlaps(StringRef view, const void* start, size_t size) {
  if (!view.pointer || !start || view.length == 0 || size == 0) return false;
  const auto a = reinterpret_cast<uintptr_t>(view.pointer);
  const auto b = reinterpret_cast<uintptr_t>(start);
  return a < b + size && b < a + view.length;
}
