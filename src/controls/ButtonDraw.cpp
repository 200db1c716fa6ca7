// Drawing a button in looks 2, 4 and 5: frame, shadow, default ring, fill, label lines, icon,
// check-box and radio marks and the decoration of its menu mode.
#include <algorithm>
#include <vector>

#include "controls/Button.h"
#include "controls/ButtonMarks.h"
#include "graphics/DrawContext.h"
#include "images/Image.h"
#include "platform/FontService.h"
#include "text/Field.h"
#include "text/TextRun.h"

uint16_t gMnemonicUnderlineOffset = 2;
Color gHighlightColor{0, 0xFFFF, 0xFFFF, 0xFFFF, 0};

namespace {

// The dotted focus frame of look 5, drawn inverting the pixels under it.
constexpr uint8_t kDottedDashes[] = {1, 1};
constexpr uint8_t kInkInvert = 10;
// An x that starts a new polyline in strokePolyline's points.
constexpr int16_t kNewPolyline = INT16_MIN;
// menuItemKind of a separator line in a menu built from text.
constexpr uint8_t kMenuItemSeparator = 2;
// The corner size of rounded-rectangle buttons.
constexpr uint16_t kRoundCorner = 2 * kRoundRectRadius;

// Positions are worked out in 32 bits and pinned to the 16-bit range here, so a far-off value such
// as 40000 becomes 32767 instead of wrapping to the opposite side.
int16_t clamp16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }
Point pointAt(int32_t x, int32_t y) { return Point{clamp16(x), clamp16(y)}; }
// A negative size becomes 0, so callers can subtract borders, shadows or arrow boxes wider than
// the rectangle and get an empty one, not a huge one.
Rect rectOf(int32_t x, int32_t y, int32_t w, int32_t h) {
  return Rect{clamp16(x), clamp16(y), static_cast<uint16_t>(std::clamp<int32_t>(w, 0, UINT16_MAX)),
              static_cast<uint16_t>(std::clamp<int32_t>(h, 0, UINT16_MAX))};
}
// The rectangle without its right part of width `part` (the arrow box of option menus and combo
// boxes), and that part.
Rect leftOf(const Rect& r, int32_t part) { return rectOf(r.x, r.y, r.width - part, r.height); }
Rect rightPart(const Rect& r, int32_t part) { return rectOf(rectRight(r) - part, r.y, part, r.height); }

// One paint of a button: the looks, states and text metrics every step reads.
class ButtonPainter {
 public:
  // Reads the button's state once, so every step of the paint sees the same values. The clip is
  // held by reference and must outlive the painter. The order matters near the end: hiliteLook
  // reads press and marked.
  ButtonPainter(Button& button, DrawContext* context, const Rect& clip) : b(button), cx(context), clip(clip) {
    flat = gLookCode == kLookFlat;
    classic = gLookCode == kLookClassic;
    plain = !flat && !classic;
    style = b.getStyle();
    disabled = (b.flags & kDisabled) != 0;
    hilited = b.isHilited();
    armed = b.isArmed();
    focused = (b.stateFlags & kHasFocus) != 0;
    border = (b.flags & kDrawsBorder) != 0;
    bevelled = (b.flags & kBevelled) != 0;
    autoArm = (b.flags & kButtonAutoArm) != 0;
    // Zero without the border flag, while b.lineWidth keeps its value. Steps that draw an edge
    // even without that flag therefore read b.lineWidth instead.
    borderWidth = border ? b.lineWidth : 0;
    pressedInside = b.getPointerState() == 2;
    menu = b.isMenu();
    option = menu && b.getMenuMode() == kMenuModeOption;
    combo = menu && b.getMenuMode() == kMenuModeCombo;
    cascade = menu && b.getMenuMode() == kMenuModeCascade;
    // A check box or radio button that shows an icon gets no mark; the icon stands for its state.
    marked = b.isCheckOrRadio() && !(b.flags & kButtonShowIcon);
    // Fills the font's name, size, style and handle and returns the line height. The handle can be
    // null, so the metrics below fall back to 0.
    lineHeight = b.getEffectiveTextStyle(fontName, fontSize, textStyle, font);
    ascent = font ? font->ascent : 0;
    descent = font ? font->descent : 0;
    twoByte = font && font->twoByte;
    // A native push button: look 4's bevelled, bordered standard button that fills without a
    // shadow. Its fill stays the button's own: no renderer draws one.
    nativePush = flat && style == kButtonStyleStandard && bevelled && border && !autoArm &&
                 (b.flags & kFillsBackground) && !(b.flags & kShowsShadow);
    // The pixels by which the label and icon move right and down to look pushed in: 1 in look 5
    // for a hilited, bevelled standard button or an icon-showing check box or radio button, else
    // 0.
    press = bevelled && hilited && classic &&
                    (style == kButtonStyleStandard || (b.isCheckOrRadio() && (b.flags & kButtonShowIcon)))
                ? 1
                : 0;
    // Chooses the highlighted colours for fill and text. Three cases ask for them: hilited with
    // the hilite fill, armed with the arm fill, or armed without a border outside look 2. A button
    // that shifts its content or draws a mark shows its state that way and keeps the plain
    // colours.
    hiliteLook = ((hilited && (b.flags & kButtonHiliteFill)) || (armed && (b.flags & kButtonArmFill)) ||
                  (armed && !border && !plain)) &&
                 !press && !marked;
  }

