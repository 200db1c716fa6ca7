// The field control's life cycle: construction and copying, opening and closing on a card with
// its per-card texts, the view reset, and the setups buttons use.
#include "text/Field.h"

#include <algorithm>
#include <new>

#include "controls/Scrollbar.h"
#include "objects/Card.h"
#include "objects/CardData.h"
#include "objects/Group.h"
#include "objects/Stack.h"
#include "objects/Templates.h"
#include "objects/UndoRecorder.h"
#include "platform/Platform.h"
#include "platform/ThemeRenderer.h"
#include "script/EngineMessages.h"
#include "shell/Allocator.h"
#include "shell/ShellGlobals.h"
#include "text/Paragraph.h"
#include "values/ScriptValue.h"

// Runs a field's life cycle around a ring of per-card texts whose front entry is the one on show
// while the field is open and has paragraphs. Opening finds or makes the current card's entry,
// moves it to the front, attaches its paragraphs and resets the view; closing stores the
// paragraphs back and lets go of them. Editing can change which paragraph comes first, so code
// that copies or visits the stored texts calls storeShownParagraphs beforehand. takeCardState and
// restoreCardState move single entries out of and into the ring. The global field pointers do not
// own their field, so close() and the destructor clear them.
Field* gFocusedField = nullptr;
Field* gFoundField = nullptr;
Field* gPressedField = nullptr;
uint16_t gWideFieldMargin = 14;

namespace {

// Each entry is unlinked before it is deleted; the loop relies on removeFrom advancing `ring` and
// leaving it null after the last one.
void deleteEntries(CardData*& ring) {
  while (ring) {
    CardData* entry = ring;
    entry->removeFrom(ring);
    delete entry;
  }
}

// A copy of a bar for the field: owned by it, messages off, disabled, filled and bevelled as
// the field is.
Scrollbar* copyBar(const Scrollbar* source, Field* owner) {
  if (!source) return nullptr;
  Scrollbar* bar = new (std::nothrow) Scrollbar(*source);
  if (!bar) return nullptr;
  bar->owner = owner;
  bar->setMessagesEnabled(false);
  return bar;
}

}  // namespace

// --- Construction -------------------------------------------------------------------------------

Field::Field() : barThickness(gDefaultScrollbarWidth) {
  flags |= kTakesFocus | kFieldUniformLineHeight;
  leftMargin = rightMargin = topMargin = bottomMargin = static_cast<int16_t>(gDefaultMargin);
  topParagraphY = caretParagraphY = selectionFirstY = topMargin;
}

Field::Field(const Field& other)
    : Control(other),
      textIndent(other.textIndent),
      barThickness(other.barThickness),
      tabStops(other.tabStops) {
  // The copy starts at the top margin, not at the source's scrolled position.
  topParagraphY = caretParagraphY = selectionFirstY = topMargin;
  verticalBar = copyBar(other.verticalBar, this);
  horizontalBar = copyBar(other.horizontalBar, this);
  // A bar the source lacked and a bar that could not be allocated look alike here; either way the
  // flag goes off, so flag and pointer agree.
  if (!verticalBar) flags &= ~kFieldVerticalBar;
  if (!horizontalBar) flags &= ~kFieldHorizontalBar;
  matchBarsToField();
  // The source's shown text may have a new first paragraph that its entry does not know yet.
  const_cast<Field&>(other).storeShownParagraphs();
  if (CardData* first = other.cardTexts) {
    CardData* entry = first;
    do {
      // Appending keeps the source's order, so its front entry is also the copy's. An entry that
      // cannot be allocated is left out and the rest are still copied.
      if (CardData* copy = new (std::nothrow) CardData(*entry)) copy->appendTo(cardTexts);
      entry = entry->nextAs<CardData>();
    } while (entry != first);
  }
  if (other.captionText) captionText = duplicateCString(other.captionText);
  // Control's copy already dropped the focus border and the focus of a focused source.
}

