// Cards: drawing, duplication, pasting, deletion for undo, and the card's stack-file record.
#include <cstring>
#include <new>

#include "graphics/DrawContext.h"
#include "objects/Card.h"
#include "objects/CardData.h"
#include "objects/Control.h"
#include "objects/ControlEntry.h"
#include "objects/LookColors.h"
#include "objects/MessageState.h"
#include "objects/RecentCards.h"
#include "objects/Stack.h"
#include "objects/UndoRecorder.h"
#include "platform/ThemeRenderer.h"
#include "script/EngineMessages.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "shell/ShellGlobals.h"
#include "stackfile/StackFileHeader.h"
#include "stackfile/StreamIO.h"

namespace {

// Files older than this version text get cards that fill their background with ink 3.
constexpr char kOpaqueCardsVersion[] = "2.7";
// The same limit as a number: save compares it with gFileFormatVersion, while load compares the
// version text with the string above.
constexpr uint32_t kOpaqueCardsFormat = 2700;
constexpr uint16_t kFillColorSlot = 1;
// Second-flags bit of an object that takes no messages.
constexpr uint32_t kNoMessagesBit = 0x1;

// The entries form a ring, so the walk is over when the next entry is the head again. Returning
// null there lets callers loop with a plain null test; a ring of one entry gives null at once.
ControlEntry* following(ControlEntry* head, ControlEntry* entry) {
  ControlEntry* next = entry->nextAs<ControlEntry>();
  return next == head ? nullptr : next;
}

// Window modes in which look 5 takes an opaque card's colours from its stack.
bool fillsFromOwner(const Stack* stack) {
  // A null stack gives false, so a card without a stack fills with its own plain colour.
  return gLookCode == kLookClassic && stack &&
         (stack->windowMode == kWindowModeOptionMenu || stack->windowMode == kWindowModePopupMenu11);
}

// Whether the card draws the 3-pixel frame of look 4 (popup windows, modes 7 to 10).
bool drawsLookFourFrame(const Stack* stack) {
  // Look 4 counts as active either through the look code or through a theme renderer of the flat
  // kind; one of the two is enough.
  bool lookFour = gLookCode == kLookFlat || (gThemeRenderer && gThemeRenderer->getKind() == kThemeKindFlat);
  return lookFour && stack && stack->windowMode >= kWindowModePopupMenu &&
         stack->windowMode <= kWindowModeSubmenu;
}

// The width of the card's border whether it draws one or not.
uint16_t borderWidth(const Card* card) {
  // The look-4 frame overrides lineWidth: a popup card with lineWidth 1 still reports 3, the width
  // drawBorder's frame takes up.
  return drawsLookFourFrame(const_cast<Card*>(card)->getStack()) ? 3 : card->lineWidth;
}

bool isBusy(const BaseObject* object) { return object->runningCount != 0; }

}  // namespace

// --- Drawing ---

uint16_t Card::getFocusBorderWidth() const {
  if (!(flags & kDrawsBorder)) return 0;
  return borderWidth(this);
}

// Paints from back to front: the stack's colour, the card's background, the controls in list
// order, then the border. With inLayer true the caller has already set up the layer, so no
// backdrop is painted and no layer is opened or closed here.
void Card::draw(DrawContext* context, const Rect& clip, bool inLayer) {
  Stack* stack = getStack();
  // The clip in force now is put back before the border, whatever the controls set.
  const Rect* entryClip = context->getClip();
  // Copied by value, because each control that is drawn sets its own clip on the same context and
  // the border needs the earlier one back.
  const Rect entryArea = entryClip ? *entryClip : clip;
  if (!inLayer) {
    // Only a card at full blend with the copy ink that also fills its background hides what lies
    // beneath. Any other card gets the stack's colour painted under it first, outside the layer,
    // so that it blends with that colour and not with old pixels.
    bool opaque = blendLevel == 100 && ink == kInkCopy;
    if (!(opaque && (flags & kFillsBackground)) && stack) {
      stack->setDrawColor(context, kFillColorSlot,
                          fillsFromOwner(stack) ? kColorFromOwnerWhenOpaque : kColorPlain);
      context->fillRect(&clip);
    }
    // Scales the percentage to 0..255 in whole numbers: 100 gives 255, 50 gives 12750 / 100 = 127.
    context->setOpacity(static_cast<uint8_t>(blendLevel * 255 / 100));
    context->setInk(ink);
    context->beginLayer(ink != kInkCopy);
    // The layer composes with the card's ink and opacity; inside it the card draws plainly, or
    // its translucency would count twice.
    context->setOpacity(255);
    context->setInk(kInkCopy);
  }
  // Waiting: a native window background would be drawn here; the look renderer never reports
  // a theme on this platform, so the card fills itself and draws its border.
  if (flags & kFillsBackground) {
    setDrawColor(context, kFillColorSlot, fillsFromOwner(stack) ? kColorFromOwnerWhenOpaque : kColorPlain);
    context->fillRect(&clip);
  }
  if (entries) {
    // Later entries are painted over earlier ones; isAreaClear relies on the same order when it
    // looks for controls above another.
    for (ControlEntry* e = entries; e; e = following(entries, e)) {
      Control* control = e->getControl();
      if (control) control->drawIfVisible(context, clip);
    }
  }
  // drawIfVisible narrows the clip to one control's area, so without this reset the border would
  // be cut to the last control drawn.
  context->setOpacity(255);
  context->setInk(kInkCopy);
  context->setClip(&entryArea);
  drawBorder(context, clip);
  if (!inLayer) {
    context->endLayer();
    context->setOpacity(255);
    context->setInk(kInkCopy);
    // Waiting: the selection rectangle being dragged is drawn here with the pointer tool.
  }
}

