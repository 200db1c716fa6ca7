// Buttons: construction, copies, per-card hilites, opening and closing, the icon and the ring.
#include "controls/Button.h"

#include <cstring>
#include <new>
#include <vector>

#include "objects/Card.h"
#include "objects/CardData.h"
#include "objects/ControlEntry.h"
#include "objects/Group.h"
#include "objects/Stack.h"
#include "objects/StackList.h"
#include "objects/Tools.h"
#include "platform/FontService.h"
#include "platform/Platform.h"
#include "shell/Allocator.h"
#include "shell/ShellGlobals.h"
#include "text/Field.h"

namespace {

// A copy of `length` bytes (with a terminating zero) in an allocateMemory block; null for null.
char* duplicateBytes(const char* bytes, uint32_t length) {
  // The length excludes the terminating zero, hence the extra byte. Null also means that the
  // memory ran out, so callers reset their stored length whenever they get null.
  if (!bytes) return nullptr;
  char* copy = static_cast<char*>(allocateMemory(length + 1));
  if (!copy) return nullptr;
  std::memcpy(copy, bytes, length);
  copy[length] = 0;
  return copy;
}

// How much the default ring widens the button on each side.
int16_t ringWidth() { return gLookCode == kLookClassic ? 1 : 4; }

}  // namespace

// --- Construction ---------------------------------------------------------------------------------

Button::Button() { flags |= kButtonNewFlags; }

// The copy gets its own blocks for icons, texts and card states, because the destructor frees them
// for each button separately.
Button::Button(const Button& other)
    : Control(other),
      labelLength(other.labelLength),
      menuTextLength(other.menuTextLength),
      acceleratorTextLength(other.acceleratorTextLength),
      menuHistory(other.menuHistory),
      menuListLines(other.menuListLines),
      acceleratorKey(other.acceleratorKey),
      labelWidth(other.labelWidth),
      family(other.family),
      menuMouseButton(other.menuMouseButton),
      menuMode(other.menuMode),
      acceleratorModifiers(other.acceleratorModifiers),
      mnemonicIndex(other.mnemonicIndex),
      menuItemKind(other.menuItemKind),
      menuUsesTags(other.menuUsesTags) {
  if (other.icons) {
    icons = static_cast<uint32_t*>(allocateMemory(kIconWords * sizeof(uint32_t)));
    if (icons) {
      std::memcpy(icons, other.icons, kIconWords * sizeof(uint32_t));
      // The copy has no image on show yet, so the slot for the shown icon must not carry over.
      icons[kIconShown] = 0;
    }
  }
  label = duplicateBytes(other.label, other.labelLength);
  // A null text must go with length 0, since getLabel pairs an empty string with labelLength.
  if (!label) labelLength = 0;
  menuText = duplicateBytes(other.menuText, other.menuTextLength);
  if (!menuText) menuTextLength = 0;
  acceleratorText = duplicateBytes(other.acceleratorText, other.acceleratorTextLength);
  if (!acceleratorText) acceleratorTextLength = 0;
  menuStackName = other.menuStackName ? duplicateCString(other.menuStackName) : nullptr;
  // The list is circular, so the walk ends on returning to its head. Appending keeps the source's
  // order, and an entry that cannot be allocated is left out.
  if (other.cardStates) {
    CardData* entry = other.cardStates;
    do {
      if (auto* copy = new (std::nothrow) CardData(*entry)) copy->appendTo(cardStates);
      entry = entry->nextAs<CardData>();
    } while (entry != other.cardStates);
  }
  // These bits describe an open button on screen. The hilite survives in the copied card states,
  // from which open sets kButtonHilited again.
  stateFlags &= ~(kButtonRingShown | kButtonHilited | kButtonMixedHilite | kButtonArmed | kButtonMenuShown);
  // Control's copy dropped the focus border; an open source's ring is dropped here.
  if (other.openCount && (other.stateFlags & kButtonRingShown)) rect = insetRect(rect, ringWidth());
}