Field::~Field() {
  while (openCount) close();
  // Has to wait for the close loop above, because closing still writes the shown paragraphs and
  // the scroll position by way of cardTexts.
  deleteEntries(cardTexts);
  delete verticalBar;
  delete horizontalBar;
  freeMemory(captionText);
  // Repeated from close() for a field that was not open, where the loop above had nothing to do.
  if (gFocusedField == this) gFocusedField = nullptr;
  if (gFoundField == this) gFoundField = nullptr;
  if (gPressedField == this) gPressedField = nullptr;
  if (gCaretField == this) {
    gCaretField = nullptr;
    gCaretShown = false;
  }
}

BaseObject* Field::clone(bool sendNewMessage, int position) {
  storeShownParagraphs();
  return cloneControl(*this, sendNewMessage, position);
}

void Field::matchBarsToField() {
  for (Scrollbar* bar : {verticalBar, horizontalBar}) {
    if (!bar) continue;
    bar->setFlags((flags & kBevelled) != 0, kBevelled);
    bar->setFlags((flags & kFillsBackground) != 0, kFillsBackground);
    bar->setFlags((flags & kDisabled) != 0, kDisabled);
  }
}

// kVisitOwnerFirst visits the field before its texts, any other order after them. The first false
// from the visitor ends the walk and is passed up.
bool Field::acceptVisitor(int order, Visitor& visitor) {
  if (order == kVisitOwnerFirst && !visitor.visitControl(this)) return false;
  storeShownParagraphs();
  if (CardData* entry = cardTexts) {
    do {
      // A flat text has no runs to visit.
      if (!entry->isFlat())
        if (Paragraph* first = entry->getParagraphs()) {
          Paragraph* p = first;
          do {
            if (!p->acceptVisitor(static_cast<VisitOrder>(order), visitor)) return false;
            p = p->nextAs<Paragraph>();
          } while (p != first);
        }
      entry = entry->nextAs<CardData>();
    } while (entry != cardTexts);
  }
  return order == kVisitOwnerFirst || visitor.visitControl(this);
}

// Covers each entry that is split into paragraphs, not just the one on show, and does so only when
// the fonts come from a different stack.
void Field::remapFontToStack(Stack* fromStack) {
  storeShownParagraphs();
  if (fromStack && fromStack != getStack() && cardTexts) {
    CardData* entry = cardTexts;
    do {
      if (!entry->isFlat())
        if (Paragraph* first = entry->getParagraphs()) {
          Paragraph* p = first;
          do {
            p->remapFonts(fromStack);
            p = p->nextAs<Paragraph>();
          } while (p != first);
        }
      entry = entry->nextAs<CardData>();
    } while (entry != cardTexts);
  }
  Control::remapFontToStack(fromStack);
  if (openCount) afterEdits();
}

// --- Geometry and redraws ------------------------------------------------------------------------

void Field::redrawRect(const Rect& area, bool force) {
  if (stateFlags & kFieldIgnoresRedraws) return;
  Control::redrawRect(area, force);
}

// A line width of 0 turns the focus border off too, so the fields set up for buttons below have
// none.
uint16_t Field::getFocusBorderWidth() const {
  if (!(stateFlags & kHasFocus) || gLookCode == kLookClassic || lineWidth == 0 ||
      (extraFlags & kNoFocusBorder))
    return 0;
  return gFocusBorderWidth;
}

// A closed field just stores the rectangle; open() lays out the bars at the first opening.
void Field::setRect(const Rect& newRect) {
  rect = newRect;
  if (openCount) layoutScrollbars();
}

// --- Opening and closing ------------------------------------------------------------------------

uint32_t Field::effectiveCardId(uint32_t cardId) {
  if (flags & kFieldSameTextOnAllCards) return 0;
  if (cardId) return cardId;
  Stack* stack = getStack();
  return stack && stack->currentCard ? stack->currentCard->id : 0;
}

