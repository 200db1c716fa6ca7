// The control base class: lifecycle, focus, keyboard click, margins, deletion, undo and placement.
#include "objects/Control.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "graphics/DrawContext.h"
#include "objects/Card.h"
#include "objects/CardData.h"
#include "objects/Group.h"
#include "objects/MessageState.h"
#include "objects/Selection.h"
#include "objects/SharedScripts.h"
#include "objects/Stack.h"
#include "objects/Tools.h"
#include "objects/Tooltip.h"
#include "objects/UndoRecord.h"
#include "platform/Keysyms.h"
#include "platform/Platform.h"
#include "platform/ThemeRenderer.h"
#include "script/EngineMessages.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "shell/Allocator.h"
#include "shell/ShellGlobals.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"

// A new control is 16 by 4 of these units, so 128 by 32 pixels at the value 8.
uint16_t gSizeUnit = 8;
uint16_t gDefaultMargin = 4;
// Under the plain look a focused control's rectangle is larger by this on each side. It must not
// change while a control has the focus, or loseFocus would take off a different amount than
// receiveFocus added.
uint16_t gFocusBorderWidth = 2;
// How far placeAfterCreation shifts a duplicate right and down, so that it does not hide the
// original.
int16_t gPlacementOffset = 16;
// A plain pointer that owns nothing; close and the destructor clear it so that it never outlives
// its control.
Control* gHoverControl = nullptr;
// While nonzero, setMargins redraws even a hidden open control, and drawFocusBorder leaves out the
// inset made for theme kind 7.
uint8_t gForceRedraw = 0;

namespace {

void recordError(uint32_t code) {
  if (gRuntimeErrors) gRuntimeErrors->recordRunError(code, 0, 0);
}

// A new zero-terminated copy of the bytes (allocateMemory), or null when memory ran out.
char* copyText(StringRef text) {
  // One extra byte holds the terminator, since the source text is given by length. The caller
  // frees the copy with freeMemory.
  char* copy = static_cast<char*>(allocateMemory(text.length + 1));
  if (!copy) return nullptr;
  std::memcpy(copy, text.pointer, text.length);
  copy[text.length] = 0;
  return copy;
}

// The value's text, a number formatted first.
StringRef textOf(ScriptValue& value) {
  value.ensureText();
  return value.text;
}

// kEngineMessageCount stands for "no message". Groups fall there too, because deleteObject sends
// their two messages itself.
EngineMessage deleteMessageOf(int type) {
  switch (type) {
    case kButtonType: return kMessageButtonDeleting;
    case kScrollbarType: return kMessageScrollbarDeleting;
    case kPlayerType: return kMessagePlayerDeleting;
    case kImageType: return kMessageImageDeleting;
    case kGraphicType: return kMessageGraphicDeleting;
    case kEpsObjectType: return kMessageEpsDeleting;
    case kFieldType: return kMessageFieldDeleting;
    case kType59ControlType: return kMessageType59Deleting;
    default: return kEngineMessageCount;
  }
}

}  // namespace

Control::Control()
    : leftMargin(static_cast<int16_t>(gDefaultMargin)),
      rightMargin(static_cast<int16_t>(gDefaultMargin)),
      topMargin(static_cast<int16_t>(gDefaultMargin)),
      bottomMargin(static_cast<int16_t>(gDefaultMargin)) {
  // The position -1,-1 marks a control nobody has placed yet; placeAfterCreation tests for it
  // before centring.
  rect = Rect{-1, -1, static_cast<uint16_t>(16 * gSizeUnit), static_cast<uint16_t>(4 * gSizeUnit)};
}

Control::Control(const Control& other)
    : BaseObject(other),
      leftMargin(other.leftMargin),
      rightMargin(other.rightMargin),
      topMargin(other.topMargin),
      bottomMargin(other.bottomMargin) {
  // Under the plain look a focused control's rectangle includes the focus border. The copy does
  // not have the focus, so it gets the smaller rectangle: width 104 becomes 100 with a border of
  // 2. The flag goes too, or loseFocus would shrink the copy a second time.
  if ((other.stateFlags & kHasFocus) && gLookCode == kLookPlain && other.showsFocusBorder()) {
    rect = insetRect(other.rect, gFocusBorderWidth);
    stateFlags &= ~uint32_t{kHasFocus};
  }
}