void Card::drawBorder(DrawContext* context, const Rect& clip) {
  if (!(flags & kDrawsBorder) || context->getKind() == kRecordingContextKind) return;
  // Signed 32-bit values let w - b drop below zero on a tiny card instead of wrapping round.
  const int32_t b = borderWidth(this);
  const int32_t w = rect.width, h = rect.height;
  // Skips the border when the clip stays inside it. On a card 200 wide with a border of 1, a clip
  // at x 1 with width 197 ends at 198, below 199, and is skipped; width 198 ends at 199 and still
  // draws.
  if (clip.x >= b && clip.y >= b && clip.x + clip.width < w - b && clip.y + clip.height < h - b) return;
  // Drawn within the clip in force, which the caller set to the clip rectangle.
  const Rect* current = context->getClip();
  const Rect inForce = current ? *current : clip;
  context->setClip(&inForce);
  const Rect frame{0, 0, rect.width, rect.height};
  // Tested first, so a bevelled card keeps its 3D border even in a popup window under look 4.
  if (flags & kBevelled) {
    draw3dBorder(context, frame, kBevelRaised, lineWidth);
  } else if (b == 3) {
    // The look-4 frame: a plain border, a light inner edge, a grey inner shadow and the dark
    // outer shadow.
    const Rect inner{0, 0, static_cast<uint16_t>(w > 0 ? w - 1 : 0),
                     static_cast<uint16_t>(h > 0 ? h - 1 : 0)};
    drawPlainBorder(context, inner, lineWidth);
    auto point = [](int32_t x, int32_t y) { return Point{static_cast<int16_t>(x), static_cast<int16_t>(y)}; };
    // On a card 100 by 50 the plain border fills 99 by 49. Light runs (1,47), (1,1), (97,1); grey
    // runs (2,47), (97,47), (97,2); dark runs (2,49), (99,49), (99,2), on the last row and column
    // that the plain border left free.
    const Point light[3] = {point(1, h - 3), point(1, 1), point(w - 3, 1)};
    const Point grey[3] = {point(2, h - 3), point(w - 3, h - 3), point(w - 3, 2)};
    const Point dark[3] = {point(2, h - 1), point(w - 1, h - 1), point(w - 1, 2)};
    context->setFillStyle(kFillSolid, nullptr, 0, 0);
    context->setForeColor(context->getBackColor());
    context->strokePolyline(light, 3, false);
    context->setForeColor(context->getDisabledColor());
    context->strokePolyline(grey, 3, false);
    context->setForeColor(&gLookColors[0]);
    context->strokePolyline(dark, 3, false);
  } else {
    drawPlainBorder(context, frame, lineWidth);
  }
  context->resetClip();
}

// The stack does the repainting; a card without a stack does nothing. The second argument has no
// effect here, unlike in Control::redrawRect.
void Card::redrawRect(const Rect& area, bool) {
  if (Stack* stack = getStack()) stack->redrawRect(area);
}

