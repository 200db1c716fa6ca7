// Paragraphs: text and runs, the paragraph record, opening and the run list's upkeep.
#include "text/Paragraph.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/FontService.h"
#include "platform/Platform.h"
#include "shell/Allocator.h"
#include "shell/Application.h"
#include "stackfile/FileStream.h"
#include "stackfile/Scrambler.h"
#include "stackfile/StackFileHeader.h"
#include "stackfile/StreamIO.h"
#include "text/Field.h"
#include "text/TextLine.h"
#include "text/TextRun.h"
#include "values/Charset.h"

namespace {

// Empties a ring through a reference to its head. The loop ends only because removeFrom moves the
// head on and nulls it with the last node, so the caller's member is null afterwards.
template <class T>
void destroyRing(T*& head) {
  while (head) {
    T* node = head;
    node->removeFrom(head);
    delete node;
  }
}

// Swaps the two bytes of each whole pair in place. An odd last byte stays as it is: a count of 5
// swaps bytes 0-1 and 2-3 and leaves byte 4.
void swapUnits(char* bytes, uint32_t count) {
  for (uint32_t i = 0; i + 1 < count; i += 2) std::swap(bytes[i], bytes[i + 1]);
}

bool hostIsLittleEndian() {
  const uint16_t probe = 1;
  return *reinterpret_cast<const uint8_t*>(&probe) == 1;
}

}  // namespace

// When the text cannot be allocated the copy stays empty and without runs, and the first access
// through ensureRuns gives it a default run. The source's runs are read directly, so a source that
// has none yet is not given one.
Paragraph::Paragraph(const Paragraph& other) : ListNode(), field(other.field) {
  if (other.text && other.length) {
    text = static_cast<char*>(allocateMemory(other.length));
    if (!text) return;
    std::memcpy(text, other.text, other.length);
    capacity = length = other.length;
  }
  if (TextRun* first = other.runs) {
    TextRun* run = first;
    do {
      TextRun* copy = new (std::nothrow) TextRun(*run);
      if (!copy) break;
      copy->paragraph = this;
      copy->appendTo(runs);
      run = run->nextAs<TextRun>();
    } while (run != first);
  }
}

// close() still works on runs and lines, so it comes before anything is freed. Lines go before the
// runs they may point at, and the text that the runs' ranges refer to goes last.
Paragraph::~Paragraph() {
  while (openCount) close();
  deleteLines();
  destroyRing(runs);
  freeMemory(text);
}

Stack* Paragraph::getStack() const { return field ? field->getStack() : nullptr; }

PlatformFont* Paragraph::fieldFont() const {
  if (field) return field->getEffectiveFont();
  return gPlatform ? gPlatform->openFont(StringRef::fromCString(kApplicationFontName), kApplicationFontSize,
                                         kPlainTextStyle)
                   : nullptr;
}

// --- Record -----------------------------------------------------------------------------------

int Paragraph::save(FileStream* stream, uint32_t) {
  // Merging first lets a paragraph whose runs have all become equal count as one run, which may
  // then need no run records at all.
  if (runs) mergeRuns();
  int r = writeByte(kParagraphTag, stream);
  if (r != kStreamOk) return r;
  // An empty paragraph is stored as a zero length alone, so the attributes of an empty run are not
  // kept in the file.
  if (!length || !text) return writeU16BigEndian(0, stream);
  // One plain one-byte run is left out: load() then finds no run, and ensureRuns makes the same
  // run again on first use.
  bool withRuns = runs && (runs->hasAttributes() || !runs->isAlone() || (runs->flags & kRunTwoByte));
  // Two-byte text goes out big-endian: the copy is put in that order, the text is untouched.
  char* bytes = text;
  if (withRuns && hostIsLittleEndian()) {
    bool twoByte = false;
    TextRun* run = runs;
    do {
      twoByte |= (run->flags & kRunTwoByte) != 0;
      run = run->nextAs<TextRun>();
    } while (run != runs);
    // The loop above ended with run back at the head, so the swapping loop below starts from the
    // first run without resetting it.
    if (twoByte) {
      bytes = static_cast<char*>(allocateMemory(length));
      if (!bytes) return kStreamWriteFailed;
      std::memcpy(bytes, text, length);
      do {
        if (run->flags & kRunTwoByte)
          swapUnits(bytes + run->start, std::min<uint32_t>(run->length, length - run->start));
        run = run->nextAs<TextRun>();
      } while (run != runs);
    }
  }
  r = writeLengthPrefixedText(StringRef(bytes, length), false, stream, 2);
  // The swapped copy is freed before the result is tested, so a failed write does not leak it.
  if (bytes != text) freeMemory(bytes);
  if (r != kStreamOk || !withRuns) return r;
  TextRun* run = runs;
  do {
    r = run->save(stream);
    run = run->nextAs<TextRun>();
  } while (r == kStreamOk && run != runs);
  return r;
}

