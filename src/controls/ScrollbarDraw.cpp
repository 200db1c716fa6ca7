// Drawing a scrollbar, slider or progress bar in the current look.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "controls/Scrollbar.h"
#include "graphics/DrawContext.h"
#include "objects/LookColors.h"
#include "platform/Platform.h"
#include "values/NumberText.h"

namespace {

// The fixed greys of look 4: an inactive track, the thumb and the thumb while dragged.
const Color kFlatInactiveTrack{0, 0xE0E0, 0xE0E0, 0xE0E0, 0};
const Color kFlatThumb{0, 0xC0C0, 0xC0C0, 0xC0C0, 0};
const Color kFlatThumbDragged{0, 0xA0A0, 0xA0A0, 0xA0A0, 0};

// Takes 32-bit sums and narrows them to the 16-bit fields of a Rect. A negative width or height
// becomes 0 first, because the cast would turn -1 into 65535.
Rect rectOf(int32_t x, int32_t y, int32_t w, int32_t h) {
  return Rect{static_cast<int16_t>(x), static_cast<int16_t>(y),
              static_cast<uint16_t>(std::max<int32_t>(0, w)), static_cast<uint16_t>(std::max<int32_t>(0, h))};
}

}  // namespace

// Paints back to front: track, arrow buttons, then the progress fill or the thumb, and the border
// last so that it lies over their edges. With inLayer set, the layer, opacity and ink are left to
// the caller, and no grabbers are drawn.
void Scrollbar::draw(DrawContext* context, const Rect& clip, bool inLayer) {
  (void)clip;
  // The orientation bit is refreshed from the rect at every draw. A square bar counts as vertical,
  // since the width must exceed the height.
  flags = (flags & ~uint32_t{kStyleMask}) | (isHorizontal() ? kScrollbarHorizontal : 0);
  if (!inLayer) {
    // Scales a percentage to 0-255 in whole numbers: 50 gives 127, 100 gives 255.
    context->setOpacity(static_cast<uint8_t>(blendLevel * 255 / 100));
    context->setInk(ink);
    context->beginLayer(ink != kInkCopy);
  }
  const bool horizontal = isHorizontal();
  const bool inactive = isInactive();
  const bool flat = gLookCode == kLookFlat;
  Rect bar = getBarRect();
  // 1. The focus border, then the bar inside the border.
  if ((stateFlags & kHasFocus) && gLookCode == kLookPlain && showsFocusBorder())
    drawFocusBorder(context, rect, gFocusBorderWidth);
  // Kept from before the inset: the border is drawn on this rect, and drawThumb receives it too,
  // while track, buttons and progress fill use the smaller one.
  const Rect outer = bar;
  if (flags & kDrawsBorder) bar = insetRect(bar, flat ? 1 : lineWidth);
  // 2. The track.
  const bool plain = !isSlider() && !isProgress();
  if (gLookCode == kLookClassic && plain) {
    // The layer's dither of the text colour over the fill.
    setDrawColor(context, kFillSlot, kColorPlain);
    context->fillRect(&bar);
    setDrawColor(context, kStrokeSlot, kColorPlain);
    context->setFillStyle(kFillDimmed, nullptr, bar.x, bar.y);
    context->fillRect(&bar);
    // Back to solid, or the buttons and thumb that follow would be filled with the dimmed pattern
    // as well.
    context->setFillStyle(kFillSolid, nullptr, 0, 0);
  } else if (!inactive && (flags & kFillsBackground) &&
             (gLookCode == kLookPlain || isProgress() || !horizontal || (plain && flat))) {
    // A horizontal slider gets here only in the plain look; in the others it shows no track while
    // active.
    setDrawColor(context, kShadowSlot, kColorPlain);
    context->fillRect(&bar);
    if (plain && flat) {
      setDrawColor(context, kFrameSlot, kColorPlain);
      context->strokeRect(&bar);
    }
  } else if (inactive && flat) {
    // This grey does not depend on kFillsBackground, unlike the track of an active bar.
    context->setForeColor(&kFlatInactiveTrack);
    context->fillRect(&bar);
  }
  // 3. The arrow buttons of a plain bar.
  const int32_t t = horizontal ? bar.height : bar.width;
  // The buttons are squares as wide as the bar is thick inside its border, one at each end. They
  // are drawn for an inactive bar too.
  if (plain && t > 0) {
    const uint16_t side = static_cast<uint16_t>(t);
    // gPressedScrollbarPart is shared by the whole engine, so this bar's own kPressed bit is
    // needed as well; otherwise a press on one bar would show on the others.
    const bool backPressed = gPressedScrollbarPart == kPartLineBack && (stateFlags & kPressed);
    const bool forwardPressed = gPressedScrollbarPart == kPartLineForward && (stateFlags & kPressed);
    if (horizontal) {
      drawBevel(context, bar.x, bar.y, side, kArrowLeft, true, backPressed);
      drawBevel(context, static_cast<int16_t>(rectRight(bar) - t), bar.y, side, kArrowRight, true,
                forwardPressed);
    } else {
      drawBevel(context, bar.x, bar.y, side, kArrowUp, true, backPressed);
      drawBevel(context, bar.x, static_cast<int16_t>(rectBottom(bar) - t), side, kArrowDown, true,
                forwardPressed);
    }
  }
  // 4. The fill of a progress bar, or 5. the thumb.
  if (isProgress()) {
    const double range = endValue - startValue;
    const int32_t along = horizontal ? bar.width : bar.height;
    // An empty range fills nothing and avoids a division by zero. With range 0 to 200, value 50
    // and 120 pixels, 30 are filled. The clamp matters because setThumbPosition stores values
    // outside the range unchanged.
    const int32_t filled =
        range == 0 ? 0
                   : std::clamp<int32_t>(
                         saturateToInt32(std::trunc((thumbPosition - startValue) / range * along)), 0, along);
    setDrawColor(context, kHighlightSlot, kColorPlain);
    if (flat && horizontal) {
      const Rect band = rectOf(bar.x, bar.y, filled, bar.height);
      context->fillRect(&band);
    } else {
      const int32_t across = horizontal ? bar.height : bar.width;
      // Blocks are two thirds of the thickness long with gaps of 2, and at least 1 pixel so that a
      // very thin bar still shows some. At thickness 12 and 25 filled pixels, blocks start at 0,
      // 10 and 20, the last cut to 5.
      const int32_t block = std::max<int32_t>(1, across * 2 / 3);
      for (int32_t at = 0; at < filled; at += block + 2) {
        const int32_t n = std::min(block, filled - at);
        const Rect piece =
            horizontal ? rectOf(bar.x + at, bar.y, n, bar.height) : rectOf(bar.x, bar.y + at, bar.width, n);
        context->fillRect(&piece);
      }
    }
  } else {
    drawThumb(context, outer, inactive);
  }
  // 7. The border.
  if (flags & kDrawsBorder) {
    if (flags & kBevelled) draw3dBorder(context, outer, kBevelSunken, flat ? 1 : lineWidth);
    else drawPlainBorder(context, outer, flat ? 1 : lineWidth);
  }
  if (!inLayer) {
    // The grabbers come after the layer has ended and opacity and ink are reset, so the bar's own
    // blending does not affect them.
    context->endLayer();
    context->setOpacity(255);
    context->setInk(kInkCopy);
    if (stateFlags & kSelected) drawGrabbers(context);
  }
}

