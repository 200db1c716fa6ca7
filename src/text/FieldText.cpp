// The field's text store: whole texts and ranges of any card's text by character offsets, one
// separator counted after each paragraph.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "objects/CardData.h"
#include "objects/UndoRecorder.h"
#include "shell/Allocator.h"
#include "shell/ShellGlobals.h"
#include "text/Field.h"
#include "text/Paragraph.h"
#include "values/ScriptValue.h"

namespace {

// The most bytes setText puts into one paragraph; the rest of a longer line goes on in the
// next paragraph.
constexpr uint32_t kMaxSetTextLine = 65533;

// Appends a paragraph holding a copy of the bytes (one plain run). False when memory ran out.
bool appendParagraph(Paragraph*& ring, const char* bytes, uint32_t length) {
  // One byte more than the text, for the zero put after it.
  char* buffer = static_cast<char*>(allocateMemory(length + 1));
  Paragraph* p = buffer ? new (std::nothrow) Paragraph() : nullptr;
  if (!p) {
    // Nothing has been linked into the ring yet, so the buffer is all there is to give back.
    freeMemory(buffer);
    return false;
  }
  if (length) std::memcpy(buffer, bytes, length);
  buffer[length] = 0;
  // The length fits 16 bits because appendLine passes at most kMaxSetTextLine bytes.
  p->setText(buffer, static_cast<uint16_t>(length));
  p->appendTo(ring);
  return true;
}

// A line as paragraphs of at most kMaxSetTextLine bytes each.
bool appendLine(Paragraph*& ring, const char* bytes, uint32_t length) {
  // The test comes last so that an empty line still makes one empty paragraph. A line of 65543
  // bytes makes paragraphs of 65533 and 10.
  do {
    const uint32_t piece = std::min(length, kMaxSetTextLine);
    if (!appendParagraph(ring, bytes, piece)) return false;
    bytes += piece;
    length -= piece;
  } while (length);
  return true;
}

// The text cut into paragraphs: at every line feed, or in paragraph mode at every pair of line
// feeds (a single one becoming a space). Null when memory ran out.
Paragraph* splitText(StringRef text, bool paragraphMode) {
  Paragraph* ring = nullptr;
  const char* bytes = reinterpret_cast<const char*>(text.pointer);
  // A null pointer counts as empty text, whatever length came with it.
  const uint32_t length = bytes ? text.length : 0;
  bool ok = true;
  if (!paragraphMode) {
    uint32_t start = 0;
    for (;;) {
      // After a final line feed start equals length, so nothing is searched and an empty last
      // paragraph is added: "a" and a line feed give "a" and "". Empty text gives one empty
      // paragraph, which leaves null to mean failure.
      const void* found = start < length ? std::memchr(bytes + start, '\n', length - start) : nullptr;
      const uint32_t end = found ? static_cast<uint32_t>(static_cast<const char*>(found) - bytes) : length;
      if (!(ok = appendLine(ring, bytes + start, end - start))) break;
      if (!found) break;
      start = end + 1;
    }
  } else {
    std::string line;
    uint32_t i = 0;
    for (;;) {
      if (i >= length) {
        ok = appendLine(ring, line.data(), static_cast<uint32_t>(line.size()));
        break;
      }
      // Pairs are taken from the left: of three line feeds in a row, the first two end the
      // paragraph and the third becomes a space at the start of the next.
      if (bytes[i] == '\n' && i + 1 < length && bytes[i + 1] == '\n') {
        if (!(ok = appendLine(ring, line.data(), static_cast<uint32_t>(line.size())))) break;
        line.clear();
        i += 2;
        continue;
      }
      line.push_back(bytes[i] == '\n' ? ' ' : bytes[i]);
      ++i;
    }
  }
  if (!ok) {
    // The paragraphs made before memory ran out are still owned here.
    Field::destroyParagraphs(ring);
    return nullptr;
  }
  return ring;
}

}  // namespace

void Field::destroyParagraphs(Paragraph* ring) {
  while (ring) {
    Paragraph* p = ring;
    // Also moves ring on to a remaining paragraph, or to null after the last one, which is what
    // ends the loop.
    p->removeFrom(ring);
    if (p->isOpen()) {
      // However many times the paragraph was opened, the single close below must be the one that
      // really closes it.
      p->openCount = 1;
      p->close();
    }
    delete p;
  }
}

// --- Locating -----------------------------------------------------------------------------------

