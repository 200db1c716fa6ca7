// The tooltip window, which shows a short text near the pointer.
#pragma once
#include <cstdint>
#include <string>

#include "platform/Geometry.h"
#include "platform/MessageReceiver.h"
#include "platform/Pixmap.h"

class Card;
class NativeWindow;

// One program-wide object (gTooltip). A hint text given while the pointer is over a control
// shows, once the pointer has rested for kTooltipDelayMs, in a small window below the pointer:
// black text on pale yellow in a black frame. The window stays where it appeared until the text
// is taken away (null), the tooltip is cancelled (a press or a key) or its card closes. Without
// a user interface the same state is kept (text, shown, place) but no window exists.
class Tooltip final : public MessageReceiver {
 public:
  Tooltip() = default;
  ~Tooltip();
  Tooltip(const Tooltip&) = delete;
  Tooltip& operator=(const Tooltip&) = delete;

  // Shows the text (host text; line feeds break lines) after the delay, or at once in place
  // when a text is already shown; null or empty hides the tooltip. The same text again changes
  // nothing.
  void setText(const char* text);
  // The pointer at (x, y) of the card's window, over a card that is not pressed. Until the text
  // shows, the place follows the pointer and the delay starts again.
  void trackPointer(int16_t x, int16_t y, Card* card);
  // Hides the tooltip and drops its text (a press or a key on a card): it comes back only with
  // the next text.
  void cancel();
  // The card closes: a tooltip shown or waiting for it is cancelled.
  void forgetCard(Card* card);
  // Whether the window is the tooltip's.
  bool ownsWindow(const NativeWindow* window) const;
  // Paints the window again (its exposure).
  void redraw();
  // The tooltip's picture at its current size: frame, background and text. Null without a text
  // or when the picture cannot be made; the caller destroys it.
  Pixmap renderPicture();

  const std::string& text() const { return text_; }
  bool isShown() const { return shown_; }
  bool isWaiting() const { return waiting_; }
  // On the screen; empty while hidden.
  const Rect& rect() const { return rect_; }
  NativeWindow* window() const { return window_; }

  void deliverTimedMessage(StringRef name, Parameter* parameters) override;

 private:
  void startDelay();
  void show();
  void hide();
  // Measures the text and places the rectangle near the pointer, on the pointer's screen.
  void place();

  std::string text_;
  Card* card_ = nullptr;  // the card the pointer was last over
  int16_t pointerX_ = 0;  // the pointer on the screen, as last tracked
  int16_t pointerY_ = 0;
  bool waiting_ = false;  // the delay runs
  bool shown_ = false;
  Rect rect_;
  NativeWindow* window_ = nullptr;  // made on the first show, kept until the tooltip goes
};

// How long the pointer rests over a control before its hint shows, in milliseconds.
inline constexpr uint32_t kTooltipDelayMs = 500;