// The old content goes before anything is read, so a failure in the length or the text leaves an
// empty paragraph, not the former one. Text, runs, repair and byte order follow in that order,
// because each step needs the one before.
int Paragraph::load(FileStream* stream, const char* versionText) {
  deleteLines();
  destroyRing(runs);
  freeMemory(text);
  text = nullptr;
  capacity = length = 0;
  uint16_t stored = 0;
  int r = readU16BigEndian(stored, stream);
  if (r != kStreamOk) return r;
  if (stored) {
    char* buffer = static_cast<char*>(allocateMemory(stored));
    if (!buffer) return kStreamReadFailed;
    uint32_t count = stored;
    r = readFromStream(buffer, 1, count, stream);
    // A short read counts as a failure, even when the stream itself reports none.
    if (r == kStreamOk && count != stored) r = kStreamReadFailed;
    if (r != kStreamOk) {
      freeMemory(buffer);
      return r;
    }
    // The transform covers all stored bytes, a terminating zero included, so it runs before the
    // length is reduced below.
    if (gStreamTransformKey) unscrambleText(reinterpret_cast<uint8_t*>(buffer), gStreamTransformKey, stored);
    text = buffer;
    capacity = stored;
    // With version text "2.7" and 6 stored bytes the length becomes 5 while the capacity stays 6.
    // stored is at least 1 here, so the subtraction cannot wrap.
    length = compareVersionText(versionText, kParagraphTerminatorVersion) <= 0 ? stored - 1 : stored;
  }
  for (;;) {
    uint8_t tag = 0;
    // The end of the stream ends the paragraph as well as another tag does.
    if (readByte(tag, stream) != kStreamOk) break;
    if (tag != kTextRunTag) {
      // The tag just read belongs to whatever follows the paragraph, so it is put back for the
      // caller.
      stream->seek(-1, FileStream::kFromCurrent);
      break;
    }
    TextRun* run = new (std::nothrow) TextRun();
    if (!run) return kStreamReadFailed;
    run->paragraph = this;
    if ((r = run->load(stream, versionText)) != kStreamOk) {
      delete run;
      // The runs read so far stay in use after the error, so they too must be made to cover the
      // text.
      repairRuns();
      return r;
    }
    run->appendTo(runs);
  }
  // The repair must precede the loop below, which changes the text in place by each run's start
  // and length. Unrepaired ranges could reach past the buffer, and overlapping ones would be
  // swapped or translated twice.
  repairRuns();
  if (runs) {
    TextRun* run = runs;
    do {
      if (run->flags & kRunTwoByte) {
        if (hostIsLittleEndian()) swapUnits(text + run->start, run->length);
      } else if (gForeignCharsetFile && run->length) {
        translateFileCharsetToHost(reinterpret_cast<uint8_t*>(text + run->start), run->length);
      }
      run = run->nextAs<TextRun>();
    } while (run != runs);
  } else if (gForeignCharsetFile && length) {
    translateFileCharsetToHost(reinterpret_cast<uint8_t*>(text), length);
  }
  return kStreamOk;
}

