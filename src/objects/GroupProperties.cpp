// The group's numbered properties, and deletion.
#include <cstdio>
#include <cstring>

#include "controls/Scrollbar.h"
#include "objects/Card.h"
#include "objects/Group.h"
#include "objects/MessageState.h"
#include "objects/PropertyErrors.h"
#include "objects/Stack.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/VocabularyCodes.h"
#include "shell/Allocator.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"

namespace {

// Writes left, top, right and bottom, not width and height. Four numbers of up to 11 characters,
// three commas and the closing zero just fit the 48 bytes.
void setRectText(ScriptValue& value, const Rect& r) {
  char text[48];
  int n = std::snprintf(text, sizeof text, "%d,%d,%d,%d", r.x, r.y, rectRight(r), rectBottom(r));
  value.setText(text, static_cast<uint32_t>(n));
}

}  // namespace

// Returns -1 for text that isn't a boolean, after recording the error, 0 if the flags stay the
// same and 1 if they change. With inverted set, the bit holds the opposite of the property, so
// true clears it.
int Group::setBooleanFlag(ScriptValue& value, uint32_t mask, bool inverted) {
  value.ensureText();
  bool on = false;
  if (!parseBoolean(value.text, on)) {
    ScriptValue::recordError(kRuntimeBadBoolean, 0, 0, value.text);
    return -1;
  }
  if (inverted) on = !on;
  const uint32_t before = flags;
  setFlags(on, mask);
  return before != flags ? 1 : 0;
}

// The caller passes the rectangle from before its change, so that the area the group has left is
// redrawn too.
void Group::redrawChangedGeometry(const Rect& old) {
  if (recomputeGeometry(false)) redrawRect(unionRect(old, rect), false);
}

// Passes a property on to every direct child; nested groups pass it further through their own
// setProperty. Errors are suppressed and results ignored, since a child may not accept the
// property. Both counters must be lowered again before returning.
void Group::setPropertyOnChildren(uint32_t cardId, int code, ScriptValue& value) {
  ++gWindowUpdateLock;
  ++gErrorSuppressDepth;
  if (Control* first = children) {
    Control* child = first;
    do {
      // Each child gets its own copy, because setting a property can convert the value in place,
      // as ensureText does.
      ScriptValue copy(value);
      child->setProperty(cardId, code, copy, StringRef(), StringRef(), false);
      child = child->nextAs<Control>();
    } while (child != first);
  }
  --gErrorSuppressDepth;
  --gWindowUpdateLock;
  if ((code >= kPropertyDisabled && code <= kPropertyOpaque) || code == kPropertyThreeD) {
    // The scrollbars aren't in the child ring, so they take these bits straight from the group's
    // flags, which must be set before this call.
    const uint32_t copied = kBevelled | kFillsBackground | kDisabled;
    for (Scrollbar* bar : {horizontalBar, verticalBar})
      if (bar) bar->flags = (bar->flags & ~copied) | (flags & copied);
  }
}

