// Cards: finding and counting controls under the card and background layer rule, the card's
// stage of the message path with its background groups, the enter and leave messages of
// groups, and the card's numbered properties.
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>

#include "objects/Card.h"
#include "objects/Control.h"
#include "objects/ControlEntry.h"
#include "objects/MessageState.h"
#include "objects/PropertyErrors.h"
#include "objects/Stack.h"
#include "script/EngineMessages.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Keywords.h"
#include "script/Parameter.h"
#include "script/VocabularyCodes.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"

namespace {

// Each bit goes to sendGroupCached together with the message of the same stage, so a bit and its
// message have to be changed as a pair.
constexpr uint8_t kCacheGroupEntering = kHandlesGroupEntering;
constexpr uint8_t kCacheGroupEntered = kHandlesGroupEntered;
constexpr uint8_t kCacheGroupLeaving = kHandlesGroupLeaving;

// The entries form a ring, so the end is known only by coming back to the head. Returning null
// there makes a loop visit each entry once; a ring of one entry ends after the first step.
ControlEntry* following(ControlEntry* head, ControlEntry* entry) {
  ControlEntry* next = entry->nextAs<ControlEntry>();
  return next == head ? nullptr : next;
}

// A zero-based random ordinal below n (0 for n = 0).
uint32_t randomUpTo(uint32_t n) {
  // The engine is seeded once, on the first call, and keeps its state between calls. The test for
  // 0 has to come before the distribution, because 0 - 1u would wrap to the largest unsigned
  // value.
  static std::minstd_rand engine(std::random_device{}());
  if (n == 0) return 0;
  return std::uniform_int_distribution<uint32_t>(0, n - 1u)(engine);
}

// A null object counts as no group, so an entry's control can be passed in unchecked.
bool isGroup(const BaseObject* object) { return object && object->getType() == kGroupType; }

// Without an error list nothing is recorded, but callers still return 0, so the failure itself is
// not lost.
void recordError(uint32_t code) {
  if (gRuntimeErrors) gRuntimeErrors->recordRunError(code, 0, 0);
}

}  // namespace

// --- Lookup ---

bool Card::passesLayerFilter(ControlEntry* entry, int type, int layer) {
  // An entry without a control is refused first, even for kAnyLayer. The loops that use this
  // filter rely on that and call methods on the control without a test of their own.
  Control* control = entry->getControl();
  if (!control) return false;
  if (layer == kAnyLayer) return true;
  // A search for groups ignores the layer from here on: asking for groups of the card layer also
  // brings up background groups. Other types fall through to the layer tests, where a control
  // counts as background only if isBackgroundGroup says so.
  if (type == kGroupType && isGroup(control)) return true;
  if (layer == kBackgroundLayer) return isBackgroundGroup(control);
  if (layer == kCardLayer) return !isBackgroundGroup(control);
  return false;
}

// Only kAnyLayer is ever replaced, and only for a definite type in a stack that has flag bit 22
// set. Fields then mean the background layer and other types the card layer. A layer given by the
// caller stays as it is.
int Card::resolveDefaultLayer(int type, int layer) {
  if (type == kAnyControlType || type == kButtonOrFieldType || layer != kAnyLayer) return layer;
  Stack* stack = getStack();
  if (!stack || !stack->hasFlagBit22()) return layer;
  return type == kFieldType ? kBackgroundLayer : kCardLayer;
}

// Only an object owned directly by the stack is handed to this card. One whose owner is a group or
// a card keeps that owner, and null is let through so that findControl can pass its result
// unchecked.
void Card::adoptFoundControl(BaseObject* found) {
  if (found && found->owner && found->owner->getType() == kStackType) found->owner = this;
}

// The count in number runs on from entry to entry until a control reports that it reached the one
// sought. On true, number is the position of that control; on false it is merely what was counted
// on the way, so callers need the return value to tell the two apart.
bool Card::getControlNumber(int type, int layer, BaseObject* control, uint32_t& number,
                            bool useDefaultLayer) {
  number = 0;
  // Entries are purged only while the card is closed; the list of an open card is left as it
  // stands.
  if (!openCount) purgeUnresolvedEntries();
  if (useDefaultLayer) layer = resolveDefaultLayer(type, layer);
  bool reached = false;
  if (entries) {
    for (ControlEntry* e = entries; e && !reached; e = following(entries, e)) {
      if (!passesLayerFilter(e, type, layer)) continue;
      reached = e->getControl()->countUpTo(type, control, number);
    }
  }
  return reached;
}