Paragraph* Field::locateParagraph(Paragraph* first, uint32_t& start, uint32_t& end) {
  // first must not be null. With lengths 3 and 5, the range 4 to 7 becomes 0 to 3 in the second
  // paragraph. end is left past the found paragraph's length when the range runs on into later
  // ones.
  Paragraph* p = first;
  for (;;) {
    const uint32_t length = p->getLength();
    // An offset equal to the length is the place before the separator and still belongs to this
    // paragraph.
    if (start <= length) return p;
    if (p->next == first) {
      // Offsets past the whole text settle at the end of the last paragraph.
      start = end = length;
      return p;
    }
    start -= length + 1;
    // An end inside the part just passed becomes 0 instead of wrapping round.
    end = end >= length + 1 ? end - (length + 1) : 0;
    p = p->nextAs<Paragraph>();
  }
}

// Counts from the given paragraph, or from the first, to the end of the ring. The last separator
// is included, so lengths 3 and 5 give 10 while the plain text has 9 characters.
uint32_t Field::getTotalLength(Paragraph* from) {
  Paragraph* first = paragraphs ? paragraphs : paragraphsOfCard(0);
  if (!first) return 0;
  Paragraph* p = from ? from : first;
  uint32_t total = 0;
  do {
    total += uint32_t{p->getLength()} + 1;
    p = p->nextAs<Paragraph>();
  } while (p != first);
  return total;
}

// --- Reading ------------------------------------------------------------------------------------

int Field::getPlainText(uint32_t cardId, ScriptValue& value) {
  Paragraph* first = paragraphsOfCard(cardId);
  if (!first) return 0;
  // getTextRange cuts the huge end down to the length of the text.
  return getTextRange(cardId, 0, UINT32_MAX, value);
}

int Field::getTextRange(uint32_t cardId, uint32_t start, uint32_t end, ScriptValue& value) {
  Paragraph* first = paragraphsOfCard(cardId);
  if (!first) return 0;
  // The plain text is the paragraphs joined by line feeds, so the last separator is not part
  // of it.
  uint32_t total = 0;
  Paragraph* p = first;
  do {
    total += uint32_t{p->getLength()} + 1;
    p = p->nextAs<Paragraph>();
  } while (p != first);
  // Each paragraph adds at least 1, so total - 1 can't wrap. The start is then held to the end,
  // which makes a backward range empty.
  end = std::min(end, total - 1);
  start = std::min(start, end);
  uint8_t* out = value.reserve(end - start + 1);
  if (!out) return 0;
  uint32_t written = 0, offset = 0;
  p = first;
  do {
    const uint32_t length = p->getLength();
    // offset is where the paragraph starts in the whole text. For 2 to 6 in "abc" and "defgh", the
    // first gives "c" and its line feed, and the second, starting at 4, gives "de". A paragraph
    // outside the range has from at or past to.
    const uint32_t from = std::max(start, offset), to = std::min(end, offset + length);
    if (from < to) {
      std::memcpy(out + written, p->getText() + (from - offset), to - from);
      written += to - from;
    }
    offset += length;
    if (offset >= start && offset < end) out[written++] = '\n';
    ++offset;
    p = p->nextAs<Paragraph>();
  } while (p != first && offset < end);
  value.setText(out, written);
  return 1;
}

// --- Writing ------------------------------------------------------------------------------------

int Field::setText(uint32_t cardId, StringRef text, bool paragraphMode) {
  stateFlags &= ~kFieldTextChanged;
  // The new paragraphs are complete before the old ones are touched, so running out of memory here
  // leaves the text as it was.
  Paragraph* ring = splitText(text, paragraphMode);
  if (!ring) return 0;
  installParagraphs(ring, cardId);
  return 1;
}

// Takes over the ring: it ends up in the card's entry or, when there is no entry, is destroyed.
// The caller must not use it afterwards.
void Field::installParagraphs(Paragraph* ring, uint32_t cardId) {
  const uint32_t id = effectiveCardId(cardId);
  const bool shown = showsCard(id);
  if (shown) {
    // The undo record and the found text refer to the text that is about to go, so they are
    // dropped first.
    if (gUndoRecorder) gUndoRecorder->forget(this);
    if (gFoundField == this) gFoundField = nullptr;
    foundStart = foundLength = 0;
  }
  CardData* entry = findCardText(cardTexts, id, true);
  if (!entry) {
    destroyParagraphs(ring);
    return;
  }
  Paragraph* p = ring;
  do {
    p->setField(this);
    p = p->nextAs<Paragraph>();
  } while (p != ring);
  Paragraph* old = shown ? paragraphs : entry->getParagraphs();
  // Otherwise previousParagraphs would point at destroyed paragraphs.
  if (old == previousParagraphs) previousParagraphs = nullptr;
  // The entry gets the new ring, and paragraphs is emptied, before the old ring is destroyed, so
  // neither refers to deleted paragraphs in between.
  entry->setParagraphs(ring);
  if (shown) paragraphs = nullptr;
  destroyParagraphs(old);
  if (!shown) return;
  paragraphs = ring;
  attachParagraphs();
  afterEdits();
  redrawRect(rect, true);
}

