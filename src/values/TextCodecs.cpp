// Base64 and URL encoding and decoding of byte texts.
#include "values/TextCodecs.h"

#include "shell/Allocator.h"
#include "values/ScriptValue.h"

namespace {

// Rewrites a script value's text as base64 or URL text and back. Each entry point asks the value
// for its text, works out an output size, gets a block of that size from takeBlock, fills it
// through a moving pointer and hands it over with adoptBuffer. The source view is read until that
// hand-over, so the value must not be changed in between. A null block means either an empty
// result or a failure, and the failed flag separates the two.
constexpr char kBase64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kHexDigits[] = "0123456789ABCDEF";

// The value of a base64 digit, or -1.
int base64Value(uint8_t c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// The value of a hexadecimal digit, or -1.
int hexValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Punctuation is not kept, so encodeUrlText writes '-' as %2D.
bool keepsItsByte(uint8_t c) { return isAsciiLetter(c) || isAsciiDigit(c); }

// A new block of `length` bytes for the value's result: null for 0 bytes (the value then becomes
// the empty text), for a length too long (kRuntimeOutOfMemory) or when memory ran out. `failed`
// tells the two apart.
uint8_t* takeBlock(ScriptValue& value, uint64_t length, bool& failed) {
  failed = false;
  if (length == 0) {
    value.clear();
    return nullptr;
  }
  if (!textLengthFits(length)) {
    failed = true;
    return nullptr;
  }
  auto* block = static_cast<uint8_t*>(allocateMemory(static_cast<uint32_t>(length)));
  if (!block) {
    value.clear();
    failed = true;
  }
  return block;
}

}  // namespace

bool encodeBytesAsText(ScriptValue& value) {
  // When ensureText fails the value is emptied and encoding goes on, unlike decodeTextToBytes,
  // which answers false.
  if (!value.ensureText()) value.clear();
  const StringRef source = value.getText();
  bool failed = false;
  // Each started group of three bytes gives four characters: 4 bytes need (4 + 2) / 3 * 4 = 8. The
  // 64-bit sum cannot wrap before takeBlock checks it.
  uint8_t* out = takeBlock(value, (uint64_t{source.length} + 2) / 3 * 4, failed);
  if (!out) return !failed;
  uint8_t* p = out;
  uint32_t i = 0;
  for (; i + 3 <= source.length; i += 3) {
    // Three bytes form 24 bits that are cut into four 6-bit digits: bytes 1, 2, 3 give 0, 16, 8,
    // 3, written "AQID".
    const uint32_t group =
        uint32_t{source.pointer[i]} << 16 | uint32_t{source.pointer[i + 1]} << 8 | source.pointer[i + 2];
    *p++ = kBase64Digits[group >> 18];
    *p++ = kBase64Digits[(group >> 12) & 63];
    *p++ = kBase64Digits[(group >> 6) & 63];
    *p++ = kBase64Digits[group & 63];
  }
  // One or two bytes are left. Missing bytes count as zero bits and missing digits become '=': the
  // single byte 0xFF gives "/w==".
  if (i < source.length) {
    const bool two = i + 1 < source.length;
    const uint32_t group =
        uint32_t{source.pointer[i]} << 16 | (two ? uint32_t{source.pointer[i + 1]} << 8 : 0);
    *p++ = kBase64Digits[group >> 18];
    *p++ = kBase64Digits[(group >> 12) & 63];
    *p++ = two ? kBase64Digits[(group >> 6) & 63] : '=';
    *p++ = '=';
  }
  value.adoptBuffer(out, static_cast<uint32_t>(p - out));
  return true;
}

bool decodeTextToBytes(ScriptValue& value) {
  if (!value.ensureText()) return false;
  const StringRef source = value.getText();
  // First pass: check the text and count its digits.
  uint64_t digits = 0;
  uint32_t padding = 0;
  for (uint32_t i = 0; i < source.length; ++i) {
    const uint8_t c = source.pointer[i];
    if (c == '\n' || c == '\r') continue;
    if (c == '=') {
      if (++padding > 2) return false;
      continue;
    }
    if (padding || base64Value(c) < 0) return false;  // a digit after the padding, or no digit
    ++digits;
  }
  // A single left-over digit carries six bits, too few for a byte. Padding, if present, must
  // complete the last group: two digits with two '=' pass, three digits with two do not.
  if (digits % 4 == 1 || (padding && (digits + padding) % 4 != 0)) return false;
  bool failed = false;
  // Two left-over digits give one byte and three give two, so 6 digits need 3 + 1 = 4 bytes.
  uint8_t* out = takeBlock(value, digits / 4 * 3 + (digits % 4 ? digits % 4 - 1 : 0), failed);
  if (!out) return !failed;
  uint8_t* p = out;
  uint32_t group = 0;
  int held = 0;
  for (uint32_t i = 0; i < source.length; ++i) {
    const int v = base64Value(source.pointer[i]);
    // After the first pass only line ends and padding can land here.
    if (v < 0) continue;
    group = group << 6 | static_cast<uint32_t>(v);
    if (++held == 4) {
      *p++ = static_cast<uint8_t>(group >> 16);
      *p++ = static_cast<uint8_t>(group >> 8);
      *p++ = static_cast<uint8_t>(group);
      group = 0;
      held = 0;
    }
  }
  if (held >= 2) {
    // Moves the left-over digits to where a full group has them: two digits shift by 12, so the
    // first byte sits at bits 16 to 23 again. Bits beyond the last whole byte are dropped.
    group <<= 6 * (4 - held);
    *p++ = static_cast<uint8_t>(group >> 16);
    if (held == 3) *p++ = static_cast<uint8_t>(group >> 8);
  }
  value.adoptBuffer(out, static_cast<uint32_t>(p - out));
  return true;
}

bool encodeUrlText(ScriptValue& value) {
  if (!value.ensureText()) value.clear();
  const StringRef source = value.getText();
  uint64_t length = 0;
  for (uint32_t i = 0; i < source.length; ++i) {
    const uint8_t c = source.pointer[i];
    // Must agree with the writing loop below case by case, because the block has exactly this many
    // bytes.
    length += keepsItsByte(c) || c == ' ' ? 1 : 3;
  }
  bool failed = false;
  uint8_t* out = takeBlock(value, length, failed);
  if (!out) return !failed;
  uint8_t* p = out;
  for (uint32_t i = 0; i < source.length; ++i) {
    const uint8_t c = source.pointer[i];
    if (keepsItsByte(c)) {
      *p++ = c;
    } else if (c == ' ') {
      *p++ = '+';
    } else {
      *p++ = '%';
      *p++ = static_cast<uint8_t>(kHexDigits[c >> 4]);
      *p++ = static_cast<uint8_t>(kHexDigits[c & 15]);
    }
  }
  value.adoptBuffer(out, static_cast<uint32_t>(p - out));
  return true;
}

bool decodeUrlText(ScriptValue& value) {
  if (!value.ensureText()) value.clear();
  const StringRef source = value.getText();
  bool failed = false;
  // The decoded text is never longer than the encoded one.
  uint8_t* out = takeBlock(value, source.length, failed);
  if (!out) return !failed;
  uint8_t* p = out;
  for (uint32_t i = 0; i < source.length; ++i) {
    const uint8_t c = source.pointer[i];
    if (c == '+') {
      *p++ = ' ';
    } else if (c == '%' && i + 2 < source.length && hexValue(source.pointer[i + 1]) >= 0 &&
               hexValue(source.pointer[i + 2]) >= 0) {
      *p++ = static_cast<uint8_t>(hexValue(source.pointer[i + 1]) << 4 | hexValue(source.pointer[i + 2]));
      // The loop's own step passes the '%', so two more pass its digits.
      i += 2;
    } else {
      *p++ = c;
    }
  }
  // The block may be larger than the result: "a%20b" takes 5 bytes and uses 3, so the length comes
  // from p.
  value.adoptBuffer(out, static_cast<uint32_t>(p - out));
  return true;
}
