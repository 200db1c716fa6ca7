// The properties of a range of a field's text: its fonts, sizes, styles, colours, shift, links,
// inline images and its extent on the card.
#include <algorithm>
#include <cstdio>
#include <string>

#include "objects/UndoRecorder.h"
#include "platform/Platform.h"
#include "script/ErrorCodes.h"
#include "shell/Allocator.h"
#include "text/Field.h"
#include "text/MarkupExport.h"
#include "text/MarkupImport.h"
#include "text/Paragraph.h"
#include "text/TextLine.h"
#include "text/TextRun.h"
#include "text/TextStyleProperties.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"

namespace {

// The text a closed field answers for its content bounds.
constexpr char kEmptyBoundsText[] = "0,0,0,0";

// The mixed bits of a style summary: font name, size, style, a colour, the shift.
constexpr uint16_t kMixedFont = 1, kMixedSize = 2, kMixedStyle = 4, kMixedColor = 8, kMixedShift = 0x10;

// Two absent colours count as equal whatever their components hold, while an absent and a present
// one count as different.
bool sameColor(bool hasA, const Color& a, bool hasB, const Color& b) {
  if (hasA != hasB) return false;
  return !hasA || (a.red == b.red && a.green == b.green && a.blue == b.blue);
}

// Folds one paragraph's summary into the range's: the first gives the values, every later one
// marks what differs.
void foldSummary(StyleSummary& range, const StyleSummary& part, bool first) {
  if (first) {
    range = part;
    return;
  }
  // A paragraph that is mixed within itself keeps the range mixed, even if the values it reports
  // match those of the first paragraph.
  range.mixed |= part.mixed;
  if (!cStringsEqual(range.fontName, part.fontName)) range.mixed |= kMixedFont;
  if (range.size != part.size) range.mixed |= kMixedSize;
  if (range.style != part.style) range.mixed |= kMixedStyle;
  // Text and background colour share one mixed bit, so a difference in either makes both answer as
  // mixed. The test has to run before the two lines below copy a missing colour into the range,
  // because after that copy the two sides would look alike.
  if (!sameColor(range.hasTextColor, range.textColor, part.hasTextColor, part.textColor) ||
      !sameColor(range.hasBackColor, range.backColor, part.hasBackColor, part.backColor))
    range.mixed |= kMixedColor;
  if (range.shift != part.shift) range.mixed |= kMixedShift;
  // The range has a colour when any part has one.
  if (part.hasTextColor && !range.hasTextColor) range.hasTextColor = true, range.textColor = part.textColor;
  if (part.hasBackColor && !range.hasBackColor) range.hasBackColor = true, range.backColor = part.backColor;
}

// "r,g,b" of a colour's high bytes.
void setColorText(ScriptValue& value, const Color& color) {
  // Three high bytes need at most 11 characters, as in "255,255,255", plus the terminator. A
  // component of 0x8000 comes out as 128.
  char text[16];
  const int n =
      std::snprintf(text, sizeof text, "%u,%u,%u", color.red >> 8u, color.green >> 8u, color.blue >> 8u);
  value.setText(text, static_cast<uint32_t>(n));
}

void setMixed(ScriptValue& value) { value.setCString(kMixedStyleWord); }

// Records the error and returns 0, so that a getter or setter can leave with it in one statement.
int fail(uint32_t code, StringRef text) {
  ScriptValue::recordError(code, 0, 0, text);
  return 0;
}

}  // namespace

// --- Locating a range -------------------------------------------------------------------------

void Field::locateChunk(Paragraph* ring, uint32_t start, uint32_t end, ChunkPosition& first,
                        ChunkPosition& last) {
  // Walks the ring from its first paragraph, taking each paragraph as its length plus one for the
  // separator. With lengths 5 and 3, offset 5 is the end of the first paragraph and offset 6 is
  // the start of the second.
  auto locate = [ring](uint32_t offset, ChunkPosition& at) {
    Paragraph* p = ring;
    int32_t index = 0;
    // The ring is circular, so coming back to its head marks the last paragraph; without that test
    // an offset beyond the text would go round again.
    while (offset > p->getLength() && p->next != ring) {
      offset -= p->getLength() + 1u;
      p = p->nextAs<Paragraph>();
      ++index;
    }
    at.paragraph = p;
    // An offset beyond the text stops at the end of the last paragraph. With lengths 5 and 3,
    // offset 20 leaves 14 in the second paragraph and is cut to 3.
    at.offset = static_cast<uint16_t>(std::min<uint32_t>(offset, p->getLength()));
    at.index = index;
  };
  locate(start, first);
  // A range whose end lies before its start becomes an empty one at the start, which also keeps
  // last.index from falling below first.index.
  locate(std::max(start, end), last);
  // A range that ends right after a paragraph's separator takes nothing of the next paragraph.
  if (last.index > first.index && last.offset == 0) {
    // With lengths 5 and 3, the range 0 to 6 first ends at offset 0 of the second paragraph and is
    // moved back to offset 5 of the first. There is a previous paragraph to step to because
    // last.index is greater than first.index.
    last.paragraph = last.paragraph->prevAs<Paragraph>();
    last.offset = last.paragraph->getLength();
    --last.index;
  }
}

