// Video clips: construction, reading a movie file, the record, the properties and the temporary
// files the play command opens them from.
#include "media/VideoClip.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "media/AudioClip.h"
#include "objects/PropertyErrors.h"
#include "objects/Stack.h"
#include "script/ErrorCodes.h"
#include "script/VocabularyCodes.h"
#include "shell/Allocator.h"
#include "shell/ShellGlobals.h"
#include "stackfile/FileStream.h"
#include "stackfile/RecordTags.h"
#include "stackfile/StreamIO.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"

namespace {

// The rate is stored as a 16.16 fixed-point number.
constexpr double kRateScale = 65536.0;
// The result's texts when a temporary movie file cannot be made or filled.
constexpr char kCannotCreateText[] = "cannot create movie file";
constexpr char kCannotWriteText[] = "cannot write movie file";

uint8_t* copyBytes(const uint8_t* bytes, uint32_t count) {
  // Null stands both for no bytes and for a failed allocation; a caller that must tell them apart
  // looks at the count it passed.
  if (!bytes || !count) return nullptr;
  auto* copy = static_cast<uint8_t*>(allocateMemory(count));
  if (copy) std::memcpy(copy, bytes, count);
  return copy;
}

}  // namespace

VideoClip::VideoClip(const VideoClip& other) : BaseObject(other), rate(other.rate) {
  movieBytes = copyBytes(other.movieBytes, other.movieByteCount);
  // When the copy fails the count drops to 0 with it, so that save does not read that many bytes
  // through a null pointer.
  movieByteCount = movieBytes ? other.movieByteCount : 0;
}

VideoClip::~VideoClip() { freeMemory(movieBytes); }

bool VideoClip::deleteObject() {
  if (Stack* stack = getStack()) stack->removeVideoClip(this);
  return true;
}

void VideoClip::addToDefaultStack() {
  if (gDefaultStack) gDefaultStack->addVideoClip(this);
}

bool VideoClip::loadFromFile(StringRef path, FileStream* stream) {
  // The old movie goes before the read, so a failed read leaves the clip empty but with its former
  // name.
  freeMemory(movieBytes);
  movieBytes = nullptr;
  movieByteCount = 0;
  // The record's count is 32-bit: the reader refuses a larger file.
  uint32_t count = 0;
  uint8_t* buffer = readClipFileBytes(stream, count);
  if (!buffer) return false;
  movieBytes = buffer;
  movieByteCount = count;
  setName(pathLastComponent(path));
  return true;
}

// --- Record ------------------------------------------------------------------------------------

int VideoClip::save(FileStream* stream, uint32_t options) {
  // Each step runs only while r is kStreamOk, so the first failure is the answer. The order has to
  // match load. The tag is the exception: load does not read it, so it must already be consumed
  // when load is called.
  int r = writeByte(kVideoClipTag, stream);
  if (r == kStreamOk) r = saveCommonRecord(stream, (options & 1) != 0, true);
  if (r == kStreamOk) r = writeU32BigEndian(movieByteCount, stream);
  if (r == kStreamOk && movieByteCount) r = writeToStream(movieBytes, 1, movieByteCount, stream);
  // The rate becomes a signed 16.16 number in an unsigned field: 1.5 is stored as 98304 and -1 as
  // 0xFFFF0000.
  if (r == kStreamOk)
    r = writeU32BigEndian(static_cast<uint32_t>(static_cast<int32_t>(std::lround(rate * kRateScale))),
                          stream);
  if (r == kStreamOk) r = saveCustomPropertySets(stream);
  return r;
}

