// Scrollbars: the value and its range, the properties, the record, and the pointer and keys.
#include "controls/Scrollbar.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "objects/Card.h"
#include "objects/Group.h"
#include "objects/PropertyErrors.h"
#include "objects/Stack.h"
#include "objects/Tools.h"
#include "platform/Platform.h"
#include "script/EngineMessages.h"
#include "script/ErrorCodes.h"
#include "script/Parameter.h"
#include "shell/Allocator.h"
#include "shell/Application.h"
#include "stackfile/RecordTags.h"
#include "stackfile/StreamIO.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"

// Runs a bar that acts as a scrollbar, a slider or a progress bar over a numeric range that may
// also run backwards. Keys, drags and repeat ticks all go through setValue, which clamps the
// value, redraws and sends the messages. layout derives the track thickness, getBarRect uses it,
// and getThumbRect and partAtPointer build on that, so layout has to run after the rectangle or
// the label's format changes. A press either starts a drag that mouseMove continues or stores the
// pressed part in a global and starts a chain of timed ticks; the release ends both. The record
// keeps the values scaled to the range, and load converts them back once the range is known.
uint8_t gProportionalThumbs = 1;
// The wait after the first step is longer than the one between later steps, so a short click moves
// the bar only once.
uint16_t gRepeatDelay = 400;
uint16_t gRepeatInterval = 100;
uint16_t gStillDownInterval = 10;
// One variable serves all bars. kPartNone ends the repeat chain at its next tick, and setValue
// reads it to tell a held arrow from other changes.
uint8_t gPressedScrollbarPart = kPartNone;
// Drags are reckoned from this value and not from the last move, so rounding does not add up and a
// pointer that went past the end picks the thumb up again at the same spot.
double gDragStartValue = 0;

namespace {

// Files at or below this version stored the rectangle with the focus border.
constexpr char kFocusBorderInRectVersion[] = "1.0";
// These two stand in for missing range texts, so they must spell the range for which setRangeEnd
// drops the texts.
constexpr char kDefaultStartText[] = "0";
constexpr char kDefaultEndText[] = "65535";
// The words of style and orientation.
constexpr char kStyleScrollbar[] = "scrollbar";
constexpr char kStyleSlider[] = "slider";
constexpr char kStyleProgress[] = "progress";
constexpr char kHorizontalWord[] = "horizontal";
constexpr char kVerticalWord[] = "vertical";
// Where the thumb drag began along the bar.
int32_t gDragStartPointer = 0;
// A press found on the thumb (beyond the ScrollbarPart values).
constexpr int kPartThumb = 7;

// Keysyms the keys handle.
constexpr uint32_t kKeyHome = 0xFF50;
constexpr uint32_t kKeyLeft = 0xFF51;
constexpr uint32_t kKeyUp = 0xFF52;
constexpr uint32_t kKeyRight = 0xFF53;
constexpr uint32_t kKeyDown = 0xFF54;
constexpr uint32_t kKeyPageUp = 0xFF55;
constexpr uint32_t kKeyPageDown = 0xFF56;
constexpr uint32_t kKeyEnd = 0xFF57;

// The copy comes from allocateMemory because its owner releases it with freeMemory. Null gives
// null, and so does a failed allocation.
char* copyText(const char* text) {
  if (!text) return nullptr;
  const size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(allocateMemory(static_cast<uint32_t>(n)));
  if (copy) std::memcpy(copy, text, n);
  return copy;
}

// A magnitude of the record: truncated toward zero and kept within 0-65535, so that a reversed
// range (a negative scale) or values past the range do not wrap.
uint16_t recordMagnitude(double value) {
  // Written as a negated test so that NaN also ends here; converting it to an integer would be
  // undefined.
  if (!(value > 0)) return 0;
  if (value >= 65535) return 65535;
  return static_cast<uint16_t>(value);
}

// value × numerator / denominator truncated toward zero; 0 for a zero denominator.
int32_t scaled(double value, double numerator, double denominator) {
  if (denominator == 0) return 0;
  // The quotient is truncated and saturated, so a value far outside the range gives an extreme
  // position and no overflow.
  return saturateToInt32(std::trunc(value * numerator / denominator));
}

}  // namespace

Scrollbar::Scrollbar() {
  flags = (flags & ~uint32_t{kStyleMask}) | kScrollbarHorizontal | kTakesFocus;
  rect.width = 20;
  rect.height = 20;
}

// The range texts are duplicated because each bar frees its own in the destructor.
Scrollbar::Scrollbar(const Scrollbar& other)
    : Control(other),
      thumbPosition(other.thumbPosition),
      thumbSize(other.thumbSize),
      lineIncrement(other.lineIncrement),
      pageIncrement(other.pageIncrement),
      trackThickness(other.trackThickness),
      formatWidth(other.formatWidth),
      formatDecimals(other.formatDecimals),
      formatMinDecimals(other.formatMinDecimals),
      startText(copyText(other.startText)),
      endText(copyText(other.endText)),
      startValue(other.startValue),
      endValue(other.endValue) {}

Scrollbar::~Scrollbar() {
  freeMemory(startText);
  freeMemory(endText);
}

bool Scrollbar::isEmbedded() const {
  if (!owner || owner->getType() != kGroupType) return false;
  const Group* group = static_cast<const Group*>(owner);
  // Only the two bars the group itself holds count; a scrollbar that merely lies in a group is not
  // embedded.
  return group->horizontalBar == this || group->verticalBar == this;
}

// --- The value ---------------------------------------------------------------------------------

bool Scrollbar::isInactive() const {
  if (flags & kDisabled) return true;
  // A thumb as large as the range leaves nothing to scroll. The exact comparison works because
  // setValue cuts an oversized thumb to precisely this difference.
  return gLookCode != kLookPlain && !isSlider() && !isProgress() &&
         std::fabs(endValue - startValue) == thumbSize;
}