// Returns 1 on success and 0 on failure. Cases that leave the switch with break share the ending,
// which redraws the group if a flag changed; the others do their own redrawing and return.
int Group::setProperty(uint32_t cardId, int code, ScriptValue& value, StringRef propertyName, StringRef key,
                       bool raw) {
  const Rect old = rect;
  int changed = 0;
  switch (code) {
    // Comparing with zero turns both "changed" and "unchanged" into success, and only bad text
    // into failure.
    case kPropertySelectGroupedControls: return setBooleanFlag(value, kGroupSelectedAsWhole, true) >= 0;
    case kPropertyBackgroundBehavior: {
      const bool set = setBooleanFlag(value, kGroupCardOnly, true) >= 0;
      noteMessagePathChanged();  // the cards' walks over their background groups change
      return set;
    }
    case kPropertyShowBorder:
    case kPropertyBorderWidth:
    case kPropertyTextSize:
      if (!Control::setProperty(cardId, code, value, propertyName, key, raw)) return 0;
      redrawChangedGeometry(old);
      return 1;
    case kPropertyDisabled:
    case kPropertyEnabled:
      // Both properties share one bit, and enabled is its inverse. The children are touched only
      // if the group's own bit changes, so disabling a disabled group leaves a child that was
      // enabled on its own as it is.
      changed = setBooleanFlag(value, kDisabled, code == kPropertyEnabled);
      if (changed < 0) return 0;
      if (changed) {
        setPropertyOnChildren(cardId, code, value);
        redrawRect(old, false);
      }
      return 1;
    case kPropertyTextHeight:
      if (!Control::setProperty(cardId, code, value, propertyName, key, raw)) return 0;
      flags |= kHasOwnFont;
      // The line height is the scrollbars' step, so the bars must be set up again.
      updateScrollbars(false);
      return 1;
    case kPropertyCantDelete: changed = setBooleanFlag(value, kGroupDeletionLocked, false); break;
    case kPropertyTabGroupBehavior: changed = setBooleanFlag(value, kGroupArrowKeys, false); break;
    case kPropertyDontSearch: changed = setBooleanFlag(value, kGroupSearchExcluded, false); break;
    case kPropertyRadioBehavior:
      changed = setBooleanFlag(value, kGroupExclusiveChoice, false);
      if (changed < 0) return 0;
      // Turning this on also turns on the arrow keys, but turning it off leaves them on. The rule
      // is applied at once from the focused child and the child under the pointer; with neither,
      // the present hilites stay.
      if (flags & kGroupExclusiveChoice) {
        flags |= kGroupArrowKeys;
        if (focusedChild) unhiliteOtherRadioButtons(cardId, focusedChild);
        if (childUnderPointer) unhiliteOtherRadioButtons(cardId, childUnderPointer);
      }
      break;
    case kPropertyHilitedButton: {
      value.ensureText();
      uint32_t number = 0;
      if (!parseUInt32(value.text, number)) {
        ScriptValue::recordError(kRuntimeBadChoice, 0, 0, value.text);
        return 0;
      }
      // Success only means that the number could be read, not that there is such a button.
      chooseButtonByIndex(cardId, number);
      return 1;
    }
    case kPropertyHilitedButtonId: {
      value.ensureText();
      int32_t wanted = 0;
      if (!parseInt32(value.text, wanted)) {
        ScriptValue::recordError(kRuntimeBadChoice, 0, 0, value.text);
        return 0;
      }
      chooseButtonById(cardId, static_cast<uint32_t>(wanted));
      return 1;
    }
    case kPropertyHilitedButtonName:
      value.ensureText();
      chooseButtonByName(cardId, value.text);
      return 1;
    case kPropertyConstantTrue358: return 1;
    case kPropertyExtent: {
      value.ensureText();
      int16_t width = 0, height = 0;
      if (!parsePoint(value.text, width, height) || width < 0 || height < 0) {
        ScriptValue::recordError(kRuntimeBadGroupSize, 0, 0, value.text);
        return 0;
      }
      rect.width = static_cast<uint16_t>(width);
      rect.height = static_cast<uint16_t>(height);
      // The redraw covers the larger of the old and new sizes, so no strip of the old picture is
      // left. Going from 100 by 50 to 80 by 60 redraws 100 by 60.
      Rect larger = old;
      larger.width = std::max(old.width, rect.width);
      larger.height = std::max(old.height, rect.height);
      redrawRect(larger, false);
      return 1;
    }
    case kPropertyInnerBounds: {
      value.ensureText();
      // Empty text gives up the fixed bounds, and the group measures its children again.
      if (value.text.length == 0) {
        flags &= ~uint32_t{kGroupFixedBounds};
        recomputeGeometry(false);
        return 1;
      }
      int16_t left = 0, top = 0, right = 0, bottom = 0;
      if (!parseRect(value.text, left, top, right, bottom)) {
        ScriptValue::recordError(kRuntimeBadRect, 0, 0, value.text);
        return 0;
      }
      // The bounds are kept at least one pixel wide and high: 10,10,5,40 becomes 10,10,11,40.
      Rect bounds =
          rectFromEdges(left, top, std::max<int32_t>(right, left + 1), std::max<int32_t>(bottom, top + 1));
      if (!sameRect(bounds, contentBounds)) {
        contentBounds = bounds;
        updateScrollbars(false);
      }
      // From here on recomputeGeometry leaves contentBounds alone, even if the given rectangle
      // equals the measured one.
      flags |= kGroupFixedBounds;
      return 1;
    }
    case kPropertyShowName:
      changed = setBooleanFlag(value, kGroupShowLabel, false);
      if (changed < 0) return 0;
      if (changed) redrawChangedGeometry(old);
      return 1;
    case kPropertyMargins:
    case kPropertyLeftMargin:
    case kPropertyRightMargin:
    case kPropertyTopMargin:
    case kPropertyBottomMargin:
      if (!Control::setProperty(cardId, code, value, propertyName, key, raw)) return 0;
      // The flag tells whether the margins differ from the defaults, so it must be worked out
      // after the new values are in place.
      setFlags(!hasDefaultMargins(), kGroupMarginsStored);
      if (recomputeGeometry(false)) redrawRect(unionRect(old, rect), false);
      // Needed even when the rectangle stays the same, because new margins change contentBounds
      // and with them the scroll range.
      updateScrollbars(false);
      return 1;
    case kPropertyLabel: {
      value.ensureText();
      const StringRef text = value.text;
      // The same label returns early without a redraw. The length is tested first because title
      // can be null when there is no label.
      if (text.length == titleLength &&
          (text.length == 0 || std::memcmp(text.pointer, title, text.length) == 0))
        return 1;
      char* copy = nullptr;
      if (text.length) {
        // titleLength has 16 bits, so longer text is refused instead of being cut. The title is
        // stored without a closing zero, and only its length marks the end.
        if (text.length > UINT16_MAX) return 0;
        copy = static_cast<char*>(allocateMemory(text.length));
        if (!copy) return 0;
        std::memcpy(copy, text.pointer, text.length);
      }
      // The old title is freed only once the copy exists, so a failed allocation leaves the label
      // as it was. An empty label ends up as a null pointer with the flag cleared.
      freeMemory(title);
      title = copy;
      titleLength = static_cast<uint16_t>(text.length);
      setFlags(copy != nullptr, kGroupHasTitle);
      redrawRect(old, false);
      return 1;
    }
    case kPropertyHScroll:
    case kPropertyVScroll:
    case kPropertyHScrollbar:
    case kPropertyVScrollbar:
    case kPropertyScrollbarWidth: {
      value.ensureText();
      bool barsChanged = false;
      if (!setScrollbarProperty(code, value.text, scrollX, scrollY, barThickness, horizontalBar, verticalBar,
                                barsChanged))
        return 0;
      // The new bar or scroll settings can leave a gap before the content, which this closes for a
      // group with scrollbars and no fixed bounds.
      shiftChildrenToOrigin();
      return 1;
    }
    default: return Control::setProperty(cardId, code, value, propertyName, key, raw);
  }
  if (changed < 0) return 0;
  if (changed) redrawRect(old, false);
  return 1;
}

