// Finding text in a field by the find modes, and the found text it shows.
#include <cstring>

#include "objects/CardData.h"
#include "script/VocabularyCodes.h"
#include "text/Field.h"
#include "text/Paragraph.h"
#include "values/CharacterClasses.h"
#include "values/ScriptValue.h"

namespace {

// Searches one card's text in a field and keeps the hit as a pair, foundStart and foundLength,
// that the getters later turn into text or descriptions of its place. findText walks the ring of
// paragraphs, gets raw byte matches from searchBytes and lets the find mode accept or reject each
// one. Offsets count the whole field, with one extra character for the break after each paragraph.
// gFoundField names the field that holds the recorded hit, so recording a new one first clears the
// old.
bool isWordBreakByte(uint8_t byte) { return isHostSpace(byte) || isHostPunctuation(byte); }

// The first occurrence of the pattern in bytes [from, length), or -1. Without case sensitivity
// A-Z and a-z compare equal (as the engine's other text searches do). The pattern is not empty.
int64_t searchBytes(const uint8_t* bytes, uint32_t from, uint32_t length, StringRef pattern,
                    bool caseSensitive) {
  const uint32_t n = pattern.length;
  // The length test comes first because the subtraction is unsigned: a text shorter than the
  // pattern would wrap to a huge limit.
  if (length < n || from > length - n) return -1;
  const uint8_t* p = pattern.pointer;
  const uint32_t last = length - n;
  if (caseSensitive) {
    for (uint32_t at = from; at <= last;) {
      // Only bytes up to last can start a match. With length 10 and a pattern of 3, last is 7, so
      // a scan from 0 covers 8 bytes and the comparison of the rest stays inside the text.
      const void* hit = std::memchr(bytes + at, p[0], last - at + 1);
      if (!hit) return -1;
      at = static_cast<uint32_t>(static_cast<const uint8_t*>(hit) - bytes);
      if (std::memcmp(bytes + at + 1, p + 1, n - 1) == 0) return at;
      ++at;
    }
    return -1;
  }
  // Each case of the first byte is looked for with memchr; a hit of one case is kept while the
  // scan has not passed it, so every byte is scanned once per case.
  const uint8_t first = foldCaseChar(p[0]);
  const uint8_t other = isAsciiLower(first) ? static_cast<uint8_t>(first - 32) : first;
  const uint8_t* end = bytes + last + 1;
  const uint8_t* nextFirst = bytes + from;
  // A first byte without a second case leaves this pointer at end, so the second scan never runs.
  const uint8_t* nextOther = other != first ? bytes + from : end;
  for (const uint8_t* at = bytes + from; at < end; ++at) {
    if (nextFirst < at) nextFirst = at;
    if (nextFirst < end && *nextFirst != first) {
      const void* hit = std::memchr(nextFirst, first, static_cast<size_t>(end - nextFirst));
      nextFirst = hit ? static_cast<const uint8_t*>(hit) : end;
    }
    if (nextOther < at) nextOther = at;
    if (nextOther < end && *nextOther != other) {
      const void* hit = std::memchr(nextOther, other, static_cast<size_t>(end - nextOther));
      nextOther = hit ? static_cast<const uint8_t*>(hit) : end;
    }
    // The nearer of the two kept hits is the next candidate; everything before it is skipped.
    at = nextFirst < nextOther ? nextFirst : nextOther;
    if (at >= end) return -1;
    if (compareNoCase(at + 1, p + 1, n - 1) == 0) return at - bytes;
  }
  return -1;
}

}  // namespace

// --- Find ---------------------------------------------------------------------------------------