// Moves the thumb without clamping and without any message, unlike setValue.
void Scrollbar::setThumbPosition(double position) {
  if (position == thumbPosition) return;
  // The old thumb rectangle has to be taken before the position changes, or the place it leaves
  // would not be redrawn.
  const Rect before = getThumbRect(thumbPosition);
  thumbPosition = position;
  if ((flags & kScrollbarShowsValue) && gLookCode == kLookPlain) {
    redrawRect(rect, false);
    return;
  }
  redrawRect(unionRect(before, getThumbRect(thumbPosition)), false);
}

// Takes the numbers as given: nothing is clamped, redrawn or sent. The page step equals the thumb,
// and the range starts at 0.
void Scrollbar::configure(double position, double thumb, double line, double end) {
  thumbPosition = position;
  thumbSize = thumb;
  pageIncrement = thumb;
  lineIncrement = line;
  endValue = end;
  startValue = 0;
}

// The rectangle grows across the bar on both sides, so the inside keeps its thickness. Going from
// 2 to 4 turns a horizontal bar at y 100 with height 20 into y 98 and height 24.
void Scrollbar::setBorderWidth(uint8_t width) {
  const int32_t change = int32_t{width} - lineWidth;
  lineWidth = width;
  Rect r = rect;
  if (isHorizontal()) {
    r.y = static_cast<int16_t>(r.y - change);
    r.height = static_cast<uint16_t>(std::max<int32_t>(0, r.height + 2 * change));
  } else {
    r.x = static_cast<int16_t>(r.x - change);
    r.width = static_cast<uint16_t>(std::max<int32_t>(0, r.width + 2 * change));
  }
  rect = r;
}

// `room` must be at least 1, since room - 1 would wrap at 0. Longer text is cut, and the result is
// the length without the terminator.
uint32_t Scrollbar::formatValue(double value, char* out, uint32_t room) const {
  ScriptValue text(nullptr, nullptr, nullptr);
  text.setFormattedNumber(value, formatWidth, formatDecimals, formatMinDecimals);
  const StringRef t = text.getText();
  const uint32_t n = std::min<uint32_t>(t.length, room - 1);
  std::memcpy(out, t.pointer, n);
  out[n] = '\0';
  return n;
}

bool Scrollbar::setValue(double value, int message) {
  // The thumb is cut to the range first; otherwise the limit below could fall before the start
  // value.
  if (std::fabs(endValue - startValue) < thumbSize) thumbSize = std::fabs(endValue - startValue);
  // A scrollbar's value is the near edge of its thumb, so it stops one thumb short of the end: on
  // 0 to 100 with a thumb of 20, a value of 95 becomes 80. On 100 to 0 the lowest value is 20.
  // Sliders and progress bars reach the end value itself.
  const double c = (isSlider() || isProgress()) ? 0 : thumbSize;
  if (endValue > startValue) {
    value = std::min(std::max(value, startValue), endValue - c);
  } else {
    value = std::max(std::min(value, startValue), endValue + c);
  }
  const bool changed = value != thumbPosition;
  thumbPosition = value;
  // A held line arrow goes on sending its message at the end of the range, though the value no
  // longer moves. Other unchanged values stop here.
  if (!changed && gPressedScrollbarPart != kPartLineBack && gPressedScrollbarPart != kPartLineForward)
    return false;
  // A bar that is closed or hidden takes the value without redrawing or sending anything.
  if (!openCount || (!(flags & kVisible) && !gShowInvisibleObjects)) return changed;
  if (changed) redrawRect(rect, true);
  // The text lives in a local buffer, so both messages carry the same value even if a handler
  // changes the bar in between.
  char text[64];
  const uint32_t n = formatValue(value, text, sizeof text);
  const StringRef valueText(text, n);
  const SendStatus status =
      sendMessageWithText(engineMessageText(static_cast<EngineMessage>(message)), valueText);
  // The general message is the fallback when the specific one was passed on or not handled. It is
  // not sent again when it was the first message.
  if ((status == kSendPassed || status == kSendNotHandled) && message != kMessageScrollValueChanged)
    (void)sendMessageWithText(engineMessageText(kMessageScrollValueChanged), valueText);  // a notice
  return changed;
}

// --- Geometry ----------------------------------------------------------------------------------

int32_t Scrollbar::thickness() const {
  // Measured on the bar rectangle and not on rect, so a focus border or a value label is left out;
  // length() does the same.
  const Rect bar = getBarRect();
  return isHorizontal() ? bar.height : bar.width;
}

int32_t Scrollbar::length() const {
  const Rect bar = getBarRect();
  return isHorizontal() ? bar.width : bar.height;
}

