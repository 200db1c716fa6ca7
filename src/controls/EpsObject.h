// Embedded PostScript objects.
#pragma once
#include "objects/Control.h"

// Waiting: only the default object exists yet (start-up makes the template with it).
class EpsObject : public Control {
 public:
  EpsObject() = default;
  ~EpsObject() override = default;
  ObjectType getType() const override { return kEpsObjectType; }
  const char* getTypeName() const override { return "eps"; }
  BaseObject* clone(bool sendNewMessage, int position) override {
    return cloneControl(*this, sendNewMessage, position);
  }
};
