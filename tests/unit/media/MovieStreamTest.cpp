// The movie layer's stream over the test movies that ffmpeg makes: preroll, size, duration, frames,
// seeks, steps, playing to the end, tracks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "TestMovies.h"
#include "media/MovieLayer.h"
#include "media/MovieStream.h"

namespace {

// The mean of one channel (shift 16 red, 8 green, 0 blue) over the frame.
double meanChannel(const MovieFrame& frame, int shift) {
  double sum = 0;
  // The shift brings the wanted channel into the low byte: 0x00FF0000 with shift 16 gives 255,
  // with shift 0 gives 0.
  for (uint32_t pixel : frame.pixels) sum += (pixel >> shift) & 0xFF;
  // An empty frame gives 0 instead of a division by zero, so it counts as neither red nor blue.
  return frame.pixels.empty() ? 0 : sum / frame.pixels.size();
}

// The bounds leave room for colours that are slightly off: a mean red of 240 with a mean blue of
// 10 passes. Green is not looked at.
bool isRed(const MovieFrame& frame) { return meanChannel(frame, 16) > 231 && meanChannel(frame, 0) < 24; }
bool isBlue(const MovieFrame& frame) { return meanChannel(frame, 0) > 231 && meanChannel(frame, 16) < 24; }

// The parameter is a movie's file name. The TEST_F bodies on this fixture have no parameter, so
// they must name their file themselves and not call GetParam.
class MovieStreamTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running.
    if (testMovieFolder().empty()) GTEST_SKIP() << "ffmpeg could not make the test movies";
  }
  std::string uri(const char* name) { return "file://" + testMovieFolder() + "/" + name; }
  MovieStream stream;
  std::string error;
};

TEST(MovieLayerTest, StartsAndGivesTheVersion) {
  ASSERT_TRUE(movie_layer::start());
  EXPECT_EQ(movie_layer::gMovieLibraryState, 1);
  // Searching backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the rest of the version free.
  EXPECT_EQ(movie_layer::versionText().rfind("1.22.", 0), 0u) << movie_layer::versionText();
}

TEST_P(MovieStreamTest, PrerollsWithSizeDurationAndFirstFrame) {
  ASSERT_TRUE(stream.open(uri(GetParam()), error)) << error;
  EXPECT_EQ(stream.naturalWidth(), 64u);
  EXPECT_EQ(stream.naturalHeight(), 48u);
  EXPECT_EQ(stream.duration(), 2000);
  // With a duration of 2000 this makes 2000 / 40 = 50 frames.
  EXPECT_EQ(stream.frameLength(), 40);
  EXPECT_EQ(stream.position(), 0);
  ASSERT_EQ(stream.frame().width, 64u);
  EXPECT_TRUE(isRed(stream.frame()));
}

TEST_P(MovieStreamTest, SeeksDrawTheFrameOfTheirTime) {
  ASSERT_TRUE(stream.open(uri(GetParam()), error)) << error;
  ASSERT_TRUE(stream.seek(1500));
  EXPECT_EQ(stream.position(), 1500);
  EXPECT_TRUE(isBlue(stream.frame()));
  ASSERT_TRUE(stream.seek(500));
  EXPECT_TRUE(isRed(stream.frame()));
  ASSERT_TRUE(stream.seek(99999));  // clamped to the end
  EXPECT_LE(stream.position(), 2000);
}

TEST_P(MovieStreamTest, StepsOneFrameEachWay) {
  ASSERT_TRUE(stream.open(uri(GetParam()), error)) << error;
  // The colour changes at 1000, so one step back to 1000 - 40 = 960 must show red and one step
  // forward blue again.
  ASSERT_TRUE(stream.seek(1000));
  EXPECT_TRUE(isBlue(stream.frame()));
  ASSERT_TRUE(stream.step(false));
  EXPECT_EQ(stream.position(), 960);
  EXPECT_TRUE(isRed(stream.frame()));
  ASSERT_TRUE(stream.step(true));
  EXPECT_EQ(stream.position(), 1000);
  EXPECT_TRUE(isBlue(stream.frame()));
}

TEST_P(MovieStreamTest, PlaysASegmentToItsStopAndEnds) {
  ASSERT_TRUE(stream.open(uri(GetParam()), error)) << error;
  ASSERT_TRUE(stream.seek(1600));
  ASSERT_TRUE(stream.play(2.0, 1900));
  std::vector<MovieEvent> seen;
  std::vector<std::string> texts;
  // At most 500 rounds with a sleep of 10 ms each, about five seconds, so an end that never comes
  // fails the test instead of hanging it.
  for (int i = 0; i < 500 && std::find(seen.begin(), seen.end(), MovieEvent::kEnded) == seen.end(); i++) {
    for (MovieEvent event : stream.pollBus(texts)) seen.push_back(event);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Must stop the test here, because front() on an empty vector is undefined.
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), MovieEvent::kStarted);
  EXPECT_NE(std::find(seen.begin(), seen.end(), MovieEvent::kEnded), seen.end());
  (void)stream.pollFrame();
  EXPECT_TRUE(isBlue(stream.frame()));
  ASSERT_TRUE(stream.pause());
  // The tolerance is one frame length, so 1860 to 1940 passes.
  EXPECT_NEAR(stream.position(), 1900, 40);
}

TEST_P(MovieStreamTest, ListsAndEnablesTracks) {
  ASSERT_TRUE(stream.open(uri(GetParam()), error)) << error;
  ASSERT_EQ(stream.tracks().size(), 2u);
  int video = 0, sound = 0;
  for (const MovieTrack& track : stream.tracks()) {
    video += track.kind == MovieTrack::kVideo;
    sound += track.kind == MovieTrack::kSound;
    EXPECT_TRUE(track.enabled);
  }
  EXPECT_EQ(video, 1);
  EXPECT_EQ(sound, 1);
  // There are only two tracks, so 3 names none. The whole list is then refused and the second
  // track stays enabled, although the list left it out.
  EXPECT_FALSE(stream.enableTracks({1, 3}));
  EXPECT_TRUE(stream.tracks()[1].enabled);
  // Track numbers count from 1, so {1} keeps tracks()[0] and turns off tracks()[1].
  ASSERT_TRUE(stream.enableTracks({1}));
  EXPECT_TRUE(stream.tracks()[0].enabled);
  EXPECT_FALSE(stream.tracks()[1].enabled);
}

// The names follow the order of the values. A third container would need its own name here, since
// gtest wants them unique within a suite.
INSTANTIATE_TEST_SUITE_P(Containers, MovieStreamTest, ::testing::Values("movie.avi", "movie.ogv"),
                         [](const auto& info) { return std::string(info.index == 0 ? "Avi" : "Ogg"); });

TEST_F(MovieStreamTest, SoundOnlyHasNoPicture) {
  ASSERT_TRUE(stream.open(uri("tone.wav"), error)) << error;
  EXPECT_EQ(stream.naturalHeight(), 0u);
  EXPECT_EQ(stream.duration(), 2000);
  EXPECT_TRUE(stream.frame().pixels.empty());
  ASSERT_EQ(stream.tracks().size(), 1u);
  EXPECT_EQ(stream.tracks()[0].kind, MovieTrack::kSound);
}

TEST_F(MovieStreamTest, MissingFileFailsAndLeavesNothingOpen) {
  EXPECT_FALSE(stream.open(uri("missing.avi"), error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(stream.isOpen());
  // A failed open leaves a stream that can still be called: the seek answers false.
  EXPECT_FALSE(stream.seek(10));
}

}  // namespace
