// Construction, copying, destruction, open and close, and the base behaviour of the virtual
// operations of the base object.
#include "objects/BaseObject.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "images/ImageCache.h"
#include "net/Socket.h"
#include "objects/Card.h"
#include "objects/Control.h"
#include "objects/Group.h"
#include "objects/MessageState.h"
#include "objects/ScriptEngine.h"
#include "objects/Selection.h"
#include "objects/SharedScripts.h"
#include "objects/Stack.h"
#include "objects/UndoRecorder.h"
#include "objects/Visitor.h"
#include "platform/Platform.h"
#include "script/ErrorList.h"
#include "script/Parameter.h"
#include "shell/Allocator.h"
#include "shell/ShellGlobals.h"
#include "values/ArrayValue.h"
#include "values/Variable.h"

// Gives every object its life cycle, its owned data and the default answers of its operations.
// Opening is counted, so the first open() acquires colours and pattern images and the last close()
// gives the images back. Copying duplicates texts, colours and property sets, while the destructor
// first closes the object, then takes it out of the globals and services that may point to it, and
// frees its memory last. Questions about the stack or the pointer climb the owner chain, and
// operations a class has to supply report themselves as unsupported. Changes to opening, shared
// scripts or compiled scripts call noteMessagePathChanged().
uint8_t gFreeScriptsOnClose = 0;
// When set, hitTest() and the focus search accept hidden objects too.
uint8_t gShowInvisibleObjects = 0;

namespace {

// Run-time errors of the base property operations for codes no class handles.

char* duplicateBytes(StringRef text) {
  // One byte more than the text for the closing zero, since a StringRef carries a length and need
  // not end in one. Null when memory runs out; the caller owns the result.
  char* copy = static_cast<char*>(allocateMemory(text.length + 1));
  if (!copy) return nullptr;
  copyBytes(copy, text.pointer, text.length);
  copy[text.length] = '\0';
  return copy;
}

// A deep copy of one property set: the name copied, the array copied element by element.
Variable* copyPropertySet(const Variable& source) {
  Variable* set = new (std::nothrow) Variable(StringRef());
  if (!set) return nullptr;
  if (source.name.length) {
    char* nameCopy = duplicateBytes(source.name);
    // `ownedName` keeps the allocation and `name` is a view of the same bytes, so the two have to
    // be set together.
    set->ownedName = reinterpret_cast<uint8_t*>(nameCopy);
    set->name = nameCopy ? StringRef(nameCopy, source.name.length) : StringRef();
  }
  set->value.assign(source.value);
  return set;
}

}  // namespace

// The defaults pass each kind on to a more general one: a group goes to visitControl() and from
// there to visitObject().
bool Visitor::visitControl(Control* control) { return visitObject(control); }
bool Visitor::visitStack(Stack* stack) { return visitObject(stack); }
bool Visitor::visitCard(Card* card) { return visitObject(card); }
bool Visitor::visitGroup(Group* group) { return visitControl(group); }

BaseObject::BaseObject() { noteMessagePathChanged(); }