// Depends on openCount, so inside close() it answers null once the count has reached 0; the last
// close therefore stores the paragraphs without it.
CardData* Field::shownEntry() const { return openCount && paragraphs ? cardTexts : nullptr; }

bool Field::showsCard(uint32_t effectiveId) const {
  const CardData* shown = shownEntry();
  return shown && shown->getCardId() == effectiveId;
}

void Field::storeShownParagraphs() {
  if (CardData* shown = shownEntry()) shown->setParagraphs(paragraphs);
}

void Field::detachParagraphs(Paragraph* ring) {
  if (!ring) return;
  Paragraph* p = ring;
  do {
    if (p->isOpen()) {
      // Forces the count to 1 so that this one close() is the last, however often the paragraph
      // was opened.
      p->openCount = 1;
      p->close();
    }
    p = p->nextAs<Paragraph>();
  } while (p != ring);
}

void Field::attachParagraphs() {
  // The view's paragraphs were those of the old text, which may be gone.
  caretParagraph = topParagraph = selectionFirst = selectionLast = nullptr;
  if (Paragraph* first = paragraphs) {
    Paragraph* p = first;
    do {
      p->setField(this);
      if (!p->isOpen()) p->open();
      p = p->nextAs<Paragraph>();
    } while (p != first);
  }
  // With caretParagraph null, resetView has no old selection to save and simply puts the view at
  // the start of the new text.
  resetView();
}

void Field::resetView() {
  // Callers redraw the whole field (one of them while drawing it), so the selection goes and
  // comes back without redraws of its own.
  const uint32_t quiet = stateFlags & kFieldIgnoresRedraws;
  stateFlags |= kFieldIgnoresRedraws;
  ScriptValue hilites;
  bool selected = false;
  uint32_t start = 0, end = 0;
  // The selection is kept as line numbers in list mode and as a character range otherwise, so it
  // outlives the paragraph pointers that are reset below.
  if (openCount && paragraphs && caretParagraph) {
    if (isListMode()) {
      getHilitedLineNumbers(hilites);
      (void)unhiliteAll();
    } else if (gFocusedField == this) {
      selected = getSelectionRange(false, start, end, true, false);
      removeFocus(false, false);
    }
  }
  caretParagraph = topParagraph = paragraphs;
  caretParagraphY = topParagraphY = selectionFirstY = topMargin;
  selectionFirst = selectionLast = nullptr;
  scrollX = scrollY = 0;
  if (!hilites.getText().isEmpty()) (void)setHilitedLineNumbers(hilites, false);
  else if (selected) (void)selectTextRange(start, end, false, false);
  // Restores the flag to what it was on entry: a caller that had redraws switched off still has
  // them off.
  stateFlags = (stateFlags & ~kFieldIgnoresRedraws) | quiet;
}

// Position 0 gets no new record, because rememberedScroll answers 0 for an unknown card. An
// existing record is still set to 0, or the card would come back at its old position.
void Field::rememberScroll(uint32_t cardId, int32_t position) {
  auto it = std::find_if(scrollMemory.begin(), scrollMemory.end(),
                         [cardId](const CardScroll& s) { return s.cardId == cardId; });
  if (it != scrollMemory.end()) it->scrollY = position;
  else if (position != 0) scrollMemory.push_back(CardScroll{cardId, position});
}

int32_t Field::rememberedScroll(uint32_t cardId) const {
  for (const CardScroll& s : scrollMemory)
    if (s.cardId == cardId) return s.scrollY;
  return 0;
}

