// Players: the controller bar and the badge, and the clicks and keys that play, pause and seek.
#include <algorithm>

#include "graphics/DrawContext.h"
#include "media/MovieStream.h"
#include "media/Player.h"
#include "objects/Tools.h"
#include "platform/Color.h"
#include "platform/Keysyms.h"

namespace {

// Keysyms that keyDown compares with its keysym argument.
constexpr uint32_t kKeyHome = 0xFF50;
constexpr uint32_t kKeyEnd = 0xFF57;

const Color kBarFace{0, 0xD8D8, 0xD8D8, 0xD8D8, 0};
const Color kBarMark{0, 0x3030, 0x3030, 0x3030, 0};
const Color kBarTrack{0, 0xFFFF, 0xFFFF, 0xFFFF, 0};
const Color kBarSelection{0, 0x9090, 0xB0B0, 0xE0E0, 0};

}  // namespace

// --- Geometry ----------------------------------------------------------------------------------

Rect Player::controllerRect() const {
  // An open movie with no natural height has no picture, so it gets the bar whatever the flag
  // says. The zero height returned otherwise is how drawController and clickController learn that
  // there is no bar.
  const Rect area = movieArea();
  if (!(flags & kPlayerControllerShown) && !(stream_ && naturalHeight == 0))
    return Rect{area.x, area.y, 0, 0};
  // An area lower than 16 gives its whole height to the bar. With y 20 and height 128 the bar
  // starts at 20 + 128 - 16 = 132.
  const uint16_t height = std::min<uint16_t>(kControllerBarHeight, area.height);
  return Rect{area.x, static_cast<int16_t>(area.y + area.height - height), area.width, height};
}

// A square in the lower left corner of the movie area, shrunk to fit when the area is narrower or
// lower than 16.
Rect Player::badgeRect() const {
  const Rect area = movieArea();
  const uint16_t side = std::min<uint16_t>({kControllerBarHeight, area.width, area.height});
  return Rect{area.x, static_cast<int16_t>(area.y + area.height - side), side, side};
}

// The track of the bar: right of the play button, with a margin of 4 on each side.
Rect Player::trackRect() const {
  const Rect bar = controllerRect();
  // A bar 128 wide leaves 128 - 16 - 8 = 104 for the track. A bar of 24 or less leaves 0, which
  // callers must test before they use the width.
  const int width = std::max(0, bar.width - kControllerBarHeight - 8);
  return Rect{static_cast<int16_t>(bar.x + kControllerBarHeight + 4), static_cast<int16_t>(bar.y + 6),
              static_cast<uint16_t>(width), static_cast<uint16_t>(bar.height > 12 ? bar.height - 12 : 0)};
}

// --- Drawing -----------------------------------------------------------------------------------

void Player::drawController(DrawContext* context) {
  const Rect bar = controllerRect();
  if (bar.height == 0) {
    if ((flags & kPlayerShowsBadge) && stream_ && !(flags & kPlayerBufferedDrawing)) {
      const Rect badge = badgeRect();
      context->setForeColor(&kBarFace);
      context->fillRect(&badge);
      context->setForeColor(&kBarMark);
      // The mark is a dash across the middle: on a badge of 16 it is 8 wide and starts 7 below the
      // top.
      const Rect mark{static_cast<int16_t>(badge.x + 4), static_cast<int16_t>(badge.y + badge.height / 2 - 1),
                      static_cast<uint16_t>(std::max(0, badge.width - 8)), 2};
      context->fillRect(&mark);
    }
    return;
  }
  context->setForeColor(&kBarFace);
  context->fillRect(&bar);
  context->setForeColor(&kBarMark);
  const int16_t x = static_cast<int16_t>(bar.x + 4), y = static_cast<int16_t>(bar.y + 3);
  // The button shows what a click would do: a triangle to play while paused, two bars to pause
  // while playing.
  if (isPaused()) {
    const Point triangle[] = {{x, y},
                              {static_cast<int16_t>(x + 8), static_cast<int16_t>(y + 5)},
                              {x, static_cast<int16_t>(y + 10)}};
    context->fillPolygon(triangle, 3);
  } else {
    const Rect bars[] = {{x, y, 3, 10}, {static_cast<int16_t>(x + 5), y, 3, 10}};
    context->fillRects(bars, 2);
  }
  const Rect track = trackRect();
  if (track.width == 0) return;
  context->setForeColor(&kBarTrack);
  context->fillRect(&track);
  const int32_t length = duration();
  // Without a length there is nothing to place on the track, and the division below needs one
  // above zero.
  if (length <= 0) return;
  // Turns a time into a pixel column of the track. Time 0 gives the first pixel and the full
  // length the last: with width 104 and length 10000, time 5000 falls on 5000 * 103 / 10000 = 51.
  // The product is 64 bits wide because long movies would overflow 32.
  auto at = [&](int32_t time) {
    return static_cast<int16_t>(track.x + int64_t(std::clamp(time, 0, length)) * (track.width - 1) / length);
  };
  if (selectionStart >= 0 && selectionEnd > selectionStart) {
    context->setForeColor(&kBarSelection);
    // The 1 added counts the end pixel too, so even a very short selection stays visible.
    const Rect chosen{at(selectionStart), track.y,
                      static_cast<uint16_t>(at(selectionEnd) - at(selectionStart) + 1), track.height};
    context->fillRect(&chosen);
  }
  context->setForeColor(&kBarMark);
  const Rect head{static_cast<int16_t>(at(currentTime()) - 1), static_cast<int16_t>(bar.y + 2), 3,
                  static_cast<uint16_t>(bar.height - 4)};
  context->fillRect(&head);
}

