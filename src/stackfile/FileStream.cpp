// File and memory streams.
#include "stackfile/FileStream.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

// Gives files, pipes, the C library's standard streams and memory one interface for reading and
// writing. The open functions set one of file_, descriptor_ or memory_, and the other methods
// choose their path by it. position_ and size_ are tracked here and count from base_, the place in
// the file where the stream starts. A failed write sets failed_ on files and pipes, so later
// writes and the final close report failure too. Callers own the stream and delete it.
FileStream* FileStream::open(const char* path, const char* mode, uint32_t offset) {
  if (!path || !mode) return nullptr;
  FILE* file = std::fopen(path, mode);
  if (!file) return nullptr;
  struct stat info;
  if (fstat(fileno(file), &info) != 0) {
    std::fclose(file);
    return nullptr;
  }
  // On Linux a directory can be opened for reading, so it is refused here. An offset equal to the
  // file size is accepted and gives an empty stream.
  if (S_ISDIR(info.st_mode) || static_cast<uint64_t>(info.st_size) < offset ||
      (offset && fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0)) {
    std::fclose(file);
    // Set after fclose, which may change errno itself.
    errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    return nullptr;
  }
  FileStream* stream = new (std::nothrow) FileStream();
  if (!stream) {
    std::fclose(file);
    return nullptr;
  }
  stream->file_ = file;
  stream->base_ = offset;
  // With a file of 5000 bytes and offset 1200, position 0 is byte 1200 and the size is 3800.
  stream->size_ = static_cast<uint64_t>(info.st_size) - offset;
  // Append mode writes at the end of the file, so the tracked position starts there.
  if (mode[0] == 'a') stream->position_ = stream->size_;
  return stream;
}

FileStream* FileStream::openDescriptorForWriting(int descriptor) {
  FILE* file = descriptor >= 0 ? fdopen(descriptor, "wb") : nullptr;
  if (!file) {
    if (descriptor >= 0) ::close(descriptor);
    return nullptr;
  }
  FileStream* stream = new (std::nothrow) FileStream();
  if (!stream) {
    std::fclose(file);
    return nullptr;
  }
  stream->file_ = file;
  return stream;
}

FileStream* FileStream::openDescriptor(int descriptor, bool forReading) {
  if (descriptor < 0) return nullptr;
  if (forReading) {
    // Without O_NONBLOCK the loop in read would wait until the whole request had arrived.
    int flags = fcntl(descriptor, F_GETFL);
    if (flags < 0 || fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) != 0) {
      ::close(descriptor);
      return nullptr;
    }
  }
  FileStream* stream = new (std::nothrow) FileStream();
  if (!stream) {
    ::close(descriptor);
    return nullptr;
  }
  stream->descriptor_ = descriptor;
  return stream;
}

FileStream* FileStream::openStandard(FILE* file) {
  if (!file) return nullptr;
  FileStream* stream = new (std::nothrow) FileStream();
  if (!stream) return nullptr;
  stream->file_ = file;
  // Keeps close from closing the C library's stream, and keeps read and write from seeking in it,
  // as it may be a terminal or pipe.
  stream->ownsFile_ = false;
  return stream;
}

FileStream* FileStream::openMemory(const uint8_t* bytes, uint32_t size) {
  FileStream* stream = new (std::nothrow) FileStream();
  if (!stream) return nullptr;
  stream->memory_ = true;
  stream->borrowed_ = bytes;
  stream->size_ = bytes ? size : 0;
  return stream;
}

FileStream* FileStream::openMemoryWriter() {
  FileStream* stream = new (std::nothrow) FileStream();
  if (!stream) return nullptr;
  stream->memory_ = true;
  stream->writable_ = true;
  return stream;
}

FileStream::~FileStream() { close(); }