  void paint();

 private:
  void fill(const Rect& r);
  void drawDefaultRing(Rect& r);
  void drawStyleFrame(const Rect& r);
  void drawDefaultFrame(const Rect& r);
  void setTextColor();
  // centreY and iconDrawn go back to paint, which draws the icon itself when this returns early or
  // has no icon to place beside the text.
  void drawLabel(const Rect& r, int32_t centreX, int32_t& centreY, bool& iconDrawn);
  void drawLabelLine(int32_t x, int32_t y, int32_t width, const Rect& r, StringRef line, uint32_t lineStart);
  void drawText(int32_t x, int32_t y, StringRef text);
  void drawOutline4(const Rect& r);
  void drawDefaultRing4(const Rect& r);
  void drawOptionArrow4(const Rect& box);
  void drawComboFrame(const Rect& r);
  void drawOptionFrame(const Rect& r);
  void drawPulldownFrame(const Rect& r);
  void drawPushFrame(const Rect& r);
  void drawCascadeArrow(const Rect& r);
  void drawTabs(const Rect& r);
  int32_t measure(StringRef text) {
    return cx->measureText(font, text.chars(),
                           static_cast<uint16_t>(std::min<uint32_t>(text.length, UINT16_MAX)), twoByte);
  }

  Button& b;
  DrawContext* cx;
  const Rect& clip;
  bool flat, classic, plain;
  uint32_t style;
  bool disabled, hilited, armed, focused, border, bevelled, autoArm, pressedInside;
  bool menu, option, combo, cascade, marked, nativePush, hiliteLook;
  int32_t borderWidth, press;
  const char* fontName = nullptr;
  uint16_t fontSize = 0, textStyle = 0;
  PlatformFont* font = nullptr;
  int32_t lineHeight, ascent, descent;
  bool twoByte;
};

// Works from the outside in: r starts as the whole rectangle and loses the title strip, the
// shadow, the focus border and the default ring in turn, and each later step draws in what is
// left. Moving a step changes where the following ones land.
void ButtonPainter::paint() {
  // 2. The rectangle without the title area and the shadow.
  Rect r = b.rect;
  // The left edge moves right and the right edge stays: x 10, width 200 and a labelWidth of 60
  // leave x 70, width 140. drawLabel puts the button's name in the freed strip.
  if (b.labelWidth) r = rectFromEdges(r.x + b.labelWidth, r.y, rectRight(r), rectBottom(r));
  // The distance is taken as a signed byte: 0xFC means -4, a shadow towards the upper left.
  const int32_t shadow = (b.flags & kShowsShadow) ? static_cast<int8_t>(b.shadowDistance) : 0;
  const int32_t away = std::abs(shadow);
  // A shadow to the upper left needs its room there, so the origin moves as well as the size.
  // drawDefaultFrame adds the same distance back to find the area the shadow covers.
  if (shadow < 0) r = rectOf(r.x + away, r.y + away, r.width - away, r.height - away);
  else r = rectOf(r.x, r.y, r.width - away, r.height - away);
  // 3. Look 2's focus border.
  if (plain && focused && (border || !autoArm) && b.showsFocusBorder() && !b.isTabs()) {
    // The condition matches growsByFocusBorder, which says when focus enlarges the rectangle.
    // Taking the same width off again keeps the content in place, so the two tests must change
    // together.
    b.drawFocusBorder(cx, r, gFocusBorderWidth);
    r = insetRect(r, gFocusBorderWidth);
  }
  // 5. A combo box: its frame, then the text field draws itself.
  bool framed = false;
  if (combo) {
    fill(r);
    drawComboFrame(r);
    framed = true;
    if (b.textField) {
      // The field is drawn as nested, within the layer already begun for the button. It may leave
      // a clip of its own, so the button's is set again afterwards.
      b.textField->draw(cx, clip, true);
      cx->setClip(&clip);
    }
  }
  // 6. The centre of the content.
  const int32_t centreX = b.leftMargin + r.x + (int32_t{r.width} - b.rightMargin - b.leftMargin) / 2;
  // The middle of the space between the margins: y 0, height 40, top margin 4 and bottom margin 8
  // give 4 + 0 + 28 / 2 = 18.
  int32_t centreY = b.topMargin + r.y + (int32_t{r.height} - b.topMargin - b.bottomMargin) / 2;
  bool iconDrawn = false;
  // A combo box without its field, such as a closed one, draws its label in the field's place. Its
  // fill and frame are already done, which framed records.
  if (!combo || !b.textField) {
    // 8. Fill, default ring and the style's frame.
    if (!framed) {
      // The fill comes first because the ring and frame are drawn over its edges. drawDefaultRing
      // then shrinks r, so the frame and the label fall inside the ring.
      fill(r);
      if (b.stateFlags & kButtonRingShown) drawDefaultRing(r);
      drawStyleFrame(r);
    }
    // 9 to 11. The label.
    setTextColor();
    drawLabel(r, centreX, centreY, iconDrawn);
  }
  // 12. The marks of check boxes and radio buttons.
  if (marked && (hilited || !(b.flags & kButtonMarksOnlyWhenHilited))) {
    // The mark routines stand outside this class, so the states they need are handed over in a
    // small record.
    MarkState state;
    state.hilited = hilited;
    state.pressedInside = pressedInside;
    state.armed = armed;
    state.disabled = disabled;
    state.bevelled = bevelled;
    const Rect box = markBox(r, b.leftMargin);
    if (style == kButtonStyleCheckBox) drawCheckMark(b, cx, box, gLookCode, state);
    else drawRadioMark(b, cx, box, gLookCode, state);
  }
  // 13. An icon without a label, centred.
  if (!iconDrawn && (b.flags & kButtonShowIcon) && b.iconImage)
    b.iconImage->drawCentredAt(cx, clamp16(centreX + press), clamp16(centreY + press), hilited);
}

