// Images: construction, copying, opening and closing, the decoded picture, input and geometry.
#include "images/Image.h"
#include "images/paint/Magnifier.h"
#include "images/paint/PaintState.h"

#include <cstring>

#include "images/ImagePixmaps.h"
#include "objects/MessageState.h"
#include "platform/Platform.h"
#include "script/EngineMessages.h"
#include "script/Parameter.h"
#include "shell/Allocator.h"

bool gKeepImagesDecoded = false;
uint8_t gPaintEncoding = 6;

namespace {

uint8_t* copyBytes(const uint8_t* bytes, uint32_t size) {
  if (!bytes || !size) return nullptr;
  uint8_t* copy = static_cast<uint8_t*>(allocateMemory(size));
  if (copy) std::memcpy(copy, bytes, size);
  return copy;
}

}  // namespace

Image::Image() { flags &= ~(uint32_t{kDrawsBorder} | kTakesFocus); }

Image::Image(const Image& other)
    : Control(other),
      hotSpotX(other.hotSpotX),
      hotSpotY(other.hotSpotY),
      rotation(other.rotation),
      pixelWidth(other.pixelWidth),
      pixelHeight(other.pixelHeight),
      repeatCount(other.repeatCount),
      scalingQuality(other.scalingQuality) {
  const int count = other.storesPlanes() ? kImageMaxBlocks : 1;
  for (int i = 0; i < count; ++i) {
    blocks[i] = copyBytes(other.blocks[i], other.blockSizes[i]);
    blockSizes[i] = blocks[i] ? other.blockSizes[i] : 0;
  }
  packedMask = copyBytes(other.packedMask, other.packedMaskSize);
  packedMaskSize = packedMask ? other.packedMaskSize : 0;
  if (other.sourcePath) {
    const size_t length = std::strlen(other.sourcePath) + 1;
    sourcePath = static_cast<char*>(allocateMemory(length));
    if (sourcePath) std::memcpy(sourcePath, other.sourcePath, length);
  }
  stateFlags &= ~(kImageEdited | kImageMaskBorrowed | kImagePixmapBorrowed | kImageUsesCube |
                  kImageLinkUnreadable | kImageHasSelection | kImageSelectionHasPixels);
}

Image::~Image() {
  // The objects that show the image forget it; none of them leaves the list while it is told.
  for (uint16_t i = 0; i < listenerCount; ++i) listeners[i]->forgetObject(this);
  abandonSelection();
  stateFlags &= ~(kImagePaintTracking | kImagePolygonDrawn);  // no gesture ends while the image goes
  if (gPaintedImage == this) gPaintedImage = nullptr;
  if (gMagnifiedImage == this) gMagnifiedImage = nullptr;
  while (openCount) close();
  releaseDecodedBuffers();
  releaseStoredData(true);
  freeMemory(listeners);
  listeners = nullptr;
  listenerCount = 0;
}

BaseObject* Image::clone(bool sendNewMessage, int position) {
  commitEdits();
  return cloneControl(*this, sendNewMessage, position);
}

bool Image::hasNoData() const {
  if (flags & kImageLinked) return false;
  for (uint32_t size : blockSizes)
    if (size) return false;
  return true;
}

bool Image::storesPlanes() const {
  return !(flags & kImageSingleBlockBits) && colorCount >= 1 && colorCount <= kImageMaxBlocks;
}

uint32_t Image::getStoredSize() const {
  uint32_t total = 0;
  const int count = storesPlanes() ? kImageMaxBlocks : 1;
  for (int i = 0; i < count; ++i) total += blockSizes[i];
  return total;
}

void Image::releaseStoredData(bool alsoLink) {
  for (int i = 0; i < kImageMaxBlocks; ++i) {
    freeMemory(blocks[i]);
    blocks[i] = nullptr;
    blockSizes[i] = 0;
  }
  freeMemory(packedMask);
  packedMask = nullptr;
  packedMaskSize = 0;
  if (alsoLink) {
    freeMemory(sourcePath);
    sourcePath = nullptr;
    flags &= ~kImageLinked;
  }
}

// --- Opening and closing --------------------------------------------------------------------

void Image::open() {
  const bool first = openCount == 0;
  Control::open();
  if (first && (gKeepImagesDecoded || (flags & kImageKeepDecoded)) && !imagePixmap) decompress();
}