// --- Clicks and keys ---------------------------------------------------------------------------

bool Player::clickController(int16_t x, int16_t y) {
  const Rect bar = controllerRect();
  if (bar.height == 0) {
    // A click on the badge shows the bar.
    const Rect badge = badgeRect();
    if (!(flags & kPlayerShowsBadge) || !stream_ || x < badge.x || x >= badge.x + badge.width ||
        y < badge.y || y >= badge.y + badge.height)
      return false;
    // The flag is set before showController runs, the same order as in setProperty.
    flags |= kPlayerControllerShown;
    showController(true);
    return true;
  }
  // The bar of a player whose movie is closed takes no clicks.
  if (!stream_ || y < bar.y || y >= bar.y + bar.height || x < bar.x || x >= bar.x + bar.width) return false;
  if (x < bar.x + kControllerBarHeight) {
    (void)setPaused(!isPaused());
  } else {
    const Rect track = trackRect();
    // The click still hit the bar, so it counts as taken although there is no track to seek on.
    if (track.width == 0) return true;
    // Clicks in the margins beside the track go to its nearest end.
    const int32_t offset = std::clamp<int32_t>(x - track.x, 0, track.width - 1);
    // The reverse of the mapping in drawController: offset 51 of a track 104 wide in a movie of
    // 10000 gives 4951, and offset 103 gives exactly 10000. The lower bound of 1 keeps a track one
    // pixel wide from dividing by zero.
    setCurrentTime(static_cast<int32_t>(int64_t(offset) * duration() / std::max(1, track.width - 1)));
    queueToSelf(kMessageMovieTimeChanged, nullptr);
  }
  redrawPlayer();
  return true;
}

bool Player::mouseDown(uint16_t button) {
  if ((stateFlags & kPressed) || (flags & kDisabled)) return false;
  // The bar acts before Control sees the press, and the press goes on to Control whether or not
  // the bar used it.
  if (button == 1 && toolInForce(this) == kToolBrowse) (void)clickController(lastPointerX, lastPointerY);
  const bool taken = Control::mouseDown(button);
  // The tool is asked for again, because handling the press may have changed it.
  if (toolInForce(this) != kToolBrowse && taken) (void)setPaused(true);
  return taken;
}

bool Player::keyDown(const char* text, uint32_t keysym) {
  // A key that the script handles stops here. The movie is tested only afterwards, so one that the
  // script closed gets no key.
  if (!(stateFlags & kNoMessages) && BaseObject::keyDown(text, keysym)) return true;
  if (!stream_ || !(flags & kTakesFocus)) return false;
  switch (keysym) {
    case kKeySpace:
    case kKeyReturn: (void)setPaused(!isPaused()); break;
    case kKeyLeft: stepBackward(); break;
    case kKeyRight: stepForward(); break;
    case kKeyHome: setCurrentTime(0); break;
    case kKeyEnd: setCurrentTime(duration()); break;
    default: return false;
  }
  // Only the keys that seek report a new time; playing and pausing do not.
  if (keysym != kKeySpace && keysym != kKeyReturn) queueToSelf(kMessageMovieTimeChanged, nullptr);
  redrawPlayer();
  // The answer is false even for a key that was used here; true means that BaseObject::keyDown
  // took it.
  return false;
}
