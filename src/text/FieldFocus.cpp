// Fields and the focus: gaining and losing it, ending editing, the caret and its blink, and the
// composition of text an input method sends.
#include <algorithm>

#include "graphics/DrawContext.h"
#include "graphics/InkTable.h"
#include "graphics/LineStyle.h"
#include "objects/Stack.h"
#include "objects/StackList.h"
#include "platform/Platform.h"
#include "platform/ThemeRenderer.h"
#include "script/EngineMessages.h"
#include "script/Parameter.h"
#include "shell/ShellGlobals.h"
#include "text/Field.h"
#include "text/Paragraph.h"
#include "text/TextRun.h"
#include "values/ScriptValue.h"

// Moves the focus into and out of a field, shows the one caret that all fields share, and holds
// the text an input method is composing. The caret lives in globals: placeCaret computes and shows
// it, eraseCaret hides it, and blinkCaret alternates the two on a timer message that receiveFocus
// starts and loseFocus cancels. drawCaret only paints what these globals say, so they are set
// before a redraw is asked for. In a list the same caret rectangle becomes a frame round the
// current line. Composed text sits in the paragraphs like typed text, and the composition globals
// remember its range until it is replaced, removed or kept.
Rect gCaretRect;
bool gCaretShown = false;
Field* gCaretField = nullptr;
// The horizontal place that moves up and down aim for, measured from the field's left edge.
// placeCaret stores it only when asked to, so crossing a short line doesn't lose it.
int16_t gCaretGoalX = 0;
bool gCompositionActive = false;
// A character offset in the whole field; the composition's caret is counted from here, not from
// the start of the field.
uint32_t gCompositionStart = 0;
uint16_t gCompositionLength = 0, gCompositionCaret = 0;
uint8_t gCompositionClauseStart = 0, gCompositionClauseEnd = 0;
// When this is zero, keyDown gives the arrow keys to the object's own handler and then leaves the
// caret alone.
uint8_t gArrowKeysMoveCaret = 1;
// Passed to scheduleMessage at each blink, so a new value counts from the next blink on.
uint16_t gCaretBlinkInterval = 500;

namespace {

constexpr int32_t kLeftOffset = kFieldTextLeftOffset;
constexpr int32_t kTopOffset = kFieldTextTopOffset;
// The dotted frame of a list's current line in look 5: one pixel on, one off, inverting what
// lies under it (so that it shows on a hilited line as on a plain one).
constexpr uint8_t kDottedDashes[2] = {1, 1};
constexpr uint8_t kInkInvert = 10;

void sendNotice(Field* field, EngineMessage message) {
  (void)field->sendMessage(engineMessageText(message), nullptr, kSendSetsTarget);  // a notice
}

}  // namespace

// --- Focus ----------------------------------------------------------------------------------------

void Field::receiveFocus() {
  // The focus flag also guards the rectangle: a second call would widen it by the border again,
  // while loseFocus shrinks it once.
  if (!openCount || (stateFlags & kHasFocus) || !(flags & kTakesFocus)) return;
  stateFlags |= kHasFocus;
  if (const int32_t grow = getFocusBorderWidth()) rect = insetRect(rect, -grow);
  if (isListMode()) {
    // The current line is hilited, unless clicks toggle the hilites; the only line stays as it
    // is when it is empty or hilited already.
    Paragraph* line = caretParagraph;
    if (line && !(flags & kFieldToggleHilite) &&
        !(line->isAlone() && (line->getLength() == 0 || line->hasSelection()))) {
      line->selectWhole(true);
      relayoutCaretParagraph(true, false, false);
    }
    redrawRect(rect, false);
    placeCaret(false, false);
  } else {
    // The former field has to let go before the assignment, because removeFocus sets gFocusedField
    // to null.
    if (gFocusedField && gFocusedField != this) gFocusedField->removeFocus(true, true);
    gFocusedField = this;
    // The found text goes when editing begins.
    if (gFoundField == this) gFoundField = nullptr;
    foundStart = foundLength = 0;
    redrawRect(rect, false);
    placeCaret(false, true);
    if (gPlatform) {
      // Cancelling first leaves one pending tick; two chains of ticks would toggle the caret twice
      // in each interval.
      gPlatform->cancelMessages(this, engineMessageText(kMessageTimerTick));
      gPlatform->scheduleMessage(this, engineMessageText(kMessageTimerTick), gCaretBlinkInterval);
    }
    // Tabbed into (not pressed), a field that advances on Return offers its whole text.
    if (!(stateFlags & kPressed) && (flags & kFieldAdvanceOnReturn) && paragraphs)
      (void)selectTextRange(0, getTotalLength() - 1, false, true);
  }
  // A read-only field reports that it has the focus, an editable one that editing begins.
  // loseFocus makes the same distinction.
  sendNotice(this, (flags & kFieldReadOnly) ? kMessageFocusGained : kMessageFieldEditingBegun);
  if (!(flags & kFieldReadOnly) && gPlatform) {
    gPlatform->setTextInputActive(true);
    updateInputScript();
  }
  if (Stack* stack = getStack())
    if (gOpenStacks) gOpenStacks->focusWindow(static_cast<NativeWindow*>(stack->window));
}