// Reads only the group's own state for the codes listed here and returns 1; other codes go to
// Control. Properties that setProperty stores inverted are turned back here.
int Group::getProperty(uint32_t cardId, int code, ScriptValue& value, StringRef key, bool effective) {
  switch (code) {
    case kPropertySelectGroupedControls:
      value.setText(booleanText(!(flags & kGroupSelectedAsWhole)));
      return 1;
    case kPropertyBackgroundBehavior: value.setText(booleanText(isBackground())); return 1;
    case kPropertyCantDelete: value.setText(booleanText(flags & kGroupDeletionLocked)); return 1;
    case kPropertyTabGroupBehavior: value.setText(booleanText(flags & kGroupArrowKeys)); return 1;
    case kPropertyRadioBehavior: value.setText(booleanText(flags & kGroupExclusiveChoice)); return 1;
    case kPropertyShowName: value.setText(booleanText(flags & kGroupShowLabel)); return 1;
    case kPropertyDontSearch: value.setText(booleanText(flags & kGroupSearchExcluded)); return 1;
    case kPropertyCardNames: {
      value.clear();
      Stack* stack = getStack();
      bool first = true;
      // While a background is being edited, the list is taken from savedCards instead of cards.
      // Without a stack or cards the result is empty.
      if (stack)
        if (Card* head = stack->isEditingBackground() ? stack->savedCards : stack->cards) {
          Card* card = head;
          do {
            if (card->matchesFilter(id, false)) {
              // A card without a name adds an empty entry instead of being skipped.
              value.appendText(StringRef::fromCString(card->name ? card->name : ""), kAppendLineFeed, first);
              first = false;
            }
            card = card->nextAs<Card>();
          } while (card != head);
        }
      return 1;
    }
    case kPropertyHilitedButton: value.setUnsigned(getChosenButtonIndex(cardId)); return 1;
    case kPropertyHilitedButtonId: value.setUnsigned(getChosenButtonId(cardId)); return 1;
    case kPropertyHilitedButtonName: value.setText(getChosenButtonName(cardId)); return 1;
    case kPropertyConstantTrue358: value.setText(booleanText(true)); return 1;
    case kPropertyExtent: {
      char text[24];
      int n = std::snprintf(text, sizeof text, "%u,%u", unsigned{rect.width}, unsigned{rect.height});
      value.setText(text, static_cast<uint32_t>(n));
      return 1;
    }
    case kPropertyInnerBounds:
      // Bounds that aren't fixed read as empty, the same text that setProperty takes to mean "not
      // fixed", so a value read here can be written back. The formatted properties below give the
      // present bounds in either case.
      if (flags & kGroupFixedBounds) setRectText(value, contentBounds);
      else value.clear();
      return 1;
    case kPropertyLabel: value.setText(getTitle()); return 1;
    case kPropertyFormattedLeft: value.setInteger(contentBounds.x); return 1;
    case kPropertyFormattedTop: value.setInteger(contentBounds.y); return 1;
    case kPropertyFormattedWidth: value.setInteger(contentBounds.width); return 1;
    case kPropertyFormattedHeight: value.setInteger(contentBounds.height); return 1;
    case kPropertyFormattedRect: setRectText(value, contentBounds); return 1;
    case kPropertyHScroll: value.setInteger(scrollX); return 1;
    case kPropertyVScroll: value.setInteger(scrollY); return 1;
    case kPropertyHScrollbar: value.setText(booleanText(flags & kGroupHorizontalBar)); return 1;
    case kPropertyVScrollbar: value.setText(booleanText(flags & kGroupVerticalBar)); return 1;
    case kPropertyScrollbarWidth: value.setInteger(barThickness); return 1;
    default: return Control::getProperty(cardId, code, value, key, effective);
  }
}
