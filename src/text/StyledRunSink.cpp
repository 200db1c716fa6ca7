// The styled-run sink, and RTF and plain-text import through it.
#include "text/StyledRunSink.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "platform/Color.h"
#include "shell/Allocator.h"
#include "text/Field.h"
#include "text/Paragraph.h"
#include "text/TextRun.h"
#include "values/Charset.h"

namespace {

constexpr uint32_t kNoColor = 0xFFFFFFFFu;

Color colorOfRecord(uint32_t value) {
  Color color;
  color.pixel = 0;
  color.red = static_cast<uint16_t>((value & 0xFF) * 257);
  color.green = static_cast<uint16_t>(((value >> 8) & 0xFF) * 257);
  color.blue = static_cast<uint16_t>(((value >> 16) & 0xFF) * 257);
  return color;
}

// Makes room for `bytes` more bytes, growing by at least half again so that many small runs
// cost linear time. False when memory ran out.
bool reserveRoom(Paragraph* p, uint32_t bytes) {
  const uint32_t needed = uint32_t{p->length} + bytes;
  if (needed <= p->capacity) return true;
  uint32_t grown = std::max<uint32_t>(needed + 64, uint32_t{p->capacity} + p->capacity / 2) & ~63u;
  grown = std::clamp<uint32_t>(grown, needed, kSinkParagraphLimit);
  char* buffer = static_cast<char*>(allocateMemory(grown));
  if (!buffer) return false;
  if (p->length) std::memcpy(buffer, p->text, p->length);
  freeMemory(p->text);
  p->text = buffer;
  p->capacity = static_cast<uint16_t>(grown);
  return true;
}

// Ends the last paragraph of the ring and links a new one after it. False when memory ran out.
bool endParagraph(Paragraph* first) {
  Paragraph* p = first->prevAs<Paragraph>();
  if (p->capacity > p->length) {
    // Shrunk to its length (one byte kept for an empty paragraph's buffer).
    const uint32_t size = std::max<uint32_t>(p->length, 1);
    if (char* buffer = static_cast<char*>(allocateMemory(size))) {
      std::memcpy(buffer, p->text, p->length);
      freeMemory(p->text);
      p->text = buffer;
      p->capacity = p->length;
    }
  }
  p->mergeRuns();
  Paragraph* next = makeSinkParagraph(p->getField());
  if (!next) return false;
  p->insertAfter(next);
  return true;
}

// The run that the piece goes on: the last one when it is empty, else a new one after it.
TextRun* pieceRun(Paragraph* p) {
  TextRun* last = p->lastRun();
  if (last && last->length == 0) return last;
  TextRun* run = new (std::nothrow) TextRun();
  if (!run) return nullptr;
  run->paragraph = p;
  run->start = p->length;
  run->appendTo(p->runs);
  return run;
}

// The font name of a two-byte piece: the record's with the suffix, or the field's (kept when
// it already names a script).
std::string twoByteFontName(Paragraph* p, const RtfRun& record) {
  std::string name;
  if (record.fontName) {
    name = record.fontName;
  } else if (Field* field = p->getField()) {
    const char* fieldName = nullptr;
    uint16_t size = 0, style = 0;
    PlatformFont* font = nullptr;
    (void)field->getEffectiveTextStyle(fieldName, size, style, font);
    if (fieldName) name = fieldName;
    if (name.find(',') != std::string::npos) return name;
  }
  return name + kTwoByteFontSuffix;
}

// Appends one piece of text of one kind to the paragraph with the record's attributes; a piece
// of the kind of the call's previous one (still the paragraph's last run) extends it. Answers
// the run, or null when memory ran out.
TextRun* appendPiece(Paragraph* p, const RtfRun& record, const void* bytes, uint32_t count, bool twoByte,
                     TextRun* previous) {
  const bool extend =
      previous && previous == p->lastRun() && ((previous->flags & kRunTwoByte) != 0) == twoByte;
  TextRun* run = extend ? previous : pieceRun(p);
  if (!run || !reserveRoom(p, count)) return nullptr;
  std::memcpy(p->text + p->length, bytes, count);
  p->length = static_cast<uint16_t>(p->length + count);
  p->state |= kLayoutOutOfDate;
  if (extend) {
    run->setRange(p->text, run->start, static_cast<uint16_t>(run->length + count));
    return run;
  }
  const uint16_t start = static_cast<uint16_t>(p->length - count);
  if (record.textColor != kNoColor) {
    const Color color = colorOfRecord(record.textColor);
    run->setTextColor(&color, nullptr);
  }
  if (record.backColor != kNoColor) {
    const Color color = colorOfRecord(record.backColor);
    run->setBackColor(&color, nullptr);
  }
  if (record.shift) run->setShift(static_cast<int16_t>(std::clamp(record.shift, -32768, 32767)));
  if (twoByte) {
    run->setTextProperty(kRunPropertyFontName, twoByteFontName(p, record).c_str(), 0, 0);
  } else if (record.fontName && *record.fontName) {
    run->setTextProperty(kRunPropertyFontName, record.fontName, 0, 0);
  }
  // Sizes and styles after the font, which takes the field's first.
  if (record.size) {
    const uint16_t size = static_cast<uint16_t>(std::min<uint32_t>(record.size, INT16_MAX));
    run->setTextProperty(kRunPropertyFontSize, nullptr, size, 0);
  }
  if (record.style)
    run->setTextProperty(kRunPropertyFontStyle, nullptr, 0, static_cast<uint16_t>(record.style));
  if (twoByte) run->flags |= kRunTwoByte;
  else run->flags &= ~kRunTwoByte;
  run->setRange(p->text, start, static_cast<uint16_t>(count));
  return run;
}

}  // namespace