int VideoClip::load(FileStream* stream, const char* versionText) {
  int r = loadCommonRecord(stream, versionText);
  if (r != kStreamOk) return r;
  // A clip that already holds a movie would leak it if the pointer were simply overwritten.
  freeMemory(movieBytes);
  movieBytes = nullptr;
  movieByteCount = 0;
  if ((r = readU32CountedBytes(movieBytes, movieByteCount, stream)) != kStreamOk) return r;
  uint32_t fixed = 0;
  if ((r = readU32BigEndian(fixed, stream)) != kStreamOk) return r;
  // The cast to signed brings negative rates back: 0xFFFF0000 is -65536, which divides to -1.
  rate = static_cast<int32_t>(fixed) / kRateScale;
  return loadCustomPropertySets(stream);
}

// --- Properties --------------------------------------------------------------------------------

int VideoClip::getProperty(uint32_t cardId, int code, ScriptValue& value, StringRef key, bool effective) {
  switch (code) {
    case kPropertyPlayRate: value.setNumber(rate); return 1;
    case kPropertyDontRefresh: value.setText(booleanText((flags & kClipKeepsWindowsOnClose) != 0)); return 1;
    case kPropertyText: value.setText(movieBytes, movieByteCount); return 1;
    case kPropertySize: value.setUnsigned(movieByteCount); return 1;
    default: return BaseObject::getProperty(cardId, code, value, key, effective);
  }
}

int VideoClip::setProperty(uint32_t cardId, int code, ScriptValue& value, StringRef propertyName,
                           StringRef key, bool raw) {
  switch (code) {
    case kPropertyPlayRate: {
      double number = 0;
      // The record keeps the whole part of the rate in a signed 16-bit half: 32768 would scale to
      // 2147483648, one past the largest int32_t.
      if (!parseNumberText(propertyText(value), number, 0) || !std::isfinite(number) ||
          std::fabs(number) >= 32768.0)
        return failPropertyWithText(kRuntimeBadInteger, value);
      rate = number;
      return 1;
    }
    case kPropertyDontRefresh: {
      bool changed = false;
      if (!parseBooleanFlag(propertyText(value), flags, kClipKeepsWindowsOnClose, changed))
        return failPropertyWithText(kRuntimeBadBoolean, value);
      return 1;
    }
    case kPropertyText: {
      const StringRef bytes = propertyText(value);
      // Copied before the old movie is freed, so that running out of memory leaves the clip as it
      // was. Empty text also gives a null copy, which is no failure and clears the movie.
      uint8_t* copy = copyBytes(bytes.pointer, bytes.length);
      if (bytes.length && !copy) return 0;
      freeMemory(movieBytes);
      movieBytes = copy;
      movieByteCount = bytes.length;
      return 1;
    }
    default: return BaseObject::setProperty(cardId, code, value, propertyName, key, raw);
  }
}

// --- Temporary files ---------------------------------------------------------------------------

std::string writeMovieTempFile(const uint8_t* bytes, uint32_t count, const char*& failure) {
  const char* folder = std::getenv("TMPDIR");
  std::string path = std::string(folder && *folder ? folder : "/tmp") + "/xk-movie-XXXXXX";
  // mkstemp makes the file with mode 0600, so that no other user reads the movie.
  const int fd = mkstemp(path.data());
  if (fd < 0) {
    failure = kCannotCreateText;
    return std::string();
  }
  uint32_t written = 0;
  // write may take fewer bytes than asked, so the loop goes on from where it stopped. A call
  // interrupted by a signal is repeated; another error or an answer of 0 ends the loop short.
  while (written < count) {
    const ssize_t n = ::write(fd, bytes + written, count - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<uint32_t>(n);
  }
  // close stands first in the test so that the descriptor is closed even after a short write. Its
  // own failure counts too, since a write error can surface only there.
  if (::close(fd) != 0 || written != count) {
    (void)unlink(path.c_str());
    failure = kCannotWriteText;
    return std::string();
  }
  // The file stays on disk, and removing it is left to the caller.
  return path;
}

std::string videoClipTempFile(const VideoClip& clip, const char*& failure) {
  // A clip without bytes gives the path of an empty file, not a failure.
  return writeMovieTempFile(clip.movieBytes, clip.movieByteCount, failure);
}
