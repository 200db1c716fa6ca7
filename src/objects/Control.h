// The base of every object shown on a card.
#pragma once
#include "objects/BaseObject.h"

// Waiting: margins, focus, deletion with undo, placement and the embedded scrollbars come with
// the control base class.
class Control : public BaseObject {
 public:
  Control() = default;
  ~Control() override = default;
};