void Field::loseFocus() {
  if (!(stateFlags & kHasFocus)) return;
  if (Stack* stack = getStack()) stack->updateCursor(false);
  // This ends the composition but keeps its text, which from here on is ordinary text of the
  // field.
  if (gCompositionActive && gFocusedField == this) endComposition(false, true);
  if (gPlatform) {
    gPlatform->setTextInputActive(false);
    gPlatform->setInputScript(255);
  }
  // The rectangle with the focus border is saved before it shrinks, so the redraw also wipes the
  // border.
  const Rect old = rect;
  if (const int32_t grown = getFocusBorderWidth()) rect = insetRect(rect, grown);
  stateFlags &= ~kHasFocus;
  if (isListMode()) {
    if (gFocusedField == this) removeFocus(true, true);
    redrawRect(old, false);
    eraseCaret();
    sendNotice(this, kMessageFocusLost);
  } else {
    if (gPlatform) gPlatform->cancelMessages(this, engineMessageText(kMessageTimerTick));
    eraseCaret();
    redrawRect(old, false);
    if (flags & kFieldReadOnly) {
      sendNotice(this, kMessageFocusLost);
    } else if (stateFlags & kFieldTextChanged) {
      sendNotice(this, kMessageFieldEditedAndLeft);
      // The handler of the notice may have given the focus back. The changed mark then stays for
      // the next time the field is left.
      if (!(stateFlags & kHasFocus)) stateFlags &= ~kFieldTextChanged;
    } else {
      sendNotice(this, kMessageFieldLeft);
    }
  }
  // A field that still has selected text remains gFocusedField without having the focus; only an
  // empty selection releases the global here.
  if (gFocusedField == this && !(stateFlags & kHasFocus) && !hasTextSelection()) gFocusedField = nullptr;
}

void Field::removeFocus(bool clearGlobal, bool tellPlatform) {
  stateFlags &= ~kFieldDraggingSelection;
  // This test has to come before the global is cleared below, or the platform would not be told.
  if (gFocusedField == this && tellPlatform && gPlatform) gPlatform->clearSelectionOwner(0);
  if (clearGlobal || (gFocusedField == this && !(stateFlags & kHasFocus))) {
    if (gFocusedField == this || clearGlobal) gFocusedField = nullptr;
  }
  if (gCaretField == this) eraseCaret();
  // A list returns here with its hilites intact, since they are its state and not a text
  // selection.
  if (!openCount || !caretParagraph || isListMode()) return;
  if (hasTextSelection()) redrawRect(getTextRect(), false);
  removeTextSelection();
  caretParagraph->setSelection(kNoPosition, kNoPosition, false, false);
}

// --- The caret ------------------------------------------------------------------------------------