Control::~Control() {
  // The hover pointer and any running move refer to this object by address, so both must let go
  // before it disappears.
  if (gHoverControl == this) gHoverControl = nullptr;
  if (gPlatform) gPlatform->stopMoving(this, false);
}

void Control::open() {
  // Only the first open resets the passing state; a nested open must not drop, say, the focus flag
  // of a control in use. The selection survives the reset.
  if (openCount == 0) stateFlags &= uint32_t{kNoMessages} | kKeptOnOpen | uint32_t{kSelected};
  BaseObject::open();
}

void Control::close() {
  // A count of 1 means this is the last close, tested before the base class lowers it.
  if (openCount == 1 && gHoverControl == this) gHoverControl = nullptr;
  BaseObject::close();
}

// Gives the focus, enlarging the rectangle under the plain look so that the border lies around the
// content and not over it. The message goes out last, when flag and rectangle already agree.
void Control::receiveFocus() {
  if (!(flags & kTakesFocus)) return;
  stateFlags |= kHasFocus;
  if (gLookCode == kLookPlain && showsFocusBorder()) {
    // A negative inset grows the rectangle: x 10 with width 100 becomes x 8 with width 104 for a
    // border of 2.
    rect = insetRect(rect, -int32_t{gFocusBorderWidth});
    redrawRect(rect, false);
  }
  (void)sendMessage(engineMessageText(kMessageFocusGained), nullptr, kSendSetsTarget);  // a notice
}

void Control::loseFocus() {
  // This guard keeps the rectangle from shrinking twice; select, for one, calls here without
  // knowing whether the control has the focus.
  if (!(stateFlags & kHasFocus)) return;
  stateFlags &= ~uint32_t{kHasFocus};
  if (gLookCode == kLookPlain && showsFocusBorder()) {
    // The old, larger area is redrawn by force, so that the ring the border occupied is painted
    // over.
    Rect old = rect;
    rect = insetRect(rect, gFocusBorderWidth);
    redrawRect(old, true);
  }
  (void)sendMessage(engineMessageText(kMessageFocusLost), nullptr, kSendSetsTarget);  // a notice
}

// The base class gets the key first. If it declines, space, Return or Enter acts as a click by
// sending the release message for button 1, with no press message before it.
bool Control::keyDown(const char* text, uint32_t keysym) {
  if (BaseObject::keyDown(text, keysym)) return true;
  if (keysym != kKeySpace && keysym != kKeyReturn && keysym != kKeyEnter) return false;
  // a notice
  (void)sendMessageWithText(engineMessageText(kMessagePointerReleased), StringRef::fromCString("1"));
  return true;
}

bool Control::mouseDoubleDown(uint16_t button) {
  if (button == 1) {
    int tool = toolInForce(this);
    // With button 1, tools other than browse, pointer and the creation tools are left to handle
    // the double press themselves.
    if (tool != kToolBrowse && tool != kToolPointer && !isCreationTool(tool)) return false;
  }
  if (button >= 1 && button <= 3) {
    // One digit is enough because the test above lets only 1 to 3 through; other buttons send
    // nothing but still count as handled.
    char number[2] = {static_cast<char>('0' + button), 0};
    // a notice
    (void)sendMessageWithText(engineMessageText(kMessageDoublePressed), StringRef::fromCString(number));
  }
  return true;
}

// Force skips the open and visibility tests, for callers repainting an area that the control has
// just left.
void Control::redrawRect(const Rect& area, bool force) {
  if (!force) {
    if (!openCount) return;
    if (!isVisibleThroughGroups() && !gShowInvisibleObjects) return;
  }
  if (Stack* stack = getStack()) stack->redrawRect(area);
}

// Uses the same conditions under which receiveFocus enlarges the rectangle, so the result is the
// amount by which it is now too large; saveCommonRecord depends on that.
uint16_t Control::getFocusBorderWidth() const {
  return (stateFlags & kHasFocus) && gLookCode == kLookPlain && showsFocusBorder() ? gFocusBorderWidth : 0;
}