void ButtonPainter::fill(const Rect& bounds) {
  if (!(b.flags & kFillsBackground)) return;
  Rect area = bounds;
  // The fill stays clear of the border, but goes in by half its width for a rounded rectangle: a
  // border of 4 insets it by 2.
  if (border) area = insetRect(area, style == kButtonStyleRoundRect ? borderWidth / 2 : borderWidth);
  // The ring has not yet shrunk the rectangle at this point, so look 2's 4 pixels are taken off
  // here. The number must match the inset in drawDefaultRing.
  if (plain && (b.stateFlags & kButtonRingShown)) area = insetRect(area, 4);
  // Leaves the tab row unfilled; drawTabs paints the face of each tab itself. With an ascent of 12
  // the fill starts 19 pixels below the top.
  if (b.isTabs()) area = rectFromEdges(area.x, bounds.y + ascent + 7, rectRight(area), rectBottom(area));
  if (area.isEmpty()) return;
  b.setDrawColor(cx, kFillSlot, hiliteLook ? kColorHighlighted : kColorPlain);
  if (style == kButtonStyleRoundRect) cx->fillRoundRect(&area, kRoundCorner);
  else if (style == kButtonStyleOval) cx->fillArc(&area, 0, 360);
  else cx->fillRect(&area);
  // Back to a solid fill style, since the frames and text that follow draw through the same
  // context.
  cx->setFillStyle(kFillSolid, nullptr, 0, 0);
}

// Draws the ring along the edge of r and shrinks r past it: 4 pixels in look 2, 3 in look 4 and 1
// in look 5.
void ButtonPainter::drawDefaultRing(Rect& r) {
  if (plain) {
    // Half the line width, at least 1, is sunken and a one-pixel line follows inside it. A line
    // width of 6 gives 3 + 1 and fills the 4 pixels exactly; a width of 2 gives 1 + 1 and leaves a
    // gap of 2.
    const uint16_t half = static_cast<uint16_t>(std::max(1, b.lineWidth / 2));
    b.draw3dBorder(cx, r, kBevelSunken, half);
    b.drawPlainBorder(cx, insetRect(r, half), 1);
    r = insetRect(r, 4);
  } else if (flat) {
    drawDefaultRing4(r);
    r = insetRect(r, 3);
  } else {
    b.drawPlainBorder(cx, r, 1);
    r = insetRect(r, 1);
  }
}

void ButtonPainter::drawStyleFrame(const Rect& r) {
  if (style == kButtonStyleRoundRect) {
    if (!border) return;
    b.setDrawColor(cx, kStrokeSlot, kColorPlain);
    // The stroke is one less than the border width: a border of 3 strokes with 2, a border of 1
    // with 0, the thinnest line. The line style is put back below so that later strokes stay thin.
    cx->setLineStyle(static_cast<uint16_t>(std::max(0, borderWidth - 1)), kLineSolid, kCapButt, kJoinMiter);
    cx->strokeRoundRect(&r, kRoundCorner);
    cx->setLineStyle(0, kLineSolid, kCapButt, kJoinMiter);
    return;
  }
  if (menu) {
    if (b.isTabs()) return drawTabs(r);
    if (option) return drawOptionFrame(r);
    if (!cascade && b.getMenuMode() != kMenuModePopup) {
      // Pulldowns, and the modes without a keyword that behave as pulldowns.
      if (border || (armed && plain)) drawPulldownFrame(r);
      return;
    }
    // A cascade item that does not arm on hover has no frame here; its border, if it has one,
    // comes with the arrow in drawCascadeArrow.
    if (cascade && !autoArm) return;
  }
  // Popups and autoArm cascade items end up here together with the styles that are neither menus
  // nor rounded rectangles.
  drawDefaultFrame(r);
}

