// Plain stream operations.
#include "stackfile/StreamIO.h"

#include <array>
#include <cstring>

#include "shell/Allocator.h"
#include "stackfile/Scrambler.h"
#include "values/Charset.h"
#include "values/ScriptValue.h"

// Moves integers, strings and byte runs between a FileStream and memory, with integers in
// big-endian order whatever the host. The integer readers go through readExactly, which turns a
// short read into a failure; the counted readers go through readCountedBuffer, which compares the
// count with the stream's remainder before it allocates. Two globals steer the string paths: the
// transform key makes writers scramble and readers restore, and the charset flag makes readers
// translate afterwards. Reader and writer have to run under the same key, since nothing written
// here records it. Buffers handed out through pointers come from allocateMemory and belong to the
// caller.
const uint8_t* gStreamTransformKey = nullptr;
uint8_t gForeignCharsetFile = 0;

namespace {

// Unicode characters of the Mac Roman bytes 0x80-0xFF.
constexpr uint16_t kMacRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7};

// Built on first use and then kept. Bytes below 0x80 map to themselves; a high byte goes through
// its Unicode character, so 0x80 takes entry 0 of kMacRomanHigh, 0x00C4, and stores what
// unicodeToWindows1252 gives for it.
const std::array<uint8_t, 256>& macRomanTable() {
  static const std::array<uint8_t, 256> table = [] {
    std::array<uint8_t, 256> t{};
    for (int i = 0; i < 128; ++i) t[i] = static_cast<uint8_t>(i);
    for (int i = 0; i < 128; ++i) t[128 + i] = unicodeToWindows1252(kMacRomanHigh[i]);
    return t;
  }();
  return table;
}

// Reads `count` bytes or fails.
int readExactly(void* buffer, uint32_t count, FileStream* stream) {
  if (count == 0) return kStreamOk;
  // Goes in as the number wanted and comes back as the number read, so a short read is caught even
  // when the call itself reports success.
  uint32_t n = count;
  return readFromStream(buffer, 1, n, stream) == 0 && n == count ? kStreamOk : kStreamReadFailed;
}

// Widths other than 1 and 2 are read as 4 bytes, so callers filter with validWidth first. `count`
// is assigned even when the read fails; the result has to be looked at before it is used.
int readCount(uint32_t& count, FileStream* stream, int width) {
  switch (width) {
    case 1: {
      uint8_t c;
      int r = readByte(c, stream);
      count = c;
      return r;
    }
    case 2: {
      uint16_t c;
      int r = readU16BigEndian(c, stream);
      count = c;
      return r;
    }
    default: return readU32BigEndian(count, stream);
  }
}

// Narrows without a check of its own: callers compare the text length with maxLengthForWidth
// first, so length + 1 fits the width.
int writeCount(uint32_t count, FileStream* stream, int width) {
  switch (width) {
    case 1: return writeByte(static_cast<uint8_t>(count), stream);
    case 2: return writeU16BigEndian(static_cast<uint16_t>(count), stream);
    default: return writeU32BigEndian(count, stream);
  }
}

bool validWidth(int width) { return width == 1 || width == 2 || width == 4; }

// Reads `count` bytes into a new buffer with one extra terminating zero, after checking that
// the stream holds them.
int readCountedBuffer(uint8_t*& data, uint32_t count, FileStream* stream) {
  data = nullptr;
  if (!stream || count > stream->remaining()) return kStreamReadFailed;
  // For this count the extra byte would make count + 1 wrap to 0.
  if (count == 0xFFFFFFFFu) return kStreamReadFailed;
  uint8_t* buffer = static_cast<uint8_t*>(allocateMemory(count + 1));
  if (!buffer) return kStreamReadFailed;
  if (readExactly(buffer, count, stream) != kStreamOk) {
    freeMemory(buffer);
    return kStreamReadFailed;
  }
  buffer[count] = 0;
  data = buffer;
  return kStreamOk;
}

// Writes bytes and a zero byte, scrambled as one text while the transform key is set.
int writeTerminated(const uint8_t* bytes, uint32_t length, FileStream* stream) {
  if (gStreamTransformKey) {
    // The scrambled buffer already ends in its own zero byte, so text and terminator go out in one
    // write of length + 1 bytes.
    uint8_t* scrambled = scrambleText(StringRef(bytes, length), gStreamTransformKey);
    if (!scrambled) return kStreamWriteFailed;
    int r = writeToStream(scrambled, 1, length + 1, stream);
    freeMemory(scrambled);
    return r;
  }
  int r = writeToStream(bytes, 1, length, stream);
  if (r == kStreamOk) r = writeByte(0, stream);
  return r;
}

}  // namespace