// The list links start fresh instead of being copied, so the new object is in no ring yet. An
// original without an owner gives a copy owned by the default stack. The compiled script is not
// shared; only the script's text is duplicated.
BaseObject::BaseObject(const BaseObject& other)
    : ListNode(),
      owner(other.owner ? other.owner : static_cast<BaseObject*>(gDefaultStack)),
      flags(other.flags),
      rect(other.rect),
      stateFlags(other.stateFlags & ~uint32_t{kSelected | kOwnsSharedScript}),  // no entry is bound to a copy
      fontIndex(other.fontIndex),
      lineHeight(other.lineHeight),
      slotMask(other.slotMask),
      alternateId(other.alternateId),
      lineWidth(other.lineWidth),
      shadowDistance(other.shadowDistance),
      ink(other.ink),
      extraFlags(other.extraFlags),
      blendLevel(other.blendLevel) {
  noteMessagePathChanged();
  name = duplicateCString(other.name);
  script = duplicateCString(other.script);
  hintText = duplicateCString(other.hintText);
  if (other.colorCount) {
    colors = static_cast<Color*>(allocateMemory(other.colorCount * sizeof(Color)));
    colorNames = static_cast<char**>(allocateMemory(other.colorCount * sizeof(char*)));
    // The count is set only when both arrays exist. If one allocation fails it keeps its starting
    // value, and the comparison of the counts below notices.
    if (colors && colorNames) {
      colorCount = other.colorCount;
      for (uint16_t i = 0; i < colorCount; ++i) {
        colors[i] = other.colors[i];
        colorNames[i] = duplicateCString(other.colorNames[i]);
      }
    }
  }
  if (other.patternCount) {
    patternIds = static_cast<uint32_t*>(allocateMemory(other.patternCount * sizeof(uint32_t)));
    patternImages =
        static_cast<PatternImageHandle*>(allocateMemory(other.patternCount * sizeof(PatternImageHandle)));
    if (patternIds && patternImages) {
      patternCount = other.patternCount;
      for (uint16_t i = 0; i < patternCount; ++i) {
        patternIds[i] = other.patternIds[i];
        // Images are not shared with the original: open() acquires them for the copy from the ids.
        patternImages[i] = nullptr;
      }
    }
  }
  if (colorCount != other.colorCount || patternCount != other.patternCount) {
    // Memory ran out: keep the slot mask consistent with what was copied.
    freeColorsAndPatterns();
    slotMask = 0;
  }
  // `tail` points at the link to fill next, so the sets keep their order without a special case
  // for the first. The order matters because obtainPropertySet() finds sets by position.
  Variable** tail = &userPropertySets;
  for (const Variable* set = other.userPropertySets; set; set = set->next) {
    Variable* copy = copyPropertySet(*set);
    if (!copy) break;
    *tail = copy;
    tail = &copy->next;
  }
  // The copy borrows the same script, with locals of its own (a failed copy borrows nothing).
  if (other.sharedScriptUse) sharedScriptUse = other.sharedScriptUse->cloneChain(this);
}

// Calls to virtual methods made in here reach the versions of this class, since the derived parts
// are already gone. Closing has to come first, as it still uses the patterns, the selection and
// the script that are released further down.
BaseObject::~BaseObject() {
  noteMessagePathChanged();
  while (openCount > 0) close();
  (void)BaseObject::endTracking(false, false);  // a tracking begun while the object was not open
  dropSharedScript();
  forgetSharedScriptObject(this);
  // These globals hold plain pointers, so each one that names this object is cleared before its
  // memory goes.
  if (gDebuggerObject == this) gDebuggerObject = nullptr;
  if (gPendingTraceDone == this) gPendingTraceDone = nullptr;
  if (gFailedMessageObject == this) gFailedMessageObject = nullptr;
  if (gErrorReportTarget == this) gErrorReportTarget = nullptr;
  if (gMessageTarget == this) gMessageTarget = nullptr;
  if (static_cast<BaseObject*>(gHookCard) == this) gHookCard = nullptr;
  // No message goes to an object being destroyed.
  if (gObjectSelection) gObjectSelection->forget(this);
  closeSocketsOfObject(this);
  if (gPlatform) gPlatform->cancelMessages(this, StringRef());
  if (gPlatform) gPlatform->stopMoving(this, false);  // a stack the move command moves, too
  markInReferenceList(gBackScripts);
  markInReferenceList(gFrontScripts);
  if (gUndoRecorder) gUndoRecorder->forget(this);
  if (gImageCache) gImageCache->forgetImage(this);  // a later image at this address is another
  // Has to happen before the script's text is freed, because the compiled form holds views into
  // it.
  dropCompiledScript();
  // Its breakpoints and watches, and what the engine kept of its script.
  gScriptEngine->forgetObject(this);
  freeMemory(name);
  freeColorsAndPatterns();
  freeMemory(script);
  freePropertySets();
  freeMemory(hintText);
}