void ButtonPainter::drawDefaultFrame(const Rect& r) {
  if (b.flags & kShowsShadow) {
    const int32_t shadow = static_cast<int8_t>(b.shadowDistance), away = std::abs(shadow);
    const Rect covered = shadow < 0 ? rectOf(r.x - away, r.y - away, r.width + away, r.height + away)
                                    : rectOf(r.x, r.y, r.width + away, r.height + away);
    b.drawShadow(cx, covered, static_cast<int16_t>(shadow));
  }
  const bool hiliteBorder = hilited && (b.flags & kButtonHiliteBorder);
  const bool armBorder = (b.flags & kButtonArmBorder) != 0;
  // The arm border also shows on focus, so a borderless button reached with the keyboard can be
  // seen.
  const bool showsBorder = hiliteBorder || border || ((armed || focused) && armBorder);
  if (style == kButtonStyleOval) {
    if (!showsBorder) return;
    b.setDrawColor(cx, kStrokeSlot, kColorPlain);
    cx->strokeArc(&r, 0, 360);
    return;
  }
  if (!bevelled) {
    // At least one pixel, so that a border called for by arming or hiliting is visible even with a
    // line width of 0.
    if (showsBorder) b.drawPlainBorder(cx, r, static_cast<uint16_t>(std::max(1, int32_t{b.lineWidth})));
    return;
  }
  const uint16_t width = b.lineWidth;
  // The pressed-in cases. Check boxes and radio buttons are kept out and take the branch below,
  // where the hilite border alone decides between sunken and raised.
  if ((hiliteBorder || (armed && armBorder && autoArm && plain)) && !b.isCheckOrRadio()) {
    if (nativePush) {
      drawPushFrame(r);
    } else if ((b.stateFlags & kButtonRingShown) && !plain) {
      // With the default ring around it in looks 4 and 5, the pressed button gets a single
      // dark-slot line instead of a sunken edge.
      b.setDrawColor(cx, kBevelBSlot, kColorPlain);
      cx->strokeRect(&r);
    } else if (border) {
      b.draw3dBorder(cx, r, kBevelSunken, width);
    }
  } else if (border || ((armed || focused) && armBorder && plain)) {
    // Normally raised. A button no higher than its line width has no room for a face and is drawn
    // sunken, for example a height of 2 with a width of 2. hiliteBorder can be set here just for
    // check boxes and radio buttons.
    if (nativePush) drawPushFrame(r);
    else b.draw3dBorder(cx, r, width >= r.height || hiliteBorder ? kBevelSunken : kBevelRaised, width);
  }
}

void ButtonPainter::setTextColor() {
  if (disabled) {
    if (plain) {
      b.setDrawColor(cx, kStrokeSlot, kColorPlain);
      // Look 2 dims the text through the fill style, which outlives this call; drawLabel sets it
      // back to solid when the text is done.
      cx->setFillStyle(kFillDimmed, nullptr, 0, 0);
    } else if (flat) {
      cx->setForeColor(cx->getDisabledColor());
    } else {
      b.setDrawColor(cx, kBevelASlot, kColorPlain);
    }
    return;
  }
  b.setDrawColor(cx, kStrokeSlot, hiliteLook ? kColorHighlighted : kColorPlain);
}

