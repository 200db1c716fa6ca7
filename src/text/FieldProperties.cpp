// The field's numbered properties: its flags, margins, indent, tab stops, bars, style, caption,
// text and hilited lines, and the common end of a set (relayout, view reset, redraw).
#include <cstdio>
#include <cstring>
#include <string>

#include "controls/Scrollbar.h"
#include "objects/Card.h"
#include "objects/CardData.h"
#include "objects/PropertyErrors.h"
#include "script/ErrorCodes.h"
#include "script/VocabularyCodes.h"
#include "shell/Allocator.h"
#include "text/Field.h"
#include "text/Paragraph.h"
#include "text/TextLine.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"

namespace {

// The style keywords.
constexpr char kScrollingWord[] = "scrolling";
constexpr char kTransparentWord[] = "transparent";
constexpr char kShadowWord[] = "shadow";
constexpr char kRectangleWord[] = "rectangle";
constexpr char kOpaqueWord[] = "opaque";

bool is(StringRef text, const char* word) { return text.equalsNoCase(StringRef::fromCString(word)); }

// Reads a boolean (error 352 otherwise) into `on`.
bool readBoolean(ScriptValue& value, bool& on) {
  // Callers can return 0 straight away on false, since the error has already been raised with the
  // offending value.
  if (parseBoolean(propertyText(value), on)) return true;
  failPropertyWithText(kRuntimeBadBoolean, value);
  return false;
}

// Parses a comma list of tab stops: each a whole number of at least 1, one not above the stop
// before it counting as a distance from it. False after error 204 (the stops are not touched).
bool parseTabStops(ScriptValue& value, std::vector<uint16_t>& stops) {
  // The list "50,100,30" gives 50, 100 and 130: 30 is not above 100, so it is added to it. The
  // result is therefore strictly rising. An empty text gives no stops and still counts as a
  // success, which is how tab stops are removed.
  const StringRef text = propertyText(value);
  stops.clear();
  uint32_t start = 0;
  // The test lets start equal the length, so a comma at the very end still opens one more, empty
  // item instead of being silently dropped.
  while (!text.isEmpty() && start <= text.length) {
    uint32_t end = start;
    while (end < text.length && text.pointer[end] != ',') ++end;
    int32_t n = 0;
    // Stays 0 when the item is no number or is below 1, so the single range test below refuses
    // both cases. The 64-bit width lets a distance be added to the previous stop without overflow
    // before the upper limit is checked: 65000,600 reaches 65600 and is refused.
    int64_t stop = 0;
    if (parseInt32(StringRef(text.pointer + start, end - start), n) && n >= 1) {
      stop = n;
      if (!stops.empty() && stop <= stops.back()) stop += stops.back();
    }
    if (stop < 1 || stop > UINT16_MAX) {
      failPropertyWithText(kRuntimeBadTabStops, value);
      return false;
    }
    stops.push_back(static_cast<uint16_t>(stop));
    start = end + 1;
  }
  return true;
}

void setStdText(ScriptValue& value, const std::string& text) {
  value.setText(text.data(), static_cast<uint32_t>(text.size()));
}

}  // namespace

// --- The common end of a set ----------------------------------------------------------------

void Field::finishPropertySet(const Rect& oldRect, int32_t oldScrollX, int32_t oldScrollY, bool viewReset,
                              bool unionRects) {
  // A closed field has no layout or view to bring up to date; the new value is simply kept until
  // it opens.
  if (!openCount) return;
  // The order matters: the text is laid out again first, because the scroll calls below clamp
  // against its new width and height. The bars come after that, since they show the final offsets,
  // and the redraw comes last.
  afterEdits();
  if (viewReset) resetView();
  // Scrolling back to where the view was clamps the offsets to the new text.
  (void)scrollHorizontallyBy(oldScrollX - scrollX, false);
  (void)scrollVerticallyBy(oldScrollY - scrollY, false);
  // The bars are configured in full, not just moved, because the set may have changed the extent
  // of the text.
  updateScrollbars(false);
  // A set that moves or resizes the field must repaint both the area it left and the one it now
  // covers; otherwise the old rectangle is enough.
  redrawRect(unionRects ? unionRect(oldRect, rect) : oldRect, true);
}

// --- Reading ----------------------------------------------------------------------------------

