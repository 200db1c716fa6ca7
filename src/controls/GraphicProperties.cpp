// The graphic's numbered properties.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "controls/FramePicture.h"
#include "controls/Graphic.h"
#include "controls/GraphicEditor.h"
#include "graphics/Gradient.h"
#include "graphics/GradientProperties.h"
#include "objects/PropertyErrors.h"
#include "script/ErrorCodes.h"
#include "script/VocabularyCodes.h"
#include "shell/Allocator.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"

namespace {

// Style keywords by style code, and the two that are set but never read back.
constexpr const char* kStyleWords[] = {"rectangle", "roundrect", "polygon", "curve",
                                       "oval",      "regular",   "line",    "picture"};
// Setting "arc" stores the oval style and an arcSweep of 90, so the style then reads back as
// "oval".
constexpr char kArcWord[] = "arc";
// Not a style code of its own: it stands for a rectangle with lineSize 0 and the name shown, and
// getProperty answers it for that combination.
constexpr char kLabelWord[] = "label";
// Fill rules 0, 1, 2; the fourth word also gives rule 0.
constexpr const char* kFillRuleWords[] = {"none", "nonzero", "evenodd"};
// Kept out of kFillRuleWords because getProperty indexes that array by rule number; a graphic set
// to "default" reads back as "none".
constexpr char kDefaultFillRuleWord[] = "default";

// Keyword comparison ignores case, so "RoundRect" and "roundrect" choose the same style.
bool is(StringRef text, const char* word) { return text.equalsNoCase(StringRef::fromCString(word)); }

void setWord(ScriptValue& value, const char* word) { value.setCString(word); }

// Reads a 32-bit integer (error 233 otherwise).
bool readInteger(ScriptValue& value, int32_t& out) {
  // A false return means the error has already been recorded, so callers return 0 at once without
  // reporting anything more.
  if (parseInt32(propertyText(value), out)) return true;
  failPropertyWithText(kRuntimeNotAnInteger, value);
  return false;
}

// Saturates instead of wrapping: -5 becomes 0 and 70000 becomes 65535.
uint16_t toU16(int32_t n) { return static_cast<uint16_t>(std::clamp<int32_t>(n, 0, UINT16_MAX)); }

// Parses comma-separated dash lengths. False after error 233; `keep` false when the pattern
// is to be removed (a value outside 0..255, all values 0, or no value).
bool parseDashes(StringRef text, std::string& out, bool& keep) {
  out.clear();
  // Empty text is a valid request to remove the dashes. It skips the loop and returns true with
  // `keep` false.
  keep = !text.isEmpty();
  bool anyNonZero = false;
  uint32_t start = 0;
  // The bound is <= so that a trailing comma still yields one last, empty item. For "4,2" the
  // items start at 0 and 2, then start becomes 4, past the length of 3, and the loop ends.
  while (keep && start <= text.length) {
    uint32_t end = start;
    while (end < text.length && text.pointer[end] != ',') ++end;
    int32_t n = 0;
    if (!parseInt32(StringRef(text.pointer + start, end - start), n)) {
      // The error carries the whole pattern, not just the item that failed to parse.
      ScriptValue::recordError(kRuntimeNotAnInteger, 0, 0, text);
      return false;
    }
    // An out-of-range value ends the loop through `keep`, so later items are not parsed: "300,x"
    // removes the pattern and raises no error. The narrowed byte pushed below does no harm, since
    // the caller ignores the bytes when `keep` is false.
    if (n < 0 || n > 255) keep = false;
    anyNonZero |= n != 0;
    out.push_back(static_cast<char>(n));
    start = end + 1;
  }
  // An all-zero pattern has no length to advance along the line. The size limit is there because
  // dashCount is 16 bits wide.
  if (!anyNonZero || out.size() > UINT16_MAX) keep = false;
  return true;
}

}  // namespace

// Answers -1 after a recorded error, 0 when the flag already had that value and 1 when it changed.
// Callers write `return changed + 1` for results <= 0, which turns -1 into setProperty's failure
// 0, and 0 into its success 1 without a redraw.
int Graphic::setBooleanFlag(ScriptValue& value, uint32_t mask) {
  bool on = false;
  if (!parseBoolean(propertyText(value), on)) {
    failPropertyWithText(kRuntimeBadBoolean, value);
    return -1;
  }
  // Comparing the whole flag word before and after detects a change without testing the mask's
  // bits separately.
  const uint32_t before = flags;
  setFlags(on, mask);
  return before != flags ? 1 : 0;
}