int FileStream::close() {
  // With this cleared, later reads, writes and seeks on a memory stream find no source and fail.
  memory_ = false;
  if (descriptor_ >= 0) {
    // An earlier write failure is reported here again, even when the close itself succeeds.
    int result = ::close(descriptor_) == 0 && !failed_ ? 0 : 4;
    descriptor_ = -1;
    return result;
  }
  if (!file_) return 0;
  int result = 0;
  if (ownsFile_) result = std::fclose(file_) == 0 && !failed_ ? 0 : 4;
  else result = std::fflush(file_) == 0 && !failed_ ? 0 : 4;
  file_ = nullptr;
  return result;
}

int FileStream::read(void* buffer, uint32_t elementSize, uint32_t& count) {
  uint64_t wanted = static_cast<uint64_t>(elementSize) * count;
  if (wanted == 0) {
    count = 0;
    // Zero elements count as success, but an element size of zero is an error.
    return elementSize ? 0 : 2;
  }
  uint64_t got = 0;
  if (unread_ >= 0 && elementSize == 1) {
    // The byte given back comes first; what follows is read into the rest of the buffer.
    static_cast<uint8_t*>(buffer)[0] = static_cast<uint8_t>(unread_);
    unread_ = -1;
    ++position_;
    // The recursive call reads the remaining count - 1 bytes. Since unread_ is already cleared, it
    // goes straight to the source.
    uint32_t rest = count - 1;
    int status = rest ? read(static_cast<uint8_t*>(buffer) + 1, 1, rest) : 0;
    count = rest + 1;
    return status;
  }
  if (descriptor_ >= 0) {
    uint8_t* bytes = static_cast<uint8_t*>(buffer);
    uint64_t done = 0;
    while (done < wanted) {
      ssize_t n = ::read(descriptor_, bytes + done, wanted - done);
      if (n > 0) {
        done += static_cast<uint64_t>(n);
        continue;
      }
      // Zero bytes mean the writer closed the pipe. When the pipe is merely empty, the loop stops
      // without setting ended_, so a caller can tell "nothing yet" from the end; other errors
      // count as the end.
      if (n == 0) ended_ = true;
      else if (errno == EINTR) continue;
      else if (errno != EAGAIN && errno != EWOULDBLOCK) ended_ = true;
      break;
    }
    // A partial element stays read; the caller sees the whole elements.
    got = done / elementSize;
    position_ += done;
  } else if (file_) {
    // C requires a repositioning between writing and reading on the same FILE.
    if (lastWasWrite_ && ownsFile_) {
      fseeko(file_, static_cast<off_t>(position_ + base_), SEEK_SET);
      lastWasWrite_ = false;
    }
    got = static_cast<uint64_t>(std::fread(buffer, elementSize, count, file_));
    position_ += got * elementSize;
    if (got < count && std::feof(file_)) {
      ended_ = true;
      std::clearerr(file_);  // a file that grows later can be read on
    }
  } else if (memory_) {
    // Only whole elements are handed out: with 10 bytes left and elements of 4, two are read and
    // the position moves by 8.
    got = std::min<uint64_t>(count, remaining() / elementSize);
    if (got) std::memcpy(buffer, bytes() + position_, got * elementSize);
    position_ += got * elementSize;
  }
  if (memory_ && !file_ && got < count) ended_ = true;
  bool complete = got == count;
  count = static_cast<uint32_t>(got);
  return complete ? 0 : 2;
}

void FileStream::unreadByte(uint8_t byte) {
  unread_ = byte;
  // Stepping back keeps position() in line with what the next read answers; that read steps
  // forward again.
  if (position_) --position_;
}

bool FileStream::hasPendingInput() const {
  if (unread_ >= 0) return true;
  if (descriptor_ < 0) return false;
  int pending = 0;
  // FIONREAD asks how many bytes wait in the pipe without reading them.
  return ioctl(descriptor_, FIONREAD, &pending) == 0 && pending > 0;
}

