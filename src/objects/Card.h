// A card: one screen of a stack, listing its controls and groups.
#pragma once
#include <cstdint>

#include "objects/BaseObject.h"

class Button;
class Control;

// Bits of the flags word as a card uses them.
enum CardFlagBits : uint32_t {
  kCardDeletionLocked = 0x4000,
  kCardMarked = 0x8000,
  kCardSearchExcluded = 0x10000,
};

// Waiting: the control entries, focus, pointer routing, the background stage of the message
// path, drawing and storage come with the card's own work. What is here is what the stack and
// the message path ask of a card; the entry queries answer as for a card without entries.
class Card : public BaseObject {
 public:
  Card() = default;
  ~Card() override = default;
  ObjectType getType() const override { return kCardType; }
  const char* getTypeName() const override { return "card"; }

  // Whether some entry names the control id. Waiting: a card has no entries yet.
  bool hasControlId(uint32_t) const { return false; }
  // The counting filter: false when only marked cards count and this one is not marked; true for
  // group id 0; else whether the card holds the group.
  bool matchesFilter(uint32_t groupId, bool markedOnly) const {
    if (markedOnly && !(flags & kCardMarked)) return false;
    return groupId == 0 || hasControlId(groupId);
  }
  // A new card copied from this one, owned by the default stack. Waiting: without entries there
  // are no controls to copy or share, whatever the flags say.
  Card* duplicate(bool attach, bool copyControls);
  // The number of objects of the type in the layer up to the control. Waiting: no entries, so
  // nothing is counted and the control is never reached.
  bool getControlNumber(int, int, BaseObject*, uint16_t& number, bool) {
    number = 0;
    return false;
  }
  // The n-th control of a type by ordinal. Waiting: no entries.
  BaseObject* findControlByOrdinal(int, int, int) { return nullptr; }
  // Adds a control as the top entry; removes one. Waiting: the card keeps no entries, so adding
  // answers null and removing false.
  void* addControl(Control*, bool) { return nullptr; }
  bool removeControl(Control*, bool, bool) { return false; }
  void setSize(uint16_t width, uint16_t height) {
    rect.width = width;
    rect.height = height;
  }
  // The focused control (descending through groups), and the card's default buttons. Waiting:
  // nothing is focused on a card without entries.
  Control* getFocusedControl() { return nullptr; }
  bool setFocusTo(BaseObject*) { return false; }
  Button* focusedDefaultButton = nullptr;
  Button* defaultButton = nullptr;
  // The group enter and leave messages of a card change. Waiting: no groups on the card.
  int sendCardGroupLeaveMessages() { return 1; }
  int sendBackgroundLeaveMessages(Card*) { return 1; }

  uint8_t pressed = 0;  // a mouse button went down on the card and is not released
};
