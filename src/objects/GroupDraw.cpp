// Drawing a group: its background, its children clipped to the content, its scrollbars, and
// its frame with the title set into the top edge.
#include <cstring>

#include "controls/Scrollbar.h"
#include "graphics/DrawContext.h"
#include "graphics/InkTable.h"
#include "objects/Group.h"
#include "objects/Stack.h"
#include "platform/FontService.h"
#include "platform/ThemeRenderer.h"
#include "shell/ShellGlobals.h"

namespace {

// Gap in pixels between the frame's left edge and the title.
constexpr int32_t kTitleIndent = 6;
// Element and part codes of the look renderer.
constexpr int kThemeMenuBar = 7;
constexpr int kThemeGroupBox = 56;
constexpr int kThemeFilledGroupBox = 57;
constexpr int kThemeNestedGroupBox = 58;
constexpr int kThemeNestedFilledGroupBox = 59;
constexpr uint32_t kThemeStateDisabled = 0x1;

// Outline coordinates are worked out in 32 bits and narrowed to 16 here, so they must lie between
// -32768 and 32767 to come through unchanged.
Point pointAt(int32_t x, int32_t y) { return Point{static_cast<int16_t>(x), static_cast<int16_t>(y)}; }

}  // namespace

namespace {

// The renderer draws the group box for a bevelled group with a border of width 2.
bool rendererDrawsGroupBox(const Group& group) {
  // The null test comes first, so without a renderer the group draws its own frame. Only the plain
  // group box is asked about; the filled and nested variants are used on the strength of that
  // answer.
  return gThemeRenderer && group.lineWidth == 2 && (group.flags & kDrawsBorder) &&
         (group.flags & kBevelled) && gThemeRenderer->supportsPart(kThemeGroupBox);
}

// The label flag alone is not enough: with neither a title nor a name, the frame is drawn
// unbroken.
bool drawsTitle(const Group& group) {
  return (group.flags & kGroupShowLabel) &&
         ((group.title && group.titleLength) || (group.name && *group.name));
}

// A non-empty title wins over the name. Callers test drawsTitle first, so the empty fallback for a
// null name is not what they draw.
StringRef titleText(const Group& group) {
  if (group.title && group.titleLength) return group.getTitle();
  return StringRef::fromCString(group.name ? group.name : "");
}

}  // namespace

// Paints from back to front: background, children, scrollbars, then frame and title, so the frame
// lies over whatever the children drew. With inLayer set, the caller is in charge of the layer,
// and neither ink, blend level nor grabbers are applied here.
void Group::draw(DrawContext* context, const Rect& clip, bool inLayer) {
  if (!inLayer) {
    // Scales a blend level of 0 to 100 to an opacity of 0 to 255; 50 gives 12750 / 100 = 127. A
    // level above 100 would not fit the eight bits.
    context->setOpacity(static_cast<uint8_t>(blendLevel * 255 / 100));
    context->setInk(ink);
    context->beginLayer(ink != kInkCopy);
  }
  Stack* stack = getStack();
  int themeVersion = 0;
  // The group counts as a menu bar only under an active theme and when its name matches the
  // stack's menu group name, ignoring case. This takes precedence over the fill flag below.
  const bool menuBar =
      gThemeRenderer && gThemeRenderer->isThemeActive(&themeVersion) && stack && stack->menuGroupName &&
      name && StringRef::fromCString(stack->menuGroupName).equalsNoCase(StringRef::fromCString(name));
  if (menuBar) {
    ThemeElement element;
    element.kind = kThemeMenuBar;
    element.rect = rect;
    element.clip = clip;
    element.state = gStackMenuGroup == this ? 1 : 2;
    context->drawThemeElement(kThemeMenuBar, &element);
  } else if (flags & kFillsBackground) {
    uint16_t index = 0;
    const bool ownFill = findColorSlot(kFillSlot, index) || findPatternSlot(kFillSlot, index);
    // A fill colour or pattern found for the group keeps the renderer's box out, so that the
    // chosen fill shows.
    if (rendererDrawsGroupBox(*this) && !ownFill) {
      drawThemedFrame(context, clip, false);
    } else {
      setDrawColor(context, kFillSlot, kColorPlain);
      Rect area = intersectRect(rect, clip);
      context->fillRect(&area);
    }
  }
  const Rect content = intersectRect(clip, getContentRect());
  if (!content.isEmpty() && children) {
    // The children form a ring, so the walk ends on coming back to the first. Starting at the
    // bottom child makes later ones cover earlier ones.
    Control* child = children;
    do {
      if (child->openCount && ((child->flags & kVisible) || gShowInvisibleObjects)) {
        Rect area = intersectRect(child->rect, content);
        if (!area.isEmpty()) {
          // Each child starts from full opacity and plain copying, so settings left by the group
          // or an earlier sibling do not carry over into it. Passing false lets it apply its own.
          context->setOpacity(255);
          context->setInk(kInkCopy);
          context->setClip(&area);
          child->draw(context, area, false);
        }
      }
      child = child->nextAs<Control>();
    } while (child != children);
  }
  // Scrollbars lie outside the content rectangle, so they are clipped to the whole group instead.
  const Rect own = intersectRect(clip, rect);
  for (Scrollbar* bar : {horizontalBar, verticalBar}) {
    if (!bar) continue;
    Rect area = intersectRect(bar->rect, own);
    if (area.isEmpty()) continue;
    context->setClip(&area);
    bar->draw(context, area, false);
  }
  // The loops above leave the clip narrowed to the last child or bar drawn; the frame needs the
  // full one back.
  context->setOpacity(255);
  context->setInk(kInkCopy);
  context->setClip(&clip);
  drawFrameAndTitle(context, clip);
  if (!inLayer) {
    context->endLayer();
    context->setOpacity(255);
    context->setInk(kInkCopy);
    // Grabbers come after the layer has ended, so the group's ink and blend level do not affect
    // them.
    if (stateFlags & kSelected) drawGrabbers(context);
  }
}

