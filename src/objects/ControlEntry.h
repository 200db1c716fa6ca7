// A card's reference to one of its controls: the control's id and, once looked up, the control.
#pragma once
#include <cstdint>

#include "objects/ListNode.h"
#include "stackfile/RecordTags.h"

class BaseObject;
class Control;
class FileStream;
class Visitor;

// Entries form the card's ring in layer order. The id is what is stored; the control is found
// through the owner's stack when first needed and cached. A cached control holds only until a
// stack's controls rings change (see gControlsVersion) and is then looked up again, so a card
// keeps its entries resolved between messages without ever holding a control that left its
// stack. A detached card's entries pin their controls, which lie in no ring.
class ControlEntry : public ListNode {
 public:
  ControlEntry() = default;
  ~ControlEntry() override = default;

  void setOwner(BaseObject* newOwner) { owner = newOwner; }
  uint32_t getId() const { return controlId; }
  // Sets the id and drops the cache.
  void setId(uint32_t id) {
    controlId = id;
    cached = nullptr;
  }
  // Caches the control (until the rings change) and takes its id.
  void setControl(Control* control);
  // Caches the control until forgotten, whatever changes, and takes its id: for detached cards.
  void pinControl(Control* control);
  void forgetControl() { cached = nullptr; }
  // The cached control while it holds; when none, the control with the id among the controls
  // and groups that lie directly on cards of the owner's stack (null when there is none),
  // which is cached.
  Control* getControl();
  // The cached control while it holds, else null; nothing is looked up.
  Control* getCachedControl() const;
  // Resolves the control and lets it take the visitor; true (go on) when there is no control.
  bool acceptVisitor(int order, Visitor& visitor);

  // The entry record: tag 7 and the id (u32). load reads the id after the tag. 0 or the first
  // stream error.
  int save(FileStream* stream) const;
  int load(FileStream* stream);

  uint32_t controlId = 0;
  Control* cached = nullptr;
  uint64_t cachedAt = 0;        // gControlsVersion when `cached` was set; 0 for a pinned control
  BaseObject* owner = nullptr;  // the card (or other object) through whose stack the id resolves
};