// The counter starts at zero: the first control is asked for with 0, the third with 2. The one
// counter variable is handed to each entry in turn, under the same filter that countAll in
// findControl uses, so that positions and totals agree.
BaseObject* Card::findByNumberInLayer(int type, int layer, uint32_t counter) {
  if (!entries) return nullptr;
  for (ControlEntry* e = entries; e; e = following(entries, e)) {
    if (!passesLayerFilter(e, type, layer)) continue;
    Control* control = e->getControl();
    // A closed control may still name another owner, so it is pointed at this card before the
    // search goes into it. An open control keeps the owner it has.
    if (!control->openCount && control->owner != this) control->owner = this;
    if (BaseObject* found = control->findByNumber(type, counter)) return found;
  }
  return nullptr;
}

// One walk serves both kinds of search. By id, the descriptor's text is not used; by name,
// controlId is not used and the caller passes 0. The first match in entry order wins, so of two
// controls with the same name the earlier one is found.
BaseObject* Card::findInEntries(const ControlDescriptor& descriptor, int layer, uint32_t controlId,
                                bool byId) {
  if (!entries) return nullptr;
  for (ControlEntry* e = entries; e; e = following(entries, e)) {
    if (!passesLayerFilter(e, descriptor.type, layer)) continue;
    Control* control = e->getControl();
    if (!control->openCount && control->owner != this) control->owner = this;
    BaseObject* found = byId ? control->findById(descriptor.type, controlId, true)
                             : control->findByName(descriptor.type, descriptor.text);
    if (found) return found;
  }
  return nullptr;
}

// Types up to kCardType are no controls and give null at once. The kind then decides how the rest
// of the descriptor is read: as an ordinal, an id, or a name or number.
BaseObject* Card::findControl(const ControlDescriptor& descriptor) {
  if (descriptor.type <= kCardType) return nullptr;
  if (!openCount) purgeUnresolvedEntries();
  if (!entries) return nullptr;
  const int type = descriptor.type;
  // The layer is settled once, here, so that counting and finding below work on the same set of
  // controls.
  const int layer = resolveDefaultLayer(type, descriptor.layer);
  BaseObject* found = nullptr;
  const int kind = descriptor.kind;
  // With null as the control sought there is nothing to stop at, so n ends as the total over the
  // entries that pass the filter.
  auto countAll = [&]() {
    uint32_t n = 0;
    if (entries)
      for (ControlEntry* e = entries; e; e = following(entries, e))
        if (passesLayerFilter(e, type, layer)) e->getControl()->countUpTo(type, nullptr, n);
    return n;
  };
  // This needs the ordinal codes from first to tenth to be consecutive: the first gives counter 0
  // and the tenth counter 9.
  if (kind >= kOrdinalFirst && kind <= kOrdinalTenth) {
    found = findByNumberInLayer(type, layer, static_cast<uint32_t>(kind - kOrdinalFirst));
  } else if (kind == kOrdinalLast || kind == kOrdinalMiddle || kind == kOrdinalAny) {
    uint32_t count = countAll();
    // With nothing to count the search is skipped, which also keeps count - 1 from wrapping.
    if (count) {
      // Counters are zero-based. For 5 controls, last is 4, middle is 2 and any is 0 to 4; for 4
      // controls, middle is 2, the third one.
      uint32_t counter = kind == kOrdinalLast     ? count - 1
                         : kind == kOrdinalMiddle ? count / 2
                                                  : randomUpTo(count);
      found = findByNumberInLayer(type, layer, counter);
    }
  } else if (kind == kOrdinalById) {
    int32_t wanted = 0;
    // Text that is no integer finds nothing; it is not tried as a name.
    if (parseInt32(descriptor.text, wanted)) {
      found = findInEntries(descriptor, layer, static_cast<uint32_t>(wanted), true);
      // While a group is edited in place its children stand alone on a temporary card; the
      // card the group came from is then searched too.
      Stack* stack = getStack();
      if (!found && stack && stack->isEditingBackground()) {
        Stack* groupStack = stack->editedGroup->getStack();
        Card* shown = groupStack ? groupStack->currentCard : nullptr;
        // The other card must be a different object with the same id as this one. It is searched
        // with the layer already settled for this card.
        if (shown && shown != this && shown->id == id)
          found = shown->findInEntries(descriptor, layer, static_cast<uint32_t>(wanted), true);
      }
    }
  } else if (kind == kOrdinalByNameOrNumber) {
    uint32_t number = 0;
    // Text that reads as a number is always taken as a position, so a control named "3" is not
    // found by its name here. Positions start at 1: "3" becomes counter 2, and 0 finds nothing,
    // which also avoids wrapping below zero.
    if (parseUInt32(descriptor.text, number)) {
      if (number) found = findByNumberInLayer(type, layer, number - 1);
    } else {
      found = findInEntries(descriptor, layer, 0, false);
    }
  }
  adoptFoundControl(found);
  return found;
}