int Field::replaceRange(uint32_t cardId, uint32_t start, uint32_t end, StringRef text, bool keepUndo) {
  stateFlags &= ~kFieldTextChanged;
  if (gUndoRecorder && !keepUndo) gUndoRecorder->clear();
  // A copy, because the cut turns it from an offset in the whole text into one in the returned
  // paragraph.
  uint32_t s = start;
  bool shown = false;
  Paragraph* first = cutRangeOfCard(cardId, s, end, shown);
  if (!first) return 0;
  // insertText gets no position; cutRangeOfCard has left the paragraph's cursor at the cut.
  if (text.length) (void)first->insertText(reinterpret_cast<const char*>(text.pointer), text.length, false);
  if (!shown) return 1;
  caretParagraph = first;
  afterEdits();
  redrawRect(rect, true);
  return 1;
}

Paragraph* Field::cutRangeOfCard(uint32_t cardId, uint32_t& start, uint32_t end, bool& shown) {
  shown = showsCard(effectiveCardId(cardId));
  Paragraph* ring = paragraphsOfCard(cardId);
  if (!ring) return nullptr;
  if (shown) {
    if (gFoundField == this) gFoundField = nullptr;
    foundStart = foundLength = 0;
    // The selection goes: every selected paragraph's range (a list's caret line) is cleared.
    if (!isListMode()) removeTextSelection();
    if (caretParagraph) caretParagraph->setSelection(kNoPosition, kNoPosition, false, false);
    selectionFirst = selectionLast = nullptr;
  }
  bool keptBreak = false;
  // A backward range is made empty, so it removes nothing and just finds the place of its start.
  Paragraph* first = cutRangeOfRing(ring, start, std::max(start, end), keptBreak);
  first->cursor = static_cast<uint16_t>(start);
  return first;
}

// Removes the range and joins what is left of its first and last paragraphs. In "abc", "de" and
// "fgh", the range 2 to 8 takes "c", then "de" with its separator, then "f", and the join leaves
// "abgh". On return start counts from the beginning of the returned paragraph.
Paragraph* Field::cutRangeOfRing(Paragraph* ring, uint32_t& start, uint32_t end, bool& keptBreak) {
  keptBreak = false;
  uint32_t s = start, e = end;
  Paragraph* first = locateParagraph(ring, s, e);
  start = s;
  uint32_t remaining = e - s;
  const uint32_t inFirst = std::min<uint32_t>(remaining, first->getLength() - s);
  if (inFirst) first->deleteRange(static_cast<uint16_t>(s), static_cast<uint16_t>(s + inFirst));
  remaining -= inFirst;
  // Done when the range ends inside the first paragraph. The last paragraph's separator can't be
  // removed, as nothing follows to join.
  if (!remaining || first->next == ring) return first;
  --remaining;  // the separator after the first paragraph
  Paragraph* next = first->nextAs<Paragraph>();
  Paragraph** views[] = {&topParagraph, &caretParagraph, &selectionFirst, &selectionLast};
  // Paragraphs wholly inside the range go with their separators.
  while (remaining > next->getLength() && next->next != ring) {
    remaining -= uint32_t{next->getLength()} + 1;
    // The field's pointers must leave a paragraph before it is destroyed.
    for (Paragraph** view : views)
      if (*view == next) *view = first;
    // next is never the head of the ring here, since the walk stops at the last paragraph, so ring
    // itself stays valid.
    ListNode* head = ring;
    next->removeFrom(head);
    destroyParagraphs(next);
    next = first->nextAs<Paragraph>();
  }
  const uint32_t inLast = std::min<uint32_t>(remaining, next->getLength());
  if (inLast) next->deleteRange(0, static_cast<uint16_t>(inLast));
  // A join the paragraph length refuses keeps the break (and the last paragraph).
  bool pointsAtNext[4];
  // Noted before the join, because afterwards next may no longer exist to compare with. If the
  // join is refused, next stays and so do the pointers to it.
  for (int i = 0; i < 4; ++i) pointsAtNext[i] = *views[i] == next;
  if (!first->joinWithNext()) {
    keptBreak = true;
    return first;
  }
  for (int i = 0; i < 4; ++i)
    if (pointsAtNext[i]) *views[i] = first;
  return first;
}
