// A group of controls, which may be shared by several cards as their background.
#pragma once
#include "objects/Control.h"

struct ControlDescriptor;

// Bit of a group's flags word: set while the group belongs to one card only; a group whose bit
// is clear is a background group.
inline constexpr uint32_t kGroupCardOnly = 0x1000000;

// Waiting: geometry, drawing, storage, event forwarding and radio families come with the group's
// own work; the child ring and the lookups are what the stack and references need of a group.
class Group : public Control {
 public:
  Group() { flags |= kGroupCardOnly; }
  // Deletes the children.
  ~Group() override;
  ObjectType getType() const override { return kGroupType; }
  const char* getTypeName() const override { return "group"; }

  // --- Lookup (GroupLookup.cpp); every search descends into nested groups ---
  // The group itself counts first for groups and any control, then each child in layer order.
  BaseObject* findByNumber(int type, uint16_t& counter) override;
  BaseObject* findByName(int type, StringRef key) override;
  // The children are searched only with alsoAlternate or for images.
  BaseObject* findById(int type, uint32_t key, bool alsoAlternate) override;
  // For cards: the number of cards carrying the group up to the target, always true. Otherwise
  // the group counts itself for groups and any control, then the children count on; true once
  // the target is reached.
  bool countUpTo(int type, BaseObject* target, uint16_t& counter) override;
  // The group or the control of that id anywhere inside it, or null.
  BaseObject* findByIdDeep(int type, uint32_t key);
  // The child a control clause names (ordinal kind, text and type; layers do not apply inside a
  // group), searched in nested groups; null when none matches.
  BaseObject* findChildByReference(const ControlDescriptor& descriptor);

  // The children's ring (bottom first).
  Control* getChildrenForLayer() { return children; }
  // Makes the ring the group's children, each owned by the group.
  void setChildren(Control* ring);
  // Fits the group's rectangle to its children. Waiting: geometry comes with the group's work.
  bool recomputeGeometry(bool) { return false; }

  Control* children = nullptr;
};