void ButtonPainter::drawLabel(const Rect& r, int32_t centreX, int32_t& centreY, bool& iconDrawn) {
  // The line references below point into the label's own bytes, so the label must not change until
  // drawing ends.
  const StringRef label = b.getLabel();
  if (!(b.flags & kButtonShowLabel) || !label.length || b.menuItemKind == kMenuItemSeparator || b.isTabs())
    return;
  // The lines of the label: the only allocation a paint makes.
  std::vector<StringRef> lines;
  // The test is <= so that a label ending in a line end gets a last empty line: "A" plus a line
  // end has length 2, giving a line at 0 and an empty one at 2.
  for (uint32_t start = 0; start <= label.length;) {
    uint32_t end = start;
    while (end < label.length && label.pointer[end] != '\n') ++end;
    lines.emplace_back(label.pointer + start, end - start);
    start = end + 1;
  }
  const int32_t count = static_cast<int32_t>(lines.size());
  const int32_t blockHeight = lineHeight * count;
  // The first baseline, for a block centred on centreY. With centreY 50, ascent 11, descent 3 and
  // two lines of 16 it is 50 + 14 - 16 - 2 = 46, and the second is 62.
  int32_t y = centreY + ascent + descent - blockHeight / 2 - 2;
  const int32_t defaultX = b.leftMargin + borderWidth + r.x - 2;
  const uint32_t alignment = b.flags & kAlignmentMask;
  const bool centred = alignment == 0x200, right = alignment == 0x400;
  if ((b.flags & kButtonShowIcon) && b.iconImage) {
    const int32_t iconWidth = b.iconImage->rect.width;
    int32_t iconX = centreX;
    if (centred) {
      // Centred text goes under the icon: the icon's centre moves up by half the text block plus
      // 1, and the text is set from the bottom margin upwards. A height of 60, bottom margin 4,
      // ascent 11, descent 3 and one line of 16 put the baseline at 47.
      centreY -= blockHeight / 2 + 1;
      y = r.y + r.height - b.bottomMargin - descent - blockHeight + ascent - 1;
    } else if (right) {
      // The icon takes the side opposite the text: left for right-aligned labels, right for
      // left-aligned ones. drawCentredAt wants the centre, hence the half width.
      iconX = r.x + b.leftMargin + iconWidth / 2;
    } else {
      iconX = r.x + r.width - b.rightMargin - iconWidth / 2;
    }
    b.iconImage->drawCentredAt(cx, clamp16(iconX + press), clamp16(centreY + press), hilited);
    iconDrawn = true;
    setTextColor();  // the icon's drawing leaves its own colours
  }
  cx->setFont(fontName, fontSize, textStyle, font);
  // Long labels are cut at the button's inner rectangle and never reach the title strip or the
  // shadow.
  const Rect textClip = intersectRect(r, clip);
  cx->setClip(&textClip);
  const int32_t firstY = y;
  int32_t firstX = 0, firstWidth = 0;
  const bool embossed = disabled && classic;
  for (int32_t i = 0; i < count; ++i) {
    const StringRef line = lines[static_cast<size_t>(i)];
    const int32_t width = measure(line);
    int32_t x = defaultX, lineY = y;
    if (centred) {
      x = centreX - width / 2;
      if (option || combo) x -= gOptionArrowSize[0];
      // Replaces the position worked out above, arrow shift included, by one based on the button's
      // whole width.
      if (option && flat) x = (int32_t{b.rect.width} - b.leftMargin) / 2 + r.x - width / 2;
      // Half the height here, and the full height for right-aligned text, keeps the label clear of
      // the arrow at the right edge.
      if (cascade) x -= r.height / 2;
    } else if (right) {
      x = r.x + r.width - borderWidth - b.rightMargin - width + 2;
      if (option) x -= 2 * gOptionArrowSize[0];
      if (cascade) x -= r.height;
    } else if (i == 0 && marked) {
      // Makes room for the mark on the first line; further lines start at the normal left
      // position.
      x += b.leftMargin + kMarkSize;
      if (classic) --x, ++lineY;
    }
    if (i == 0) firstX = x, firstWidth = width;
    if (embossed) {
      // A disabled label in look 5 is drawn twice for an engraved look: first one pixel right and
      // down in the colour setTextColor chose, then in place in the other bevel colour. The first
      // colour is set again after each line for the next one.
      drawLabelLine(x + 1, lineY + 1, width, r, line, static_cast<uint32_t>(line.pointer - label.pointer));
      b.setDrawColor(cx, kBevelBSlot, kColorPlain);
    }
    drawLabelLine(x + press, lineY + press, width, r, line,
                  static_cast<uint32_t>(line.pointer - label.pointer));
    if (embossed) b.setDrawColor(cx, kBevelASlot, kColorPlain);
    y += lineHeight;
  }
  // Must follow the text: outside look 2 the arrow is filled with whatever colour the label left
  // set.
  if (cascade) drawCascadeArrow(r);
  // The title lies left of r, outside the text clip, so the full clip has to return before the
  // name is drawn.
  cx->setClip(&clip);
  if (b.labelWidth && b.name) drawText(b.leftMargin + b.rect.x, firstY, StringRef::fromCString(b.name));
  cx->setFillStyle(kFillSolid, nullptr, 0, 0);
  if (classic && focused && !autoArm) {
    // The dotted focus frame, around the text of a one-line mark button, else inside the frame.
    const Rect frame = count == 1 && b.isCheckOrRadio()
                           ? rectOf(firstX - 1, firstY - ascent, firstWidth + 2, ascent + descent)
                           : insetRect(r, 3);
    // The context may carry the button's own ink, so it is saved around the inverted frame. For
    // text at x 20, baseline 30, width 40, ascent 11 and descent 3 the frame is at 19, 19 and
    // measures 42 by 14.
    const uint8_t ink = cx->getInk();
    cx->setInk(kInkInvert);
    cx->setAntialiased(false);
    cx->setLineStyle(0, kLineDashed, kCapButt, kJoinBevel);
    cx->setDashes(0, kDottedDashes, 2);
    cx->strokeRect(&frame);
    cx->setLineStyle(0, kLineSolid, kCapButt, kJoinBevel);
    cx->setInk(ink);
  }
}

void ButtonPainter::drawText(int32_t x, int32_t y, StringRef text) {
  // The context counts text in 16 bits, so longer text is cut at 65535 bytes instead of wrapping
  // to a short length.
  cx->drawText(clamp16(x), clamp16(y), text.chars(),
               static_cast<uint16_t>(std::min<uint32_t>(text.length, UINT16_MAX)), font, false, twoByte);
}