void Field::getPageHeights(ScriptValue& value) {
  // One height per line of the result. Lines are gathered into a page until the next one would not
  // fit, and a page runs on across paragraph ends. A closed field gives an empty text.
  std::string text;
  const int32_t room = getAvailableTextHeight();
  auto addPage = [&](int64_t height) { text += (text.empty() ? "" : "\n") + std::to_string(height); };
  if (Paragraph* first = openCount ? paragraphs : nullptr) {
    int64_t page = 0;
    Paragraph* p = first;
    do {
      if (TextLine* line = p->lines) {
        do {
          const int32_t height = fixedLineHeight ? fixedLineHeight : line->getHeight();
          if (page && page + height > room) {
            addPage(page);
            page = 0;
          }
          // Tested after the flush above, so a tall line that follows other text first closes
          // their page and then gets its own.
          if (!page && height > room) {
            // A line taller than a page: the page holds its whole paragraph.
            addPage(p->getHeight(fixedLineHeight));
            // The rest of the paragraph is already counted in the height just added, so its
            // remaining lines are skipped. The page stays 0 and the next paragraph starts a new
            // one.
            break;
          }
          page += height;
          line = line->nextAs<TextLine>();
        } while (line != p->lines);
      }
      p = p->nextAs<Paragraph>();
    } while (p != first);
    // Writes the last, partly filled page. The second condition gives an open field without laid
    // out lines the answer 0 instead of an empty text.
    if (page || text.empty()) addPage(page);
  }
  setStdText(value, text);
}

