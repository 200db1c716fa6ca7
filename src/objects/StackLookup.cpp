// Finding a stack's cards, groups, controls, clips and substacks by ordinal, number, name and
// id; the object rings; counting; moving cards; ungrouping and editing a group in place.
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "media/AudioClip.h"
#include "media/VideoClip.h"
#include "objects/Card.h"
#include "objects/ControlEntry.h"
#include "objects/Group.h"
#include "objects/Selection.h"
#include "objects/Stack.h"
#include "objects/Templates.h"
#include "objects/Tools.h"
#include "platform/Platform.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"
#include "values/SortItems.h"

namespace {

// The word that names the current card like "this card".
constexpr char kCurrentCardWord[] = "active";
// sizeof counts the terminating zero, so the six letters give 7 - 1 = 6; a word of another length
// stops the build here.
static_assert(sizeof kCurrentCardWord - 1 == 6);
// The script of the temporary card on which a group is edited in place: it keeps the card's own
// messages from going further than the card while the group's children are edited alone.
constexpr char kEditingCardScript[] =
    "on cardPreOpening\nend cardPreOpening\non cardOpened\nend cardOpened\non cardLeaving\nend cardLeaving\n";

// A zero-based random index below n (0 for n = 0).
uint32_t randomUpTo(uint32_t n) {
  // Seeded once, on the first call, and shared by later calls.
  static std::minstd_rand generator(std::random_device{}());
  if (n == 0) return 0;
  return static_cast<uint32_t>(generator() % n);
}

// Reads the key as a decimal number not above the maximum (blanks around it allowed).
bool parseNumberKey(StringRef key, uint32_t maximum, uint32_t& number) {
  // Signs, inner blanks and an empty or blank key make the parse fail, and the caller's number is
  // then left untouched.
  uint32_t start = 0, end = key.length;
  while (start < end && isAsciiSpace(key.pointer[start])) ++start;
  while (end > start && isAsciiSpace(key.pointer[end - 1])) --end;
  if (start == end) return false;
  // 64 bits wide, so that one more digit cannot overflow before the comparison with the maximum.
  // With a maximum of 4294967295, "4294967296" reaches 429496729 * 10 + 6 and is refused.
  uint64_t value = 0;
  for (uint32_t i = start; i < end; ++i) {
    if (!isAsciiDigit(key.pointer[i])) return false;
    value = value * 10 + (key.pointer[i] - '0');
    if (value > maximum) return false;
  }
  number = static_cast<uint32_t>(value);
  return true;
}

// Rings are circular and known by their head, so the walk tests for the head after stepping; a
// null head is the empty ring and gives 0. The other ring walks here have the same shape.
template <class T>
uint32_t ringSize(T* head) {
  uint32_t size = 0;
  if (T* node = head) do {
      ++size;
      node = node->template nextAs<T>();
    } while (node != head);
  return size;
}

// The ordinal forms that give an index from a count; -1 for the others, -2 when the count is 0.
int64_t indexForForm(int form, uint32_t count) {
  // Relies on the enumerators from first to tenth being consecutive. The index comes back without
  // a look at the count, so the caller's walk must cope with one past the end.
  if (form >= kOrdinalFirst && form <= kOrdinalTenth) return form - kOrdinalFirst;
  if (form != kOrdinalLast && form != kOrdinalMiddle && form != kOrdinalAny) return -1;
  if (count == 0) return -2;
  if (form == kOrdinalLast) return count - 1;
  // Rounds towards the end for an even count: 5 objects give index 2, the third, and 4 objects
  // also give index 2.
  if (form == kOrdinalMiddle) return count / 2;
  return randomUpTo(count);
}

}  // namespace

// One counter shared by the stacks: an unchanged value means that no stack has announced a change
// to its controls since it was read.
uint64_t gControlsVersion = 1;

// Must follow each direct change to the controls ring, or findTopLevelControl would go on
// answering from an index of the old ring. The rebuild itself waits for the next lookup.
void Stack::controlsChanged() {
  controlIndexStale = true;
  ++gControlsVersion;
}

void Stack::registerObject(Control* object) {
  object->appendTo(controls);
  controlsChanged();
}

void Stack::unlinkObject(Control* object) {
  object->removeFrom(controls);
  controlsChanged();
}