void ButtonPainter::drawLabelLine(int32_t x, int32_t y, int32_t width, const Rect& r, StringRef line,
                                  uint32_t lineStart) {
  if (option && !classic) x += 2;
  drawText(x, y, line);
  if (b.acceleratorText && b.acceleratorTextLength) {
    const StringRef accelerator(b.acceleratorText, b.acceleratorTextLength);
    int32_t at = r.x + r.width - b.rightMargin;
    // With the default margin, or in a menu item, the shortcut text ends at the right margin;
    // otherwise the margin marks where it starts. In a width of 100, a text of 30 with margin 4
    // starts at 66, while a custom margin of 35 starts it at 65.
    if (b.rightMargin == static_cast<int16_t>(gDefaultMargin) || b.menuItemKind) at -= measure(accelerator);
    drawText(at, y, accelerator);
  }
  if (textStyle & kStyleUnderline)
    cx->drawLine(clamp16(x), clamp16(y + 1), clamp16(x + width), clamp16(y + 1));
  if (textStyle & kStyleStrikeout)
    cx->drawLine(clamp16(x), clamp16(y - ascent / 2), clamp16(x + width), clamp16(y - ascent / 2));
  // The mnemonic: its character (1-based) underlined when it falls in this line.
  const uint32_t charSize = twoByte ? 2 : 1;
  if (!b.mnemonicIndex || flat) return;
  // mnemonicIndex counts characters of the whole label, line ends included, and becomes a byte
  // offset: index 3 in two-byte text is byte 4.
  const uint32_t at = (b.mnemonicIndex - 1u) * charSize;
  // lineStart is a byte offset too. In "ab", a line end and "cd", index 4 gives offset 3, the
  // start of the second line, so the first line draws no underline.
  if (at < lineStart || at + charSize > lineStart + line.length) return;
  const int32_t before = measure(StringRef(line.pointer, at - lineStart));
  const int32_t charWidth = measure(StringRef(line.pointer + (at - lineStart), charSize));
  const int16_t underline = clamp16(y + gMnemonicUnderlineOffset);
  cx->drawLine(clamp16(x + before), underline, clamp16(x + before + charWidth - 1), underline);
}

// --- Look 4's outlines -------------------------------------------------------------------------

void ButtonPainter::drawOutline4(const Rect& r) {
  // The corners are cut by 2 pixels at both ends; below 5 the cuts would cross.
  if (r.width < 5 || r.height < 5) return;
  const int32_t left = r.x, top = r.y, right = rectRight(r) - 1, bottom = rectBottom(r) - 1;
  const Point outline[9] = {pointAt(left + 2, top),     pointAt(right - 2, top),    pointAt(right, top + 2),
                            pointAt(right, bottom - 2), pointAt(right - 2, bottom), pointAt(left + 2, bottom),
                            pointAt(left, bottom - 2),  pointAt(left, top + 2),     pointAt(left + 2, top)};
  if (disabled) cx->setForeColor(cx->getDisabledColor());
  else b.setDrawColor(cx, kStrokeSlot, kColorPlain);
  cx->strokePolyline(outline, 9, false);
}

void ButtonPainter::drawDefaultRing4(const Rect& r) {
  if (r.width < 8 || r.height < 8) return;
  // Two rounded outlines, one inside the other, make the thick ring.
  Point ring[20];
  // Each pass writes eight corners, the first one again to close the outline, and a separator, so
  // the second outline starts at index 10.
  for (int k = 0; k < 2; ++k) {
    const int32_t left = r.x + k, top = r.y + k, right = rectRight(r) - 1 - k, bottom = rectBottom(r) - 1 - k;
    Point* p = ring + 10 * k;
    p[0] = pointAt(left + 3, top), p[1] = pointAt(right - 3, top), p[2] = pointAt(right, top + 3);
    p[3] = pointAt(right, bottom - 3), p[4] = pointAt(right - 3, bottom), p[5] = pointAt(left + 3, bottom);
    p[6] = pointAt(left, bottom - 3), p[7] = pointAt(left, top + 3), p[8] = pointAt(left + 3, top);
    p[9] = Point{kNewPolyline, 0};
  }
  b.setDrawColor(cx, kBevelBSlot, kColorPlain);
  // 19 points, not 20: the last separator has no outline after it.
  cx->strokePolyline(ring, 19, false);
  // The highlight along the inner top edge.
  cx->setForeColor(&gHighlightColor);
  cx->drawLine(clamp16(r.x + 4), clamp16(r.y + 2), clamp16(rectRight(r) - 5), clamp16(r.y + 2));
}

void ButtonPainter::drawOptionArrow4(const Rect& box) {
  if (box.width < 4 || box.height < 4) return;
  const int32_t left = box.x, top = box.y, right = rectRight(box) - 1, bottom = rectBottom(box) - 1;
  cx->setForeColor(&gHighlightColor);
  cx->drawLine(clamp16(left + 1), clamp16(top + 1), clamp16(left + 1), clamp16(bottom - 1));
  cx->setForeColor(cx->getDisabledColor());
  cx->drawLine(clamp16(right - 1), clamp16(top + 1), clamp16(right - 1), clamp16(bottom - 1));
  // Up and down arrows, one above the other about the middle.
  const int32_t side = std::max<int32_t>(4, std::min<int32_t>(box.width - 4, box.height / 2 - 1));
  // A box of 20 by 20 gives a side of 9, so x is 5 from the left; the up arrow ends at the middle
  // and the down arrow starts there.
  const int32_t x = left + (box.width - side) / 2, middle = top + box.height / 2;
  b.drawBevel(cx, clamp16(x), clamp16(middle - side), static_cast<uint16_t>(side), kArrowUp, false, false);
  b.drawBevel(cx, clamp16(x), clamp16(middle), static_cast<uint16_t>(side), kArrowDown, false, false);
}

// --- Menu frames -------------------------------------------------------------------------------

