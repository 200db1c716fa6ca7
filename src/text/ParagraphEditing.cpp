// Paragraph editing: insertion, deletion, splitting and joining, copying ranges and moving the
// cursor.
#include <algorithm>
#include <cstring>
#include <new>

#include "shell/Allocator.h"
#include "text/Paragraph.h"
#include "text/TextLine.h"
#include "text/TextRun.h"

namespace {

// Where a position lands when [from, to) is taken out of the text.
uint16_t mapPast(uint16_t position, uint16_t from, uint16_t to) {
  // With 4 to 10 taken out, 3 stays 3, 7 becomes 4 and 12 becomes 6. Needs from to be no greater
  // than to.
  if (position <= from) return position;
  if (position >= to) return static_cast<uint16_t>(position - (to - from));
  return from;
}

// Rounds down to a multiple of 32, so callers add the slack first: a length of 100 asks for 133
// and gets 128. The result stays between 1 and 0xFFFF, the most a 16-bit capacity can hold.
uint16_t roundedCapacity(uint32_t wanted) {
  uint32_t rounded = wanted & ~31u;
  return static_cast<uint16_t>(std::clamp<uint32_t>(rounded, 1, 0xFFFF));
}

// Positions count bytes, also in text with two-byte characters. The unit is copied out because it
// need not be aligned for a direct 16-bit read.
bool isLineFeedAt(const char* text, uint32_t position, uint16_t size) {
  if (size == 1) return text[position] == '\n';
  uint16_t unit;
  std::memcpy(&unit, text + position, 2);
  return unit == '\n';
}

// The paragraph's pieces of the editing code that do not belong to its interface.
struct Editing {
  // Splits at the position, the new paragraph holding the text after it (a line feed there
  // dropped with dropLineFeed). False when memory ran out, nothing changed.
  static bool splitAt(Paragraph& p, uint16_t position, bool dropLineFeed);
  // Inserts text that fits at the cursor; answers the paragraph the insertion ended in (a later
  // one after splits at line feeds).
  static Paragraph* insertFitting(Paragraph& p, const char* bytes, uint16_t count, bool keepLineFeeds,
                                  bool& split);
};

}  // namespace

// --- Splitting --------------------------------------------------------------------------------

bool Editing::splitAt(Paragraph& p, uint16_t position, bool dropLineFeed) {
  p.getLength();
  if (!p.runs) return false;
  if (position > p.length) position = p.length;
  TextRun* run = p.runAt(position, false);
  uint16_t drop = dropLineFeed && position < p.length && isLineFeedAt(p.text, position, run->charSize())
                      ? run->charSize()
                      : 0;
  Paragraph* tail = new (std::nothrow) Paragraph();
  // Both allocations are made before anything is changed, so a failure can simply back out. At
  // least one byte is asked for, as the head may be empty.
  char* head = static_cast<char*>(allocateMemory(std::max<uint32_t>(position, 1)));
  if (!tail || !head) {
    delete tail;
    freeMemory(head);
    return false;
  }
  tail->field = p.field;
  // The runs from the position on go to the new paragraph; the first starts at the position.
  if (position > run->start && position < run->end()) {
    run = run->splitAt(position);
  } else if (position >= run->end()) {
    // Nothing of this run lies after the position, so the new paragraph gets an empty copy of it
    // and keeps its formatting, without the link or image.
    TextRun* empty = new (std::nothrow) TextRun(*run);
    if (empty) {
      empty->clearLinkAndImage();
      empty->setRange(nullptr, position, 0);
      if (run->openCount) empty->open();
      run->insertAfter(empty);
      run = empty;
    }
  }
  // After a failed allocation run is null or still starts before the position, and must not be
  // handed over.
  if (!run || run->start < position) {
    delete tail;
    freeMemory(head);
    return false;
  }
  if (run == p.runs) {
    // Everything moves: this paragraph keeps an empty run like the first.
    TextRun* keep = new (std::nothrow) TextRun(*run);
    if (!keep) {
      delete tail;
      freeMemory(head);
      return false;
    }
    keep->clearLinkAndImage();
    keep->setRange(nullptr, 0, 0);
    if (run->openCount) keep->open();
    // In the ring, the place after the last run is also the place before the first, so the empty
    // run lands ahead of the ones that leave and can become the new head.
    run->prevAs<TextRun>()->insertAfter(keep);
    p.runs = keep;
  }
  // Cuts the ring in two: the runs from this one on form a ring of their own, which the loop below
  // walks.
  p.runs->splice(run);
  tail->runs = run;
  std::memcpy(head, p.text, position);
  char* old = p.text;
  uint16_t tailLength = static_cast<uint16_t>(p.length - position - drop);
  // The new paragraph takes over the old buffer with its capacity, and its text is moved to the
  // front over the dropped line feed. The ranges overlap, hence memmove.
  std::memmove(old, old + position + drop, tailLength);
  tail->text = old;
  tail->capacity = p.capacity;
  tail->length = tailLength;
  p.text = head;
  p.capacity = static_cast<uint16_t>(std::max<uint32_t>(position, 1));
  p.length = position;
  TextRun* r = tail->runs;
  do {
    r->paragraph = tail;
    // Run positions are first made relative to the split, then moved past the dropped line feed:
    // splitting at 10 with a one-byte line feed turns a run of 10 to 25 into 0 to 14.
    uint16_t from = mapPast(static_cast<uint16_t>(r->start - position), 0, drop);
    uint16_t to = mapPast(static_cast<uint16_t>(r->end() - position), 0, drop);
    r->setRange(tail->text, from, static_cast<uint16_t>(to - from));
    r = r->nextAs<TextRun>();
  } while (r != tail->runs);
  // The count is set directly instead of through open(), since the runs that moved bring their own
  // opening with them.
  if (p.openCount) tail->openCount = 1;
  p.insertAfter(tail);
  // The old lines were laid out over runs that now belong to the new paragraph.
  p.deleteLines();
  p.state |= kLayoutOutOfDate;
  tail->state |= kLayoutOutOfDate;
  return true;
}

