// Audio clip playback through ALSA's default PCM, which each test chooses with a HOME of its own:
// the file plugin over the null PCM (what plays is read back from the file), or a missing card.
#include <alsa/asoundlib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "../objects/MessageWorld.h"
#include "../support/StackFileFolder.h"
#include "media/AudioClip.h"
#include "media/AudioOutput.h"
#include "objects/Templates.h"
#include "script/EngineMessages.h"

namespace {

double gFakeNow = 1000;
double fakeClock() { return gFakeNow; }

class AudioPlaybackTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    char pattern[] = "/tmp/xk-playback-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    home = pattern;
    const char* previous = std::getenv("HOME");
    savedHome = previous ? previous : "";
    useFileSink();
    audio_output::setDeviceVolume(65535);  // the device keeps what a test before set
    gTemplateAudioClip = new AudioClip();
    gTemplateAudioClip->initSound();
    stack = addMainStack("Player");
    stack->openCount = 1;
    card = addCard(stack);
    other = addMainStack("Other");
    other->openCount = 1;
    addCard(other);
  }
  void TearDown() override {
    stopCurrentSound();
    stack->openCount = other->openCount = 0;
    delete gTemplateAudioClip;
    gTemplateAudioClip = nullptr;
    MessageTest::TearDown();
    setenv("HOME", savedHome.c_str(), 1);
    snd_config_update_free_global();
    ASSERT_EQ(std::system(("rm -rf '" + home + "'").c_str()), 0);
  }

  // ALSA reads the new HOME's configuration at its next open.
  void choose(const std::string& asoundrc) {
    writeWholeTestFile(home + "/.asoundrc", asoundrc);
    setenv("HOME", home.c_str(), 1);
    snd_config_update_free_global();
  }
  void useFileSink() {
    choose("pcm.!default {\n type file\n slave.pcm \"null\"\n file \"" + played() +
           "\"\n format \"raw\"\n}\n");
  }
  void useMissingCard() { choose("pcm.!default { type hw card 31 }\n"); }
  std::string played() const { return home + "/played.raw"; }

  AudioClip* makeClip(const std::string& bytes, uint16_t channels, uint16_t bytesPerSample, uint32_t rate,
                      uint16_t encoding = kStoredOrder) {
    auto* clip = new AudioClip();
    clip->setName(StringRef::fromCString("tune"));
    clip->samples = static_cast<uint8_t*>(allocateMemory(uint32_t(bytes.size())));
    std::memcpy(clip->samples, bytes.data(), bytes.size());
    clip->sampleByteCount = uint32_t(bytes.size());
    clip->channels = channels;
    clip->bytesPerSample = bytesPerSample;
    clip->sampleRate = rate;
    clip->encoding = encoding;
    return clip;
  }
  // Polls the clip as its timer would until it is no longer the playing clip (at most 10 s).
  void pollToTheEnd(AudioClip* clip) {
    for (int i = 0; i < 1000 && gPlayingAudioClip == clip; ++i) {
      clip->deliverTimedMessage(engineMessageText(kMessageSoundTimerMessage), nullptr);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_NE(gPlayingAudioClip, clip);
  }
  // Plays the clip on the device to its end and answers what the PCM was given.
  std::string playThrough(AudioClip* clip) {
    EXPECT_TRUE(clip->startDevicePlayback());
    for (int i = 0; i < 1000 && !audio_output::isDone(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(audio_output::isDone());
    clip->stopPlayback();
    return readWholeTestFile(played());
  }
  // Counts playStopped at the card, keeping its argument.
  void countStops(Card* at) {
    engine.addHandler(at, "playStopped", [this](BaseObject*, Parameter* parameters) {
      ++stops;
      stoppedName = parameterTexts(parameters);
      return 1;
    });
  }

  std::string home, savedHome;
  Stack* stack = nullptr;
  Stack* other = nullptr;
  Card* card = nullptr;
  int stops = 0;
  std::string stoppedName;
};

std::string bigEndian16(const std::vector<int16_t>& values) {
  std::string bytes;
  for (int16_t v : values) bytes += {char(uint16_t(v) >> 8), char(v)};
  return bytes;
}

TEST_F(AudioPlaybackTest, SixteenBitStereoComesOutUnchangedIn24And8BitToo) {
  const std::vector<int16_t> values = {0, 1, -1, 32767, -32768, 1000, -1000, 12345};
  AudioClip* clip = makeClip(bigEndian16(values), 2, 2, 8000);
  std::string expected;
  for (int16_t v : values) expected += {char(v), char(uint16_t(v) >> 8)};
  EXPECT_EQ(playThrough(clip), expected);
  EXPECT_EQ(clip->encoding, kDeviceOrder);  // converted in place on the first playback
  delete clip;

  clip = makeClip("abcdef", 1, 3, 8000);
  EXPECT_EQ(playThrough(clip), "cbafed");
  delete clip;

  clip = makeClip(std::string("\x00\x7F\x80", 3), 1, 1, 8000);
  EXPECT_EQ(playThrough(clip), std::string("\x80\xFF\x00", 3));
  delete clip;
}

TEST_F(AudioPlaybackTest, MuLawPlaysAsItsUnsigned8BitExpansion) {
  AudioClip* clip = makeClip(std::string("\xFF\x7F\x00\x80", 4), 1, 1, 8000, kMuLaw);
  EXPECT_EQ(playThrough(clip), std::string("\x80\x80\x02\xFD", 4));
  delete clip;
}

TEST_F(AudioPlaybackTest, GlobalAndClipVolumesScaleTheSamples) {
  ScriptValue half;
  half.setCString("50");
  ASSERT_EQ(gTemplateAudioClip->setProperty(0, kPropertyPlayLoudness, half, StringRef(), StringRef(), false),
            1);
  const std::vector<int16_t> values = {32767, -32768, 20000, -20000, 100, 0};
  AudioClip* clip = makeClip(bigEndian16(values), 1, 2, 8000);
  clip->volume = 50;
  const std::string out = playThrough(clip);
  ASSERT_EQ(out.size(), values.size() * 2);
  for (size_t i = 0; i < values.size(); ++i) {
    const auto got = int16_t(uint8_t(out[2 * i]) | uint8_t(out[2 * i + 1]) << 8);
    EXPECT_NEAR(got, values[i] * 16383.0 / 65535.0, 1.0) << i;
  }
  delete clip;
  // The playback left the global volume as it was set.
  ScriptValue read;
  ASSERT_EQ(gTemplateAudioClip->getProperty(0, kPropertyPlayLoudness, read, StringRef(), false), 1);
  EXPECT_EQ(read.getText().view(), "50");
}

TEST_F(AudioPlaybackTest, TheEndReachesTheCardThatWasCurrentOnceAndATemporaryClipGoes) {
  countStops(card);
  AudioClip* clip = makeClip(std::string(400, '\0'), 1, 1, 8000);  // 50 ms
  clip->setDeleteWhenDone();
  clip->schedulePlayback(false);
  EXPECT_EQ(gPlayingAudioClip, clip);
  clip->deliverTimedMessage(StringRef(), nullptr);  // the first poll starts the device
  gDefaultStack = other;                            // the owner is the stack of the start
  pollToTheEnd(clip);                               // deletes the clip
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(stoppedName, "tune");
  EXPECT_EQ(gSoundOwnerStack, nullptr);
  EXPECT_FALSE(audio_output::isOpen());
}

TEST_F(AudioPlaybackTest, ALoopingClipPlaysUntilStoppedAndStoppingEndsItAsItsEndDoes) {
  countStops(card);
  AudioClip* clip = makeClip(std::string(80, '\0'), 1, 1, 8000);  // 10 ms a pass
  clip->setDeleteWhenDone();
  clip->schedulePlayback(true);
  for (int i = 0; i < 10; ++i) {
    clip->deliverTimedMessage(StringRef(), nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(gPlayingAudioClip, clip);
  EXPECT_FALSE(audio_output::isDone());
  stopCurrentSound();  // deletes the temporary clip
  EXPECT_EQ(gPlayingAudioClip, nullptr);
  EXPECT_FALSE(audio_output::isOpen());
  EXPECT_EQ(stops, 0);  // told on the next turn
  (void)platform->pumpEvents(0, 1, 0);
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(stoppedName, "tune");
}

TEST_F(AudioPlaybackTest, DeletingTheOwnerStackMidPlaySendsNothing) {
  countStops(card);
  AudioClip* clip = makeClip(std::string(800, '\0'), 1, 1, 8000);
  clip->setDeleteWhenDone();
  clip->schedulePlayback(false);
  clip->deliverTimedMessage(StringRef(), nullptr);
  ASSERT_EQ(gSoundOwnerStack, stack);
  stack->openCount = 0;
  gApplication->deleteStack(stack, true);
  stack = addMainStack("Replacement");
  EXPECT_EQ(gSoundOwnerStack, nullptr);
  gDefaultStack = other;
  pollToTheEnd(clip);
  EXPECT_EQ(stops, 0);
}

TEST_F(AudioPlaybackTest, ClosingTheOwnerStackMidPlaySendsNothing) {
  countStops(card);
  AudioClip* clip = makeClip(std::string(800, '\0'), 1, 1, 8000);
  clip->setDeleteWhenDone();
  clip->schedulePlayback(false);
  clip->deliverTimedMessage(StringRef(), nullptr);
  ASSERT_EQ(gSoundOwnerStack, stack);
  stack->close();
  EXPECT_EQ(gSoundOwnerStack, nullptr);
  pollToTheEnd(clip);
  EXPECT_EQ(stops, 0);
}

TEST_F(AudioPlaybackTest, DestroyingThePlayingClipStopsItUntold) {
  AudioClip* clip = makeClip(std::string(8000, '\0'), 1, 1, 8000);
  stack->addAudioClip(clip);
  clip->schedulePlayback(false);
  clip->deliverTimedMessage(StringRef(), nullptr);
  ASSERT_TRUE(audio_output::isOpen());
  ASSERT_EQ(gSoundOwnerStack, stack);
  stack->removeAudioClip(clip);
  delete clip;
  EXPECT_EQ(gPlayingAudioClip, nullptr);
  EXPECT_EQ(gSoundOwnerStack, nullptr);
  EXPECT_FALSE(audio_output::isOpen());
}

// Without a device the end is queued for when the sound would have ended, on the layer's clock;
// a clip without a finite length ends at once.
TEST_F(AudioPlaybackTest, WithoutADeviceTheEndIsQueuedWhenTheSoundWouldEnd) {
  useMissingCard();
  platform->setClock(fakeClock);
  countStops(card);
  AudioClip* clip = makeClip(std::string(22050, '\0'), 1, 1, 11025);
  clip->schedulePlayback(false);
  platform->cancelMessages(clip, StringRef());
  EXPECT_FALSE(clip->play());
  EXPECT_FALSE(audio_output::isOpen());
  EXPECT_FALSE(platform->hasMessageDueBy(gFakeNow + 1.99));
  EXPECT_TRUE(platform->hasMessageDueBy(gFakeNow + 2.0));
  platform->cancelMessages(card, StringRef());

  useFileSink();  // a device that opens, but not in a format of no rate
  clip->sampleRate = 0;
  EXPECT_FALSE(clip->play());
  EXPECT_TRUE(platform->hasMessageDueBy(gFakeNow));
  gFakeNow += 1;
  (void)platform->pumpEvents(0, 1, 0);
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(stoppedName, "tune");
  gPlayingAudioClip = nullptr;
  delete clip;
}

// A format the PCM refuses closes it again: the clip takes the road without a device, and the
// next clip finds no playback under way.
TEST_F(AudioPlaybackTest, AFormatThePcmRefusesLeavesNothingOpen) {
  platform->setClock(fakeClock);
  AudioClip* refused = makeClip(std::string(4, '\0'), 1, 1, 4000000000u);
  EXPECT_FALSE(refused->play());
  EXPECT_FALSE(audio_output::isOpen());
  EXPECT_TRUE(platform->hasMessageDueBy(gFakeNow + 0.001));
  delete refused;
  AudioClip* clip = makeClip("ab", 1, 1, 8000);
  EXPECT_EQ(playThrough(clip), std::string("\xE1\xE2", 2));
  delete clip;
}

}  // namespace
