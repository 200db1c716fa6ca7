// Buttons: push buttons, check boxes, radio buttons and menus.
#pragma once
#include "objects/Control.h"

// Waiting: only the default object exists yet (start-up makes the template with it).
class Button : public Control {
 public:
  Button() = default;
  ~Button() override = default;
  ObjectType getType() const override { return kButtonType; }
};
