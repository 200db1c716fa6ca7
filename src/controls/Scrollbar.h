// Scrollbars, sliders and progress bars.
#pragma once
#include "objects/Control.h"

// Waiting: only the default object exists yet (start-up makes the template with it).
class Scrollbar : public Control {
 public:
  Scrollbar() = default;
  ~Scrollbar() override = default;
  ObjectType getType() const override { return kScrollbarType; }
};