// --- Message path ---

SendStatus Card::handleMessage(int kind, StringRef messageName, Parameter* parameters, PathReach reach) {
  if (!openCount) purgeUnresolvedEntries();
  // The card's own and shared scripts first.
  const SendStatus status = dispatchToScripts(kind, messageName, parameters);
  // The status of the scripts goes along because continueMessage uses it to decide whether the
  // background groups and the owner still get the message.
  return continueMessage(kind, messageName, parameters, reach, status);
}

// The message name plays no part; the answer depends only on whether the card is open.
bool Card::scriptsComeFirst(StringRef) const { return openCount != 0; }

// The list is kept until gMessagePathGeneration moves on, so anything that changes who can take
// messages has to change that number. The result refers to the kept list itself, and a later call
// may rewrite it.
const std::vector<ControlEntry*>& Card::backgroundTakers() {
  if (takers.generation == gMessagePathGeneration) return takers.entries;
  takers.entries.clear();
  takers.anyGroup = false;
  if (entries) {
    // The walk starts at the last entry, the one before the head in the ring, and goes down to the
    // head. The end test stands after the work so that the head is handled too, even when it is
    // the only entry.
    for (ControlEntry* e = entries->prevAs<ControlEntry>();; e = e->prevAs<ControlEntry>()) {
      Control* control = e->getControl();
      if (isBackgroundGroup(control)) {
        // This is set for a background group even if it takes no messages: continueMessage must
        // tell a card without background groups from one whose groups stay silent.
        takers.anyGroup = true;
        if (control->mayTakeMessages()) takers.entries.push_back(e);
      }
      if (e == entries) break;
    }
  }
  takers.generation = gMessagePathGeneration;
  return takers.entries;
}

// Used once a handler has changed the path: it asks each background group it meets, without the
// kept list. A pass is noted in anyPassed and the walk goes on; a status other than passed or not
// handled ends it and is returned.
SendStatus Card::walkBackgroundGroups(ControlEntry* from, int kind, StringRef messageName,
                                      Parameter* parameters, bool& anyPassed) {
  for (ControlEntry* e = from; e && entries;) {
    Control* control = e->getControl();
    // The entry below is read before the handler runs, because the handler may take e out of the
    // list.
    ControlEntry* below = e == entries ? nullptr : e->prevAs<ControlEntry>();
    if (isBackgroundGroup(control)) {
      const SendStatus s = control->handleMessage(kind, messageName, parameters, kStageOnly);
      if (s == kSendPassed) anyPassed = true;
      else if (s != kSendNotHandled) return s;
    }
    e = below;
  }
  return kSendNotHandled;
}

// Reach limits how far the message travels: kStageOnly ends with the given status, and only
// kPassUpWithBackgrounds visits the background groups before the owner.
SendStatus Card::continueMessage(int kind, StringRef messageName, Parameter* parameters, PathReach reach,
                                 SendStatus status) {
  const bool passUp = reach != kStageOnly;
  const bool withBackgrounds = reach == kPassUpWithBackgrounds;
  if (passUp && withBackgrounds && goesOn(status) && entries) {
    // Only the background groups that may take messages can answer, so the walk visits just those, as
    // kept since the message path last changed. When a handler changes the path, the walk goes
    // on from the entry below over the entries as they now stand.
    const std::vector<ControlEntry*>& path = backgroundTakers();
    // Without a background group the card's own status stands. With one, the outcome of the groups
    // replaces it below.
    if (takers.anyGroup) {
      const uint64_t generation = gMessagePathGeneration;
      bool anyPassed = false;
      SendStatus stage = kSendNotHandled;
      for (size_t i = 0; i < path.size(); ++i) {
        ControlEntry* e = path[i];
        ControlEntry* below = e == entries ? nullptr : e->prevAs<ControlEntry>();
        const SendStatus s = e->getControl()->handleMessage(kind, messageName, parameters, kStageOnly);
        if (s == kSendPassed) anyPassed = true;
        else if (s != kSendNotHandled) {
          stage = s;
          break;
        }
        // After a change the kept list may be out of date, and path refers to that very list, so
        // the loop leaves it without indexing it again. The walk that takes over shares anyPassed,
        // so earlier passes still count.
        if (generation != gMessagePathGeneration) {
          stage = walkBackgroundGroups(below, kind, messageName, parameters, anyPassed);
          break;
        }
      }
      // If one group passes the message and another does not handle it, the result is kSendPassed;
      // if none of them handles it, kSendNotHandled.
      status = (stage == kSendNotHandled && anyPassed) ? kSendPassed : stage;
    }
  }
  // The owner is asked with kPassUp, not with this call's reach. A pass from below survives an
  // owner that does not handle the message; otherwise the owner's status is the result.
  if (passUp && owner && (status == kSendPassed || status == kSendNotHandled)) {
    const SendStatus ownerStatus = owner->handleMessage(kind, messageName, parameters, kPassUp);
    status = (status == kSendPassed && ownerStatus == kSendNotHandled) ? kSendPassed : ownerStatus;
  }
  // An object already noted is kept, so the one that recorded the failure first is the one
  // reported.
  if (status == kSendError && !gFailedMessageObject) gFailedMessageObject = this;
  return status;
}

