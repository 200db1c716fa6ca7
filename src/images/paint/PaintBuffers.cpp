// The paint tools' stamps and undo copies.
#include "images/paint/PaintBuffers.h"

#include <cstring>

#include "images/ImageCache.h"
#include "platform/Platform.h"
#include "script/VocabularyCodes.h"
#include "shell/Allocator.h"
#include "shell/ShellGlobals.h"

// Holds the paint tools' long-lived buffers and the code that replaces and frees them. Stamps own
// their bits, undo copies are destroyed through the platform, and the two patterns are only
// released to the image cache that lent them.
StampShape gBrushStamp;
StampShape gEraserStamp;
StampShape gSprayStamp;
Pixmap gUndoMask = nullptr;
Pixmap gUndoImage = nullptr;
Bitmap* gUndoAlpha = nullptr;
Pixmap gBrushPattern = nullptr;
Pixmap gPenPattern = nullptr;

StampShape* stampForShapeProperty(uint32_t code) {
  switch (code) {
    case kPropertyBrush: return &gBrushStamp;
    case kPropertyEraser: return &gEraserStamp;
    case kPropertySpray: return &gSprayStamp;
    default: return nullptr;
  }
}

bool setStampFromMask(StampShape& stamp, const Bitmap& mask, int16_t hotX, int16_t hotY) {
  if (mask.bitsPerPixel != 1 || !mask.data || mask.bytesPerRow > 0xFFFF) return false;
  const uint32_t size = mask.bytesPerRow * mask.height;
  // An empty mask still gets one byte, so a null result can only mean that memory ran out.
  uint8_t* bits = static_cast<uint8_t*>(allocateMemory(size ? size : 1));
  if (!bits) return false;
  std::memcpy(bits, mask.data, size);
  // The old bits go only after the copy has succeeded, so a failed allocation leaves the stamp as
  // it was.
  freeMemory(stamp.bits);
  stamp.bits = bits;
  stamp.width = mask.width;
  stamp.height = mask.height;
  stamp.bytesPerRow = static_cast<uint16_t>(mask.bytesPerRow);
  stamp.hotX = hotX;
  stamp.hotY = hotY;
  return true;
}

void freeStamp(StampShape& stamp) {
  freeMemory(stamp.bits);
  stamp = StampShape();
}

void freeUndoCopies(Platform& platform) {
  platform.destroyPixmap(gUndoMask);
  platform.destroyPixmap(gUndoImage);
  platform.destroyBitmap(gUndoAlpha);
  gUndoAlpha = nullptr;
}

void freePaintBuffers(Platform* platform) {
  freeStamp(gBrushStamp);
  freeStamp(gEraserStamp);
  freeStamp(gSprayStamp);
  // Undo copies need a platform to destroy them; the stamps above do not.
  if (platform) freeUndoCopies(*platform);
  if (gImageCache) {
    gImageCache->release(gBrushPattern);
    gImageCache->release(gPenPattern);
  }
}
