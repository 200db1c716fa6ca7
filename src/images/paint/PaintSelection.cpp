// The paint selection: the select tool's marquee, lifting, moving and duplicating, and the
// selection's operations (drop, clear, delete, cut, copy, paste, select all, flip, rotate, crop).
#include <algorithm>
#include <cstring>
#include <string>

#include "images/ByteSink.h"
#include "images/Image.h"
#include "images/codecs/CodecBlocks.h"
#include "images/paint/FloodFill.h"
#include "images/paint/PaintBuffers.h"
#include "images/paint/PaintState.h"
#include "images/paint/PixelWords.h"
#include "images/paint/Rotation.h"
#include "objects/DataTransfer.h"
#include "objects/Stack.h"
#include "objects/Tools.h"
#include "platform/Platform.h"
#include "script/EngineMessages.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"

namespace {

// Runs the paint selection, whose rectangle, buffers and holder exist once, in globals. A marquee
// starts as a bare rectangle; lifting or pasting puts pixels into floating buffers, which move
// with the rectangle and leave the image alone until dropping stamps them back. kImageHasSelection
// and kImageSelectionHasPixels tell these states apart, and copying, clearing, flipping and
// rotating use them to choose between buffers and image. A selection held by another image has to
// be dropped before a new one starts.
constexpr uint32_t kWhitePixel = 0xFFFFFFFFu;

Image* selectionHolder() { return static_cast<Image*>(gImageWithSelection); }

// Pixel positions and gPaintSelection count from the image's corner, while the pointer, the anchor
// and redraws use card coordinates. With the image at (100, 50), a rectangle at (5, 8) becomes
// (105, 58).
Rect toCard(const Image& image, const Rect& r) {
  return Rect{int16_t(r.x + image.rect.x), int16_t(r.y + image.rect.y), r.width, r.height};
}

// The rectangle spanning two corners (image coordinates), at least 1 x 1, clipped to the image.
Rect marqueeBetween(const Image& image, int x1, int y1, int x2, int y2) {
  // Corners may come in any order and lie outside the image. Dragging from (10, 20) back to (4,
  // 26) gives left 4, top 20 and a size of 6 x 6.
  auto clamp = [](int v, int high) { return v < 0 ? 0 : v > high ? high : v; };
  x1 = clamp(x1, image.pixelWidth), x2 = clamp(x2, image.pixelWidth);
  y1 = clamp(y1, image.pixelHeight), y2 = clamp(y2, image.pixelHeight);
  const int left = std::min(x1, x2), top = std::min(y1, y2);
  int width = std::abs(x2 - x1), height = std::abs(y2 - y1);
  if (!width) width = 1;
  if (!height) height = 1;
  Rect r{int16_t(left), int16_t(top), uint16_t(width), uint16_t(height)};
  return intersectRect(r, Rect{0, 0, image.pixelWidth, image.pixelHeight});
}

void freeFloatingBuffers() {
  if (gPlatform) {
    gPlatform->destroyPixmap(gPaintWorkMask);
    gPlatform->destroyPixmap(gPaintWorkImage);
    gPlatform->destroyBitmap(gSelectionMaskBitmap);
    gPlatform->destroyBitmap(gPaintWorkAlpha);
  }
  gSelectionMaskBitmap = nullptr;
  gPaintWorkAlpha = nullptr;
}

// Makes the image the holder and restarts the marquee timer. A tick still pending is cancelled
// first, since otherwise two would be under way at once.
void startMarquee(Image& image) {
  gImageWithSelection = &image;
  gMarqueePhase = 0;
  if (gPlatform) {
    gPlatform->cancelMessages(&image, engineMessageText(kMessageTimerTick));
    gPlatform->scheduleMessage(&image, engineMessageText(kMessageTimerTick), kMarqueeInterval);
  }
}

// Makes the select tool current, remembering the tool it replaces (select-all and paste).
void chooseSelectTool() {
  // With the select tool already current the remembered tool stays as it is; storing it again
  // would record the select tool as its own predecessor.
  if (gCurrentTool == kToolSelect) return;
  gToolBeforeSelect = gCurrentTool;
  gCurrentTool = kToolSelect;
}

void fillWhite(Pixmap pixmap) {
  for (int y = 0; y < pixmap->bits.height; ++y)
    for (int x = 0; x < pixmap->bits.width; ++x) writeBitmapPixel(pixmap->bits, x, y, kWhitePixel);
}

// An alpha bitmap of the image's pixel size from its mask: 255 where opaque, else 0. Null without
// memory.
Bitmap* alphaFromMask(const Image& image) {
  Bitmap* alpha = gPlatform->createBitmap(8, image.pixelWidth, image.pixelHeight);
  if (alpha)
    for (int y = 0; y < image.pixelHeight; ++y)
      for (int x = 0; x < image.pixelWidth; ++x)
        writeBitmapPixel(*alpha, x, y, readBitmapPixel(image.maskPixmap->bits, x, y) ? 255 : 0);
  return alpha;
}

// The selected pixels (of the floating buffers, else of the image over the area) as premultiplied
// words with their alpha, else their mask, folded in, turned by the angle (smoothed by the image's
// scaling quality). Null without memory or past the picture size limit.
Bitmap* turnedSelection(const Image& image, bool floating, const Rect& area, int16_t angle) {
  const int16_t sx = floating ? 0 : area.x, sy = floating ? 0 : area.y;
  Bitmap* pixels = gPlatform->getBitmap(floating ? gPaintWorkImage : image.imagePixmap, sx, sy, area.width,
                                        area.height, 0);
  Bitmap* mask =
      gPlatform->getBitmap(floating ? gPaintWorkMask : image.maskPixmap, sx, sy, area.width, area.height, 0);
  const Bitmap* alpha = floating ? gPaintWorkAlpha : image.alphaBitmap;
  Bitmap* turned = nullptr;
  if (pixels && mask && pixels->bitsPerPixel == 32) {
    for (int y = 0; y < area.height; ++y)
      for (int x = 0; x < area.width; ++x) {
        // The alpha bitmap is read in place and so needs the offset, while the mask was already
        // cut out to the area and does not. Without an alpha bitmap, a set mask bit counts as 255.
        const uint32_t a = alpha                          ? readBitmapPixel(*alpha, sx + x, sy + y)
                           : readBitmapPixel(*mask, x, y) ? 255
                                                          : 0;
        // The alpha goes into the top byte before the colour is scaled by it: colour 0x336699 with
        // alpha 0x80 enters premultipliedPixel as 0x80336699. Premultiplied words keep the colour
        // of transparent pixels from bleeding into smoothed edges.
        writeBitmapPixel(*pixels, x, y,
                         premultipliedPixel((readBitmapPixel(*pixels, x, y) & 0xFFFFFF) | a << 24));
      }
    turned = rotateBitmap(*pixels, angle, image.scalingQuality);
  }
  gPlatform->destroyBitmap(pixels);
  gPlatform->destroyBitmap(mask);
  return turned;
}

// The canvas grows to the rectangle (card coordinates, holding the image's own): new pixmaps and
// alpha cleared to transparent white with the old pixels copied in at their place, the undo
// copies freed. False, nothing changed, without memory.
bool growCanvas(Image& image, const Rect& grown) {
  Pixmap pixels = gPlatform->createPixmap(grown.width, grown.height, image.imagePixmap->bits.depth, 0);
  Pixmap mask = gPlatform->createPixmap(grown.width, grown.height, 1, 0);
  Bitmap* alpha = image.alphaBitmap ? gPlatform->createBitmap(8, grown.width, grown.height) : nullptr;
  if (!pixels || !mask || (image.alphaBitmap && !alpha)) {
    gPlatform->destroyPixmap(pixels);
    gPlatform->destroyPixmap(mask);
    gPlatform->destroyBitmap(alpha);
    return false;
  }
  fillWhite(pixels);
  // An image at x 100 growing to a rectangle at x 90 has its old pixels copied in at dx 10, so
  // they stay at the same place on the card.
  const int16_t dx = int16_t(image.rect.x - grown.x), dy = int16_t(image.rect.y - grown.y);
  const uint16_t w = image.pixelWidth, h = image.pixelHeight;
  (void)gPlatform->copyArea(image.imagePixmap, pixels, false, 0, 0, w, h, dx, dy, kRasterOpCopy);
  (void)gPlatform->copyArea(image.maskPixmap, mask, false, 0, 0, w, h, dx, dy, kRasterOpCopy);
  if (alpha) copyAlphaRect(*image.alphaBitmap, *alpha, 0, 0, w, h, dx, dy);
  gPlatform->destroyPixmap(image.imagePixmap);
  gPlatform->destroyPixmap(image.maskPixmap);
  gPlatform->destroyBitmap(image.alphaBitmap);
  image.imagePixmap = pixels;
  image.maskPixmap = mask;
  image.alphaBitmap = alpha;
  image.pixelWidth = grown.width;
  image.pixelHeight = grown.height;
  image.rect = grown;
  freeUndoCopies(*gPlatform);
  image.readBackMask();
  return true;
}

}  // namespace