// Runs from a file are made to cover the text exactly: each starts where the one before ended
// (gaps get plain runs, overlaps are cut), none passes the text, two-byte runs hold whole
// characters. Runs emptied by the repair go; one run at least stays.
void Paragraph::repairRuns() {
  if (!runs) return;
  // Runs always have a buffer to point into, an empty text too.
  if (!text && (text = static_cast<char*>(allocateMemory(1)))) {
    text[0] = 0;
    capacity = 1;
  }
  TextRun* kept = nullptr;
  uint16_t covered = 0;
  auto coverGap = [&](uint16_t upTo) {
    if (upTo <= covered) return;
    TextRun* plain = new (std::nothrow) TextRun();
    if (plain) {
      plain->paragraph = this;
      plain->setRange(text, covered, static_cast<uint16_t>(upTo - covered));
      plain->appendTo(kept);
    } else if (kept) {
      TextRun* last = kept->prevAs<TextRun>();
      last->setRange(text, last->start, static_cast<uint16_t>(upTo - last->start));
      last->flags &= ~kRunTwoByte;
    }
    covered = upTo;
  };
  while (runs) {
    TextRun* run = runs;
    run->removeFrom(runs);
    uint32_t from = std::min<uint32_t>(run->start, length);
    // The sum is made in 32 bits: start 65000 with length 1000 gives 66000, which is clipped to
    // the text, where 16 bits would wrap to 464.
    uint32_t to = std::min<uint32_t>(uint32_t{run->start} + run->length, length);
    if (from < covered) from = covered;
    if (run->flags & kRunTwoByte) {
      // Evenness is measured after the start was moved, so a two-byte run cut to 2-7 ends at 6.
      // The byte left over falls to the next run or to a plain one.
      if (to > from && ((to - from) & 1)) --to;
    }
    if (to < from) to = from;
    // A run stored empty is kept, since it can carry attributes for text still to be typed. One
    // that is emptied only by the clipping is dropped.
    bool wasEmpty = run->length == 0;
    if (to == from && !wasEmpty) {
      delete run;
      continue;
    }
    coverGap(static_cast<uint16_t>(from));
    run->setRange(text, static_cast<uint16_t>(from), static_cast<uint16_t>(to - from));
    run->appendTo(kept);
    covered = static_cast<uint16_t>(to);
  }
  coverGap(length);
  runs = kept;
  if (!runs) makeDefaultRun();
}

// --- Opening ----------------------------------------------------------------------------------

void Paragraph::open() {
  // Opens are counted, and only the first does the work. The matching last close() undoes it.
  if (openCount++) return;
  state = 0;
  ensureRuns();
  TextRun* run = runs;
  do {
    run->open();
    run = run->nextAs<TextRun>();
  } while (run != runs);
}

void Paragraph::close() {
  // A surplus close is ignored, so the count cannot wrap below zero. The cursor keeps its place,
  // while the selection is cleared.
  if (!openCount || --openCount) return;
  if (runs) mergeRuns();
  deleteLines();
  selectionStart = selectionEnd = anchor = kNoPosition;
  if (TextRun* run = runs) {
    do {
      run->close();
      run = run->nextAs<TextRun>();
    } while (run != runs);
  }
}

// --- Text and runs ----------------------------------------------------------------------------

char* Paragraph::getText() {
  ensureRuns();
  return text;
}

uint16_t Paragraph::getLength() {
  ensureRuns();
  return length;
}

uint16_t Paragraph::charCount() {
  ensureRuns();
  uint32_t count = 0;
  TextRun* run = runs;
  do {
    count += run->charCount();
    run = run->nextAs<TextRun>();
  } while (run != runs);
  return static_cast<uint16_t>(count);
}

