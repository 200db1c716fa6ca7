// Visual effects: the frames of each effect between two cards, the dissolve against golden
// images, and the playing of the queue in a window, headless, held and stopped by the abort key.
#include <cstring>
#include <vector>

#include "../support/GoldenImage.h"
#include "MessageWorld.h"
#include "objects/VisualEffectPlayer.h"
#include "script/CompiledScriptEngine.h"
#include "script/VocabularyCodes.h"

namespace {

// The fills are whole-pixel rectangles and the dissolve copies pixels: a channel may differ by
// one level at most.
constexpr int kEffectTolerance = 1;
// Side in pixels of the cards and of each picture compared. samePixels takes it as the row length,
// so all its pictures must have this size.
constexpr uint16_t kSide = 200;

// A windowed layer: the window shows a picture of one colour until the first copy, and every
// copy to it is kept.
class WindowPlatform : public RecordingPlatform {
 public:
  // Stands in for what the window shows before an effect: a plain picture of shownPixel. When
  // newBitmap returns null the loop is skipped and null goes back to the caller.
  Bitmap* snapshotScreen(const Rect& rect, NativeWindow*) override {
    Bitmap* bitmap = newBitmap(32, rect.width, rect.height);
    for (int y = 0; bitmap && y < rect.height; ++y)
      for (int x = 0; x < rect.width; ++x) writeBitmapPixel(*bitmap, x, y, shownPixel);
    // The pixels are written while the bitmap counts as 32 bits deep. The depth is lowered
    // afterwards to 24, the depth at which pictureOf and frame make their pictures.
    if (bitmap) bitmap->depth = 24;
    return bitmap;
  }
  // Draws nowhere: it counts the copy and samples the copied area, so a test sees how many frames
  // were shown and what the last one looked like.
  void copyToWindow(NativeWindow*, Pixmap picture, const Rect& source, int16_t, int16_t, const Rect*,
                    uint16_t) override {
    ++copies;
    if (abortOnCopy) requestAbort();  // the abort key, pressed while the frames are drawn
    // The sample is taken inside the source rectangle, not the whole picture. The top byte is
    // forced to FF, so the expected values do not depend on what a 24-bit picture holds there.
    lastCenter = readBitmapPixel(picture->bits, source.x + source.width / 2, source.y + source.height / 2) |
                 0xFF000000u;
    lastCorner = readBitmapPixel(picture->bits, source.x, source.y) | 0xFF000000u;
  }
  uint32_t shownPixel = 0xFF00FF00u;
  bool abortOnCopy = false;
  int copies = 0;
  uint32_t lastCenter = 0, lastCorner = 0;
};

// A clock that moves a second on at every reading: frames never wait.
double steppingClock() {
  // The time is static, so it runs on through all tests and never goes back. Code using it may
  // rely on differences between readings, not on a start value.
  static double now = 0;
  return now += 1;
}

class VisualEffectTest : public MessageTest {
 protected:
  // Builds two cards that differ in fill and border, and keeps a picture of each as the start and
  // end of the effects.
  void SetUp() override {
    MessageTest::SetUp();
    // The base fixture's platform is replaced before the stack and cards exist, so everything made
    // below already works with the WindowPlatform.
    delete gPlatform;
    platform = window = new WindowPlatform();
    gPlatform = platform;
    stack = addMainStack("Effects");
    stack->rect = Rect{0, 0, kSide, kSide};
    first = addCard(stack);
    second = addCard(stack);
    for (Card* card : {first, second}) {
      card->setSize(kSide, kSide);
      card->flags = (card->flags | kDrawsBorder) & ~uint32_t{kBevelled};
      card->lineWidth = 12;
    }
    // Slot 1 is what shows at a card's centre: the 0,0,160 given to the second card is the
    // 0xFF0000A0 that the playing tests expect in lastCenter.
    ASSERT_TRUE(first->setColorSlot(1, StringRef::fromCString("255,255,255")));
    ASSERT_TRUE(first->setColorSlot(3, StringRef::fromCString("200,0,0")));
    ASSERT_TRUE(second->setColorSlot(1, StringRef::fromCString("0,0,160")));
    ASSERT_TRUE(second->setColorSlot(3, StringRef::fromCString("255,255,0")));
    from = pictureOf(first);
    to = pictureOf(second);
    // pictureOf leaves the card it painted as the current one, so the first card has to be made
    // current again here.
    stack->currentCard = first;
  }
  void TearDown() override {
    // The queue is global: effects left by a test, such as the full queue of the bound test, would
    // otherwise play in the next one.
    clearQueuedVisualEffects();
    for (Pixmap p : {from, to}) gPlatform->destroyPixmap(p);
    gWindowUpdateLock = 0;
    // The window is a member of this fixture, not an object made for the stack, so it is detached
    // before the base class takes the stacks down.
    stack->window = nullptr;
    MessageTest::TearDown();  // the stacks delete their compiled scripts through the engine
    // Put back only now, because the test that switches to the compiled engine needs that engine
    // until its stacks are gone.
    gScriptEngine = &engine;
  }