bool Paragraph::splitAtCursor() { return Editing::splitAt(*this, cursor, true); }

// Takes the text after the cursor out of the paragraph list and hands it to the caller. Answers
// null when the cursor is at the end or the split failed. A line feed at the cursor is dropped.
Paragraph* Paragraph::splitOffAfterCursor() {
  if (cursor >= getLength()) return nullptr;
  if (!splitAtCursor()) return nullptr;
  Paragraph* tail = nextAs<Paragraph>();
  // removeFrom() wants a head pointer it can change; a local one keeps the real list's head out of
  // it.
  ListNode* head = tail;
  tail->removeFrom(head);
  return tail;
}

// --- Inserting --------------------------------------------------------------------------------

Paragraph* Editing::insertFitting(Paragraph& p, const char* bytes, uint16_t count, bool keepLineFeeds,
                                  bool& split) {
  split = false;
  uint16_t c = std::min(p.cursor, p.getLength());
  TextRun* run = p.runAt(c, true);
  if (!run) return &p;
  uint32_t newLength = uint32_t{p.length} + count;
  // One byte more than the text needs is demanded before the buffer is reused in place.
  if (p.capacity < newLength + 1 || !p.text) {
    uint16_t newCapacity = roundedCapacity(newLength + 33);
    char* buffer = static_cast<char*>(allocateMemory(newCapacity));
    if (!buffer) return &p;
    std::memcpy(buffer, p.text, c);
    // The rest is copied count bytes further on, which leaves the gap that the new text fills
    // below.
    std::memcpy(buffer + c + count, p.text + c, p.length - c);
    freeMemory(p.text);
    p.text = buffer;
    p.capacity = newCapacity;
  } else {
    std::memmove(p.text + c + count, p.text + c, p.length - c);
  }
  std::memcpy(p.text + c, bytes, count);
  p.length = static_cast<uint16_t>(newLength);
  run->moveRange(p.text, 0, count);
  for (TextRun* later = run->nextAs<TextRun>(); later != p.runs; later = later->nextAs<TextRun>())
    later->moveRange(p.text, count, 0);
  // Lines can be looked up by position only while the layout still matches the text, so this comes
  // before the layout is marked out of date.
  if (p.openCount && p.lines && !(p.state & kLayoutOutOfDate)) {
    if (TextLine* line = p.lineAt(c)) line->markRedraw();
  }
  p.state |= kLayoutOutOfDate;
  Paragraph* last = &p;
  // Only the inserted bytes are searched; line feeds that were in the text before do not split it.
  uint32_t searchFrom = c, searchEnd = uint32_t{c} + count;
  if (!keepLineFeeds) {
    for (;;) {
      uint16_t size = last->runs->charSize();
      uint32_t found = searchEnd;
      // Going by whole characters keeps a pair of bytes from two neighbouring two-byte characters
      // from being taken for a line feed.
      for (uint32_t i = searchFrom; i + size <= searchEnd; i += size)
        if (isLineFeedAt(last->text, i, size)) {
          found = i;
          break;
        }
      if (found == searchEnd) break;
      if (!splitAt(*last, static_cast<uint16_t>(found), true)) break;
      split = true;
      // The new paragraph starts just after the line feed, so the end of the inserted text moves
      // with it: an end of 12 and a one-byte line feed at 7 leave 4 bytes, searched from 0.
      searchEnd -= found + size;
      searchFrom = 0;
      last = last->nextAs<Paragraph>();
    }
  }
  uint16_t endAt = static_cast<uint16_t>(split ? searchEnd : uint32_t{c} + count);
  last->cursor = last->selectionStart = last->selectionEnd = last->anchor = endAt;
  last->state &= ~(kSelectionFromPrevious | kSelectionToNext);
  // The cursor now lives in the last paragraph, so the first gives up its own selection and
  // cursor.
  if (split) {
    p.state &= ~(kSelectionFromPrevious | kSelectionToNext);
    p.selectionStart = p.selectionEnd = p.anchor = kNoPosition;
    p.cursor = 0;
  }
  return last;
}