bool Field::findText(uint32_t cardId, int mode, StringRef pattern, bool caseSensitive,
                     bool continueAndRecord) {
  if (!cardTexts || (flags & kFieldExcludedFromFind) || !pattern.pointer || !pattern.length) return false;
  storeShownParagraphs();
  const uint32_t id = effectiveCardId(cardId);
  if (!findCardText(cardTexts, id, false)) return false;
  Paragraph* first = paragraphsOfCard(id);
  if (!first) return false;
  // A search that continues starts after the found text of the card the field shows.
  uint32_t start = 0;
  // A hit at 8 with length 3 makes the next search start at 11, so the same text is not found
  // again.
  if (continueAndRecord && foundLength && showsCard(id)) start = foundStart + foundLength;
  uint32_t base = 0;  // the offset of the paragraph's first character
  Paragraph* p = first;
  do {
    const uint32_t length = p->getLength();
    // Paragraphs that end before the start are passed over. With lengths 5 and 3 the second has
    // base 6, and a start of 8 becomes byte 2 in it.
    if (start <= base + length) {
      const auto* bytes = reinterpret_cast<const uint8_t*>(p->getText());
      uint32_t from = start > base ? start - base : 0;
      for (;;) {
        const int64_t found = searchBytes(bytes, from, length, pattern, caseSensitive);
        if (found < 0) break;
        const auto at = static_cast<uint32_t>(found);
        const uint32_t matchEnd = at + pattern.length;
        const bool startsWord = at == 0 || isWordBreakByte(bytes[at - 1]);
        const bool endsWord = matchEnd == length || isWordBreakByte(bytes[matchEnd]);
        uint32_t end = matchEnd;
        bool accepted = false;
        switch (mode) {
          case kFindNormal:
            // Normal mode needs the match at a word's start, then widens the found text to the
            // word's end: "car" in "a carpet" matches 2 to 5 and is recorded as 2 to 8.
            accepted = startsWord;
            while (end < length && !isWordBreakByte(bytes[end])) ++end;
            break;
          case kFindWord:
          case kFindWhole: accepted = startsWord && endsWord; break;
          case kFindChars:
          case kFindString: accepted = true; break;
          default: return true;
        }
        if (accepted) {
          if (!continueAndRecord) return true;
          if (gFoundField && gFoundField != this) gFoundField->clearFoundText();
          clearFoundText();
          foundStart = base + at;
          foundLength = static_cast<uint16_t>(end - at);
          gFoundField = this;
          if (showsCard(id)) redrawRect(rect, false);
          return true;
        }
        // A rejected match moves the search on by one byte only, so a match overlapping it is
        // still tried.
        from = at + 1;
      }
    }
    base += length + 1;
    p = p->nextAs<Paragraph>();
  } while (p != first);
  return false;
}

void Field::clearFoundText() {
  // The global is released even when no length is recorded, so it can't go on naming this field.
  if (gFoundField == this) gFoundField = nullptr;
  if (!foundLength) return;
  foundStart = foundLength = 0;
  if (paragraphs) redrawRect(rect, false);
}

bool Field::getFoundRange(bool wholeLine, uint32_t& start, uint32_t& end) {
  if (!foundLength) return false;
  start = foundStart;
  end = foundStart + foundLength;
  if (!wholeLine || !paragraphs) return true;
  // locateParagraph turns s into an offset inside the paragraph it returns. For a hit at 8 in a
  // paragraph that begins at 6, s becomes 2 and the line starts at 8 - 2 = 6.
  uint32_t s = foundStart, e = foundStart;
  Paragraph* p = locateParagraph(paragraphs, s, e);
  start = foundStart - s;
  // The line includes its break, except in the ring's last paragraph, which has none after it.
  end = start + p->getLength() + (p->next == paragraphs ? 0 : 1);
  return true;
}

void Field::getFoundText(ScriptValue& value) {
  uint32_t start = 0, end = 0;
  if (!getFoundRange(false, start, end) || !getTextRange(0, start, end, value)) value.setText(gEmptyText);
}

void Field::getFoundChunk(ScriptValue& value) {
  uint32_t start = 0, end = 0;
  if (getFoundRange(false, start, end)) formatCharChunk(value, start, end);
  else value.setText(gEmptyText);
}

void Field::getFoundLine(ScriptValue& value) {
  uint32_t start = 0, end = 0;
  if (getFoundRange(false, start, end)) formatLineChunk(value, start, end);
  else value.setText(gEmptyText);
}

void Field::getFoundLocation(ScriptValue& value) {
  uint32_t start = 0, end = 0;
  if (getFoundRange(false, start, end)) formatLocation(value, start);
  else value.setText(gEmptyText);
}