// Also called by the copy constructor when only some of the arrays could be allocated, hence the
// test of `colorNames`. Pointers and counts are reset so that a second call finds nothing to free.
// The images themselves are given back by close(), not here.
void BaseObject::freeColorsAndPatterns() {
  for (uint16_t i = 0; i < colorCount; ++i) freeMemory(colorNames ? colorNames[i] : nullptr);
  freeMemory(colors);
  freeMemory(colorNames);
  freeMemory(patternIds);
  freeMemory(patternImages);
  colors = nullptr;
  colorNames = nullptr;
  patternIds = nullptr;
  patternImages = nullptr;
  colorCount = 0;
  patternCount = 0;
}

void BaseObject::dropCompiledScript() {
  noteMessagePathChanged();
  if (!compiledScript) return;
  Script* compiled = compiledScript;
  // The member is cleared before the deletion, so code reached from deleteScript() no longer finds
  // the script through this object.
  compiledScript = nullptr;
  messageCache = 0;
  gScriptEngine->deleteScript(compiled);
}

void BaseObject::leaveSelection() {
  if (!(stateFlags & kSelected)) return;
  if (gObjectSelection) gObjectSelection->remove(this);
  stateFlags &= ~uint32_t{kSelected};
}

void BaseObject::reportUnsupported(const char* operation) const {
  std::fprintf(stderr, "%s: can't %s %s \"%s\" (id %u)\n", gProgramPath ? gProgramPath : "xk", operation,
               getTypeName(), name ? name : "", static_cast<unsigned>(id));
}

bool BaseObject::acceptVisitor(int, Visitor& visitor) { return visitor.visitObject(this); }

int BaseObject::save(FileStream*, uint32_t) {
  // Waiting: every class that can be saved writes its own record; the classes still waiting
  // for theirs land here, and the save fails rather than drop the object.
  reportUnsupported("save");
  return 4;
}

int BaseObject::load(FileStream*, const char*) {
  reportUnsupported("load");
  return 2;
}

void BaseObject::open() {
  // Only the first of nested opens does the work; an object opened three times needs three calls
  // of close() before anything is released.
  if (openCount++ != 0) return;
  noteMessagePathChanged();
  // An id of 0 means that none was given yet. The stack hands out the number, so a stack cannot
  // get its own here.
  if (id == 0) {
    Stack* stack = getStack();
    if (stack && stack != static_cast<BaseObject*>(this)) {
      id = stack->newObjectId();
      stack->controlsChanged();  // a control of the controls ring may be the one
    }
  }
  if (gPlatform)
    for (uint16_t i = 0; i < colorCount; ++i) gPlatform->allocColor(colors[i], 0);
  for (uint16_t i = 0; i < patternCount; ++i) acquirePatternImage(i);
}

void BaseObject::close() {
  if (openCount == 0) return;
  if (--openCount != 0) return;
  noteMessagePathChanged();
  endTracking(false, true);
  // Waiting: colours are given back to the window-system layer once it keeps them.
  for (uint16_t i = 0; i < patternCount; ++i) releasePatternImage(i);
  leaveSelection();
  // A script that is still running keeps its compiled form, whatever the setting says.
  if (gFreeScriptsOnClose && runningCount == 0) dropCompiledScript();
}

bool BaseObject::focusNext(bool) {
  // Only answers whether the object could take the focus; it changes nothing. An object that
  // already has the focus says no.
  return (flags & kTakesFocus) && !(stateFlags & kHasFocus) &&
         ((flags & kVisible) || gShowInvisibleObjects) && !(flags & kDisabled);
}

bool BaseObject::focusPrevious(bool fromEnd) { return focusNext(fromEnd); }

void BaseObject::setChildUnderPointer(BaseObject* child) {
  if (owner) owner->setChildUnderPointer(child);
}