Rect Field::caretRectIn(Paragraph* paragraph, int32_t position) {
  if (!paragraph) return Rect{};
  const uint16_t alignment = static_cast<uint16_t>(flags & kAlignmentMask);
  // A paragraph without lines can't be measured, so it is laid out on demand.
  if (!paragraph->lines) layoutParagraph(paragraph);
  const Rect r = paragraph->getCaretRect(position, alignment, fixedLineHeight, getEffectiveFont());
  const Rect text = getTextRect();
  return Rect{static_cast<int16_t>(text.x + alignmentOffset() - scrollX - kLeftOffset + r.x),
              static_cast<int16_t>(text.y + paragraphTop(paragraph) - kTopOffset + r.y), r.width, r.height};
}

bool Field::scrollCaretIntoView(const Rect& caret) {
  const Rect text = getTextRect();
  const int32_t oldX = scrollX, oldY = scrollY;
  if (caret.y < text.y) (void)scrollVerticallyBy(caret.y - text.y, true);
  else if (rectBottom(caret) > rectBottom(text))
    (void)scrollVerticallyBy(rectBottom(caret) - rectBottom(text), true);
  if (!isListMode()) {
    // Sideways scrolling goes a quarter of the view further than needed, so typing on doesn't
    // scroll at every character. With the text at 10, a width of 200 and the caret at 4, it
    // scrolls by 4 - 10 - 50 = -56.
    if (caret.x < text.x) (void)scrollHorizontallyBy(caret.x - text.x - text.width / 4, true);
    else if (caret.x + int32_t{gCaretWidth} > rectRight(text))
      (void)scrollHorizontallyBy(caret.x + gCaretWidth - rectRight(text) + text.width / 4, true);
  }
  // True tells the caller that its caret rectangle is stale and has to be computed again.
  if (scrollX == oldX && scrollY == oldY) return false;
  updateScrollbars(true);
  return true;
}

void Field::placeCaret(bool scrollIntoView, bool rememberGoal) {
  if (!caretParagraph || !openCount) return;
  // The shown caret may belong to another field, which has to redraw its own area.
  if (gCaretShown) {
    if (gCaretField && gCaretField != this) gCaretField->eraseCaret();
    else eraseCaret();
  }
  const bool list = isListMode();
  const bool native5 = gLookCode == kLookClassic;
  // Half of the extra height goes above the caret and half below.
  const int32_t taller = list && !native5 ? 4 : 2;
  auto caretNow = [&]() {
    int32_t position = -1;
    if (gCompositionActive && gFocusedField == this) {
      uint32_t s = gCompositionStart + gCompositionCaret, e = s;
      // The composition's caret is used only if it falls in the caret paragraph, since caretRectAt
      // measures there; otherwise the position stays -1, as without a composition.
      if (locateParagraph(paragraphs, s, e) == caretParagraph) position = static_cast<int32_t>(s);
    }
    Rect r = caretRectAt(position);
    r.y = static_cast<int16_t>(r.y - taller / 2);
    r.height = static_cast<uint16_t>(r.height + taller);
    return r;
  };
  Rect caret = caretNow();
  if (rememberGoal) gCaretGoalX = static_cast<int16_t>(caret.x - rect.x);
  // Scrolling moves the text under the rectangle, so it is computed a second time.
  if (scrollIntoView && scrollCaretIntoView(caret)) caret = caretNow();
  const Rect text = getTextRect();
  // A selection hides the caret; a list's hilites are not one, so its frame shows over them.
  bool show = ((stateFlags & kHasFocus) || (stateFlags & kFieldShowsDropCaret)) &&
              (list || (!(flags & kFieldReadOnly) && !hasTextSelection()));
  if (list) {
    // The frame spans the view, inset by 1 pixel a side in the classic look and 2 otherwise: a
    // view 100 wide gives a frame of 98 or 96.
    caret.x = static_cast<int16_t>(text.x + (native5 ? 1 : 2));
    caret.width = static_cast<uint16_t>(std::max<int32_t>(0, text.width - (native5 ? 2 : 4)));
  }
  caret = intersectRect(caret, text);
  if (caret.isEmpty()) show = false;
  // The globals are set even when the caret stays hidden, because eraseCaret redraws a list's
  // rectangle in that case too.
  gCaretRect = caret;
  gCaretField = this;
  gCaretShown = show;
  if (show) redrawRect(caret, false);
}