// Only an error gives 0. A message that was not handled or was passed counts as success, so a
// group without a handler does not stop the sequence.
int Card::sendGroupCached(BaseObject* group, uint8_t bit, int message) {
  int s = group->sendCachedMessage(bit, engineMessageText(static_cast<EngineMessage>(message)));
  return s == kSendError ? 0 : 1;
}

// A group that is also on otherCard is left out: between two cards that share a background, that
// background gets no enter or leave messages. A null otherCard leaves nothing out.
bool Card::isExclusiveGroup(ControlEntry* entry, bool background, Card* otherCard) {
  Control* control = entry->getControl();
  if (!isGroup(control) || isBackgroundGroup(control) != background) return false;
  return !otherCard || !otherCard->hasControlId(control->id);
}

// Groups nested in a group get the same messages: depth first on entering, deepest first on
// leaving.
int Card::sendBackgroundEnterMessages(int phase, Card* otherCard) {
  // Phase 0 stands for entering and any other value for entered. For each group the card is told
  // first, with the group's id, then the group itself, then the groups nested in it. The first
  // error stops the whole sequence with 0.
  if (!entries) return 1;
  // The list is tested again on each round because a handler may have emptied it.
  for (ControlEntry* e = entries; e && entries; e = following(entries, e)) {
    if (!isExclusiveGroup(e, true, otherCard)) continue;
    Control* group = e->getControl();
    int notice = phase == 0 ? kMessageBackgroundEnteringNotice : kMessageBackgroundEnteredNotice;
    if (sendMessageWithNumber(engineMessageText(static_cast<EngineMessage>(notice)),
                              static_cast<int32_t>(group->id)) == kSendError)
      return 0;
    if (!sendGroupCached(group, phase == 0 ? kCacheGroupEntering : kCacheGroupEntered,
                         phase == 0 ? kMessageGroupEntering : kMessageGroupEntered))
      return 0;
    if (!static_cast<Group*>(group)->sendNestedEnterMessages(phase)) return 0;
  }
  return 1;
}

// Within a group the order is the reverse of entering: nested groups, then the group, then the
// notice to the card. The groups themselves are still taken in list order.
int Card::sendBackgroundLeaveMessages(Card* otherCard) {
  if (!entries) return 1;
  for (ControlEntry* e = entries; e && entries; e = following(entries, e)) {
    if (!isExclusiveGroup(e, true, otherCard)) continue;
    Control* group = e->getControl();
    if (!static_cast<Group*>(group)->sendNestedLeaveMessages()) return 0;
    if (!sendGroupCached(group, kCacheGroupLeaving, kMessageGroupLeaving)) return 0;
    if (sendMessageWithNumber(engineMessageText(kMessageBackgroundLeftNotice),
                              static_cast<int32_t>(group->id)) == kSendError)
      return 0;
  }
  return 1;
}

// Null as the other card means that no group is skipped as shared. Unlike background groups, these
// bring no notice to the card itself.
int Card::sendCardGroupEnterMessages(int phase) {
  if (!entries) return 1;
  for (ControlEntry* e = entries; e && entries; e = following(entries, e)) {
    if (!isExclusiveGroup(e, false, nullptr)) continue;
    auto* group = static_cast<Group*>(e->getControl());
    if (!sendGroupCached(group, phase == 0 ? kCacheGroupEntering : kCacheGroupEntered,
                         phase == 0 ? kMessageGroupEntering : kMessageGroupEntered) ||
        !group->sendNestedEnterMessages(phase))
      return 0;
  }
  return 1;
}