bool BaseObject::isAreaClear(BaseObject* control, const Rect& area) {
  // Without an owner there is nothing that could cover the area.
  return owner ? owner->isAreaClear(control, area) : true;
}

bool BaseObject::coversRect(const Rect&) {
  reportUnsupported("test the area of");
  return false;
}

// Waiting: the base properties come with the object property code; until then every code is
// unknown to the base class.
bool BaseObject::deleteObject() {
  reportUnsupported("delete");
  return false;
}

void BaseObject::placePasted() { reportUnsupported("place"); }

void BaseObject::applyUndo(UndoRecord*) { reportUnsupported("undo the change of"); }

// Climbs the owners until one answers for itself; an object without an owner counts as part of the
// default stack. Callers test the result for null.
Stack* BaseObject::getStack() { return owner ? owner->getStack() : gDefaultStack; }

void* BaseObject::getStackWindow() {
  Stack* stack = getStack();
  return stack ? stack->window : nullptr;
}

// A button that cannot be found blocks the entry; that is not a failure of the object.
bool BaseObject::resolveSharedScript() {
  if (sharedScriptUse) (void)bindSharedScript(sharedScriptUse);
  return true;
}

void BaseObject::dropSharedScript() {
  if (!sharedScriptUse) return;
  SharedScriptUse* use = sharedScriptUse;
  // Cleared before the chain is destroyed, so that nothing reached from there can follow the old
  // pointer.
  sharedScriptUse = nullptr;
  use->destroyChain();
  noteMessagePathChanged();
}

// Takes over `use`, which dropSharedScript() will later destroy. It must not be the chain already
// borrowed, because that one is destroyed first.
void BaseObject::borrowScript(SharedScriptUse* use) {
  dropSharedScript();
  sharedScriptUse = use;
  noteMessagePathChanged();
}

BaseObject* BaseObject::clone(bool, int) {
  reportUnsupported("copy");
  return nullptr;
}

// `counter` is the number of matches still to skip, shared by the whole search: with 2, the first
// two matches lower it to 1 and 0, and the third is returned. kAnyControlType matches each type
// numbered above it.
BaseObject* BaseObject::findByNumber(int type, uint32_t& counter) {
  if (type != getType() && !(type == kAnyControlType && getType() > kAnyControlType)) return nullptr;
  if (counter == 0) return this;
  --counter;
  return nullptr;
}

BaseObject* BaseObject::findByName(int type, StringRef key) {
  return (type == getType() || (type == kAnyControlType && getType() > kAnyControlType)) && nameEquals(key)
             ? this
             : nullptr;
}

BaseObject* BaseObject::findById(int type, uint32_t key, bool alsoAlternate) {
  if (type != getType() && !(type == kAnyControlType && getType() > kAnyControlType)) return nullptr;
  // An alternate id of 0 means none, so a key of 0 cannot match through it.
  return id == key || (alsoAlternate && alternateId != 0 && alternateId == key) ? this : nullptr;
}

// The reverse of findByNumber(): true ends the count at the target, which is itself included if
// its type matches. The third match therefore gives 3, whereas findByNumber() finds it with 2.
bool BaseObject::countUpTo(int type, BaseObject* target, uint32_t& counter) {
  if (type == getType() || (type == kAnyControlType && getType() > kAnyControlType)) ++counter;
  return target == this;
}

bool BaseObject::hitTest(const Rect& area) {
  if (!isVisibleThroughGroups() && !gShowInvisibleObjects) return false;
  if (rect.isEmpty() || area.isEmpty()) return false;
  // Rectangles that only touch do not meet: with x 10 and width 20 the object covers 10 to 29, and
  // an area starting at 30 misses it. As an empty area was refused above, a single point has to be
  // asked for as a rectangle of size 1.
  return rect.x < area.x + area.width && area.x < rect.x + rect.width && rect.y < area.y + area.height &&
         area.y < rect.y + rect.height;
}