void Scrollbar::layout() {
  const bool horizontal = isHorizontal();
  flags = (flags & ~uint32_t{kStyleMask}) | (horizontal ? kScrollbarHorizontal : 0);
  const bool focused = (stateFlags & kHasFocus) && gLookCode == kLookPlain;
  const int32_t focus = focused ? 2 * gFocusBorderWidth : 0;
  // Without a label the track takes the full cross size of the rectangle.
  if (!(flags & kScrollbarShowsValue)) {
    trackThickness = horizontal ? rect.height : rect.width;
    return;
  }
  PlatformFont* font = getEffectiveFont();
  if (horizontal) {
    if (gLookCode == kLookPlain) {
      // The label takes one line of text off the height: 40 high with an ascent of 12 and a
      // descent of 3 leaves 25 for the track when there is no focus border.
      const int32_t lineHeight = font ? font->ascent + font->descent : 0;
      trackThickness = static_cast<uint16_t>(std::max<int32_t>(0, rect.height - focus - lineHeight));
    } else {
      trackThickness = rect.height;
    }
    return;
  }
  const int32_t w = std::max<int32_t>(0, rect.width - focus);
  // The label must hold the widest of the format width and the two range texts. Without an end
  // text, 5 is the length of the default "65535".
  int32_t n = std::max<int32_t>(1, formatWidth);
  if (startText) n = std::max<int32_t>(n, static_cast<int32_t>(std::strlen(startText)));
  n = std::max<int32_t>(n, endText ? static_cast<int32_t>(std::strlen(endText)) : 5);
  const int32_t digit =
      font && gPlatform ? gPlatform->measureText(font, reinterpret_cast<const uint8_t*>("0"), 1, false) : 0;
  // t is the label's width in digits of the font. With w = 100 and t = 30 the track gets 100 - 30
  // * 70 / 100 - 30 = 49.
  const int32_t t = n * digit;
  // The label takes its share of the width; a zero width leaves no bar.
  trackThickness = w == 0 ? 0 : static_cast<uint16_t>(std::max<int32_t>(0, w - t * (w - t) / w - t));
}

Rect Scrollbar::getBarRect() const {
  Rect bar = rect;
  if ((stateFlags & kHasFocus) && gLookCode == kLookPlain && showsFocusBorder())
    bar = insetRect(bar, gFocusBorderWidth);
  if ((flags & kScrollbarShowsValue) && (gLookCode == kLookPlain || !isHorizontal())) {
    if (isHorizontal()) {
      // With a label above it, a horizontal bar sits at the bottom of the rectangle; a vertical
      // one keeps to the left, with the label on its right. The minimum stops a track thicker than
      // the rectangle from reaching outside it.
      bar.y = static_cast<int16_t>(bar.y + bar.height - std::min<int32_t>(bar.height, trackThickness));
      bar.height = std::min<uint16_t>(bar.height, trackThickness);
    } else {
      bar.width = std::min<uint16_t>(bar.width, trackThickness);
    }
  }
  return bar;
}

Rect Scrollbar::getThumbRect(double value) const {
  // Works for any value, not just the current one, so callers can ask where the thumb was and
  // where it will be. An empty rectangle means there is no thumb.
  const bool horizontal = isHorizontal();
  Rect r = getBarRect();
  if (flags & kDrawsBorder) {
    if (gLookCode == kLookFlat) r = insetRect(r, 1);
    else if (!(isSlider() && horizontal && gLookCode != kLookPlain)) r = insetRect(r, lineWidth);
  }
  // Along and across the bar, whatever its direction.
  int32_t start = horizontal ? r.x : r.y;
  int32_t along = horizontal ? r.width : r.height;
  int32_t crossStart = horizontal ? r.y : r.x;
  int32_t across = horizontal ? r.height : r.width;
  // Range and offset both keep their signs, so a reversed range needs no special case: from 100 to
  // 0, the value 75 gives -25 / -100, a quarter of the way.
  const double range = endValue - startValue;
  const double offset = value - startValue;
  int32_t thumbStart = start, thumbLength = 0, thumbCrossStart = crossStart, thumbAcross = across;
  if (isProgress()) return Rect{};
  if (isSlider()) {
    if (!horizontal) {
      thumbLength = 30;
      // The knob's own length is taken off the travel, so the end value puts its far edge on the
      // bar's end. With 230 along, the middle value starts the knob at 100.
      thumbStart = start + scaled(along - 30, offset, range);
    } else {
      int32_t knob = 0;
      if (gLookCode == kLookPlain) {
        knob = 30;
      } else if (gLookCode == kLookFlat) {
        // The travel starts 7 in and loses 11 in all before the knob is taken off: 200 along
        // leaves 189, and a knob of 15 then has 174 to move in.
        start += 7;
        along -= 11;
        knob = 15;
        thumbAcross = std::min<int32_t>(across, 16);
      } else {
        // Below 26 across the knob shrinks in proportion: 13 across gives 13 * 11 / 26, which
        // truncates to 5.
        knob = across >= 26 ? 11 : across * 11 / 26;
        thumbAcross = std::max<int32_t>(0, std::min<int32_t>(across, 26) - 6);
      }
      thumbLength = knob;
      thumbStart = start + scaled(along - knob, offset, range);
    }
  } else {
    // A bar no longer than three times its thickness shows no thumb, so 60 by 20 has none and 61
    // by 20 has one.
    if (thumbSize == 0 || (horizontal ? rect.width <= 3 * rect.height : rect.height <= 3 * rect.width))
      return Rect{};
    if (gProportionalThumbs) {
      // The track between two arrows as long as the bar is thick: 200 along and 20 across give
      // 161.
      const int32_t t = along - 2 * across + 1;
      // A thumb as large as the range fills the track. The test also keeps an empty range out of
      // the divisions below.
      if (range == 0 || std::fabs(range) == thumbSize) {
        thumbStart = start + across;
        thumbLength = t - 1;
      } else {
        thumbStart = start + across + scaled(t, offset, range);
        // With a track of 161, a range of 0 to 100, a thumb of 25 and a value of 50, the thumb
        // starts 80 after the arrow and is 40 long.
        thumbLength = scaled(t, thumbSize, std::fabs(range));
        const int32_t minimum = gLookCode == kLookFlat ? across : 8;
        if (thumbLength < minimum) {
          // A thumb raised to the minimum would run into the far arrow, so on a rising range it
          // moves back by a share of the added length. The share grows with the value and reaches
          // the whole addition at the end; the next line keeps the thumb off the first arrow.
          thumbStart -= scaled(minimum - thumbLength, value + thumbSize - startValue, std::fabs(range));
          thumbStart = std::max(thumbStart, start + across);
          thumbLength = minimum;
        }
      }
    } else {
      thumbLength = 17;
      // The value stops one thumb short of the end, so that shorter span is matched to the travel:
      // on 0 to 100 with a thumb of 20, the value 80 puts the thumb at the far end. A zero divisor
      // makes scaled return 0, which leaves it at the start.
      const double divisor = range < 0 ? range + thumbSize : range - thumbSize;
      thumbStart = start + across + scaled(along - 2 * across - 17, offset, divisor);
    }
  }
  // The sizes are cast to unsigned below, so a negative length in a very small bar would become a
  // huge one.
  thumbLength = std::max<int32_t>(0, thumbLength);
  thumbAcross = std::max<int32_t>(0, thumbAcross);
  if (horizontal)
    return Rect{static_cast<int16_t>(thumbStart), static_cast<int16_t>(thumbCrossStart),
                static_cast<uint16_t>(thumbLength), static_cast<uint16_t>(thumbAcross)};
  return Rect{static_cast<int16_t>(thumbCrossStart), static_cast<int16_t>(thumbStart),
              static_cast<uint16_t>(thumbAcross), static_cast<uint16_t>(thumbLength)};
}

