// The group's numbered properties, and deletion.
#include <cstdio>
#include <cstring>

#include "controls/Scrollbar.h"
#include "objects/PropertyErrors.h"
#include "objects/Card.h"
#include "objects/Group.h"
#include "objects/Stack.h"
#include "script/ErrorList.h"
#include "shell/Allocator.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"

namespace {

constexpr uint32_t kErrorBadGroupSize = 236;  // the size of a group's inner bounds
constexpr uint32_t kErrorBadChoice = 237;      // the chosen button by number or id

void setRectText(ScriptValue& value, const Rect& r) {
  char text[48];
  int n = std::snprintf(text, sizeof text, "%d,%d,%d,%d", r.x, r.y, rectRight(r), rectBottom(r));
  value.setText(text, static_cast<uint32_t>(n));
}

bool marginsAreDefault(const Control& c) {
  const int16_t marker = static_cast<int16_t>(gDefaultMargin);
  return c.leftMargin == marker && c.rightMargin == marker && c.topMargin == marker && c.bottomMargin == marker;
}

}  // namespace

int Group::setBooleanFlag(ScriptValue& value, uint32_t mask, bool inverted) {
  value.ensureText();
  bool on = false;
  if (!parseBoolean(value.text, on)) {
    ScriptValue::recordError(kErrorBadBoolean, 0, 0, value.text);
    return -1;
  }
  if (inverted) on = !on;
  const uint32_t before = flags;
  setFlags(on, mask);
  return before != flags ? 1 : 0;
}

void Group::redrawChangedGeometry(const Rect& old) {
  if (recomputeGeometry(false)) redrawRect(unionRect(old, rect), false);
}

void Group::setPropertyOnChildren(uint32_t cardId, int code, ScriptValue& value) {
  ++gWindowUpdateLock;
  ++gErrorSuppressDepth;
  if (Control* first = children) {
    Control* child = first;
    do {
      ScriptValue copy(value);
      child->setProperty(cardId, code, copy, StringRef(), StringRef(), false);
      child = child->nextAs<Control>();
    } while (child != first);
  }
  --gErrorSuppressDepth;
  --gWindowUpdateLock;
  if ((code >= 238 && code <= 240) || code == 245) {
    const uint32_t copied = kBevelled | kFillsBackground | kDisabled;
    for (Scrollbar* bar : {horizontalBar, verticalBar})
      if (bar) bar->flags = (bar->flags & ~copied) | (flags & copied);
  }
}

int Group::setProperty(uint32_t cardId, int code, ScriptValue& value, StringRef propertyName, StringRef key,
                       bool raw) {
  const Rect old = rect;
  int changed = 0;
  switch (code) {
    case 166: return setBooleanFlag(value, kGroupSelectedAsWhole, true) >= 0;
    case 360: return setBooleanFlag(value, kGroupCardOnly, true) >= 0;
    case 204:
    case 252:
    case 277:
      if (!Control::setProperty(cardId, code, value, propertyName, key, raw)) return 0;
      redrawChangedGeometry(old);
      return 1;
    case 238:
    case 239:
      changed = setBooleanFlag(value, kDisabled, code == 239);
      if (changed < 0) return 0;
      if (changed) {
        setPropertyOnChildren(cardId, code, value);
        redrawRect(old, false);
      }
      return 1;
    case 276:
      if (!Control::setProperty(cardId, code, value, propertyName, key, raw)) return 0;
      flags |= kHasOwnFont;
      updateScrollbars(false);
      return 1;
    case 286: changed = setBooleanFlag(value, kGroupDeletionLocked, false); break;
    case 353: changed = setBooleanFlag(value, kGroupArrowKeys, false); break;
    case 504: changed = setBooleanFlag(value, kGroupSearchExcluded, false); break;
    case 354:
      changed = setBooleanFlag(value, kGroupExclusiveChoice, false);
      if (changed < 0) return 0;
      if (flags & kGroupExclusiveChoice) {
        flags |= kGroupArrowKeys;
        if (focusedChild) unhiliteOtherRadioButtons(cardId, focusedChild);
        if (childUnderPointer) unhiliteOtherRadioButtons(cardId, childUnderPointer);
      }
      break;
    case 355: {
      value.ensureText();
      uint16_t number = 0;
      if (!parseUInt16(value.text, number)) {
        ScriptValue::recordError(kErrorBadChoice, 0, 0, value.text);
        return 0;
      }
      chooseButtonByIndex(cardId, number);
      return 1;
    }
    case 356: {
      value.ensureText();
      int32_t wanted = 0;
      if (!parseInt32(value.text, wanted)) {
        ScriptValue::recordError(kErrorBadChoice, 0, 0, value.text);
        return 0;
      }
      chooseButtonById(cardId, static_cast<uint32_t>(wanted));
      return 1;
    }
    case 357:
      value.ensureText();
      chooseButtonByName(cardId, value.text);
      return 1;
    case 358: return 1;
    case 359: {
      value.ensureText();
      int16_t width = 0, height = 0;
      if (!parsePoint(value.text, width, height) || width < 0 || height < 0) {
        ScriptValue::recordError(kErrorBadGroupSize, 0, 0, value.text);
        return 0;
      }
      rect.width = static_cast<uint16_t>(width);
      rect.height = static_cast<uint16_t>(height);
      Rect larger = old;
      larger.width = std::max(old.width, rect.width);
      larger.height = std::max(old.height, rect.height);
      redrawRect(larger, false);
      return 1;
    }
    case 361: {
      value.ensureText();
      if (value.text.length == 0) {
        flags &= ~uint32_t{kGroupFixedBounds};
        recomputeGeometry(false);
        return 1;
      }
      int16_t left = 0, top = 0, right = 0, bottom = 0;
      if (!parseRect(value.text, left, top, right, bottom)) {
        ScriptValue::recordError(kErrorBadRect, 0, 0, value.text);
        return 0;
      }
      Rect bounds = rectFromEdges(left, top, std::max<int32_t>(right, left + 1), std::max<int32_t>(bottom, top + 1));
      if (!sameRect(bounds, contentBounds)) {
        contentBounds = bounds;
        updateScrollbars(false);
      }
      flags |= kGroupFixedBounds;
      return 1;
    }
    case 432:
      changed = setBooleanFlag(value, kGroupShowLabel, false);
      if (changed < 0) return 0;
      if (changed) redrawChangedGeometry(old);
      return 1;
    case 442:
    case 443:
    case 444:
    case 445:
    case 446:
      if (!Control::setProperty(cardId, code, value, propertyName, key, raw)) return 0;
      setFlags(!marginsAreDefault(*this), kGroupMarginsStored);
      if (recomputeGeometry(false)) redrawRect(unionRect(old, rect), false);
      updateScrollbars(false);
      return 1;
    case 448: {
      value.ensureText();
      const StringRef text = value.text;
      if (text.length == titleLength && (text.length == 0 || std::memcmp(text.pointer, title, text.length) == 0))
        return 1;
      char* copy = nullptr;
      if (text.length) {
        if (text.length > UINT16_MAX) return 0;
        copy = static_cast<char*>(allocateMemory(text.length));
        if (!copy) return 0;
        std::memcpy(copy, text.pointer, text.length);
      }
      freeMemory(title);
      title = copy;
      titleLength = static_cast<uint16_t>(text.length);
      setFlags(copy != nullptr, kGroupHasTitle);
      redrawRect(old, false);
      return 1;
    }
    case 517:
    case 518:
    case 519:
    case 520:
    case 521: {
      value.ensureText();
      bool barsChanged = false;
      int16_t thickness = barThickness;
      if (!setScrollbarProperty(code, value.text, scrollX, scrollY, thickness, horizontalBar, verticalBar,
                                barsChanged))
        return 0;
      barThickness = thickness;
      shiftChildrenToOrigin();
      return 1;
    }
    default:
      return Control::setProperty(cardId, code, value, propertyName, key, raw);
  }
  if (changed < 0) return 0;
  if (changed) redrawRect(old, false);
  return 1;
}