// --- The select tool ---------------------------------------------------------------------------

void Image::selectMouseDown() {
  if (selectionHolder() && selectionHolder() != this) selectionHolder()->dropSelection();
  const int x = snapToGrid(lastPointerX), y = snapToGrid(lastPointerY);
  if (stateFlags & kImageHasSelection) {
    if (rectContains(toCard(*this, gPaintSelection), x, y)) {
      gPaintAnchor = Point{int16_t(x), int16_t(y)};
      stateFlags |= kImageMovingSelection;
      // With the control key the original stays: a bare marquee is lifted without clearing what
      // lies under it, and a floating selection leaves a copy behind. Without the key, the first
      // press lifts and clears, and later ones just move.
      const bool copy = (gModifierKeys & kControlKeyBit) != 0;
      if (!(stateFlags & kImageSelectionHasPixels)) liftSelection(!copy);
      else if (copy) stampSelection();
      return;
    }
    // dropSelection resets gToolBeforeSelect, so it is read first. A nonzero value means that
    // select-all or a paste switched tools; the press outside then only returns to that tool and
    // starts no new marquee.
    const uint16_t earlier = gToolBeforeSelect;
    dropSelection();
    if (earlier) {
      gCurrentTool = earlier;
      return;
    }
  }
  gPaintAnchor = Point{int16_t(x), int16_t(y)};
  gPaintSelection = marqueeBetween(*this, x - rect.x, y - rect.y, x - rect.x + 1, y - rect.y + 1);
  stateFlags |= kImageHasSelection | kImagePaintTracking;
  startMarquee(*this);
}