// Text that would pass the length limit is inserted in pieces: what fits goes in at the cursor,
// then the paragraph is split after it and the rest goes on in the new paragraph.
bool Paragraph::insertText(const char* bytes, uint32_t count, bool keepLineFeeds) {
  if (!count || !bytes) return false;
  getLength();
  if (!runs) return false;
  // Text that fits goes in with one call, and the answer then tells whether line feeds split the
  // paragraph.
  if (uint32_t{length} + count < kMaxParagraphLength) {
    bool split = false;
    Editing::insertFitting(*this, bytes, static_cast<uint16_t>(count), keepLineFeeds, split);
    return split;
  }
  Paragraph* p = this;
  while (count) {
    uint32_t room = p->length < kMaxInsertedLength ? kMaxInsertedLength - p->length : 0;
    uint16_t size = p->runAt(p->cursor, true)->charSize();
    uint32_t piece = std::min(room, count);
    // A piece must not end in the middle of a two-byte character: room for 7 bytes takes 6. The
    // last piece is left as it is.
    if (size == 2 && piece < count) piece &= ~1u;
    if (!piece) {
      // No room: the text after the cursor moves into a paragraph of its own.
      uint16_t at = std::min(p->cursor, p->length);
      uint16_t before = p->length;
      if (!Editing::splitAt(*p, at, false)) return true;
      // With the cursor at the end, the split made an empty paragraph and the text goes on there.
      // Otherwise the split shortened this paragraph, and the next turn finds room at its new end.
      if (at == before) {
        p = p->nextAs<Paragraph>();
        p->cursor = 0;
      } else {
        p->cursor = p->length;
      }
      continue;
    }
    bool split = false;
    // The next piece continues in whichever paragraph this one ended in, at the cursor left behind
    // the inserted text.
    p = Editing::insertFitting(*p, bytes, static_cast<uint16_t>(piece), keepLineFeeds, split);
    bytes += piece;
    count -= piece;
  }
  if (p != this) {
    state &= ~(kSelectionFromPrevious | kSelectionToNext);
    selectionStart = selectionEnd = anchor = kNoPosition;
    cursor = 0;
  }
  return true;
}

// --- Deleting ---------------------------------------------------------------------------------

