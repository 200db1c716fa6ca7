// Players in a real window under Xvfb: a paused movie shows in the stack window exactly the frame
// that the movie layer decodes headless at the same time; the left arrow steps a focused one back.
#include <cstdlib>
#include <string>

#include "X11MessageWorld.h"
#include "media/MovieStream.h"
#include "media/Player.h"
#include "values/StringRef.h"

namespace x11test {
namespace {

class X11PlayerTest : public X11MessageTest {
 protected:
  void SetUp() override {
    X11MessageTest::SetUp();
    if (!ready()) return;
    char pattern[] = "/tmp/xk-x11-movies-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    const std::string make = std::string(XK_SOURCE_DIR) + "/tests/support/make-test-movies.sh " + folder;
    if (std::system(make.c_str()) != 0) GTEST_SKIP() << "ffmpeg could not make the test movies";
    stack = addMainStack("Movies");
    stack->rect = Rect{100, 80, 200, 150};
    card = addCard(stack);
    card->setSize(200, 150);
  }
  void TearDown() override {
    if (x11) {
      if (stack && stack->window) stack->close();
      MessageTest::TearDown();
    }
    if (!folder.empty()) (void)std::system(("rm -rf " + folder).c_str());
  }

  // A borderless 64 x 48 player of the movie at 40,30 on the card, shown in the stack's window.
  void openPlayerWindow(const std::string& movie) {
    player = addControl<Player>(stack, card);
    player->flags &= ~kDrawsBorder;
    player->rect = Rect{40, 30, 64, 48};
    player->fileName = duplicateCString(movie.c_str());
    card->addControl(player, false);
    if (stack->openWindow(stack->rect, 16, nullptr, 0, 0) != 1) return;
    window = static_cast<NativeWindow*>(stack->window);
    pump(0.3);
  }

  std::string folder;
  Stack* stack = nullptr;
  Card* card = nullptr;
  Player* player = nullptr;
  NativeWindow* window = nullptr;
};

TEST_F(X11PlayerTest, APausedMovieShowsTheHeadlessFrameOfItsTime) {
  const std::string movie = folder + "/movie.avi";
  openPlayerWindow(movie);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(player->openMovie());
  player->setCurrentTime(500);
  ASSERT_EQ(stack->redrawRect(player->rect), 1);
  pump(0.3);
  ASSERT_TRUE(player->isPaused());
  const Rect area = player->movieArea();
  ASSERT_EQ(area.width, 64);
  ASSERT_EQ(area.height, 48);

  // The same movie decoded headless by the movie layer, paused at the same time.
  MovieStream stream;
  std::string error;
  ASSERT_TRUE(stream.open("file://" + movie, error)) << error;
  ASSERT_TRUE(stream.seek(500));
  const MovieFrame& frame = stream.frame();
  ASSERT_EQ(frame.width, 64u);
  ASSERT_EQ(frame.height, 48u);

  XImage* shown =
      XGetImage(x11->display(), X11Platform::xidOf(window), area.x, area.y, 64, 48, AllPlanes, ZPixmap);
  ASSERT_NE(shown, nullptr);
  int differ = 0, red = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      const uint32_t pixel = XGetPixel(shown, x, y) & 0xFFFFFF;
      differ += pixel != (frame.pixels[size_t(y) * 64 + x] & 0xFFFFFF);
      red += (pixel >> 16) > 231 && (pixel & 0xFF) < 24;
    }
  XDestroyImage(shown);
  EXPECT_EQ(differ, 0);
  EXPECT_EQ(red, 64 * 48);  // the first second of the movie is red
}

TEST_F(X11PlayerTest, TheLeftArrowStepsAFocusedPlayerBackOneFrame) {
  const std::string movie = folder + "/movie.avi";
  openPlayerWindow(movie);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(player->openMovie());
  player->setCurrentTime(1000);
  ASSERT_TRUE(card->setFocusTo(player));
  X11Test::run("xdotool windowfocus --sync " + std::to_string(window->number));
  pump(0.2);
  ASSERT_EQ(player->currentTime(), 1000);

  // The key goes through the server, the window's key event and the card's focused control.
  X11Test::run("xdotool key Left >/dev/null 2>&1 &");
  for (int i = 0; i < 250 && player->currentTime() == 1000; ++i) pump(0.02);
  EXPECT_EQ(player->currentTime(), 960);  // one frame of a 25-frame movie
  EXPECT_TRUE(player->isPaused());
}

}  // namespace
}  // namespace x11test