// Tells whether the area keeps off the card's border and no visible control above the given one
// covers it. A null control means that every entry counts as above.
bool Card::isAreaClear(BaseObject* control, const Rect& area) {
  if (flags & kDrawsBorder) {
    const int32_t b = getFocusBorderWidth();
    // Touching the inner edge already counts as overlap on the right and bottom: with width 100
    // and border 1, an area at x 1 may be 97 wide, but 98 ends at 99 and fails.
    if (area.x < b || area.y < b || area.x + area.width >= rect.width - b ||
        area.y + area.height >= rect.height - b)
      return false;
  }
  if (!entries) return true;
  bool above = control == nullptr;
  for (ControlEntry* e = entries; e; e = following(entries, e)) {
    Control* c = e->getControl();
    if (!c) continue;
    if (!above) {
      // A control inside a group is represented by the group's entry, so the search starts after
      // that group and its siblings within the group are not examined.
      if (c == control || c->containsObject(control)) above = true;
      continue;
    }
    if ((c->flags & kVisible) && c->coversRect(area)) return false;
  }
  return true;
}

// A card's rectangle starts at 0,0; only its size can be chosen here.
void Card::setSize(uint16_t width, uint16_t height) { rect = Rect{0, 0, width, height}; }

// --- Copying ---

void Card::collectControlStates(Card* source) {
  // A deleted card already keeps its controls' states in savedStates, put there by deleteObject.
  // They are copied, so the source can be duplicated again.
  if (source->savedStates) {
    CardData* first = source->savedStates;
    CardData* s = first;
    do {
      if (CardData* copy = new (std::nothrow) CardData(*s)) copy->appendTo(savedStates);
      s = s->nextAs<CardData>();
    } while (s != first);
    return;
  }
  // Otherwise the controls are asked for their state on the source card. Results are appended in
  // entry order, the order in which remapControls hands them out; a null result adds nothing.
  if (!source->entries) return;
  for (ControlEntry* e = source->entries; e; e = following(source->entries, e))
    if (Control* c = e->getControl())
      if (auto* state = static_cast<CardData*>(c->takeCardState(source->id, true)))
        state->appendTo(savedStates);
}

// Call this once the card has its final id and collectControlStates has filled savedStates,
// because the states are restored under that id.
void Card::remapControls(Stack* stack) {
  if (!entries) return;
  // Each button and field takes the first state left in the list (restoreCardState gets the
  // list's head by address).
  for (ControlEntry* e = entries; e; e = following(entries, e))
    if (Control* c = e->getControl()) c->restoreCardState(&savedStates, id);
  // The stack passed in is the one the controls came from, whose font table their font indexes
  // still refer to. Null means the stack did not change and the indexes hold.
  if (stack)
    for (ControlEntry* e = entries; e; e = following(entries, e))
      if (Control* c = e->getControl()) c->remapFontToStack(stack);
}

// Copies the card for gDefaultStack, which need not be the source's stack. With attach the copy
// joins that stack under an id; without it, the copy keeps its cloned controls pinned and stays
// outside. Without copyControls no control is cloned, and an attached copy gets the shared groups
// of the target's current card. Returns null when the card or a control cannot be copied.
Card* Card::duplicate(bool attach, bool copyControls) {
  // Done before the copy is constructed, since the loop below walks both entry lists in step and
  // pairs them by position.
  purgeUnresolvedEntries();
  Stack* target = gDefaultStack;
  Stack* sourceStack = getStack();
  Card* copy = new (std::nothrow) Card(*this);
  if (!copy) return nullptr;
  copy->owner = target;
  const bool otherStack = sourceStack != target;
  if (otherStack && target) {
    // The copy shows the font the source showed: it is found in or added to the target's table.
    const char* fontName = nullptr;
    uint16_t size = 0, style = 0;
    PlatformFont* font = nullptr;
    (void)getEffectiveTextStyle(fontName, size, style, font);
    const uint16_t index = target->findOrAddFont(fontName, size, style);
    // An index outside the table means no font was found or added; the copy's font settings are
    // then left alone.
    if (index < target->fontCount) {
      copy->flags |= kHasOwnFont;
      copy->fontIndex = index;
    }
  }
  if (copyControls) {
    if (!attach) copy->stateFlags |= kCardDetached;
    if (entries) {
      copy->collectControlStates(this);
      ControlEntry* s = entries;
      ControlEntry* n = copy->entries;
      for (; s && n; s = following(entries, s), n = following(copy->entries, n)) {
        Control* control = s->getControl();
        if (!control) continue;
        if (isBackgroundGroup(control) && !otherStack) continue;  // shared, not copied
        auto* clone = static_cast<Control*>(control->clone(false, 0));
        if (!clone) {
          delete copy;
          return nullptr;
        }
        if (otherStack || isBackgroundGroup(control)) clone->owner = copy;
        if (attach && target) {
          // A detached source hands its id over, so a deleted card comes back with the ids scripts
          // knew. The source's id becomes 0, so a second duplicate takes the else branch and gets
          // new ids; no id is given out twice.
          if (isDetached() && control->id) {
            clone->id = control->id;
            control->id = 0;
          } else {
            clone->id = target->newObjectId();
          }
          target->registerObject(clone);
        }
        // An attached clone is held by the stack's registry; a detached one has no other holder,
        // so the entry pins it.
        if (attach && target) n->setControl(clone);
        else n->pinControl(clone);
      }
    }
    if (attach && target) {
      // The same handover for the card's own id. It has to come before remapControls, which
      // restores the states under copy->id.
      if (isDetached() && id) {
        copy->id = id;
        id = 0;
      } else {
        copy->id = target->newObjectId();
      }
      target->addCard(copy);
      copy->stateFlags &= ~uint32_t{kCardDetached};
      copy->remapControls(otherStack ? sourceStack : nullptr);
      if (otherStack) copy->redrawRect(rect, true);
    }
  } else if (attach && target) {
    if (Card* current = target->currentCard) {
      if (current->entries)
        for (ControlEntry* e = current->entries; e; e = following(current->entries, e))
          if (isBackgroundGroup(e->getControl())) {
            // The new entry carries only the group's id, so both cards refer to one group. If
            // memory runs out, the card is still added with the groups gathered so far.
            ControlEntry* shared = new (std::nothrow) ControlEntry();
            if (!shared) break;
            shared->setOwner(copy);
            shared->setId(e->getId());
            shared->appendTo(copy->entries);
          }
    }
    copy->id = target->newObjectId();
    target->addCard(copy);
  }
  return copy;
}

