// The sound file readers over files sox makes at test time (with chunks spliced in where a test
// needs an odd layout) and over small hand-made files whose headers lie.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "../support/StackFileFolder.h"
#include "media/AudioClip.h"
#include "media/SoundFileLayout.h"
#include "stackfile/FileStream.h"

namespace {

// Builds sound files as byte strings and checks the layout read from them: encoding, rate,
// channels, sample size and the place of the data. The fixture's tests let sox make the files, and
// some cut chunks out with chunkOf and join them in another order behind a new header. The plain
// tests write their headers by hand with the two byte-order helpers, so they run without sox.
// AudioClip is tested over the same kinds of input, from bytes and from a stream, including that a
// refusal leaves it without samples.
std::string u32be(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }
std::string u32le(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }

// The layout comes back even when the read fails, so callers look at `ok` before they use its
// fields.
SoundFileLayout layoutOf(const std::string& bytes, bool& ok) {
  SoundFileLayout layout;
  ok = readSoundFileLayout(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), layout);
  return layout;
}

// Each test gets a folder for the files sox makes; without sox the tests are skipped.
class SoundFileTest : public testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v sox >/dev/null 2>&1") != 0) GTEST_SKIP() << "sox is not installed";
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/xk-sounds-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
  }
  void TearDown() override {
    // gtest calls TearDown after a skipped SetUp too. The folder is then still empty and there is
    // nothing to remove.
    if (!folder.empty()) {
      ASSERT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
    }
  }
  // Makes `leaf` with sox from a short synthesised tone and the format options; answers its bytes.
  std::string makeSound(const char* leaf, const char* options, const char* seconds = "0.1") {
    const std::string path = folder + "/" + leaf;
    const std::string command =
        std::string("sox -n ") + options + " '" + path + "' synth " + seconds + " sine 440 2>/dev/null";
    // An ASSERT would not compile here, since it returns without a value and this method answers a
    // string.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return readWholeTestFile(path);
  }
  std::string folder;
};

// The chunk with the identifier of an IFF or RIFF file (its header and padded body), or empty.
std::string chunkOf(const std::string& file, const char* id, bool bigEndian) {
  // The first chunk stands at 12, behind the file's identifier, its size and its form type. The
  // loop needs eight more bytes for a chunk's own header.
  for (size_t at = 12; at + 8 <= file.size();) {
    const auto* p = reinterpret_cast<const uint8_t*>(file.data() + at + 4);
    const uint32_t size = bigEndian
                              ? (uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3])
                              : (uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]);
    // Chunks are padded to an even length that their size field does not count: a size of 5 takes
    // 8 + 5 + 1 = 14 bytes.
    const size_t total = 8 + size + (size & 1);
    if (file.compare(at, 4, id) == 0) return file.substr(at, total);
    at += total;
  }
  return std::string();
}

