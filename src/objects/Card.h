// A card: one screen of a stack, listing its controls and groups.
#pragma once
#include "objects/BaseObject.h"

// Waiting: only the default object exists yet (start-up makes the template with it).
class Card : public BaseObject {
 public:
  Card() = default;
  ~Card() override = default;
  ObjectType getType() const override { return kCardType; }
};
