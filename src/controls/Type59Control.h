// The further control class (object type 59).
#pragma once
#include "objects/Control.h"

// Waiting: only the default object exists yet (start-up makes the template with it).
class Type59Control : public Control {
 public:
  Type59Control() = default;
  ~Type59Control() override = default;
  ObjectType getType() const override { return kType59ControlType; }
  const char* getTypeName() const override { return "widget"; }
  BaseObject* clone(bool sendNewMessage, int position) override {
    return cloneControl(*this, sendNewMessage, position);
  }
};