  // Paints the card by making it the current card of the stack, and leaves it so. The caller
  // destroys the picture.
  Pixmap pictureOf(Card* card) {
    stack->currentCard = card;
    Pixmap picture = gPlatform->createPixmap(kSide, kSide, 24, 0);
    EXPECT_TRUE(picture && stack->paintCardInto(picture, card->rect));
    return picture;
  }
  // Frame `step` of `steps` of the effect into a new picture (the caller destroys it).
  Pixmap frame(const VisualEffect& effect, uint32_t step, uint32_t steps) {
    Pixmap picture = gPlatform->createPixmap(kSide, kSide, 24, 0);
    DrawContext* context = gPlatform->createPixmapContext(picture, 0, 0);
    // Steps run from 0 to `steps` inclusive: step 0 is the old picture and step `steps` the new
    // one, so an effect of 15 steps has 16 drawable states.
    VisualEffectFrames frames(effect, from, to);
    EXPECT_TRUE(frames.draw(*context, step, steps));
    gPlatform->releaseContext(context);
    return picture;
  }
  // Opens the stack in a shown window of the layer.
  void openInWindow() {
    shownWindow.shown = true;
    stack->window = &shownWindow;
    stack->openCount = 1;
    stack->flags |= kVisible;
    platform->setClock(steppingClock);
  }

  // Compares row by row, because a row in memory may be longer than its pixels. Four bytes are
  // compared for each pixel, so even the byte that carries no colour must agree.
  static bool samePixels(Pixmap a, Pixmap b) {
    for (uint16_t y = 0; y < kSide; ++y)
      if (std::memcmp(a->bits.data + y * a->bits.bytesPerRow, b->bits.data + y * b->bits.bytesPerRow,
                      kSide * 4))
        return false;
    return true;
  }