void Field::showDropCaret() {
  if (!paragraphs || !openCount) return;
  if (gCaretShown && gCaretField && gCaretField != this) gCaretField->eraseCaret();
  else eraseCaret();
  // The drop position is looked up separately, so caretParagraph and its cursor stay as they were
  // while the drag goes on.
  uint32_t s = dropOffset, e = s;
  Paragraph* p = locateParagraph(paragraphs, s, e);
  auto caretNow = [&]() {
    Rect r = caretRectIn(p, static_cast<int32_t>(s));
    r.y = static_cast<int16_t>(r.y - 1);
    r.height = static_cast<uint16_t>(r.height + 2);
    return r;
  };
  Rect caret = caretNow();
  if (scrollCaretIntoView(caret)) caret = caretNow();
  gCaretRect = intersectRect(caret, getTextRect());
  gCaretField = this;
  gCaretShown = !gCaretRect.isEmpty();
  if (gCaretShown) redrawRect(gCaretRect, false);
}

void Field::eraseCaret() {
  if (gCaretField != this) return;
  const bool wasShown = gCaretShown;
  // The globals are cleared before the redraw, so drawCaret finds nothing to paint. The rectangle
  // itself is kept, as it names the area to restore.
  gCaretShown = false;
  gCaretField = nullptr;
  if (wasShown || isListMode()) redrawRect(gCaretRect, false);
}

void Field::blinkCaret(Parameter* parameters) {
  // The list is freed ahead of the return below, so a tick that does nothing doesn't leak it.
  deleteParameterList(parameters);
  // Returning without scheduling another tick is what ends the blinking of a closed or unfocused
  // field.
  if (!(stateFlags & kHasFocus) || !openCount) return;
  // A drop caret, in this field or another, stays steady while the drag lasts; the blink goes on
  // after it.
  const bool dropping = gCaretField && (gCaretField->stateFlags & kFieldShowsDropCaret);
  if (!dropping) {
    if (gCaretShown && gCaretField == this) eraseCaret();
    else placeCaret(false, false);
  }
  if (gPlatform) gPlatform->scheduleMessage(this, engineMessageText(kMessageTimerTick), gCaretBlinkInterval);
}

// --- Composition ----------------------------------------------------------------------------------

void Field::beginComposition() {
  // takeCompositionFromPlatform calls this at every update; a composition already running keeps
  // its start and length.
  if (gCompositionActive) return;
  gCompositionActive = true;
  gCompositionLength = 0;
  gCompositionCaret = 0;
  gCompositionClauseStart = gCompositionClauseEnd = 0;
  uint32_t start = 0, end = 0;
  (void)getSelectionRange(false, start, end, true, false);
  gCompositionStart = start;
}

void Field::setCompositionCaret(uint16_t offset) { gCompositionCaret = offset; }

void Field::setCompositionClause(uint16_t clauseStart, uint16_t clauseEnd) {
  // The clause is stored in bytes, so larger offsets are capped: 300 becomes 255, where a plain
  // cast would give 44.
  gCompositionClauseStart = static_cast<uint8_t>(std::min<uint16_t>(clauseStart, 255));
  gCompositionClauseEnd = static_cast<uint8_t>(std::min<uint16_t>(clauseEnd, 255));
}

bool Field::getCompositionCaretRect(Rect& out, int32_t offset) {
  out = Rect{};
  if (!caretParagraph || !openCount) return false;
  if (!gCompositionActive) {
    out = caretRectAt(-1);
    return true;
  }
  // A negative offset asks for the composition's own caret. One past the composed text has no
  // place, and the caller gets false with an empty rectangle.
  if (offset > int32_t{gCompositionLength}) return false;
  uint32_t s = gCompositionStart + (offset < 0 ? gCompositionCaret : static_cast<uint32_t>(offset)), e = s;
  if (locateParagraph(paragraphs, s, e) != caretParagraph) return false;
  out = caretRectAt(static_cast<int32_t>(s));
  return true;
}

void Field::commitComposition() {
  if (!gCompositionActive || !gCompositionLength || !paragraphs) return;
  bool keptBreak = false;
  // This takes the composed text out of the field. The composition stays active with length 0, so
  // insertTypedText can put a newer version in its place.
  removeTextRange(gCompositionStart, gCompositionStart + gCompositionLength, keptBreak);
  gCompositionLength = 0;
  stateFlags |= kFieldTextChanged;
}

