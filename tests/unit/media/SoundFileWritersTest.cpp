// Tests of the recording writers: the replacement that keeps the old file when a writer fails,
// the AIFF header's rate, and the mu-law codes.
#include "media/SoundFileWriters.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "../support/StackFileFolder.h"
#include "media/SoundMovieWriter.h"
#include "media/SoundRecorder.h"

namespace {

class SoundFileWritersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/xk-writers-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  size_t entries() const {
    size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) n += entry.exists();
    return n;
  }
  std::string folder_;
};

TEST_F(SoundFileWritersTest, AFailingWriterLeavesTheOldFileAndNoTemporaryFile) {
  const std::string destination = folder_ + "/take.wav";
  writeWholeTestFile(destination, "the old take");
  std::string error;
  EXPECT_FALSE(replaceFileFrom(
      destination,
      [](std::FILE* out) {
        std::fputs("half a file", out);
        return false;
      },
      error));
  EXPECT_EQ(readWholeTestFile(destination), "the old take");
  EXPECT_EQ(error.rfind("can't export: error ", 0), 0u) << error;
  EXPECT_EQ(entries(), 1u);

  // A source that cannot be read fails the export the same way.
  RecordingSettings settings;
  settings.format = {8000, 1, 16};
  settings.fileFormat = 14;
  error.clear();
  EXPECT_FALSE(sound_recorder::exportRecording(folder_ + "/missing.raw", destination, settings, error));
  EXPECT_EQ(readWholeTestFile(destination), "the old take");
  EXPECT_FALSE(error.empty());

  // A writer that succeeds replaces the file.
  EXPECT_TRUE(replaceFileFrom(
      destination, [](std::FILE* out) { return std::fputs("new", out) >= 0; }, error));
  EXPECT_EQ(readWholeTestFile(destination), "new");
  EXPECT_EQ(entries(), 1u);
}

TEST_F(SoundFileWritersTest, AiffKeepsItsRateAsAnExtendedNumberAndPadsOddData) {
  const std::string source = folder_ + "/in.raw", destination = folder_ + "/out.aiff";
  writeWholeTestFile(source, std::string("\x01\x02\x03", 3));  // three 8-bit mono frames
  RecordingSettings settings;
  settings.format = {44100, 1, 8};
  settings.fileFormat = 13;
  std::string error;
  ASSERT_TRUE(sound_recorder::exportRecording(source, destination, settings, error)) << error;
  const std::string bytes = readWholeTestFile(destination);
  ASSERT_EQ(bytes.size(), 58u);
  EXPECT_EQ(bytes.substr(28, 10), std::string("\x40\x0E\xAC\x44\0\0\0\0\0\0", 10));  // 44100
  EXPECT_EQ(bytes.substr(54, 4), std::string("\x81\x82\x83\0", 4));  // signed samples, pad byte
}

TEST_F(SoundFileWritersTest, AMovieThatCannotBeWrittenLeavesTheOldFile) {
  const std::string source = folder_ + "/in.raw", destination = folder_ + "/take.mov";
  writeWholeTestFile(source, std::string(400, '\x10'));
  writeWholeTestFile(destination, "the old take");
  RecordingSettings settings;
  settings.format = {8000, 2, 16};
  settings.fileFormat = 16;
  std::memcpy(settings.codec, "ima4", 4);
  std::string error;
  EXPECT_FALSE(sound_recorder::exportRecording(source, destination, settings, error));
  EXPECT_EQ(error, "can't export: error 22");

  // A source shorter than the samples asked for is a failure, not a shorter movie.
  error.clear();
  std::string writerError;
  EXPECT_FALSE(replaceFileFrom(
      destination,
      [&](std::FILE* out) {
        return writeSoundMovie(source, 4000, settings.format, "twos", out, writerError);
      },
      error));
  EXPECT_EQ(writerError.rfind("can't export: error ", 0), 0u) << writerError;
  EXPECT_EQ(readWholeTestFile(destination), "the old take");
  EXPECT_EQ(entries(), 2u);  // the source and the old take

  // An empty recording still makes a movie.
  writeWholeTestFile(source, "");
  std::memcpy(settings.codec, "sowt", 4);
  EXPECT_TRUE(sound_recorder::exportRecording(source, destination, settings, error)) << error;
  EXPECT_NE(readWholeTestFile(destination).find("moov"), std::string::npos);
}

TEST(MuLawTest, CodesFollowG711) {
  const struct {
    int16_t sample;
    uint8_t code;
  } cases[] = {{0, 0xFF}, {-1, 0x7F}, {32767, 0x80}, {-32768, 0x00}, {1000, 0xCE}, {-1000, 0x4E}};
  for (const auto& c : cases) EXPECT_EQ(encodeMuLaw(c.sample), c.code) << c.sample;
}

}  // namespace