// Draws the ticks, the thumb and the value label, in that order. The label is outside the test for
// an empty thumb, so a slider can show its value without one.
void Scrollbar::drawThumb(DrawContext* context, const Rect& bar, bool inactive) {
  const Rect knob = getThumbRect(thumbPosition);
  const bool horizontal = isHorizontal();
  if (isSlider() && horizontal && gLookCode != kLookPlain) drawTicks(context, bar, knob);
  // An inactive plain bar shows no thumb, whereas a slider keeps its own.
  if (!isSlider() && inactive) return;
  if (!knob.isEmpty()) {
    if (gLookCode == kLookFlat && !isSlider()) {
      context->setForeColor((stateFlags & kScrollbarDragging) ? &kFlatThumbDragged : &kFlatThumb);
    } else if (gLookCode == kLookPlain || !(flags & kFillsBackground) || !owner ||
               owner->getType() != kFieldType) {
      setDrawColor(context, kFillSlot, kColorPlain);
    } else {
      // Outside the plain look, a background-filling bar owned by a field takes the thumb colour
      // from that field instead of from itself.
      owner->setDrawColor(context, kFillSlot, kColorPlain);
    }
    context->fillRect(&knob);
    // At depth 1 the thumb stays a bare fill, without grip, border or centre line.
    if (context->getDepth() != 1) {
      if (gLookCode == kLookFlat && !isSlider()) {
        // A grip of three short lines across the thumb's middle.
        setDrawColor(context, kFrameSlot, kColorPlain);
        const int32_t cx = knob.x + knob.width / 2, cy = knob.y + knob.height / 2;
        for (int32_t i = -2; i <= 2; i += 2) {
          if (horizontal)
            context->drawLine(static_cast<int16_t>(cx + i), static_cast<int16_t>(knob.y + 3),
                              static_cast<int16_t>(cx + i), static_cast<int16_t>(rectBottom(knob) - 4));
          else
            context->drawLine(static_cast<int16_t>(knob.x + 3), static_cast<int16_t>(cy + i),
                              static_cast<int16_t>(rectRight(knob) - 4), static_cast<int16_t>(cy + i));
        }
      } else if (flags & kBevelled) {
        draw3dBorder(context, knob, kBevelRaised, 2);
      } else {
        drawPlainBorder(context, knob, 2);
      }
      if (isSlider() && knob.width > 2 && knob.height > 2) {
        // The centre line and its shade.
        const int32_t cx = knob.x + knob.width / 2, cy = knob.y + knob.height / 2;
        for (int i = 0; i < 2; ++i) {
          setDrawColor(context, i == 0 ? kBevelASlot : kBevelBSlot, kColorPlain);
          if (horizontal)
            context->drawLine(static_cast<int16_t>(cx + i), static_cast<int16_t>(knob.y + 2),
                              static_cast<int16_t>(cx + i), static_cast<int16_t>(rectBottom(knob) - 3));
          else
            context->drawLine(static_cast<int16_t>(knob.x + 2), static_cast<int16_t>(cy + i),
                              static_cast<int16_t>(rectRight(knob) - 3), static_cast<int16_t>(cy + i));
        }
      }
    }
  }
  if (isSlider() && (flags & kScrollbarShowsValue)) drawLabel(context, knob);
}