// Ends a successful setProperty. When the rect has changed, the owning group is asked to update
// first, and if it answers true no separate redraw follows. Otherwise an open graphic redraws the
// union of both rects, so that what it drew at its former place is erased too.
void Graphic::finishChange(const Rect& old) {
  if (!sameRect(old, rect) && updateOwningGroup()) return;
  if (openCount) redrawRect(unionRect(old, rect), gForceRedraw != 0);
}

// Parses the text into a new array, shifts it by (dx, dy) and only then frees the old one, so a
// failed parse leaves `array` and `count` as they were. On success the graphic owns the new array,
// which is released with freeMemory.
bool Graphic::replacePoints(Point*& array, uint16_t& count, StringRef text, int32_t dx, int32_t dy) {
  Point* parsed = nullptr;
  uint16_t n = 0;
  if (!parsePointList(text, parsed, n)) return false;
  for (uint16_t i = 0; i < n; ++i) {
    // A separator is recognised by its x value alone, so shifting it would turn it into an
    // ordinary point and join two sub-paths.
    if (parsed[i].x == kSubpathSeparator) continue;
    // The sum is made in 32 bits and then clamped: x 32760 with dx 20 gives 32780, stored as
    // 32767. x stops at -32767 while y may use the full range, because x is the coordinate tested
    // against kSubpathSeparator.
    parsed[i].x = static_cast<int16_t>(std::clamp<int32_t>(parsed[i].x + dx, -32767, 32767));
    parsed[i].y = static_cast<int16_t>(std::clamp<int32_t>(parsed[i].y + dy, INT16_MIN, INT16_MAX));
  }
  freeMemory(array);
  array = parsed;
  count = n;
  return true;
}

