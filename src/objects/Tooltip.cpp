// The tooltip window: the delay, the placement near the pointer and the drawing of the text.
#include "objects/Tooltip.h"

#include <algorithm>

#include "graphics/DrawContext.h"
#include "objects/Card.h"
#include "objects/Stack.h"
#include "platform/Platform.h"
#include "script/Parameter.h"
#include "shell/Application.h"

namespace {

// The look: 12-pixel text of the program's font, 4 pixels of margin inside a 1-pixel frame.
constexpr uint16_t kTextSize = 12;
constexpr uint16_t kPlainStyle = 0x55;
constexpr int kMargin = 4;
constexpr int kFrame = 1;
// The window's top-left corner lies this far below the pointer (under a cursor's height); with
// no room below it, the window ends kGapAbove above the pointer.
constexpr int kBelowPointer = 20;
constexpr int kGapAbove = 4;
// The scheduling, the cancelling and the check on delivery all go by this one name, so they have
// to agree on it.
constexpr char kShowTimerName[] = "show";

// The factor 257 spreads a byte over the full 16-bit range: 255 becomes 65535 and 225 becomes
// 57825. Without a platform layer the components are still set, but no colour is allocated.
Color rgbColor(uint8_t r, uint8_t g, uint8_t b) {
  Color color;
  color.red = static_cast<uint16_t>(r * 257);
  color.green = static_cast<uint16_t>(g * 257);
  color.blue = static_cast<uint16_t>(b * 257);
  color.flags = 1;
  if (gPlatform) gPlatform->allocColor(color, 0);
  return color;
}

// The measuring in place and the drawing in renderPicture both take their font from here, so the
// rectangle fits the text drawn in it.
PlatformFont* tooltipFont() {
  return gPlatform ? gPlatform->openFont(StringRef::fromCString(kApplicationFontName), kTextSize, kPlainStyle)
                   : nullptr;
}

// Calls the function with each line of the text (lines end at a line feed, a return or both).
template <typename Fn>
void forEachLine(const std::string& text, Fn&& fn) {
  // An empty text still gives one call with length 0, and an empty line between two line ends gets
  // its own call.
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    // The length is passed in 16 bits, so a longer line is cut to its first 65535 bytes.
    fn(text.data() + start, static_cast<uint16_t>(std::min<size_t>(end - start, 0xFFFF)));
    if (end == text.size()) break;
    // A return and line feed together count as one line end: in "a\r\nb" the end is at 1 and the
    // next line starts at 3.
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    if (start == text.size()) break;  // a final line end starts no empty line
  }
}

}  // namespace

Tooltip::~Tooltip() {
  if (!gPlatform) return;
  gPlatform->cancelMessages(this, StringRef());
  gPlatform->destroyWindow(window_);
}

// A new text either replaces the one on show or starts the delay, and deliverTimedMessage shows it
// when the delay ends.
void Tooltip::setText(const char* text) {
  if (!text || !*text) {
    text_.clear();
    hide();
    return;
  }
  // A repeated text must not restart a running delay. Once the tooltip is neither shown nor
  // waiting, the same text starts a new delay.
  if (text_ == text && (shown_ || waiting_)) return;
  text_ = text;
  if (shown_) {
    // A changed text shows at once where the tooltip is.
    show();
    return;
  }
  startDelay();
}

void Tooltip::trackPointer(int16_t x, int16_t y, Card* card) {
  card_ = card;
  Stack* stack = card ? card->getStack() : nullptr;
  // Adding the stack's corner turns window coordinates into screen coordinates: a pointer at (10,
  // 20) in a stack at (100, 50) is kept as (110, 70). The sum is made in 32 bits and then clamped,
  // since it may leave the 16-bit range.
  int32_t sx = x, sy = y;
  if (stack) {
    sx += stack->rect.x;
    sy += stack->rect.y;
  }
  pointerX_ = static_cast<int16_t>(std::clamp<int32_t>(sx, -32768, 32767));
  pointerY_ = static_cast<int16_t>(std::clamp<int32_t>(sy, -32768, 32767));
  // Movement restarts a delay that is running. While the tooltip is shown, the new position is
  // merely stored for the next call of place.
  if (waiting_) startDelay();
}

void Tooltip::cancel() {
  text_.clear();
  hide();
}

void Tooltip::forgetCard(Card* card) {
  if (!card || card != card_) return;
  card_ = nullptr;
  cancel();
}

// The null test matters before the first show, when window_ is null too and a null argument would
// otherwise match.
bool Tooltip::ownsWindow(const NativeWindow* window) const { return window && window == window_; }

void Tooltip::deliverTimedMessage(StringRef name, Parameter* parameters) {
  // The list is freed before the checks, so the early return releases it too.
  deleteParameterList(parameters);
  if (name != StringRef::fromCString(kShowTimerName) || !waiting_) return;
  waiting_ = false;
  if (!text_.empty()) show();
}