  // The same object as `platform`, kept under its own type so that tests can reach the copy
  // counters.
  WindowPlatform* window = nullptr;
  NativeWindow shownWindow;
  Stack* stack = nullptr;
  Card* first = nullptr;
  Card* second = nullptr;
  Pixmap from = nullptr;
  Pixmap to = nullptr;
};

TEST_F(VisualEffectTest, DissolveFramesMatchTheirGoldens) {
  const VisualEffect dissolve{kEffectDissolve, 0, 0, 0};
  // The default speed gives 15 steps, so the middle golden is frame 15 / 2 = 7. A change to the
  // step count therefore changes which frame is compared.
  const uint32_t steps = visualEffectSteps(dissolve);
  const struct {
    uint32_t step;
    const char* golden;
  } frames[] = {{0, "dissolve-first"}, {steps / 2, "dissolve-middle"}, {steps, "dissolve-last"}};
  for (const auto& f : frames) {
    Pixmap picture = frame(dissolve, f.step, steps);
    EXPECT_TRUE(matchesGolden(picture->bits, f.golden, kEffectTolerance)) << f.golden;
    gPlatform->destroyPixmap(picture);
  }
}

TEST_F(VisualEffectTest, EveryEffectGoesFromTheOldPictureToExactlyTheNewOne) {
  const VisualEffect effects[] = {
      {kEffectDissolve, 0, 0, 0},
      {kEffectWipe, 0, 0, 0},
      {kEffectWipe, kEffectRight, 0, 0},
      {kEffectWipe, kEffectUp, 0, 0},
      {kEffectWipe, kEffectDown, 0, 0},
      {kEffectScroll, kEffectLeft, 0, 0},
      {kEffectScroll, kEffectDown, 0, 0},
      {kEffectPush, kEffectRight, 0, 0},
      {kEffectPush, kEffectUp, 0, 0},
      {kEffectIris, kEffectOpen, 0, 0},
      {kEffectIris, kEffectClose, 0, 0},
      {kEffectBarnDoor, kEffectOpen, 0, 0},
      {kEffectBarnDoor, kEffectClose, 0, 0},
      {kEffectZoom, kEffectOpen, 0, 0},
      {kEffectZoom, kEffectClose, 0, 0},
  };
  for (const VisualEffect& effect : effects) {
    const uint32_t steps = visualEffectSteps(effect);
    Pixmap start = frame(effect, 0, steps), middle = frame(effect, steps / 2, steps),
           end = frame(effect, steps, steps);
    EXPECT_TRUE(samePixels(start, from)) << effect.kind << "/" << effect.direction;
    EXPECT_TRUE(samePixels(end, to)) << effect.kind << "/" << effect.direction;
    // The middle frame must differ from both ends, or an effect that merely switches pictures at
    // some step would pass.
    EXPECT_FALSE(samePixels(middle, from) || samePixels(middle, to))
        << effect.kind << "/" << effect.direction;
    for (Pixmap p : {start, middle, end}) gPlatform->destroyPixmap(p);
  }
}

// The playing tests count on these numbers: a very fast effect shows 4 frames. A plain effect is a
// single step, whatever its speed.
TEST_F(VisualEffectTest, SpeedsSetTheNumberOfFrames) {
  EXPECT_EQ(visualEffectSteps({kEffectPlain, 0, kEffectVerySlow, 0}), 1u);
  EXPECT_EQ(visualEffectSteps({kEffectDissolve, 0, kEffectVerySlow, 0}), 60u);
  EXPECT_EQ(visualEffectSteps({kEffectDissolve, 0, 0, 0}), 15u);
  EXPECT_EQ(visualEffectSteps({kEffectDissolve, 0, kEffectVeryFast, 0}), 4u);
}

TEST_F(VisualEffectTest, PlayingDrawsFramesInTheWindowAndEndsOnTheCard) {
  openInWindow();
  // The player paints the current card as the end of the effect, so the new card is made current
  // before playing, as after a change of card.
  stack->currentCard = second;
  ASSERT_TRUE(queueVisualEffect({kEffectWipe, kEffectLeft, kEffectVeryFast, 0}));
  // Starts as true to prove that the call itself clears it.
  bool aborted = true;
  EXPECT_EQ(playVisualEffect(stack, second->rect, aborted), 1);
  EXPECT_FALSE(aborted);
  EXPECT_EQ(window->copies, 4);
  EXPECT_EQ(window->lastCenter, 0xFF0000A0u);
  EXPECT_EQ(gQueuedVisualEffects, nullptr);
}

TEST_F(VisualEffectTest, EffectsPlayInTurnThroughTheirEndings) {
  openInWindow();
  stack->currentCard = second;
  ASSERT_TRUE(queueVisualEffect({kEffectDissolve, 0, kEffectVeryFast, kEffectBlack}));
  ASSERT_TRUE(queueVisualEffect({kEffectIris, kEffectOpen, kEffectVeryFast, kEffectWhite}));
  bool aborted = false;
  EXPECT_EQ(playVisualEffect(stack, second->rect, aborted), 1);
  // Two very fast effects of 4 frames each, both taken from the queue by a single call.
  EXPECT_EQ(window->copies, 8);
  EXPECT_EQ(window->lastCenter, 0xFFFFFFFFu);  // the last effect ends on white, not on the card
}

TEST_F(VisualEffectTest, TheAbortKeyStopsTheFramesOnTheCard) {
  openInWindow();
  stack->currentCard = second;
  ASSERT_TRUE(queueVisualEffect({kEffectDissolve, 0, kEffectVerySlow, 0}));
  ASSERT_TRUE(queueVisualEffect({kEffectWipe, 0, kEffectVerySlow, kEffectBlack}));
  // Requested before playing starts, so the first effect is cut after one frame of its 60. The
  // second is dropped from the queue, and its black ending never shows.
  window->requestAbort();
  bool aborted = false;
  EXPECT_EQ(playVisualEffect(stack, second->rect, aborted), 1);
  EXPECT_TRUE(aborted);
  EXPECT_EQ(window->copies, 2);  // the first frame, then the card
  EXPECT_EQ(window->lastCenter, 0xFF0000A0u);
  EXPECT_EQ(gQueuedVisualEffects, nullptr);
}

TEST_F(VisualEffectTest, AnEffectStoppedByTheAbortKeyStopsTheHandler) {
  openInWindow();
  // The script has to be compiled and run for real here, so the fixture's engine, which handles
  // only what a test registers, is replaced.
  gScriptEngine = compiledScriptEngine();
  gNoUserInterface = 1;
  first->setScript(StringRef::fromCString(
      "on test\n  try\n    hide this card with visual effect dissolve slowly\n    put \"not reached\"\n"
      "  catch e\n    put item 1 of line 1 of e\n  end try\nend test\n"));
  // Raises the abort from within the first copy, so it arrives while the effect is playing and not
  // before the handler starts.
  window->abortOnCopy = true;
  testing::internal::CaptureStdout();
  sendTo(first, "test", kSendHandled);
  // The 240 alone shows that the abort left the `try` at the `hide` statement: the `put` after it
  // did not run, and `catch` received the error.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "240\n");
  EXPECT_EQ(window->copies, 2);  // the first frame, then the card
}

// The stack counts as open but has no window. The call returns 0, yet still clears `aborted` and
// empties the queue, so the effect cannot appear later.
TEST_F(VisualEffectTest, WithoutAWindowTheEffectEndsAtOnce) {
  stack->openCount = 1;
  ASSERT_TRUE(queueVisualEffect({kEffectDissolve, 0, 0, 0}));
  bool aborted = true;
  EXPECT_EQ(playVisualEffect(stack, first->rect, aborted), 0);  // nothing to paint into
  EXPECT_FALSE(aborted);
  EXPECT_EQ(window->copies, 0);
  EXPECT_EQ(gQueuedVisualEffects, nullptr);
}

TEST_F(VisualEffectTest, AHeldScreenKeepsTheEffectsForTheUnlock) {
  openInWindow();
  ASSERT_TRUE(queueVisualEffect({kEffectDissolve, 0, kEffectVeryFast, 0}));
  // While updates are locked the call returns 1 but copies nothing. It keeps the queue and marks
  // the stack dirty, and the same call after the unlock plays the 4 frames and clears that mark.
  gWindowUpdateLock = 1;
  bool aborted = false;
  EXPECT_EQ(playVisualEffect(stack, first->rect, aborted), 1);
  EXPECT_EQ(window->copies, 0);
  ASSERT_NE(gQueuedVisualEffects, nullptr);
  EXPECT_TRUE(stack->isDirty());
  gWindowUpdateLock = 0;
  EXPECT_EQ(playVisualEffect(stack, first->rect, aborted), 1);
  EXPECT_EQ(window->copies, 4);
  EXPECT_FALSE(stack->isDirty());
}

TEST_F(VisualEffectTest, TheQueueHasABound) {
  for (int i = 0; i < VisualEffectQueue::kMaxEffects; ++i)
    ASSERT_TRUE(queueVisualEffect({kEffectPlain, 0, 0, 0}));
  // Exactly kMaxEffects entries fit. The next one is refused with false, and TearDown empties the
  // full queue.
  EXPECT_FALSE(queueVisualEffect({kEffectPlain, 0, 0, 0}));
}

}  // namespace