void Image::selectMouseStillDown() {
  const int x = snapToGrid(lastPointerX), y = snapToGrid(lastPointerY);
  const Rect before = gPaintSelection;
  if (stateFlags & kImageMovingSelection) {
    int nx = gPaintSelection.x + x - gPaintAnchor.x, ny = gPaintSelection.y + y - gPaintAnchor.y;
    // Keeps the selection inside the image. One larger than the image is held at 0, because
    // std::clamp needs an upper bound that is not below the lower.
    nx = std::clamp(nx, 0, std::max(0, pixelWidth - gPaintSelection.width));
    ny = std::clamp(ny, 0, std::max(0, pixelHeight - gPaintSelection.height));
    // The anchor follows by the distance really moved, and must be updated while gPaintSelection
    // still has its old corner. In an image 100 wide, a 20-wide selection at 70 with anchor 75 and
    // pointer 95 wants 90 but stops at 80, and the anchor becomes 85; the pointer must come back
    // past 85 before the selection moves again.
    gPaintAnchor.x = int16_t(gPaintAnchor.x + nx - gPaintSelection.x);
    gPaintAnchor.y = int16_t(gPaintAnchor.y + ny - gPaintSelection.y);
    gPaintSelection.x = int16_t(nx);
    gPaintSelection.y = int16_t(ny);
  } else if (stateFlags & kImagePaintTracking) {
    const int ax = gPaintAnchor.x - rect.x, ay = gPaintAnchor.y - rect.y;
    int px = x - rect.x, py = y - rect.y;
    if (gModifierKeys & kShiftKeyBit) {
      // Shift makes a square from the shorter side, kept in the pointer's quadrant: anchor (20,
      // 20) and pointer (50, 35) give side 15 and the corner (35, 35).
      const int side = std::min(std::abs(px - ax), std::abs(py - ay));
      px = ax + (px < ax ? -side : side);
      py = ay + (py < ay ? -side : side);
    }
    // Centred drawing mirrors the pointer's corner at the anchor: with anchor (20, 20) and corner
    // (35, 35) the other corner is (5, 5), a marquee of 30 x 30.
    const int cx = gCentredDrawing ? 2 * ax - px : ax, cy = gCentredDrawing ? 2 * ay - py : ay;
    gPaintSelection = marqueeBetween(*this, cx, cy, px, py);
  } else {
    return;
  }
  redrawRect(toCard(*this, unionRect(before, gPaintSelection)), false);
}

void Image::selectMouseUp() {
  if (stateFlags & kImageMovingSelection) {
    stateFlags &= ~kImageMovingSelection;
    return;
  }
  if (!(stateFlags & kImageSelectionHasPixels)) freeFloatingBuffers();
  // A marquee under 3 pixels in either direction counts as a mere click and leaves no selection.
  // The end of a move has returned above and is exempt.
  if (gPaintSelection.width < 3 || gPaintSelection.height < 3) dropSelection();
}

// --- Floating ----------------------------------------------------------------------------------

void Image::liftSelection(bool deleteOriginal) {
  if (!gPlatform || !imagePixmap || !maskPixmap) return;
  freeFloatingBuffers();
  const Rect& s = gPaintSelection;
  gPaintWorkMask = gPlatform->createPixmap(s.width, s.height, 1, 0);
  gPaintWorkImage = gPlatform->createPixmap(s.width, s.height, imagePixmap->bits.depth, 0);
  // Without buffers the selection stays a bare marquee: the flag is not set and the image keeps
  // its pixels.
  if (!gPaintWorkMask || !gPaintWorkImage) {
    freeFloatingBuffers();
    return;
  }
  (void)gPlatform->copyArea(maskPixmap, gPaintWorkMask, false, s.x, s.y, s.width, s.height, 0, 0,
                            kRasterOpCopy);
  (void)gPlatform->copyArea(imagePixmap, gPaintWorkImage, false, s.x, s.y, s.width, s.height, 0, 0,
                            kRasterOpCopy);
  gSelectionMaskBitmap = gPlatform->getBitmap(gPaintWorkMask, 0, 0, s.width, s.height, 0);
  if (alphaBitmap) {
    gPaintWorkAlpha = gPlatform->createBitmap(8, s.width, s.height);
    if (gPaintWorkAlpha) copyAlphaRect(*alphaBitmap, *gPaintWorkAlpha, s.x, s.y, s.width, s.height, 0, 0);
  }
  // Clearing comes after the copies are made and before the flag is set: clearSelectionArea reads
  // kImageSelectionHasPixels, and with it set would wipe the lifted pixels instead of the image.
  if (deleteOriginal) clearSelectionArea();
  stateFlags |= kImageSelectionHasPixels;
}

