// The tooltip window, which shows a short text near the pointer.
#pragma once

class Card;

// Waiting: the window itself comes with stack windows; without windows there is nothing to show.
class Tooltip {
 public:
  Tooltip() = default;
  ~Tooltip() = default;
  // Shows the text; null hides the tooltip.
  void setText(const char* text) { (void)text; }
  void cancel() {}
  void forgetCard(Card* card) { (void)card; }
};