TEST_F(SoundFileTest, AiffRatesAreKeptWhole) {
  // 96000 is more than 65535, so a rate squeezed into 16 bits would fail here.
  for (uint32_t rate : {44100u, 96000u}) {
    const std::string options = "-r " + std::to_string(rate) + " -c 2 -b 16 -e signed";
    bool ok = false;
    SoundFileLayout layout = layoutOf(makeSound("tone.aiff", options.c_str()), ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(layout.rate, rate);
    EXPECT_EQ(layout.channels, 2);
    EXPECT_EQ(layout.bytesPerSample, 2);
    EXPECT_EQ(layout.encoding, kStoredOrder);
    // A tenth of a second at four bytes a frame: 44100 / 10 * 4 = 17640.
    EXPECT_EQ(layout.dataLength, rate / 10 * 4);
  }
}

TEST_F(SoundFileTest, AiffSoundDataBeforeTheCommonChunkKeepsTheDefaultFormat) {
  const std::string file = makeSound("tone.aiff", "-r 44100 -c 2 -b 16 -e signed");
  const std::string common = chunkOf(file, "COMM", true), sound = chunkOf(file, "SSND", true);
  ASSERT_FALSE(common.empty());
  ASSERT_FALSE(sound.empty());
  // With the sound chunk first, the format is not yet known when the data is found, so the
  // expected values are the defaults and not the 44100 stereo of the file.
  const std::string body = sound + common;
  bool ok = false;
  // The size in the header counts the four bytes of "AIFF" as well as the chunks.
  SoundFileLayout layout = layoutOf("FORM" + u32be(uint32_t(4 + body.size())) + "AIFF" + body, ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(layout.channels, 1);
  EXPECT_EQ(layout.bytesPerSample, 1);
  EXPECT_EQ(layout.rate, 8000u);
  // 12 bytes of file header, then 16 before the samples: the chunk's identifier and size, and its
  // two words of offset and block size.
  EXPECT_EQ(layout.dataOffset, 12u + 16u);
}

TEST_F(SoundFileTest, AuEncodingsGiveTheirSampleSizes) {
  struct Case {
    const char* options;
    uint16_t encoding, bytesPerSample;
  } cases[] = {
      {"-r 8000 -c 1 -e mu-law", kMuLaw, 1},
      {"-r 8000 -c 1 -b 8 -e signed", kStoredOrder, 1},
      {"-r 8000 -c 1 -b 16 -e signed", kStoredOrder, 2},
      {"-r 8000 -c 1 -b 24 -e signed", kStoredOrder, 3},
      {"-r 8000 -c 1 -b 32 -e signed", kStoredOrder, 4},
  };
  for (const Case& c : cases) {
    bool ok = false;
    const std::string file = makeSound("tone.au", c.options);
    SoundFileLayout layout = layoutOf(file, ok);
    ASSERT_TRUE(ok) << c.options;
    EXPECT_EQ(layout.encoding, c.encoding) << c.options;
    EXPECT_EQ(layout.bytesPerSample, c.bytesPerSample) << c.options;
    EXPECT_EQ(layout.rate, 8000u);
    // 8000 samples a second for 0.1 seconds is 800 samples, so the 24-bit case holds 2400 bytes.
    EXPECT_EQ(layout.dataLength, 800u * c.bytesPerSample) << c.options;
    EXPECT_EQ(layout.dataOffset + layout.dataLength, file.size());
  }
}

TEST_F(SoundFileTest, WaveFindsItsDataAfterAnOddSizedListChunk) {
  const std::string file = makeSound("tone.wav", "-r 22050 -c 1 -b 16 -e signed");
  const std::string format = chunkOf(file, "fmt ", false), data = chunkOf(file, "data", false);
  ASSERT_FALSE(format.empty());
  ASSERT_FALSE(data.empty());
  // The size says 5 but the body takes 6 bytes. A reader that forgot the pad byte would look for
  // the data chunk one byte too early.
  const std::string list = "LIST" + u32le(5) + "INFOx" + '\0';  // padded to an even size
  const std::string body = format + list + data;
  bool ok = false;
  SoundFileLayout layout = layoutOf("RIFF" + u32le(uint32_t(4 + body.size())) + "WAVE" + body, ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(layout.encoding, kDeviceOrder);
  EXPECT_EQ(layout.rate, 22050u);
  EXPECT_EQ(layout.bytesPerSample, 2);
  // The 8 is the chunk's header. Samples of 16 bits make an even length, so no pad byte is counted
  // in.
  EXPECT_EQ(layout.dataLength, data.size() - 8);
  EXPECT_EQ(layout.dataOffset, 12 + format.size() + list.size() + 8);
}

TEST_F(SoundFileTest, ClipLoadedFromAFileHoldsItsSamplesFirstAndIsNamedAfterIt) {
  const std::string file = makeSound("tone.wav", "-r 8000 -c 2 -b 16 -e signed");
  const std::string data = chunkOf(file, "data", false).substr(8);
  FileStream* stream = FileStream::open((folder + "/tone.wav").c_str(), "rb");
  ASSERT_NE(stream, nullptr);
  AudioClip clip;
  // The samples come from the stream; the path given here differs from the real one and only its
  // last part becomes the clip's name.
  ASSERT_TRUE(clip.loadFromFile(StringRef::fromCString("sounds/tone.wav"), stream));
  // The stream stays the caller's to delete. It goes before the checks, so the clip must hold its
  // own copy of the samples.
  delete stream;
  EXPECT_STREQ(clip.name, "tone.wav");
  EXPECT_EQ(clip.channels, 2);
  EXPECT_EQ(clip.sampleRate, 8000u);
  ASSERT_EQ(clip.sampleByteCount, data.size());
  EXPECT_EQ(std::string(reinterpret_cast<char*>(clip.samples), clip.sampleByteCount), data);
}

TEST(SoundFileLayout, AnUnknownFileIsRawMono8BitAt11000) {
  const std::string bytes = "no header here, just bytes";
  bool ok = false;
  SoundFileLayout layout = layoutOf(bytes, ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(layout.dataOffset, 0u);
  EXPECT_EQ(layout.dataLength, bytes.size());
  EXPECT_EQ(layout.rate, 11000u);
  EXPECT_EQ(layout.channels, 1);
  EXPECT_EQ(layout.bytesPerSample, 1);
  EXPECT_EQ(layout.encoding, kStoredOrder);

  AudioClip clip;
  ASSERT_TRUE(clip.loadFromBytes(StringRef::fromCString("raw"),
                                 reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size())));
  EXPECT_EQ(clip.sampleByteCount, bytes.size());
  EXPECT_STREQ(clip.name, "raw");
}

// Headers that point past the end: a chunk longer than the file keeps what is there; a header,
// an offset or a walk outside the file, and a walk without sound data, fail.
TEST(SoundFileLayout, LyingHeadersFollowTheBounds) {
  // Six words make the 24-byte header that the offset names, so the data begins right behind it.
  // The length claims far more than follows, so with "abcd" added only 4 bytes count.
  const std::string au = ".snd" + u32be(24) + u32be(0xFFFFFFFF) + u32be(3) + u32be(8000) + u32be(1);
  // The explicit length 18 keeps the zero bytes, at the first of which a plain C string would end.
  const std::string aiffCommon =
      "COMM" + u32be(18) + std::string("\0\1\0\0\0\4\0\x10\x40\x0c\xac\x44\0\0\0\0\0\0", 18);
  // The size after "FORM" is 0, yet cases built on this header must succeed, so the reader's bound
  // is the real byte count and not this field. The RIFF header below does the same.
  const std::string aiff = [&](const std::string& body) {
    return "FORM" + u32be(0) + "AIFF" + body;
  }(aiffCommon);
  const std::string waveFormat =
      "fmt " + u32le(16) + std::string("\1\0\1\0\x40\x1f\0\0\x80\x3e\0\0\2\0\x10\0", 16);
  const std::string wave = "RIFF" + u32le(0) + "WAVE" + waveFormat;
  // The length matters only where `ok` is true. The oversized chunks also catch 32-bit sums: for a
  // LIST size of 0xFFFFFFFF, 8 + size + 1 would wrap to 8 and land exactly on the "data" that
  // follows, so a wrapped walk would wrongly succeed.
  struct Case {
    const char* what;
    std::string bytes;
    bool ok;
    uint32_t length;
  } cases[] = {
      {"AU header cut short", ".snd" + u32be(24) + u32be(4), false, 0},
      {"AU data offset past the end", ".snd" + u32be(1000) + u32be(0) + u32be(3) + u32be(8000) + u32be(1),
       false, 0},
      {"AU data up to the end", au + "abcd", true, 4},
      {"AIFF sound data longer than the file", aiff + "SSND" + u32be(1000) + u32be(0) + u32be(0) + "abcdef",
       true, 6},
      {"AIFF without sound data", aiff, false, 0},
      {"AIFF common chunk cut short", "FORM" + u32be(0) + "AIFF" + aiffCommon.substr(0, 20), false, 0},
      {"AIFF sound data smaller than its header", aiff + "SSND" + u32be(4) + u32be(0), false, 0},
      {"AIFF chunk walking out of the file", aiff + "JUNK" + u32be(0xFFFFFFF0) + "SSND", false, 0},
      {"WAVE data longer than the file", wave + "data" + u32le(0x7FFFFFFF) + "xyz", true, 3},
      {"WAVE chunk walking out of the file", wave + "LIST" + u32le(0xFFFFFFFF) + "data" + u32le(2) + "ab",
       false, 0},
      {"WAVE format chunk cut short", "RIFF" + u32le(0) + "WAVE" + waveFormat.substr(0, 20), false, 0},
      {"WAVE without a format chunk", "RIFF" + u32le(0) + "WAVE" + "data" + u32le(2) + "ab", false, 0},
  };
  for (const Case& c : cases) {
    bool ok = false;
    SoundFileLayout layout = layoutOf(c.bytes, ok);
    EXPECT_EQ(ok, c.ok) << c.what;
    // A length means something only after a successful read; a wrong verdict has already been
    // reported above.
    if (!ok || !c.ok) continue;
    EXPECT_EQ(layout.dataLength, c.length) << c.what;
    EXPECT_LE(layout.dataOffset + layout.dataLength, c.bytes.size()) << c.what;
  }
}

TEST(SoundFileLayout, AClipRefusesAnEmptyFileAndAFileThatDoesNotRead) {
  AudioClip clip;
  EXPECT_FALSE(clip.loadFromBytes(StringRef(), nullptr, 0));
  // The offset of 1000 lies outside these 24 bytes, so the layout fails and the clip must refuse
  // too.
  const std::string lying = ".snd" + u32be(1000) + u32be(0) + u32be(3) + u32be(8000) + u32be(1);
  EXPECT_FALSE(clip.loadFromBytes(StringRef(), reinterpret_cast<const uint8_t*>(lying.data()),
                                  uint32_t(lying.size())));
  EXPECT_EQ(clip.samples, nullptr);
  EXPECT_EQ(clip.sampleByteCount, 0u);
}

// A file too large for the 32-bit count (sparse: it takes no disk) is refused before anything
// is allocated for it.
TEST(SoundFileLayout, AFileTooLargeForTheCountIsRefused) {
  char path[] = "/tmp/xk-huge-sound-XXXXXX";
  const int descriptor = mkstemp(path);
  ASSERT_GE(descriptor, 0);
  // One more than a 32-bit count can hold: cut to 32 bits this size would read as 0. The off_t
  // makes the shift 64 bits wide.
  ASSERT_EQ(ftruncate(descriptor, off_t{1} << 32), 0);
  close(descriptor);
  FileStream* stream = FileStream::open(path, "rb");
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->size(), uint64_t{1} << 32);
  AudioClip clip;
  EXPECT_FALSE(clip.loadFromFile(StringRef::fromCString(path), stream));
  EXPECT_EQ(clip.samples, nullptr);
  delete stream;
  unlink(path);
}

}  // namespace