// Turns a detached card read from a pickle into a card of the default stack. It leaves the card
// untouched, still detached, when there is no such stack or bit 18 is set on it.
void Card::placePasted() {
  noteMessagePathChanged();
  Stack* target = gDefaultStack;
  if (!target || target->hasFlagBit18()) return;
  id = target->newObjectId();
  // What the pasted controls keep for card id 0 is this card's.
  stampCardStates(this, id);
  owner = target;
  // The pickle's controls were pinned to the detached card; now the stack holds them.
  stateFlags &= ~uint32_t{kCardDetached};
  if (entries)
    for (ControlEntry* e = entries; e; e = following(entries, e))
      if (Control* c = e->getCachedControl()) {
        // Id, owner and registration come before setControl, the same order duplicate uses for an
        // attached clone.
        c->id = target->newObjectId();
        c->owner = this;
        target->registerObject(c);
        e->setControl(c);
      }
  appendTo(target->cards);
}

// --- Deletion ---

bool Card::deleteObject() {
  // Takes the card out of its stack without freeing it: it stays behind detached, with its
  // controls pinned and their states in savedStates, so that duplicate can bring it back.
  Stack* stack = owner && owner->getType() == kStackType ? static_cast<Stack*>(owner) : nullptr;
  bool refused = !stack || isBusy(this) || stack->hasFlagBit18() || stack->isEditingBackground() ||
                 (flags & kCardDeletionLocked);
  // Every control is checked before any message is sent or anything is unlinked, so a refusal
  // changes neither the selection nor the stack. One control with a nonzero runningCount is enough
  // to refuse.
  if (!refused) {
    purgeUnresolvedEntries();
    if (entries)
      for (ControlEntry* e = entries; e && !refused; e = following(entries, e))
        if (Control* c = e->getControl()) refused = isBusy(c);
  }
  if (refused) {
    if (gRuntimeErrors) gRuntimeErrors->recordRunError(kRuntimeCantDelete, 0, 0);
    return false;
  }
  // The selection and the leave and delete notices come first, while the card still belongs to the
  // stack and its handlers can run.
  leaveSelection();
  sendCardGroupLeaveMessages();
  (void)sendOwnMessage(kMessageCardLeaving, nullptr);   // a notice
  (void)sendOwnMessage(kMessageCardDeleting, nullptr);  // a notice
  // Cleared after the notices, so that whatever their handlers recorded goes too.
  if (gUndoRecorder) gUndoRecorder->clear();
  // The no-messages bit is set just for the removal, whose side effects must not reach this card's
  // handlers; the detached flag stays.
  stateFlags |= kCardDetached | kNoMessagesBit;
  stack->removeCard(this);
  stateFlags &= ~kNoMessagesBit;
  if (gRecentCards) gRecentCards->removeCard(this);
  if (gPushedCards) gPushedCards->removeCard(this);
  if (entries) {
    for (ControlEntry* e = entries; e; e = following(entries, e)) {
      Control* c = e->getControl();
      if (!c) continue;
      e->pinControl(c);  // the detached card holds on to it
      if (!isBackgroundGroup(c)) {
        // In a ring, an unlinked object and the sole member both look alone; comparing with the
        // list head tells them apart, so the sole member is still unlinked.
        if (!c->isAlone() || stack->controls == c) stack->unlinkObject(c);
      } else if (!c->openCount) {
        // A shared group stays in the stack for other cards. When it is not open, the stack
        // becomes its owner, so it does not point at the detached card.
        c->owner = stack;
      }
    }
    for (ControlEntry* e = entries; e; e = following(entries, e))
      if (Control* c = e->getCachedControl())
        if (auto* state = static_cast<CardData*>(c->takeCardState(id, false))) state->appendTo(savedStates);
  }
  return true;
}