Button::~Button() {
  // The owner may be gone already (a stack deletes its cards before its controls).
  owner = nullptr;
  while (openCount) close();
  // The shortcut table must not keep the button, whichever stacks it was entered for.
  if (gOpenStacks) {
    gOpenStacks->removeShortcuts(this, nullptr);
    gOpenStacks->removeMenuMnemonic(this);
  }
  releaseMenu(true);
  if (gMenuButtonGrabber == this) gMenuButtonGrabber = nullptr;
  freeMenuLines();
  freeMemory(icons);
  freeMemory(label);
  freeMemory(menuText);
  freeMemory(acceleratorText);
  freeMemory(menuStackName);
  // An entry is unlinked before it is deleted, because removeFrom updates the head that this loop
  // tests.
  while (cardStates) {
    CardData* entry = cardStates;
    entry->removeFrom(cardStates);
    delete entry;
  }
}

// --- Per-card hilites -----------------------------------------------------------------------------

uint32_t Button::hiliteCardId(uint32_t cardId) {
  // Id 0 is the key of a shared hilite, whatever card is asked for. Otherwise an argument of 0
  // means the stack's current card, and the answer is 0 again when there is no such card.
  if (flags & kButtonSharedHilite) return 0;
  if (cardId) return cardId;
  Stack* stack = getStack();
  return stack && stack->currentCard ? stack->currentCard->id : 0;
}

// Takes the id as it stands; callers first turn it into a key, with hiliteCardId or by their own
// rule. The answer is null when there is no entry and create is false, or when memory runs out.
CardData* Button::findCardState(uint32_t cardId, bool create) {
  if (cardStates) {
    CardData* entry = cardStates;
    do {
      if (entry->getCardId() == cardId) return entry;
      entry = entry->nextAs<CardData>();
    } while (entry != cardStates);
  }
  if (!create) return nullptr;
  auto* entry = new (std::nothrow) CardData(cardId);
  if (entry) entry->appendTo(cardStates);
  return entry;
}

bool Button::getHilite(uint32_t cardId) {
  CardData* entry = findCardState(hiliteCardId(cardId), false);
  if (!entry) return false;
  // The entry just read moves to the front, so the next search for the same card finds it first.
  // Reading a hilite therefore reorders cardStates, and code walking that list must not call this
  // method.
  entry->moveToFront(cardStates);
  return entry->getHilite();
}

// State is 0 for off, 1 for hilited and 2 for mixed. The card's entry holds just on or off, so
// state 2 is stored as on and the difference lives in stateFlags. The answer is true when the
// button's look changed and needs drawing.
bool Button::setHiliteState(uint32_t cardId, int state) {
  const uint32_t id = hiliteCardId(cardId);
  // A missing entry reads as off, so switching off does not create one.
  if (CardData* entry = findCardState(id, state != 0)) entry->setHilite(state != 0);
  // Another card's state can change without touching the flags, which describe the card now shown.
  if (!openCount || id != hiliteCardId(0)) return false;
  const uint32_t before = stateFlags;
  stateFlags &= ~(kButtonHilited | kButtonMixedHilite);
  if (state == 1) stateFlags |= kButtonHilited;
  if (state == 2) stateFlags |= kButtonMixedHilite;
  return before != stateFlags;
}

void Button::setHilite(uint32_t cardId, int state) {
  if (!setHiliteState(cardId, state)) return;
  pickIcon();
  redrawRect(rect, false);
}

void Button::unhiliteFamily(uint32_t cardId) {
  // Family 0 means that the button belongs to no family.
  if (!family || !owner) return;
  auto clearOthers = [&](Control* control) {
    if (control == this || control->getType() != kButtonType) return;
    auto* other = static_cast<Button*>(control);
    // Calling setHilite on the others does not lead back here, so there is no recursion. Asking
    // getHilite first skips buttons that are already off.
    if (other->family == family && other->getHilite(cardId)) other->setHilite(cardId, 0);
  };
  // The family reaches as far as the direct siblings: the children of the same group, or the
  // controls placed directly on the same card. Buttons inside a neighbouring group are not
  // visited.
  if (owner->getType() == kGroupType) {
    Control* children = static_cast<Group*>(owner)->children;
    if (!children) return;
    Control* child = children;
    do {
      clearOthers(child);
      child = child->nextAs<Control>();
    } while (child != children);
  } else if (owner->getType() == kCardType) {
    ControlEntry* entries = static_cast<Card*>(owner)->entries;
    if (!entries) return;
    ControlEntry* entry = entries;
    do {
      if (Control* control = entry->getControl()) clearOthers(control);
      entry = entry->nextAs<ControlEntry>();
    } while (entry != entries);
  }
}