void Scrollbar::setRect(const Rect& newRect) {
  // layout must follow, because the track thickness is derived from the rectangle.
  rect = newRect;
  layout();
}

void Scrollbar::open() {
  Control::open();
  // Runs on the first open only. It sets the border to 2 whatever it was and widens sides of
  // exactly 16 to 20.
  if (openCount == 1) {
    lineWidth = 2;
    if (rect.width == 16) rect.width = 20;
    if (rect.height == 16) rect.height = 20;
  }
  layout();
}

// --- The record --------------------------------------------------------------------------------

int Scrollbar::save(FileStream* stream, uint32_t options) {
  // Each write happens only while the result is still kStreamOk, so the first failure is what the
  // caller gets. The order of the fields must match load.
  int r = writeByte(kScrollbarTag, stream);
  if (r == kStreamOk) r = saveCommonRecord(stream, (options & 1) != 0, true);
  if (r == kStreamOk && (flags & kScrollbarValuesStored)) {
    const double range = endValue - startValue;
    // Maps the range onto the record's scale, so on 0 to 200 the position 50 is written as a
    // quarter of the scale. An empty range gives 0 and avoids the division.
    const double k = range == 0 ? 0 : kScrollbarScale / range;
    // No absolute value is needed here: on a reversed range the factor and the distance from the
    // start are both negative.
    r = writeU16BigEndian(recordMagnitude(k * (thumbPosition - startValue)), stream);
    // The thumb and the steps are magnitudes: on a reversed range k is negative, and the
    // steps take the range's sign back when read.
    if (r == kStreamOk) r = writeU16BigEndian(recordMagnitude(std::fabs(thumbSize * k)), stream);
    if (r == kStreamOk) r = writeU16BigEndian(recordMagnitude(std::fabs(k * lineIncrement)), stream);
    if (r == kStreamOk) r = writeU16BigEndian(recordMagnitude(std::fabs(k * pageIncrement)), stream);
  }
  if (r == kStreamOk && (flags & kScrollbarValuesStored) && (flags & kScrollbarRangeStored)) {
    r = writeLengthPrefixedString(startText, stream, 2);
    if (r == kStreamOk) r = writeLengthPrefixedString(endText, stream, 2);
    // The number format shares the flag of the range texts, so changing the format alone must set
    // that flag too.
    if (r == kStreamOk) r = writeU16BigEndian(formatWidth, stream);
    if (r == kStreamOk) r = writeU16BigEndian(formatDecimals, stream);
    if (r == kStreamOk) r = writeU16BigEndian(formatMinDecimals, stream);
  }
  if (r == kStreamOk) r = saveCustomPropertySets(stream);
  return r;
}

int Scrollbar::load(FileStream* stream, const char* versionText) {
  int r = loadCommonRecord(stream, versionText);
  if (r != kStreamOk) return r;
  if (flags & kScrollbarValuesStored) {
    uint16_t stored[4] = {};
    for (uint16_t& v : stored)
      if ((r = readU16BigEndian(v, stream)) != kStreamOk) return r;
    // These are still positions on the record's scale; they cannot be converted until the range
    // texts, which come later in the record, are read.
    thumbPosition = stored[0];
    thumbSize = stored[1];
    lineIncrement = stored[2];
    pageIncrement = stored[3];
    if (flags & kScrollbarRangeStored) {
      // The old texts are released and both pointers cleared first, so a read that fails cannot
      // leave a pointer to freed memory.
      freeMemory(startText);
      freeMemory(endText);
      startText = endText = nullptr;
      if ((r = readLengthPrefixedString(startText, stream, 2)) != kStreamOk) return r;
      if ((r = readLengthPrefixedString(endText, stream, 2)) != kStreamOk) return r;
      double parsed = 0;
      // A text that is missing or is no number leaves the range end as it was.
      if (startText && parseNumberText(StringRef::fromCString(startText), parsed, 0)) startValue = parsed;
      if (endText && parseNumberText(StringRef::fromCString(endText), parsed, 0)) endValue = parsed;
      if ((r = readU16BigEndian(formatWidth, stream)) != kStreamOk) return r;
      if ((r = readU16BigEndian(formatDecimals, stream)) != kStreamOk) return r;
      if ((r = readU16BigEndian(formatMinDecimals, stream)) != kStreamOk) return r;
    }
    // The reverse of the factor in save: a quarter of the scale on 0 to 200 gives 50 again. The
    // stored numbers are whole, so a value may come back off by up to one step of the scale.
    const double f = (endValue - startValue) / kScrollbarScale;
    thumbPosition = startValue + f * thumbPosition;
    // The thumb stays positive while the two steps below take the sign of the range.
    thumbSize *= std::fabs(f);
    lineIncrement *= f;
    pageIncrement *= f;
  }
  if ((r = loadCustomPropertySets(stream)) != kStreamOk) return r;
  // Only the first three characters are compared, so a longer text such as "1.0.5" counts as 1.0.
  if (versionText && std::strncmp(versionText, kFocusBorderInRectVersion, 3) <= 0 && (flags & kTakesFocus)) {
    int32_t inset = gFocusBorderWidth;
    rect = insetRect(rect, inset);
    if (isHorizontal() && (flags & kScrollbarShowsValue)) rect = insetRect(rect, 4);
  }
  return kStreamOk;
}