// Groups leave from the last entry to the first, the reverse of the order in which they entered.
// The entry below is read before any message goes out.
int Card::sendCardGroupLeaveMessages() {
  if (!entries) return 1;
  for (ControlEntry* e = entries->prevAs<ControlEntry>(); e && entries;) {
    ControlEntry* below = e == entries ? nullptr : e->prevAs<ControlEntry>();
    if (isExclusiveGroup(e, false, nullptr) &&
        (!static_cast<Group*>(e->getControl())->sendNestedLeaveMessages() ||
         !sendGroupCached(e->getControl(), kCacheGroupLeaving, kMessageGroupLeaving)))
      return 0;
    e = below;
  }
  return 1;
}

// The message goes to the card, with the group's id as its parameter; the groups themselves
// receive nothing.
int Card::notifyBackgroundGroups(StringRef message, Card* otherCard) {
  if (!entries) return 1;
  for (ControlEntry* e = entries; e && entries; e = following(entries, e)) {
    if (!isExclusiveGroup(e, true, otherCard)) continue;
    if (sendMessageWithNumber(message, static_cast<int32_t>(e->getControl()->id)) == kSendError) return 0;
  }
  return 1;
}

// --- Properties ---

Rect Card::getContentRect() {
  // Without a visible control the answer is this empty rectangle in the middle of the card's size:
  // a card of 400 by 300 gives 200,150 with no width or height.
  Rect content{static_cast<int16_t>(rect.width / 2), static_cast<int16_t>(rect.height / 2), 0, 0};
  if (entries)
    for (ControlEntry* e = entries; e; e = following(entries, e)) {
      Control* control = e->getControl();
      if (!control || !control->isVisibleThroughGroups()) continue;
      // Width 0 means that nothing has been collected yet. The first visible control then replaces
      // the starting point, which would otherwise be drawn into the union.
      content = content.width == 0 ? control->rect : unionRect(content, control->rect);
    }
  return content;
}

int Card::getProperty(uint32_t cardId, int code, ScriptValue& value, StringRef key, bool effective) {
  switch (code) {
    case kPropertyNumber:
    case kPropertyLayer: {
      Stack* stack = getStack();
      uint32_t position = 0;
      // The position is found by counting cards up to this one; a card without a stack reports 0.
      if (stack) stack->countObjects(kCardType, kAnyLayer, this, position);
      value.setUnsigned(position);
      return 1;
    }
    case kPropertyCantDelete: value.setText(booleanText(flags & kCardDeletionLocked)); return 1;
    case kPropertyMarked: value.setText(booleanText(flags & kCardMarked)); return 1;
    case kPropertyDontSearch: value.setText(booleanText(flags & kCardSearchExcluded)); return 1;
    case kPropertyConstantTrue358: value.setCString("true"); return 1;
    case kPropertyBackgroundIds:
    case kPropertyBackgroundNames:
    case kPropertyGroupIds:
    case kPropertyGroupNames: {
      // Four properties share one loop. The background forms skip other groups, while the group
      // forms list background groups as well.
      bool backgroundsOnly = code == kPropertyBackgroundIds || code == kPropertyBackgroundNames;
      const bool ids = code == kPropertyBackgroundIds || code == kPropertyGroupIds;
      int listed = ids ? kPropertyShortId : kPropertyShortName;
      value.clear();
      bool first = true;
      int ok = 1;
      if (!openCount) purgeUnresolvedEntries();
      if (entries)
        for (ControlEntry* e = entries; e && ok; e = following(entries, e)) {
          Control* control = e->getControl();
          if (!isGroup(control) || (backgroundsOnly && !isBackgroundGroup(control))) continue;
          ScriptValue line;
          if (!control->getProperty(cardId, listed, line, key, false)) {
            ok = 0;
            break;
          }
          line.ensureText();
          // The flag marks the first line, so that line feeds stand only between lines.
          value.appendText(line.text, kAppendLineFeed, first);
          first = false;
        }
      return ok;
    }
    case kPropertyDefaultButton: {
      // The focused default button takes precedence over the card's fixed one. With neither, the
      // value is empty and the call still succeeds.
      BaseObject* button =
          reinterpret_cast<BaseObject*>(focusedDefaultButton ? focusedDefaultButton : defaultButton);
      value.clear();
      return button ? button->getProperty(cardId, kPropertyLongId, value, key, false) : 1;
    }
    case kPropertyFormattedLeft:
    case kPropertyFormattedTop:
    case kPropertyFormattedWidth:
    case kPropertyFormattedHeight:
    case kPropertyFormattedRect: {
      Rect r = getContentRect();
      if (code == kPropertyFormattedLeft) value.setInteger(r.x);
      else if (code == kPropertyFormattedTop) value.setInteger(r.y);
      else if (code == kPropertyFormattedWidth) value.setInteger(r.width);
      else if (code == kPropertyFormattedHeight) value.setInteger(r.height);
      else {
        // 48 bytes hold four 32-bit numbers at their longest: four times 11 characters, three
        // commas and the closing zero.
        char text[48];
        // The text gives edges, not sizes: x 10, y 20, width 100 and height 50 become
        // "10,20,110,70".
        int n = std::snprintf(text, sizeof text, "%d,%d,%d,%d", r.x, r.y, r.x + r.width, r.y + r.height);
        value.setText(text, static_cast<uint32_t>(n));
      }
      return 1;
    }
    case kPropertyLockLocation:
    case kPropertyDisabled:
    case kPropertyEnabled:
    case kPropertyShadow:
    case kPropertyInvisible:
    case kPropertyVisible:
    case kPropertyToolTip:
    // These are refused here so that they do not reach BaseObject, which answers the codes not
    // listed.
    case kPropertyTraversalOn: recordError(kRuntimeNoSuchSetProperty); return 0;
    default: return BaseObject::getProperty(cardId, code, value, key, effective);
  }
}

