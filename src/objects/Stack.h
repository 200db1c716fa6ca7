// A stack: a window that shows one card at a time, with its cards and substacks.
#pragma once
#include "objects/BaseObject.h"

// Waiting: only the default object exists yet (start-up makes the template with it).
class Stack : public BaseObject {
 public:
  Stack() = default;
  ~Stack() override = default;
  ObjectType getType() const override { return kStackType; }
};