void Tooltip::startDelay() {
  if (!gPlatform) return;
  gPlatform->cancelMessages(this, StringRef::fromCString(kShowTimerName));
  // An answer of 0 means nothing was scheduled, so waiting_ is true only while a message is due.
  waiting_ = gPlatform->scheduleMessage(this, StringRef::fromCString(kShowTimerName), kTooltipDelayMs) != 0;
}

void Tooltip::place() {
  PlatformFont* font = tooltipFont();
  int width = 0, lines = 0;
  forEachLine(text_, [&](const char* line, uint16_t length) {
    if (font)
      width = std::max<int>(
          width, gPlatform->measureText(font, reinterpret_cast<const uint8_t*>(line), length, false));
    ++lines;
  });
  int lineHeight = font ? font->ascent + font->descent : kTextSize;
  const ScreenRecord& screen = gPlatform->getScreenAt(Rect{pointerX_, pointerY_, 1, 1});
  const Rect& area = screen.rect;
  int w = std::min<int>(width + 2 * (kMargin + kFrame), area.width);
  int h = std::min<int>(lines * lineHeight + 2 * (kMargin + kFrame), area.height);
  int x = std::min<int>(pointerX_, rectRight(area) - w);
  int y = pointerY_ + kBelowPointer;
  if (y + h > rectBottom(area)) y = pointerY_ - kGapAbove - h;
  // The left and top limits come last, so they win over the placement above the pointer on a low
  // screen.
  x = std::max<int>(x, area.x);
  y = std::max<int>(y, area.y);
  rect_ = Rect{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<uint16_t>(w),
               static_cast<uint16_t>(h)};
}

void Tooltip::show() {
  if (!gPlatform || text_.empty()) return;
  place();
  // Set before the window is made, because redraw does nothing while shown_ is false and the state
  // must hold even when no window can be created.
  shown_ = true;
  if (!window_) {
    WindowRequest request;
    request.kind = WindowKind::Tooltip;
    request.rect = rect_;
    window_ = gPlatform->createWindow(request);
  } else {
    gPlatform->moveWindow(window_, rect_.x, rect_.y);
    gPlatform->resizeWindow(window_, rect_.width, rect_.height);
  }
  if (!window_) return;  // no user interface: the state alone
  gPlatform->showWindow(window_);
  redraw();
}

// Ends a running delay as well as a shown tooltip. The window is just hidden, so that the next
// show can reuse it, and the emptied rectangle makes renderPicture answer null.
void Tooltip::hide() {
  if (gPlatform && waiting_) gPlatform->cancelMessages(this, StringRef::fromCString(kShowTimerName));
  waiting_ = false;
  if (!shown_) return;
  shown_ = false;
  rect_ = Rect{};
  if (window_ && gPlatform) {
    gPlatform->hideWindow(window_);
    gPlatform->flush();
  }
}

Pixmap Tooltip::renderPicture() {
  if (!gPlatform || text_.empty() || rect_.isEmpty()) return nullptr;
  Pixmap picture = gPlatform->createPixmap(rect_.width, rect_.height, 0, 0);
  if (!picture) return nullptr;
  DrawContext* context = gPlatform->createPixmapContext(picture, 0, 0);
  if (!context) {
    gPlatform->destroyPixmap(picture);
    return nullptr;
  }
  const Rect whole{0, 0, rect_.width, rect_.height};
  const Color frame = rgbColor(0, 0, 0), back = rgbColor(255, 255, 225);
  context->setClip(&whole);
  context->setInk(kInkCopy);
  context->setOpacity(255);
  context->setForeColor(&frame);
  // The whole area is filled with the frame colour and then all but a 1-pixel border is painted
  // over, which leaves the frame.
  context->fillRect(&whole);
  const Rect inside = insetRect(whole, kFrame);
  context->setForeColor(&back);
  context->fillRect(&inside);
  PlatformFont* font = tooltipFont();
  if (font) {
    // Text wider or taller than a window cut to the screen size is clipped here and cannot run
    // over the frame.
    context->setClip(&inside);
    context->setForeColor(&frame);
    context->setFont(kApplicationFontName, kTextSize, kPlainStyle, font);
    int baseline = kFrame + kMargin + font->ascent;
    forEachLine(text_, [&](const char* line, uint16_t length) {
      context->drawText(static_cast<int16_t>(kFrame + kMargin), static_cast<int16_t>(baseline), line, length,
                        font, false, false);
      baseline += font->ascent + font->descent;
    });
  }
  gPlatform->releaseContext(context);
  return picture;
}

void Tooltip::redraw() {
  if (!shown_ || !window_ || !gPlatform) return;
  Pixmap picture = renderPicture();
  if (!picture) return;
  gPlatform->copyToWindow(window_, picture, Rect{0, 0, rect_.width, rect_.height}, 0, 0, nullptr, 0);
  gPlatform->destroyPixmap(picture);
}
