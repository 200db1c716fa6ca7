// Fields' selection and the text under a point as texts and chunk expressions, and selecting a
// range of the text.
#include <algorithm>
#include <string>

#include "objects/Stack.h"
#include "script/VocabularyCodes.h"
#include "shell/Application.h"
#include "text/Field.h"
#include "text/Paragraph.h"
#include "values/ScriptValue.h"

namespace {

void setAnswer(ScriptValue& value, const std::string& text) {
  value.setText(text.data(), static_cast<uint32_t>(text.size()));
}

}  // namespace

// --- Paragraphs and offsets -----------------------------------------------------------------

bool Field::isLastParagraph(const Paragraph* paragraph) const { return paragraph->next == paragraphs; }

// With lengths 3 and 5 before it, the third paragraph starts at 4 + 6 = 10. The paragraphs form a
// ring, so the last-paragraph test has to end the walk; a paragraph that isn't in the ring gives
// the total of all lengths and separators.
uint32_t Field::offsetOfParagraph(Paragraph* paragraph) {
  uint32_t offset = 0;
  for (Paragraph* p = paragraphs; p && p != paragraph; p = p->nextAs<Paragraph>()) {
    offset += uint32_t{p->getLength()} + 1;
    if (isLastParagraph(p)) break;
  }
  return offset;
}

// The 1-based number of the paragraph holding the offset of the shown text (the last one for an
// offset past the end).
static uint32_t lineNumberOf(Field& field, uint32_t offset) {
  uint32_t line = 1;
  for (Paragraph* p = field.paragraphs; p && !field.isLastParagraph(p); p = p->nextAs<Paragraph>()) {
    const uint32_t span = uint32_t{p->getLength()} + 1;
    if (offset < span) break;
    offset -= span;
    ++line;
  }
  return line;
}

// --- Selecting a range ----------------------------------------------------------------------

int Field::selectTextRange(uint32_t start, uint32_t end, bool takeFocus, bool show) {
  if (!openCount || !paragraphs || !(flags & kTakesFocus)) return 0;
  if (gFocusedField && gFocusedField != this) gFocusedField->removeFocus(true, true);
  if (takeFocus && !(stateFlags & kHasFocus)) {
    if (Stack* stack = getStack()) stack->bringToFront(this);
    // The flag is read again because bringToFront can change it. Without the focus the call fails
    // before this field's selection is touched, though another field may have lost its focus by
    // then.
    if (!(stateFlags & kHasFocus)) return 0;
  }
  gFocusedField = this;
  // A backward range collapses to an empty one at its start: 8 to 5 becomes 8 to 8.
  if (end < start) end = start;
  removeTextSelection();
  // The old caret paragraph is cleared while caretParagraph still points at it; it is set to the
  // new one below.
  if (caretParagraph) caretParagraph->setSelection(kNoPosition, kNoPosition, false, false);
  const bool list = isListMode();
  if (list) {
    (void)unhiliteAll();
    redrawRect(getTextRect(), false);
  }
  // locateParagraph rewrites both copies to count from the start of the paragraph it finds. e may
  // still lie past that paragraph's end, which tells the loop to go on.
  uint32_t s = start, e = end;
  Paragraph* first = locateParagraph(paragraphs, s, e);
  selectionFirst = first;
  selectionFirstY = paragraphTop(first);
  Paragraph* p = first;
  Paragraph* last = first;
  uint32_t from = s;
  for (;;) {
    const uint32_t length = p->getLength();
    const uint32_t to = std::min(e, length);
    // With paragraphs of 3 and 5 characters and the range 2 to 6, the first gets 2 to 3 and goes
    // on; e becomes 6 - 4 = 2, so the second gets 0 to 2.
    const bool goesOn = e > length && !isLastParagraph(p);
    if (list) {
      // A list hilites each line the range takes characters of (or the one line of an empty range).
      if (to > from || p == first) p->selectWhole(true);
    } else {
      // The last two arguments tell the paragraph whether the selection comes in from the one
      // before and whether it runs on into the next.
      p->setSelection(static_cast<uint16_t>(from), static_cast<uint16_t>(to), p != first, goesOn);
    }
    last = p;
    if (!goesOn) break;
    e -= length + 1;
    from = 0;
    p = p->nextAs<Paragraph>();
    // The range ended with the separator of the line before, so a list leaves this line unhilited
    // and last stays on the line before.
    if (list && e == 0) break;
  }
  selectionLast = last;
  caretParagraph = last;
  caretParagraphY = paragraphTop(last);
  if (takeFocus || show) {
    const Rect text = getTextRect();
    // Redraws just the band from the top of the first selected paragraph to the bottom of the
    // last, over the full width of the text.
    redrawRect(
        rectFromEdges(text.x, text.y + selectionFirstY - kFieldTextTopOffset, rectRight(text),
                      text.y + caretParagraphY + last->getHeight(fixedLineHeight) - kFieldTextTopOffset),
        false);
    if (takeFocus) endDragSelection();
  }
  placeCaret(show, true);
  return 1;
}

// --- Chunk texts ----------------------------------------------------------------------------

void Field::formatFieldName(ScriptValue& value, bool cardWording) {
  ScriptValue number(value);
  number.clear();
  // Stays 0 when the number can't be read or isn't positive, which gives "field 0".
  uint32_t n = 0;
  if (getProperty(0, kPropertyNumber, number, StringRef(), false) && number.tryNumber() && number.number > 0)
    n = number.toNonNegativeInt();
  Stack* stack = getStack();
  const bool card = cardWording && owner && owner->getType() == kCardType && stack && stack->hasFlagBit22();
  setAnswer(value, std::string(card ? "card field " : "field ") + std::to_string(n));
}

