// A group of controls, which may be shared by several cards as their background.
#pragma once
#include "objects/Control.h"

// Waiting: only the default object exists yet (start-up makes the template with it).
class Group : public Control {
 public:
  Group() = default;
  ~Group() override = default;
  ObjectType getType() const override { return kGroupType; }
};