// Calls visit with each paragraph of the range, the offsets covered in it and whether it is the
// first. Paragraphs in between are covered whole, and an empty range still gives one call with
// equal offsets. The loop ends on meeting last.index, so the positions must be in order, as
// locateChunk leaves them.
template <class Visit>
void Field::forEachChunkPart(const ChunkPosition& first, const ChunkPosition& last, Visit visit) {
  Paragraph* p = first.paragraph;
  for (int32_t index = first.index;; ++index) {
    const uint16_t from = index == first.index ? first.offset : 0;
    const uint16_t to = index == last.index ? last.offset : p->getLength();
    visit(p, from, to, index == first.index);
    if (index == last.index) break;
    p = p->nextAs<Paragraph>();
  }
}

// --- Ranges as paragraphs ---------------------------------------------------------------------

Paragraph* Field::copyChunkParagraphs(uint32_t cardId, uint32_t start, uint32_t end) {
  // The result is a separate ring that the caller has to destroy. Null means that the card has no
  // paragraphs here or that a part could not be extracted.
  Paragraph* ring = paragraphsOfCard(cardId);
  if (!ring) return nullptr;
  ChunkPosition first, last;
  locateChunk(ring, start, end, first, last);
  Paragraph* copy = nullptr;
  bool ok = true;
  forEachChunkPart(first, last, [&](Paragraph* p, uint16_t from, uint16_t to, bool) {
    // After one failure the remaining parts are skipped, and the incomplete copy is destroyed
    // below instead of being returned.
    Paragraph* part = ok ? p->extractRange(from, to) : nullptr;
    if (part) part->appendTo(copy);
    else ok = false;
  });
  if (!ok) {
    destroyParagraphs(copy);
    return nullptr;
  }
  return copy;
}

// Takes over the ring: its paragraphs either move into the field or are destroyed here, so the
// caller must not use or free them afterwards.
void Field::replaceRangeWithParagraphs(uint32_t cardId, uint32_t start, uint32_t end, Paragraph* ring) {
  stateFlags &= ~kFieldTextChanged;
  if (gUndoRecorder) gUndoRecorder->clear();
  uint32_t offset = start;
  bool shown = false;
  // Without a ring nothing is cut, and the call ends below with the field's text unchanged.
  Paragraph* at = ring ? cutRangeOfCard(cardId, offset, end, shown) : nullptr;
  if (!at) {
    destroyParagraphs(ring);
    return;
  }
  // The paragraph splits at the range; the new paragraphs go between its halves.
  Paragraph* tail = at->splitOffAfterCursor();
  // Marks the paragraph after which the next one goes, so the new paragraphs keep their order.
  Paragraph* last = at;
  while (ring) {
    Paragraph* p = ring;
    // Each paragraph is unlinked from its old ring before it is inserted, and the loop ends when
    // that ring is empty.
    p->removeFrom(ring);
    p->setField(this);
    // Paragraphs that join a shown field have to be opened like the ones already there.
    if (shown) p->open();
    last->insertAfter(p);
    last = p;
  }
  if (tail) last->insertAfter(tail);
  // The first new paragraph joins the text before the range, the text after it the last.
  (void)at->joinWithNext();
  // The paragraph before the tail is looked up again, since with a single new paragraph the first
  // join has already merged it into the text before the range. Putting "X" between "ab" and "cd"
  // gives "abX" first and then "abXcd".
  if (tail) (void)tail->prevAs<Paragraph>()->joinWithNext();
  if (!shown) return;
  resetView();
  afterEdits();
  redrawRect(rect, true);
}

// --- Getting --------------------------------------------------------------------------------