// Writes the floating pixels into the image but keeps the buffers and the floating state, so a
// control-drag can leave a copy and go on moving. Covered pixels replace what is there, alpha
// included; nothing is blended.
void Image::stampSelection() {
  if (!gPaintWorkMask || !gPaintWorkImage || !imagePixmap || !maskPixmap) return;
  const Rect& s = gPaintSelection;
  // A selection with alpha needs an alpha bitmap in the image too. It is derived before the loop
  // changes the mask, so that pixels outside the stamp keep their opacity.
  if (gPaintWorkAlpha && !alphaBitmap && gPlatform) alphaBitmap = alphaFromMask(*this);
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) {
      const int tx = s.x + x, ty = s.y + y;
      // A pasted picture can be larger than the image and lie partly outside it, even at negative
      // positions.
      if (tx < 0 || ty < 0 || tx >= pixelWidth || ty >= pixelHeight) continue;
      if (!readBitmapPixel(gPaintWorkMask->bits, x, y)) continue;
      writeBitmapPixel(maskPixmap->bits, tx, ty, 1);
      writeBitmapPixel(imagePixmap->bits, tx, ty, readBitmapPixel(gPaintWorkImage->bits, x, y));
      if (alphaBitmap)
        writeBitmapPixel(*alphaBitmap, tx, ty,
                         gPaintWorkAlpha ? readBitmapPixel(*gPaintWorkAlpha, x, y) : 255);
    }
  readBackMask();
  stateFlags |= kImageEdited;
}

void Image::dropSelection() {
  if (!(stateFlags & kImageHasSelection)) return;
  if (stateFlags & kImageSelectionHasPixels) stampSelection();
  freeFloatingBuffers();
  stateFlags &= ~(kImageHasSelection | kImageSelectionHasPixels | kImageMovingSelection);
  if (gImageWithSelection == this) gImageWithSelection = nullptr;
  if (gPlatform) gPlatform->cancelMessages(this, engineMessageText(kMessageTimerTick));
  redrawRect(toCard(*this, gPaintSelection), true);
  // Callers that still need the remembered tool save it before the call and put it back after.
  gToolBeforeSelect = 0;
}

// Ends the selection without stamping, so floating pixels are lost. The shared buffers and the
// remembered tool are touched only when this image is the holder, since they may otherwise belong
// to another image's selection.
void Image::abandonSelection() {
  if (gImageWithSelection == this) {
    freeFloatingBuffers();
    gImageWithSelection = nullptr;
    gToolBeforeSelect = 0;
  }
  if (gPlatform) gPlatform->cancelMessages(this, engineMessageText(kMessageTimerTick));
  stateFlags &= ~(kImageHasSelection | kImageSelectionHasPixels | kImageMovingSelection);
}

// Clears to transparent white either the floating buffers or, for a bare marquee, the image under
// it. The rectangle and the selection flags stay, so the marquee remains.
void Image::clearSelectionArea() {
  if (stateFlags & kImageSelectionHasPixels) {
    // An emptied floating selection stamps nothing when it is dropped, because stampSelection
    // skips pixels whose mask is 0.
    if (gPaintWorkMask)
      std::memset(gPaintWorkMask->bits.data, 0,
                  size_t(gPaintWorkMask->bits.bytesPerRow) * gPaintWorkMask->bits.height);
    if (gPaintWorkImage)
      for (int y = 0; y < gPaintWorkImage->bits.height; ++y)
        for (int x = 0; x < gPaintWorkImage->bits.width; ++x)
          writeBitmapPixel(gPaintWorkImage->bits, x, y, kWhitePixel);
    if (gSelectionMaskBitmap)
      std::memset(gSelectionMaskBitmap->data, 0,
                  size_t(gSelectionMaskBitmap->bytesPerRow) * gSelectionMaskBitmap->height);
    if (gPlatform) gPlatform->destroyBitmap(gPaintWorkAlpha);
    gPaintWorkAlpha = nullptr;
    return;
  }
  if (!imagePixmap || !maskPixmap) return;
  const Rect s = intersectRect(gPaintSelection, Rect{0, 0, pixelWidth, pixelHeight});
  for (int y = s.y; y < s.y + s.height; ++y)
    for (int x = s.x; x < s.x + s.width; ++x) {
      writeBitmapPixel(maskPixmap->bits, x, y, 0);
      writeBitmapPixel(imagePixmap->bits, x, y, kWhitePixel);
      if (alphaBitmap) writeBitmapPixel(*alphaBitmap, x, y, 0);
    }
  readBackMask();
  stateFlags |= kImageEdited;
}