// Hands out an entry for one card, a blank one when the button has none. With copy set, or for id
// 0, the button keeps its own entry; otherwise the entry is moved out of cardStates. An argument
// of 0 is not replaced by the current card, unlike in hiliteCardId. The answer can be null when
// memory runs out.
void* Button::takeCardState(uint32_t cardId, bool copy) {
  const uint32_t id = (flags & kButtonSharedHilite) ? 0 : cardId;
  CardData* entry = findCardState(id, false);
  if (copy || id == 0) return entry ? new (std::nothrow) CardData(*entry) : new (std::nothrow) CardData(id);
  if (!entry) return new (std::nothrow) CardData(id);
  entry->removeFrom(cardStates);
  return entry;
}

void Button::restoreCardState(void* states, uint32_t cardId) {
  // The argument is the address of a list head. Each call takes the first entry off that list, so
  // buttons restored one after another must come in the list's order.
  auto*& list = *static_cast<CardData**>(states);
  if (!list) return;
  CardData* entry = list;
  entry->removeFrom(list);
  const uint32_t id = (flags & kButtonSharedHilite) ? 0 : cardId;
  // The button's present entry for this id is deleted first, so that the id does not appear twice.
  if (CardData* own = findCardState(id, false)) {
    own->removeFrom(cardStates);
    delete own;
  }
  // The entry may have been taken under another card's id, so it is renumbered for the card it now
  // belongs to.
  entry->setCardId(id);
  entry->prependTo(cardStates);
  if (!openCount) return;
  const uint32_t before = stateFlags;
  stateFlags &= ~(kButtonHilited | kButtonMixedHilite);
  // This reads the card now shown, which need not be the card restored, so the flags stay right in
  // both cases.
  if (getHilite(0)) stateFlags |= kButtonHilited;
  if (before != stateFlags) {
    pickIcon();
    redrawRect(rect, false);
  }
}

void Button::stampCardStates(uint32_t cardId) {
  // With a shared hilite, 0 is the proper key and must stay.
  if ((flags & kButtonSharedHilite) || !cardStates) return;
  CardData* entry = cardStates;
  do {
    if (entry->getCardId() == 0) entry->setCardId(cardId);
    entry = entry->nextAs<CardData>();
  } while (entry != cardStates);
}

void Button::remapFontToStack(Stack* fromStack) {
  if (cardStates) {
    // An entry whose next is itself is the last one left. Deleting from the tail keeps the head,
    // which is where getHilite and restoreCardState put the entry they used last.
    while (cardStates->next != cardStates) {
      auto* last = cardStates->prevAs<CardData>();
      last->removeFrom(cardStates);
      delete last;
    }
    // The surviving state is filed under the current card of the stack the button is in now, or
    // under 0 for a shared hilite.
    cardStates->setCardId(hiliteCardId(0));
  }
  Control::remapFontToStack(fromStack);
}

void Button::purgeCardStates() {
  if (!cardStates) return;
  // Cards hold the button itself or the outermost group it lies in.
  const BaseObject* held = this;
  while (held->owner && held->owner->getType() == kGroupType) held = held->owner;
  Stack* stack = getStack();
  // Stale entries are gathered first and deleted after the walk, because removing one during the
  // walk could take away the head that ends it.
  std::vector<CardData*> stale;
  CardData* entry = cardStates;
  do {
    const uint32_t id = entry->getCardId();
    Card* card = id && !(flags & kButtonSharedHilite) && stack ? stack->findCardById(id) : nullptr;
    // An entry for id 0 is kept. Any other goes when the hilite is shared, the stack or card is
    // not found, or the card does not hold the button. For a button in group B inside group A, the
    // card is asked for the id of A.
    if (id && !(card && card->hasControlId(held->id))) stale.push_back(entry);
    entry = entry->nextAs<CardData>();
  } while (entry != cardStates);
  for (CardData* gone : stale) {
    gone->removeFrom(cardStates);
    delete gone;
  }
}

