// Stack painting: the dirty rectangle, painting the current card off-screen and handing the
// picture to the window, the frame of popup windows whose card scrolls, and the window shape.
#include <algorithm>

#include "graphics/DrawContext.h"
#include "images/Image.h"
#include "objects/Card.h"
#include "objects/Stack.h"
#include "objects/StackList.h"
#include "platform/Platform.h"
#include "platform/ThemeRenderer.h"
#include "platform/WindowRegion.h"
#include "shell/ShellGlobals.h"

uint8_t gStackPaintInProgress = 0;

namespace {

// Set when a redraw was held because a paint was running; the paint that ends last paints it.
uint8_t gPaintsHeldDuringPaint = 0;

// A paint whose drawing keeps asking for more stops after this many rounds; what it asked for
// last stays in the dirty rectangle for the next paint.
constexpr int kMaxPaintRounds = 8;

// Height of the arrow bands of a window shorter than its card.
constexpr int kArrowBandHeight = 16;

bool rendererIsKind(int kind) { return gThemeRenderer && gThemeRenderer->getKind() == kind; }

// Whether the renderer draws popup frames in the native look.
bool drawsThemedMenus() {
  int version = 0;
  return gThemeRenderer && gThemeRenderer->isThemeActive(&version) && version > 5 &&
         gThemeRenderer->drawsMenus();
}

// Fills an arrow band in the stack's fill colour and draws its triangle in the text colour.
void drawArrowBand(Stack* stack, DrawContext* context, const Rect& band, const Point (&triangle)[3]) {
  // Waiting: in the native look the card's themed background fills the band; no renderer on
  // this platform draws one, so the band is always drawn plainly.
  stack->setDrawColor(context, kFillSlot, kColorPlain);
  context->fillRect(&band);
  context->setForeColor(context->getForeColor());
  context->setFillStyle(kFillSolid, nullptr, 0, 0);
  context->fillPolygon(triangle, 3);
}

}  // namespace

// --- The dirty rectangle ---

Rect Stack::addDirtyRect(const Rect& area) {
  Rect clipped = intersectRect(area, Rect{0, 0, rect.width, rect.height});
  Rect result = isDirty() ? unionRect(dirtyRect, clipped) : clipped;
  dirtyRect = result;
  if (!result.isEmpty()) stateFlags |= kStackDirtyValid;
  else stateFlags &= ~uint32_t{kStackDirtyValid};
  return result;
}

int Stack::redrawRect(const Rect& area) {
  if (!openCount || !window || isIconified()) return 0;
  addDirtyRect(area);
  if (gWindowUpdateLock > 0 || areRedrawsDeferred() || !(flags & kVisible)) return 1;
  if (gStackPaintInProgress) {
    // Kept: the paint under way leaves it, and the paint that ends last paints it.
    gPaintsHeldDuringPaint = 1;
    return 1;
  }
  for (int round = 0; round < kMaxPaintRounds && isDirty(); ++round) {
    Rect dirty = dirtyRect;
    clearDirty();
    paint(dirty);
  }
  if (gPaintsHeldDuringPaint && !gStackPaintInProgress) {
    gPaintsHeldDuringPaint = 0;
    if (gOpenStacks) gOpenStacks->redrawAll(0);
  }
  return 1;
}

bool Stack::getPendingRedraw(Rect& area) {
  if (stateFlags & kStackTitlePending) updateTitle();
  if (!openCount || isIconified()) return false;
  if (stateFlags & kStackUpdatePending) {
    area = currentCard ? currentCard->rect : Rect{0, 0, rect.width, rect.height};
    return true;
  }
  area = dirtyRect;
  return isDirty();
}

// --- Painting ---

int Stack::drawCardInto(Pixmap pixmap, Rect clip, int16_t originX, int16_t originY, bool withAlpha,
                        const Rect& dirty) {
  DrawContext* context = gPlatform->createPixmapContext(pixmap, 0, withAlpha ? 1 : 0);
  if (!context) return 0;
  context->setOrigin(originX, originY);
  context->setClip(&clip);
  context->setInk(kInkCopy);
  context->setOpacity(255);
  if (rect.height < fullHeight || contentScroll != 0) {
    drawPopupFrame(context, clip);
    context->setClip(&clip);
  }
  if (currentCard && !clip.isEmpty()) currentCard->draw(context, clip, false);
  if (alphaPlane) {
    context->setClip(&clip);
    context->applyAlphaPlane(static_cast<const Bitmap*>(alphaPlane), dirty.width, dirty.height);
  }
  gPlatform->releaseContext(context);
  return 1;
}

int Stack::paintCardInto(Pixmap picture, const Rect& area) {
  if (!picture || !gPlatform || area.isEmpty()) return 0;
  return drawCardInto(picture, area, area.x, area.y, blendLevel < 100, area);
}