// --- Properties --------------------------------------------------------------------------------

int Scrollbar::getProperty(uint32_t cardId, int code, ScriptValue& value, StringRef key, bool effective) {
  auto number = [&](double v) {
    value.setFormattedNumber(v, formatWidth, formatDecimals, formatMinDecimals);
    return 1;
  };
  switch (code) {
    case kPropertyNumberFormat: {
      char pattern[128];
      const uint32_t n =
          formatNumberPattern(formatWidth, formatDecimals, formatMinDecimals, pattern, sizeof pattern);
      // The length is capped at the buffer in case the pattern is reported longer than it.
      value.setText(pattern, std::min<uint32_t>(n, sizeof pattern - 1));
      return 1;
    }
    case kPropertyStyle:
      value.setText(StringRef::fromCString(isSlider()     ? kStyleSlider
                                           : isProgress() ? kStyleProgress
                                                          : kStyleScrollbar));
      return 1;
    case kPropertyThumbSize: return number(thumbSize);
    case kPropertyThumbPosition: return number(thumbPosition);
    case kPropertyLineIncrement: return number(lineIncrement);
    case kPropertyPageIncrement: return number(pageIncrement);
    case kPropertyOrientation:
      value.setText(StringRef::fromCString(isHorizontal() ? kHorizontalWord : kVerticalWord));
      return 1;
    case kPropertyStartValue:
      // The range ends are returned as they were written, not through the number format, so "1.50"
      // stays "1.50".
      value.setText(StringRef::fromCString(startText ? startText : kDefaultStartText));
      return 1;
    case kPropertyEndValue:
      value.setText(StringRef::fromCString(endText ? endText : kDefaultEndText));
      return 1;
    case kPropertyShowValue: value.setText(booleanText(flags & kScrollbarShowsValue)); return 1;
    default: return Control::getProperty(cardId, code, value, key, effective);
  }
}

// Shared by both range ends; the references below choose the number and its text. The current
// position then goes through setValue again, so it is clamped to the new range and reported if it
// moved.
int Scrollbar::setRangeEnd(bool isStart, ScriptValue& value) {
  const StringRef text = propertyText(value);
  double& end = isStart ? startValue : endValue;
  char*& endTextRef = isStart ? startText : endText;
  // An empty text is no error: the number then becomes this default.
  double parsed = isStart ? 0 : kScrollbarScale;
  if (text.length && !parseNumberText(text, parsed, 0)) {
    ScriptValue::recordError(kRuntimeBadInteger, 0, 0, text);
    return 0;
  }
  end = parsed;
  if (text.length) {
    char* copy = static_cast<char*>(allocateMemory(text.length + 1));
    if (!copy) return 0;
    // The text reference has a length and no terminator, while the stored range texts are read as
    // C strings.
    std::memcpy(copy, text.pointer, text.length);
    copy[text.length] = '\0';
    freeMemory(endTextRef);
    endTextRef = copy;
  }
  // The default range needs no texts of its own, so they are dropped and save leaves them out.
  if (startValue == 0 && endValue == kScrollbarScale) {
    freeMemory(startText);
    freeMemory(endText);
    startText = endText = nullptr;
    flags &= ~uint32_t{kScrollbarRangeStored};
  } else {
    flags |= kScrollbarRangeStored;
  }
  (void)setValue(thumbPosition, kMessageScrollValueChanged);
  return 1;
}

