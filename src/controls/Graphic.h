// Vector graphics: lines, shapes, curves and polygons.
#pragma once
#include "objects/Control.h"

// Waiting: only the default object exists yet (start-up makes the template with it).
class Graphic : public Control {
 public:
  Graphic() = default;
  ~Graphic() override = default;
  ObjectType getType() const override { return kGraphicType; }
  const char* getTypeName() const override { return "graphic"; }
  BaseObject* clone(bool sendNewMessage, int position) override {
    return cloneControl(*this, sendNewMessage, position);
  }
};
