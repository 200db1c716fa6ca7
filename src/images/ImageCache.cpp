// The image cache's ring of rendered images and their counted users.
#include "images/ImageCache.h"

#include <new>

#include "images/Image.h"
#include "objects/BaseObject.h"
#include "platform/Platform.h"
#include "shell/Allocator.h"

// --- Entries -----------------------------------------------------------------------------------

ImageCacheEntry::~ImageCacheEntry() { freeRendering(); }

void ImageCacheEntry::freeRendering() {
  // Without a platform layer the pixmap and colours can't be handed back, but the colour array is
  // still freed and the count zeroed.
  if (gPlatform) {
    gPlatform->destroyPixmap(pixmap_);
    for (uint16_t i = 0; i < colorCount_; ++i) gPlatform->freeColor(colors_[i]);
  }
  freeMemory(colors_);
  colors_ = nullptr;
  colorCount_ = 0;
}

// True means the entry belongs to this image, not that there is a pixmap: a failed rendering gives
// true with a null pixmap and leaves the count as it was.
bool ImageCacheEntry::acquire(Image* image, Pixmap& pixmap) {
  if (!image_ || image != image_) return false;
  // Only the first user causes a rendering; later ones share that pixmap, so changes to the image
  // since then don't show in it.
  if (references_ == 0) {
    freeRendering();
    image_->renderForCache(pixmap_, colors_, colorCount_);
  }
  pixmap = pixmap_;
  if (pixmap_) ++references_;
  return true;
}

// Matches by pixmap rather than by image, so a user can still give its pixmap back after the entry
// has lost its image.
bool ImageCacheEntry::release(Pixmap pixmap) {
  if (!pixmap || pixmap != pixmap_) return false;
  if (references_ > 0) --references_;
  return true;
}

// --- The ring ----------------------------------------------------------------------------------

void ImageCache::freeAll() {
  while (head_) {
    ImageCacheEntry* entry = head_;
    entry->removeFrom(head_);
    delete entry;
  }
}

Pixmap ImageCache::acquire(uint32_t imageId, BaseObject* requester) {
  Image* image = requester ? requester->findImageById(imageId) : nullptr;
  if (!image) return nullptr;
  Pixmap pixmap = nullptr;
  // The ring has no null end, so the walk stops on returning to the head; the outer test covers an
  // empty ring.
  if (ImageCacheEntry* entry = head_) do {
      if (entry->acquire(image, pixmap)) return pixmap;
      entry = entry->nextAs<ImageCacheEntry>();
    } while (entry != head_);
  ImageCacheEntry* entry = new (std::nothrow) ImageCacheEntry(image);
  if (!entry) return nullptr;
  entry->acquire(image, pixmap);
  if (!pixmap) {
    delete entry;  // nothing rendered: no entry is kept
    return nullptr;
  }
  entry->appendTo(head_);
  return pixmap;
}

void ImageCache::release(Pixmap& holder) {
  if (!holder) return;
  if (ImageCacheEntry* entry = head_) do {
      if (entry->release(holder)) {
        // Clearing the holder makes a second release through it do nothing.
        holder = nullptr;
        if (entry->isUnused()) {
          entry->removeFrom(head_);
          delete entry;
        }
        // The entry may be deleted by now, so the walk must not go on to read its next link.
        return;
      }
      entry = entry->nextAs<ImageCacheEntry>();
    } while (entry != head_);
}

void ImageCache::forgetImage(const BaseObject* image) {
  if (ImageCacheEntry* entry = entryFor(image)) entry->forgetImage();
}

uint32_t ImageCache::size() const {
  uint32_t count = 0;
  if (const ImageCacheEntry* entry = head_) do {
      ++count;
      entry = entry->nextAs<ImageCacheEntry>();
    } while (entry != head_);
  return count;
}

ImageCacheEntry* ImageCache::entryFor(const BaseObject* image) const {
  if (ImageCacheEntry* entry = head_) do {
      // The first test keeps an entry without an image from matching a null argument.
      if (entry->image() && static_cast<const BaseObject*>(entry->image()) == image) return entry;
      entry = entry->nextAs<ImageCacheEntry>();
    } while (entry != head_);
  return nullptr;
}
