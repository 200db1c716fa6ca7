// Decoding a movie into a card picture at full speed beside GStreamer's own player.
//
// ffmpeg makes a 10-s movie of 640 x 360 at 25 frames a second (H.264 with AAC sound in MP4) when
// the benchmark starts. Ours: a player of that size on a card of a windowless layer opens the
// movie and plays it at rate 1000, which leaves every frame late, so nothing waits for the clock;
// until it has played to its end, the idle pass reads the bus and the newest frame, and the
// player draws that frame into the card's picture. The peer: gst-launch-1.0 running playbin on
// the same file, its video converted to BGRA into a fake sink and its sound into another, neither
// synchronised. Each side's time runs from opening the movie to its end (the peer's includes its
// process start), best of the iterations. Counters: ours_ns, peer_ns, ours_per_peer (the target
// is at most 1.3) and frames_drawn (how many new frames our side drew into the picture).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <limits>
#include <string>
#include <thread>

#include "BestTime.h"
#include "PeerProcess.h"
#include "graphics/DrawContext.h"
#include "media/Player.h"
#include "objects/Card.h"
#include "objects/Stack.h"
#include "platform/Bitmap.h"
#include "platform/HeadlessPlatform.h"
#include "script/VocabularyCodes.h"
#include "values/ScriptValue.h"
#include "values/StringRef.h"

namespace {

constexpr uint16_t kWidth = 640;
constexpr uint16_t kHeight = 360;

// A folder made for the run: the movie, and a HOME whose ALSA default names a missing card, so
// that our sound goes to a fake sink as the peer's does. Removed with the object.
class MovieFolder {
 public:
  MovieFolder() {
    char pattern[] = "/tmp/xk-bench-movie-XXXXXX";
    if (!mkdtemp(pattern)) return;
    folder_ = pattern;
    movie_ = folder_ + "/movie.mp4";
    const std::string make =
        "ffmpeg -loglevel error -y -f lavfi -i testsrc2=s=640x360:r=25:d=10 -f lavfi -i "
        "sine=frequency=440:duration=10:sample_rate=44100 -c:v libx264 -preset veryfast "
        "-pix_fmt yuv420p -c:a aac -shortest " +
        movie_ + " && echo 'pcm.!default { type hw card 31 }' >" + folder_ + "/.asoundrc";
    if (std::system(make.c_str()) != 0) movie_.clear();
  }
  ~MovieFolder() {
    if (!folder_.empty()) (void)std::system(("rm -rf " + folder_).c_str());
  }
  const std::string& folder() const { return folder_; }
  const std::string& movie() const { return movie_; }  // empty when ffmpeg failed

 private:
  std::string folder_, movie_;
};

// Our side: a windowless layer, a stack with one card holding a player of the movie's size.
struct XkSide {
  Platform* previous;
  HeadlessPlatform platform;
  Stack stack;
  Card* card = nullptr;
  Player* player = nullptr;
  Pixmap picture = nullptr;
  DrawContext* context = nullptr;

  explicit XkSide(const std::string& movie) : previous(gPlatform) {
    gPlatform = &platform;
    stack.rect = Rect{0, 0, kWidth, kHeight};
    card = new Card();
    card->owner = &stack;
    card->id = stack.newObjectId();
    card->appendTo(stack.cards);
    stack.currentCard = card;
    card->setSize(kWidth, kHeight);
    player = new Player();
    player->owner = card;
    player->id = stack.newObjectId();
    player->flags &= ~kDrawsBorder;
    player->rect = Rect{0, 0, kWidth, kHeight};
    player->fileName = duplicateCString(movie.c_str());
    stack.registerObject(player);
    card->addControl(player, false);
    card->open();
    picture = platform.createPixmap(kWidth, kHeight, 0, 0);
    context = platform.createPixmapContext(picture, 0, 0);
  }
  ~XkSide() {
    platform.releaseContext(context);
    platform.destroyPixmap(picture);
    card->close();
    gPlatform = previous;
  }

  // Opens the movie, plays it to its end at full speed drawing its frames into the picture, and
  // closes it. Answers whether it reached the end; `drawn` counts the new frames drawn.
  bool playThrough(int64_t& drawn) {
    drawn = 0;
    if (!player->openMovie() || !player->isMovieOpen()) return false;
    ScriptValue rate;
    (void)rate.setText(StringRef::fromCString("1000"));
    if (!player->setProperty(0, kPropertyPlayRate, rate, StringRef(), StringRef(), false)) return false;
    const Rect area = player->rect;
    context->setClip(&area);
    uint64_t lastSum = 0;
    while (!player->isPaused()) {
      player->deliverTimedMessage(engineMessageText(kMessageRepeatTick), nullptr);
      player->draw(context, area, false);
      // The test pattern moves in every frame: a sum of sampled pixels tells a new one.
      uint64_t sum = 0;
      for (int i = 0; i < 256; ++i)
        sum = sum * 31 + readBitmapPixel(picture->bits, (i * 37) % kWidth, i * kHeight / 256);
      drawn += sum != lastSum;
      lastSum = sum;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const bool atEnd = player->currentTime() >= player->duration() - 100 && player->duration() >= 9900;
    (void)player->closeMovie();
    return atEnd;
  }
};

void BM_MovieDecodeAgainstGstLaunch(benchmark::State& state) {
  MovieFolder folder;
  if (folder.movie().empty()) {
    state.SkipWithError("ffmpeg could not make the movie");
    return;
  }
  const char* home = std::getenv("HOME");
  const std::string savedHome = home ? home : "";
  setenv("HOME", folder.folder().c_str(), 1);
  bool ok = true;
  int64_t drawn = 0;
  double ours = std::numeric_limits<double>::infinity();
  {
    XkSide xk(folder.movie());
    ours = bestOf(state, [&] { ok = xk.playThrough(drawn) && ok; });
  }
  if (home) setenv("HOME", savedHome.c_str(), 1);
  else unsetenv("HOME");
  if (!ok) {
    state.SkipWithError("our player did not play the movie to its end");
    return;
  }
  double peer = std::numeric_limits<double>::infinity();
  for (int64_t i = 0; i < state.iterations(); ++i) {
    const ProcessRun run =
        runProgram("gst-launch-1.0", {"-q", "playbin", "uri=file://" + folder.movie(),
                                      "video-sink=videoconvert ! video/x-raw,format=BGRA ! "
                                      "fakesink sync=false",
                                      "audio-sink=fakesink sync=false"});
    if (!run.ok) {
      state.SkipWithError("gst-launch-1.0 did not play the movie (make bench installs gstreamer1.0-tools)");
      return;
    }
    peer = std::min(peer, run.nanoseconds);
  }
  state.counters["ours_ns"] = ours;
  state.counters["peer_ns"] = peer;
  state.counters["ours_per_peer"] = ours / peer;
  state.counters["frames_drawn"] = static_cast<double>(drawn);
}
BENCHMARK(BM_MovieDecodeAgainstGstLaunch)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