int Control::getProperty(uint32_t cardId, int code, ScriptValue& value, StringRef key, bool effective) {
  switch (code) {
    case kPropertyToolTip: value.setCString(hintText ? hintText : ""); return 1;
    case kPropertyMargins: {
      // Equal margins read as one number, others as left,top,right,bottom, for example "4,8,4,8".
      // setProperty accepts both forms, so the text can be set back unchanged.
      if (leftMargin == rightMargin && leftMargin == topMargin && leftMargin == bottomMargin) {
        value.setInteger(leftMargin);
        return 1;
      }
      // The longest text fits: four numbers of six characters such as -32768 and three commas make
      // 27, plus the terminator.
      char text[32];
      int n =
          std::snprintf(text, sizeof text, "%d,%d,%d,%d", leftMargin, topMargin, rightMargin, bottomMargin);
      value.setText(text, static_cast<uint32_t>(n));
      return 1;
    }
    case kPropertyLeftMargin: value.setInteger(leftMargin); return 1;
    case kPropertyRightMargin: value.setInteger(rightMargin); return 1;
    case kPropertyTopMargin: value.setInteger(topMargin); return 1;
    case kPropertyBottomMargin: value.setInteger(bottomMargin); return 1;
    default: return BaseObject::getProperty(cardId, code, value, key, effective);
  }
}

// Returns 1 when the property was set and 0 when it failed; codes not handled here go to the base
// class.
int Control::setProperty(uint32_t cardId, int code, ScriptValue& value, StringRef propertyName, StringRef key,
                         bool raw) {
  switch (code) {
    case kPropertyToolTip: {
      StringRef text = textOf(value);
      char* copy = nullptr;
      // The copy is made before the old hint is freed, so running out of memory leaves the old
      // hint in place. Empty text makes hintText null, which getProperty reads as empty.
      if (text.length && !(copy = copyText(text))) return 0;
      // Worked out before hintText is replaced, because it asks whether this control had a hint to
      // show until now.
      const bool shown = gHoverControl == this && hintText;
      freeMemory(hintText);
      hintText = copy;
      if (shown && gTooltip) gTooltip->setText(hintText);
      return 1;
    }
    case kPropertyMargins: {
      StringRef text = textOf(value);
      int16_t all = 0, left = 0, top = 0, right = 0, bottom = 0;
      // A single number is tried first and applies to all four sides; only then is the text read
      // as four numbers. If both fail, an error is recorded and the margins stay as they were.
      if (parseInt16(text, all)) {
        setMargins(all, all, all, all);
      } else if (parseRect(text, left, top, right, bottom)) {
        setMargins(left, top, right, bottom);
      } else {
        ScriptValue::recordError(kRuntimeBadMargin, 0, 0, text);
        return 0;
      }
      return 1;
    }
    case kPropertyLeftMargin:
    case kPropertyRightMargin:
    case kPropertyTopMargin:
    case kPropertyBottomMargin: {
      StringRef text = textOf(value);
      int16_t margin = 0;
      if (!parseInt16(text, margin)) {
        ScriptValue::recordError(kRuntimeBadMargin, 0, 0, text);
        return 0;
      }
      // Only the side named by the code changes; the other three are passed back unchanged so that
      // setMargins does the single redraw.
      setMargins(code == kPropertyLeftMargin ? margin : leftMargin,
                 code == kPropertyTopMargin ? margin : topMargin,
                 code == kPropertyRightMargin ? margin : rightMargin,
                 code == kPropertyBottomMargin ? margin : bottomMargin);
      return 1;
    }
    default: return BaseObject::setProperty(cardId, code, value, propertyName, key, raw);
  }
}

// Compares with the default as it is now, so changing gDefaultMargin can change the answer for
// controls made earlier.
bool Control::hasDefaultMargins() const {
  const int16_t margin = static_cast<int16_t>(gDefaultMargin);
  return leftMargin == margin && rightMargin == margin && topMargin == margin && bottomMargin == margin;
}