int Field::getChunkProperty(uint32_t cardId, int code, ScriptValue& value, bool effective, uint32_t start,
                            uint32_t end) {
  // Sorts the codes before any paragraph is looked up: markup and styled text are answered here,
  // an unsupported code fails, and the listed ones go on to the located range.
  switch (code) {
    case kPropertyVisited:
    case kPropertyLinkText:
    case kPropertyImageSource:
    case kPropertyForegroundColor:
    case kPropertyBackgroundColor:
    case kPropertyTextFont:
    case kPropertyTextSize:
    case kPropertyTextStyle:
    case kPropertyTextShift:
    case kPropertyFormattedLeft:
    case kPropertyFormattedTop:
    case kPropertyFormattedWidth:
    case kPropertyFormattedHeight:
    case kPropertyFormattedRect: break;
    case kPropertyHtmlText: {
      value.clear();
      if (start >= end) return 1;
      Paragraph* copy = copyChunkParagraphs(cardId, start, end);
      if (!copy) return fail(kRuntimeOutOfMemory, StringRef());
      std::string markup;
      // The copy is a ring, so the paragraph before its head is its last one, and the two together
      // delimit the export.
      exportMarkup(this, copy, copy->prevAs<Paragraph>(), markup);
      destroyParagraphs(copy);
      value.setText(markup.data(), static_cast<uint32_t>(markup.size()));
      return 1;
    }
    case kPropertyRtfText:
    case kPropertyUnicodeText:
      return getStyledRange(cardId, code, value, start, end) ? 1 : fail(kRuntimeOutOfMemory, StringRef());
    default: return fail(kRuntimeNoChunkProperty, StringRef());
  }
  Paragraph* ring = paragraphsOfCard(cardId);
  if (!ring) return 0;
  ChunkPosition first, last;
  locateChunk(ring, start, end, first, last);
  Paragraph* p = first.paragraph;
  switch (code) {
    // Visited state, link text and image source are read at the start of the range alone; the rest
    // of the range has no influence.
    case kPropertyVisited: value.setText(booleanText(p->isVisitedAt(first.offset))); return 1;
    case kPropertyLinkText:
    case kPropertyImageSource: {
      const char* text =
          code == kPropertyLinkText ? p->linkTextAt(first.offset) : p->imageRefAt(first.offset);
      value.setCString(text ? text : "");
      return 1;
    }
    case kPropertyFormattedLeft:
    case kPropertyFormattedTop:
    case kPropertyFormattedWidth:
    case kPropertyFormattedHeight:
    case kPropertyFormattedRect: getChunkBounds(code, value, ring, first, last); return 1;
    default: break;
  }
  const char* fieldName = nullptr;
  uint16_t fieldSize = 0, fieldStyle = 0;
  PlatformFont* font = nullptr;
  getEffectiveTextStyle(fieldName, fieldSize, fieldStyle, font);
  StyleSummary range;
  bool reported = false;
  forEachChunkPart(first, last, [&](Paragraph* paragraph, uint16_t from, uint16_t to, bool isFirst) {
    StyleSummary part;
    // Each part starts from the field's own font, size and style, so a paragraph that sets none of
    // them is compared by the field's values. In a field of size 12, a paragraph at 14 next to an
    // unstyled one makes the size mixed.
    part.fontName = fieldName;
    part.size = fieldSize;
    part.style = fieldStyle;
    reported |= paragraph->getStyleSummary(from, to, part);
    foldSummary(range, part, isFirst);
  });
  // No paragraph reported a style of its own: the effective value is then the field's, and
  // otherwise the answer is empty.
  if (!reported) {
    if (effective) return getProperty(cardId, code, value, StringRef(), true);
    value.clear();
    return 1;
  }
  switch (code) {
    case kPropertyForegroundColor:
    case kPropertyBackgroundColor: {
      const bool isText = code == kPropertyForegroundColor;
      // Empty means that no part of the range has this colour. If some parts have it and others
      // don't, the range has a colour and the mixed bit, and answers as mixed.
      if (!(isText ? range.hasTextColor : range.hasBackColor)) value.clear();
      else if (range.mixed & kMixedColor) setMixed(value);
      else setColorText(value, isText ? range.textColor : range.backColor);
      return 1;
    }
    case kPropertyTextFont:
      if (range.mixed & kMixedFont) setMixed(value);
      else value.setCString(range.fontName ? range.fontName : "");
      return 1;
    case kPropertyTextSize:
      if (range.mixed & kMixedSize) setMixed(value);
      else value.setInteger(range.size);
      return 1;
    case kPropertyTextStyle:
      if (range.mixed & kMixedStyle) setMixed(value);
      else formatTextStyleWords(range.style, value);
      return 1;
    default:
      if (range.mixed & kMixedShift) setMixed(value);
      else value.setInteger(range.shift);
      return 1;
  }
}