// Answers the graphic's own properties and passes other codes to Control. Apart from the gradients
// and the miter limit, whose helpers supply the result, a case returns 1 once `value` is filled.
int Graphic::getProperty(uint32_t cardId, int code, ScriptValue& value, StringRef key, bool effective) {
  switch (code) {
    case kPropertyLineSize:
    case kPropertyPenWidth:
    case kPropertyPenHeight: value.setUnsigned(lineSize); return 1;
    case kPropertyPolySides: value.setUnsigned(sideCount); return 1;
    case kPropertyRoundEnds: value.setText(booleanText(flags & kGraphicCapRound)); return 1;
    // One property serves two fields: for an oval the angle is where the arc starts, for other
    // styles it is the rotation. setProperty makes the same choice, so the two must change
    // together.
    case kPropertyAngle: value.setUnsigned(getStyle() == kGraphicOval ? arcStart : rotation); return 1;
    case kPropertyStyle:
      // Tested before the style table, because this combination is stored as a plain rectangle and
      // would otherwise read back as "rectangle".
      if (getStyle() == kGraphicRectangle && lineSize == 0 && (flags & kGraphicShowLabel))
        setWord(value, kLabelWord);
      else setWord(value, kStyleWords[getStyle()]);
      return 1;
    case kPropertyShowName: value.setText(booleanText(flags & kGraphicShowLabel)); return 1;
    case kPropertyLabel:
    case kPropertyText:
      // Without a label of its own the graphic answers empty text, unless the effective value is
      // asked for; then getLabel decides.
      value.setText((flags & kGraphicHasLabel) || effective ? getLabel() : StringRef());
      return 1;
    case kPropertyFrameCount:
      value.setUnsigned(getStyle() == kGraphicPicture && picture ? picture->getFrameCount() : 0);
      return 1;
    case kPropertyPoints: formatPointList(points, pointCount, value); return 1;
    case kPropertyRelativePoints: {
      // Points are given relative to the top left of the shape rect: with that corner at (4, 5),
      // the point (10, 20) reads as 6,15. The shift is made on a temporary copy, so the stored
      // points stay absolute.
      const Rect shape = getShapeRect(rect);
      Point* moved = points ? static_cast<Point*>(allocateMemory(pointCount * sizeof(Point))) : nullptr;
      if (points && !moved) return failProperty(kRuntimeOutOfMemory);
      for (uint16_t i = 0; i < pointCount; ++i) {
        moved[i] = points[i];
        // Separators are copied unshifted, so the text keeps its sub-path breaks.
        if (points[i].x == kSubpathSeparator) continue;
        moved[i].x = static_cast<int16_t>(std::clamp<int32_t>(points[i].x - shape.x, -32767, 32767));
        moved[i].y = static_cast<int16_t>(std::clamp<int32_t>(points[i].y - shape.y, INT16_MIN, INT16_MAX));
      }
      formatPointList(moved, pointCount, value);
      freeMemory(moved);
      return 1;
    }
    case kPropertyStartAngle: value.setUnsigned(arcStart); return 1;
    case kPropertyArcAngle: value.setUnsigned(arcSweep); return 1;
    case kPropertyRoundRadius: value.setUnsigned(cornerRadius); return 1;
    case kPropertyArrowSize: value.setUnsigned(arrowSize); return 1;
    case kPropertyMarkerDrawn: value.setText(booleanText(flags & kGraphicMarkersShown)); return 1;
    case kPropertyMarkerFilled: value.setText(booleanText(flags & kGraphicMarkersFilled)); return 1;
    case kPropertyMarkerLineSize: value.setUnsigned(markerLineSize); return 1;
    case kPropertyMarkerPoints: formatPointList(markers, markerCount, value); return 1;
    case kPropertyDashes: {
      std::string text;
      // Rebuilds the comma-separated form that parseDashes reads; a graphic without dashes answers
      // empty text.
      for (uint16_t i = 0; dashes && i < dashCount; ++i) {
        if (i) text += ',';
        text += std::to_string(dashes[i]);
      }
      value.setText(text.data(), static_cast<uint32_t>(text.size()));
      return 1;
    }
    case kPropertyStartArrow: value.setText(booleanText(flags & kGraphicStartArrow)); return 1;
    case kPropertyEndArrow: value.setText(booleanText(flags & kGraphicEndArrow)); return 1;
    case kPropertyAntialiased: value.setText(booleanText(flags & kGraphicAntialiased)); return 1;
    case kPropertyFillRule: setWord(value, kFillRuleWords[getFillRule()]); return 1;
    case kPropertyFillGradient: return getGradientProperty(fillGradient, value, key);
    case kPropertyStrokeGradient: return getGradientProperty(strokeGradient, value, key);
    case kPropertyCapStyle: {
      const uint16_t cap = getLineCap();
      // These numbers are the codes setProperty passes to setLineCap. Any code other than 0 and
      // 256 reads as "butt", and the join below treats "miter" the same way.
      setWord(value, cap == 0 ? "round" : cap == 256 ? "square" : "butt");
      return 1;
    }
    case kPropertyJoinStyle: {
      const uint16_t join = getLineJoin();
      setWord(value, join == 0 ? "round" : join == 4096 ? "bevel" : "miter");
      return 1;
    }
    case kPropertyMiterLimit: value.setNumber(miterLimit); return value.formatNumber();
    case kPropertyEditMode:
      // The mode is not stored as a value but follows from the editor now attached: none, the
      // gradient editor or the vertex editor.
      setWord(value, !editor                                    ? kEditModeNoneWord
                     : editor->getKind() == kGradientEditorKind ? kEditModeGradientWord
                                                                : kEditModePointsWord);
      return 1;
    default: return Control::getProperty(cardId, code, value, key, effective);
  }
}