// Codes that the field does not handle itself go on to Control. A text form that cannot be built
// is reported as lack of memory.
int Field::getProperty(uint32_t cardId, int code, ScriptValue& value, StringRef key, bool effective) {
  auto flag = [&](uint32_t mask) {
    value.setText(booleanText((flags & mask) != 0));
    return 1;
  };
  switch (code) {
    case kPropertyStyle: {
      // The first match wins, so the order decides for mixed flags: a field with a vertical bar is
      // scrolling whatever its look, and one without a filled background is transparent even if
      // the shadow flag is set.
      const char* word = verticalBar                   ? kScrollingWord
                         : !(flags & kFillsBackground) ? kTransparentWord
                         : (flags & kShowsShadow)      ? kShadowWord
                         : (flags & kDrawsBorder)      ? kRectangleWord
                                                       : kOpaqueWord;
      value.setCString(word);
      return 1;
    }
    case kPropertyTraversalOn: return flag(kTakesFocus);
    case kPropertyLockText: return flag(kFieldReadOnly);
    case kPropertyAutoHilite: return flag(kFieldHiliteFollowsPointer);
    // The flag is stored in the negative, so the answer is inverted here and again when it is set.
    case kPropertyClickSelects: value.setText(booleanText(!(flags & kFieldPointerDoesNotSelect))); return 1;
    case kPropertyLabel:
      // Waiting: without a caption the selected text answers; selections come with the field's
      // interaction, so until then that is empty.
      value.setCString(captionText ? captionText : "");
      return 1;
    case kPropertyAutoTab: return flag(kFieldAdvanceOnReturn);
    case kPropertyDontSearch: return flag(kFieldExcludedFromFind);
    case kPropertyDontWrap: return flag(kFieldNoWrap);
    case kPropertyFixedLineHeight: return flag(kFieldUniformLineHeight);
    // The left margin alone stands for all four here.
    case kPropertyWideMargins: value.setText(booleanText(leftMargin >= int32_t{gWideFieldMargin})); return 1;
    case kPropertyFirstIndent: value.setInteger(textIndent); return 1;
    case kPropertySharedText: return flag(kFieldSameTextOnAllCards);
    case kPropertyShowLines: return flag(kFieldRuledLines);
    case kPropertyFormattedWidth: {
      int64_t width = 0;
      if (openCount) {
        // The widest line takes the place of the available width. With a width of 200, margins of
        // 8, a widest line of 300 and 180 available, the result is 200 + 8 + 8 + 300 - 180 = 336.
        // A closed field answers 0.
        width = int64_t{rect.width} + leftMargin + rightMargin + widestLine - getAvailableTextWidth();
        if (verticalBar && (flags & kFieldNoWrap)) width += barThickness;
      }
      value.setNumber(static_cast<double>(width));
      return 1;
    }
    case kPropertyFormattedHeight: {
      int64_t height = 0;
      if (openCount) {
        // Works like the width, with the text's height in place of the available height, less a
        // fixed 6. The bar along the other edge is added whether or not the text wraps.
        height = int64_t{rect.height} + topMargin + bottomMargin + textHeight - getAvailableTextHeight() - 6;
        if (horizontalBar) height += barThickness;
      }
      value.setNumber(static_cast<double>(height));
      return 1;
    }
    case kPropertyPageHeights: getPageHeights(value); return 1;
    case kPropertyHScroll: value.setInteger(scrollX); return 1;
    case kPropertyVScroll: value.setInteger(scrollY); return 1;
    case kPropertyHScrollbar: return flag(kFieldHorizontalBar);
    case kPropertyVScrollbar: return flag(kFieldVerticalBar);
    case kPropertyScrollbarWidth: value.setInteger(barThickness); return 1;
    case kPropertyListBehavior: return flag(kFieldListMode);
    case kPropertyText: return getPlainText(cardId, value) ? 1 : failProperty(kRuntimeOutOfMemory);
    case kPropertyHtmlText: return getMarkupText(cardId, value) ? 1 : failProperty(kRuntimeOutOfMemory);
    case kPropertyRtfText: return getRtfText(cardId, value) ? 1 : failProperty(kRuntimeOutOfMemory);
    case kPropertyUnicodeText: return getUnicodeText(cardId, value) ? 1 : failProperty(kRuntimeOutOfMemory);
    case kPropertyFormattedText: {
      std::string text;
      if (Paragraph* first = openCount ? paragraphs : nullptr) {
        Paragraph* p = first;
        do {
          // Compares the paragraph and not the text built so far, so empty paragraphs at the start
          // keep their line breaks.
          if (p != first) text += '\n';
          uint16_t length = 0;
          // The returned buffer belongs to this code and must be freed. A null result adds no
          // text, but the paragraph's break stays.
          if (char* wrapped = p->getTextWithLineBreaks(length)) {
            text.append(wrapped, length);
            freeMemory(wrapped);
          }
          p = p->nextAs<Paragraph>();
        } while (p != first);
      }
      setStdText(value, text);
      return 1;
    }
    case kPropertyMultipleHilites: return flag(kFieldMultiLineHilite);
    case kPropertyNonContiguousHilites: return flag(kFieldDisjointHilite);
    case kPropertyHilitedLines: getHilitedLineNumbers(value); return 1;
    case kPropertyTabStops: {
      std::string text;
      // The stored stops are absolute, so a list set as "50,100,30" reads back as "50,100,130".
      for (uint16_t stop : tabStops) text += (text.empty() ? "" : ",") + std::to_string(stop);
      setStdText(value, text);
      return 1;
    }
    case kPropertyToggleHilites: return flag(kFieldToggleHilite);
    case kPropertyThreeDHilite: return flag(kFieldBevelledHilite);
    case kPropertyHGrid: return flag(kFieldRowLines);
    case kPropertyVGrid: return flag(kFieldColumnLines);
    default: return Control::getProperty(cardId, code, value, key, effective);
  }
}

// --- Setting ----------------------------------------------------------------------------------