int Scrollbar::setProperty(uint32_t cardId, int code, ScriptValue& value, StringRef name, StringRef key,
                           bool raw) {
  // Arrays go to the base before the text below would empty them.
  if (takesArrayValue(code)) return Control::setProperty(cardId, code, value, name, key, raw);
  const StringRef text = propertyText(value);
  double number = 0;
  auto needNumber = [&]() {
    if (parseNumberText(text, number, 0)) return true;
    ScriptValue::recordError(kRuntimeBadInteger, 0, 0, text);
    return false;
  };
  // Steps keep the sign of the range.
  auto signedStep = [&](double v) { return endValue > startValue ? std::fabs(v) : -std::fabs(v); };
  // The state is noted before the change, so that setting a property to the value it already has
  // causes no layout and no redraw at the end.
  const Rect before = rect;
  const double wasPosition = thumbPosition, wasSize = thumbSize, wasLine = lineIncrement,
               wasPage = pageIncrement, wasStart = startValue, wasEnd = endValue;
  const uint32_t wasFlags = flags;
  const uint16_t wasFormat[3] = {formatWidth, formatDecimals, formatMinDecimals};
  switch (code) {
    case kPropertyNumberFormat: {
      uint16_t w = formatWidth, d = formatDecimals, m = formatMinDecimals;
      if (!parseNumberPattern(text, w, d, m)) {
        ScriptValue::recordError(kRuntimeBadInteger, 0, 0, text);
        return 0;
      }
      if (w != formatWidth || d != formatDecimals || m != formatMinDecimals) {
        formatWidth = w, formatDecimals = d, formatMinDecimals = m;
        // save writes the format only under this flag.
        flags |= kScrollbarRangeStored;
      }
      break;
    }
    case kPropertyStyle: {
      // Both style bits are cleared first, so any word other than "slider" or "progress" gives a
      // plain scrollbar.
      flags &= ~(kScrollbarSlider | kScrollbarProgress);
      if (text.equalsNoCase(StringRef::fromCString(kStyleSlider))) flags |= kScrollbarSlider;
      else if (text.equalsNoCase(StringRef::fromCString(kStyleProgress))) flags |= kScrollbarProgress;
      // Only sliders show their value, so changing the style away from slider drops the label as
      // well.
      if (!isSlider()) flags &= ~kScrollbarShowsValue;
      break;
    }
    case kPropertyThumbSize:
      if (!needNumber()) return 0;
      if (number != thumbSize) {
        // setValue cuts the thumb to the range, so the steps must be taken from it afterwards: 150
        // on a range of 0 to 100 gives a thumb and a page step of 100.
        thumbSize = number;
        (void)setValue(thumbPosition, kMessageScrollValueChanged);
        pageIncrement = thumbSize;
        lineIncrement = thumbSize * kLineIncrementFraction;
      }
      break;
    case kPropertyThumbPosition:
      if (!needNumber()) return 0;
      (void)setValue(number, kMessageScrollValueChanged);
      break;
    case kPropertyLineIncrement:
      if (!needNumber()) return 0;
      lineIncrement = signedStep(number);
      break;
    case kPropertyPageIncrement:
      if (!needNumber()) return 0;
      pageIncrement = signedStep(number);
      break;
    case kPropertyStartValue:
    case kPropertyEndValue:
      if (!setRangeEnd(code == kPropertyStartValue, value)) return 0;
      break;
    case kPropertyShowValue: {
      bool changed = false;
      if (!parseBooleanFlag(text, flags, kScrollbarShowsValue, changed)) {
        ScriptValue::recordError(kRuntimeBadBoolean, 0, 0, text);
        return 0;
      }
      if (!isSlider()) flags &= ~kScrollbarShowsValue;
      break;
    }
    default: return Control::setProperty(cardId, code, value, name, key, raw);
  }
  // From now on save writes the values. The comparison below adds this bit to the old flags too,
  // so that setting it does not count as a change by itself.
  flags |= kScrollbarValuesStored;
  const bool changed = wasPosition != thumbPosition || wasSize != thumbSize || wasLine != lineIncrement ||
                       wasPage != pageIncrement || wasStart != startValue || wasEnd != endValue ||
                       (wasFlags | kScrollbarValuesStored) != flags || wasFormat[0] != formatWidth ||
                       wasFormat[1] != formatDecimals || wasFormat[2] != formatMinDecimals;
  if (changed && openCount) {
    layout();
    redrawRect(unionRect(before, rect), true);
  }
  return 1;
}

// --- Keys --------------------------------------------------------------------------------------

bool Scrollbar::keyDown(const char* text, uint32_t keysym) {
  // The script sees the key first, and if it handles it the bar does not move. A bar with
  // kNoMessages skips this and acts at once.
  if (!(stateFlags & kNoMessages) && BaseObject::keyDown(text, keysym)) return true;
  switch (keysym) {
    case kKeyHome: (void)setValue(0, kMessageScrollToStart); break;
    case kKeyLeft:
    case kKeyUp: (void)setValue(thumbPosition - lineIncrement, kMessageScrollLineBack); break;
    case kKeyRight:
    case kKeyDown: (void)setValue(thumbPosition + lineIncrement, kMessageScrollLineForward); break;
    case kKeyPageUp: (void)setValue(thumbPosition - pageIncrement, kMessageScrollPageBack); break;
    case kKeyPageDown: (void)setValue(thumbPosition + pageIncrement, kMessageScrollPageForward); break;
    // The clamp in setValue applies here too, so End on 0 to 100 with a thumb of 20 gives 80.
    case kKeyEnd: (void)setValue(endValue, kMessageScrollToEnd); break;
    // A key the bar has no use for returns here, before the release notice is sent.
    default: return false;
  }
  (void)sendMessageWithNumber(engineMessageText(kMessagePointerReleased), 1);  // a notice
  return true;
}

// --- Pointer -----------------------------------------------------------------------------------

int Scrollbar::partAtPointer(bool shift) const {
  const bool horizontal = isHorizontal();
  const Rect bar = getBarRect();
  const int32_t at = horizontal ? lastPointerX - bar.x : lastPointerY - bar.y;
  // The arrows are one less than the bar's thickness: a 200 by 20 bar has them below 19 and from
  // 181 on. A slider has none, so only a pointer beyond its ends counts as an arrow.
  const int32_t arrow = isSlider() ? 0 : thickness() - 1;
  if (at < arrow) return shift ? kPartToStart : kPartLineBack;
  if (at >= length() - arrow) return shift ? kPartToEnd : kPartLineForward;
  const Rect thumb = getThumbRect(thumbPosition);
  // The thumb rectangle is in the same coordinates as the bar, so the bar's start is taken off to
  // compare it with `at`.
  const int32_t thumbStart = (horizontal ? thumb.x : thumb.y) - (horizontal ? bar.x : bar.y);
  const int32_t thumbLength = horizontal ? thumb.width : thumb.height;
  if (thumbLength == 0 || at < thumbStart) return at < thumbStart ? kPartPageBack : kPartPageForward;
  if (at >= thumbStart + thumbLength) return kPartPageForward;
  return kPartThumb;
}