void Group::drawFrameAndTitle(DrawContext* context, const Rect& clip) {
  if (rendererDrawsGroupBox(*this)) {
    drawThemedFrame(context, clip, true);
    return;
  }
  const int32_t w = lineWidth;
  if (!drawsTitle(*this)) {
    if (!(flags & kDrawsBorder)) return;
    if (flags & kBevelled) draw3dBorder(context, rect, kBevelSunken, lineWidth);
    else drawPlainBorder(context, rect, lineWidth);
    return;
  }
  const char* fontName = nullptr;
  uint16_t size = 0, style = 0;
  PlatformFont* font = nullptr;
  getEffectiveTextStyle(fontName, size, style, font);
  context->setFont(fontName, size, style, font);
  const int32_t a = font ? font->ascent : 0;
  const StringRef text = titleText(*this);
  const uint16_t length = static_cast<uint16_t>(std::min<uint32_t>(text.length, UINT16_MAX));
  const int32_t x = rect.x, y = rect.y, W = rect.width, H = rect.height;
  const int32_t c = w / 2;
  // Lowers the top edge to run through the middle of the title while the bottom stays put. With y
  // 20, H 100 and ascent 12, top is 26 and height 94, which still ends at 120.
  const int32_t top = y + a / 2, height = H - a / 2;
  // The top edge is left open from tx to gx, with 2 pixels on either side of the text. With x 10,
  // w 2 and a text 40 wide, tx is 18, the text spans 20 to 60 and gx is 62.
  const int32_t tx = x + w + kTitleIndent;
  const int32_t gx =
      tx + context->measureText(font, reinterpret_cast<const char*>(text.pointer), length, false) + 4;
  const bool bevelled = (flags & kBevelled) != 0;
  // Below width 2, c is 0 and the loops here would draw nothing, so thinner borders take the
  // single outline further down.
  if ((flags & kDrawsBorder) && w >= 2) {
    const int32_t R = x + W - c - 1, B = top + height - c - 1;
    if (bevelled) setDrawColor(context, kBevelASlot, kColorHighlighted);
    else setDrawColor(context, kFrameSlot, kColorPlain);
    for (int32_t i = 0; i < c; ++i) {
      // The path starts left of the title, goes down, across and up, and stops right of it. It
      // must stay open, or a line would cross the title.
      const Point outline[6] = {pointAt(tx, top + i),  pointAt(x + i, top + i), pointAt(x + i, B - i),
                                pointAt(R - i, B - i), pointAt(R - i, top + i), pointAt(gx, top + i)};
      context->strokePolyline(outline, 6, false);
    }
    if (bevelled) {
      setDrawColor(context, kBevelBSlot, kColorHighlighted);
      // The second colour lies c pixels right of and below the first, which together look like a
      // groove. With w 4, the first takes rows top and top + 1, the second top + 2 and top + 3; at
      // the right edge the second takes the outermost two columns.
      for (int32_t k = 0; k < c; ++k) {
        context->drawLine(static_cast<int16_t>(tx), static_cast<int16_t>(top + c + k),
                          static_cast<int16_t>(x + c), static_cast<int16_t>(top + c + k));
        context->drawLine(static_cast<int16_t>(x + c + k), static_cast<int16_t>(top + w),
                          static_cast<int16_t>(x + c + k), static_cast<int16_t>(top + height - w - 1));
        context->drawLine(static_cast<int16_t>(x), static_cast<int16_t>(top + height - 1 - k),
                          static_cast<int16_t>(x + W - 1), static_cast<int16_t>(top + height - 1 - k));
        context->drawLine(static_cast<int16_t>(x + W - 1 - k), static_cast<int16_t>(top + height - c - 1),
                          static_cast<int16_t>(x + W - 1 - k), static_cast<int16_t>(top));
        context->drawLine(static_cast<int16_t>(x + W - 1 - w), static_cast<int16_t>(top + c + k),
                          static_cast<int16_t>(gx), static_cast<int16_t>(top + c + k));
      }
    }
  } else if (flags & kDrawsBorder) {
    const int32_t R = x + W - 1, B = top + height - 1;
    if (bevelled) {
      // The edges facing up and left in one bevel colour, those facing down and right in the other.
      setDrawColor(context, kBevelBSlot, kColorPlain);
      const Point upperLeft[3] = {pointAt(tx, top), pointAt(x, top), pointAt(x, B)};
      context->strokePolyline(upperLeft, 3, false);
      context->drawLine(static_cast<int16_t>(R), static_cast<int16_t>(top), static_cast<int16_t>(gx),
                        static_cast<int16_t>(top));
      setDrawColor(context, kBevelASlot, kColorPlain);
      const Point lowerRight[3] = {pointAt(x, B), pointAt(R, B), pointAt(R, top)};
      context->strokePolyline(lowerRight, 3, false);
    } else {
      setDrawColor(context, kFrameSlot, kColorPlain);
      const Point outline[6] = {pointAt(tx, top), pointAt(x, top), pointAt(x, B),
                                pointAt(R, B),    pointAt(R, top), pointAt(gx, top)};
      context->strokePolyline(outline, 6, false);
    }
  }
  setDrawColor(context, kStrokeSlot, kColorPlain);
  // The vertical position is the baseline, hence the added ascent: with y 20, w 2 and ascent 12 it
  // is 31.
  context->drawText(static_cast<int16_t>(tx + 2), static_cast<int16_t>(y + w / 2 - 2 + a),
                    reinterpret_cast<const char*>(text.pointer), length, font, false, false);
}