int Stack::paint(const Rect& dirty) {
  if (stateFlags & kStackTitlePending) updateTitle();
  if (gStackPaintInProgress) {
    // A paint asked for by the drawing of another is kept for after it.
    addDirtyRect(dirty);
    gPaintsHeldDuringPaint = 1;
    return 0;
  }
  if (!gPlatform) return 0;
  gStackPaintInProgress = 1;
  int status = 0;
  Pixmap cache = static_cast<Pixmap>(offscreenCache);
  Pixmap pixmap = nullptr;
  Rect clip;
  if (alphaPlane) {
    const Bitmap* plane = static_cast<const Bitmap*>(alphaPlane);
    clip = intersectRect(dirty, Rect{0, 0, plane->width, plane->height});
    if (!clip.isEmpty()) {
      uint16_t width = 0, height = 0, depth = 0;
      gPlatform->getPixmapInfo(cache, width, height, depth);
      if (cache && (width != plane->width || height != plane->height)) gPlatform->destroyPixmap(cache);
      if (!cache) cache = gPlatform->createPixmap(plane->width, plane->height, 32, 0);
      offscreenCache = cache;
      pixmap = cache;
      if (pixmap && drawCardInto(pixmap, clip, 0, 0, true, dirty))
        status = applyLayeredWindow(pixmap, clip, dirty, 0);
    }
  } else {
    if (cache) {
      gPlatform->destroyPixmap(cache);
      offscreenCache = nullptr;
    }
    clip = dirty;
    if (!clip.isEmpty()) pixmap = gPlatform->createPixmap(clip.width, clip.height, 0, 0);
    if (pixmap && drawCardInto(pixmap, clip, clip.x, clip.y, blendLevel < 100, dirty)) {
      // Waiting: the areas of movies playing in their own child windows are left out of the
      // copy once players keep a list of the open ones; until then nothing is left out.
      gPlatform->copyToWindow(static_cast<NativeWindow*>(window), pixmap, Rect{0, 0, clip.width, clip.height},
                              clip.x, clip.y, nullptr, 0);
      status = 1;
    }
  }
  if (pixmap && pixmap != static_cast<Pixmap>(offscreenCache)) gPlatform->destroyPixmap(pixmap);
  if (status && !alphaPlane && blendLevel != appliedBlendLevel) {
    appliedBlendLevel = blendLevel;
    setWindowOpacity(static_cast<uint8_t>(blendLevel * 255 / 100));
  }
  gStackPaintInProgress = 0;
  return status;
}

void Stack::drawPopupFrame(DrawContext* context, Rect& clip) {
  const int32_t w = rect.width, h = rect.height;
  const bool themed = drawsThemedMenus();
  const bool menuKind = rendererIsKind(kThemeKindMenus);
  if (!themed && !menuKind) {
    if (context) draw3dBorder(context, Rect{0, 0, rect.width, rect.height}, kBevelRaised, lineWidth);
    clip = intersectRect(clip, rectFromEdges(2, 2, w - 2, h - 2));
  }
  if (contentScroll < 0 && clip.y < kArrowBandHeight) {
    if (clip.y + clip.height <= kArrowBandHeight) {
      clip.width = clip.height = 0;
      return;
    }
    clip = rectFromEdges(clip.x, kArrowBandHeight, clip.x + clip.width, clip.y + clip.height);
    if (context) {
      Rect band = menuKind ? rectFromEdges(1, 1, w - 1, 15) : rectFromEdges(2, 2, w - 2, 16);
      const Point up[3] = {{static_cast<int16_t>(w / 2), 4},
                           {static_cast<int16_t>(w / 2 + 5), 9},
                           {static_cast<int16_t>(w / 2 - 5), 9}};
      drawArrowBand(this, context, band, up);
    }
  }
  if (fullHeight + contentScroll > h && clip.y + clip.height > h - kArrowBandHeight) {
    if (clip.y >= h - kArrowBandHeight) {
      clip.width = clip.height = 0;
      return;
    }
    clip = rectFromEdges(clip.x, clip.y, clip.x + clip.width, h - kArrowBandHeight);
    if (context) {
      Rect band = menuKind ? rectFromEdges(1, h - 15, w - 1, h - 1) : rectFromEdges(2, h - 16, w - 2, h - 2);
      const int16_t bottom = static_cast<int16_t>(h);
      const Point down[3] = {{static_cast<int16_t>(w / 2), static_cast<int16_t>(bottom - 4)},
                             {static_cast<int16_t>(w / 2 + 5), static_cast<int16_t>(bottom - 9)},
                             {static_cast<int16_t>(w / 2 - 5), static_cast<int16_t>(bottom - 9)}};
      drawArrowBand(this, context, band, down);
    }
  }
}

// --- Window shape and opacity ---

void Stack::buildWindowShape() {
  if (!windowShapeId) return;
  clearWindowShape();
  Image* image = findImageById(windowShapeId);
  if (!image || !gPlatform || !window) return;
  // The window takes the region of the image's mask; an image without one leaves it
  // rectangular. Waiting: partial transparency needs alpha-shaped windows, which the layer's
  // shapes (opaque or not) do not give.
  image->flags |= kImageKeepDecoded;
  image->open();
  if (WindowRegion* region = image->makeMaskRegion()) {
    gPlatform->shapeWindow(static_cast<NativeWindow*>(window), region);
    gPlatform->destroyRegion(region);
    shapeRegion = 1;
  }
  image->close();
}

void Stack::clearWindowShape() {
  shapeRegion = 0;
  if (gPlatform && window) gPlatform->shapeWindow(static_cast<NativeWindow*>(window), nullptr);
}

int Stack::setWindowOpacity(uint8_t opacity) {
  requestedOpacity = opacity;
  if (!gPlatform || !window) return 0;
  gPlatform->setWindowOpacity(static_cast<NativeWindow*>(window), opacity / 255.0);
  return 1;
}

int Stack::applyLayeredWindow(Pixmap, const Rect&, const Rect&, int) {
  // Waiting: the window-system layer has no update of alpha-shaped windows yet.
  return 0;
}