bool Scrollbar::mouseDown(uint16_t button) {
  // A second button pressed during a press is refused, so the bar follows one press at a time.
  if (stateFlags & kPressed) return false;
  if (stateFlags & kTrackingMenu) return BaseObject::mouseDown(button);
  stateFlags |= kPressed;
  if ((flags & kTakesFocus) && !(stateFlags & kHasFocus) && gLookCode != kLookFlat)
    if (Card* card = getOwningCard()) (void)card->setFocusTo(this);
  const int tool = toolInForce(this);
  // A bar with kNoMessages works as a control whichever tool is chosen.
  const bool browsing = tool == kToolBrowse || (stateFlags & kNoMessages);
  const bool horizontal = isHorizontal();
  const int32_t pointer = horizontal ? lastPointerX : lastPointerY;
  if (button == 1 && browsing) {
    (void)sendMessageWithNumber(engineMessageText(kMessagePointerPressed), 1);  // a notice
    // The script has had its notice, but the bar takes no part in the press. Clearing the flag
    // makes mouseUp ignore the release.
    if (isProgress() || isInactive()) {
      stateFlags &= ~uint32_t{kPressed};
      return false;
    }
    const int part = partAtPointer((gModifierKeys & kShiftKeyBit) != 0);
    switch (part) {
      case kPartToStart: (void)setValue(0, kMessageScrollToStart); break;
      case kPartToEnd: (void)setValue(endValue, kMessageScrollToEnd); break;
      case kPartLineBack:
      case kPartLineForward:
      case kPartPageBack:
      case kPartPageForward:
        // The part must be set before the tick is delivered, because the tick steps by it. The
        // first step is made within this call, and the tick also schedules the next one.
        gPressedScrollbarPart = static_cast<uint8_t>(part);
        deliverTimedMessage(engineMessageText(kMessageTimerTick), nullptr);
        redrawRect(rect, false);
        break;
      default:
        // Only the thumb is left: the press starts a drag from the present value and pointer
        // position.
        stateFlags |= kScrollbarDragging;
        gDragStartValue = thumbPosition;
        gDragStartPointer = pointer;
        redrawRect(rect, false);
        break;
    }
    return true;
  }
  if (button == 2 && browsing) {
    // The middle button moves the thumb to the pointer and then drags it, unless the script
    // handles the press.
    if (sendMessageWithNumber(engineMessageText(kMessagePointerPressed), 2) == kSendHandled) return true;
    if (isProgress()) return true;
    const Rect bar = getBarRect();
    const int32_t along = horizontal ? lastPointerX - bar.x : lastPointerY - bar.y;
    // The space at each end that the jump leaves out: half of a slider's 30 knob, about half of a
    // fixed 17 thumb, or the arrow.
    const int32_t a = isSlider() ? 15 : !gProportionalThumbs ? 8 : thickness() - 1;
    double s = startValue;
    // Half a thumb is taken off in the range's direction, so the thumb's middle and not its edge
    // lands under the pointer.
    if (!isSlider() && gProportionalThumbs) s += (endValue > startValue ? -thumbSize : thumbSize) / 2;
    const int32_t span = length() - 2 * a;
    // On a 200 by 20 bar from 0 to 100 with a thumb of 20, the pointer at 100 gives -10 + 100 * 81
    // / 162 = 40, and the thumb covers 40 to 60.
    const double jumped = span == 0 ? s : s + (endValue - startValue) * (along - a) / span;
    stateFlags |= kScrollbarDragging;
    (void)setValue(jumped, kMessageScrollValueChanged);
    // Read after setValue, so the drag starts from the clamped value and not from the one asked
    // for.
    gDragStartValue = thumbPosition;
    gDragStartPointer = pointer;
    return true;
  }
  if (button == 3 && browsing) {
    (void)sendMessageWithNumber(engineMessageText(kMessagePointerPressed), 3);  // a notice
    return true;
  }
  // The help tool does its work on the release, where the help message is sent.
  if (tool == kToolHelp) return true;
  if (tool == kToolPointer || tool == kToolScrollbar) return handleMouseDown(true);
  stateFlags &= ~uint32_t{kPressed};
  return false;
}

void Scrollbar::endDrag() {
  if (stateFlags & kScrollbarDragging) {
    stateFlags &= ~uint32_t{kScrollbarDragging};
    redrawRect(rect, false);
  } else {
    // The part is cleared before the redraw, so the drawing finds no part held. This also stops
    // the repeat, since a tick still to come finds kPartNone.
    const uint8_t part = gPressedScrollbarPart;
    gPressedScrollbarPart = kPartNone;
    if (part == kPartLineBack || part == kPartLineForward) redrawRect(rect, false);
  }
}

bool Scrollbar::mouseUp(uint16_t button) {
  // A release without a press the bar kept is not the bar's own.
  if (!(stateFlags & kPressed)) return false;
  if (stateFlags & kTrackingMenu) return BaseObject::mouseUp(button);
  stateFlags &= ~uint32_t{kPressed};
  const int tool = toolInForce(this);
  const bool browsing = tool == kToolBrowse || (stateFlags & kNoMessages);
  if (browsing) {
    // The drag or repeat ends before the script is told, so a handler finds the bar at rest.
    if (button == 1 || button == 2) endDrag();
    const bool inside = rectContains(rect, lastPointerX, lastPointerY);
    // a notice
    (void)sendMessageWithNumber(
        engineMessageText(inside ? kMessagePointerReleased : kMessagePointerReleasedOutside), button);
    return true;
  }
  if (tool == kToolHelp) {
    (void)sendHelpMessage();  // a notice
    return true;
  }
  if (tool == kToolPointer || tool == kToolScrollbar) return finishPointerRelease();
  return false;
}

