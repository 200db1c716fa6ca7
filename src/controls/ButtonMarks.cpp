// Drawing the check-box and radio marks of buttons in looks 2, 4 and 5, and the look-4 radio-mark
// images.
#include "controls/ButtonMarks.h"

#include <cmath>
#include <new>
#include <numbers>

#include "graphics/DrawContext.h"
#include "images/Image.h"
#include "objects/BaseObject.h"
#include "objects/LookColors.h"
#include "platform/ThemeRenderer.h"

namespace {

// The look-4 radio marks, in the order of kRadioMarkGifs; null until made.
Image* gRadioMarkImages[kRadioMarkImageCount] = {};

// The greys of look 4: the outline of a disabled mark, and the fill while pressed.
const Color& shadeColor() { return gLookColors[4]; }
const Color& lightColor() { return gLookColors[2]; }

// The result is a square taken from the width alone; the height is not read. A 13-pixel box inset
// by 2 gives 9 x 9 at +2, +2, and a box too small for the inset gives size 0 instead of wrapping
// round in the unsigned field.
Rect insetBox(const Rect& box, int16_t by) {
  const int32_t side = static_cast<int32_t>(box.width) - 2 * by;
  const uint16_t size = static_cast<uint16_t>(side > 0 ? side : 0);
  return Rect{static_cast<int16_t>(box.x + by), static_cast<int16_t>(box.y + by), size, size};
}

// The tick inside a box: a short stroke down to the lower third and a long one up to the right.
void drawTick(DrawContext* context, const Rect& box, uint16_t width, int16_t dx, int16_t dy) {
  // The points are fixed offsets for a 13-pixel box, so the tick does not scale. dx and dy move it
  // as a whole, which is how the shadow is made.
  const Point points[] = {{static_cast<int16_t>(box.x + 3 + dx), static_cast<int16_t>(box.y + 6 + dy)},
                          {static_cast<int16_t>(box.x + 5 + dx), static_cast<int16_t>(box.y + 9 + dy)},
                          {static_cast<int16_t>(box.x + 10 + dx), static_cast<int16_t>(box.y + 3 + dy)}};
  context->setLineStyle(width, kLineSolid, kCapButt, kJoinBevel);
  context->strokePolyline(points, 3, false);
  // Width 0 is put back so that the outlines stroked after the tick do not take on its width.
  context->setLineStyle(0, kLineSolid, kCapButt, kJoinBevel);
}

// A 12-point outline (filled or stroked) of the circle that fills the square.
void drawDisk(DrawContext* context, const Rect& square, bool fill) {
  Point points[12];
  // The 1 comes off because pixels are counted inclusively: a 13-pixel square gives radius 6 round
  // x + 6, so the points run from x to x + 12 and stay inside the square.
  const double radius = (square.width - 1) / 2.0;
  const double cx = square.x + radius, cy = square.y + radius;
  for (int i = 0; i < 12; ++i) {
    // Steps of 30 degrees. With radius 6, point 1 is 5.196 right of and 3 below the centre, which
    // rounds to x + 11, y + 9.
    const double angle = i * std::numbers::pi / 6;
    points[i] = Point{static_cast<int16_t>(std::lround(cx + radius * std::cos(angle))),
                      static_cast<int16_t>(std::lround(cy + radius * std::sin(angle)))};
  }
  if (fill) context->fillPolygon(points, 12);
  else context->strokePolyline(points, 12, true);
}

// The centre dot of a set radio mark: a 4 x 2 and a 2 x 4 rectangle.
void drawDot(DrawContext* context, const Rect& box) {
  const int16_t cx = static_cast<int16_t>(box.x + kMarkSize / 2),
                cy = static_cast<int16_t>(box.y + kMarkSize / 2);
  // The two bars cross in a 2 x 2 middle and together make a 4 x 4 dot without its corners,
  // covering offsets 4 to 7 of the box both ways.
  const Rect dot[] = {{static_cast<int16_t>(cx - 2), static_cast<int16_t>(cy - 1), 4, 2},
                      {static_cast<int16_t>(cx - 1), static_cast<int16_t>(cy - 2), 2, 4}};
  context->fillRects(dot, 2);
}

}  // namespace

Rect markBox(const Rect& r, int16_t leftMargin) {
  // The height is widened to a signed type because a button may be lower than the mark. Height 21
  // puts the box 5 down; height 10 gives -3 / 2 = -1, plus 1, so the box starts at the top and
  // hangs out below.
  return Rect{static_cast<int16_t>(r.x + leftMargin - 2),
              static_cast<int16_t>(r.y + (static_cast<int32_t>(r.height) - kMarkSize) / 2 + 1), kMarkSize,
              kMarkSize};
}