void ButtonPainter::drawComboFrame(const Rect& r) {
  const bool shown = (b.stateFlags & kButtonMenuShown) != 0;
  const int32_t width = std::max<int32_t>(b.lineWidth, 1);
  if (flat) {
    const Rect arrow = rightPart(r, r.height);
    if (disabled) cx->setForeColor(cx->getDisabledColor());
    else b.setDrawColor(cx, kStrokeSlot, kColorPlain);
    // One pixel wider than the space beside the arrow box, so both outlines share a column: in a
    // width of 100 and height of 20 the field covers columns 0 to 80 and the arrow starts at 80.
    const Rect field = leftOf(r, r.height - 1);
    cx->strokeRect(&field);
    drawOutline4(arrow);
    drawOptionArrow4(insetRect(arrow, 1));
    return;
  }
  const Rect inner = insetRect(r, width);
  const Rect arrow = rightPart(inner, inner.height);
  if (plain) b.drawPlainBorder(cx, leftOf(inner, inner.height), 1);
  // Inside the outer edge, which is drawn last around both parts. The arrow looks pressed while
  // the menu is shown.
  b.drawBevel(cx, arrow.x, arrow.y, arrow.height, kArrowDown, true, shown);
  b.draw3dBorder(cx, r, kBevelSunken, static_cast<uint16_t>(width));
}

void ButtonPainter::drawOptionFrame(const Rect& r) {
  if (classic) return drawComboFrame(r);
  if (flat) {
    drawOutline4(leftOf(r, r.height - 1));
    const Rect arrow = rightPart(r, r.height);
    drawOutline4(arrow);
    drawOptionArrow4(insetRect(arrow, 1));
    return;
  }
  // Look 2: the frame, and the arrow box near the right edge, centred down.
  if (border) {
    if (bevelled) b.draw3dBorder(cx, r, armed ? kBevelSunken : kBevelRaised, b.lineWidth);
    else b.drawPlainBorder(cx, r, b.lineWidth);
  }
  // The box keeps 4 pixels from the border. With a right edge of 200, a border of 2 and an arrow
  // of 12 by 8 it starts at x 182, and in a height of 30 it sits 11 down.
  const Rect box =
      rectOf(rectRight(r) - borderWidth - 4 - gOptionArrowSize[0],
             r.y + (int32_t{r.height} - gOptionArrowSize[1]) / 2, gOptionArrowSize[0], gOptionArrowSize[1]);
  if (bevelled) b.draw3dBorder(cx, box, kBevelRaised, 2);
  else b.drawPlainBorder(cx, box, 1);
}

void ButtonPainter::drawPulldownFrame(const Rect& r) {
  // Stays sunken while the menu is shown, even when the button is no longer armed. The width is at
  // least 1 because an armed button in look 2 gets this frame without a border.
  b.draw3dBorder(cx, r, armed || (b.stateFlags & kButtonMenuShown) ? kBevelSunken : kBevelRaised,
                 static_cast<uint16_t>(std::max<int32_t>(b.lineWidth, 1)));
}

void ButtonPainter::drawPushFrame(const Rect& r) {
  drawOutline4(r);
  // A disabled button keeps just the outline, and a very small one has no room for the bevel.
  if (disabled || r.width < 6 || r.height < 6) return;
  // The two-tone bevel inside the outline, its tones swapped while hilited.
  const int32_t left = r.x + 1, top = r.y + 1, right = rectRight(r) - 2, bottom = rectBottom(r) - 2;
  const Point lower[3] = {pointAt(left + 1, bottom), pointAt(right, bottom), pointAt(right, top + 1)};
  const Point upper[3] = {pointAt(left, bottom - 1), pointAt(left, top), pointAt(right - 1, top)};
  b.setDrawColor(cx, hilited ? kBevelASlot : kBevelBSlot, kColorPlain);
  cx->strokePolyline(lower, 3, false);
  b.setDrawColor(cx, hilited ? kBevelBSlot : kBevelASlot, kColorPlain);
  cx->strokePolyline(upper, 3, false);
}

void ButtonPainter::drawCascadeArrow(const Rect& r) {
  const int32_t right = rectRight(r), middle = r.y + r.height / 2;
  if (plain) {
    const bool pressed = armed || focused;
    // Each round draws the triangle one pixel further in, so the arrow's lines get as thick as the
    // border, and at least one pixel.
    for (int32_t k = 0; k < std::max(1, borderWidth); ++k) {
      const Point upper[3] = {pointAt(right - 13 + k, middle + 4 - k),
                              pointAt(right - 13 + k, middle - 4 + k), pointAt(right - 9 - k, middle)};
      const Point lower[2] = {pointAt(right - 9 - k, middle), pointAt(right - 13 + k, middle + 4 - k)};
      b.setDrawColor(cx, pressed ? kBevelBSlot : kBevelASlot, kColorPlain);
      cx->strokePolyline(upper, 3, false);
      b.setDrawColor(cx, pressed ? kBevelASlot : kBevelBSlot, kColorPlain);
      cx->strokePolyline(lower, 2, false);
    }
  } else {
    const Point arrow[3] = {pointAt(right - 13, middle - 4), pointAt(right - 9, middle),
                            pointAt(right - 13, middle + 4)};
    cx->fillPolygon(arrow, 3);
  }
  if (border) b.drawPlainBorder(cx, r, b.lineWidth);
}

