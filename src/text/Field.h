// Text fields.
#pragma once
#include "objects/Control.h"

// Waiting: only the default object exists yet (start-up makes the template with it).
class Field : public Control {
 public:
  Field() = default;
  ~Field() override = default;
  ObjectType getType() const override { return kFieldType; }
};