void relayoutIfShown(Field* field, Paragraph* p) {
  if (field && p->isOpen() && !p->lines) field->layoutParagraph(p);
}

// --- The sink -----------------------------------------------------------------------------------

Paragraph* makeSinkParagraph(Field* field) {
  Paragraph* p = new (std::nothrow) Paragraph();
  if (!p) return nullptr;
  p->setField(field);
  p->makeDefaultRun();
  if (!p->runs) {
    delete p;
    return nullptr;
  }
  p->state |= kLayoutOutOfDate;
  return p;
}

bool appendStyledRun(Paragraph* first, const RtfRun* record) {
  if (!record) return endParagraph(first);
  const uint8_t* text = static_cast<const uint8_t*>(record->text);
  uint32_t left = record->length;
  uint8_t converted[1024];
  TextRun* previous = nullptr;
  while (left) {
    Paragraph* p = first->prevAs<Paragraph>();
    const uint32_t room = kSinkParagraphLimit - uint32_t{p->length};
    // A full paragraph (or one without room for a two-byte character) goes on in a new one.
    const bool wide = !record->oneByte;
    if (room == 0 || (wide && record->keepWide && room < 2)) {
      if (!endParagraph(first)) return false;
      previous = nullptr;
      continue;
    }
    if (record->oneByte) {
      const uint32_t count = std::min(left, room);
      if (!(previous = appendPiece(p, *record, text, count, false, previous))) return false;
      text += count;
      left -= count;
      continue;
    }
    // 16-bit units, copied out so that the source need not be aligned.
    uint16_t units[sizeof converted];
    const uint32_t chunk = std::min<uint32_t>(left, sizeof converted);
    std::memcpy(units, text, chunk * 2);
    uint32_t consumed = 0, produced = 0;
    if (record->keepWide) consumed = chunk;
    else convertWideToHostRuns(units, std::min(chunk, room), converted, consumed, produced);
    if (produced) {
      if (!(previous = appendPiece(p, *record, converted, produced, false, previous))) return false;
    } else {
      if (room < 2) {
        if (!endParagraph(first)) return false;
        previous = nullptr;
        continue;
      }
      consumed = std::min(consumed, room / 2);
      if (!(previous = appendPiece(p, *record, units, consumed * 2, true, previous))) return false;
    }
    text += consumed * 2;
    left -= consumed;
  }
  return true;
}

// --- Import -------------------------------------------------------------------------------------

namespace {

struct SinkState {
  Paragraph* first;
  bool outOfMemory = false;
};

void sinkCallback(void* userData, const RtfRun* run) {
  auto* state = static_cast<SinkState*>(userData);
  if (!state->outOfMemory && !appendStyledRun(state->first, run)) state->outOfMemory = true;
}

}  // namespace

Paragraph* importRtfText(Field* field, StringRef text, int& error) {
  Paragraph* first = makeSinkParagraph(field);
  if (!first) return nullptr;
  SinkState state{first};
  error = readRtf(text.pointer, text.length, sinkCallback, &state);
  if (state.outOfMemory && !error) error = kRtfOutOfMemory;
  first->prevAs<Paragraph>()->mergeRuns();
  return first;
}

Paragraph* importPlainText(Field* field, StringRef text, bool wide) {
  Paragraph* first = makeSinkParagraph(field);
  if (!first) return nullptr;
  RtfRun record;
  if (wide) {
    const char* fieldName = nullptr;
    uint16_t size = 0, style = 0;
    PlatformFont* font = nullptr;
    if (field) (void)field->getEffectiveTextStyle(fieldName, size, style, font);
    record.keepWide = fieldName && std::strchr(fieldName, ',') ? 1 : 0;
  } else {
    record.oneByte = 1;
  }
  const uint32_t unit = wide ? 2 : 1;
  const uint32_t count = text.length / unit;
  bool ok = true;
  uint32_t lineStart = 0;
  for (uint32_t i = 0; ok && i <= count; ++i) {
    if (i < count) {
      uint16_t c = text.pointer[i * unit];
      if (wide) std::memcpy(&c, text.pointer + i * 2, 2);
      if (c != '\n') continue;
    }
    if (i > lineStart) {
      record.text = text.pointer + lineStart * unit;
      record.length = i - lineStart;
      ok = appendStyledRun(first, &record);
    }
    if (ok) ok = appendStyledRun(first, nullptr);
    lineStart = i + 1;
  }
  // The last end left an empty paragraph behind; it goes.
  Paragraph* last = first->prevAs<Paragraph>();
  if (last != first) delete last;
  if (!ok) {
    Field::destroyParagraphs(first);
    return nullptr;
  }
  return first;
}

bool hasTwoByteText(Field* field, Paragraph* first, Paragraph* end) {
  if (!first) return false;
  Paragraph* p = first;
  do {
    if (p->getLength()) {
      p->setField(field);
      p->open();
      p->mergeRuns();
      bool found = false;
      TextRun* run = p->runs;
      if (run) {
        do {
          found = (run->flags & kRunTwoByte) != 0;
          run = run->nextAs<TextRun>();
        } while (!found && run != p->runs);
      }
      p->close();
      relayoutIfShown(field, p);
      if (found) return true;
    }
    p = p->nextAs<Paragraph>();
  } while (p != first && p != end);
  return false;
}