// --- Opening and closing --------------------------------------------------------------------------

void Button::open() {
  // The mark is carried across Control::open and set again, whatever that call does to the flags.
  const uint32_t sharedScriptMark = stateFlags & kOwnsSharedScript;
  Control::open();
  stateFlags |= sharedScriptMark;
  stateFlags &= ~(kButtonHilited | kButtonMixedHilite);
  if (getHilite(0)) stateFlags |= kButtonHilited;
  // Further opens refresh the hilite bits and stop here. The rect must grow once, and the menu and
  // shortcuts are set up once.
  if (openCount != 1) return;
  pickIcon();
  Card* card = getOwningCard();
  if ((flags & kButtonDefault) && card) {
    // The card takes its ring holder as its default button when it opens.
    card->focusedDefaultButton = card->defaultButton = this;
    stateFlags |= kButtonRingShown;
    // A negative inset grows the rect. With a ring of 4, a button 100 wide becomes 108 wide while
    // open. The last close, setDefaultRing and the copy constructor rely on kButtonRingShown to
    // know that the rect includes the ring.
    rect = insetRect(rect, -ringWidth());
  } else if (const int16_t border = static_cast<int16_t>(getFocusBorderWidth())) {
    rect = insetRect(rect, -border);
  }
  registerMnemonic();
  // Tabs need just their lines, a combo box gets a text field, and other menus are built here.
  // Their shortcuts are registered when the build succeeds.
  if (isTabs()) (void)splitMenuLines();
  else if (isMenu() && menuMode == kMenuModeCombo) makeTextField();
  else if ((isMenu() || menuStackName) && buildMenu()) registerMenuStackShortcuts();
  registerShortcuts(getStack());
}

void Button::close() {
  if (!openCount) return;
  Control::close();
  // The rest undoes the first open, so it waits until the last opening is closed.
  if (openCount) return;
  showIcon(0);
  if (stateFlags & kButtonRingShown) {
    // The ring must come off the rect before its flag is cleared, or the next open would grow an
    // already grown rect.
    rect = insetRect(rect, ringWidth());
    stateFlags &= ~kButtonRingShown;
  } else if (const int16_t border = static_cast<int16_t>(getFocusBorderWidth())) {
    rect = insetRect(rect, border);
  }
  if (Card* card = getOwningCard()) card->forgetDefaultButton(this);
  unregisterMnemonic();
  freeMenuLines();
  // A menu still on screen is left in place here; the destructor releases it in any case.
  if (!(stateFlags & kButtonMenuShown)) releaseMenu(false);
  dropTextField();
  unregisterShortcuts(getStack());
  hovering = 0;
}

uint16_t Button::getFocusBorderWidth() const {
  // The two borders add up: a ring of 4 and a focus border of 2 give 6. Once the ring flag is off,
  // just the focus border counts.
  uint16_t width = (stateFlags & kButtonRingShown) ? static_cast<uint16_t>(ringWidth()) : 0;
  if (gLookCode == kLookPlain && (stateFlags & kHasFocus) && growsByFocusBorder())
    width = static_cast<uint16_t>(width + gFocusBorderWidth);
  return width;
}

void Button::setRect(const Rect& newRect) {
  rect = newRect;
  if (textField) textField->setRect(textFieldRect());
  if (!(stateFlags & kButtonMenuShown)) releaseMenu(false);
}

void Button::setDefaultRing(bool on) {
  // Asking for the present state changes nothing, so the rect cannot grow or shrink twice.
  if (on == ((stateFlags & kButtonRingShown) != 0)) return;
  const Rect before = rect;
  const int16_t grow = on ? ringWidth() : static_cast<int16_t>(-ringWidth());
  rect = insetRect(rect, -grow);
  if (on) stateFlags |= kButtonRingShown;
  else stateFlags &= ~kButtonRingShown;
  // The larger of the two rects is redrawn: the new one when the ring appears, the old one when it
  // goes, so that no trace of the ring stays behind.
  redrawRect(on ? rect : before, true);
}