int FileStream::write(const void* buffer, uint32_t elementSize, uint32_t count) {
  uint64_t total = static_cast<uint64_t>(elementSize) * count;
  if (descriptor_ >= 0) {
    if (failed_) return 4;
    const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
    uint64_t done = 0;
    while (done < total) {
      // A pipe may take only part of the data at once, so the loop continues from done.
      ssize_t n = ::write(descriptor_, bytes + done, total - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        failed_ = true;  // the reader is gone (the program ignores SIGPIPE) or the pipe failed
        return 4;
      }
      done += static_cast<uint64_t>(n);
    }
    position_ += total;
    return 0;
  }
  if (file_) {
    if (!lastWasWrite_ && ownsFile_) {
      if (fseeko(file_, static_cast<off_t>(position_ + base_), SEEK_SET) != 0) return 4;
    }
    lastWasWrite_ = true;
    if (failed_) return 4;
    if (total == 0) return 0;
    if (writeCheck_) {
      // The check sees the size the stream would reach, which overwriting inside the file leaves
      // unchanged.
      if (int error = writeCheck_(std::max(size_, position_ + total))) {
        failed_ = true;
        errno = error;
        return 4;
      }
    }
    // Success may only mean that the C library buffered the data; a full disk can first show in
    // flushOut or close.
    if (std::fwrite(buffer, elementSize, count, file_) != count) {
      failed_ = true;
      return 4;
    }
  } else {
    if (!memory_ || !writable_) return 4;
    if (total == 0) return 0;
    if (position_ + total > 0xFFFFFFFFull) return 4;
    try {
      // A write after a seek past the end fills the gap with zeros: size 4, position 10 and 2
      // bytes give 12 bytes, of which 4 to 9 are zero.
      if (buffer_.size() < position_ + total) buffer_.resize(position_ + total);
    } catch (const std::bad_alloc&) {
      return 4;
    }
    std::memcpy(buffer_.data() + position_, buffer, total);
  }
  position_ += total;
  size_ = std::max(size_, position_);
  return 0;
}

bool FileStream::seek(int64_t distance, SeekFrom from) {
  int64_t origin = from == kFromStart     ? 0
                   : from == kFromCurrent ? static_cast<int64_t>(position_)
                                          : static_cast<int64_t>(size_);
  int64_t target = origin + distance;
  if (target < 0 || descriptor_ >= 0) return false;
  // A byte given back belongs to the old position. position_ was already stepped back for it, so a
  // relative seek starts at that byte.
  unread_ = -1;
  ended_ = false;
  if (file_) {
    if (fseeko(file_, static_cast<off_t>(target + static_cast<int64_t>(base_)), SEEK_SET) != 0) return false;
  } else if (!memory_ || (!writable_ && static_cast<uint64_t>(target) > size_)) {
    return false;
  }
  position_ = static_cast<uint64_t>(target);
  return true;
}

int FileStream::flushOut() {
  if (!file_) return 0;
  if (std::fflush(file_) != 0) failed_ = true;
  return failed_ ? 4 : 0;
}

int FileStream::syncToDisk() {
  if (!file_) return 0;
  // fsync covers only data the system already has, so the C library's buffer must go out first.
  if (flushOut() != 0) return 4;
  if (fsync(fileno(file_)) != 0) {
    failed_ = true;
    return 4;
  }
  return 0;
}

int FileStream::patch(uint64_t at, const void* data, uint32_t count) {
  // Only bytes already written can be patched, so the size never changes here.
  if (at + count > size_) return 4;
  if (file_) {
    uint64_t back = position_;
    if (!seek(static_cast<int64_t>(at), kFromStart)) return 4;
    int result = write(data, 1, count);
    // The old position is restored even when the write failed; the write's own result is returned
    // after that.
    if (!seek(static_cast<int64_t>(back), kFromStart)) return 4;
    return result;
  }
  if (!writable_) return 4;
  if (count) std::memcpy(buffer_.data() + at, data, count);
  return 0;
}