bool Paragraph::deleteRange(uint16_t from, uint16_t to) {
  getLength();
  // An empty or reversed range, or one past the end, is refused with nothing changed.
  if (!runs || to > length || from >= to) return false;
  uint16_t gone = static_cast<uint16_t>(to - from);
  cursor = mapPast(cursor, from, to);
  selectionStart = selectionEnd = anchor = cursor;
  // Runs wholly inside the range go, the others shrink or move down.
  TextRun* run = runs;
  // The runs are counted beforehand because the loop below may delete the first one and move the
  // head, which then could not mark the end of the ring.
  uint32_t count = 0;
  do {
    ++count;
    run = run->nextAs<TextRun>();
  } while (run != runs);
  std::memmove(text + from, text + to, length - to);
  length = static_cast<uint16_t>(length - gone);
  for (uint32_t i = 0; i < count; ++i) {
    TextRun* after = run->nextAs<TextRun>();
    bool inside = run->length && run->start >= from && run->end() <= to;
    // A run that is the only one left is kept and shrunk to nothing, so the paragraph still has a
    // run to take new text.
    if (inside && !runs->isAlone()) {
      if (run == runs) runs = after;
      delete run;
      deleteLines();
    } else {
      // Both ends are mapped from the old positions: with 4 to 10 deleted, a run of 6 to 15
      // becomes 4 to 9.
      uint16_t s = mapPast(run->start, from, to), e = mapPast(run->end(), from, to);
      run->setRange(text, s, static_cast<uint16_t>(e - s));
    }
    run = after;
  }
  bool removed = removeEmptyRuns();
  state |= kLayoutOutOfDate;
  // The answer is that of removeEmptyRuns(), so false does not mean that no text was deleted.
  return removed;
}

void Paragraph::deleteSelection() {
  if (selectionStart != selectionEnd && selectionStart != kNoPosition && selectionEnd != kNoPosition) {
    cursor = selectionStart;
    deleteRange(selectionStart, selectionEnd);
  }
  state &= ~(kSelectionFromPrevious | kSelectionToNext);
  // deleteRange() leaves the positions at the cursor; they are unset here, while the cursor stays
  // where the text was taken out.
  selectionStart = selectionEnd = anchor = kNoPosition;
}

uint16_t Paragraph::wordDeletionStart() {
  uint16_t p = cursor;
  // Needs a cursor above 0, which deleteChars() checks first. The run is looked up at p - 1
  // because the character before the cursor may belong to an earlier run than the one at it.
  runAt(static_cast<uint16_t>(p - 1), false)->previousPosition(p);
  p = runAt(p, false)->alignToChar(p, false);
  auto spaceAt = [&](uint16_t at) { return runAt(at, false)->isSpaceAt(text + at); };
  while (p > 0 && spaceAt(p)) runAt(static_cast<uint16_t>(p - 1), false)->previousPosition(p);
  // Stops just after the nearest space, going by spaces and not by the word boundaries used for
  // selecting. In "one two  " with the cursor at 9 the walk reaches 6 over the spaces and ends at
  // 4, so "two  " goes.
  while (p > 0) {
    uint16_t q = p;
    runAt(static_cast<uint16_t>(p - 1), false)->previousPosition(q);
    if (spaceAt(q)) break;
    p = q;
  }
  return p;
}

uint16_t Paragraph::wordDeletionEnd() {
  uint16_t p = cursor;
  // The first step is taken whatever the character is, so at least one is deleted. Spaces after it
  // are skipped, then the word up to its next space: in "one two" 0 leads to 3, and 3 leads to 7.
  runAt(p, false)->nextPosition(p);
  auto spaceAt = [&](uint16_t at) { return runAt(at, false)->isSpaceAt(text + at); };
  while (p < length && spaceAt(p)) runAt(p, false)->nextPosition(p);
  while (p < length && !spaceAt(p)) runAt(p, false)->nextPosition(p);
  return std::min(p, length);
}

