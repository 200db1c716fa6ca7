// Byte streams over files and memory: the stream that stack files, pickles and the file
// commands read and write.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

// A stream over a file or over memory. A file stream may start at an offset within its file
// (a stack stored inside the program file is read through a stream that starts where the
// stack begins); positions and the size are then counted from that offset. A memory stream
// either reads a borrowed buffer or writes into a buffer of its own that grows as needed.
//
// Operations answer 0 for success; reads answer 2 for a failed or short read, writes 4 for a
// failed write (a full disk, a read-only target, a closed stream).
class FileStream {
 public:
  enum SeekFrom { kFromStart, kFromCurrent, kFromEnd };

  // Opens a file with a C mode text ("rb", "wb", "r+b"); the stream starts at `offset` bytes
  // into the file. Null when the file cannot be opened or the offset lies past its end (errno
  // tells why).
  static FileStream* open(const char* path, const char* mode, uint32_t offset = 0);
  // Writes to an open, empty file descriptor that the stream takes over (closing the stream
  // closes it). Null when no stream can be made; the descriptor is then closed.
  static FileStream* openDescriptorForWriting(int descriptor);
  // A stream over a pipe's descriptor, which it takes over (closing the stream closes it). A
  // reading stream never blocks: a read answers what has arrived. Null when no stream can be
  // made; the descriptor is then closed.
  static FileStream* openDescriptor(int descriptor, bool forReading);
  // A stream over one of the standard streams (stdin, stdout, stderr); closing it leaves the
  // C library's stream open.
  static FileStream* openStandard(FILE* file);
  // A stream reading `size` borrowed bytes (they must outlive the stream).
  static FileStream* openMemory(const uint8_t* bytes, uint32_t size);
  // An empty stream writing into memory of its own (read back with `bytes`).
  static FileStream* openMemoryWriter();

  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;
  // Closes the file (buffered data is written out first).
  ~FileStream();

  // Closes the file and answers 0, or 4 when writing out buffered data failed. Further
  // operations on the stream fail.
  int close();
  // Reads up to `count` elements of `elementSize` bytes; `count` becomes the number read.
  // Answers 0 when all were read, else 2 (endReached tells whether the end was met). A byte
  // given back with unreadByte comes first.
  int read(void* buffer, uint32_t elementSize, uint32_t& count);
  // Gives one byte back: the next read answers it first.
  void unreadByte(uint8_t byte);
  // Whether a read met the end of the file or of the pipe (the writer closed it).
  bool endReached() const { return ended_; }
  // Whether a pipe holds bytes not read yet (false for other streams).
  bool hasPendingInput() const;
  // The descriptor of a pipe stream, or -1.
  int descriptor() const { return descriptor_; }
  // Writes `count` elements; 0, or 4 when not all could be written.
  int write(const void* buffer, uint32_t elementSize, uint32_t count);
  // Moves the position; false when it would leave the stream (before its start, or past the
  // end of a read-only memory stream).
  bool seek(int64_t distance, SeekFrom from);
  uint64_t position() const { return position_; }
  uint64_t size() const { return size_; }
  // Bytes between the position and the end.
  uint64_t remaining() const { return size_ > position_ ? size_ - position_ : 0; }
  bool atEnd() const { return position() >= size(); }
  // Writes out data buffered by the C library; 0 or 4.
  int flushOut();
  // Waits until the file's data are on the disk (after flushOut); 0, or 4 when the system
  // could not write them (errno tells why).
  int syncToDisk();
  // A check asked before each later write to the file with the stream's size after that write;
  // a nonzero answer (an errno value) fails the write and the stream as the system would. Set
  // by the save road for tests that fail or stop a save at a chosen byte; null asks nothing.
  using WriteCheck = int (*)(uint64_t sizeAfterWrite);
  void setWriteCheck(WriteCheck check) { writeCheck_ = check; }
  // Bits the file commands keep: kWritten after a write, kPositioned after a seek command.
  enum ScriptFlag : uint8_t { kWritten = 1, kPositioned = 2 };
  uint8_t scriptFlags = 0;
  bool isMemory() const { return file_ == nullptr && memory_; }
  // The bytes of a memory stream (the written bytes of a memory writer).
  const uint8_t* bytes() const { return writable_ ? buffer_.data() : borrowed_; }
  // Patches `count` bytes at a position already written, without moving the position.
  // Answers 0, or 4 when the range was not written yet or the write failed.
  int patch(uint64_t position, const void* bytes, uint32_t count);

 private:
  FileStream() = default;

  FILE* file_ = nullptr;
  bool ownsFile_ = true;
  int descriptor_ = -1;        // a pipe's descriptor
  bool lastWasWrite_ = false;  // the C library needs a seek between writing and reading
  bool ended_ = false;
  int unread_ = -1;    // a byte given back, or -1
  uint64_t base_ = 0;  // file offset of position 0
  bool memory_ = false;
  bool writable_ = false;
  const uint8_t* borrowed_ = nullptr;
  std::vector<uint8_t> buffer_;
  // Kept here rather than asked of the system, so reading a field costs no system call.
  uint64_t position_ = 0;
  uint64_t size_ = 0;
  bool failed_ = false;  // a file write failed: later writes fail too
  WriteCheck writeCheck_ = nullptr;
};
