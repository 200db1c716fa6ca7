// Buffered readers and writers of length-limited blocks, with the packed tag-and-length
// header; the extended block of object records is read and written through them.
#pragma once
#include <cstdint>

#include "stackfile/FileStream.h"

inline constexpr uint32_t kBlockBufferSize = 16384;

// Reads a block of a known length from a stream. Multi-byte values are big-endian. With a
// transform key the whole block is read at the first fill and restored at once (the writer
// scrambled everything but the block's last byte as one text).
class BlockReader {
 public:
  BlockReader(FileStream* stream, uint32_t blockLength, const uint8_t* key);
  BlockReader(const BlockReader&) = delete;
  BlockReader& operator=(const BlockReader&) = delete;
  ~BlockReader();

  // Copies n bytes (a null destination skips them). 3 when the block ends first, 2 when the
  // stream fails.
  int readBytes(void* destination, uint32_t n);
  int readByte(uint8_t& value);
  int readU16(uint16_t& value);
  int readI16(int16_t& value);
  int readU32(uint32_t& value);
  int readI32(int32_t& value);
  int readDouble(double& value);
  // Bytes up to and including a zero byte, as a new text (allocateMemory); an empty text
  // gives null. Fails (3) when the block ends before the zero byte.
  int readCString(char*& text);
  // The packed header: tag and length, and the header's size (4 or 8).
  int readTagAndLength(uint32_t& tag, uint32_t& length, uint32_t& headerSize);
  void markPosition() { mark_ = consumed_; }
  // Skips forward so that n bytes have been consumed since the mark; 2 when more were.
  int skipFromMark(uint32_t n);
  // Consumes the block bytes not yet read from the stream (buffered bytes stay readable).
  int skipRest();
  // Bytes of the block not consumed yet.
  uint32_t bytesLeft() const { return length_ - consumed_; }

 private:
  int fill();

  FileStream* stream_;
  const uint8_t* key_;
  uint8_t* buffer_ = nullptr;
  uint32_t length_;
  uint32_t readPosition_ = 0;  // next byte in the buffer
  uint32_t available_ = 0;     // end of the bytes in the buffer
  uint32_t unread_;            // block bytes not yet read from the stream
  uint32_t consumed_ = 0;      // block bytes handed out or skipped
  uint32_t mark_ = 0;
};

// Writes a block through a fixed buffer. With a transform key the bytes are scrambled as one
// block as they go (transformBlock); callers end with flush(true).
class BlockWriter {
 public:
  BlockWriter(FileStream* stream, const uint8_t* key);
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;
  ~BlockWriter() = default;

  int writeBytes(const void* bytes, uint32_t n);
  // Writes out what may be written: everything without a key; with one, the bytes the
  // transform made final (all of them when `final` is set).
  int flush(bool final);
  int writeByte(uint8_t value);
  int writeU16(uint16_t value);
  int writeU32(uint32_t value);
  int writeFloat(float value);
  int writeDouble(double value);
  // The text and its zero byte; null writes one zero byte.
  int writeCString(const char* text);
  int writeTagAndLength(uint32_t tag, uint32_t length);
  // Bytes handed to the writer so far.
  uint64_t bytesWritten() const { return total_; }

 private:
  FileStream* stream_;
  const uint8_t* key_;
  uint32_t transformState_ = 0;
  uint32_t fill_ = 0;
  uint64_t total_ = 0;
  int error_ = 0;
  uint8_t buffer_[kBlockBufferSize];
};

// Size in bytes of the packed header for a tag and length (4 or 8).
uint32_t tagAndLengthSize(uint32_t tag, uint32_t length);