// A short read is not made a failure here: `count` comes back as the number of elements read and
// the caller compares it. readTextLine depends on this at the end of a file.
int readFromStream(void* buffer, uint32_t elementSize, uint32_t& count, FileStream* stream) {
  if (!stream) {
    count = 0;
    return kStreamReadFailed;
  }
  return stream->read(buffer, elementSize, count) == 0 ? kStreamOk : kStreamReadFailed;
}

int writeToStream(const void* buffer, uint32_t elementSize, uint32_t count, FileStream* stream) {
  if (!stream) return kStreamWriteFailed;
  return stream->write(buffer, elementSize, count);
}

int readU32BigEndian(uint32_t& value, FileStream* stream) {
  uint8_t b[4];
  int r = readExactly(b, 4, stream);
  // Bytes 00 00 0A 8C give 2700. Each byte that is shifted is widened to unsigned first, because
  // shifting a promoted int by 24 could run into its sign bit.
  value = r == kStreamOk ? (uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3]) : 0;
  return r;
}

// Reads the bit pattern unsigned and reinterprets it, so FF FF FF FE becomes -2.
int readI32BigEndian(int32_t& value, FileStream* stream) {
  uint32_t v;
  int r = readU32BigEndian(v, stream);
  value = static_cast<int32_t>(v);
  return r;
}

int readU16BigEndian(uint16_t& value, FileStream* stream) {
  uint8_t b[2];
  int r = readExactly(b, 2, stream);
  value = r == kStreamOk ? static_cast<uint16_t>(b[0] << 8 | b[1]) : 0;
  return r;
}

int readI16BigEndian(int16_t& value, FileStream* stream) {
  uint16_t v;
  int r = readU16BigEndian(v, stream);
  value = static_cast<int16_t>(v);
  return r;
}

int readByte(uint8_t& value, FileStream* stream) {
  // Cleared first because readCount copies the byte before anyone has looked at the result.
  value = 0;
  return readExactly(&value, 1, stream);
}

int readDoubleRaw(double& value, FileStream* stream) { return readExactly(&value, 8, stream); }

int readFloatRaw(float& value, FileStream* stream) { return readExactly(&value, 4, stream); }

int writeU32BigEndian(uint32_t value, FileStream* stream) {
  uint8_t b[4] = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                  static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
  return writeToStream(b, 1, 4, stream);
}

int writeI32BigEndian(int32_t value, FileStream* stream) {
  return writeU32BigEndian(static_cast<uint32_t>(value), stream);
}

int writeU16BigEndian(uint16_t value, FileStream* stream) {
  uint8_t b[2] = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
  return writeToStream(b, 1, 2, stream);
}

int writeI16BigEndian(int16_t value, FileStream* stream) {
  return writeU16BigEndian(static_cast<uint16_t>(value), stream);
}

int writeByte(uint8_t value, FileStream* stream) { return writeToStream(&value, 1, 1, stream); }

int writeSignedByte(int8_t value, FileStream* stream) { return writeToStream(&value, 1, 1, stream); }

int writeDoubleRaw(double value, FileStream* stream) { return writeToStream(&value, 1, 8, stream); }

int writeFloatRaw(float value, FileStream* stream) { return writeToStream(&value, 1, 4, stream); }

// One less than the largest count of the width, since the stored count includes the terminator:
// one byte counts to 255, which leaves 254 for the text.
uint32_t maxLengthForWidth(int width) {
  switch (width) {
    case 1: return 254;
    case 2: return 65534;
    default: return 0xFFFFFFFEu;
  }
}

int readLengthPrefixedString(char*& text, FileStream* stream, int width) {
  text = nullptr;
  if (!validWidth(width)) return kStreamOk;
  uint32_t count;
  int r = readCount(count, stream, width);
  // Two exits in one: a failed count returns its error, and count 0 returns success with `text`
  // still null.
  if (r != kStreamOk || count == 0) return r;
  uint8_t* data;
  r = readCountedBuffer(data, count, stream);
  if (r != kStreamOk) return r;
  // Restoring comes before translating: the transform was applied to the text in the writer's
  // character set, and translating first would hand it different bytes.
  if (gStreamTransformKey) unscrambleText(data, gStreamTransformKey, count);
  // Ends the text here whatever byte the file held in the terminator's place.
  data[count - 1] = 0;
  if (gForeignCharsetFile) translateFileCharsetToHost(data, count - 1);
  text = reinterpret_cast<char*>(data);
  return kStreamOk;
}

int writeLengthPrefixedText(StringRef text, bool isNull, FileStream* stream, int width) {
  if (!validWidth(width)) return kStreamOk;
  // A null text and an empty one stay distinct in the file: count 0 with nothing behind it,
  // against count 1 followed by a zero byte.
  if (isNull) return writeCount(0, stream, width);
  if (text.length > maxLengthForWidth(width)) return kStreamTooLong;
  // "abc" at width 2 without a key gives 00 04 61 62 63 00.
  int r = writeCount(text.length + 1, stream, width);
  if (r == kStreamOk) r = writeTerminated(text.pointer, text.length, stream);
  return r;
}