uint32_t BaseObject::setFlags(bool on, uint32_t mask) {
  if (on) flags |= mask;
  else flags &= ~mask;
  // The result is the new state of the masked bits, not whether anything changed.
  return on ? mask : 0;
}

uint32_t BaseObject::setFlags2(bool on, uint32_t mask) {
  if (on) stateFlags |= mask;
  else stateFlags &= ~mask;
  return on ? mask : 0;
}

uint8_t BaseObject::setFlags3(bool on, uint8_t mask) {
  if (on) extraFlags = static_cast<uint8_t>(extraFlags | mask);
  else extraFlags = static_cast<uint8_t>(extraFlags & ~mask);
  return on ? mask : 0;
}

Card* BaseObject::getCard(uint32_t cardId) {
  Stack* stack = getStack();
  if (!stack) return nullptr;
  if (cardId == 0) return stack->currentCard;
  Card* first = stack->cards;
  if (!first) return nullptr;
  Card* card = first;
  // The cards form a ring, so the search ends when it comes back to the first one and not at a
  // null link.
  do {
    if (card->id == cardId) return card;
    card = card->nextAs<Card>();
  } while (card != first);
  return nullptr;
}

bool BaseObject::isVisibleThroughGroups() {
  for (BaseObject* object = this; object; object = object->owner) {
    if (!(object->flags & kVisible)) return false;
    // Only groups pass their visibility on: the climb stops at the first owner that is not a
    // group, so a hidden card does not count here.
    if (!object->owner || object->owner->getType() != kGroupType) break;
  }
  return true;
}

// The answer is true when no kEditLocked bit is found. `direct` looks at this object alone;
// otherwise the owners are searched too, up to the first one whose type lies below kCardType, and
// one set bit on the way gives false.
bool BaseObject::isEditLocked(bool direct) {
  if (direct) return !(extraFlags & kEditLocked);
  for (BaseObject* object = this; object; object = object->owner) {
    if (object != this && object->getType() < kCardType) return true;  // reached the stack
    if (object->extraFlags & kEditLocked) return false;
  }
  return true;
}

void BaseObject::placeRelativeTo(const Rect& other, int horizontal, int vertical) {
  int32_t x = rect.x, y = rect.y;
  switch (horizontal) {
    case kPlaceLeftOf: x = other.x - rect.width; break;
    case kPlaceLeftEdges: x = other.x; break;
    // A width of 100 against another of 40 at x 50 gives 50 - 60 / 2 = 20, so both have their
    // middle at 70. When this object is the narrower one the difference is negative and moves it
    // to the right.
    case kPlaceCentredAcross: x = other.x - (rect.width - other.width) / 2; break;
    case kPlaceRightEdges: x = other.x + other.width - rect.width; break;
    case kPlaceRightOf: x = other.x + other.width; break;
    default: break;
  }
  switch (vertical) {
    case kPlaceAbove: y = other.y - rect.height; break;
    case kPlaceTopEdges: y = other.y; break;
    case kPlaceCentredDown: y = other.y - (rect.height - other.height) / 2; break;
    case kPlaceBottomEdges: y = other.y + other.height - rect.height; break;
    case kPlaceBelow: y = other.y + other.height; break;
    default: break;
  }
  Rect moved = rect;
  moved.x = static_cast<int16_t>(x);
  moved.y = static_cast<int16_t>(y);
  // The size stays as it was, and an unknown code leaves its coordinate alone. The move goes
  // through setRect() instead of writing `rect` directly.
  setRect(moved);
}

bool BaseObject::setName(StringRef text) {
  char* copy = nullptr;
  if (text.length) {
    // The copy is made before the old name is freed, so a failure leaves the old name in place and
    // `text` may be a view of it. An empty text leaves the object without a name.
    copy = duplicateBytes(text);
    if (!copy) return false;
    for (uint32_t i = 0; i < text.length; ++i)
      if (copy[i] == '\n') copy[i] = '_';
  }
  freeMemory(name);
  name = copy;
  return true;
}