void Image::close() {
  if (openCount == 1) {
    if (stateFlags & kImageMagnified) closeMagnifier(true);
    finishPaintGesture();
    dropSelection();
    // Borrowed pixmaps go back to their owners when the image closes.
    dropBorrowedPixmaps(true);
    if (imagePixmap || maskPixmap || frames) releaseDecoded();
  }
  Control::close();
}

void Image::dropBorrowedPixmaps(bool all) {
  Pixmap live = nullptr;
  if ((stateFlags & kImagePixmapBorrowed) &&
      (all || !gPlatform || !gPlatform->adoptPixmapNumber(borrowedImageNumber_, live) ||
       live != imagePixmap)) {
    imagePixmap = nullptr;
    stateFlags &= ~kImagePixmapBorrowed;
  }
  if ((stateFlags & kImageMaskBorrowed) &&
      (all || !gPlatform || !gPlatform->adoptPixmapNumber(borrowedMaskNumber_, live) || live != maskPixmap)) {
    maskPixmap = nullptr;
    stateFlags &= ~kImageMaskBorrowed;
  }
}

void Image::decompress() {
  if (flags & kImageLinked) {
    // The linked file is read at every decode; an unreadable one shows the grey placeholder.
    loadLinkedFile();
    if (stateFlags & kImageLinkUnreadable) return;
  }
  if (!decode()) return;
  if (pixelWidth != rect.width || pixelHeight != rect.height) {
    if (!(flags & kImageRectLocked) && !rotation) {
      // The rectangle takes the pixel size and keeps its centre (a turned one keeps its own).
      rect.x = static_cast<int16_t>(rect.x + ((int32_t{rect.width} - pixelWidth) >> 1));
      rect.y = static_cast<int16_t>(rect.y + ((int32_t{rect.height} - pixelHeight) >> 1));
      rect.width = pixelWidth;
      rect.height = pixelHeight;
    }
  }
  // A turned picture is rebuilt from the decoded one; a locked rectangle scales it. Either fails
  // only for want of memory or past the size limit, and the picture then shows as decoded.
  if (rotation || (flags & kImageRectLocked)) (void)applyRotationAndScale();
  if (frameCount > 1) {
    stateFlags |= kImageArmTimer;
    repeatsLeft = repeatCount;
  }
}

void Image::releaseDecoded() {
  commitEdits();
  releaseDecodedBuffers();
  stateFlags &= ~(kImageEdited | kImageLinkUnreadable);
  // The palettes of linked, GIF and PNG images are rebuilt by the next decode.
  const uint32_t kind = flags & kImageStorageMask;
  if ((flags & kImageLinked) || kind == kImageGif || kind == kImagePng) freeColorsAndPatterns();
}

void Image::reload(bool forgetKind) {
  const uint8_t times = openCount;
  const uint32_t kept = stateFlags & (kSelected | kHasFocus | kPressed | kEditHandlingMask);
  const Rect before = rect;
  for (uint8_t i = 0; i < times; ++i) close();
  if (forgetKind) flags &= ~(kImageTrueColor | kImageStorageMask);
  const uint32_t keepBit = flags & kImageKeepDecoded;
  flags |= kImageKeepDecoded;
  for (uint8_t i = 0; i < times; ++i) open();
  flags = (flags & ~kImageKeepDecoded) | keepBit;
  stateFlags |= kept;
  redrawBoth(before);
}

void Image::redrawBoth(const Rect& before) {
  if (!openCount) return;
  redrawRect(unionRect(before, rect), false);
}

bool Image::getDecodedPicture(Pixmap& image, Pixmap& mask, const Bitmap*& maskBits, const Bitmap*& alpha) {
  dropBorrowedPixmaps(false);
  if (!imagePixmap && !(flags & kImagePicture)) decompress();
  image = imagePixmap;
  mask = image ? maskPixmap : nullptr;
  maskBits = image ? maskBitmap : nullptr;
  alpha = image ? alphaBitmap : nullptr;
  return image != nullptr;
}