void drawCheckMark(BaseObject& button, DrawContext* context, const Rect& box, uint16_t look,
                   const MarkState& state) {
  const Rect inside = insetBox(box, 2);
  if (look == kLookFlat) {
    if (state.disabled) {
      // A disabled box is just its outline: the return comes before the fill and the tick, so
      // hilited does not show.
      context->setForeColor(&shadeColor());
      context->strokeRect(&box);
      return;
    }
    const Rect face = insetBox(box, 1);
    if (state.pressedInside) context->setForeColor(&lightColor());
    else button.setDrawColor(context, kFillSlot, kColorPlain);
    context->fillRect(&face);
    button.setDrawColor(context, kStrokeSlot, kColorPlain);
    context->strokeRect(&box);
    if (!state.hilited) return;
    // The shadow goes first so that the tick covers it where they overlap; the stroke colour must
    // then be set again, as the shadow replaced it.
    context->setForeColor(&shadeColor());  // the tick's one-pixel shadow
    drawTick(context, box, 2, 1, 1);
    button.setDrawColor(context, kStrokeSlot, kColorPlain);
    drawTick(context, box, 2, 0, 0);
    return;
  }
  if (look == kLookClassic) {
    button.draw3dBorder(context, box, kBevelSunken, 2);
    button.setDrawColor(context, kFillSlot, state.pressedInside ? kColorHighlighted : kColorPlain);
    context->fillRect(&inside);
    if (!state.hilited) return;
    // The tick takes the highlighted colour while armed in this look alone; the other two ignore
    // armed.
    button.setDrawColor(context, kStrokeSlot, state.armed ? kColorHighlighted : kColorPlain);
    drawTick(context, box, 2, 0, 0);
    return;
  }
  // The one place where bevelled is read. Either border is given width 2, which matches the inset
  // of the area filled next.
  if (state.bevelled) button.draw3dBorder(context, box, kBevelSunken, 2);
  else button.drawPlainBorder(context, box, 2);
  button.setDrawColor(context, kFillSlot, kColorPlain);
  context->fillRect(&inside);
  if (!state.hilited) return;
  button.setDrawColor(context, kStrokeSlot, kColorPlain);
  drawTick(context, box, 1, 0, 0);
}

void drawRadioMark(BaseObject& button, DrawContext* context, const Rect& box, uint16_t look,
                   const MarkState& state) {
  // Three nested squares of 13, 11 and 9 pixels, giving circles of radius 6, 5 and 4 round the
  // same centre.
  const Rect outer = insetBox(box, 0), middle = insetBox(box, 1), inner = insetBox(box, 2);
  if (look == kLookFlat) {
    if (state.disabled) {
      context->setForeColor(&shadeColor());
      drawDisk(context, outer, false);
    } else if (Image* mark = gRadioMarkImages[(state.hilited ? 2 : 0) + (state.pressedInside ? 1 : 0)]) {
      // The index follows the order of the GIF table: hilited adds 2 and pressedInside adds 1, so
      // a set mark under a press takes image 3.
      mark->drawCentredAt(context, static_cast<int16_t>(box.x + kMarkSize / 2),
                          static_cast<int16_t>(box.y + kMarkSize / 2), false);
    }
    return;
  }
  if (look == kLookClassic) {
    // The disk is filled before the rings are stroked, so that the fill cannot cover them.
    button.setDrawColor(context, kFillSlot, state.pressedInside ? kColorHighlighted : kColorPlain);
    drawDisk(context, inner, true);
    button.setDrawColor(context, kBevelBSlot, kColorPlain);
    drawDisk(context, outer, false);
    button.setDrawColor(context, kBevelASlot, kColorPlain);
    drawDisk(context, middle, false);
  } else {
    button.setDrawColor(context, kFillSlot, kColorPlain);
    drawDisk(context, inner, true);
    button.setDrawColor(context, kBevelBSlot, kColorPlain);
    drawDisk(context, outer, false);
    button.setDrawColor(context, kStrokeSlot, kColorPlain);
    drawDisk(context, middle, false);
    button.setDrawColor(context, kBevelASlot, kColorPlain);
    // This ring has the same 12 points as the filled disk and so recolours its edge.
    drawDisk(context, inner, false);
  }
  // Both looks that draw with disks share this dot; look 4 has returned by now, its images
  // carrying the set state.
  if (state.hilited) {
    button.setDrawColor(context, kStrokeSlot, state.armed ? kColorHighlighted : kColorPlain);
    drawDot(context, box);
  }
}

bool createMarkImages() {
  bool made = true;
  for (int i = 0; i < kRadioMarkImageCount; ++i) {
    // Entries already made are passed over, so a repeated call tries the missing ones again and
    // leaks nothing.
    if (gRadioMarkImages[i]) continue;
    auto* mark = new (std::nothrow) Image();
    const MarkImageBytes& gif = kRadioMarkGifs[i];
    if (mark) mark->flags |= kImageKeepDecoded;
    if (!mark || !mark->setStoredBytes(StringRef(gif.bytes, gif.size))) {
      delete mark;
      made = false;
      continue;
    }
    mark->open();
    // Success is judged by the decoded state after the open. A failed image is closed before it is
    // deleted, and its entry stays null.
    if (!mark->isDecoded()) {
      mark->close();
      delete mark;
      made = false;
      continue;
    }
    // Stored only once decoded, so drawRadioMark needs no test beyond null.
    gRadioMarkImages[i] = mark;
  }
  return made;
}

void destroyMarkImages() {
  // The loop takes references, so that setting null clears the table itself; createMarkImages can
  // then fill it again.
  for (Image*& mark : gRadioMarkImages) {
    if (!mark) continue;
    mark->close();
    mark->releaseStoredData(true);
    delete mark;
    mark = nullptr;
  }
}
