// A group of controls, which may be shared by several cards as their background.
#pragma once
#include "objects/Control.h"

struct ControlDescriptor;

// Bit of a group's flags word: set while the group belongs to one card only; a group whose bit
// is clear is a background group.
inline constexpr uint32_t kGroupCardOnly = 0x1000000;

// Waiting: geometry, drawing, storage, event forwarding and radio families come with the group's
// own work; the child ring is what the stack's background editing needs of a group.
class Group : public Control {
 public:
  Group() { flags |= kGroupCardOnly; }
  // Deletes the children.
  ~Group() override;
  ObjectType getType() const override { return kGroupType; }
  const char* getTypeName() const override { return "group"; }

  // The children's ring (bottom first).
  Control* getChildrenForLayer() { return children; }
  // Makes the ring the group's children, each owned by the group.
  void setChildren(Control* ring);
  // Fits the group's rectangle to its children. Waiting: geometry comes with the group's work.
  bool recomputeGeometry(bool) { return false; }

  // The child a control clause names (the kind, text, type and layer of a card's lookup),
  // searched in nested groups as the card's lookup does; null when none matches.
  BaseObject* findChildByReference(const ControlDescriptor& descriptor);

  Control* children = nullptr;
};
