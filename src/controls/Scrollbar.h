// Scrollbars, sliders and progress bars.
#pragma once
#include "objects/Control.h"

// Waiting: only the default object exists yet (start-up makes the template with it).
class Scrollbar : public Control {
 public:
  // Waiting: a new bar's orientation and size come with scrollbars; until then it is a square of
  // the default thickness, so that a bar a control shows takes that thickness.
  Scrollbar();
  Scrollbar(const Scrollbar&) = default;
  ~Scrollbar() override = default;
  ObjectType getType() const override { return kScrollbarType; }
  const char* getTypeName() const override { return "scrollbar"; }
  BaseObject* clone(bool sendNewMessage, int position) override {
    return cloneControl(*this, sendNewMessage, position);
  }

  // --- What groups and embedded scrollbars use ---
  // Waiting: the bar's range, thumb, drawing and record come with scrollbars; until then the
  // thumb only keeps its position, and saving or loading a bar fails (the base class's record).
  double getThumbPosition() const { return thumbPosition; }
  void setThumbPosition(double position) { thumbPosition = position; }
  // Sets the range and the thumb in one step: position, visible span, line step, end.
  void configure(double position, double, double, double) { thumbPosition = position; }

  // --- Pointer events (Scrollbar.cpp) ---
  // Waiting: the arrows, the page areas and the thumb react to the pointer with scrollbars;
  // until then an embedded bar (one its group shows) only tracks the pointer and whether it is
  // pressed, never moving its thumb, and a bar on a card has the controls' common handling.
  bool mouseMove(int16_t x, int16_t y) override;
  void mouseLeave() override;
  bool mouseDown(uint16_t button) override;
  bool mouseUp(uint16_t button) override;
  bool mouseDoubleDown(uint16_t button) override;
  bool mouseDoubleUp(uint16_t button) override;
  // Whether the bar is one of its owner's embedded bars.
  bool isEmbedded() const;

 private:
  double thumbPosition = 0;
};
