// Scrollbars, sliders and progress bars.
#pragma once
#include "objects/Control.h"

// Waiting: only the default object exists yet (start-up makes the template with it).
class Scrollbar : public Control {
 public:
  Scrollbar() = default;
  Scrollbar(const Scrollbar&) = default;
  ~Scrollbar() override = default;
  ObjectType getType() const override { return kScrollbarType; }
  const char* getTypeName() const override { return "scrollbar"; }

  // --- What groups and embedded scrollbars use ---
  // Waiting: the bar's range, thumb, drawing and record come with scrollbars; until then the
  // thumb only keeps its position, and saving or loading a bar fails (the base class's record).
  double getThumbPosition() const { return thumbPosition; }
  void setThumbPosition(double position) { thumbPosition = position; }
  // Sets the range and the thumb in one step: position, visible span, line step, end.
  void configure(double position, double, double, double) { thumbPosition = position; }

 private:
  double thumbPosition = 0;
};