// --- Operations --------------------------------------------------------------------------------

bool Image::deleteSelection() {
  if (!(stateFlags & kImageHasSelection)) return false;
  clearSelectionArea();
  redrawRect(rect, false);
  return true;
}

bool Image::cutSelection() {
  if (!(stateFlags & kImageHasSelection)) return false;
  (void)copySelection();
  return deleteSelection();
}

// Puts the selection on the clipboard as a PNG, taken from the floating buffers when it floats,
// else from the image. The result is true only when the encoder and the clipboard both succeed.
bool Image::copySelection() {
  if (!(stateFlags & kImageHasSelection) || !imagePixmap || !maskPixmap || !gPlatform) return false;
  commitEdits();
  const Rect& s = gPaintSelection;
  const bool floating = (stateFlags & kImageSelectionHasPixels) && gPaintWorkImage && gPaintWorkMask;
  const Pixmap pixels = floating ? gPaintWorkImage : imagePixmap;
  const Pixmap mask = floating ? gPaintWorkMask : maskPixmap;
  const int16_t sx = floating ? 0 : s.x, sy = floating ? 0 : s.y;
  Bitmap* colour = gPlatform->getBitmap(pixels, sx, sy, s.width, s.height, 0);
  Bitmap* maskBits = gPlatform->getBitmap(mask, sx, sy, s.width, s.height, 0);
  Bitmap* alpha = nullptr;
  const Bitmap* alphaSource = floating ? gPaintWorkAlpha : alphaBitmap;
  if (alphaSource && (alpha = gPlatform->createBitmap(8, s.width, s.height)) != nullptr)
    copyAlphaRect(*alphaSource, *alpha, sx, sy, s.width, s.height, 0, 0);
  bool copied = false;
  if (colour && maskBits) {
    // The top byte is forced to 0xFF, so 0x00123456 becomes 0xFF123456; transparency goes to the
    // encoder separately, in the mask and alpha bitmaps.
    for (int y = 0; y < colour->height; ++y)
      for (int x = 0; x < colour->width; ++x)
        writeBitmapPixel(*colour, x, y, 0xFF000000u | readBitmapPixel(*colour, x, y));
    ByteSink sink;
    if (encodeCodecBlock(CodecKind::Png, *colour, nullptr, 0, maskBits, alpha, sink) && gClipboard)
      copied = gClipboard->setData(kTransferImage,
                                   StringRef(reinterpret_cast<const char*>(sink.data()), sink.size()));
  }
  gPlatform->destroyBitmap(colour);
  gPlatform->destroyBitmap(maskBits);
  gPlatform->destroyBitmap(alpha);
  return copied;
}

bool Image::pasteAsSelection(Image& other) {
  Pixmap otherImage = nullptr, otherMask = nullptr;
  const Bitmap* otherMaskBits = nullptr;
  const Bitmap* otherAlpha = nullptr;
  if (!gPlatform || !other.getDecodedPicture(otherImage, otherMask, otherMaskBits, otherAlpha)) return false;
  ensurePixmaps();
  if (!imagePixmap || !maskPixmap) return false;
  chooseSelectTool();
  Rect target{0, 0, pixelWidth, pixelHeight};
  if (stateFlags & kImageHasSelection) {
    target = gPaintSelection;
    // dropSelection zeroes gToolBeforeSelect, which chooseSelectTool may just have set; saving it
    // lets a later press outside the paste return to that tool.
    const uint16_t earlier = gToolBeforeSelect;
    dropSelection();
    gToolBeforeSelect = earlier;
  }
  if (selectionHolder() && selectionHolder() != this) {
    const uint16_t earlier = gToolBeforeSelect;
    selectionHolder()->dropSelection();
    gToolBeforeSelect = earlier;
  }
  const uint16_t w = other.pixelWidth, h = other.pixelHeight;
  // Centres the paste over the former selection, else over the image: 50 x 40 in 200 x 100 lands
  // at (75, 30). A picture 300 wide gets x -50 there, and stamping skips the part outside.
  gPaintSelection = Rect{int16_t(target.x + (int(target.width) - w) / 2),
                         int16_t(target.y + (int(target.height) - h) / 2), w, h};
  freeFloatingBuffers();
  gPaintWorkMask = gPlatform->createPixmap(w, h, 1, 0);
  gPaintWorkImage = gPlatform->createPixmap(w, h, imagePixmap->bits.depth, 0);
  if (!gPaintWorkMask || !gPaintWorkImage) {
    freeFloatingBuffers();
    return false;
  }
  // A picture without a mask counts as fully opaque, so its mask bits are all set.
  if (otherMask) (void)gPlatform->copyArea(otherMask, gPaintWorkMask, false, 0, 0, w, h, 0, 0, kRasterOpCopy);
  else std::memset(gPaintWorkMask->bits.data, 0xFF, size_t(gPaintWorkMask->bits.bytesPerRow) * h);
  (void)gPlatform->copyArea(otherImage, gPaintWorkImage, false, 0, 0, w, h, 0, 0, kRasterOpCopy);
  gSelectionMaskBitmap = gPlatform->getBitmap(gPaintWorkMask, 0, 0, w, h, 0);
  if (otherAlpha) gPaintWorkAlpha = gPlatform->copyBitmap(otherAlpha, false);
  // The paste floats from the start; no lift is needed, and the image's own pixels change only
  // when it is stamped.
  stateFlags |= kImageHasSelection | kImageSelectionHasPixels;
  gPaintedImage = this;
  startMarquee(*this);
  redrawRect(rect, false);
  return true;
}