int Graphic::setProperty(uint32_t cardId, int code, ScriptValue& value, StringRef name, StringRef key,
                         bool raw) {
  // Taken before any case runs, since recomputeRect may change the rect and finishChange needs
  // both the old and the new one. A case that breaks out of the switch reaches finishChange; one
  // that returns directly skips it.
  const Rect old = rect;
  int32_t n = 0;
  int changed = 0;
  switch (code) {
    case kPropertyLineSize:
    case kPropertyPenWidth:
    case kPropertyPenHeight: {
      int16_t width = 0;
      if (!parseInt16(propertyText(value), width)) return failPropertyWithText(kRuntimeNotAnInteger, value);
      lineSize = static_cast<uint16_t>(width);
      // The cached polygon must go before the rect is recomputed, so that nothing is derived from
      // the outline of the former width.
      dropPolygonCache();
      recomputeRect();
      break;
    }
    case kPropertyForegroundColor:
    case kPropertyForegroundPattern:
    case kPropertyBackgroundColor:
    case kPropertyBackgroundPattern: {
      const bool stroke = code == kPropertyForegroundColor || code == kPropertyForegroundPattern;
      // A colour or pattern takes the place of the gradient in the same slot, the reverse of what
      // setting a gradient does below. Empty text leaves the gradient alone. Control then stores
      // the value itself.
      if (!propertyText(value).isEmpty()) {
        Gradient*& gradient = stroke ? strokeGradient : fillGradient;
        freeGradient(gradient);
        gradient = nullptr;
      }
      return Control::setProperty(cardId, code, value, name, key, raw);
    }
    case kPropertyOpaque:
    case kPropertyFilled:
      if ((changed = setBooleanFlag(value, kGraphicFilled)) < 0) return 0;
      if (!changed) return 1;
      // Filling needs closed outlines, so turning it on closes the sub-paths. Turning it off does
      // not open them again.
      if ((flags & kGraphicFilled) && !closeSubpaths(points, pointCount))
        return failProperty(kRuntimeOutOfMemory);
      break;
    case kPropertyPolySides:
      if (!readInteger(value, n)) return 0;
      // Fewer than three sides make no polygon, so 0, 1 and 2 are raised to 3.
      sideCount = static_cast<uint16_t>(std::clamp<int32_t>(n, 3, kMaximumSideCount));
      dropPolygonCache();
      break;
    case kPropertyRoundEnds:
      if ((changed = setBooleanFlag(value, kGraphicCapRound)) <= 0) return changed + 1;
      break;
    case kPropertyAngle:
    case kPropertyStartAngle: {
      if (!readInteger(value, n)) return 0;
      // Brings any integer into 0 to 359. C++ keeps the sign in %, hence the added 360: -90 gives
      // 270, and 450 gives 90 + 360 = 450, then 90.
      const uint16_t angle = static_cast<uint16_t>(((n % 360) + 360) % 360);
      if (code == kPropertyStartAngle || getStyle() == kGraphicOval) arcStart = angle;
      else rotation = angle;
      dropPolygonCache();
      break;
    }
    case kPropertyStyle: {
      const StringRef text = propertyText(value);
      // The old style bits must be cleared first because the new code is OR-ed in; leftover bits
      // would combine into a different style. An unknown word raises no error and leaves a
      // rectangle.
      flags &= ~uint32_t{kStyleMask};
      uint32_t style = kGraphicRectangle;
      if (is(text, kStyleWords[kGraphicRoundRect])) style = kGraphicRoundRect;
      else if (is(text, kStyleWords[kGraphicPolygon])) style = kGraphicPolygon;
      else if (is(text, kStyleWords[kGraphicOval])) style = kGraphicOval;
      else if (is(text, kArcWord)) style = kGraphicOval, arcSweep = 90;
      else if (is(text, kStyleWords[kGraphicRegular])) style = kGraphicRegular;
      else if (is(text, kStyleWords[kGraphicCurve])) style = kGraphicCurve;
      else if (is(text, kLabelWord)) flags |= kGraphicShowLabel, lineSize = 0;
      else if (is(text, kStyleWords[kGraphicLine])) style = kGraphicLine;
      else if (is(text, kStyleWords[kGraphicPicture])) style = kGraphicPicture;
      flags |= style;
      // These three styles are drawn from the point list, so their rect has to be fitted to the
      // points again; the other styles keep the rect they have.
      if (style == kGraphicPolygon || style == kGraphicCurve || style == kGraphicLine) recomputeRect();
      dropPolygonCache();
      break;
    }
    case kPropertyShowName:
      if ((changed = setBooleanFlag(value, kGraphicShowLabel)) <= 0) return changed + 1;
      break;
    case kPropertyText:
      // For a picture the text is the picture's data, and empty text removes the picture. Other
      // styles treat the text as the label and fall through.
      if (getStyle() == kGraphicPicture) {
        const StringRef text = propertyText(value);
        delete picture;
        picture = text.isEmpty() ? nullptr : new (std::nothrow) FramePicture(text);
        if (!text.isEmpty() && !picture) return failProperty(kRuntimeOutOfMemory);
        break;
      }
      [[fallthrough]];
    case kPropertyLabel: {
      const StringRef text = propertyText(value);
      // Setting the same label again succeeds without a copy or a redraw.
      if ((flags & kGraphicHasLabel) && text.view() == StringRef(label, labelLength).view()) return 1;
      if (text.isEmpty()) {
        freeMemory(label);
        label = nullptr;
        labelLength = 0;
        flags &= ~uint32_t{kGraphicHasLabel};
      } else {
        // labelLength is 16 bits wide, so longer text is cut to its first 65535 bytes.
        const uint16_t length = toU16(static_cast<int32_t>(std::min<uint32_t>(text.length, UINT16_MAX)));
        // The copy is made before the old label is freed, so running out of memory leaves the
        // label intact. It has no terminating zero; labelLength is the only record of its end.
        char* copy = static_cast<char*>(allocateMemory(length));
        if (!copy) return failProperty(kRuntimeOutOfMemory);
        std::memcpy(copy, text.pointer, length);
        freeMemory(label);
        label = copy;
        labelLength = length;
        flags |= kGraphicHasLabel;
      }
      break;
    }
    case kPropertyPoints:
    case kPropertyRelativePoints: {
      // Relative points are offset from the shape rect as it stands before the change. It has to
      // be read here, because recomputeRect later fits the rect to the new points.
      const Rect shape = getShapeRect(rect);
      dropScaleSource();
      const int32_t dx = code == kPropertyRelativePoints ? shape.x : 0;
      const int32_t dy = code == kPropertyRelativePoints ? shape.y : 0;
      if (!replacePoints(points, pointCount, propertyText(value), dx, dy))
        return failProperty(kRuntimeOutOfMemory);
      // Keeps the rule that a filled graphic has closed sub-paths, since the new list may contain
      // open ones.
      if ((flags & kGraphicFilled) && !closeSubpaths(points, pointCount))
        return failProperty(kRuntimeOutOfMemory);
      recomputeRect();
      break;
    }
    case kPropertyArcAngle:
      if (!readInteger(value, n)) return 0;
      // Clamped rather than wrapped, unlike the start angle: 360 has to remain a full oval and
      // must not turn into 0.
      arcSweep = static_cast<uint16_t>(std::clamp<int32_t>(n, 0, 360));
      break;
    case kPropertyRoundRadius:
      if (!readInteger(value, n)) return 0;
      cornerRadius = toU16(n);
      dropPolygonCache();
      break;
    case kPropertyArrowSize:
      if (!readInteger(value, n)) return 0;
      arrowSize = toU16(n);
      recomputeRect();
      break;
    case kPropertyMarkerDrawn:
    case kPropertyStartArrow:
    case kPropertyEndArrow: {
      const uint32_t mask = code == kPropertyMarkerDrawn  ? kGraphicMarkersShown
                            : code == kPropertyStartArrow ? kGraphicStartArrow
                                                          : kGraphicEndArrow;
      if ((changed = setBooleanFlag(value, mask)) <= 0) return changed + 1;
      // Markers and arrowheads reach beyond the line itself, so showing or hiding one can change
      // the bounds.
      recomputeRect();
      break;
    }
    case kPropertyMarkerFilled:
      if ((changed = setBooleanFlag(value, kGraphicMarkersFilled)) <= 0) return changed + 1;
      if ((flags & kGraphicMarkersFilled) && !closeSubpaths(markers, markerCount))
        return failProperty(kRuntimeOutOfMemory);
      break;
    case kPropertyMarkerLineSize:
      if (!readInteger(value, n)) return 0;
      markerLineSize = toU16(n);
      recomputeRect();
      break;
    case kPropertyMarkerPoints: {
      const StringRef text = propertyText(value);
      if (text.isEmpty()) {
        // Empty text only hides the markers. The stored points stay and appear again when the
        // markers are shown.
        flags &= ~uint32_t{kGraphicMarkersShown};
      } else {
        if (!replacePoints(markers, markerCount, text, 0, 0)) return failProperty(kRuntimeOutOfMemory);
        flags |= kGraphicMarkersShown;
        if ((flags & kGraphicMarkersFilled) && !closeSubpaths(markers, markerCount))
          return failProperty(kRuntimeOutOfMemory);
      }
      recomputeRect();
      break;
    }
    case kPropertyDashes: {
      std::string pattern;
      bool keep = false;
      // Parsing and allocation both finish before the old dashes are freed, so an error leaves the
      // pattern unchanged.
      if (!parseDashes(propertyText(value), pattern, keep)) return 0;
      uint8_t* bytes = nullptr;
      if (keep) {
        bytes = static_cast<uint8_t*>(allocateMemory(static_cast<uint32_t>(pattern.size())));
        if (!bytes) return failProperty(kRuntimeOutOfMemory);
        std::memcpy(bytes, pattern.data(), pattern.size());
      }
      freeMemory(dashes);
      dashes = bytes;
      // dashes, dashCount and kGraphicHasDashes change together; save relies on the flag to decide
      // whether a count and bytes follow in the record.
      dashCount = keep ? static_cast<uint16_t>(pattern.size()) : 0;
      setFlags(keep, kGraphicHasDashes);
      break;
    }
    case kPropertyAntialiased:
      if ((changed = setBooleanFlag(value, kGraphicAntialiased)) <= 0) return changed + 1;
      break;
    case kPropertyFillRule: {
      const StringRef text = propertyText(value);
      if (is(text, kDefaultFillRuleWord)) {
        setFillRule(0);
        break;
      }
      // 3 means that no word matched, since the valid rules are 0 to 2.
      uint16_t rule = 3;
      for (uint16_t i = 0; i < 3; ++i)
        if (is(text, kFillRuleWords[i])) rule = i;
      if (rule == 3) return failPropertyWithText(kRuntimeBadFillRule, value);
      setFillRule(rule);
      break;
    }
    case kPropertyFillGradient:
    case kPropertyStrokeGradient: {
      const bool fill = code == kPropertyFillGradient;
      uint8_t gradientChanged = 0;
      if (!setGradientProperty(fill ? &fillGradient : &strokeGradient, value, key, &gradientChanged, rect))
        return 0;
      // A gradient takes the place of the slot's colour and pattern.
      if (fill ? fillGradient : strokeGradient) {
        const int slot = fill ? kFillSlot : kStrokeSlot;
        uint16_t index = 0;
        // Both lookups share `index`, and the pattern is looked up only after the colour is
        // removed, so each removal uses an index that is still current.
        if (findColorSlot(slot, index)) removeColorSlot(slot, index);
        if (findPatternSlot(slot, index)) removePatternSlot(slot, index);
      }
      break;
    }
    case kPropertyCapStyle: {
      const StringRef text = propertyText(value);
      if (is(text, "round")) setLineCap(0);
      else if (is(text, "square")) setLineCap(256);
      else if (is(text, "butt")) setLineCap(512);
      else return failPropertyWithText(kRuntimeBadLineCap, value);
      recomputeRect();
      break;
    }
    case kPropertyJoinStyle: {
      const StringRef text = propertyText(value);
      if (is(text, "round")) setLineJoin(0);
      else if (is(text, "bevel")) setLineJoin(4096);
      else if (is(text, "miter")) setLineJoin(8192);
      else return failPropertyWithText(kRuntimeBadLineJoin, value);
      recomputeRect();
      break;
    }
    case kPropertyMiterLimit: {
      double limit = 0;
      if (!parseNumberText(propertyText(value), limit, 0))
        return failPropertyWithText(kRuntimeNotAnInteger, value);
      // A limit below 1 is raised to 1, so 0.5 is stored as 1. The upper bound lies just under the
      // largest float, which keeps a huge number finite when it is narrowed.
      miterLimit = limit < 1 ? 1.0f : static_cast<float>(std::min(limit, 3.4e38));
      recomputeRect();
      break;
    }
    // Returns without finishChange, since this case changes no stored geometry itself.
    case kPropertyEditMode: setEditMode(propertyText(value)); return 1;
    case kPropertyCurrentFrame:
      // Without a picture to select a frame from, Control handles the property as it does for any
      // other control.
      if (getStyle() != kGraphicPicture || !picture)
        return Control::setProperty(cardId, code, value, name, key, raw);
      if (!readInteger(value, n)) return 0;
      (void)picture->selectFrame(toU16(n));  // no frame to select is no error
      break;
    default: return Control::setProperty(cardId, code, value, name, key, raw);
  }
  finishChange(old);
  return 1;
}