int Card::setProperty(uint32_t cardId, int code, ScriptValue& value, StringRef propertyName, StringRef key,
                      bool raw) {
  // The flag properties only choose a mask and break to the shared code at the end; the other
  // cases return inside the switch.
  uint32_t mask = 0;
  switch (code) {
    case kPropertyNumber:
    case kPropertyLayer: {
      int32_t position = 0;
      value.ensureText();
      std::string word(value.text.view());
      const KeywordEntry* keyword = findKeyword(kCategoryExpression, word.c_str());
      if (keyword && keyword->kind == kWordObject &&
          (keyword->code == kOrdinalWordNext || keyword->code == kOrdinalWordPrevious)) {
        // The next or previous position, counted from where the card stands now.
        uint32_t current = 0;
        if (Stack* stack = getStack()) stack->countObjects(kCardType, kAnyLayer, this, current);
        // For a card at position 4, next gives 5 and previous gives 3.
        position = static_cast<int32_t>(current) + (keyword->code == kOrdinalWordNext ? 1 : -1);
      } else if (!parseInt32(value.text, position)) {
        recordError(kRuntimeBadInteger);
        return 0;
      }
      // A card whose owner is not a stack is not moved, yet the call reports success.
      if (owner && owner->getType() == kStackType) static_cast<Stack*>(owner)->moveCard(this, position);
      return 1;
    }
    case kPropertyCantDelete: mask = kCardDeletionLocked; break;
    case kPropertyMarked: mask = kCardMarked; break;
    case kPropertyDontSearch: mask = kCardSearchExcluded; break;
    // Setting this is accepted without effect, as reading it gives the same answer each time.
    case kPropertyConstantTrue358: return 1;
    case kPropertyLockLocation:
    case kPropertyDisabled:
    case kPropertyEnabled:
    case kPropertyShadow:
    case kPropertyInvisible:
    case kPropertyVisible:
    case kPropertyToolTip:
    case kPropertyTraversalOn:
    case kPropertyBottom:
    case kPropertyBottomLeft:
    case kPropertyBottomRight:
    case kPropertyHeight:
    case kPropertyLeft:
    case kPropertyLocation:
    case kPropertyRectangle:
    case kPropertyRight:
    case kPropertyTop:
    case kPropertyTopLeft:
    case kPropertyTopRight:
    case kPropertyWidth: recordError(kRuntimeNoSuchSetProperty); return 0;
    default: return BaseObject::setProperty(cardId, code, value, propertyName, key, raw);
  }
  bool on = false;
  // A value that is no boolean returns 0 before setFlags, so the flags stay as they were.
  if (!value.toBoolean(on, 0, 0, kRuntimeBadBoolean)) return 0;
  setFlags(on, mask);
  return 1;
}
