// Audio clips without a device: the loudness and its flag, the in-place conversions, copies, and
// the record (saved, loaded equal and saved again identically, the saved form written back).
#include <gtest/gtest.h>

#include <string>

#include "../objects/MessageWorld.h"
#include "media/AudioClip.h"
#include "stackfile/FileStream.h"
#include "stackfile/RecordTags.h"
#include "stackfile/StreamIO.h"
#include "values/ScriptValue.h"

namespace {

// Drives AudioClip purely in memory: a test fills a clip with literal bytes, converts it or sets
// its properties, and compares buffer, fields and saved bytes with expected ones. The helpers
// carry the data: fill puts samples in, samplesOf reads them back with their length, and record
// and load pass a clip through memory streams. What record returns starts with the tag, which load
// skips, so the output of one goes straight into the other. Saving puts an expanded clip back into
// its former form, so it matters whether a field is checked before or after record.
class AudioClipTest : public MessageTest {
 protected:
  int setLoudness(AudioClip& clip, const char* text) {
    ScriptValue value;
    value.setCString(text);
    return clip.setProperty(0, kPropertyPlayLoudness, value, StringRef(), StringRef(), false);
  }
  static void fill(AudioClip& clip, const std::string& bytes) {
    // The clip must hold no samples yet, because the old pointer is overwritten without being
    // released.
    clip.samples = static_cast<uint8_t*>(allocateMemory(uint32_t(bytes.size())));
    std::memcpy(clip.samples, bytes.data(), bytes.size());
    clip.sampleByteCount = uint32_t(bytes.size());
  }
  static std::string samplesOf(const AudioClip& clip) {
    return std::string(reinterpret_cast<const char*>(clip.samples), clip.sampleByteCount);
  }
  // The clip's record after its tag byte.
  static std::string record(AudioClip& clip) {
    FileStream* stream = FileStream::openMemoryWriter();
    EXPECT_EQ(clip.save(stream, 0), kStreamOk);
    // Copied with an explicit length, so zero bytes survive, and before the stream that owns the
    // buffer is deleted.
    std::string bytes(reinterpret_cast<const char*>(stream->bytes()), stream->size());
    delete stream;
    return bytes;
  }
  // Loads the record after its tag; in a file another record always follows.
  static int load(AudioClip& clip, const std::string& bytes) {
    const std::string followed = bytes + '\0';
    // The stream gets a pointer into followed, which therefore has to outlive it.
    FileStream* stream = FileStream::openMemory(reinterpret_cast<const uint8_t*>(followed.data()) + 1,
                                                uint32_t(followed.size() - 1));
    const int r = clip.load(stream, "2.7");
    delete stream;
    return r;
  }
};

TEST_F(AudioClipTest, LoudnessIsClampedAndFlaggedAndANonIntegerIsError5) {
  AudioClip clip;
  ASSERT_EQ(setLoudness(clip, "150"), 1);
  EXPECT_EQ(clip.volume, 100);
  EXPECT_FALSE(clip.flags & kClipVolumeSet);
  // Taken at volume 100 with the flag clear, as the base for the two extra bytes expected below.
  const size_t plainSize = record(clip).size();

  ASSERT_EQ(setLoudness(clip, "-5"), 1);
  EXPECT_EQ(clip.volume, 0);
  EXPECT_TRUE(clip.flags & kClipVolumeSet);
  EXPECT_EQ(record(clip).size(), plainSize + 2);  // the volume is saved

  // A refused value must leave the volume at the 0 set before.
  EXPECT_EQ(setLoudness(clip, "abc"), 0);
  EXPECT_EQ(clip.volume, 0);
  EXPECT_NE(runtimeErrors().find("5,"), std::string::npos) << runtimeErrors();
  EXPECT_EQ(setLoudness(clip, "2.5"), 0);
}

TEST_F(AudioClipTest, DeviceOrderFlips8BitSamplesAndReversesEachWiderSample) {
  struct Case {
    uint16_t bytesPerSample;
    // One-byte samples get their top bit flipped, so 0x7F becomes 0xFF. The X in the wider cases
    // is an incomplete last sample, which must stay where it is.
    std::string stored, device;
  } cases[] = {
      {1, std::string("\x00\x7F\x80\xFF", 4), std::string("\x80\xFF\x00\x7F", 4)},
      {2, "abcdX", "badcX"},
      {3, "abcdefX", "cbafedX"},
      {4, "abcdefgh", "dcbahgfe"},
  };
  for (const Case& c : cases) {
    AudioClip clip;
    clip.bytesPerSample = c.bytesPerSample;
    fill(clip, c.stored);
    clip.convertToDeviceFormat();
    EXPECT_EQ(samplesOf(clip), c.device) << c.bytesPerSample;
    EXPECT_EQ(clip.encoding, kDeviceOrder);
    clip.convertToStoredFormat();
    EXPECT_EQ(samplesOf(clip), c.stored) << c.bytesPerSample;
    EXPECT_EQ(clip.encoding, kStoredOrder);
  }
}

TEST_F(AudioClipTest, ExpansionsKeepTheFormerFormWhichTheRecordWrites) {
  // Mu-law 0xFF and 0x7F are the two zeros; 0x00 and 0x80 the loudest samples.
  AudioClip clip;
  clip.encoding = kMuLaw;
  fill(clip, std::string("\xFF\x7F\x00\x80", 4));
  const std::string before = record(clip);
  ASSERT_TRUE(clip.convertMuLawTo8Bit());
  EXPECT_EQ(clip.encoding, kDeviceOrder);
  // Mu-law 0x00 expands to -32124, which is 0x8284; its high byte 0x82 with the top bit flipped is
  // 0x02. Likewise 0x80 gives 0x7D7C and then 0xFD.
  EXPECT_EQ(samplesOf(clip), std::string("\x80\x80\x02\xFD", 4));
  EXPECT_EQ(record(clip), before);  // written as mu-law, encoding 1
  EXPECT_EQ(clip.encoding, kMuLaw);
  EXPECT_EQ(clip.savedSamples, nullptr);

  // This second expansion can start from mu-law only because the save above put the mu-law bytes
  // back.
  ASSERT_TRUE(clip.convertMuLawTo16Bit());
  EXPECT_EQ(clip.bytesPerSample, 2);
  // Each sample is written high byte first, so 0x8284 appears as 82 84.
  EXPECT_EQ(samplesOf(clip), std::string("\x00\x00\x00\x00\x82\x84\x7D\x7C", 8));
  EXPECT_EQ(record(clip), before);

  AudioClip eight;
  fill(eight, std::string("\x01\xFF", 2));
  ASSERT_TRUE(eight.convert8To16Bit());
  // Each byte becomes the high byte over a zero low byte: 0x01 turns into 0x0100.
  EXPECT_EQ(samplesOf(eight), std::string("\x01\x00\xFF\x00", 4));
  EXPECT_EQ(eight.savedByteCount, 2u);
}

TEST_F(AudioClipTest, RecordLoadsEqualAndSavesAgainIdentically) {
  AudioClip clip;
  clip.setName(StringRef::fromCString("chime"));
  fill(clip, "sixteen bit stereo samples!!");
  clip.channels = 2;
  clip.bytesPerSample = 2;
  clip.sampleRate = 96000;
  ASSERT_EQ(setLoudness(clip, "40"), 1);
  ScriptValue on;
  on.setCString("ON");
  ASSERT_EQ(clip.setProperty(0, kPropertyAudioSetting40, on, StringRef(), StringRef(), false), 1);
  const std::string first = record(clip);
  // Without the cast, a tag above 127 would compare as negative where char is signed.
  ASSERT_EQ(uint8_t(first[0]), kAudioClipTag);

  AudioClip loaded;
  ASSERT_EQ(load(loaded, first), kStreamOk);
  EXPECT_STREQ(loaded.name, "chime");
  EXPECT_EQ(samplesOf(loaded), samplesOf(clip));
  EXPECT_EQ(loaded.sampleRate, 96000u);
  EXPECT_EQ(loaded.channels, 2);
  EXPECT_EQ(loaded.bytesPerSample, 2);
  EXPECT_EQ(loaded.volume, 40);
  ScriptValue option;
  ASSERT_EQ(loaded.getProperty(0, kPropertyAudioSetting40, option, StringRef(), false), 1);
  EXPECT_EQ(option.getText().view(), "on");
  EXPECT_EQ(record(loaded), first);

  // A count larger than the bytes left is refused.
  std::string cut = first.substr(0, first.size() - 20);
  // Twenty bytes are cut and load appends one, so the stream ends 19 bytes short of the full
  // record.
  AudioClip refused;
  EXPECT_NE(load(refused, cut), kStreamOk);
}

TEST_F(AudioClipTest, ACopyHasTheSamplesAndFormatButNoSavedFormAndIsNotTemporary) {
  AudioClip clip;
  clip.encoding = kMuLaw;
  fill(clip, "abc");
  clip.sampleRate = 22050;
  clip.volume = 30;
  // The expansion gives the source a saved form, so the null savedSamples in the copy proves that
  // it was left behind.
  ASSERT_TRUE(clip.convertMuLawTo16Bit());
  clip.setDeleteWhenDone();
  AudioClip copy(clip);
  EXPECT_EQ(samplesOf(copy), samplesOf(clip));
  // The buffers must be separate, since conversions rewrite samples in place.
  EXPECT_NE(copy.samples, clip.samples);
  EXPECT_EQ(copy.bytesPerSample, 2);
  EXPECT_EQ(copy.sampleRate, 22050u);
  EXPECT_EQ(copy.volume, 30);
  EXPECT_EQ(copy.savedSamples, nullptr);
  EXPECT_FALSE(copy.deleteWhenDone());
}

}  // namespace