// Answers from a vector of id and control pairs sorted by id, searched by halving. It holds the
// members of the rings themselves, so a control inside a group is not found here.
Control* Stack::findTopLevelControl(uint32_t controlId) {
  auto rebuild = [this]() {
    controlIndex.clear();
    // While a group is edited, controls holds its children and savedControls the stack's own ring.
    // Both are indexed, the children first, so that they win when ids are equal.
    for (Control* ring : {controls, editedGroup ? savedControls : nullptr}) {
      if (Control* control = ring) do {
          controlIndex.emplace_back(control->id, control);
          control = control->nextAs<Control>();
        } while (control != ring);
    }
    // Stable: of two controls with one id the first in ring order stays first.
    std::stable_sort(controlIndex.begin(), controlIndex.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    controlIndexStale = false;
  };
  if (controlIndexStale) rebuild();
  auto lookUp = [&]() -> Control* {
    auto at = std::lower_bound(controlIndex.begin(), controlIndex.end(), controlId,
                               [](const auto& entry, uint32_t wanted) { return entry.first < wanted; });
    return at != controlIndex.end() && at->first == controlId ? at->second : nullptr;
  };
  Control* found = lookUp();
  if (found && found->id != controlId) {
    // The control's id changed without notice: the index is rebuilt once.
    rebuild();
    // The changed control is now filed under its new id, so this finds another control that has
    // the wanted id, or null.
    found = lookUp();
  }
  return found;
}

void Stack::addAudioClip(AudioClip* clip) {
  // The clip gets a new id from this stack whatever id it had before, so references by the old id
  // do not carry over.
  clip->id = newObjectId();
  clip->owner = this;
  clip->appendTo(audioClips);
}

void Stack::removeAudioClip(AudioClip* clip) { clip->removeFrom(audioClips); }

void Stack::addVideoClip(VideoClip* clip) {
  clip->id = newObjectId();
  clip->owner = this;
  clip->appendTo(videoClips);
}

void Stack::removeVideoClip(VideoClip* clip) { clip->removeFrom(videoClips); }

// With upTo in the ring, the count is that object's number; with null, or an object that is not
// met, it is the total. The result arrives in count, which starts from 0, and the return value is
// true in either case.
bool Stack::countObjects(int type, int layer, BaseObject* upTo, uint32_t& count) {
  count = 0;
  auto countRing = [&](BaseObject* head, int onlyType) {
    if (BaseObject* node = head) do {
        if (onlyType == 0 || node->getType() == onlyType) ++count;
        // Tested after counting, so upTo counts itself: the third clip gives 3.
        if (node == upTo) return;
        node = node->nextAs<BaseObject>();
      } while (node != head);
  };
  switch (type) {
    case kStackType: countRing(substacks, 0); break;
    case kAudioClipType: countRing(audioClips, 0); break;
    case kVideoClipType: countRing(videoClips, 0); break;
    case kBackgroundCountType: countRing(controls, kGroupType); break;
    case kCardType: {
      // The same filter as in cardAtIndex. The two must agree, or a number counted here would lead
      // to a different card there.
      bool markedOnly = (stateFlags & kStackCountMarkedOnly) != 0;
      if (Card* first = searchedCards()) {
        Card* card = first;
        do {
          if (card->matchesFilter(countScope, markedOnly)) ++count;
          if (card == upTo) break;
          card = card->nextAs<Card>();
        } while (card != first);
      }
      break;
    }
    default:
      // Controls are numbered by the current card, not by the stack's ring; without controls or a
      // current card the count stays 0.
      if (controls && currentCard) currentCard->getControlNumber(type, layer, upTo, count, true);
      break;
  }
  return true;
}

// The index starts at 0 and counts the cards that pass the filter. If the first, third and fourth
// card pass, index 2 gives the fourth; past the last match the result is null, with no wrapping
// round.
Card* Stack::cardAtIndex(uint32_t index) {
  bool markedOnly = (stateFlags & kStackCountMarkedOnly) != 0;
  Card* first = searchedCards();
  if (!first) return nullptr;
  Card* card = first;
  do {
    if (card->matchesFilter(countScope, markedOnly)) {
      if (index == 0) return card;
      --index;
    }
    card = card->nextAs<Card>();
  } while (card != first);
  return nullptr;
}

// Finds cards alone; another type gives null. The lookup can change the stack, since one without
// cards gets its first card here.
Card* Stack::findObject(int form, StringRef key, int type) {
  if (type != kCardType) return nullptr;
  if (!searchedCards()) {
    // The template card is copied when there is one, otherwise a plain card is made.
    Card* card = gTemplateCard ? gTemplateCard->duplicate(false, false) : new (std::nothrow) Card();
    if (!card) return nullptr;
    card->owner = this;
    // The card has its id at once, as created cards do: fields and buttons keep per-card state
    // by card id, and 0 names the current card or the shared text there.
    card->id = newObjectId();
    cards = currentCard = card;
  }
  // Read again, because the card may just have been made.
  Card* ring = searchedCards();
  bool markedOnly = (stateFlags & kStackCountMarkedOnly) != 0;
  // This comes before the search by name, so a card that is itself named "active" is not reached
  // by that name.
  if (form == kOrdinalByNameOrNumber && key.equalsNoCase(StringRef::fromCString(kCurrentCardWord)))
    form = kOrdinalThis;

  if (form == kOrdinalThis) return currentCard ? currentCard : ring;
  if (form == kOrdinalNext || form == kOrdinalPrevious) {
    Card* start = currentCard ? currentCard : ring;
    Card* card = start;
    do {
      // Steps before testing, so the starting card is tried last: it is returned when it alone
      // passes the filter, and null means that no card does.
      card = form == kOrdinalNext ? card->nextAs<Card>() : card->prevAs<Card>();
      if (card->matchesFilter(countScope, markedOnly)) return card;
    } while (card != start);
    return nullptr;
  }
  uint32_t number = 0;
  if (form == kOrdinalById) {
    if (!parseNumberKey(key, 0xFFFFFFFFu, number)) return nullptr;
    // The current card is tried first, without the filter. This is skipped while a group is
    // edited, because the current card is then the temporary one, which carries the id of the card
    // it stands in for.
    if (!editedGroup && currentCard && currentCard->findById(kCardType, number, true)) return currentCard;
    Card* card = ring;
    do {
      if (card->id == number && card->matchesFilter(countScope, markedOnly)) return card;
      card = card->nextAs<Card>();
    } while (card != ring);
    return nullptr;
  }
  if (form == kOrdinalByNameOrNumber) {
    // A key made of digits is a position and is not tried as a name: "3" asks for index 2, and "0"
    // finds nothing.
    if (parseNumberKey(key, 0xFFFFFFFFu, number)) return number == 0 ? nullptr : cardAtIndex(number - 1);
    Card* card = ring;
    do {
      if (card->findByName(kCardType, key) && card->matchesFilter(countScope, markedOnly)) return card;
      card = card->nextAs<Card>();
    } while (card != ring);
    return nullptr;
  }
  uint32_t count = 0;
  // The count is worked out just for the forms that depend on it; first to tenth do without.
  if (form == kOrdinalLast || form == kOrdinalMiddle || form == kOrdinalAny)
    countObjects(kCardType, 0, nullptr, count);
  // Both negative answers, an unsuitable form and an empty count, become null. The form for the
  // tenth with four cards gives index 9, and cardAtIndex then runs out of cards.
  int64_t index = indexForForm(form, count);
  return index < 0 ? nullptr : cardAtIndex(static_cast<uint32_t>(index));
}

Group* Stack::findBackground(int form, StringRef key, int type) {
  if (type != kGroupType) return nullptr;
  // While a group is edited, the stack's own groups are in the saved ring; controls then holds the
  // children of the edited group.
  Control* ring = editedGroup ? savedControls : controls;
  if (!ring) return nullptr;
  auto firstGroupOfCard = [&]() -> BaseObject* {
    return currentCard ? currentCard->findControlByOrdinal(kOrdinalFirst, kGroupType, kBackgroundCountType)
                       : nullptr;
  };
  if (form == kOrdinalThis) return editedGroup ? editedGroup : static_cast<Group*>(firstGroupOfCard());
  if (form == kOrdinalNext || form == kOrdinalPrevious) {
    BaseObject* start = firstGroupOfCard();
    if (!start) return nullptr;
    BaseObject* object = start;
    do {
      // Starts from the current card's first group and passes over ring members that are not
      // groups. Coming round to the start returns that same group when it is the only one.
      object = form == kOrdinalNext ? object->nextAs<BaseObject>() : object->prevAs<BaseObject>();
      if (object->getType() == kGroupType) return static_cast<Group*>(object);
    } while (object != start);
    return nullptr;
  }
  uint32_t number = 0;
  if (form == kOrdinalById) {
    if (!parseNumberKey(key, 0xFFFFFFFFu, number)) return nullptr;
    Control* object = ring;
    do {
      if (BaseObject* found = object->findById(kGroupType, number, true)) return static_cast<Group*>(found);
      object = object->nextAs<Control>();
    } while (object != ring);
    return nullptr;
  }
  int64_t index;
  if (form == kOrdinalByNameOrNumber) {
    // A key that is not a number is taken as a name, and the first match in ring order wins.
    if (!parseNumberKey(key, 0xFFFFFFFFu, number)) {
      Control* object = ring;
      do {
        if (BaseObject* found = object->findByName(kGroupType, key)) return static_cast<Group*>(found);
        object = object->nextAs<Control>();
      } while (object != ring);
      return nullptr;
    }
    if (number == 0) return nullptr;
    index = number - 1;
  } else {
    uint32_t count = 0;
    countObjects(kGroupType, 0, nullptr, count);
    index = indexForForm(form, count);
    if (index < 0) return nullptr;
  }
  // The index starts at 0, and the same counter is handed to the ring's objects in turn until one
  // answers.
  uint32_t counter = static_cast<uint32_t>(index);
  Control* object = ring;
  do {
    if (BaseObject* found = object->findByNumber(kGroupType, counter)) return static_cast<Group*>(found);
    object = object->nextAs<Control>();
  } while (object != ring);
  return nullptr;
}

// Finds clips: the audio type searches the audio ring, and any other type the video ring. Forms
// relative to a current object give null, as indexForForm has no index for them.
BaseObject* Stack::findByOrdinal(int form, StringRef key, int type) {
  BaseObject* ring =
      type == kAudioClipType ? static_cast<BaseObject*>(audioClips) : static_cast<BaseObject*>(videoClips);
  uint32_t number = 0;
  int64_t index;
  if (form == kOrdinalById) {
    if (!parseNumberKey(key, 0xFFFFFFFFu, number)) return nullptr;
    return findClipById(type, number);
  }
  if (form == kOrdinalByNameOrNumber) {
    if (!parseNumberKey(key, 0xFFFFFFFFu, number)) return findClipByName(type, key);
    if (number == 0) return nullptr;
    index = number - 1;
  } else {
    index = indexForForm(form, ringSize(ring));
    if (index < 0) return nullptr;
  }
  if (BaseObject* clip = ring) do {
      // Number 3 arrives as index 2, which reaches 0 at the third clip; a number beyond the ring
      // lets the walk end and gives null.
      if (index-- == 0) return clip;
      clip = clip->nextAs<BaseObject>();
    } while (clip != ring);
  return nullptr;
}

// Walks the cards ring as it stands, which is the temporary card alone while a group is edited.
// findCardByIdForEditing walks the ring that findObject uses instead. Neither applies the card
// filter.
Card* Stack::findCardById(uint32_t cardId) {
  if (Card* card = cards) do {
      if (card->id == cardId) return card;
      card = card->nextAs<Card>();
    } while (card != cards);
  return nullptr;
}

Card* Stack::findCardByIdForEditing(uint32_t cardId) {
  Card* ring = searchedCards();
  if (Card* card = ring) do {
      if (card->id == cardId) return card;
      card = card->nextAs<Card>();
    } while (card != ring);
  return nullptr;
}

// Asks the objects in ring order, first those in controls and then, while a group is edited, the
// stack's saved ones. searchGroups decides whether a group is searched by findByIdDeep or asked
// like another control.
BaseObject* Stack::findObjectById(int type, uint32_t objectId, bool searchGroups) {
  for (Control* ring : {controls, editedGroup ? savedControls : nullptr}) {
    if (Control* object = ring) do {
        BaseObject* found = searchGroups && object->getType() == kGroupType
                                ? static_cast<Group*>(object)->findByIdDeep(type, objectId)
                                : object->findById(type, objectId, false);
        if (found) return found;
        object = object->nextAs<Control>();
      } while (object != ring);
  }
  return nullptr;
}

BaseObject* Stack::findObjectByName(int type, StringRef objectName) {
  if (Control* object = controls) do {
      if (BaseObject* found = object->findByName(type, objectName)) return found;
      object = object->nextAs<Control>();
    } while (object != controls);
  return nullptr;
}

BaseObject* Stack::findClipById(int type, uint32_t clipId) {
  BaseObject* ring =
      type == kAudioClipType ? static_cast<BaseObject*>(audioClips) : static_cast<BaseObject*>(videoClips);
  if (BaseObject* clip = ring) do {
      if (clip->id == clipId) return clip;
      clip = clip->nextAs<BaseObject>();
    } while (clip != ring);
  return nullptr;
}

BaseObject* Stack::findClipByName(int type, StringRef clipName) {
  BaseObject* ring =
      type == kAudioClipType ? static_cast<BaseObject*>(audioClips) : static_cast<BaseObject*>(videoClips);
  if (BaseObject* clip = ring) do {
      if (clip->nameEquals(clipName)) return clip;
      clip = clip->nextAs<BaseObject>();
    } while (clip != ring);
  return nullptr;
}

// Begins with the main stack and goes on through its substacks in ring order. The stack it is
// called on gets no preference, so a caller that wants its own objects first must ask them first,
// as findObjectByIdAnywhere does.
BaseObject* Stack::findObjectByIdInFamily(int type, uint32_t objectId) {
  bool clip = type == kAudioClipType || type == kVideoClipType;
  Stack* main = getMainStack();
  if (BaseObject* found =
          clip ? main->findClipById(type, objectId) : main->findObjectById(type, objectId, false))
    return found;
  if (Stack* sub = main->substacks) do {
      if (BaseObject* found =
              clip ? sub->findClipById(type, objectId) : sub->findObjectById(type, objectId, false))
        return found;
      sub = sub->nextAs<Stack>();
    } while (sub != main->substacks);
  return nullptr;
}

// Widens the search step by step: this stack, its family, then the application's open stacks. The
// nearest object wins when an id occurs more than once.
BaseObject* Stack::findObjectByIdAnywhere(int type, uint32_t objectId) {
  if (objectId == 0) return nullptr;
  bool clip = type == kAudioClipType || type == kVideoClipType;
  if (BaseObject* found = clip ? findClipById(type, objectId) : findObjectById(type, objectId, false))
    return found;
  if (BaseObject* found = findObjectByIdInFamily(type, objectId)) return found;
  return gApplication ? gApplication->findObjectInOpenStacks(type, objectId) : nullptr;
}

BaseObject* Stack::findObjectByNameInFamily(int type, StringRef objectName) {
  bool clip = type == kAudioClipType || type == kVideoClipType;
  Stack* main = getMainStack();
  if (BaseObject* found =
          clip ? main->findClipByName(type, objectName) : main->findObjectByName(type, objectName))
    return found;
  if (Stack* sub = main->substacks) do {
      if (BaseObject* found =
              clip ? sub->findClipByName(type, objectName) : sub->findObjectByName(type, objectName))
        return found;
      sub = sub->nextAs<Stack>();
    } while (sub != main->substacks);
  return nullptr;
}

// A number is tried as an id first and, if nothing has that id, as a name, so an object named "12"
// is still found when no object has the id 12.
BaseObject* Stack::findObjectByTypeAndKey(int type, StringRef key) {
  uint32_t number = 0;
  if (parseNumberKey(key, 0xFFFFFFFFu, number))
    if (BaseObject* found = findObjectByIdAnywhere(type, number)) return found;
  bool clip = type == kAudioClipType || type == kVideoClipType;
  if (BaseObject* found = clip ? findClipByName(type, key) : findObjectByName(type, key)) return found;
  if (BaseObject* found = findObjectByNameInFamily(type, key)) return found;
  return gApplication ? gApplication->findObjectByName(type, key) : nullptr;
}

Stack* Stack::findSubstackByAlternateId(uint32_t key) {
  // 0 stands for no alternate id; without this test it would match a stack that has none.
  if (key == 0) return nullptr;
  if (alternateId == key) return this;
  Stack* main = getMainStack();
  if (Stack* sub = main->substacks) do {
      if (sub->alternateId == key) return sub;
      sub = sub->nextAs<Stack>();
    } while (sub != main->substacks);
  return nullptr;
}

bool Stack::cardHoldsControl(uint32_t cardId, BaseObject* control) {
  Card* card = findCardById(cardId);
  // An id that matches no card falls back to the current card.
  if (!card) card = currentCard;
  return card && control && card->hasControlId(control->id);
}

// Moves the point by the difference between the two stacks' origins: with this stack at x 100 and
// the other at 40, an x of 10 becomes 70. Without another stack the point stays as it is.
void Stack::convertPointFrom(Stack* other, int16_t& x, int16_t& y) {
  if (!other) return;
  x = static_cast<int16_t>(x + rect.x - other->rect.x);
  y = static_cast<int16_t>(y + rect.y - other->rect.y);
}

void Stack::moveCard(Card* card, int32_t position) {
  if (!card) return;
  // Unlinked first, so the position is counted among the remaining cards and is the place the card
  // ends up in.
  card->removeFrom(cards);
  if (!cards || position <= 1) {
    card->prependTo(cards);
  } else {
    Card* after = cards;
    // Stops at the card that will come before the moved one. For position 3 in A B D it stops at
    // B, giving A B C D; a position past the end stops at the last card.
    for (int32_t i = 1; i < position - 1 && after->next != cards; ++i) after = after->nextAs<Card>();
    after->insertAfter(card);
  }
  updateTitle();
}

// The new card goes behind the current card when that belongs to this stack, otherwise to the end.
// The current card changes only if there was none, and the new card's owner is not set here.
void Stack::addCard(Card* card) {
  if (!card) return;
  if (currentCard && currentCard->owner == this && cards) currentCard->insertAfter(card);
  else card->appendTo(cards);
  if (!currentCard) currentCard = card;
  updateTitle();
}

void Stack::removeCard(Card* card) {
  if (!card) return;
  // The successor has to be picked while the card is still linked; a card alone in its ring leaves
  // no current card.
  if (currentCard == card) currentCard = card->isAlone() ? nullptr : card->nextAs<Card>();
  // Otherwise stopEditingBackground would return to a card that is no longer in the stack.
  if (savedCurrentCard == card) savedCurrentCard = nullptr;
  card->removeFrom(cards);
  updateTitle();
}

void Stack::ungroup(Group* group) {
  if (!group || !currentCard) return;
  if (gObjectSelection) gObjectSelection->clear(1);
  // Fetched before the group leaves the card; if the card refuses to give it up, the group keeps
  // its children.
  Control* children = group->getChildrenForLayer();
  if (!currentCard->removeControl(group, false, true)) return;
  group->children = nullptr;
  // The children are noted in a list first, so the work below does not depend on their ring links.
  std::vector<Control*> moved;
  if (Control* child = children) do {
      moved.push_back(child);
      child = child->nextAs<Control>();
    } while (child != children);
  for (Control* child : moved) {
    child->owner = this;
    // Finding the child itself is no clash; a different object of that type with the same id is.
    BaseObject* clash = findObjectById(child->getType(), child->id, false);
    if (clash && clash != child) {
      std::fprintf(stderr, "%s: ungrouped control id %u clashes; given a new id\n",
                   gProgramPath ? gProgramPath : "xk", static_cast<unsigned>(child->id));
      // Changed before addControl, because cards are asked for their controls by id.
      child->id = newObjectId();
    }
    currentCard->addControl(child, false);
    if (gObjectSelection) gObjectSelection->add(child);
  }
  // The children go into the controls ring where the group was, and the group leaves it.
  if (children) {
    // Noted before the insertion, as the head decides where the ring starts. With the group G as
    // head of G A B and children X Y, inserting behind B gives G A B X Y; making X the head gives
    // X Y G A B, and removing G leaves X Y A B.
    bool groupWasHead = controls == group;
    group->prev->insertAfter(children);
    if (groupWasHead) controls = children;
  }
  group->removeFrom(controls);
  controlsChanged();
  // The owner is what takeUngroupedGroup later checks, since groups of different stacks share the
  // ring.
  group->owner = this;
  group->prependTo(gUngroupedGroups);
  redrawRect(currentCard->rect);
}

// Looks at the front alone, which is the group ungrouped last. If that one belongs to another
// stack the answer is null, even when a group of this stack lies behind it.
Group* Stack::takeUngroupedGroup() {
  Control* group = gUngroupedGroups;
  if (!group || group->owner != this || group->getType() != kGroupType) return nullptr;
  group->removeFrom(gUngroupedGroups);
  return static_cast<Group*>(group);
}

void Stack::purgeUnusedGroups() {
  // Puts the stack's own controls and cards back first; during editing both rings belong to the
  // edited group.
  stopEditingBackground();
  // Collected during the walk and unlinked afterwards, because unlinking would break the ring
  // being walked.
  std::vector<Control*> unused;
  if (Control* object = controls) do {
      object->groupForwardedOperation();
      if (object->getType() == kGroupType && (object->flags & kGroupCardOnly)) {
        bool held = false;
        if (Card* card = cards) do {
            if (card->hasControlId(object->id)) held = true;
            card = card->nextAs<Card>();
          } while (!held && card != cards);
        // Groups without kGroupCardOnly are kept even if no card holds them; in a stack without
        // cards, a group with the flag counts as unused.
        if (!held) unused.push_back(object);
      }
      object = object->nextAs<Control>();
    } while (object != controls);
  // A handler may still hold an unused group: it is parked and deleted between events.
  for (Control* group : unused) {
    group->removeFrom(controls);
    group->appendTo(gDeferredDeletions);
  }
  if (!unused.empty()) controlsChanged();
  if (Stack* sub = substacks) do {
      sub->purgeUnusedGroups();
      sub = sub->nextAs<Stack>();
    } while (sub != substacks);
}

void Stack::startEditingBackground(Group* group) {
  if (!openCount || !group) return;
  // Moving straight from one group to another closes the first session properly;
  // stopEditingBackground clears the selection itself.
  if (editedGroup) {
    stopEditingBackground();
  } else {
    if (gObjectSelection) gObjectSelection->clear(1);
    loseFocus();
  }
  // Made before the rings are exchanged, so a failed allocation leaves the group its children and
  // the stack its controls.
  Card* editingCard = new (std::nothrow) Card();
  if (!editingCard) return;
  if (currentCard) {
    currentCard->close();
    if (gPlatform) gPlatform->cancelMessages(currentCard, StringRef());
  }
  // From here until stopEditingBackground, the stack's own rings live in the saved fields, while
  // controls and cards stand for the edited group. editedGroup being set is what tells the lookups
  // so.
  savedControls = controls;
  savedCurrentCard = currentCard;
  savedCards = cards;
  controls = group->getChildrenForLayer();
  // The children now belong to the stack's controls ring, and the group must not hold them as
  // well.
  group->setChildren(nullptr);
  editedGroup = group;
  controlsChanged();
  editingCard->owner = this;
  // Per-card state of fields and buttons is kept by card id, so with the same id the children show
  // the state they have on the real card.
  editingCard->id = savedCurrentCard ? savedCurrentCard->id : 0;
  editingCard->setScript(StringRef::fromCString(kEditingCardScript));
  cards = currentCard = editingCard;
  if (Control* control = controls) do {
      editingCard->addControl(control, false);
      control = control->nextAs<Control>();
    } while (control != controls);
  // Opened after the children have been added, so they are on the card by then.
  editingCard->open();
  editingCard->setSize(rect.width, rect.height);
  redrawRect(editingCard->rect);
  updateTitle();
}

void Stack::stopEditingBackground() {
  if (!editedGroup) return;
  if (gObjectSelection) gObjectSelection->clear(1);
  Card* editingCard = currentCard;
  if (editingCard) editingCard->close();
  // The controls of the temporary card are the group's children again, in the card's layer
  // order (any the card does not show follow on top). The group fits itself to them once they
  // are its children.
  Group* group = editedGroup;
  // The ring is built anew by moving controls over one at a time, which takes over any change of
  // layers, additions and removals made during editing.
  Control* children = nullptr;
  if (editingCard && editingCard->entries) {
    ControlEntry* first = editingCard->entries;
    ControlEntry* e = first;
    do {
      Control* control = e->getControl();
      if (control && controls) {
        control->removeFrom(controls);
        control->appendTo(children);
      }
      e = e->nextAs<ControlEntry>();
    } while (e != first);
  }
  // Each removal moves the head on, and taking out the last control leaves null, which ends the
  // loop.
  while (Control* rest = controls) {
    rest->removeFrom(controls);
    rest->appendTo(children);
  }
  // Announced here as well as after the exchange below, so a lookup made while the group takes its
  // children back does not use the old index.
  controlsChanged();
  group->setChildren(children);
  group->recomputeGeometry(false);
  controls = savedControls;
  cards = savedCards;
  currentCard = savedCurrentCard;
  savedControls = nullptr;
  savedCards = nullptr;
  savedCurrentCard = nullptr;
  editedGroup = nullptr;
  controlsChanged();
  if (currentCard) {
    currentCard->open();
    // Fits the card to the size the stack has now, which may differ from the one it had when
    // editing began.
    currentCard->setSize(rect.width, rect.height);
    redrawRect(currentCard->rect);
  }
  // Parked instead of deleted at once, like the unused groups in purgeUnusedGroups.
  if (editingCard) editingCard->appendTo(gDeferredDeletions);
  receiveFocus();
  updateTitle();
  if (gCurrentTool != kToolHelp && windowMode == kWindowModeEditable && isEditLocked(false) &&
      gCurrentTool == kToolPointer && gObjectSelection)
    gObjectSelection->add(group);
}

// Keeps the id, not the group; null gives 0. The scope stays in force for countObjects,
// cardAtIndex and findObject until it is set again.
void Stack::setCountScope(BaseObject* group) { countScope = group ? group->id : 0; }

// One ring for the stacks together, newest group first; a group's owner tells which stack it came
// from.
Control* gUngroupedGroups = nullptr;

// Sorts in three steps: keys are made card by card, the ring is checked against the copy taken at
// the start, and then it is relinked. With markedOnly, unmarked cards keep their places. A result
// of false means the ring changed meanwhile and was not reordered.
bool Stack::sortCards(uint32_t direction, uint32_t kind, SortKeyMaker& keys, bool markedOnly) {
  std::vector<Card*> ring;
  if (Card* card = cards) do {
      ring.push_back(card);
      card = card->nextAs<Card>();
    } while (card != cards);
  std::vector<SortRecord> records;
  std::vector<size_t> places;  // the ring positions of the cards that are sorted
  for (size_t i = 0; i < ring.size(); ++i) {
    if (markedOnly && !ring[i]->isMarked()) continue;
    SortRecord record;
    record.index = static_cast<uint32_t>(i);
    records.push_back(record);
    places.push_back(i);
  }
  Card* const current = currentCard;
  for (SortRecord& record : records) {
    // Each card becomes the current one while its key is made, so an expression about the current
    // card speaks of the card being sorted.
    currentCard = ring[record.index];
    keys.makeKey(record);
  }
  // Put back before the check, so that a result of false also leaves the earlier current card in
  // place.
  currentCard = current;
  // A key expression may have run a handler that changed the cards.
  size_t still = 0;
  if (Card* card = cards) do {
      // The bound is tested first, since a card added meanwhile would lead past the end of the
      // copy; the comparison after the loop catches cards that went missing.
      if (still >= ring.size() || ring[still] != card) return false;
      ++still;
      card = card->nextAs<Card>();
    } while (card != cards);
  if (still != ring.size()) return false;
  sortItems(records.data(), records.size(), direction, kind);
  std::vector<Card*> order = ring;
  // Fills the sorted cards into the places the sorted ones held. In A B C D with B and D marked
  // and D sorting first, places 1 and 3 receive D and B, which gives A D C B.
  for (size_t i = 0; i < records.size(); ++i) order[places[i]] = ring[records[i].index];
  for (Card* card : order) {
    // Taking each card out and appending it in the new order leaves the ring in that order after
    // the last one, with its first card as the head.
    card->removeFrom(cards);
    card->appendTo(cards);
  }
  updateTitle();
  return true;
}
