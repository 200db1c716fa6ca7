// Images shown rotated or scaled to their rectangles, rebuilt from the kept unrotated pixels.
#include <algorithm>

#include "images/Image.h"
#include "images/ImagePixmaps.h"
#include "images/paint/PixelWords.h"
#include "images/paint/Resampling.h"
#include "images/paint/Rotation.h"

namespace {

// Keeps up to two sets of buffers for an image: the shown ones and, once it has been transformed,
// the sources they were made from. A null sourceImage means the shown buffers are themselves the
// originals. Each transform starts from the sources through unrotatedPixels, works on
// premultiplied 32-bit pixels and gives the result to showPixels, which builds new shown buffers
// before keepSourceBuffers sets the old ones aside or frees them. putSourcesInPlace and
// putShownBack bracket work on the originals and belong together as a pair.
uint32_t* wordsOf(const Bitmap& bitmap, int y) {
  return reinterpret_cast<uint32_t*>(bitmap.data + size_t(y) * bitmap.bytesPerRow);
}

// A 1-bit copy of a mask pixmap's bits; null without memory.
Bitmap* maskBitsOf(const PixmapData& mask) {
  Bitmap* bits = newBitmap(1, mask.bits.width, mask.bits.height);
  if (bits) copyBitmapArea(mask.bits, *bits, false, 0, 0, bits->width, bits->height, 0, 0, kRasterOpCopy);
  return bits;
}

}  // namespace

// --- Source pixels ------------------------------------------------------------------------------

Bitmap* Image::unrotatedPixels() const {
  // Reading the sources when they exist keeps resampling losses from adding up over repeated
  // transforms.
  const Pixmap image = sourceImage ? sourceImage : imagePixmap;
  const Pixmap mask = sourceImage ? sourceMask : maskPixmap;
  const Bitmap* alpha = sourceImage ? sourceAlpha : alphaBitmap;
  if (!image || image->bits.bitsPerPixel != 32) return nullptr;
  const Bitmap& bits = image->bits;
  Bitmap* pixels = newBitmap(32, bits.width, bits.height);
  if (!pixels) return nullptr;
  for (int y = 0; y < bits.height; ++y) {
    const uint32_t* from = wordsOf(bits, y);
    uint32_t* to = wordsOf(*pixels, y);
    for (int x = 0; x < bits.width; ++x) {
      uint32_t a = 255;
      // Alpha wins over the mask when both exist; a mask alone gives only 0 or 255.
      if (alpha) a = readBitmapPixel(*alpha, x, y) & 0xFF;
      else if (mask) a = readBitmapPixel(mask->bits, x, y) ? 255 : 0;
      to[x] = premultipliedPixel((from[x] & 0x00FFFFFF) | a << 24);
    }
  }
  return pixels;
}

// Leaves the shown fields null either way: the first transform moves the originals to the source
// fields, later ones free the previous result. The caller must then fill the shown fields.
void Image::keepSourceBuffers() {
  if (sourceImage) {
    destroyImagePixmap(imagePixmap);
    destroyImagePixmap(maskPixmap);
    if (alphaBitmap != sourceAlpha) deleteBitmap(alphaBitmap);
  } else {
    sourceImage = imagePixmap;
    sourceMask = maskPixmap;
    sourceAlpha = alphaBitmap;
    imagePixmap = maskPixmap = nullptr;
  }
  alphaBitmap = nullptr;
  deleteBitmap(maskBitmap);
  maskBitmap = nullptr;
}

void Image::restoreSourceBuffers() {
  if (!sourceImage) return;
  // As sourceImage is set, this only frees the transformed buffers, so the originals can move back
  // without a leak.
  keepSourceBuffers();
  imagePixmap = sourceImage;
  maskPixmap = sourceMask;
  alphaBitmap = sourceAlpha;
  sourceImage = sourceMask = nullptr;
  sourceAlpha = nullptr;
  maskBitmap = maskPixmap ? maskBitsOf(*maskPixmap) : nullptr;
}

// Makes the transformed pixels the image's own: the originals go, the pixel size follows the shown
// pixmap, and the rotation returns to 0 so that it is not applied a second time.
void Image::releaseSourceBuffers() {
  if (!sourceImage) return;
  destroyImagePixmap(sourceImage);
  destroyImagePixmap(sourceMask);
  deleteBitmap(sourceAlpha);
  sourceImage = sourceMask = nullptr;
  sourceAlpha = nullptr;
  if (imagePixmap) {
    pixelWidth = imagePixmap->bits.width;
    pixelHeight = imagePixmap->bits.height;
  }
  rotation = 0;
  flags &= ~kImageRotationSaved;
}

Image::ShownCopy Image::putSourcesInPlace() {
  ShownCopy shown;
  if (!sourceImage) return shown;
  shown = ShownCopy{imagePixmap, maskPixmap, maskBitmap, alphaBitmap, rect, true};
  imagePixmap = sourceImage;
  maskPixmap = sourceMask;
  alphaBitmap = sourceAlpha;
  // The sources hold no 1-bit mask copy, so one is made here; putShownBack deletes it.
  maskBitmap = maskPixmap ? maskBitsOf(*maskPixmap) : nullptr;
  return shown;
}

void Image::putShownBack(ShownCopy& shown) {
  if (!shown.held) return;
  // The buffers are read back from the shown fields, so replacements made in between become the
  // new sources.
  sourceImage = imagePixmap;
  sourceMask = maskPixmap;
  sourceAlpha = alphaBitmap;
  deleteBitmap(maskBitmap);
  imagePixmap = shown.image;
  maskPixmap = shown.mask;
  maskBitmap = shown.maskBits;
  alphaBitmap = shown.alpha;
  rect = shown.rect;
  shown.held = false;
}