void Image::freeFrames() {
  if (!frames) return;
  if (gPlatform) gPlatform->cancelMessages(this, engineMessageText(kMessageTimerTick));
  for (int16_t i = frameCount; i-- > 0;) {
    ImageFrame& frame = frames[i];
    if (frame.maskBits != maskBitmap) deleteBitmap(frame.maskBits);
    if (frame.mask != maskPixmap) destroyImagePixmap(frame.mask);
    if (frame.image != imagePixmap) destroyImagePixmap(frame.image);
  }
  freeMemory(frames);
  frames = nullptr;
  frameCount = 0;
  currentFrame = 0;
  repeatsLeft = 0;
}

// --- Animation ------------------------------------------------------------------------------

void Image::nextFrame(int16_t index) {
  if (!frames || frameCount <= 0 || index == currentFrame) return;
  if (index < 0 || index >= frameCount) {
    if (repeatsLeft == 0) return;
    const bool forward = !(stateFlags & kImageBackwards);
    int16_t next;
    if (flags & kImagePalindrome) {
      stateFlags ^= kImageBackwards;
      next = static_cast<int16_t>(forward ? frameCount - 2 : 1);
      if (next < 0 || next >= frameCount) next = 0;
    } else {
      next = static_cast<int16_t>(forward ? 0 : frameCount - 1);
    }
    if (repeatsLeft > 0 && --repeatsLeft == 0) return;
    index = next;
  }
  currentFrame = index;
  // Waiting: a frame shown in a rectangle of another size is scaled by the resampling step; it
  // shows unscaled. Listeners hear of the change once the image cache gives them a way to.
  const ImageFrame& frame = frames[index];
  maskBitmap = frame.maskBits;
  maskPixmap = frame.mask;
  imagePixmap = frame.image;
  redrawRect(rect, false);
}

void Image::armFrameTimer() {
  if (!frames || frameCount <= 0 || !gPlatform) return;
  gPlatform->scheduleMessage(this, engineMessageText(kMessageTimerTick), frames[currentFrame].delay * 10u);
}

void Image::deliverTimedMessage(StringRef name, Parameter* parameters) {
  if (namesEngineMessage(name, kMessageRepeatTick)) {
    deleteParameterList(parameters);
    magnifierTick();
    return;
  }
  if (!namesEngineMessage(name, kMessageTimerTick)) {
    Control::deliverTimedMessage(name, parameters);
    return;
  }
  deleteParameterList(parameters);
  if (stateFlags & kImageHasSelection) {
    // The marquee steps on and the selection's outline is drawn again.
    gMarqueePhase = static_cast<uint8_t>((gMarqueePhase + 1) % 8);
    redrawRect(
        Rect{static_cast<int16_t>(rect.x + gPaintSelection.x),
             static_cast<int16_t>(rect.y + gPaintSelection.y), gPaintSelection.width, gPaintSelection.height},
        false);
    if (gPlatform) gPlatform->scheduleMessage(this, engineMessageText(kMessageTimerTick), kMarqueeInterval);
    return;
  }
  if (!frames || frameCount <= 1 || repeatsLeft == 0 || (!isVisibleThroughGroups() && !listenerCount)) return;
  nextFrame(static_cast<int16_t>(stateFlags & kImageBackwards ? currentFrame - 1 : currentFrame + 1));
  if (repeatsLeft != 0) armFrameTimer();
}

// --- Geometry -------------------------------------------------------------------------------

void Image::setRect(const Rect& newRect) {
  if (frameCount > 1) {
    rect.x = newRect.x;
    rect.y = newRect.y;
    return;
  }
  const bool resized = newRect.width != rect.width || newRect.height != rect.height;
  rect = newRect;
  // The decoded picture follows the new size (failing only for want of memory, when it shows
  // as it was).
  if (resized && imagePixmap) (void)applyRotationAndScale();
}

bool Image::hitTest(const Rect& area) {
  if (!(flags & kVisible) && !gShowInvisibleObjects) return false;
  const Rect met = intersectRect(area, rect);
  if (met.width == 0 || met.height == 0) return false;
  if (area.width > 1 || area.height > 1) return true;
  if ((stateFlags & kSelected) || !maskBitmap) return true;
  if ((stateFlags & kImagePixmapBorrowed) && maskPixmap) return true;
  return readBitmapPixel(*maskBitmap, area.x - rect.x, area.y - rect.y) != 0;
}