// The order is left, top, right, bottom, as in the property text, not the order of the fields in
// the constructors.
void Control::setMargins(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  leftMargin = left;
  topMargin = top;
  rightMargin = right;
  bottomMargin = bottom;
  if (openCount) redrawRect(rect, gForceRedraw != 0);
}

void Control::select() {
  stateFlags |= kSelected;
  // Comes before the redraw because it may shrink the rectangle; a selected control does not keep
  // the focus.
  loseFocus();
  redrawRect(rect, false);
}

void Control::deselect() {
  if (!(stateFlags & kSelected)) return;
  // Also ends any move or resize in progress and the mark of a new control, since all of these
  // hold only while it is selected.
  stateFlags &= ~(kNewControl | kSelected | kMovingWithSelection | kResizingMask);
  redrawRect(rect, true);
}

Group* Control::getOwningGroup() const {
  return owner && owner->getType() == kGroupType ? static_cast<Group*>(owner) : nullptr;
}

// Climbs the owner chain, so a control nested in groups finds the card they lie on. When no owner
// is a card, as for a group owned by the stack, getCard(0) supplies one.
Card* Control::getOwningCard() {
  for (BaseObject* o = owner; o; o = o->owner)
    if (o->getType() == kCardType) return static_cast<Card*>(o);
  return getCard(0);
}

// Detaches the control from its owner without freeing it, so that applyUndo can put it back. It
// refuses when there is no owner, when runningCount is not zero or when bit 18 is set on the
// stack.
bool Control::deleteObject() {
  Stack* stack = getStack();
  if (!owner || runningCount != 0 || (stack && stack->hasFlagBit18())) {
    recordError(kRuntimeCantDelete);
    return false;
  }
  if (getType() == kGroupType) {
    // a notice
    (void)sendMessage(engineMessageText(kMessageBackgroundDeleting), nullptr, kSendSetsTarget);
    (void)sendMessage(engineMessageText(kMessageGroupDeleting), nullptr, kSendSetsTarget);  // a notice
  } else if (EngineMessage message = deleteMessageOf(getType()); message != kEngineMessageCount) {
    (void)sendMessage(engineMessageText(message), nullptr, kSendSetsTarget);  // a notice
  }
  // Rectangle and owner are read after the notices, whose handlers may have changed them, and
  // before the removal, after which the old area still needs a redraw.
  const Rect old = rect;
  BaseObject* from = owner;
  if (from->getType() == kCardType) {
    Card* card = static_cast<Card*>(from);
    // The card can still refuse here, although the notices have already gone out.
    if (!card->removeControl(this, false, true)) return false;
    if (Stack* s = card->getStack()) {
      s->unlinkObject(this);
      s->redrawRect(old);
    }
  } else if (from->getType() == kGroupType) {
    static_cast<Group*>(from)->removeChild(this, true);
    if (Stack* s = from->getStack()) s->redrawRect(old);
  } else if (from->getType() == kStackType) {
    // A control owned directly by the stack is only taken off its list; no area is redrawn.
    static_cast<Stack*>(from)->unlinkObject(this);
  }
  forgetSharedScriptObject(this);
  return true;
}

// Puts a pasted control on the current card of the default stack, and does nothing further unless
// that stack's window is editable.
void Control::placePasted() {
  noteMessagePathChanged();
  Stack* stack = gDefaultStack;
  if (!stack || stack->windowMode != kWindowModeEditable) return;
  Card* card = stack->currentCard;
  if (!card) return;
  owner = card;
  // A zero id makes placeAfterCreation ask the stack for a new one, so the paste cannot clash with
  // the control it was copied from.
  id = 0;
  stampCardStates(this, card->id);
  // The centre decides: x 10 with width 101 gives 60. A control whose centre lies on the card
  // keeps its place even if an edge hangs over; otherwise it is centred on the card.
  const int32_t centreX = rect.x + rect.width / 2, centreY = rect.y + rect.height / 2;
  if (!rectContains(card->rect, centreX, centreY)) setRect(centreRectIn(card->rect, rect));
  placeAfterCreation(kPlaceAsItIs);
  if (toolInForce(this) == kToolPointer && openCount) {
    stateFlags |= kSelected;
    if (gObjectSelection) {
      gObjectSelection->clear(0);
      gObjectSelection->add(this);
    }
    redrawRect(rect, false);
  }
}