int Field::setProperty(uint32_t cardId, int code, ScriptValue& value, StringRef name, StringRef key,
                       bool raw) {
  // Taken before anything changes, because finishPropertySet needs the old rectangle to repaint
  // and the old offsets to scroll back to. The old flags let some cases tell whether the set
  // changed anything.
  const Rect oldRect = rect;
  const int32_t oldScrollX = scrollX, oldScrollY = scrollY;
  const uint32_t oldFlags = flags;
  bool on = false;
  // A flag that only stores its value.
  auto storeFlag = [&](uint32_t mask, bool inverted) {
    if (!readBoolean(value, on)) return 0;
    // With inverted set, true clears the flag and false sets it, as clickSelects needs. Without it
    // the value is stored as given.
    setFlags(on != inverted, mask);
    return 1;
  };
  // A flag after which the text is laid out again.
  auto layoutFlag = [&](uint32_t mask, bool viewReset) {
    if (!readBoolean(value, on)) return 0;
    // The wrap rule that follows is applied after the new value, so turning dontWrap off has no
    // effect on a list or a field with column lines. Turning column lines off leaves wrapping off
    // as well.
    setFlags(on, mask);
    // Lists and column lines never wrap.
    if (flags & (kFieldListMode | kFieldColumnLines)) flags |= kFieldNoWrap;
    finishPropertySet(oldRect, oldScrollX, oldScrollY, viewReset, false);
    return 1;
  };
  switch (code) {
    case kPropertyShowBorder:
    case kPropertyDisabled:
    case kPropertyEnabled:
    case kPropertyOpaque:
    case kPropertyShadow:
    case kPropertyThreeD:
    case kPropertyBorderWidth:
    case kPropertyTextAlign:
    case kPropertyTextFont:
    case kPropertyTextHeight:
    case kPropertyTextSize:
    case kPropertyTextStyle:
    case kPropertyHeight:
    case kPropertyRectangle:
    case kPropertyWidth:
    case kPropertyMargins:
    case kPropertyLeftMargin:
    case kPropertyRightMargin:
    case kPropertyTopMargin:
    case kPropertyBottomMargin: {
      // Control's own redraws are held back so that the field repaints once, at the end and with
      // its new layout. The earlier state is remembered because a caller may already be holding
      // redraws back, and that must outlast this call.
      const bool ignoring = (stateFlags & kFieldIgnoresRedraws) != 0;
      stateFlags |= kFieldIgnoresRedraws;
      const int r = Control::setProperty(cardId, code, value, name, key, raw);
      // Restored before the result is looked at, so a failed set does not leave the field deaf to
      // redraws.
      if (!ignoring) stateFlags &= ~kFieldIgnoresRedraws;
      if (!r) return 0;
      if (code == kPropertyDisabled || code == kPropertyEnabled || code == kPropertyOpaque ||
          code == kPropertyThreeD)
        matchBarsToField();
      // The range test relies on the margin codes being numbered in one run from kPropertyMargins
      // to kPropertyBottomMargin. For these properties the old and the new rectangle are both
      // repainted.
      const bool geometry = code == kPropertyHeight || code == kPropertyRectangle || code == kPropertyWidth ||
                            (code >= kPropertyMargins && code <= kPropertyBottomMargin);
      finishPropertySet(oldRect, oldScrollX, oldScrollY, true, geometry);
      return 1;
    }
    case kPropertyStyle: {
      const StringRef text = propertyText(value);
      flags &= ~uint32_t{kDrawsBorder | kFillsBackground | kShowsShadow};
      bool changed = false;
      if (is(text, kScrollingWord)) {
        // An existing vertical bar is kept, so choosing the scrolling style again does not build a
        // second one.
        if (!verticalBar &&
            !setScrollbarProperty(kPropertyVScrollbar, StringRef::fromCString("true"), scrollX, scrollY,
                                  barThickness, horizontalBar, verticalBar, changed))
          return 0;
        flags |= kDrawsBorder | kFillsBackground;
      } else {
        // Every style other than scrolling goes without bars, so both are taken away before the
        // look is chosen.
        for (int bar : {kPropertyHScrollbar, kPropertyVScrollbar})
          if (!setScrollbarProperty(bar, StringRef::fromCString("false"), scrollX, scrollY, barThickness,
                                    horizontalBar, verticalBar, changed))
            return 0;
        if (is(text, kTransparentWord)) flags |= kBevelled;
        else if (is(text, kShadowWord)) flags |= kDrawsBorder | kFillsBackground | kShowsShadow;
        else if (is(text, kOpaqueWord)) flags |= kFillsBackground;
        else flags |= kDrawsBorder | kFillsBackground;
      }
      matchBarsToField();
      if (flags != oldFlags) finishPropertySet(oldRect, oldScrollX, oldScrollY, true, false);
      return 1;
    }
    case kPropertyTraversalOn:
    case kPropertyLockText: {
      if (!readBoolean(value, on)) return 0;
      setFlags(on, code == kPropertyTraversalOn ? kTakesFocus : kFieldReadOnly);
      // A list goes on even when the flag already had this value, so its cursor state, bars and
      // drawing are still refreshed.
      if (flags == oldFlags && !isListMode()) return 1;
      stateFlags &= ~kFieldChangedCursor;
      // A field that may no longer take the focus must give it up at once. The global and the
      // card's pointer are cleared as well, or they would go on naming this field as the focused
      // one.
      if (!(flags & kTakesFocus) && (stateFlags & kHasFocus)) {
        loseFocus();
        if (gFocusedField == this) gFocusedField = nullptr;
        if (Card* card = getOwningCard()) card->focused = nullptr;
      }
      // The bars are part of the field and must not become focus stops of their own, whichever
      // value was set.
      for (Scrollbar* bar : {horizontalBar, verticalBar})
        if (bar) bar->flags &= ~uint32_t{kTakesFocus};
      finishPropertySet(oldRect, oldScrollX, oldScrollY, false, false);
      return 1;
    }
    case kPropertyAutoHilite: return storeFlag(kFieldHiliteFollowsPointer, false);
    case kPropertyClickSelects: return storeFlag(kFieldPointerDoesNotSelect, true);
    case kPropertyLabel: {
      const StringRef text = propertyText(value);
      // One byte more than the text for the closing zero. The old caption is freed only once the
      // copy exists, so a failed allocation leaves it in place.
      char* copy = static_cast<char*>(allocateMemory(text.length + 1));
      if (!copy) return failProperty(kRuntimeOutOfMemory);
      // Skipped for an empty text, whose pointer may be null; memcpy must not be given a null
      // pointer even for zero bytes.
      if (text.length) std::memcpy(copy, text.pointer, text.length);
      copy[text.length] = 0;
      freeMemory(captionText);
      captionText = copy;
      return 1;
    }
    case kPropertyAutoTab: return storeFlag(kFieldAdvanceOnReturn, false);
    case kPropertyDontSearch: return storeFlag(kFieldExcludedFromFind, false);
    case kPropertyDontWrap: return layoutFlag(kFieldNoWrap, true);
    case kPropertyFixedLineHeight: return layoutFlag(kFieldUniformLineHeight, false);
    case kPropertyShowLines: return layoutFlag(kFieldRuledLines, false);
    case kPropertyThreeDHilite: return layoutFlag(kFieldBevelledHilite, false);
    case kPropertyHGrid: return layoutFlag(kFieldRowLines, false);
    case kPropertyVGrid: return layoutFlag(kFieldColumnLines, false);
    case kPropertyWideMargins: {
      // A value that is no boolean fails without an error of its own.
      if (!parseBoolean(propertyText(value), on)) return 0;
      const int16_t margin = static_cast<int16_t>(on ? gWideFieldMargin : gDefaultMargin);
      // Compares the left margin only, the same one that getProperty judges by. When it differs,
      // all four are overwritten.
      if (leftMargin == margin) return 1;
      leftMargin = rightMargin = topMargin = bottomMargin = margin;
      finishPropertySet(oldRect, oldScrollX, oldScrollY, false, false);
      return 1;
    }
    case kPropertyFirstIndent: {
      // Parsed into a local first, so a bad number leaves the present indent alone. The error is
      // the one used for margins.
      int16_t indent = 0;
      if (!parseInt16(propertyText(value), indent)) return failPropertyWithText(kRuntimeBadMargin, value);
      textIndent = indent;
      finishPropertySet(oldRect, oldScrollX, oldScrollY, false, false);
      return 1;
    }
    case kPropertySharedText: {
      if (!readBoolean(value, on)) return 0;
      if (on == ((flags & kFieldSameTextOnAllCards) != 0)) return 1;
      // The shown text (the current card's while closed) moves into the entry of the new mode,
      // which comes to the front when open; what that entry held goes into the entry used before.
      const bool shown = openCount && paragraphs;
      // Puts the paragraphs on show back into their entry first, so that the exchange below moves
      // the current text and not an older state.
      storeShownParagraphs();
      // While open, the entry on show is the first of the ring. While closed, the current card's
      // entry is looked up, and made if there is none.
      CardData* before = shown ? cardTexts : findCardText(cardTexts, effectiveCardId(0), true);
      setFlags(on, kFieldSameTextOnAllCards);
      CardData* after = findCardText(cardTexts, effectiveCardId(0), true);
      if (!before || !after) return failProperty(kRuntimeOutOfMemory);
      if (after != before) {
        // The two entries trade their contents but keep their card ids. The flat text bit sits in
        // the id field yet describes the value, so it has to travel with it; otherwise a paragraph
        // pointer would be read as plain characters, or the reverse.
        const uintptr_t held = after->value;
        const uint32_t heldFlat = after->cardId & kFlatTextBit;
        after->value = before->value;
        after->cardId = (after->cardId & ~kFlatTextBit) | (before->cardId & kFlatTextBit);
        before->value = held;
        before->cardId = (before->cardId & ~kFlatTextBit) | heldFlat;
        // Keeps the rule used above that an open field's shown entry is the first of the ring.
        if (shown) after->moveToFront(cardTexts);
      }
      finishPropertySet(oldRect, oldScrollX, oldScrollY, true, false);
      return 1;
    }
    case kPropertyHScroll:
    case kPropertyVScroll:
    case kPropertyHScrollbar:
    case kPropertyVScrollbar:
    case kPropertyScrollbarWidth: {
      bool changed = false;
      if (!setScrollbarProperty(code, propertyText(value), scrollX, scrollY, barThickness, horizontalBar,
                                verticalBar, changed))
        return 0;
      // An accepted value that alters nothing returns 1 without a new layout or redraw.
      if (changed) {
        matchBarsToField();
        finishPropertySet(oldRect, oldScrollX, oldScrollY, false, false);
      }
      return 1;
    }
    case kPropertyListBehavior: {
      if (!readBoolean(value, on)) return 0;
      if (openCount && paragraphs) {
        Paragraph* p = paragraphs;
        do {
          // Hilited lines and a text selection are held in the same place in the paragraphs, so
          // the selection is dropped before the mode changes. This happens even when the value
          // turns out to be the present one.
          p->setSelection(kNoPosition, kNoPosition, false, false);
          p = p->nextAs<Paragraph>();
        } while (p != paragraphs);
      }
      // Becoming a list also switches on read-only and no wrapping; ceasing to be one leaves both
      // as they are.
      setFlags(on, kFieldListMode);
      if (flags == oldFlags) return 1;
      // Waiting: a focused field that stops being a list blinks its caret again once the caret
      // comes with the field's interaction.
      if (on) flags |= kFieldReadOnly | kFieldNoWrap;
      finishPropertySet(oldRect, oldScrollX, oldScrollY, true, false);
      return 1;
    }
    case kPropertyText:
      return setText(cardId, propertyText(value), false) ? 1 : failProperty(kRuntimeOutOfMemory);
    // The result is passed on as it is, whereas a failure of the other text forms is turned into
    // an out of memory error.
    case kPropertyHtmlText: return setMarkupText(cardId, propertyText(value));
    case kPropertyRtfText:
      return setRtfText(cardId, propertyText(value)) ? 1 : failProperty(kRuntimeOutOfMemory);
    case kPropertyUnicodeText:
      return setUnicodeText(cardId, propertyText(value)) ? 1 : failProperty(kRuntimeOutOfMemory);
    case kPropertyFormattedText:
      if (!setText(cardId, propertyText(value), true)) return failProperty(kRuntimeOutOfMemory);
      finishPropertySet(oldRect, oldScrollX, oldScrollY, true, false);
      return 1;
    case kPropertyMultipleHilites: return storeFlag(kFieldMultiLineHilite, false);
    case kPropertyNonContiguousHilites: return storeFlag(kFieldDisjointHilite, false);
    case kPropertyToggleHilites: return storeFlag(kFieldToggleHilite, false);
    case kPropertyHilitedLines: return setHilitedLineNumbers(value, true) ? 1 : 0;
    case kPropertyTabStops: {
      // Parsed into a separate list and swapped in only on success, so a bad list leaves the
      // present stops as they were.
      std::vector<uint16_t> stops;
      if (!parseTabStops(value, stops)) return 0;
      tabStops.swap(stops);
      // The flag must agree with the list: save writes the stops, and load reads them, only when
      // it is set.
      setFlags(!tabStops.empty(), kFieldHasTabStops);
      finishPropertySet(oldRect, oldScrollX, oldScrollY, true, false);
      return 1;
    }
    default: return Control::setProperty(cardId, code, value, name, key, raw);
  }
}