// Kinds 1 and 2 delete a character or a word before the cursor, 3 and 4 one after it. Answers -1
// or 1 when the cursor is already at the start or the end, so nothing can go that way, and 0
// otherwise. A copy of the deleted text is handed out in removed.
int Paragraph::deleteChars(int kind, Paragraph*& removed) {
  removed = nullptr;
  getLength();
  if (!runs) return 0;
  bool backwards = kind == 1 || kind == 2;
  if (backwards && cursor == 0) return -1;
  if (!backwards && cursor >= length) return 1;
  uint16_t from = cursor, to = cursor;
  switch (kind) {
    case 1:
      runAt(static_cast<uint16_t>(cursor - 1), false)->previousPosition(from);
      // Stepping back may land inside a character; aligning makes the deletion take all of it.
      from = runAt(from, false)->alignToChar(from, false);
      break;
    case 2: from = wordDeletionStart(); break;
    case 3:
      runAt(cursor, false)->nextPosition(to);
      to = std::min(to, length);
      break;
    case 4: to = wordDeletionEnd(); break;
    default: return 0;
  }
  // The line is marked before the deletion, while its runs are still there.
  if (!(state & kLayoutOutOfDate) && lines) {
    if (TextLine* line = lineAt(from)) line->markRedraw();
  }
  // The copy must be taken while the text is still there. It is null when memory ran out, and the
  // deletion goes on regardless.
  removed = extractRange(from, to);
  deleteRange(from, to);
  cursor = from;
  return 0;
}

// --- Joining and copying ----------------------------------------------------------------------

bool Paragraph::joinWithNext() {
  Paragraph* after = nextAs<Paragraph>();
  // In a ring, a paragraph that is its own successor is alone and has nothing to join.
  if (after == this) return false;
  getLength();
  after->getLength();
  if (!runs || !after->runs) return false;
  if (uint32_t{length} + 1 + after->length > kMaxParagraphLength) return false;
  uint32_t joined = uint32_t{length} + after->length;
  if (capacity < joined || !text) {
    // The added 32 makes up for rounding down: a next length of 20 and a capacity of 50 ask for
    // 103 and get 96, enough for the 70 bytes there can be.
    uint16_t newCapacity = std::max<uint16_t>(roundedCapacity(uint32_t{after->length} + 1 + capacity + 32),
                                              static_cast<uint16_t>(joined));
    char* buffer = static_cast<char*>(allocateMemory(newCapacity));
    if (!buffer) return false;
    std::memcpy(buffer, text, length);
    freeMemory(text);
    text = buffer;
    capacity = newCapacity;
  }
  std::memcpy(text + length, after->text, after->length);
  uint16_t oldLength = length;
  // The cursor is put on the seam between the two texts.
  cursor = oldLength;
  length = static_cast<uint16_t>(joined);
  after->deleteLines();
  TextRun* moved = after->runs;
  // The runs are detached first so that deleting the paragraph further down does not take them
  // along.
  after->runs = nullptr;
  TextRun* r = moved;
  do {
    r->paragraph = this;
    // Run positions move up by the old length: after 30 bytes, a run of 0 to 8 becomes 30 to 38.
    r->setRange(text, static_cast<uint16_t>(r->start + oldLength), r->length);
    r = r->nextAs<TextRun>();
  } while (r != moved);
  moved->appendTo(runs);
  // The joined paragraph's runs keep their opening; it is closed without them.
  after->openCount = 0;
  delete after;
  removeEmptyRuns();
  deleteLines();
  state |= kLayoutOutOfDate;
  return true;
}