void ButtonPainter::drawTabs(const Rect& r) {
  // The height of the tab row, above the pane: an ascent of 12 gives 20 in look 4 and 22
  // otherwise.
  const int32_t row = ascent + (flat ? 8 : 10);
  const Rect pane = rectFromEdges(r.x, r.y + row, rectRight(r), rectBottom(r));
  const uint16_t edge = static_cast<uint16_t>(std::max<int32_t>(b.lineWidth, 1));
  if (flat) {
    b.setDrawColor(cx, kStrokeSlot, kColorPlain);
    cx->strokeRect(&pane);
    cx->setForeColor(&gHighlightColor);
    const Rect inner = insetRect(pane, 1);
    cx->strokeRect(&inner);
  } else {
    b.draw3dBorder(cx, pane, kBevelRaised, edge);
  }
  const uint32_t count = b.getMenuLineCount();
  // menuHistory is 1-based. With 0 the chosen index equals the count, which no tab has, so none
  // stands in front.
  const uint32_t chosen = b.menuHistory ? b.menuHistory - 1u : count;
  cx->setFont(fontName, fontSize, textStyle, font);
  cx->setClip(&clip);
  // The tabs left to right, the chosen one last so that it stands in front.
  for (uint32_t pass = 0; pass < 2; ++pass) {
    // tabAtPoint counts from the same 2 pixels and getTabWidth gives the widths here, so a changed
    // start would make clicks land on the wrong tab.
    int32_t left = r.x + 2;
    for (uint32_t i = 0; i < count; ++i) {
      const int32_t width = b.getTabWidth(i);
      const bool front = i == chosen;
      // Tabs left to the other pass still advance the position.
      if (front != (pass == 1)) {
        left += width;
        continue;
      }
      // The front tab begins 2 pixels higher and reaches over the pane's top edge, hiding the line
      // between them so that tab and pane look joined.
      const int32_t top = r.y + (front ? 0 : 2), bottom = pane.y + (front ? edge : 0);
      // Outside look 4 the front tab overlaps its neighbours by 2 pixels a side. left is not
      // touched, so the other tabs keep their places.
      const int32_t l = left - (front && !flat ? 2 : 0), w = width + (front && !flat ? 4 : 0);
      if (flat) {
        const int32_t slant = (row - 2) / 3;
        const Point shape[4] = {pointAt(l, bottom), pointAt(l + slant, top), pointAt(l + w - slant, top),
                                pointAt(l + w, bottom)};
        b.setDrawColor(cx, kFillSlot, kColorPlain);
        cx->fillPolygon(shape, 4);
        if (disabled) cx->setForeColor(cx->getDisabledColor());
        else b.setDrawColor(cx, kStrokeSlot, kColorPlain);
        cx->strokePolyline(shape, 4, false);
      } else {
        const Rect face = rectOf(l + 1, top + 1, w - 2, bottom - top - 1);
        b.setDrawColor(cx, kFillSlot, kColorPlain);
        cx->fillRect(&face);
        const Point lit[4] = {pointAt(l, bottom - 1), pointAt(l, top + 2), pointAt(l + 2, top),
                              pointAt(l + w - 3, top)};
        const Point shade[3] = {pointAt(l + w - 2, top + 1), pointAt(l + w - 1, top + 2),
                                pointAt(l + w - 1, bottom - 1)};
        b.setDrawColor(cx, kBevelASlot, kColorPlain);
        cx->strokePolyline(lit, 4, false);
        b.setDrawColor(cx, kBevelBSlot, kColorPlain);
        cx->strokePolyline(shade, 3, false);
      }
      // The label, a disabled tab's without its parenthesis.
      StringRef text = b.getMenuLine(i);
      // The same leading parenthesis makes chooseTab refuse the tab.
      const bool off = text.length && text.chars()[0] == '(';
      if (off) text = StringRef(text.pointer + 1, text.length - 1);
      if (off || disabled) cx->setForeColor(cx->getDisabledColor());
      else b.setDrawColor(cx, kStrokeSlot, kColorPlain);
      // Measured from left, not from the widened edge, so the text does not move sideways when its
      // tab is chosen; it just rises by one pixel.
      const int32_t textX = left + (flat ? row / 2 + 2 : 8);
      drawText(textX, r.y + (row + ascent) / 2 - (front ? 1 : 0), text);
      left += width;
    }
  }
}

}  // namespace

void Button::draw(DrawContext* context, const Rect& clip, bool nested) {
  // 1. The layer of the button's ink and blend level.
  if (!nested) {
    // blendLevel is a percentage: 100 gives 255 and 50 gives 127.
    context->setOpacity(static_cast<uint8_t>(blendLevel * 255 / 100));
    context->setInk(ink);
    context->beginLayer(ink != kInkCopy);
  }
  // The painter lives for this one call, so the states it copied cannot go stale between paints.
  ButtonPainter(*this, context, clip).paint();
  // 14. The layer ends; a selected button shows its grabbers.
  if (!nested) {
    context->endLayer();
    context->setOpacity(255);
    context->setInk(kInkCopy);
    // Drawn after the layer has ended and the opacity and ink are reset, so the grabbers stay
    // fully visible on a blended button.
    if (stateFlags & kSelected) drawGrabbers(context);
  }
}
