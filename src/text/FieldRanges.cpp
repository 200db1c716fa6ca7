// Ranges of a field's shown text as paragraphs: copying a range or the selection into new
// paragraphs, and inserting paragraphs at an offset.
#include <algorithm>
#include <new>

#include "objects/Stack.h"
#include "text/Field.h"
#include "text/Paragraph.h"

// --- Copying ------------------------------------------------------------------------------------

Paragraph* Field::copyRange(uint32_t start, uint32_t end) {
  Paragraph* ring = paragraphs ? paragraphs : paragraphsOfCard(0);
  if (!ring) return nullptr;
  if (end < start) std::swap(start, end);
  uint32_t s = start, e = end;
  Paragraph* p = locateParagraph(ring, s, e);
  Paragraph* copy = nullptr;
  uint32_t from = s, left = e;
  for (;;) {
    const uint32_t length = p->getLength();
    Paragraph* part =
        p->extractRange(static_cast<uint16_t>(from), static_cast<uint16_t>(std::min(left, length)));
    if (!part) {
      destroyParagraphs(copy);
      return nullptr;
    }
    part->appendTo(copy);
    if (left <= length || p->next == ring) break;
    left -= length + 1;
    from = 0;
    p = p->nextAs<Paragraph>();
  }
  return copy;
}

Paragraph* Field::copySelectedParagraphs() {
  if (isListMode() && paragraphs) {
    // A list's selection is its hilited lines, which need not follow one another.
    Paragraph* copy = nullptr;
    Paragraph* p = paragraphs;
    do {
      if (p->hasSelection()) {
        Paragraph* line = new (std::nothrow) Paragraph(*p);
        if (!line) {
          destroyParagraphs(copy);
          return nullptr;
        }
        line->appendTo(copy);
      }
      p = p->nextAs<Paragraph>();
    } while (p != paragraphs);
    return copy;
  }
  uint32_t start = 0, end = 0;
  if (!getSelectionRange(false, start, end, true, true) || start == end) return nullptr;
  return copyRange(start, end);
}

uint32_t Field::ringTextLength(Paragraph* ring) {
  if (!ring) return 0;
  uint32_t total = 0;
  Paragraph* p = ring;
  do {
    total += uint32_t{p->getLength()} + 1;
    p = p->nextAs<Paragraph>();
  } while (p != ring);
  return total - 1;
}

// --- Inserting ----------------------------------------------------------------------------------

uint32_t Field::insertParagraphs(Paragraph* ring, uint32_t offset) {
  if (!ring || !paragraphs) return offset;
  Stack* stack = getStack();
  uint32_t s = offset, e = offset;
  Paragraph* at = locateParagraph(paragraphs, s, e);
  const uint32_t paragraphStart = offset - s;
  // The paragraph splits at the offset; copies of the given paragraphs go between the halves.
  at->cursor = static_cast<uint16_t>(s);
  Paragraph* tail = at->splitOffAfterCursor();
  Paragraph* last = at;
  Paragraph* p = ring;
  do {
    if (Paragraph* copy = new (std::nothrow) Paragraph(*p)) {
      copy->setField(this);
      // A paragraph from another stack names fonts of that stack's table. Opened before the
      // joins, which take its runs as they are.
      if (Stack* from = p->getStack(); from && from != stack) copy->remapFonts(from);
      copy->open();
      last->insertAfter(copy);
      last = copy;
    }
    p = p->nextAs<Paragraph>();
  } while (p != ring);
  if (tail) {
    last->insertAfter(tail);
    tail->setField(this);
  }
  // The first copy joins the first half and the second half the last copy; a join that would
  // pass the paragraph limit keeps its break (one more character before the caret).
  uint32_t end = paragraphStart + s + ringTextLength(ring);
  if (last != at) {
    const bool single = at->next == last;
    if (at->joinWithNext()) {
      if (single) last = at;
    } else {
      ++end;
    }
  }
  if (tail && last->joinWithNext()) tail = nullptr;
  stateFlags |= kFieldTextChanged;
  afterEdits();
  (void)selectTextRange(end, end, false, false);
  redrawRect(rect, true);
  return end;
}
