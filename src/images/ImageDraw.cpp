// Images: drawing on a context with ink, opacity and borders, the grey placeholder of an
// unreadable linked image, and the centred drawing of icons.
#include "graphics/DrawContext.h"
#include "images/Image.h"
#include "images/paint/PaintState.h"
#include "platform/Platform.h"

namespace {

uint8_t opacityOf(uint8_t blendLevel) { return static_cast<uint8_t>(blendLevel * 255 / 100); }

}  // namespace

void Image::draw(DrawContext* context, const Rect& clip, bool contentOnly) {
  if (alphaBitmap) flags &= ~kImageNoAlpha;
  else flags |= kImageNoAlpha;
  bool layer = false;
  if (!contentOnly) {
    context->setInk(ink);
    context->setOpacity(opacityOf(blendLevel));
    if ((flags & kDrawsBorder) || (stateFlags & kHasFocus) || (flags & kImagePicture)) {
      context->beginLayer(0);
      layer = true;
    }
  }
  // Waiting: during an edit-mode resize the canvas keeps its pixels unscaled; that comes with the
  // paint tools' crop. The clip is drawn from the matching place of the pixels.
  drawPixels(context, static_cast<int16_t>(clip.x - rect.x), static_cast<int16_t>(clip.y - rect.y),
             clip.width, clip.height, clip.x, clip.y);
  if (flags & kDrawsBorder) {
    if (flags & kBevelled) draw3dBorder(context, rect, kBevelSunken, lineWidth);
    else drawPlainBorder(context, rect, lineWidth);
  }
  if (stateFlags & kHasFocus) drawFocusBorder(context, rect, gFocusBorderWidth);
  if (contentOnly) return;
  if (layer) context->endLayer();
  if (stateFlags & kImageHasSelection) drawPaintSelection(context);
  if (stateFlags & kImageMagnified) drawMagnifierFrame(context);
  if (stateFlags & kSelected) drawGrabbers(context);
}

void Image::drawPaintSelection(DrawContext* context) {
  const Rect area{static_cast<int16_t>(rect.x + gPaintSelection.x),
                  static_cast<int16_t>(rect.y + gPaintSelection.y), gPaintSelection.width,
                  gPaintSelection.height};
  if ((stateFlags & kImageSelectionHasPixels) && gPaintWorkImage)
    context->drawImage(gSelectionMaskBitmap, gPaintWorkAlpha, gPaintWorkMask, gPaintWorkImage, 0, 0,
                       area.width, area.height, area.x, area.y);
  // The marquee: black dashes over white, their offset stepped by the marquee's phase.
  if (area.width < 1 || area.height < 1) return;
  const uint8_t keptInk = context->getInk(), keptOpacity = context->getOpacity();
  context->setInk(kRasterOpCopy);
  context->setOpacity(255);
  Color white, black;
  white.red = white.green = white.blue = 0xFFFF;
  white.pixel = 0xFFFFFF;
  context->setForeColor(&white);
  context->setLineStyle(1, kLineSolid, kCapButt, kJoinMiter);
  context->strokeRect(&area);
  static const uint8_t kDashes[] = {4, 4};
  context->setDashes(gMarqueePhase, kDashes, 2);
  context->setLineStyle(1, kLineDashed, kCapButt, kJoinMiter);
  context->setForeColor(&black);
  context->strokeRect(&area);
  context->setLineStyle(0, kLineSolid, kCapButt, kJoinBevel);
  context->setInk(keptInk);
  context->setOpacity(keptOpacity);
}

void Image::drawPixels(DrawContext* context, int16_t sx, int16_t sy, uint16_t width, uint16_t height,
                       int16_t dx, int16_t dy) {
  if (flags & kImagePicture) {
    const Rect frame{static_cast<int16_t>(dx - sx), static_cast<int16_t>(dy - sy), rect.width, rect.height};
    const Rect destination{dx, dy, width, height};
    context->drawBitmap(blocks[0], blockSizes[0], false, &frame, &destination);
    return;
  }
  dropBorrowedPixmaps(false);
  if (!imagePixmap && !(stateFlags & kImageLinkUnreadable)) {
    const Rect before = rect;
    decompress();
    if (rect.x != before.x || rect.y != before.y) {
      // Centring on the pixel size moved the image: so does what is drawn.
      const bool wholeRect = dx == before.x && dy == before.y;
      dx = static_cast<int16_t>(dx + rect.x - before.x);
      dy = static_cast<int16_t>(dy + rect.y - before.y);
      sx = sy = 0;
      if (wholeRect) width = rect.width, height = rect.height;
    }
  }
  if (stateFlags & kImageLinkUnreadable) {
    // The grey placeholder: the draw colour dimmed over the back colour.
    const Rect destination{dx, dy, width, height};
    setDrawColor(context, kStrokeSlot, kColorPlain);
    if (gPlatform) context->setBackColor(&gPlatform->defaultBackColor);
    context->setFillStyle(kFillBack, nullptr, 0, 0);
    context->fillRect(&destination);
    context->setFillStyle(kFillDimmed, nullptr, 0, 0);
    context->fillRect(&destination);
    context->setFillStyle(kFillSolid, nullptr, 0, 0);
  } else if (imagePixmap) {
    context->drawImage(maskBitmap, alphaBitmap, maskPixmap, imagePixmap, sx, sy, width, height, dx, dy);
  }
  if ((stateFlags & kImageArmTimer) && frames) {
    armFrameTimer();
    stateFlags &= ~kImageArmTimer;
  }
}

void Image::drawCentredAt(DrawContext* context, int16_t x, int16_t y, bool flag) {
  constexpr uint32_t kHidden = uint32_t{kSelected} | kImageMagnified | kImageHasSelection | kImageDrawnAsIcon;
  const uint32_t keptBorder = flags & kDrawsBorder, keptState = stateFlags & kHidden;
  flags &= ~uint32_t{kDrawsBorder};
  stateFlags &= ~kHidden;
  if (flag) stateFlags |= kImageDrawnAsIcon;
  const uint8_t keptInk = context->getInk(), keptOpacity = context->getOpacity();
  context->setInk(ink);
  context->setOpacity(opacityOf(blendLevel));
  if (!imagePixmap && !(flags & kImagePicture)) decompress();
  drawPixels(context, 0, 0, rect.width, rect.height, static_cast<int16_t>(x - rect.width / 2),
             static_cast<int16_t>(y - rect.height / 2));
  context->setInk(keptInk);
  context->setOpacity(keptOpacity);
  // Only the bits changed here go back: decoding may have set others.
  flags |= keptBorder;
  stateFlags = (stateFlags & ~kHidden) | keptState;
}