void Image::selectAll() {
  chooseSelectTool();
  const uint16_t earlier = gToolBeforeSelect;
  if (selectionHolder()) selectionHolder()->dropSelection();
  gToolBeforeSelect = earlier;
  if (openCount && !imagePixmap) decompress();
  ensurePixmaps();
  if (!imagePixmap || !maskPixmap) return;
  stateFlags |= kImageHasSelection | kImageEdited;
  // Only the marquee covers the image here; the pixels are lifted when a drag starts.
  gPaintSelection = Rect{0, 0, pixelWidth, pixelHeight};
  gPaintedImage = this;
  startMarquee(*this);
  recordPaintUndo();
  redrawRect(rect, false);
}

// Mirrors the floating buffers, the image under the marquee or, with no selection, the whole
// image. Pixels, mask and alpha are flipped over the same area so that they stay aligned.
void Image::flipSelection(bool horizontal) {
  if (!gPlatform || !imagePixmap || !maskPixmap) return;
  const bool floating = (stateFlags & kImageSelectionHasPixels) && gPaintWorkImage && gPaintWorkMask;
  const Rect area = floating ? Rect{0, 0, gPaintSelection.width, gPaintSelection.height}
                    : (stateFlags & kImageHasSelection)
                        ? intersectRect(gPaintSelection, Rect{0, 0, pixelWidth, pixelHeight})
                        : Rect{0, 0, pixelWidth, pixelHeight};
  if (!area.width || !area.height) return;
  for (Pixmap target : {floating ? gPaintWorkImage : imagePixmap, floating ? gPaintWorkMask : maskPixmap}) {
    Bitmap* part = gPlatform->getBitmap(target, area.x, area.y, area.width, area.height, 0);
    Bitmap* flipped = part ? flipBitmap(*part, horizontal) : nullptr;
    if (flipped) (void)gPlatform->putBitmap(target, flipped, 0, 0, area.x, area.y, area.width, area.height);
    gPlatform->destroyBitmap(part);
    deleteBitmap(flipped);
  }
  if (Bitmap* alpha = floating ? gPaintWorkAlpha : alphaBitmap) {
    Bitmap* part = gPlatform->createBitmap(8, area.width, area.height);
    if (part) {
      copyAlphaRect(*alpha, *part, area.x, area.y, area.width, area.height, 0, 0);
      if (Bitmap* flipped = flipBitmap(*part, horizontal)) {
        copyAlphaRect(*flipped, *alpha, 0, 0, area.width, area.height, area.x, area.y);
        deleteBitmap(flipped);
      }
      gPlatform->destroyBitmap(part);
    }
  }
  if (floating) {
    // gSelectionMaskBitmap is a copy of the floating mask and would otherwise still hold the
    // unflipped outline.
    gPlatform->destroyBitmap(gSelectionMaskBitmap);
    gSelectionMaskBitmap = gPlatform->getBitmap(gPaintWorkMask, 0, 0, area.width, area.height, 0);
  } else {
    readBackMask();
    stateFlags |= kImageEdited;
  }
  redrawRect(rect, false);
}