void Field::open() {
  // Saved here and set again after Control::open(), so a menu list stays one whatever that call
  // does to the state flags.
  const bool menuList = (stateFlags & kFieldIsMenuList) != 0;
  Control::open();
  if (menuList) stateFlags |= kFieldIsMenuList;
  if (horizontalBar && !(stateFlags & kFieldHorizontalBarOpenedElsewhere)) horizontalBar->open();
  if (verticalBar && !(stateFlags & kFieldVerticalBarOpenedElsewhere)) verticalBar->open();
  if (openCount == 1) {
    layoutScrollbars();
  } else {
    // Opened for the next card before being closed for this one: the shown text is stored
    // back on the matching close.
    previousParagraphs = paragraphs;
    // Taken before moveToFront changes the head of the ring, so that close() can still reach the
    // old card's entry.
    previousCardTexts = cardTexts;
    if (verticalBar && cardTexts) rememberScroll(cardTexts->getCardId(), scrollY);
    if (gFoundField == this) {
      foundStart = foundLength = 0;
      gFoundField = nullptr;
    }
  }
  const uint32_t cardId = effectiveCardId(0);
  CardData* entry = findCardText(cardTexts, cardId, true);
  if (!entry) return;
  Paragraph* ring = entry->getParagraphs();
  entry->moveToFront(cardTexts);
  // When the ring is already the one on show, as with a text shared by all cards, the selection
  // and scroll position stay as they are.
  if (!ring || ring == paragraphs) return;
  paragraphs = ring;
  attachParagraphs();
  afterEdits();
  if (verticalBar) {
    // Has to follow attachParagraphs, which scrolls to the top. With a top margin of 6 and a
    // remembered scroll of 40, the first paragraph stands at -34.
    scrollY = rememberedScroll(cardId);
    topParagraphY = caretParagraphY = topMargin - scrollY;
    updateScrollbars(false);
  }
}

void Field::close() {
  if (!openCount) return;
  Control::close();
  if (previousParagraphs && gUndoRecorder) gUndoRecorder->forget(this);
  // Control::close() has just lowered the count. If it is still above 0, the field was opened for
  // the next card first, and only the previous card's text is put away; at 0 this is the final
  // close.
  if (openCount) {
    if (previousParagraphs && previousParagraphs != paragraphs) detachParagraphs(previousParagraphs);
    if (previousCardTexts && previousParagraphs) previousCardTexts->setParagraphs(previousParagraphs);
  } else {
    if (gPressedField == this) gPressedField = nullptr;
    if (gFocusedField == this) {
      gFocusedField = nullptr;
      gCompositionActive = false;
    }
    if (gCaretField == this) {
      gCaretField = nullptr;
      gCaretShown = false;
    }
    if (gPlatform) gPlatform->cancelMessages(this, engineMessageText(kMessageTimerTick));
    if (gFoundField == this) gFoundField = nullptr;
    foundStart = foundLength = 0;
    detachParagraphs(paragraphs);
    // Stored back directly: the field counts as closed already.
    if (cardTexts && paragraphs) cardTexts->setParagraphs(paragraphs);
    if (verticalBar && cardTexts) rememberScroll(cardTexts->getCardId(), scrollY);
    paragraphs = caretParagraph = topParagraph = selectionFirst = selectionLast = nullptr;
  }
  previousParagraphs = nullptr;
  previousCardTexts = nullptr;
  // Compares the counts instead of closing blindly, because open() leaves out a bar that was
  // opened elsewhere.
  for (Scrollbar* bar : {horizontalBar, verticalBar})
    if (bar && bar->openCount > openCount) bar->close();
}

// --- Per-card texts -------------------------------------------------------------------------------

CardData* Field::findCardText(CardData*& ring, uint32_t cardId, bool create) {
  const uint32_t id = (flags & kFieldSameTextOnAllCards) ? 0 : cardId;
  if (CardData* first = ring) {
    CardData* entry = first;
    do {
      if (entry->getCardId() == id) return entry;
      entry = entry->nextAs<CardData>();
    } while (entry != first);
  }
  if (!create) return nullptr;
  CardData* made = new (std::nothrow) CardData(id);
  if (made) made->appendTo(ring);
  return made;
}