int Group::getProperty(uint32_t cardId, int code, ScriptValue& value, StringRef key, bool effective) {
  switch (code) {
    case 166: value.setText(booleanText(!(flags & kGroupSelectedAsWhole))); return 1;
    case 360: value.setText(booleanText(isBackground())); return 1;
    case 286: value.setText(booleanText(flags & kGroupDeletionLocked)); return 1;
    case 353: value.setText(booleanText(flags & kGroupArrowKeys)); return 1;
    case 354: value.setText(booleanText(flags & kGroupExclusiveChoice)); return 1;
    case 432: value.setText(booleanText(flags & kGroupShowLabel)); return 1;
    case 504: value.setText(booleanText(flags & kGroupSearchExcluded)); return 1;
    case 308: {
      value.clear();
      Stack* stack = getStack();
      bool first = true;
      if (stack)
        if (Card* head = stack->isEditingBackground() ? stack->savedCards : stack->cards) {
          Card* card = head;
          do {
            if (card->matchesFilter(id, false)) {
              value.appendText(StringRef::fromCString(card->name ? card->name : ""), kAppendLineFeed, first);
              first = false;
            }
            card = card->nextAs<Card>();
          } while (card != head);
        }
      return 1;
    }
    case 355: value.setInteger(getChosenButtonIndex(cardId)); return 1;
    case 356: value.setUnsigned(getChosenButtonId(cardId)); return 1;
    case 357: value.setText(getChosenButtonName(cardId)); return 1;
    case 358: value.setText(booleanText(true)); return 1;
    case 359: {
      char text[24];
      int n = std::snprintf(text, sizeof text, "%u,%u", unsigned{rect.width}, unsigned{rect.height});
      value.setText(text, static_cast<uint32_t>(n));
      return 1;
    }
    case 361:
      if (flags & kGroupFixedBounds) setRectText(value, contentBounds);
      else value.clear();
      return 1;
    case 448: value.setText(getTitle()); return 1;
    case 512: value.setInteger(contentBounds.x); return 1;
    case 513: value.setInteger(contentBounds.y); return 1;
    case 514: value.setInteger(contentBounds.width); return 1;
    case 515: value.setInteger(contentBounds.height); return 1;
    case 516: setRectText(value, contentBounds); return 1;
    case 517: value.setInteger(scrollX); return 1;
    case 518: value.setInteger(scrollY); return 1;
    case 519: value.setText(booleanText(flags & kGroupHorizontalBar)); return 1;
    case 520: value.setText(booleanText(flags & kGroupVerticalBar)); return 1;
    case 521: value.setInteger(barThickness); return 1;
    default:
      return Control::getProperty(cardId, code, value, key, effective);
  }
}
