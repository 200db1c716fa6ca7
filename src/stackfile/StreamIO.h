// Plain stream operations of the program's own file format: big-endian integers,
// length-prefixed strings and byte runs, character translation, and the stream transform.
#pragma once
#include <cstdint>

#include "stackfile/FileStream.h"
#include "values/StringRef.h"

class ScriptValue;

// Stream results: 0 success; the first error wins and callers stop at it.
enum StreamResult : int {
  kStreamOk = 0,
  kStreamReadFailed = 2,  // a failed or short read, or a count the stream cannot hold
  kStreamEndOfBlock = 3,  // a block reader ran out of block bytes
  kStreamWriteFailed = 4,
  kStreamTooLong = 5,  // a text does not fit the count width chosen for it
};

// While set (to 8 bytes), strings and blocks are scrambled as they are written and restored
// as they are read. The stack code sets it around the records of a password-protected stack.
extern const uint8_t* gStreamTransformKey;
// Set while a stack file saved with another character set is read: texts are translated.
extern uint8_t gForeignCharsetFile;

int readFromStream(void* buffer, uint32_t elementSize, uint32_t& count, FileStream* stream);
int writeToStream(const void* buffer, uint32_t elementSize, uint32_t count, FileStream* stream);

int readU32BigEndian(uint32_t& value, FileStream* stream);
int readI32BigEndian(int32_t& value, FileStream* stream);
int readU16BigEndian(uint16_t& value, FileStream* stream);
int readI16BigEndian(int16_t& value, FileStream* stream);
int readByte(uint8_t& value, FileStream* stream);
// 8 or 4 bytes as they are stored (the memory image of the writer's host), unswapped.
int readDoubleRaw(double& value, FileStream* stream);
int readFloatRaw(float& value, FileStream* stream);

int writeU32BigEndian(uint32_t value, FileStream* stream);
int writeI32BigEndian(int32_t value, FileStream* stream);
int writeU16BigEndian(uint16_t value, FileStream* stream);
int writeI16BigEndian(int16_t value, FileStream* stream);
int writeByte(uint8_t value, FileStream* stream);
int writeSignedByte(int8_t value, FileStream* stream);
int writeDoubleRaw(double value, FileStream* stream);
int writeFloatRaw(float value, FileStream* stream);

// The largest text length each count width (1, 2 or 4 bytes) can carry with its terminator.
uint32_t maxLengthForWidth(int width);

// Reads a string whose count (1, 2 or 4 bytes wide, including the terminator) comes first.
// `text` becomes a new zero-terminated buffer (allocateMemory), or null for count 0. The
// count is checked against what the stream still holds before anything is allocated. With
// gStreamTransformKey the bytes are restored, with gForeignCharsetFile translated. Any other
// width gives null and success. On failure `text` is null.
int readLengthPrefixedString(char*& text, FileStream* stream, int width);
// Writes a text (null: count 0) with its terminator after a count of the given width. A text
// too long for the width is not written: the answer is kStreamTooLong and nothing is written.
// With gStreamTransformKey the scrambled text is written. Any other width writes nothing.
int writeLengthPrefixedString(const char* text, FileStream* stream, int width);
// The same with an explicit length (the text may hold zero bytes).
int writeLengthPrefixedText(StringRef text, bool isNull, FileStream* stream, int width);

// u32 total, the name, a zero byte, the bytes, a zero byte (total = name + bytes + 2).
int writeNameAndBytes(const char* name, StringRef bytes, FileStream* stream);
// Reads such a record: `name` a new text (null when empty), `bytes` a new buffer of `length`
// bytes plus a terminator (never null on success).
int readNameAndBytes(char*& name, uint8_t*& bytes, uint32_t& length, FileStream* stream);

// A count (length + 1; 0 for null data), the bytes and a zero byte. Two-byte text is stored
// big-endian unit by unit.
int writeLengthPrefixedBytes(const uint8_t* data, uint32_t length, FileStream* stream, bool twoByte,
                             int width);
// Reads such a run: `data` a new buffer of `length` bytes plus a terminator, or null for
// count 0 (length 0).
int readLengthPrefixedBytes(uint8_t*& data, uint32_t& length, FileStream* stream, bool twoByte, int width);

// A u32 count and that many bytes, as they are: `data` a new buffer of `count` bytes plus a zero
// byte, or null for count 0. A count past the stream's end fails before anything is allocated.
int readU32CountedBytes(uint8_t*& data, uint32_t& count, FileStream* stream);

// Reads from the position to the end of the stream into the value (kind text).
int readRestIntoValue(FileStream* stream, ScriptValue& value);
// Reads one line into a buffer of `capacity` bytes (capacity - 1 bytes at most, always
// terminated), cut at the first line feed or carriage return (a CR LF pair counts as one);
// the stream then stands just after that line end. 2 when nothing could be read.
int readTextLine(char* buffer, uint32_t capacity, FileStream* stream);

// In-place translations to the host character set.
void translateMacRomanToHost(uint8_t* bytes, uint32_t count);
void translateFileCharsetToHost(uint8_t* bytes, uint32_t count);
