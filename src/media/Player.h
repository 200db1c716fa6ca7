// Players: controls that show movies and play sounds.
#pragma once
#include "objects/Control.h"

// Waiting: only the default object exists yet (start-up makes the template with it).
class Player : public Control {
 public:
  Player() = default;
  ~Player() override = default;
  ObjectType getType() const override { return kPlayerType; }
  const char* getTypeName() const override { return "player"; }
  BaseObject* clone(bool sendNewMessage, int position) override {
    return cloneControl(*this, sendNewMessage, position);
  }
};
