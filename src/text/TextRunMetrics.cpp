// Text run geometry: ascent and descent, tabs, widths, the position under an x and the search
// for a line break.
#include <algorithm>
#include <cstring>

#include "graphics/DrawContext.h"
#include "platform/FontService.h"
#include "platform/Platform.h"
#include "text/Field.h"
#include "text/Paragraph.h"
#include "text/TextRun.h"

namespace {

// Bytes measured at a time while a limit may stop the measuring early.
constexpr uint32_t kMeasureChunk = 64;

// Measures through the context when there is one, otherwise through the platform; with neither the
// width is 0.
int32_t measureBytes(DrawContext* context, PlatformFont* font, const char* bytes, uint32_t count,
                     bool twoByte) {
  if (!count) return 0;
  if (context) return context->measureText(font, bytes, static_cast<uint16_t>(count), twoByte);
  return gPlatform ? gPlatform->measureText(font, reinterpret_cast<const uint8_t*>(bytes), count, twoByte)
                   : 0;
}

// Reads two bytes for two-byte text, so the caller must have a whole character left at the
// pointer.
bool isTabAt(const char* bytes, bool twoByte) {
  if (!twoByte) return *bytes == 9;
  uint16_t unit;
  std::memcpy(&unit, bytes, 2);
  return unit == 9;
}

// Measures tab-free text, stopping once past the limit (the answer is then above it). Chunks
// end on whole characters, never inside a surrogate pair.
int32_t measurePlain(DrawContext* context, PlatformFont* font, const char* bytes, uint32_t count,
                     bool twoByte, int32_t limit) {
  // Without a limit, or for at most 64 bytes, one call measures the whole text.
  if (limit == INT32_MAX || count <= kMeasureChunk) return measureBytes(context, font, bytes, count, twoByte);
  int32_t sum = 0;
  uint32_t done = 0;
  while (done < count && sum <= limit) {
    uint32_t piece = std::min(kMeasureChunk, count - done);
    if (twoByte && done + piece < count) {
      uint16_t unit;
      std::memcpy(&unit, bytes + done + piece - 2, 2);
      // A high surrogate at the chunk's end takes its partner along, making the chunk 66 bytes;
      // the test above ensures that more text follows.
      if (unit >= 0xD800 && unit < 0xDC00) piece += 2;
    }
    sum += measureBytes(context, font, bytes + done, piece, twoByte);
    done += piece;
  }
  return sum;
}

}  // namespace

// Takes the line height as 4/3 of the font size and gives what the descent leaves. Size 12 and
// descent 3 give 16 - 3 = 13; a shift of 2 down makes it 11, while getDescent grows from 3 to 5,
// so the sum stays 16. A large shift stops at 0.
int32_t TextRun::getAscent(PlatformFont* defaultFont) {
  PlatformFont* f = resolveFont(defaultFont);
  int32_t shift = 0;
  if (flags & kRunShift) shift = attributes ? attributes->shift : 0;
  int32_t size = f ? f->size : ((flags & kRunOwnFont) && attributes ? attributes->fontSize : 0);
  int32_t descent = f ? f->descent : 0;
  return std::max(0, size * 4 / 3 - descent - shift);
}

int32_t TextRun::getDescent(PlatformFont* defaultFont) {
  PlatformFont* f = resolveFont(defaultFont);
  int32_t shift = 0;
  if (flags & kRunShift) shift = attributes ? attributes->shift : 0;
  return std::max(0, shift + (f ? f->descent : 0));
}

// Eight spaces of the field's font, so 32 pixels for a space of 4; when no space can be measured
// it is 64, which keeps the interval above 0 for the division in tabWidth.
int32_t TextRun::defaultTabInterval() const {
  PlatformFont* f = paragraph ? paragraph->fieldFont() : nullptr;
  int32_t space = f ? measureBytes(nullptr, f, " ", 1, false) : 0;
  return 8 * (space > 0 ? space : 8);
}