void Field::getChunkBounds(int code, ScriptValue& value, Paragraph* ring, const ChunkPosition& first,
                           const ChunkPosition& last) {
  // Positions on the card exist while the field is open and this ring is the one it shows;
  // otherwise the bounds are zero.
  if (!openCount || ring != paragraphs) {
    if (code == kPropertyFormattedRect) value.setCString(kEmptyBoundsText);
    else value.setInteger(0);
    return;
  }
  PlatformFont* font = getEffectiveFont();
  const uint16_t alignment = static_cast<uint16_t>(flags & kAlignmentMask);
  // Horizontal: the smallest left and the largest right edge of the range on its lines.
  int32_t left = 0, right = 0;
  bool found = false;
  forEachChunkPart(first, last, [&](Paragraph* p, uint16_t from, uint16_t to, bool) {
    // The extreme values show whether rangeExtent found anything; a part that leaves one of them
    // in place is skipped.
    int32_t partLeft = INT32_MAX, partRight = INT32_MIN;
    int32_t a = from, b = to;
    p->rangeExtent(a, b, partLeft, partRight, font, alignment);
    if (partLeft == INT32_MAX || partRight == INT32_MIN) return;
    // The first part found sets the edges outright. Comparing it with the initial 0 would pull the
    // left edge to 0 for text that starts at 40.
    left = found ? std::min(left, partLeft) : partLeft;
    right = found ? std::max(right, partRight) : partRight;
    found = true;
  });
  if (!found) left = right = 0;
  const int32_t focus = int32_t{getFocusBorderWidth()};
  const int32_t shownLeft = rect.x + focus + alignmentOffset() + left - scrollX;
  // Vertical: the top of the first character, and the lines the range reaches in each paragraph.
  int32_t x = 0, y = 0;
  first.paragraph->pointOfPosition(first.offset, alignment, fixedLineHeight, x, y, font);
  const int32_t shownTop = focus + paragraphTop(first.paragraph) + rect.y + y - 6;
  int32_t height = 0;
  forEachChunkPart(first, last, [&](Paragraph* p, uint16_t, uint16_t to, bool) {
    height += p->bottomOfLineAt(to, fixedLineHeight) - 1;
  });
  // Takes off the part of the first paragraph above the range's first line. With line bottoms of
  // 40 and 20 in two paragraphs and y at 10, the sum is 39 + 19 = 58 and the height 58 - 10 + 1 =
  // 49.
  height = height - y + 1;
  switch (code) {
    case kPropertyFormattedLeft: value.setInteger(shownLeft); break;
    case kPropertyFormattedTop: value.setInteger(shownTop); break;
    case kPropertyFormattedWidth: value.setInteger(right - left); break;
    case kPropertyFormattedHeight: value.setInteger(height); break;
    default: {
      char text[64];
      // The rectangle is given as left, top, right and bottom, not as width and height. Four
      // 32-bit numbers with their commas fit in 48 bytes, terminator included.
      const int n = std::snprintf(text, sizeof text, "%d,%d,%d,%d", shownLeft, shownTop,
                                  shownLeft + right - left, shownTop + height);
      value.setText(text, static_cast<uint32_t>(n));
    }
  }
}

// --- Setting --------------------------------------------------------------------------------