bool Scrollbar::mouseDoubleDown(uint16_t button) {
  // The second press of a double click counts as a plain press, so fast clicking on an arrow steps
  // every time; mouseDoubleUp is its counterpart.
  if (button == 1 && (toolInForce(this) == kToolBrowse || (stateFlags & kNoMessages))) return mouseDown(1);
  return Control::mouseDoubleDown(button);
}

bool Scrollbar::mouseDoubleUp(uint16_t button) {
  if (button == 1 && (toolInForce(this) == kToolBrowse || (stateFlags & kNoMessages))) return mouseUp(1);
  return Control::mouseDoubleUp(button);
}

bool Scrollbar::mouseMove(int16_t x, int16_t y) {
  if (!(flags & kVisible) && !gShowInvisibleObjects) return false;
  const int tool = toolInForce(this);
  const bool browsing = tool == kToolBrowse || (stateFlags & kNoMessages);
  // Kept even when the move is not used below: the part test, the page steps and the release all
  // read the last pointer position.
  lastPointerX = x;
  lastPointerY = y;
  if (stateFlags & kScrollbarDragging) {
    const bool horizontal = isHorizontal();
    const int32_t d = (horizontal ? x : y) - gDragStartPointer;
    const int32_t l = length();
    const double range = endValue - startValue;
    double value = gDragStartValue;
    if (isSlider()) {
      // k is the part of the length the knob does not travel over. A vertical slider 234 long with
      // a border of 2 has k = 34, so a move of 50 is a quarter of the remaining 200 and of the
      // range.
      const int32_t k = !horizontal                 ? 2 * lineWidth + 30
                        : gLookCode == kLookClassic ? 11
                                                    : 30 - 2 * lineWidth;
      if (l - k != 0) value += d * range / (l - k);
    } else if (gProportionalThumbs) {
      // The same track length as in getThumbRect, so the thumb keeps up with the pointer; 200 by
      // 20 gives 161.
      const int32_t divisor = l - 2 * thickness() + 1;
      if (divisor != 0) value += d * range / divisor;
    } else {
      const int32_t divisor = l - 2 * thickness() - 17;
      // A fixed thumb covers the range less one thumb in its travel, as in getThumbRect.
      if (divisor != 0) value += d * (range - thumbSize) / divisor;
    }
    (void)setValue(value, kMessageScrollValueChanged);
    return true;
  }
  // An embedded bar skips the common move handling and only tells whether the pointer is on it or
  // it is pressed. mouseLeave leaves it out in the same way.
  if (isEmbedded()) return rectContains(rect, x, y) || (stateFlags & kPressed);
  if (browsing && ((flags & kDisabled) || isInactive())) return false;
  return handleMouseMove(x, y);
}

void Scrollbar::mouseLeave() {
  if (isEmbedded()) return;
  handleMouseLeave();
}

void Scrollbar::step(int part) {
  // A scrollbar's page step is one line short, so a line of the old page stays in view: a page of
  // 100 and a line of 10 move it by 90. A slider moves the full page.
  const double page = isSlider() ? pageIncrement : pageIncrement - lineIncrement;
  switch (part) {
    case kPartLineBack: (void)setValue(thumbPosition - lineIncrement, kMessageScrollLineBack); break;
    case kPartLineForward: (void)setValue(thumbPosition + lineIncrement, kMessageScrollLineForward); break;
    case kPartPageBack:
    case kPartPageForward: {
      const bool back = part == kPartPageBack;
      (void)setValue(thumbPosition + (back ? -page : page),
                     back ? kMessageScrollPageBack : kMessageScrollPageForward);
      // The page steps stop once the thumb has passed the pointer.
      const Rect thumb = getThumbRect(thumbPosition);
      const bool horizontal = isHorizontal();
      const int32_t pointer = horizontal ? lastPointerX : lastPointerY;
      const int32_t thumbStart = horizontal ? thumb.x : thumb.y;
      const int32_t thumbEnd = thumbStart + (horizontal ? thumb.width : thumb.height);
      // Clearing the part ends the chain at its next tick. Paging forward to a pointer at 150 goes
      // on while the thumb ends at 120 and stops once it ends at 160.
      if (back ? thumbStart <= pointer : thumbEnd > pointer) gPressedScrollbarPart = kPartNone;
      break;
    }
    default: break;
  }
}

void Scrollbar::deliverTimedMessage(StringRef name, Parameter* parameters) {
  // The press uses one message name and the repeats another, which tells the first tick with its
  // longer delay from the rest. Other names go to the base class along with their parameters.
  const bool first = name.equalsNoCase(engineMessageText(kMessageTimerTick));
  if (!first && !name.equalsNoCase(engineMessageText(kMessageRepeatTick))) {
    Control::deliverTimedMessage(name, parameters);
    return;
  }
  deleteParameterList(parameters);
  // The press and the part are looked at only after this wait, because either may have changed
  // during it.
  if (gPlatform) (void)gPlatform->wait(gStillDownInterval / 1000.0, 1, 0);
  // The button is up though the bar still counts as pressed, so the release is carried out here;
  // otherwise the repeat would go on.
  if ((stateFlags & kPressed) && gPlatform && !gPlatform->isMouseButtonDown(0, nullptr)) {
    (void)mouseUp(1);
    return;
  }
  if (gPressedScrollbarPart == kPartNone) return;
  // The next tick is scheduled before the step, whose messages run script handlers. If the step
  // clears the part, that tick simply returns.
  if (gPlatform)
    (void)gPlatform->scheduleMessage(this, engineMessageText(kMessageRepeatTick),
                                     first ? gRepeatDelay : gRepeatInterval);
  step(gPressedScrollbarPart);
  // An owner other than a card is told after each step, so that it can follow its bars.
  if (owner && owner->getType() != kCardType) static_cast<Control*>(owner)->scrollbarsChanged();
}
