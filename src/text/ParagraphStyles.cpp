// Paragraph styles over byte ranges: style changes, style summaries, links and font remapping.
#include <algorithm>
#include <new>

#include "objects/Stack.h"
#include "text/Paragraph.h"
#include "text/TextRun.h"

namespace {

// A run for which getFontAttributes returns false is not a link, whatever it left in style.
bool isLinkRun(const TextRun* run) {
  const char* name = nullptr;
  uint16_t size = 0, style = 0;
  return run->getFontAttributes(name, size, style) && (style & kStyleLink);
}

// Two absent colours are equal whatever their channels hold.
bool sameColorPresence(bool hasA, const Color& a, bool hasB, const Color& b) {
  if (hasA != hasB) return false;
  return !hasA || (a.red == b.red && a.green == b.green && a.blue == b.blue);
}

}  // namespace

// Translates the run's font index from oldStack's table to that of the paragraph's present stack.
// The paragraph must therefore already belong to the new stack, and the old stack must still have
// the entry. Runs without a font of their own are left alone.
void TextRun::remapFont(Stack* oldStack) {
  if (!(flags & kRunOwnFont) || !attributes) return;
  const char* name = nullptr;
  uint16_t size = 0, style = 0;
  if (oldStack) oldStack->getFontSpec(attributes->fontIndex, name, size, style);
  if (Stack* stack = paragraph ? paragraph->getStack() : nullptr) {
    attributes->fontIndex = stack->findOrAddFont(name, size, style);
    PlatformFont* handle = stack->getFontEntry(attributes->fontIndex, attributes->fontName,
                                               attributes->fontSize, attributes->fontStyle);
    if (openCount) font = handle;
  }
  if (openCount) deriveTwoByteFlag();
  // A width measured with the old font no longer holds.
  width = 0;
}

// Each run the range touches is cut to the range and given the property; the part before a
// split keeps the run's link and image, the middle loses them, and the part after is the run
// as it was (so both sides of a restyled link stay linked).
void Paragraph::setStyleInRange(uint16_t from, uint16_t to, int code, const char* value, uint16_t size,
                                uint16_t style, const Color* color, const char* colorName, int16_t shift,
                                bool addEmptyRunAfter) {
  ensureRuns();
  if (!runs) return;
  mergeRuns();
  bool changed = false;
  // A copy of a run over [at, at + count) linked after `place`, open when the paragraph is.
  auto copyAfter = [&](TextRun* place, const TextRun& source, uint16_t at, uint16_t count) {
    TextRun* copy = new (std::nothrow) TextRun(source);
    if (!copy) return static_cast<TextRun*>(nullptr);
    copy->setRange(text, at, count);
    if (openCount) copy->open();
    place->insertAfter(copy);
    changed = true;
    return copy;
  };
  TextRun* run = runAt(from, false);
  for (;;) {
    TextRun* before = nullptr;
    uint16_t oldEnd = run->end();
    run->close();
    // With a run over 0-10 and a range 3-7, the copy first takes 3-10 and the run keeps 0-3. The
    // next step puts 7-10 in a third run and cuts the copy to 3-7.
    if (run->start < from) {
      TextRun* middle = copyAfter(run, *run, from, static_cast<uint16_t>(oldEnd - from));
      if (!middle) {
        if (openCount) run->open();
        break;
      }
      // copyAfter has opened the copy, but the property is set on a closed run, which is opened
      // again afterwards.
      if (openCount) middle->close();
      middle->clearLinkAndImage();
      run->setRange(text, run->start, static_cast<uint16_t>(from - run->start));
      if (openCount) run->open();
      before = run;
      run = middle;
    }
    if (run->end() > to) {
      // The part after the range is the run as it was before the change.
      const TextRun& source = before ? *before : *run;
      if (copyAfter(run, source, to, static_cast<uint16_t>(run->end() - to)))
        run->setRange(text, run->start, static_cast<uint16_t>(to - run->start));
    }
    switch (code) {
      case kRunPropertyTextColor: run->setTextColor(color, colorName); break;
      case kRunPropertyBackColor: run->setBackColor(color, colorName); break;
      case kRunPropertyShift: run->setShift(shift); break;
      case kRunPropertyImageRef:
        run->setTextProperty(code, value, size, style);
        if (addEmptyRunAfter) {
          // The extra run has length zero and starts where the image run ends, without its link
          // and image.
          if (TextRun* empty = copyAfter(run, *run, run->end(), 0)) empty->clearLinkAndImage();
        }
        break;
      default: run->setTextProperty(code, value, size, style); break;
    }
    if (openCount) run->open();
    if (run->end() >= to) break;
    run = run->nextAs<TextRun>();
    if (run == runs) break;
  }
  if (changed) state |= kLayoutOutOfDate;
}

