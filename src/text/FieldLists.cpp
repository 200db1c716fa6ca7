// The hilited lines of list fields: unhiliting, the hilited line numbers, the lines a click, a
// shift-click, a control-click or a drag hilites, and the hover hilite that follows the pointer.
#include <string>
#include <vector>

#include "objects/MessageState.h"
#include "objects/PropertyErrors.h"
#include "script/EngineMessages.h"
#include "script/ErrorCodes.h"
#include "text/Field.h"
#include "text/Paragraph.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"

namespace {

// The 1-based numbers of the comma list (numbers below 1 name no line). False after error 201.
bool parseLineNumbers(ScriptValue& value, std::vector<uint32_t>& lines) {
  // An empty list leaves lines empty and succeeds, so setHilitedLineNumbers then unhilites the
  // whole field. For "3,5" the first pass reads [0,1), start moves to 2, and the second pass
  // pushes 5 and ends the loop.
  const StringRef text = propertyText(value);
  uint32_t start = 0;
  while (!text.isEmpty() && start <= text.length) {
    uint32_t end = start;
    while (end < text.length && text.pointer[end] != ',') ++end;
    int32_t n = 0;
    if (!parseInt32(StringRef(text.pointer + start, end - start), n)) {
      failPropertyWithText(kRuntimeBadHilitedLine, value);
      return false;
    }
    if (n >= 1) lines.push_back(static_cast<uint32_t>(n));
    start = end + 1;
  }
  return true;
}

}  // namespace

// Counts the lines that were hilited before the call, so hasSelection must be read before
// selectWhole clears it. The paragraphs form a ring: without the isLastParagraph break the loop
// would never end.
uint32_t Field::unhiliteAll() {
  uint32_t count = 0;
  for (Paragraph* p = paragraphs; p; p = p->nextAs<Paragraph>()) {
    if (p->hasSelection()) ++count;
    p->selectWhole(false);
    if (isLastParagraph(p)) break;
  }
  return count;
}

void Field::getHilitedLineNumbers(ScriptValue& value) {
  std::string text;
  if (openCount && isListMode()) {
    uint32_t line = 1;
    for (Paragraph* p = paragraphs; p; p = p->nextAs<Paragraph>(), ++line) {
      if (p->hasSelection()) text += (text.empty() ? "" : ",") + std::to_string(line);
      if (isLastParagraph(p)) break;
    }
  }
  value.setText(text.data(), static_cast<uint32_t>(text.size()));
}

// On a closed, empty or non-list field this succeeds without even parsing the value. Parsing comes
// before the first change, so a bad list leaves the present hilites alone.
bool Field::setHilitedLineNumbers(ScriptValue& value, bool scroll) {
  if (!openCount || !paragraphs || !isListMode()) return true;
  std::vector<uint32_t> lines;
  if (!parseLineNumbers(value, lines)) return false;
  uint32_t line = 1;
  for (Paragraph* p = paragraphs; p; p = p->nextAs<Paragraph>(), ++line) {
    bool hilited = false;
    for (uint32_t n : lines) hilited |= n == line;
    p->selectWhole(hilited);
    if (!lines.empty() && line == lines.front()) {
      caretParagraph = p;
      caretParagraphY = paragraphTop(p);
    }
    if (isLastParagraph(p)) break;
  }
  redrawRect(rect, true);
  placeCaret(scroll, false);
  return true;
}

// With nothing hilited the result is one past the last line, such as 4 for three lines, and 1 for
// a field without paragraphs.
uint32_t Field::firstHilitedLineNumber() {
  uint32_t line = 1;
  for (Paragraph* p = paragraphs; p; p = p->nextAs<Paragraph>(), ++line) {
    if (p->hasSelection()) return line;
    if (isLastParagraph(p)) return line + 1;
  }
  return line;
}

// --- Clicks, drags and the hover hilite -----------------------------------------------------

