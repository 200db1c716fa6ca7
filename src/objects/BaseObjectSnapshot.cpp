// Objects drawn into a new image: the snapshot of an object that import and export take.
#include <new>

#include "graphics/DrawContext.h"
#include "images/Image.h"
#include "objects/BaseObject.h"
#include "objects/Card.h"
#include "objects/ObjectType.h"
#include "objects/Templates.h"
#include "platform/Platform.h"

Image* BaseObject::renderToImage(const Rect& area) {
  if (!gPlatform || getType() == kStackType) return nullptr;
  const bool isCard = getType() == kCardType;
  const Rect own = isCard ? Rect{0, 0, rect.width, rect.height} : rect;
  const Rect shown = intersectRect(area, own);
  if (shown.isEmpty()) return nullptr;
  DrawContext* context = gPlatform->createOffscreenContext(shown.width, shown.height, 1, 1);
  if (!context) return nullptr;
  context->setOrigin(shown.x, shown.y);
  context->setClip(&shown);
  open();
  draw(context, shown, false);
  close();
  Image* image = gTemplateImage ? new (std::nothrow) Image(*gTemplateImage) : new (std::nothrow) Image();
  Bitmap* pixels = context->lockBitmap();
  // The snapshot is opaque: what the object left undrawn is the cleared off-screen area.
  const bool stored = image && pixels && image->compress(*pixels, true, false);
  if (pixels) context->unlockBitmap(pixels);
  gPlatform->releaseContext(context);
  if (!stored) {
    delete image;
    return nullptr;
  }
  return image;
}