int writeLengthPrefixedString(const char* text, FileStream* stream, int width) {
  return writeLengthPrefixedText(StringRef::fromCString(text), text == nullptr, stream, width);
}

// Joins name, zero byte and bytes into one block so that under a key they are scrambled as a
// single text, just as the reader restores them. writeTerminated adds the last zero byte, which is
// why the block is one shorter than the total: a 2-letter name with 3 bytes gives total 7 and a
// block of 6.
int writeNameAndBytes(const char* name, StringRef bytes, FileStream* stream) {
  uint64_t nameLength = name ? std::strlen(name) : 0;
  // Summed in 64 bits, so a sum past 32 bits is noticed by the check below instead of wrapping to
  // a small total.
  uint64_t total = nameLength + bytes.length + 2;
  if (total > 0xFFFFFFFFull) return kStreamTooLong;
  int r = writeU32BigEndian(static_cast<uint32_t>(total), stream);
  if (r != kStreamOk) return r;
  uint8_t* block = static_cast<uint8_t*>(allocateMemory(static_cast<uint32_t>(total - 1)));
  if (!block) return kStreamWriteFailed;
  copyBytes(block, name, nameLength);
  block[nameLength] = 0;
  copyBytes(block + nameLength + 1, bytes.pointer, bytes.length);
  r = writeTerminated(block, static_cast<uint32_t>(total - 1), stream);
  freeMemory(block);
  return r;
}

int readNameAndBytes(char*& name, uint8_t*& bytes, uint32_t& length, FileStream* stream) {
  name = nullptr;
  bytes = nullptr;
  length = 0;
  uint32_t total;
  int r = readU32BigEndian(total, stream);
  if (r != kStreamOk) return r;
  // The smallest record is an empty name with no bytes, which still holds its two zero bytes.
  if (total < 2) return kStreamReadFailed;
  uint8_t* block;
  r = readCountedBuffer(block, total, stream);
  if (r != kStreamOk) return r;
  if (gStreamTransformKey) unscrambleText(block, gStreamTransformKey, total);
  block[total - 1] = 0;
  uint32_t content = total - 1;  // name, zero byte, bytes
  uint32_t nameLength = static_cast<uint32_t>(strnlen(reinterpret_cast<char*>(block), content));
  // For total 7 and a 2-letter name, content is 6, the data starts at 3 and is 3 bytes long. If
  // the content holds no zero byte, all of it is the name and the data is empty.
  uint32_t dataStart = nameLength < content ? nameLength + 1 : content;
  uint32_t dataLength = content - dataStart;
  // The extra byte keeps the request above zero, so even empty data gets a buffer and null can
  // only mean that memory ran out.
  uint8_t* data = static_cast<uint8_t*>(allocateMemory(dataLength + 1));
  char* nameCopy = nullptr;
  if (nameLength) {
    nameCopy = static_cast<char*>(allocateMemory(nameLength + 1));
    if (nameCopy) {
      std::memcpy(nameCopy, block, nameLength);
      nameCopy[nameLength] = '\0';
      // Just the name is translated; the bytes behind it stay as they were stored.
      if (gForeignCharsetFile) translateFileCharsetToHost(reinterpret_cast<uint8_t*>(nameCopy), nameLength);
    }
  }
  // A null name counts as a failure only when there was a name to copy. The outputs are set after
  // this point, so a failed call leaves them null and 0.
  if (!data || (nameLength && !nameCopy)) {
    freeMemory(data);
    freeMemory(nameCopy);
    freeMemory(block);
    return kStreamReadFailed;
  }
  copyBytes(data, block + dataStart, dataLength);
  data[dataLength] = 0;
  freeMemory(block);
  name = nameCopy;
  bytes = data;
  length = dataLength;
  return kStreamOk;
}

int writeLengthPrefixedBytes(const uint8_t* data, uint32_t length, FileStream* stream, bool twoByte,
                             int width) {
  if (!validWidth(width)) return kStreamOk;
  if (!data) return writeCount(0, stream, width);
  if (length > maxLengthForWidth(width)) return kStreamTooLong;
  int r = writeCount(length + 1, stream, width);
  if (r != kStreamOk) return r;
  // A big-endian host already holds the units in file order, and one-byte text has no order to
  // change.
  if (!twoByte || !gHostIsLittleEndian) return writeTerminated(data, length, stream);
  // Two-byte text goes big-endian: a swapped copy, so the caller's text is never changed.
  uint8_t* copy = static_cast<uint8_t*>(allocateMemory(length ? length : 1));
  if (!copy) return kStreamWriteFailed;
  copyBytes(copy, data, length);
  // An odd last byte has no partner and stays where it is: length 5 swaps bytes 0 and 1, then 2
  // and 3, and leaves byte 4.
  for (uint32_t i = 0; i + 1 < length; i += 2) std::swap(copy[i], copy[i + 1]);
  r = writeTerminated(copy, length, stream);
  freeMemory(copy);
  return r;
}