// The old text is freed unconditionally, so the buffer must not be the current one;
// setTextKeepRuns accepts that case. A null buffer gives an empty paragraph, for which
// makeDefaultRun allocates one byte.
void Paragraph::setText(char* buffer, uint16_t newLength) {
  freeMemory(text);
  deleteLines();
  destroyRing(runs);
  text = buffer;
  capacity = length = buffer ? newLength : 0;
  makeDefaultRun();
}

void Paragraph::setTextKeepRuns(char* buffer, uint16_t newLength) {
  if (buffer != text) freeMemory(text);
  text = buffer;
  capacity = length = buffer ? newLength : 0;
  if (!runs) {
    makeDefaultRun();
    state |= kLayoutOutOfDate;
  }
  TextRun* last = runs->prevAs<TextRun>();
  // The last run takes up the whole change of length: starting at 5 with a new length of 12 it
  // gets 7 bytes. A new length at or before its start gives 0 instead of wrapping.
  last->setRange(text, last->start, length > last->start ? static_cast<uint16_t>(length - last->start) : 0);
}

// Replaces all runs by one plain run over the current text. If the run cannot be allocated runs
// stays null, which is why firstRun, lastRun and runAt can answer null.
void Paragraph::makeDefaultRun() {
  if (!text) {
    text = static_cast<char*>(allocateMemory(1));
    if (text) {
      text[0] = 0;
      capacity = 1;
    }
    length = 0;
  }
  deleteLines();
  destroyRing(runs);
  TextRun* run = new (std::nothrow) TextRun();
  if (!run) return;
  run->paragraph = this;
  run->setRange(text, 0, length);
  runs = run;
  if (openCount) run->open();
}

void Paragraph::mergeRuns() {
  if (mergeRunsKeepingLines()) deleteLines();
}

bool Paragraph::mergeRunsKeepingLines() {
  if (!runs) return false;
  bool joined = false;
  TextRun* run = runs;
  // Stopping at the last run keeps it from being joined to the first, and means the deleted run is
  // never the head. After a join run stays put, so three equal runs in a row collapse into the
  // first.
  while (run->next != runs) {
    TextRun* after = run->nextAs<TextRun>();
    if (run->sameAttributes(*after)) {
      run->setRange(text, run->start, static_cast<uint16_t>(run->length + after->length));
      delete after;
      joined = true;
    } else {
      run = after;
    }
  }
  if (joined) state |= kLayoutOutOfDate;
  return joined;
}

bool Paragraph::removeEmptyRuns() {
  if (!runs || runs->isAlone()) return false;
  uint32_t count = 0;
  TextRun* run = runs;
  do {
    ++count;
    run = run->nextAs<TextRun>();
  } while (run != runs);
  bool removed = false;
  // The head may move during the loop, so the runs are counted beforehand instead of watching for
  // the head to come round. If all are empty, the isAlone test keeps the last one.
  for (uint32_t i = 0; i < count && !runs->isAlone(); ++i) {
    TextRun* after = run->nextAs<TextRun>();
    if (!run->length) {
      // The head moves on before the delete, or runs would point at freed memory.
      if (run == runs) runs = after;
      delete run;
      removed = true;
    }
    run = after;
  }
  if (removed) {
    state |= kLayoutOutOfDate;
    deleteLines();
  }
  return removed;
}

void Paragraph::deleteLines() { destroyRing(lines); }

// The text stays. The next access through ensureRuns covers it with one plain run and drops the
// lines at that point.
void Paragraph::deleteRuns() {
  destroyRing(runs);
  state |= kLayoutOutOfDate;
}

TextRun* Paragraph::firstRun() {
  ensureRuns();
  return runs;
}

TextRun* Paragraph::lastRun() {
  ensureRuns();
  return runs ? runs->prevAs<TextRun>() : nullptr;
}

