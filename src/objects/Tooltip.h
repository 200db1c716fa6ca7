// The tooltip window, which shows a short text near the pointer.
#pragma once

class Card;

// Waiting: the tooltip's own window (placed near the pointer, drawing the text) is still to come;
// nothing is shown.
class Tooltip {
 public:
  Tooltip() = default;
  ~Tooltip() = default;
  // Shows the text; null hides the tooltip.
  void setText(const char* text) { (void)text; }
  void cancel() {}
  void forgetCard(Card* card) { (void)card; }
};