bool Image::showPixels(const Bitmap& pixels, bool withAlpha, bool withMask, uint8_t threshold) {
  const uint16_t w = pixels.width, h = pixels.height;
  Pixmap image = makeImagePixmap(w, h, kDecodedDepth);
  Bitmap* alpha = withAlpha ? newBitmap(8, w, h) : nullptr;
  Bitmap* mask = withMask ? newBitmap(1, w, h) : nullptr;
  Pixmap maskImage = nullptr;
  if (image && (!withAlpha || alpha) && (!withMask || mask)) {
    for (int y = 0; y < h; ++y) {
      const uint32_t* from = wordsOf(pixels, y);
      uint32_t* to = wordsOf(image->bits, y);
      for (int x = 0; x < w; ++x) {
        to[x] = opaqueFromPremultiplied(from[x]);
        if (alpha) writeBitmapPixel(*alpha, x, y, from[x] >> 24);
        // With threshold 0 a pixel of alpha 1 is already inside the mask; with 127 it takes 128 or
        // more.
        if (mask) writeBitmapPixel(*mask, x, y, (from[x] >> 24) > threshold);
      }
    }
    maskImage = mask ? makeMaskPixmap(*mask) : nullptr;
  }
  if (!image || (withAlpha && !alpha) || (withMask && (!mask || !maskImage))) {
    destroyImagePixmap(image);
    destroyImagePixmap(maskImage);
    deleteBitmap(alpha);
    deleteBitmap(mask);
    return false;
  }
  // Nothing in the image changes before this point, so running out of memory leaves it as it was.
  keepSourceBuffers();
  imagePixmap = image;
  maskPixmap = maskImage;
  maskBitmap = mask;
  alphaBitmap = alpha;
  return true;
}

// --- Rotation and scaling -----------------------------------------------------------------------

bool Image::canTransform() const {
  // Borrowed pixmaps are excluded because keepSourceBuffers takes over the shown buffers, which
  // are later destroyed.
  return imagePixmap && frameCount <= 1 && !(stateFlags & (kImagePixmapBorrowed | kImageMaskBorrowed));
}

bool Image::applyRotation(bool force) {
  // Having nothing to transform counts as success; false is kept for failures. With force, a
  // rotation of 0 still goes through, to refit a locked rectangle or restore the originals.
  if ((!rotation && !force) || !canTransform()) return true;
  const bool locked = (flags & kImageRectLocked) != 0;
  uint16_t width = pixelWidth, height = pixelHeight;
  if (rotation || locked) {
    Bitmap* pixels = unrotatedPixels();
    Bitmap* rotated = pixels ? rotateBitmap(*pixels, rotation, scalingQuality) : nullptr;
    deleteBitmap(pixels);
    if (!rotated) return false;
    width = locked ? rect.width : rotated->width;
    height = locked ? rect.height : rotated->height;
    // Shares the rotated bitmap when no resampling is needed, so exactly one of the two names is
    // left to delete below.
    Bitmap* shown = rotated;
    if (width != rotated->width || height != rotated->height) {
      shown = newBitmap(32, width, height);
      if (shown && !resampleBitmap(*rotated, *shown, scalingQuality)) {
        deleteBitmap(shown);
        shown = nullptr;
      }
      deleteBitmap(rotated);
    }
    const bool done = shown && showPixels(*shown, true, true, 0);
    deleteBitmap(shown);
    if (!done) return false;
  } else {
    restoreSourceBuffers();
  }
  if (!locked && (width != rect.width || height != rect.height)) {
    // The rectangle takes the new size about the same centre.
    const int dx = ((int(rect.width) - width) >> 1) + ((rect.width & 1) && !(width & 1) ? 1 : 0);
    // The parity term makes size changes reversible: going from 15 to 10 shifts by 2 + 1 = 3, and
    // from 10 to 15 by -5 >> 1 = -3, so the rectangle does not drift.
    const int dy = ((int(rect.height) - height) >> 1) + ((rect.height & 1) && !(height & 1) ? 1 : 0);
    rect.x = int16_t(rect.x + dx);
    rect.y = int16_t(rect.y + dy);
    rect.width = width;
    rect.height = height;
  }
  return true;
}

bool Image::applyRotationAndScale() {
  if (rotation) return applyRotation(false);
  if (!canTransform()) return true;
  const int border = 2 * getFocusBorderWidth();
  // The lower limit of 1 keeps a rectangle narrower than its border from wrapping to a huge
  // unsigned size: 3 - 4 gives 1, not 65535.
  const uint16_t width = uint16_t(std::max(1, rect.width - border)),
                 height = uint16_t(std::max(1, rect.height - border));
  const Pixmap source = sourceImage ? sourceImage : imagePixmap;
  if (width == source->bits.width && height == source->bits.height) {
    restoreSourceBuffers();
    return true;
  }
  const bool withAlpha = (sourceImage ? sourceAlpha : alphaBitmap) != nullptr;
  const bool withMask = (sourceImage ? sourceMask : maskPixmap) != nullptr;
  Bitmap* pixels = unrotatedPixels();
  Bitmap* scaled = pixels ? newBitmap(32, width, height) : nullptr;
  bool done = scaled && resampleBitmap(*pixels, *scaled, scalingQuality);
  deleteBitmap(pixels);
  // A picture with only a mask also gets an alpha channel, which keeps the edges softened by
  // resampling, while its mask is cut at half coverage.
  done = done && showPixels(*scaled, withAlpha || withMask, withMask, withAlpha ? 0 : 127);
  deleteBitmap(scaled);
  return done;
}