void Field::endComposition(bool remove, bool tellPlatform) {
  // The platform is left out when it was the one that ended the composition.
  if (tellPlatform && gPlatform)
    if (Stack* stack = getStack()) gPlatform->endComposition(static_cast<NativeWindow*>(stack->window));
  if (remove) {
    eraseCaret();
    commitComposition();
    relayoutCaretParagraph(true, true, true);
    placeCaret(true, true);
  }
  // Without remove only the record of the range is dropped, and the characters stay in the
  // paragraph.
  gCompositionActive = false;
  gCompositionLength = gCompositionCaret = 0;
  gCompositionClauseStart = gCompositionClauseEnd = 0;
}

void Field::updateInputScript() {
  if (!gPlatform) return;
  if (!caretParagraph) {
    gPlatform->setInputScript(255);
    return;
  }
  TextRun* run = caretParagraph->runAt(caretParagraph->cursor, true);
  // The run at the cursor decides if it has its own font; otherwise the field's font does.
  PlatformFont* font = run && (run->flags & kRunOwnFont) ? run->font : getEffectiveFont();
  const int script = font ? font->script : 0;
  // A composition begun under another script can't go on, so it ends here with its text kept.
  if (gCompositionActive && script != gPlatform->getInputScript()) endComposition(false, true);
  gPlatform->setInputScript(script);
}

void Field::takeCompositionFromPlatform() {
  if (!gPlatform || gFocusedField != this || (flags & kFieldReadOnly) || !caretParagraph) return;
  uint16_t caret = 0, clauseStart = 0, clauseEnd = 0;
  const bool active = gPlatform->getCompositionState(caret, clauseStart, clauseEnd);
  if (!active) {
    // The input method ended: the composed text goes (committed text arrives as typing).
    if (gCompositionActive) endComposition(true, false);
    return;
  }
  beginComposition();
  ScriptValue composed;
  // The platform may have only a new caret or clause to report; the text is then left as it is.
  if (gPlatform->takeComposedText(composed)) {
    const StringRef text = composed.getText();
    if (text.length) {
      (void)insertTypedText(0, text, 0);
    } else {
      eraseCaret();
      commitComposition();
      relayoutCaretParagraph(true, true, true);
      // With all composed text gone, the caret goes back to where the composition began.
      moveCaretToOffset(gCompositionStart);
    }
  }
  // These come before placeCaret, which reads the composition's caret to find its position.
  setCompositionCaret(caret);
  setCompositionClause(clauseStart, clauseEnd);
  redrawRect(getTextRect(), false);
  placeCaret(true, false);
}

void Field::drawCaret(DrawContext* context, const Rect& clip) {
  if (!gCaretShown || gCaretField != this) return;
  const Rect area = intersectRect(gCaretRect, clip);
  if (area.isEmpty()) return;
  setDrawColor(context, kStrokeSlot, kColorPlain);
  context->setClip(&area);
  if (!isListMode()) {
    // The caret is a bar in the text colour.
    context->fillRect(&area);
    return;
  }
  // A list frames its current line instead: not an empty line, nor in the flat look or a popup
  // menu's list; in look 5 the frame is dotted and inverts what lies under it.
  if (!caretParagraph || !caretParagraph->getLength() || gLookCode == kLookFlat ||
      (flags & kFieldIsMenuList) || (gThemeRenderer && gThemeRenderer->getKind() == kThemeKindFlat))
    return;
  context->setAntialiased(false);
  if (gLookCode == kLookClassic) {
    context->setInk(kInkInvert);
    context->setLineStyle(0, kLineDashed, kCapButt, kJoinBevel);
    context->setDashes(0, kDottedDashes, 2);
    context->strokeRect(&gCaretRect);
    // Ink and line style go back to plain values, so the inverting dashes don't carry over to what
    // this context draws next.
    context->setInk(kInkCopy);
    context->setLineStyle(0, kLineSolid, kCapButt, kJoinBevel);
  } else {
    context->strokeRect(&gCaretRect);
  }
}
