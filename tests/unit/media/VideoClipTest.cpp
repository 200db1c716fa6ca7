// Video clips: reading movie files, the record's bounds and round trip, and the temporary files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "../objects/MessageWorld.h"
#include "media/VideoClip.h"
#include "shell/Allocator.h"
#include "stackfile/FileStream.h"
#include "stackfile/StreamIO.h"

namespace {

class VideoClipTest : public MessageTest {
 protected:
  static void fill(VideoClip& clip, const std::string& bytes) {
    clip.movieBytes = static_cast<uint8_t*>(allocateMemory(uint32_t(bytes.size())));
    std::memcpy(clip.movieBytes, bytes.data(), bytes.size());
    clip.movieByteCount = uint32_t(bytes.size());
  }
  static std::string bytesOf(const uint8_t* bytes, uint32_t count) {
    return std::string(reinterpret_cast<const char*>(bytes), count);
  }
  // The record after its tag byte, as a file holds it with another record after it.
  static std::string record(VideoClip& clip) {
    FileStream* stream = FileStream::openMemoryWriter();
    EXPECT_EQ(clip.save(stream, 0), kStreamOk);
    std::string bytes(reinterpret_cast<const char*>(stream->bytes()) + 1, stream->size() - 1);
    delete stream;
    return bytes + '\0';
  }
  static int load(VideoClip& clip, const std::string& bytes) {
    FileStream* stream =
        FileStream::openMemory(reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()));
    const int r = clip.load(stream, "2.7");
    delete stream;
    return r;
  }
  static std::string fileText(const std::string& path) {
    FileStream* stream = FileStream::open(path.c_str(), "rb");
    if (!stream) return "(none)";
    std::string text(stream->size(), '\0');
    uint32_t count = uint32_t(text.size());
    (void)stream->read(text.data(), 1, count);
    delete stream;
    return text;
  }
};

TEST_F(VideoClipTest, TheRecordLoadsEqualAndACountPastTheEndFails) {
  VideoClip clip;
  fill(clip, std::string("RIFF\0\0movie", 11));
  clip.rate = 1.5;
  const std::string saved = record(clip);
  VideoClip loaded;
  ASSERT_EQ(load(loaded, saved), kStreamOk);
  EXPECT_EQ(bytesOf(loaded.movieBytes, loaded.movieByteCount), bytesOf(clip.movieBytes, clip.movieByteCount));
  EXPECT_EQ(loaded.rate, 1.5);
  EXPECT_EQ(record(loaded), saved);

  // The count stands right after the common record: make it claim more than the file holds.
  const size_t at = saved.find(std::string("\0\0\0\x0bRIFF", 8));
  ASSERT_NE(at, std::string::npos);
  std::string lying = saved;
  lying.replace(at, 4, std::string("\x7f\xff\xff\xff", 4));
  VideoClip refused;
  EXPECT_EQ(load(refused, lying), kStreamReadFailed);
  EXPECT_EQ(refused.movieBytes, nullptr);
}

// A file too large for the 32-bit count (sparse: it takes no disk) and an empty one are refused.
TEST_F(VideoClipTest, EmptyFilesAndFilesTooLargeForTheCountAreRefused) {
  char path[] = "/tmp/xk-huge-movie-XXXXXX";
  const int descriptor = mkstemp(path);
  ASSERT_GE(descriptor, 0);
  close(descriptor);
  for (off_t size : {off_t{0}, off_t{1} << 32}) {
    ASSERT_EQ(truncate(path, size), 0);
    FileStream* stream = FileStream::open(path, "rb");
    ASSERT_NE(stream, nullptr);
    VideoClip clip;
    EXPECT_FALSE(clip.loadFromFile(StringRef::fromCString(path), stream)) << size;
    EXPECT_EQ(clip.movieBytes, nullptr);
    delete stream;
  }
  unlink(path);
}

TEST_F(VideoClipTest, TemporaryFilesHoldTheBytesForTheOwnerAlone) {
  VideoClip clip;
  fill(clip, "movie bytes");
  const char* failure = nullptr;
  const std::string path = videoClipTempFile(clip, failure);
  ASSERT_FALSE(path.empty());
  struct stat status {};
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  EXPECT_EQ(fileText(path), "movie bytes");
  unlink(path.c_str());

  // A folder that does not exist: nothing is made, and the result's text says so.
  const char* kept = std::getenv("TMPDIR");
  const std::string before = kept ? kept : "";
  setenv("TMPDIR", "/nonexistent/xk", 1);
  EXPECT_TRUE(videoClipTempFile(clip, failure).empty());
  EXPECT_STREQ(failure, "cannot create movie file");
  if (kept) setenv("TMPDIR", before.c_str(), 1);
  else unsetenv("TMPDIR");
}

}  // namespace