// For the card on show the live ring is the answer, since the entry's own pointer may be out of
// date. For another card a missing entry is created, so asking can add to the ring.
Paragraph* Field::paragraphsOfCard(uint32_t cardId) {
  const uint32_t id = effectiveCardId(cardId);
  if (showsCard(id)) return paragraphs;
  CardData* entry = findCardText(cardTexts, id, true);
  Paragraph* ring = entry ? entry->getParagraphs() : nullptr;
  // A text split from a flat text, or made for another card, learns its field here.
  if (ring && ring->getField() != this) {
    Paragraph* p = ring;
    do {
      p->setField(this);
      p = p->nextAs<Paragraph>();
    } while (p != ring);
  }
  return ring;
}

// The answer belongs to the caller in both modes: a copy leaves the entry in the field, a move
// takes the entry itself out of the ring. Null means that memory ran out.
void* Field::takeCardState(uint32_t cardId, bool copy) {
  const uint32_t id = (flags & kFieldSameTextOnAllCards) ? 0 : cardId;
  storeShownParagraphs();
  CardData* entry = findCardText(cardTexts, id, false);
  if (copy) return entry ? new (std::nothrow) CardData(*entry) : new (std::nothrow) CardData(id);
  // The shared text stays; the card takes an empty entry with its own id, which a shared-text
  // field drops when it comes back.
  if (!entry || id == 0) return new (std::nothrow) CardData(cardId);
  // The view lets go before the entry leaves; otherwise the field would keep pointers into a text
  // that is no longer its own.
  if (entry == shownEntry()) {
    detachParagraphs(paragraphs);
    paragraphs = topParagraph = caretParagraph = selectionFirst = selectionLast = nullptr;
  }
  entry->removeFrom(cardTexts);
  return entry;
}

// `states` points to the head of a list, and each call consumes its first entry, so the calls have
// to come in the order of the list.
void Field::restoreCardState(void* states, uint32_t cardId) {
  auto*& list = *static_cast<CardData**>(states);
  if (!list) return;
  CardData* entry = list;
  entry->removeFrom(list);
  uint32_t id = cardId;
  if (flags & kFieldSameTextOnAllCards) {
    if (entry->getCardId() != 0) {
      delete entry;
      return;
    }
    id = 0;
  }
  storeShownParagraphs();
  // Asked before the old entry is removed, because that clears `paragraphs` and the answer would
  // then be false.
  const bool wasShown = showsCard(id);
  if (CardData* own = findCardText(cardTexts, id, false)) {
    if (own == shownEntry()) {
      detachParagraphs(paragraphs);
      paragraphs = topParagraph = caretParagraph = selectionFirst = selectionLast = nullptr;
    }
    own->removeFrom(cardTexts);
    delete own;
  }
  // The entry takes the id of the card it is restored to, which may differ from the one it was
  // taken from.
  entry->setCardId(id);
  // An open field with nothing on show also qualifies, as it is after takeCardState has moved the
  // current card's entry away.
  const bool show = openCount && (wasShown || !paragraphs) && id == effectiveCardId(0);
  // While open the front entry is the shown one; another card's text goes behind it.
  if (openCount && cardTexts && !show) cardTexts->insertAfter(entry);
  else entry->prependTo(cardTexts);
  if (show) {
    paragraphs = entry->getParagraphs();
    attachParagraphs();
    afterEdits();
    redrawRect(rect, true);
  }
}

// In a field with separate texts, a search by card id passes over entries with id 0, so they are
// handed to the given card.
void Field::stampCardTexts(uint32_t cardId) {
  if ((flags & kFieldSameTextOnAllCards) || !cardTexts) return;
  CardData* entry = cardTexts;
  do {
    if (entry->getCardId() == 0) entry->setCardId(cardId);
    entry = entry->nextAs<CardData>();
  } while (entry != cardTexts);
}