// --- Lookups ----------------------------------------------------------------------------------------

BaseObject* Button::findByNumber(int type, uint32_t& counter) {
  if (type != kAnyControlType && type != kButtonType && !(type == kButtonOrFieldType && isPulldown()))
    return nullptr;
  // The counter holds how many matching controls are still to be passed over: with 2, two matches
  // lower it to 0 and the third is the answer.
  if (counter == 0) return this;
  --counter;
  return nullptr;
}

BaseObject* Button::findByName(int type, StringRef key) {
  if (type != kAnyControlType && type != kButtonType && !(type == kButtonOrFieldType && isPulldown()))
    return nullptr;
  // The type was checked above, so the base search is given the plain button type even when a
  // wider type was asked for.
  return BaseObject::findByName(kButtonType, key);
}

bool Button::countUpTo(int type, BaseObject* target, uint32_t& counter) {
  if (type != kAnyControlType && type != kButtonType && !(type == kButtonOrFieldType && isPulldown()))
    return false;
  // The target itself is counted too, so when the answer is true the counter holds its number
  // starting from 1.
  ++counter;
  return target == this;
}

bool Button::hitTest(const Rect& area) {
  // Under the pointer tool the whole rect can be hit. Otherwise tabs react in their top row alone,
  // and the area below lets the hit pass to what lies there.
  if (!isTabs() || toolInForce(this) == kToolPointer) return Control::hitTest(area);
  Rect row = rect;
  PlatformFont* font = getEffectiveFont();
  row.height = static_cast<int16_t>((font ? font->ascent : 0) + kTabRowExtra);
  return ((flags & kVisible) || gShowInvisibleObjects) && rectsMeet(row, area);
}

// --- Label, icon and pressing -----------------------------------------------------------------------

StringRef Button::getLabel() {
  (void)takeTextBack();
  // The flag decides, not the text: a button with an empty label shows nothing rather than its
  // name.
  if (flags & kButtonHasLabel) return StringRef(label ? label : "", labelLength);
  return StringRef::fromCString(name ? name : "");
}

void Button::showIcon(uint32_t imageId) {
  if (iconImage && imageId == iconImageId) return;
  stopListeningToImage(iconImage);
  iconImage = listenToImage(imageId);
  // The id is kept only together with an image. After a failed lookup it is 0, so a later call
  // with the same id tries again.
  iconImageId = iconImage ? imageId : 0;
}

void Button::forgetObject(BaseObject* object) {
  // The object is going away, so the pointers to it are simply cleared, without the
  // stopListeningToImage call that showIcon makes.
  if (object == menuWindow) {
    menuWindow = nullptr;
  } else if (iconImage && object == asObject(iconImage)) {
    iconImage = nullptr;
    iconImageId = 0;
  }
}

void Button::pickIcon() {
  // A closed button shows no icon, so open calls this after the open count has been raised.
  if (!openCount || !icons) return;
  const bool hover = hovering && rectContains(rect, lastPointerX, lastPointerY);
  const bool anyMouseButton = gPlatform && gPlatform->isMouseButtonDown(0, nullptr);
  int slot = kIconNormal;
  // The first state that applies wins: disabled, armed, hilited, hover, visited, then normal. An
  // armed button shows the hilited icon while a mouse button is down, and otherwise the hover
  // icon, if it has one and the pointer is inside, before the armed one.
  if (flags & kDisabled) slot = kIconDisabled;
  else if (stateFlags & kButtonArmed)
    slot = anyMouseButton ? kIconHilited : (hover && icons[kIconHover]) ? kIconHover : kIconArmed;
  else if (stateFlags & kButtonHilited) slot = kIconHilited;
  else if (hover && icons[kIconHover]) slot = kIconHover;
  else if (stateFlags & kButtonVisited) slot = kIconVisited;
  // A state without an icon of its own falls back to the normal one. If that is 0 too, showIcon is
  // asked for image 0, as in close.
  if (!icons[slot]) slot = kIconNormal;
  showIcon(icons[slot]);
}