// Copies the range with its runs into a new paragraph that the caller receives; this one keeps its
// text. Ends past the text are cut, and a reversed range gives an empty copy. Null means no runs
// or no memory.
Paragraph* Paragraph::extractRange(uint16_t from, uint16_t to) {
  getLength();
  if (!runs) return nullptr;
  to = std::min(to, length);
  from = std::min(from, to);
  Paragraph* copy = new (std::nothrow) Paragraph();
  if (!copy) return nullptr;
  copy->field = field;
  uint16_t count = static_cast<uint16_t>(to - from);
  copy->text = static_cast<char*>(allocateMemory(std::max<uint32_t>(count, 1)));
  if (!copy->text) {
    delete copy;
    return nullptr;
  }
  std::memcpy(copy->text, text + from, count);
  copy->capacity = std::max<uint16_t>(count, 1);
  copy->length = count;
  // Copies of the runs the range covers, cut to it.
  TextRun* run = runs;
  do {
    bool overlaps = run->end() > from && run->start < to;
    // An empty run covers no text and fails the overlap test when it sits at the range's start, so
    // only those strictly inside are taken along.
    bool emptyInside = !run->length && run->start > from && run->start < to;
    if (overlaps || emptyInside) {
      TextRun* piece = new (std::nothrow) TextRun(*run);
      if (piece) {
        piece->paragraph = copy;
        // The run is cut to the range and counted from its start: for a range of 5 to 12, a run of
        // 8 to 20 gives a piece of 3 to 7.
        uint16_t s = std::max(run->start, from), e = std::min(run->end(), to);
        piece->setRange(copy->text, static_cast<uint16_t>(s - from), static_cast<uint16_t>(e - s));
        piece->appendTo(copy->runs);
      }
    }
    run = run->nextAs<TextRun>();
  } while (run != runs);
  if (!copy->runs) {
    // An empty range may match no run; the copy then gets an empty one with the formatting found
    // at from.
    if (TextRun* piece = new (std::nothrow) TextRun(*runAt(from, false))) {
      piece->paragraph = copy;
      piece->clearLinkAndImage();
      piece->setRange(copy->text, 0, 0);
      copy->runs = piece;
    }
  }
  return copy;
}

// --- Cursor movement --------------------------------------------------------------------------

int Paragraph::moveCursor(int action) {
  getLength();
  if (!runs) return 0;
  auto back = [&]() {
    if (cursor > 0) {
      runAt(static_cast<uint16_t>(cursor - 1), false)->previousPosition(cursor);
      cursor = runAt(cursor, false)->alignToChar(cursor, false);
    }
  };
  auto forward = [&]() {
    if (cursor < length) runAt(cursor, false)->nextPosition(cursor);
    cursor = std::min(cursor, length);
  };
  // Both tests answer false at the end of the text, so loops that use them stop there without
  // reading beyond it.
  auto spaceAt = [&](uint16_t at) { return at < length && runAt(at, false)->isSpaceAt(text + at); };
  auto charIs = [&](uint16_t at, int32_t c) { return at < length && runAt(at, false)->charAt(at) == c; };
  uint16_t before = cursor;
  switch (action) {
    case kCursorBack:
      if (!cursor) return kCursorBack;
      back();
      return 0;
    case kCursorWordBack: {
      if (!cursor) return kCursorBack;
      // The same walk by spaces as in wordDeletionStart(), so moving and deleting a word back
      // arrive at the same place.
      back();
      while (cursor > 0 && spaceAt(cursor)) back();
      while (cursor > 0) {
        uint16_t q = cursor;
        runAt(static_cast<uint16_t>(q - 1), false)->previousPosition(q);
        if (spaceAt(q)) break;
        cursor = q;
      }
      return 0;
    }
    case kCursorForward:
      if (cursor >= length) return kCursorForward;
      forward();
      return 0;
    case kCursorWordForward:
      if (cursor >= length) return kCursorForward;
      // Follows wordDeletionEnd() in the same way: one step, then the spaces, then the rest of the
      // word.
      forward();
      while (cursor < length && spaceAt(cursor)) forward();
      while (cursor < length && !spaceAt(cursor)) forward();
      return 0;
    case kCursorToStart:
      if (!cursor) return kCursorToStart;
      cursor = 0;
      return 0;
    case kCursorToEnd:
      if (cursor >= length) return kCursorToEnd;
      cursor = length;
      return 0;
    case kCursorSentenceBack:
      // Never past either end of the paragraph.
      while (cursor > 0 && charIs(cursor, '.')) back();
      if (cursor > 0) forward();
      while (cursor < length && spaceAt(cursor)) forward();
      // Steps back and forward can cancel each other out, so success is judged by where the cursor
      // ended.
      return cursor == before ? kCursorSentenceBack : 0;
    case kCursorSentenceForward:
      while (cursor < length && charIs(cursor, '.')) forward();
      // Goes one character beyond the full stops: in "one. two" a cursor at 3 passes the stop to 4
      // and ends at 5.
      if (cursor < length) forward();
      return cursor == before ? kCursorSentenceForward : 0;
    default: return 0;
  }
}