void Scrollbar::drawTicks(DrawContext* context, const Rect& bar, const Rect& knob) {
  const double range = std::fabs(endValue - startValue);
  const double stepSize = pageIncrement - lineIncrement;
  const double count = stepSize == 0 ? 0 : range / std::fabs(stepSize);
  // The default range 65535 and step 8192 - 512 = 7680 give 8.53, so 8 ticks. A count below 1 or
  // above 65534 gives none, and only the two end marks remain.
  const int32_t ticks = count >= 1 && count <= 65534 ? static_cast<int32_t>(count) : 0;
  setDrawColor(context, kStrokeSlot, kColorPlain);
  const int32_t y = rectBottom(knob) + 2;
  const int32_t knobWidth = knob.width;
  const int32_t start = gLookCode == kLookFlat ? bar.x + 7 : bar.x;
  const int32_t width = gLookCode == kLookFlat ? bar.width - 11 : bar.width;
  for (int32_t i = 1; i <= ticks; ++i) {
    // Divides the travel of the thumb's centre into ticks + 1 parts, multiplying first so that
    // rounding does not add up. With start 0, width 100, a thumb of 11 and 8 ticks, they fall at
    // 15, 25 and so on to 85.
    const int32_t x = start + knobWidth / 2 + i * (width - knobWidth + 1) / (ticks + 1);
    context->drawLine(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x),
                      static_cast<int16_t>(y + 2));
  }
  // The end marks are one pixel longer and sit where the thumb's centre is at either end of its
  // travel: 5 and 94 in the same example.
  for (int32_t x : {start + knobWidth / 2, start + width - knobWidth + knobWidth / 2})
    context->drawLine(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x),
                      static_cast<int16_t>(y + 3));
}

void Scrollbar::drawLabel(DrawContext* context, const Rect& knob) {
  PlatformFont* font = getEffectiveFont();
  if (!font) return;
  const bool horizontal = isHorizontal();
  const int32_t knobHeight = horizontal ? knob.height : 0;
  // Drops the label when the font's ascent does not fit in the height left over by a horizontal
  // thumb; a vertical slider is tested against its full height.
  if (font->ascent >= rect.height - knobHeight) return;
  char text[64];
  const uint32_t n = formatValue(thumbPosition, text, sizeof text);
  const int32_t width = context->measureText(font, text, static_cast<uint16_t>(n), false);
  int32_t x = 0, y = 0;
  if (horizontal) {
    x = knob.x + knob.width / 2 - width / 2;
    // Keeps the centred text inside the bar. The left edge is applied last, so text wider than the
    // bar starts there and runs over on the right.
    x = std::max<int32_t>(rect.x, std::min<int32_t>(x, rectRight(rect) - width));
    if (gLookCode == kLookPlain)
      y = rect.y + font->ascent + ((stateFlags & kHasFocus) ? gFocusBorderWidth : 0);
    else y = rectBottom(rect) - font->descent;
  } else {
    // A vertical slider centres its label in the space to the right of the track, level with the
    // thumb.
    const int32_t left = rect.x + trackThickness;
    x = left + (rectRight(rect) - left - width) / 2;
    // y is the baseline, so half the ascent is added to centre the digits: a thumb at 50, 20 high,
    // with ascent 12 gives 66.
    y = knob.y + knob.height / 2 + font->ascent / 2;
  }
  setDrawColor(context, kStrokeSlot, kColorPlain);
  context->drawText(static_cast<int16_t>(x), static_cast<int16_t>(y), text, static_cast<uint16_t>(n), font,
                    false, false);
}
