// Buttons: push buttons, check boxes, radio buttons and menus.
#pragma once
#include "objects/Control.h"

// Waiting: only the default object exists yet (start-up makes the template with it).
class Button : public Control {
 public:
  Button() = default;
  ~Button() override = default;
  ObjectType getType() const override { return kButtonType; }
  const char* getTypeName() const override { return "button"; }
  // Presses the button as a click would (a shortcut key or the return key). Waiting: buttons
  // come with the controls; nothing is pressed and the answer is 0.
  int activate(int, uint32_t) { return 0; }
};