// Stops at x go to the next stop (normal mode) or to the stop of the tab's number (table mode);
// past the list they continue at the last interval, or the default one when the list gives
// none above 0.
int32_t TextRun::tabWidth(int32_t x, const char* text, uint16_t position) const {
  const uint16_t* stops = nullptr;
  uint16_t count = 0;
  bool tableMode = false;
  Field* owner = paragraph ? paragraph->field : nullptr;
  if (owner) tableMode = owner->getTabStops(stops, count);
  int32_t fallback = 0;
  // An empty list acts as a single stop at the default interval, which then also serves as the
  // interval past it.
  if (!count) {
    fallback = defaultTabInterval();
    stops = nullptr;
  }
  auto stopAt = [&](uint32_t i) -> int32_t { return stops ? stops[i] : fallback; };
  uint32_t stopCount = count ? count : 1;
  int32_t last = stopAt(stopCount - 1);
  // A single stop has no predecessor, so its own distance from 0 is the interval.
  int32_t interval = stopCount == 1 ? last : last - stopAt(stopCount - 2);
  if (interval <= 0) interval = defaultTabInterval();
  int32_t stop = 0;
  // A stop exactly at x counts as passed. With stops 50 and 120, x 60 goes to 120; x 130 goes to
  // 120 + 70 = 190, and x 190 on to 260.
  if (!tableMode) {
    uint32_t i = 0;
    while (i < stopCount && stopAt(i) <= x) ++i;
    if (i < stopCount) stop = stopAt(i);
    else stop = last + interval * ((x - last) / interval + 1);
  } else {
    // The tabs of the paragraph before the position give the stop's number.
    uint32_t n = 0;
    // Walks the ring from the paragraph's first run, each run with its own character size, and
    // ends on coming round or at a run that starts at or after the position.
    if (paragraph && paragraph->runs && text) {
      const TextRun* run = paragraph->runs;
      do {
        uint16_t step = run->charSize();
        for (uint32_t p = run->start; p + step <= run->end() && p < position; p += step)
          if (isTabAt(text + p, step == 2)) ++n;
        run = run->nextAs<TextRun>();
      } while (run != paragraph->runs && run->start < position);
    }
    // n counts from 0: with stops 50 and 120 the first tab goes to 50 and the third (n = 2) to 120
    // + 70 = 190.
    stop = n < stopCount ? stopAt(n) : last + interval * static_cast<int32_t>(n - stopCount + 1);
  }
  // In table mode the text may already be past its stop; the width is then negative and moves x
  // back to the column. A width of exactly 0 becomes 1.
  int32_t result = stop - x;
  return result == 0 ? 1 : result;
}

// Tabs split the range into pieces. A result above the limit may cover just part of the range, so
// it says no more than that the range does not fit.
int32_t TextRun::measure(DrawContext* context, int32_t x, uint16_t from, uint16_t count, PlatformFont* given,
                         int32_t limit) {
  if (!count || !paragraph || !paragraph->text) return 0;
  PlatformFont* f = resolveFont(given);
  const char* text = paragraph->text;
  bool twoByte = (flags & kRunTwoByte) != 0;
  // The tab flag decides the path, so it must agree with the text; with the flag clear, a tab
  // would be measured like an ordinary character.
  if (!(flags & kRunHasTab)) return measurePlain(context, f, text + from, count, twoByte, limit);
  uint16_t step = charSize();
  int32_t sum = 0;
  uint32_t pieceStart = from, end = uint32_t{from} + count;
  for (uint32_t p = from; p + step <= end; p += step) {
    if (!isTabAt(text + p, twoByte)) continue;
    sum += measureBytes(context, f, text + pieceStart, p - pieceStart, twoByte);
    // The tab's width depends on where it starts in the line, hence x plus everything measured so
    // far.
    sum += tabWidth(x + sum, text, static_cast<uint16_t>(p));
    pieceStart = p + step;
    if (sum > limit) return sum;
  }
  return sum + measureBytes(context, f, text + pieceStart, end - pieceStart, twoByte);
}

int32_t TextRun::getWidth(DrawContext* context, int32_t x, PlatformFont* given) {
  // A recording context neither reads nor fills the cache.
  if (context && context->getKind() == kRecordingContextKind)
    return measure(context, x, start, length, given);
  // A tab run's width changes with x, so its cached value is not used. The cache does not note
  // which font it was measured with; after a change invalidateWidth has to clear it.
  if (width && !(flags & kRunHasTab)) return width;
  width = measure(context, x, start, length, given);
  return width;
}

// Positions outside the run are held to its ends: for a run [10, 20), position 5 measures nothing,
// 15 five bytes and 30 all ten.
int32_t TextRun::widthUpTo(int32_t x, uint16_t position, PlatformFont* given) {
  uint16_t count = position > start ? std::min<uint16_t>(static_cast<uint16_t>(position - start), length) : 0;
  return measure(nullptr, x, start, count, given);
}