void Control::setRectAndRedraw(const Rect& newRect) {
  const Rect old = rect;
  setRect(newRect);
  // The union repaints both the place left and the place taken. It uses rect and not newRect,
  // because setRect decides what is finally stored.
  redrawRect(unionRect(old, rect), true);
}

// Each undoable step also turns the record round, so applying the same record again redoes the
// step: a move is negated, a rectangle swapped, and deletion and reinsertion alternate.
void Control::applyUndo(UndoRecord* record) {
  if (!record) return;
  switch (record->kind) {
    case kUndoMove: {
      Rect moved = rect;
      // After a move of dx 20 to x 50, undo gives 30 and stores dx -20; the next call gives 30 +
      // 20 = 50. For a control that cannot move, the record stays as it is too, so both keep in
      // step.
      if (isMovable()) {
        moved.x = static_cast<int16_t>(moved.x - record->move.dx);
        moved.y = static_cast<int16_t>(moved.y - record->move.dy);
        record->move.dx = static_cast<int16_t>(-record->move.dx);
        record->move.dy = static_cast<int16_t>(-record->move.dy);
      }
      setRectAndRedraw(moved);
      break;
    }
    case kUndoRect: {
      Rect other = record->rect;
      record->rect = rect;
      setRectAndRedraw(other);
      break;
    }
    case kUndoDeleted: {
      // A control deleted from an open card is owned by its stack: it goes back to the stack's
      // current card.
      Stack* stack = getStack();
      Card* card = owner && owner->getType() == kCardType ? static_cast<Card*>(owner) : getCard(0);
      if (stack) stack->registerObject(this);
      if (card) {
        card->addControl(this, false);
        // The flag is raised only for this call, so that the recorded layer may lead back into a
        // group, and then gets its earlier value back.
        uint8_t saved = gRelayerIntoGroups;
        gRelayerIntoGroups = 1;
        card->relayerControl(this, record->layer);
        gRelayerIntoGroups = saved;
      }
      // Messages are locked while the selection changes, so no handler runs during the undo; one
      // selection message is queued instead for later.
      uint8_t locked = gMessagesLocked;
      gMessagesLocked = 1;
      if (gObjectSelection) gObjectSelection->add(this);
      gMessagesLocked = locked;
      if (gPlatform)
        gPlatform->queueMessage(this, engineMessageText(kMessageObjectSelectionChanged), StringRef(),
                                StringRef());
      record->kind = kUndoReinserted;
      break;
    }
    case kUndoReinserted:
      deleteObject();
      record->kind = kUndoDeleted;
      break;
    default: setRectAndRedraw(rect); break;
  }
}

int Control::saveCommonRecord(FileStream* stream, bool dropIds, bool extended) {
  const Rect full = rect;
  // Files hold the rectangle without the focus border: a focused control 104 wide is written as
  // 100. The rectangle on screen is put back even when writing fails.
  if (openCount) rect = insetRect(rect, getFocusBorderWidth());
  int r = BaseObject::saveCommonRecord(stream, dropIds, extended);
  rect = full;
  return r;
}

void Control::draw(DrawContext*, const Rect&, bool) { reportUnsupported("draw"); }

// Kinds that can be copied must override this; the null result makes Card::duplicate give up the
// whole copy.
BaseObject* Control::clone(bool, int) {
  reportUnsupported("copy");
  return nullptr;
}

bool Control::hitTest(const Rect& area) {
  // Tests the rectangle alone, so a control with another shape needs its own version.
  return ((flags & kVisible) || gShowInvisibleObjects) && rectsMeet(rect, area);
}

// A font index only has meaning in its own stack's table, so the font is looked up by name, size
// and style in the new stack. An index beyond the old table is left alone.
void Control::remapFontToStack(Stack* fromStack) {
  Stack* own = getStack();
  if (!(flags & kHasOwnFont) || !fromStack || own == fromStack || !own) return;
  if (fontIndex >= fromStack->fontCount) return;
  // The reference stays valid while the other table grows, because the two stacks are known to
  // differ here.
  const FontEntry& entry = fromStack->fontTable[fontIndex];
  fontIndex = own->findOrAddFont(entry.name, entry.size, entry.style);
}