// Builds the turned pixels first, then finds room for them, clears the old area and writes them
// in. A floating selection gets new buffers of the placed size; a bare marquee is turned within
// the image, whose canvas may grow for it.
bool Image::rotateSelection(int16_t angle) {
  if (!(stateFlags & kImageHasSelection) || !gPlatform || !imagePixmap || !maskPixmap) return false;
  const bool floating = (stateFlags & kImageSelectionHasPixels) && gPaintWorkImage && gPaintWorkMask;
  const Rect s =
      floating ? gPaintSelection : intersectRect(gPaintSelection, Rect{0, 0, pixelWidth, pixelHeight});
  if (!s.width || !s.height) return false;
  Bitmap* turned = turnedSelection(*this, floating, s, angle);
  Rect grown, placed;
  if (!turned || !rotatedSelectionPlace(rect, floating || (flags & kImageRectLocked), s, turned->width,
                                        turned->height, grown, placed)) {
    deleteBitmap(turned);
    return false;
  }
  // Everything that may be refused is had first, so that a refusal changes nothing.
  Pixmap workImage = nullptr, workMask = nullptr;
  Bitmap* workAlpha = floating ? gPlatform->createBitmap(8, placed.width, placed.height) : nullptr;
  if (floating) {
    workImage = gPlatform->createPixmap(placed.width, placed.height, imagePixmap->bits.depth, 0);
    workMask = gPlatform->createPixmap(placed.width, placed.height, 1, 0);
  }
  const Rect before = rect;
  const bool grows = grown.width != rect.width || grown.height != rect.height;
  // growCanvas stands last because it changes the image: short-circuit evaluation reaches it only
  // once the floating buffers, if needed, exist.
  if ((floating && (!workImage || !workMask || !workAlpha)) || (grows && !growCanvas(*this, grown))) {
    gPlatform->destroyPixmap(workImage);
    gPlatform->destroyPixmap(workMask);
    gPlatform->destroyBitmap(workAlpha);
    deleteBitmap(turned);
    return false;
  }
  // The selection stays over the same pixels of the grown canvas.
  gPaintSelection.x = int16_t(gPaintSelection.x + before.x - rect.x);
  gPaintSelection.y = int16_t(gPaintSelection.y + before.y - rect.y);
  // Turned pixels may be partly transparent, which a 1-bit mask cannot store. The alpha is taken
  // from the mask before the clearing below changes it.
  if (!alphaBitmap) alphaBitmap = alphaFromMask(*this);
  // This works on gPaintSelection, so the shift above has to come first: if the image's left edge
  // went from 100 to 90, a selection at x 5 is now at 15.
  clearSelectionArea();
  if (floating) {
    // The floating buffers take the turned selection's size.
    freeFloatingBuffers();
    fillWhite(workImage);
    gPaintWorkImage = workImage;
    gPaintWorkMask = workMask;
    gPaintWorkAlpha = workAlpha;
  }
  // The turned pixels, cut equally on both sides to the placed size, go where they cover something;
  // the corners they leave keep what is there.
  const int cx = (turned->width - placed.width) / 2, cy = (turned->height - placed.height) / 2;
  // Reading starts at (cx, cy): a turned bitmap 30 wide for a place 20 wide starts at column 5 and
  // loses 5 on either side. Writing starts at the placed corner, or at (0, 0) of the floating
  // buffers.
  const int ox = floating ? 0 : placed.x, oy = floating ? 0 : placed.y;
  Pixmap pixels = floating ? gPaintWorkImage : imagePixmap;
  Pixmap mask = floating ? gPaintWorkMask : maskPixmap;
  Bitmap* alpha = floating ? gPaintWorkAlpha : alphaBitmap;
  for (int y = 0; y < placed.height; ++y)
    for (int x = 0; x < placed.width; ++x) {
      const uint32_t word = readBitmapPixel(*turned, cx + x, cy + y);
      const int tx = ox + x, ty = oy + y;
      if (!(word >> 24) || tx < 0 || ty < 0 || tx >= pixels->bits.width || ty >= pixels->bits.height)
        continue;
      writeBitmapPixel(mask->bits, tx, ty, 1);
      // The image's pixels are not premultiplied, so the scaling by alpha is undone here and the
      // alpha itself is kept separately.
      writeBitmapPixel(pixels->bits, tx, ty, opaqueFromPremultiplied(word));
      if (alpha) writeBitmapPixel(*alpha, tx, ty, word >> 24);
    }
  deleteBitmap(turned);
  gPaintSelection = placed;
  if (floating) {
    gSelectionMaskBitmap = gPlatform->getBitmap(gPaintWorkMask, 0, 0, placed.width, placed.height, 0);
  } else {
    readBackMask();
    stateFlags |= kImageEdited;
    // The image keeps only what shows, unless its rectangle is locked (it keeps its size); the
    // selection stays over the same pixels. A floating selection is not part of the image yet, so
    // its image is not cut to the rest.
    const Rect uncropped = rect;
    if (!(flags & kImageRectLocked)) (void)cropToContent();
    // The crop may move the image's corner: if rect.x goes from 90 to 93, a selection at x 15
    // moves to 12.
    gPaintSelection.x = int16_t(gPaintSelection.x - (rect.x - uncropped.x));
    gPaintSelection.y = int16_t(gPaintSelection.y - (rect.y - uncropped.y));
    if (grows) recordPaintUndo();
  }
  redrawRect(unionRect(before, rect), false);
  return true;
}

