// Images and their paint tools.
#pragma once
#include "objects/Control.h"

// Waiting: only the default object exists yet (start-up makes the template with it).
class Image : public Control {
 public:
  Image() = default;
  ~Image() override = default;
  ObjectType getType() const override { return kImageType; }
};