void Field::pruneCardTexts() {
  if (!cardTexts) return;
  Stack* stack = getStack();
  // The field is on a card through its topmost group, or directly.
  const BaseObject* holder = this;
  while (holder->owner && holder->owner->getType() == kGroupType) holder = holder->owner;
  storeShownParagraphs();
  CardData* entry = cardTexts;
  // Lets the loop start although `entry` is still the head, which is also its end condition. It is
  // set again when the head is removed, because the new head has not been examined yet.
  bool atStart = true;
  while (cardTexts && (atStart || entry != cardTexts)) {
    CardData* next = entry->nextAs<CardData>();
    const uint32_t id = entry->getCardId();
    bool keep = true;
    // The entry with id 0 is kept in both modes.
    if (id != 0) {
      if (flags & kFieldSameTextOnAllCards) {
        keep = false;
      } else if (stack) {
        Card* card = stack->findCardById(id);
        if (!card) card = stack->currentCard;
        keep = card && card->hasControlId(holder->id);
      }
    }
    // The entry on show stays even when the test fails, because `paragraphs` still points into its
    // text.
    if (keep || entry == shownEntry()) {
      atStart = false;
      entry = next;
      continue;
    }
    const bool wasHead = entry == cardTexts;
    entry->removeFrom(cardTexts);
    delete entry;
    if (wasHead) atStart = true;
    entry = wasHead ? cardTexts : next;
  }
}

// --- Setups for buttons -------------------------------------------------------------------------

void Field::setUpAsMenuList(StringRef text, uint16_t lineHeight, bool withVerticalBar, bool) {
  // Of the old flags only the own-font and script bits survive; the rest are replaced by this set.
  flags = (flags & (kHasOwnFont | kHasScript)) | kDrawsBorder | kFillsBackground | kBevelled | kVisible |
          kTakesFocus | kFieldNoWrap | kFieldUniformLineHeight | kFieldReadOnly | kFieldSameTextOnAllCards |
          kFieldListMode | kFieldHiliteFollowsPointer;
  if (withVerticalBar && !verticalBar) {
    verticalBar = gTemplateScrollbar ? new (std::nothrow) Scrollbar(*gTemplateScrollbar)
                                     : new (std::nothrow) Scrollbar();
    if (verticalBar) {
      verticalBar->owner = this;
      verticalBar->flags &= ~uint32_t{kTakesFocus};
      verticalBar->setMessagesEnabled(false);
      flags |= kFieldVerticalBar;
      matchBarsToField();
    }
  }
  topMargin = bottomMargin = 6;
  textHeight = lineHeight;
  fixedLineHeight = lineHeight;
  lineWidth = 0;
  (void)setText(0, text, false);
  stateFlags |= kFieldIsMenuList;
}

void Field::setUpAsButtonText(BaseObject* button, StringRef text, bool) {
  owner = button->owner;
  id = button->id;
  (void)setName(StringRef::fromCString(button->name));
  lineWidth = 0;
  if (gLookCode == kLookClassic) {
    const char* fontName = nullptr;
    uint16_t size = 0, style = 0;
    PlatformFont* font = nullptr;
    (void)button->getEffectiveTextStyle(fontName, size, style, font);
    leftMargin = 4;
    // In the classic look the top margin follows the button's font size: size 10 gives 9 and size
    // 12 gives 5. The other looks use 6 and leave the left margin alone.
    topMargin = size <= 10 ? 9 : 5;
  } else {
    topMargin = 6;
  }
  // Unlike the menu list, this field is not read-only. Its text is shared by all cards, so
  // effectiveCardId answers 0 whichever card is current.
  flags = (flags & (kHasOwnFont | kHasScript)) | kDrawsBorder | kFillsBackground | kBevelled | kVisible |
          kTakesFocus | kFieldAdvanceOnReturn | kFieldNoWrap | kFieldUniformLineHeight |
          kFieldSameTextOnAllCards;
  (void)setText(0, text, false);
}