// Cuts or extends the image to a card rectangle; without one, it takes the size of rect and keeps
// the top left corner. The new buffers are all had before the old ones go, so running out of
// memory leaves the image unchanged.
bool Image::crop(const Rect* area) {
  if (!gPlatform) return false;
  ensurePixmaps();
  const Rect old = rect;
  Rect target = area ? *area : rect;
  if (!target.width) target.width = 1;
  if (!target.height) target.height = 1;
  if (!imagePixmap || !maskPixmap || (stateFlags & kImagePixmapBorrowed)) {
    pixelWidth = target.width;
    pixelHeight = target.height;
    return true;
  }
  Pixmap pixels = gPlatform->createPixmap(target.width, target.height, imagePixmap->bits.depth, 0);
  Pixmap mask = gPlatform->createPixmap(target.width, target.height, 1, 0);
  Bitmap* alpha = alphaBitmap ? gPlatform->createBitmap(8, target.width, target.height) : nullptr;
  if (!pixels || !mask || (alphaBitmap && !alpha)) {
    gPlatform->destroyPixmap(pixels);
    gPlatform->destroyPixmap(mask);
    gPlatform->destroyBitmap(alpha);
    return false;
  }
  fillWhite(pixels);
  // The part of the old pixels under the new rectangle; a negative offset moves the destination.
  int sx = area ? target.x - old.x : 0, sy = area ? target.y - old.y : 0, dx = 0, dy = 0;
  // With the image at x 100, a target at 120 gives sx 20 and cuts the left side; a target at 90
  // gives sx -10, which becomes dx 10 and leaves ten new columns at the left.
  if (sx < 0) dx = -sx, sx = 0;
  if (sy < 0) dy = -sy, sy = 0;
  (void)gPlatform->copyArea(imagePixmap, pixels, false, int16_t(sx), int16_t(sy), target.width, target.height,
                            int16_t(dx), int16_t(dy), kRasterOpCopy);
  (void)gPlatform->copyArea(maskPixmap, mask, false, int16_t(sx), int16_t(sy), target.width, target.height,
                            int16_t(dx), int16_t(dy), kRasterOpCopy);
  if (alpha) copyAlphaRect(*alphaBitmap, *alpha, sx, sy, target.width, target.height, dx, dy);
  // Compared against the old size, so this must be read before pixelWidth and pixelHeight change.
  // A hot spot in the middle follows the new middle; another keeps its numbers.
  const bool centredHotSpot = hotSpotX == pixelWidth / 2 && hotSpotY == pixelHeight / 2;
  gPlatform->destroyPixmap(imagePixmap);
  gPlatform->destroyPixmap(maskPixmap);
  gPlatform->destroyBitmap(alphaBitmap);
  imagePixmap = pixels;
  maskPixmap = mask;
  alphaBitmap = alpha;
  freeUndoCopies(*gPlatform);
  if (centredHotSpot) {
    hotSpotX = int16_t(target.width / 2);
    hotSpotY = int16_t(target.height / 2);
  }
  pixelWidth = target.width;
  pixelHeight = target.height;
  readBackMask();
  rect = Rect{area ? target.x : old.x, area ? target.y : old.y, target.width, target.height};
  redrawRect(unionRect(old, rect), false);
  stateFlags |= kImageEdited;
  return true;
}

// Finds the smallest rectangle holding content: alpha above the threshold or, without an alpha
// bitmap, a set mask bit. Bounds found this way are returned in card coordinates.
Rect Image::getContentBounds(uint8_t threshold) {
  if (!alphaBitmap && !maskBitmap) return Rect{0, 0, pixelWidth, pixelHeight};
  // The bounds start inside out, so the first content pixel sets all four; right still at -1 means
  // that none was found.
  int left = pixelWidth, top = pixelHeight, right = -1, bottom = -1;
  for (int y = 0; y < pixelHeight; ++y)
    for (int x = 0; x < pixelWidth; ++x) {
      const bool content = alphaBitmap ? readBitmapPixel(*alphaBitmap, x, y) > threshold
                                       : readBitmapPixel(*maskBitmap, x, y) != 0;
      if (!content) continue;
      left = std::min(left, x), top = std::min(top, y);
      right = std::max(right, x), bottom = std::max(bottom, y);
    }
  if (right < 0) return Rect{rect.x, rect.y, 0, 0};
  // The edges are inclusive, hence the + 1: columns 3 to 7 in an image at x 100 give x 103 and
  // width 5.
  return Rect{int16_t(rect.x + left), int16_t(rect.y + top), uint16_t(right - left + 1),
              uint16_t(bottom - top + 1)};
}

// Threshold 0 counts even the faintest alpha as content. An image in which the search finds none
// ends up 1 x 1, because crop raises empty sizes to one pixel.
bool Image::cropToContent() {
  const Rect bounds = getContentBounds(0);
  return crop(&bounds);
}