// When the renderer also supplies the fill, draw calls this twice: without the title before the
// children, for the filled box, and with it afterwards, for the text alone. An unfilled group gets
// box and title in the one later call.
void Group::drawThemedFrame(DrawContext* context, const Rect& clip, bool withTitle) {
  if (!rendererDrawsGroupBox(*this)) return;
  const bool filled = (flags & kFillsBackground) != 0;
  if (withTitle && filled && !drawsTitle(*this)) return;  // the box came with the background
  const Group* enclosing = getOwningGroup();
  // Only the directly enclosing group matters, and only if it has a border itself.
  const bool nested = enclosing && (enclosing->flags & kDrawsBorder);
  ThemeElement element;
  element.part = !withTitle && filled ? (nested ? kThemeNestedFilledGroupBox : kThemeFilledGroupBox)
                                      : (nested ? kThemeNestedGroupBox : kThemeGroupBox);
  element.clip = clip;
  element.rect = rect;
  // A group box shows only whether the group is enabled.
  element.state = (flags & kDisabled) ? kThemeStateDisabled : 0;
  const char* fontName = nullptr;
  uint16_t size = 0, style = 0;
  PlatformFont* font = nullptr;
  const bool titled = drawsTitle(*this);
  int32_t a = 0, tx = 0;
  const int32_t w = lineWidth;
  StringRef text;
  // The title is measured even when it is not drawn in this call, because the box needs its extent
  // to leave room for it.
  if (titled) {
    getEffectiveTextStyle(fontName, size, style, font);
    context->setFont(fontName, size, style, font);
    a = font ? font->ascent : 0;
    const int32_t d = font ? font->descent : 0;
    text = titleText(*this);
    tx = rect.x + w + kTitleIndent;
    const int32_t width = context->measureText(font, reinterpret_cast<const char*>(text.pointer),
                                               static_cast<uint16_t>(text.length), false);
    element.values[0] = static_cast<uint32_t>(tx);
    element.values[1] = static_cast<uint32_t>(rect.y + w / 2 - 2);
    // Packs the gap's width into the high 16 bits and the text height into the low 16: width 40,
    // ascent 12 and descent 3 give 44 and 15. The added 4 matches the gap of the frame drawn
    // without the renderer.
    element.values[2] = static_cast<uint32_t>(((width + 4) << 16) | ((a + d) & 0xFFFF));
    element.flags |= 4;
    element.rect = rectFromEdges(rect.x, rect.y + a / 2, rectRight(rect), rectBottom(rect) - w / 2);
  }
  if (!(withTitle && filled)) context->drawThemeElement(kThemeGroupBox, &element);
  if (withTitle && titled) {
    setDrawColor(context, kStrokeSlot, kColorPlain);
    // Same offsets as in drawFrameAndTitle, so the title stays in place whichever way the frame is
    // drawn.
    context->drawText(static_cast<int16_t>(tx + 2), static_cast<int16_t>(rect.y + w / 2 - 2 + a),
                      reinterpret_cast<const char*>(text.pointer), static_cast<uint16_t>(text.length), font,
                      false, false);
  }
}
