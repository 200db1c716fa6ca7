// The sink that image encoders and exports write their bytes into.
#pragma once
#include <cstdint>

class FileStream;

// Bytes written either to a file stream or into a buffer that grows as needed. A write never
// passes the buffer's end: the buffer grows first, and when it cannot grow the write fails and
// the sink stays failed. A reserve is only a first size.
class ByteSink {
 public:
  explicit ByteSink(FileStream* file = nullptr) : file_(file) {}
  ~ByteSink();
  ByteSink(const ByteSink&) = delete;
  ByteSink& operator=(const ByteSink&) = delete;

  // Makes room for at least `bytes` in the buffer; false when memory ran out.
  bool reserve(uint32_t bytes);
  // Appends; false (and every later write false) when the file refused or memory ran out.
  bool write(const void* bytes, uint32_t length);
  bool writeText(const char* text);
  bool failed() const { return failed_; }
  // Whether the bytes go to a file rather than into the buffer.
  bool writesToFile() const { return file_ != nullptr; }
  // Bytes written so far.
  uint32_t size() const { return size_; }
  // The buffer (null for a file sink or nothing written); the sink keeps it.
  const uint8_t* data() const { return data_; }
  uint32_t capacity() const { return capacity_; }

 private:
  FileStream* file_;
  uint8_t* data_ = nullptr;
  uint32_t size_ = 0;
  uint32_t capacity_ = 0;
  bool failed_ = false;
};