int readLengthPrefixedBytes(uint8_t*& data, uint32_t& length, FileStream* stream, bool twoByte, int width) {
  data = nullptr;
  length = 0;
  if (!validWidth(width)) return kStreamOk;
  uint32_t count;
  int r = readCount(count, stream, width);
  if (r != kStreamOk || count == 0) return r;
  r = readCountedBuffer(data, count, stream);
  if (r != kStreamOk) return r;
  // Undoes the writer's steps in reverse: it swapped the units and then scrambled, so the bytes
  // are restored here and swapped back below.
  if (gStreamTransformKey) unscrambleText(data, gStreamTransformKey, count);
  length = count - 1;
  data[length] = 0;
  // The character translation works on single bytes and would garble two-byte units, so it is kept
  // to one-byte text.
  if (twoByte) {
    if (gHostIsLittleEndian)
      for (uint32_t i = 0; i + 1 < length; i += 2) std::swap(data[i], data[i + 1]);
  } else if (gForeignCharsetFile) {
    translateFileCharsetToHost(data, length);
  }
  return kStreamOk;
}

int readU32CountedBytes(uint8_t*& data, uint32_t& count, FileStream* stream) {
  data = nullptr;
  int r = readU32BigEndian(count, stream);
  if (r != kStreamOk || count == 0) return r;
  r = readCountedBuffer(data, count, stream);
  // Put back to 0 so that the count never describes a buffer that is not there.
  if (r != kStreamOk) count = 0;
  return r;
}

int readRestIntoValue(FileStream* stream, ScriptValue& value) {
  if (!stream) return kStreamReadFailed;
  uint64_t rest = stream->remaining();
  // Leaves room for the terminating byte within a 32-bit size.
  if (rest > 0xFFFFFFFEull) return kStreamReadFailed;
  uint8_t* data;
  int r = readCountedBuffer(data, static_cast<uint32_t>(rest), stream);
  if (r != kStreamOk) return r;
  // The value takes the buffer over, so it is not freed here.
  value.adoptBuffer(data, static_cast<uint32_t>(rest));
  return kStreamOk;
}

// Fills the buffer, cuts it at the first line end and seeks back to just behind that, so the
// stream has to support seeking. With "ab", CR, LF, "cd" at position 100, the CR is at i = 2,
// `after` becomes 4 and the next call starts at 104. A line longer than the buffer comes back in
// pieces over several calls.
int readTextLine(char* buffer, uint32_t capacity, FileStream* stream) {
  if (!buffer || capacity == 0) return kStreamReadFailed;
  buffer[0] = '\0';
  uint32_t n = capacity - 1;
  uint64_t start = stream ? stream->position() : 0;
  if (n == 0) return kStreamOk;
  // The result is not needed: n tells how much arrived, and a last line shorter than the buffer
  // still counts. A null stream gives n = 0, so the next check returns before the stream is used.
  readFromStream(buffer, 1, n, stream);
  if (n == 0) return kStreamReadFailed;
  buffer[n] = '\0';
  for (uint32_t i = 0; i < n; ++i) {
    if (buffer[i] != '\n' && buffer[i] != '\r') continue;
    uint32_t after = i + 1;
    bool pairedLineFeed = false;
    if (buffer[i] == '\r') {
      if (after < n) {
        pairedLineFeed = buffer[after] == '\n';
      } else {
        // The carriage return ended the buffer: look at the byte after it.
        uint8_t next = 0;
        // Reading one byte too far does no harm, because the seek below is absolute and goes back
        // over it unless it was the line feed.
        pairedLineFeed = readByte(next, stream) == kStreamOk && next == '\n';
      }
    }
    if (pairedLineFeed) ++after;
    buffer[i] = '\0';
    stream->seek(static_cast<int64_t>(start + after), FileStream::kFromStart);
    break;
  }
  return kStreamOk;
}

void translateMacRomanToHost(uint8_t* bytes, uint32_t count) {
  const auto& table = macRomanTable();
  for (uint32_t i = 0; i < count; ++i) bytes[i] = table[bytes[i]];
}

// Stacks saved on another platform use the Mac Roman character set.
void translateFileCharsetToHost(uint8_t* bytes, uint32_t count) { translateMacRomanToHost(bytes, count); }