// On entry the font name, size and style in summary are the defaults for runs that set none; on
// return they are the first run's values. Bits are only added to mixed, so it must start at zero.
// The result tells whether any visited run had an attribute of its own.
bool Paragraph::getStyleSummary(uint16_t from, uint16_t to, StyleSummary& summary) {
  ensureRuns();
  if (!runs) return false;
  const char* defaultName = summary.fontName;
  uint16_t defaultSize = summary.size, defaultStyle = summary.style;
  uint16_t limit = std::min(to, length);
  TextRun* run = runAt(from, false);
  // An empty range on a boundary describes the run before it: at 5, between runs 0-5 and 5-9, the
  // summary comes from the first.
  if (from == to && run->start == from && run != runs) run = run->prevAs<TextRun>();
  bool any = false, first = true;
  bool refText = false, refBack = false, refShift = false;
  Color refTextColor, refBackColor;
  int16_t refShiftValue = 0;
  bool metText = false, metBack = false;
  for (;;) {
    const char* name = defaultName;
    uint16_t runSize = defaultSize, runStyle = defaultStyle;
    if (run->getFontAttributes(name, runSize, runStyle)) any = true;
    Color textColor, backColor;
    bool hasText = run->getTextColor(textColor), hasBack = run->getBackColor(backColor);
    int16_t runShift = 0;
    bool hasShift = run->getShift(runShift);
    any |= hasText || hasBack || hasShift;
    if (first) {
      summary.fontName = name;
      summary.size = runSize;
      summary.style = runStyle;
      refText = hasText;
      refTextColor = textColor;
      refBack = hasBack;
      refBackColor = backColor;
      refShift = hasShift;
      refShiftValue = runShift;
      summary.shift = runShift;
      first = false;
    } else {
      if (!cStringsEqual(name, summary.fontName)) summary.mixed |= 1;
      if (runSize != summary.size) summary.mixed |= 2;
      if (runStyle != summary.style) summary.mixed |= 4;
      if (!sameColorPresence(refText, refTextColor, hasText, textColor) ||
          !sameColorPresence(refBack, refBackColor, hasBack, backColor))
        summary.mixed |= 8;
      if (refShift != hasShift || refShiftValue != runShift) summary.mixed |= 0x10;
    }
    // The first colour found is reported even when the first run has none: an uncoloured run
    // followed by a red one gives red, with 8 set in mixed.
    if (hasText && !metText) {
      summary.hasTextColor = metText = true;
      summary.textColor = textColor;
    }
    if (hasBack && !metBack) {
      summary.hasBackColor = metBack = true;
      summary.backColor = backColor;
    }
    if (run->end() >= limit) break;
    run = run->nextAs<TextRun>();
    if (run == runs) break;
  }
  return any;
}

// Neighbouring link runs with the same link text form one link, even if their other attributes
// differ: for such runs at 4-7 and 7-9, either gives 4. For a run that is no link, position still
// gets that run's start.
bool Paragraph::linkStart(TextRun* run, uint16_t& position) {
  position = run->start;
  if (!isLinkRun(run)) return false;
  while (run != runs) {
    TextRun* before = run->prevAs<TextRun>();
    if (!isLinkRun(before) || !cStringsEqual(before->getLinkText(), run->getLinkText())) break;
    run = before;
  }
  position = run->start;
  return true;
}

// Mirrors linkStart towards the end. The walk stops at the last run of the ring, so a link there
// does not join one at the start.
bool Paragraph::linkEnd(TextRun* run, uint16_t& position) {
  position = run->end();
  if (!isLinkRun(run)) return false;
  while (run->next != runs) {
    TextRun* after = run->nextAs<TextRun>();
    if (!isLinkRun(after) || !cStringsEqual(after->getLinkText(), run->getLinkText())) break;
    run = after;
  }
  position = run->end();
  return true;
}

bool Paragraph::isVisitedAt(uint16_t position) {
  TextRun* run = runAt(position, false);
  return run && (run->flags & kRunVisited);
}

const char* Paragraph::linkTextAt(uint16_t position) {
  TextRun* run = runAt(position, false);
  return run ? run->getLinkText() : nullptr;
}

const char* Paragraph::imageRefAt(uint16_t position) {
  TextRun* run = runAt(position, false);
  return run ? run->getImageRef() : nullptr;
}

// Whole runs are flagged without splitting: a range 3-5 inside a run 0-10 marks all of that run.
void Paragraph::setVisited(uint16_t from, uint16_t to, bool on) {
  TextRun* run = runAt(from, false);
  if (!run) return;
  for (;;) {
    if (on) run->flags |= kRunVisited;
    else run->flags &= ~kRunVisited;
    if (run->end() >= to) break;
    run = run->nextAs<TextRun>();
    if (run == runs) break;
  }
}

// Call this once per move: the stored indexes are replaced, so a second call with the same
// oldStack would look up new indexes in the old table.
void Paragraph::remapFonts(Stack* oldStack) {
  ensureRuns();
  TextRun* run = runs;
  do {
    run->remapFont(oldStack);
    run = run->nextAs<TextRun>();
  } while (run != runs);
}