// --- Storage ---

int Card::save(FileStream* stream, uint32_t options) {
  // Writes the tag, the common record, the property sets and then the entries. The entries only
  // refer to the controls, whose own records are written by saveControls.
  int r = writeByte(kCardTag, stream);
  if (r != kStreamOk) return r;
  const bool older = gFileFormatVersion < kOpaqueCardsFormat;
  const uint32_t realFlags = flags;
  // Files below 2700 expect opaque cards, so the flag is set just while the record is written and
  // the real flags are put back whatever the result.
  if (older) flags |= kFillsBackground;
  r = saveCommonRecord(stream, (options & 1) != 0, true);
  if (older) {
    flags = realFlags;
    ink = kInkCopy;
  }
  if (r == kStreamOk) r = saveCustomPropertySets(stream);
  if (entries)
    for (ControlEntry* e = entries; e && r == kStreamOk; e = following(entries, e)) {
      // Entries of controls that are not to be saved are skipped; an entry whose control cannot be
      // found is still written.
      const Control* control = e->getControl();
      if (!control || control->isSaved()) r = e->save(stream);
    }
  return r;
}

int Card::load(FileStream* stream, const char* versionText) {
  // The card's tag byte must already have been read by the caller, since save writes it ahead of
  // this record.
  int r = loadCommonRecord(stream, versionText);
  if (r != kStreamOk) return r;
  // Only the first three characters count: "2.6.1" is older, while "2.7.4" equals "2.7" and keeps
  // its stored flags and ink. A null version text skips the adjustment.
  if (versionText && std::strncmp(versionText, kOpaqueCardsVersion, 3) < 0) {
    flags |= kFillsBackground;
    ink = kInkCopy;
  }
  rect.y = 0;
  if ((r = loadCustomPropertySets(stream)) != kStreamOk) return r;
  for (;;) {
    uint8_t tag = 0;
    if ((r = readByte(tag, stream)) != kStreamOk) return r;
    // The file holds no entry count: the first byte that is not an entry tag ends the list and is
    // put back for the caller to read.
    if (tag != kControlEntryTag) {
      stream->seek(-1, FileStream::kFromCurrent);
      return kStreamOk;
    }
    ControlEntry* entry = new (std::nothrow) ControlEntry();
    if (!entry) return kStreamReadFailed;
    if ((r = entry->load(stream)) != kStreamOk) {
      delete entry;
      return r;
    }
    entry->setOwner(this);
    entry->appendTo(entries);
    purged = PurgeMark();  // the new entry is not resolved yet
  }
}

int Card::saveControls(FileStream* stream, uint32_t options) {
  if (!entries) return kStreamOk;
  for (ControlEntry* e = entries; e; e = following(entries, e)) {
    Control* control = e->getControl();
    // A missing control fails the whole save, because loadControls matches records to entries by
    // position and a gap would shift all that follow.
    if (!control) return kStreamWriteFailed;
    int r = control->save(stream, options);
    if (r != kStreamOk) return r;
  }
  return kStreamOk;
}

// Reads one control for each entry, in entry order, so load must have built the entries first. An
// unknown tag or a card's tag stops the read.
int Card::loadControls(FileStream* stream, const char* versionText) {
  stateFlags |= kCardDetached;
  if (!entries) return kStreamOk;
  for (ControlEntry* e = entries; e; e = following(entries, e)) {
    uint8_t tag = 0;
    int r = readByte(tag, stream);
    if (r != kStreamOk) return r;
    bool known = false;
    Control* control = tag == kCardTag ? nullptr : newControlForTag(tag, known);
    if (!control) return kStreamReadFailed;
    control->owner = this;
    if ((r = control->load(stream, versionText)) != kStreamOk) {
      // No entry holds this control yet, so it is freed here; the ones read before it stay pinned
      // to the card.
      delete control;
      return r;
    }
    e->pinControl(control);
  }
  return kStreamOk;
}