// Chunk numbers start at 1 and include the end, so just the start is raised: offsets 2 to 5 become
// "char 3 to 5". An empty range at 4 reads "char 5 to 4".
void Field::formatCharChunk(ScriptValue& value, uint32_t start, uint32_t end) {
  formatFieldName(value, true);
  // The name is copied out because setAnswer writes the final text into the same value.
  const std::string name(value.getText().view());
  setAnswer(value, "char " + std::to_string(start + 1) + " to " + std::to_string(end) + " of " + name);
}

void Field::formatLineChunk(ScriptValue& value, uint32_t start, uint32_t end) {
  formatFieldName(value, true);
  const std::string name(value.getText().view());
  const uint32_t first = lineNumberOf(*this, start);
  // Looks at the last character taken, not at the end offset, so a range that ends with a line's
  // separator doesn't count the next line. An empty range has no such character and uses the line
  // of its start.
  const uint32_t last = end > start ? lineNumberOf(*this, end - 1) : first;
  std::string text = "line " + std::to_string(first);
  if (last != first) text += " to " + std::to_string(last);
  setAnswer(value, text + " of " + name);
}

void Field::formatLocation(ScriptValue& value, uint32_t offset) {
  value.setText(gEmptyText);
  if (!openCount || !paragraphs) return;
  uint32_t s = offset, e = offset;
  Paragraph* p = locateParagraph(paragraphs, s, e);
  int32_t x = 0, y = 0;
  p->pointOfPosition(static_cast<uint16_t>(s), static_cast<uint16_t>(flags & kAlignmentMask), fixedLineHeight,
                     x, y, getEffectiveFont());
  const Rect text = getTextRect();
  // The horizontal scroll is taken off, so the point is where the character shows and not where it
  // lies in the unscrolled line. The vertical part follows after a comma.
  value.setInteger(text.x + alignmentOffset() + x - scrollX - kFieldTextLeftOffset);
  value.appendInteger(text.y + paragraphTop(p) + y - kFieldTextTopOffset + 2, kAppendComma, false);
}

// --- The selection as texts -----------------------------------------------------------------

int Field::getSelectedText(ScriptValue& value) {
  value.setText(gEmptyText);
  if (!paragraphs) return 1;
  if (isListMode()) {
    std::string text;
    bool any = false;
    for (Paragraph* p = paragraphs;; p = p->nextAs<Paragraph>()) {
      if (p->hasSelection()) {
        // Tests the flag and not whether text is empty, so that a selected empty line in front
        // still gets its line feed.
        if (any) text += '\n';
        text.append(p->getText(), p->getLength());
        any = true;
      }
      if (isLastParagraph(p)) break;
    }
    setAnswer(value, text);
    return 1;
  }
  uint32_t start = 0, end = 0;
  // Having no selection counts as success, with gEmptyText as the answer.
  if (!getSelectionRange(false, start, end, false, false)) return 1;
  return getTextRange(0, start, end, value);
}

void Field::getSelectedChunk(ScriptValue& value) {
  uint32_t start = 0, end = 0;
  if (getSelectionRange(false, start, end, false, false)) formatCharChunk(value, start, end);
  else value.setText(gEmptyText);
}

void Field::getSelectedLine(ScriptValue& value) {
  uint32_t start = 0, end = 0;
  if (getSelectionRange(false, start, end, false, false)) formatLineChunk(value, start, end);
  else value.setText(gEmptyText);
}

void Field::getSelectedLocation(ScriptValue& value) {
  uint32_t start = 0, end = 0;
  if (getSelectionRange(false, start, end, false, false)) formatLocation(value, start);
  else value.setText(gEmptyText);
}

// --- The text under a point -----------------------------------------------------------------

int Field::getCharAtPoint(ScriptValue& value, bool atPress) {
  uint32_t start = 0, end = 0;
  // The first two flags ask for the whole line or the whole word; with both false the range is
  // that of a character.
  if (!findOffsetsAtPoint(false, false, atPress, true, start, end)) {
    value.setText(gEmptyText);
    return 1;
  }
  return getTextRange(0, start, end, value);
}

int Field::getWordAtPoint(ScriptValue& value, bool atPress) {
  uint32_t start = 0, end = 0;
  if (!findOffsetsAtPoint(false, true, atPress, true, start, end)) {
    value.setText(gEmptyText);
    return 1;
  }
  return getTextRange(0, start, end, value);
}

void Field::getCharChunkAtPoint(ScriptValue& value, bool atPress) {
  uint32_t start = 0, end = 0;
  if (findOffsetsAtPoint(false, false, atPress, true, start, end)) formatCharChunk(value, start, end);
  else value.setText(gEmptyText);
}

void Field::getWordChunkAtPoint(ScriptValue& value, bool atPress) {
  uint32_t start = 0, end = 0;
  // A word is also given as a character range of the field, not as a word number.
  if (findOffsetsAtPoint(false, true, atPress, true, start, end)) formatCharChunk(value, start, end);
  else value.setText(gEmptyText);
}

void Field::getLineAtPoint(ScriptValue& value, bool atPress) {
  uint32_t start = 0, end = 0;
  if (findOffsetsAtPoint(true, false, atPress, true, start, end)) formatLineChunk(value, start, end);
  else value.setText(gEmptyText);
}