Paragraph* Field::listLineAtHeight(int32_t y, int32_t& top) {
  // Walks from the caret line, whose top is cached, and keeps top in step with p. With 16-pixel
  // lines, the caret on the third at 32 and y 20, it steps back once and returns the second line
  // with top 16. Heights beyond either end give the first or last line. The field must have
  // paragraphs.
  Paragraph* p = caretParagraph ? caretParagraph : paragraphs;
  top = caretParagraph ? caretParagraphY : paragraphTop(p);
  while (y < top && p != paragraphs) {
    p = p->prevAs<Paragraph>();
    top -= p->getHeight(fixedLineHeight);
  }
  while (y >= top + p->getHeight(fixedLineHeight) && !isLastParagraph(p)) {
    top += p->getHeight(fixedLineHeight);
    p = p->nextAs<Paragraph>();
  }
  return p;
}

// Unlike hiliteLineAt, this does not subtract rect.y, so y must already count from the field's top
// edge.
void Field::trackListPointer(int32_t y) {
  if (!paragraphs) return;
  const int32_t inset = int32_t{lineWidth} + getFocusBorderWidth();
  int32_t top = 0;
  Paragraph* line = listLineAtHeight(y - inset + kFieldTextTopOffset, top);
  caretParagraph = line;
  caretParagraphY = top;
  if (gReplaceHilite || gExtendMode || !line->hasSelection()) {
    Paragraph* anchor = selectionFirst;
    if ((flags & kFieldMultiLineHilite) && gExtendMode && anchor) {
      // The lines from the anchor to the pointer's line; a disjoint list keeps its other lines.
      bool inRange = false;
      for (Paragraph* p = paragraphs;; p = p->nextAs<Paragraph>()) {
        const bool edge = p == anchor || p == line;
        const bool opens = edge && !inRange;
        if (opens) inRange = true;
        if (inRange) p->selectWhole(true);
        else if (!(flags & kFieldDisjointHilite)) p->selectWhole(false);
        if (edge && (!opens || anchor == line)) inRange = false;
        if (isLastParagraph(p)) break;
      }
      selectionLast = line;
    } else {
      if (!(flags & kFieldMultiLineHilite)) {
        for (Paragraph* p = paragraphs;; p = p->nextAs<Paragraph>()) {
          if (p != line) p->selectWhole(false);
          if (isLastParagraph(p)) break;
        }
      }
      // This line becomes the anchor for later extending. The range branch above moves only
      // selectionLast, so a drag keeps pivoting on the same line.
      selectionFirst = selectionLast = line;
      selectionFirstY = top;
      line->selectWhole(true);
    }
  } else {
    // A toggling click on a hilited line unhilites it and ends the click.
    line->selectWhole(false);
    stateFlags &= ~kFieldDraggingSelection;
    // With no anchor left, a later extending click takes the single-line branch and sets a new
    // one.
    selectionFirst = selectionLast = nullptr;
    if (stateFlags & kPressed)
      (void)sendMessage(engineMessageText(kMessageTextSelectionChanged), nullptr,
                        kSendSetsTarget);  // a notice
    gExtendMode = gWordMode = gParagraphMode = false;
    gReplaceHilite = true;
  }
  if (openCount) redrawRect(getTextRect(), false);
}

void Field::hiliteLineAt(int16_t y) {
  if (!paragraphs) return;
  const int32_t inset = int32_t{lineWidth} + getFocusBorderWidth();
  int32_t top = 0;
  Paragraph* line = listLineAtHeight(y - rect.y - inset + kFieldTextTopOffset, top);
  bool changed = false;
  for (Paragraph* p = paragraphs;; p = p->nextAs<Paragraph>()) {
    const bool want = p == line;
    // Only real changes count, so moving the pointer within one line causes no redraw.
    if (p->hasSelection() != want) {
      p->selectWhole(want);
      changed = true;
    }
    if (isLastParagraph(p)) break;
  }
  caretParagraph = line;
  caretParagraphY = top;
  if (changed) redrawRect(getTextRect(), false);
}