bool BaseObject::setScript(StringRef text) {
  char* copy = nullptr;
  if (text.length) {
    // A stored script ends in a line feed. "on x" has 4 characters and gets 6 bytes, for the line
    // feed and the closing zero; with its own line feed it has 5 and gets 6 as well.
    bool addLineFeed = text.pointer[text.length - 1] != '\n';
    copy = static_cast<char*>(allocateMemory(text.length + (addLineFeed ? 2 : 1)));
    if (!copy) return false;
    std::memcpy(copy, text.pointer, text.length);
    if (addLineFeed) copy[text.length] = '\n';
    copy[text.length + (addLineFeed ? 1 : 0)] = '\0';
  }
  adoptScript(copy);
  return true;
}

// Takes ownership of `text`, which must come from allocateMemory() because freeMemory() releases
// it later. Null removes the script and clears kHasScript.
void BaseObject::adoptScript(char* text) {
  dropCompiledScript();  // first: its names are views into the old text
  // The same pointer may be handed in again, for instance after its text was changed in place;
  // then only the compiled form is dropped.
  if (text != script) freeMemory(script);
  script = text;
  setFlags(script != nullptr, kHasScript);
}

bool BaseObject::nameEquals(StringRef key) const {
  StringRef own = StringRef::fromCString(name);
  return own.length == key.length && own.equalsNoCase(key);
}

Variable* BaseObject::obtainDefaultPropertySet() {
  // The first set of the list serves as the default one. It is made when first needed, and null
  // means that memory ran out.
  if (userPropertySets) return userPropertySets;
  userPropertySets = new (std::nothrow) Variable(StringRef());
  return userPropertySets;
}

Variable* BaseObject::obtainPropertySet(uint32_t number) {
  // Numbers start at 1, the default set. Missing sets are added without a name on the way: asking
  // for 3 on an object without sets creates three. If memory runs out, those already added stay.
  if (number == 0 || !obtainDefaultPropertySet()) return nullptr;
  Variable* set = userPropertySets;
  for (uint32_t i = 1; i < number; ++i) {
    if (!set->next) {
      set->next = new (std::nothrow) Variable(StringRef());
      if (!set->next) return nullptr;
    }
    set = set->next;
  }
  return set;
}

// The comparison is exact, while nameEquals() ignores case. With equal names the set nearest the
// front wins.
Variable* BaseObject::findPropertySet(StringRef setName) const {
  for (Variable* set = userPropertySets; set; set = set->next)
    if (set->name.length == setName.length && set->name.view() == setName.view()) return set;
  return nullptr;
}

Variable* BaseObject::addPropertySet(StringRef setName) {
  // The default set has to exist first, or the new set would take its place at the head of the
  // list. Whether the name is already in use is not checked here.
  if (!obtainDefaultPropertySet()) return nullptr;
  Variable* set = new (std::nothrow) Variable(StringRef());
  if (!set) return nullptr;
  if (setName.length) {
    char* copy = duplicateBytes(setName);
    set->ownedName = reinterpret_cast<uint8_t*>(copy);
    set->name = copy ? StringRef(copy, setName.length) : StringRef();
  }
  Variable* last = userPropertySets;
  while (last->next) last = last->next;
  last->next = set;
  return set;
}

void BaseObject::freePropertySets() {
  while (userPropertySets) {
    // The link is read before destroy(), since the set is gone afterwards.
    Variable* next = userPropertySets->next;
    userPropertySets->destroy(1);
    userPropertySets = next;
  }
}

bool BaseObject::hasPropertyArrays() const {
  for (Variable* set = userPropertySets; set; set = set->next) {
    ArrayValue* array = set->value.getArray();
    // A set counts only if its value is an array with at least one element; empty sets made on
    // demand do not.
    if (array && array->hasElements()) return true;
  }
  return false;
}