// With runs 0-4 and 4-9, position 4 reads from the second run, but typing there joins the first.
// Asking for insertion can add an empty run to the ring, and can move its head.
TextRun* Paragraph::runAt(uint16_t position, bool forInsertion) {
  ensureRuns();
  if (!runs) return nullptr;
  if (position == kNoPosition) position = 0;
  TextRun* last = runs->prevAs<TextRun>();
  TextRun* run = runs;
  if (!forInsertion) {
    do {
      if (position >= run->start && position < run->end()) return run;
      run = run->nextAs<TextRun>();
    } while (run != runs);
    return last;
  }
  do {
    TextRun* after = run->nextAs<TextRun>();
    // An end is passed over when an empty run follows, so that typing takes the style set up in
    // that empty run.
    bool atEndOk = position == run->end() && !(after != runs && after->length == 0);
    if (position >= run->start && (position < run->end() || atEndOk)) {
      if (!run->getImageRef()) return run;
      // Text never goes into an image run: the neighbour takes it, or a new empty run.
      if (position == run->start) {
        if (run != runs) return run->prevAs<TextRun>();
        // The new run copies the image run's attributes without its link and image. As the image
        // run was the head, the empty one becomes the new head.
        TextRun* empty = new (std::nothrow) TextRun(*run);
        if (!empty) return run;
        empty->clearLinkAndImage();
        empty->setRange(text, run->start, 0);
        if (openCount) empty->open();
        empty->prependTo(runs);
        return empty;
      }
      if (run != last) return after;
      TextRun* empty = new (std::nothrow) TextRun(*run);
      if (!empty) return run;
      empty->clearLinkAndImage();
      empty->setRange(text, run->end(), 0);
      if (openCount) empty->open();
      run->insertAfter(empty);
      return empty;
    }
    run = after;
  } while (run != runs);
  return last;
}

// --- Conversions ------------------------------------------------------------------------------

uint32_t Paragraph::copyTextConverted(uint8_t* destination, uint32_t room, bool twoByteOutput) {
  ensureRuns();
  uint32_t written = 0;
  TextRun* run = runs;
  do {
    const uint8_t* source = reinterpret_cast<const uint8_t*>(text) + run->start;
    bool twoByte = (run->flags & kRunTwoByte) != 0;
    const uint32_t left = room - written;
    uint32_t produced = std::min<uint32_t>(run->length, left);
    if (twoByte == twoByteOutput) {
      // An odd room is rounded down so that no half character is written: with 5 bytes left, 4 are
      // copied.
      if (twoByte) produced &= ~1u;
      std::memcpy(destination + written, source, produced);
    } else if (twoByteOutput) {
      convertText(source, run->length, destination + written, left, produced);
    } else {
      convertWideText(source, run->length, destination + written, left, produced);
    }
    written += produced;
    run = run->nextAs<TextRun>();
  } while (run != runs);
  return written;
}

// Works on a copy, so the paragraph's text keeps its own bytes. The copy has no terminating zero,
// and outLength gives its size. Without a layout it holds no added breaks.
char* Paragraph::getTextWithLineBreaks(uint16_t& outLength) {
  outLength = getLength();
  if (!length) return nullptr;
  char* copy = static_cast<char*>(allocateMemory(length));
  if (!copy) return nullptr;
  std::memcpy(copy, text, length);
  if (TextLine* line = lines) {
    while (line->next != lines) {
      uint16_t end = line->endPosition();
      // The end position lies one past the line's last byte: for "hello world" broken after the
      // space, the first line ends at 6 and byte 5 becomes the line feed.
      if (end > 0 && end <= length) copy[end - 1] = '\n';
      line = line->nextAs<TextLine>();
    }
  }
  return copy;
}

// The paragraph is visited before its runs in owner-first order and after them otherwise. The
// first refusal ends the walk and is passed on as false, so the caller can stop too.
bool Paragraph::acceptVisitor(VisitOrder order, Visitor& visitor) {
  ensureRuns();
  if (order == kVisitOwnerFirst && !visitor.visitParagraph(this)) return false;
  TextRun* run = runs;
  do {
    if (!visitor.visitTextRun(run)) return false;
    run = run->nextAs<TextRun>();
  } while (run != runs);
  return order == kVisitOwnerFirst || visitor.visitParagraph(this);
}