uint16_t TextRun::positionAtX(int32_t runX, int32_t x, bool roundDown, bool lastOfLine, PlatformFont* given) {
  if (!paragraph || !paragraph->text) return start;
  PlatformFont* f = resolveFont(given);
  const char* text = paragraph->text;
  bool twoByte = (flags & kRunTwoByte) != 0;
  uint16_t position = start;
  int32_t remaining = x;
  while (position < end()) {
    uint16_t step = twoByte && position + 2 <= end() ? 2 : 1;
    // x - remaining is the width already passed, so the tab is measured at its true place in the
    // line.
    int32_t w = isTabAt(text + position, twoByte && step == 2)
                    ? tabWidth(runX + (x - remaining), text, position)
                    : measureBytes(nullptr, f, text + position, step, step == 2);
    // Rounding down picks the character that holds x; otherwise the nearer edge wins. For a width
    // of 8, 3 remaining pixels stop before the character and 4 go past it, while rounding down
    // stops before it up to 7.
    if (roundDown ? w > remaining : w / 2 > remaining) return position;
    remaining -= w;
    position = static_cast<uint16_t>(position + step);
  }
  // A click past the end of a wrapped line lands before its last character (the space).
  if (lastOfLine && length && !isLastRun() && (!openCount || (f && !f->twoByte && !f->script)))
    position = static_cast<uint16_t>(position - charSize());
  return position;
}

bool TextRun::findBreak(int32_t x, int32_t widthLeft, PlatformFont* given, uint16_t& position,
                        bool& wordFitted) {
  // An empty run fits, but counts as a fitted word just when it is the last run.
  if (!length) {
    position = start;
    wordFitted = isLastRun();
    return true;
  }
  PlatformFont* f = resolveFont(given);
  // The character size must match the font before anything below steps through the text.
  if (!(flags & kRunOwnFont) && f) {
    if (f->twoByte) flags |= kRunTwoByte;
    else flags &= ~kRunTwoByte;
  }
  const char* text = paragraph->text;
  bool twoByte = (flags & kRunTwoByte) != 0;
  // As used below, -1 allows a break at the run's end and -2 rules one out there.
  int32_t following = followingChar();
  int32_t whole = width;
  if (!whole || (flags & kRunHasTab)) {
    whole = measure(nullptr, x, start, length, f, widthLeft);
    // A width above the limit may be partial, so it is cached just when the run fits.
    if (whole <= widthLeft && !(flags & kRunHasTab)) width = whole;
  }
  auto charStep = [&](uint32_t p) -> uint16_t { return twoByte && p + 2 <= end() ? 2 : 1; };
  if (whole <= widthLeft) {
    if (following == -1 ||
        (following != -2 && isLineBreakBetween(codeAt(text, end() - charSize()), following))) {
      position = end();
    } else {
      // Back from the last character to a place where the line may break.
      uint16_t p = static_cast<uint16_t>(end() - charSize());
      // If the next run turns out not to fit, the line can end here. For "ab cd" at 0 with a
      // letter following, the search goes back to 3, after the space; without any such place it
      // ends at the run's start.
      while (p > start) {
        uint16_t before = static_cast<uint16_t>(p - charSize());
        if (isLineBreakBetween(codeAt(text, before), codeAt(text, p))) break;
        p = before;
      }
      position = p;
    }
    wordFitted = true;
    return true;
  }
  int32_t sum = 0;
  uint32_t breakAt = start;
  wordFitted = false;
  // With characters 10 wide and 35 pixels left, "ab cdef" fits up to 3 and stops when "c" makes
  // 40. "abcdef gh" has no break that fits, so it runs on to 7, after the space, and wordFitted
  // stays false.
  for (uint32_t p = start; p < end();) {
    uint16_t step = charStep(p);
    uint32_t nextP = p + step;
    int32_t c = codeAt(text, static_cast<uint16_t>(p));
    bool breakAfter;
    if (isTabAt(text + p, step == 2)) {
      sum += tabWidth(x + sum, text, static_cast<uint16_t>(p));
      breakAfter = true;
    } else {
      sum += measureBytes(nullptr, f, text + p, step, step == 2);
      int32_t t = nextP < end() ? codeAt(text, static_cast<uint16_t>(nextP)) : following;
      breakAfter = t == -1 || isLineBreakBetween(c, t);
    }
    p = nextP;
    // Until a break has fitted, the loop goes on past the width, so that an overlong word is kept
    // whole.
    if (wordFitted && sum > widthLeft) break;
    if (breakAfter) {
      breakAt = p;
      if (sum > widthLeft) break;
      wordFitted = true;
      // At exactly the width left nothing more can fit.
      if (sum >= widthLeft) break;
    }
  }
  // Trailing white space stays on the line, even past the width.
  while (breakAt < end() && isSpaceAt(text + breakAt)) breakAt += charStep(breakAt);
  position = static_cast<uint16_t>(breakAt);
  return false;
}