int Field::setChunkProperty(uint32_t cardId, int code, StringRef text, uint32_t start, uint32_t end) {
  // The value, read before anything changes.
  Color color;
  // Filled in by parseColor and released in this method, so each way out after a successful parse
  // has to free it.
  char* colorName = nullptr;
  bool hasColor = false, on = false;
  const char* runText = nullptr;
  uint16_t size = 0, style = kPlainTextStyle;
  int16_t shift = 0;
  std::string copied;
  switch (code) {
    case kPropertyHtmlText: {
      Paragraph* imported = importMarkupText(this, text);
      if (!imported) return fail(kRuntimeOutOfMemory, StringRef());
      // The imported ring is handed over here, so it is not destroyed in this method.
      replaceRangeWithParagraphs(cardId, start, end, imported);
      return 1;
    }
    case kPropertyRtfText:
    case kPropertyUnicodeText:
      return setStyledRange(cardId, code, text, start, end) ? 1 : fail(kRuntimeOutOfMemory, StringRef());
    case kPropertyForegroundColor:
    case kPropertyBackgroundColor:
      // Empty text is accepted and leaves hasColor false, which passes a null colour to the runs
      // further down.
      if (text.length != 0) {
        if (!gPlatform || !gPlatform->parseColor(text, color, &colorName)) return 0;
        hasColor = true;
      }
      break;
    case kPropertyTextFont:
    case kPropertyTextSize:
    case kPropertyTextStyle: {
      ScriptValue parsed;
      parsed.setText(text);
      uint32_t ignoredFlags = 0;
      StringRef name;
      uint16_t ignoredHeight = 0;
      if (!parseTextStyleProperty(code, parsed, ignoredFlags, name, ignoredHeight, size, style)) return 0;
      // The name is a mere reference and parsed ends with this case, so the characters are copied
      // into a string that lasts until the runs are set.
      copied.assign(name.view());
      runText = copied.c_str();
      break;
    }
    case kPropertyTextShift:
      if (!parseInt16(text, shift)) return fail(kRuntimeBadTextShift, text);
      break;
    case kPropertyVisited:
      if (!parseBoolean(text, on)) return fail(kRuntimeBadBoolean, text);
      break;
    case kPropertyLinkText:
    case kPropertyImageSource:
      copied.assign(text.view());
      runText = copied.c_str();
      break;
    default: return fail(kRuntimeNoChunkProperty, StringRef());
  }
  // An inline image takes one character.
  if (code == kPropertyImageSource && end > start) end = start + 1;
  Paragraph* ring = paragraphsOfCard(cardId);
  if (!ring) {
    // Parsing came first, so a colour name may already be held when the card turns out to have no
    // paragraphs.
    freeMemory(colorName);
    return 0;
  }
  ChunkPosition first, last;
  locateChunk(ring, start, end, first, last);
  if (code == kPropertyVisited) {
    // Only the first paragraph's part: a visited link does not cross paragraphs.
    const uint16_t to = last.index == first.index ? last.offset : first.paragraph->getLength();
    first.paragraph->setVisited(first.offset, to, on);
    if (openCount && ring == paragraphs) redrawRect(rect, false);
    return 1;
  }
  // A ring that is not on display gets its new properties without any layout, scrolling or
  // redrawing.
  const bool shown = openCount && ring == paragraphs;
  const bool changesLayout = code == kPropertyTextFont || code == kPropertyTextSize ||
                             code == kPropertyTextStyle || code == kPropertyTextShift ||
                             code == kPropertyImageSource;
  // Kept from before resetView, so that the scroll position can be restored once the text is laid
  // out again.
  const int32_t savedX = scrollX, savedY = scrollY;
  if (shown && changesLayout) resetView();
  // Colours and shift have run codes of their own, while font, size, style, link and image pass
  // their property code on unchanged.
  const int runCode = code == kPropertyForegroundColor   ? kRunPropertyTextColor
                      : code == kPropertyBackgroundColor ? kRunPropertyBackColor
                      : code == kPropertyTextShift       ? kRunPropertyShift
                      : code == kPropertyVisited         ? 0
                                                         : code;
  // Without a layout change each touched paragraph is laid out again and its band redrawn.
  Rect band{};
  const bool bandOnly = shown && !changesLayout;
  const int32_t textTop = getTextRect().y;
  // The top of the current paragraph, which moves down by each new height as the loop goes on.
  int32_t top = bandOnly ? paragraphTop(first.paragraph) : 0;
  forEachChunkPart(first, last, [&](Paragraph* p, uint16_t from, uint16_t to, bool) {
    // Every value is passed whatever the property is; those that were not parsed still have their
    // initial values, and runCode tells which one is meant.
    p->setStyleInRange(from, to, runCode, runText, size, style, hasColor ? &color : nullptr, colorName, shift,
                       code == kPropertyImageSource);
    if (!bandOnly) return;
    // The layout has to come before the height is read, so that the band and the next paragraph's
    // top follow the new lines.
    layoutParagraph(p);
    const int32_t height = p->getHeight(fixedLineHeight);
    const Rect part = rectFromEdges(rect.x, textTop + top - 6, rectRight(rect), textTop + top - 6 + height);
    band = band.isEmpty() ? part : unionRect(band, part);
    top += height;
  });
  // Freed after the loop, because each paragraph's call is given the same name.
  freeMemory(colorName);
  if (!shown) return 1;
  if (changesLayout) {
    // The edits are settled before scrolling back. The distance is taken from the current
    // position: with 40 saved and 0 now, the text scrolls by 40.
    afterEdits();
    (void)scrollHorizontallyBy(savedX - scrollX, false);
    (void)scrollVerticallyBy(savedY - scrollY, false);
    updateScrollbars(false);
    redrawRect(rect, false);
  } else if (band.height) {
    redrawRect(band, false);
  }
  return 1;
}