void Control::drawIfVisible(DrawContext* context, const Rect& clip) {
  if (!openCount || (!isVisibleThroughGroups() && !gShowInvisibleObjects)) return;
  Rect area = intersectRect(rect, clip);
  if (area.isEmpty()) return;
  // Every control starts from full opacity, the copy ink and its own clip, so settings left by the
  // one before do not carry over.
  context->setOpacity(255);
  context->setInk(kInkCopy);
  context->setClip(&area);
  draw(context, area, false);
}

void Control::drawFocusBorder(DrawContext* context, const Rect& area, uint16_t width) {
  if (gLookCode == kLookClassic || !showsFocusBorder()) return;
  const bool opaque = blendLevel == 100 && ink == kInkCopy;
  const bool fromOwner = opaque && !(flags & kDisabled) && gLookCode != kLookPlain;
  setDrawColor(context, kFocusSlot, fromOwner ? kColorFromOwnerWhenOpaque : kColorPlain);
  Rect frame = area;
  const bool themedKind7 = gThemeRenderer && gThemeRenderer->getKind() == kThemeKind7 && !gForceRedraw;
  if ((gLookCode == kLookFlat && !gThemeRenderer) || themedKind7) frame = insetRect(frame, 1);
  // Draws the border as nested one-pixel outlines: width 2 on an area 20 by 10 strokes 20 by 10
  // and then 18 by 8. An area too small for the width ends the loop early.
  for (uint16_t i = 0; i < width && !frame.isEmpty(); ++i) {
    context->strokeRect(&frame);
    frame = insetRect(frame, 1);
  }
}

void Control::sendNewMessage() {
  // The message name is put together from the type name, and the string must live until the send
  // returns, since StringRef only points into it.
  std::string message = std::string("new") + getTypeName();
  // a notice
  (void)sendMessage(StringRef(message.data(), static_cast<uint32_t>(message.size())), nullptr,
                    kSendSetsTarget);
  // a notice
  if (getType() == kGroupType)
    (void)sendMessage(engineMessageText(kMessageObjectCreated), nullptr, kSendSetsTarget);
}

// Finishes a new, duplicated or pasted control in a fixed order: position, id, then group or stack
// and card, and last the notice.
void Control::placeAfterCreation(int mode) {
  Card* card = nullptr;
  if (owner && owner->getType() == kCardType) card = static_cast<Card*>(owner);
  if (mode == kPlaceCentredWhenUnplaced && rect.x == -1 && rect.y == -1) {
    if (Card* shown = card ? card : getCard(0))
      placeRelativeTo(shown->rect, kPlaceCentredAcross, kPlaceCentredDown);
  } else if (mode == kPlaceOffsetDuplicate) {
    Rect moved = rect;
    moved.x = static_cast<int16_t>(moved.x + gPlacementOffset);
    moved.y = static_cast<int16_t>(moved.y + gPlacementOffset);
    setRect(moved);
  }
  const uint32_t cardId = card ? card->id : 0;
  Stack* stack = getStack();
  // The id must exist before the control is registered or added to a card. One that is already set
  // is kept.
  if (id == 0 && stack) id = stack->newObjectId();
  Group* group = getOwningGroup();
  Card* groupsCard = nullptr;
  if (group && !group->addChild(this)) {
    // A group that would nest the groups too deep inside this one goes onto the card instead.
    groupsCard = group->getOwningCard();
    owner = groupsCard ? static_cast<BaseObject*>(groupsCard) : stack;
    group = nullptr;
  }
  if (!group) {
    if (!owner) owner = stack;  // a control made without an owner lies on the default stack
    if (stack) stack->registerObject(this);
    if (Card* target = groupsCard ? groupsCard : getCard(cardId)) target->addControl(this, true);
  }
  // Sent last, so that a handler finds the control placed, with its id and owner set.
  sendNewMessage();
}
