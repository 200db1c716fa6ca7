// The queue of visual effects and their playing in a stack's window.
#include "objects/VisualEffectPlayer.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <thread>

#include "graphics/DrawContext.h"
#include "objects/Card.h"
#include "objects/Stack.h"
#include "platform/Platform.h"
#include "shell/ShellGlobals.h"

VisualEffectQueue* gQueuedVisualEffects = nullptr;

namespace {

// The longest a frame waits for its time in one sleep, so that a clock a test replaces is asked
// again soon.
constexpr double kLongestSleep = 0.01;

// Pixmaps made through the layer, destroyed with their holder.
class HeldPixmap {
 public:
  HeldPixmap() = default;
  ~HeldPixmap() {
    if (pixmap && gPlatform) gPlatform->destroyPixmap(pixmap);
  }
  HeldPixmap(const HeldPixmap&) = delete;
  HeldPixmap& operator=(const HeldPixmap&) = delete;
  bool make(uint16_t width, uint16_t height) {
    pixmap = gPlatform->createPixmap(width, height, 24, 0);
    return pixmap != nullptr;
  }
  Pixmap pixmap = nullptr;
};

// Fills a 32-bit pixmap with one opaque pixel.
void fillPixmap(Pixmap pixmap, uint32_t pixel) {
  Bitmap& bits = pixmap->bits;
  for (uint16_t y = 0; y < bits.height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(bits.data + size_t{y} * bits.bytesPerRow);
    std::fill(row, row + bits.width, pixel);
  }
}

// Waits until the layer's clock reaches `due`.
void waitUntil(double due) {
  for (double now = gPlatform->now(); now < due; now = gPlatform->now())
    std::this_thread::sleep_for(std::chrono::duration<double>(std::min(due - now, kLongestSleep)));
}

}  // namespace

bool queueVisualEffect(const VisualEffect& effect) {
  if (!gQueuedVisualEffects) gQueuedVisualEffects = new (std::nothrow) VisualEffectQueue();
  if (!gQueuedVisualEffects || gQueuedVisualEffects->count >= VisualEffectQueue::kMaxEffects) return false;
  gQueuedVisualEffects->effects[gQueuedVisualEffects->count++] = effect;
  return true;
}

void clearQueuedVisualEffects() {
  delete gQueuedVisualEffects;
  gQueuedVisualEffects = nullptr;
}

int playVisualEffect(Stack* stack, const Rect& area, bool& aborted) {
  aborted = false;
  if (!stack) return 0;
  if (gWindowUpdateLock > 0) return stack->redrawRect(area);
  VisualEffectQueue* queue = gQueuedVisualEffects;
  gQueuedVisualEffects = nullptr;
  struct QueueOwner {
    VisualEffectQueue* queue;
    ~QueueOwner() { delete queue; }
  } owner{queue};

  auto* window = static_cast<NativeWindow*>(stack->window);
  const Rect shown = intersectRect(area, Rect{0, 0, stack->rect.width, stack->rect.height});
  if (!queue || !queue->count || !gPlatform || !window || !window->shown || !stack->openCount ||
      stack->isIconified() || !(stack->flags & kVisible) || shown.isEmpty())
    return stack->redrawRect(area);

  // The picture the window shows now, and the card's as it is now.
  HeldPixmap before, card, ending, frame;
  Bitmap* snapshot = gPlatform->snapshotScreen(shown, window);
  const bool pictures = snapshot && before.make(shown.width, shown.height) &&
                        card.make(shown.width, shown.height) && frame.make(shown.width, shown.height) &&
                        copyBitmapArea(*snapshot, before.pixmap->bits, false, 0, 0, shown.width, shown.height,
                                       0, 0, kRasterOpCopy) &&
                        stack->paintCardInto(card.pixmap, shown);
  deleteBitmap(snapshot);
  if (!pictures) return stack->redrawRect(area);

  const auto show = [&](Pixmap picture) {
    gPlatform->copyToWindow(window, picture, Rect{0, 0, shown.width, shown.height}, shown.x, shown.y, nullptr,
                            0);
    gPlatform->flush();
  };
  Pixmap from = before.pixmap;
  for (uint16_t i = 0; i < queue->count && !aborted; ++i) {
    const VisualEffect& effect = queue->effects[i];
    Pixmap to = card.pixmap;
    if (const uint32_t pixel = visualEffectEndingPixel(effect)) {
      if (!ending.pixmap && !ending.make(shown.width, shown.height)) continue;
      // A picture the previous effect ended on may be the one refilled: it is copied first.
      if (from == ending.pixmap) {
        (void)copyBitmapArea(ending.pixmap->bits, before.pixmap->bits, false, 0, 0, shown.width, shown.height,
                             0, 0, kRasterOpCopy);
        from = before.pixmap;
      }
      fillPixmap(ending.pixmap, pixel);
      to = ending.pixmap;
    }
    VisualEffectFrames frames(effect, from, to);
    const uint32_t steps = visualEffectSteps(effect);
    const double start = gPlatform->now(), duration = visualEffectDuration(effect);
    for (uint32_t step = 1; step <= steps; ++step) {
      DrawContext* context = gPlatform->createPixmapContext(frame.pixmap, 0, 0);
      const bool drawn = context && frames.draw(*context, step, steps);
      gPlatform->releaseContext(context);
      show(drawn ? frame.pixmap : to);
      if (!drawn) break;
      if (step < steps) waitUntil(start + duration * step / steps);
      if (gPlatform->isAbortRequested()) {
        aborted = true;
        break;
      }
    }
    from = to;
  }
  if (aborted) show(card.pixmap);
  // The frames showed the whole card: an update of it that waited is done.
  if (stack->currentCard && sameRect(unionRect(stack->currentCard->rect, shown), shown))
    stack->stateFlags &= ~uint32_t{kStackUpdatePending};
  // What was asked for meanwhile outside the area is painted now.
  if (stack->isDirty()) {
    const Rect rest = stack->dirtyRect;
    stack->clearDirty();
    if (!sameRect(unionRect(rest, shown), shown)) (void)stack->redrawRect(rest);
  }
  return 1;
}
