// The cache of rendered images, shared by every object that uses an image by id as a pattern.
#pragma once
#include <cstdint>

#include "objects/ListNode.h"
#include "platform/Color.h"
#include "platform/Pixmap.h"

class BaseObject;
class Image;

// One rendered image: its pixmap and the colours allocated for it, with the count of its users
// (0: not rendered). Entries are owned by the cache's ring.
class ImageCacheEntry : public ListNode {
 public:
  explicit ImageCacheEntry(Image* image) : image_(image) {}
  // Destroys the pixmap and frees its colours in the window system.
  ~ImageCacheEntry() override;
  ImageCacheEntry(const ImageCacheEntry&) = delete;
  ImageCacheEntry& operator=(const ImageCacheEntry&) = delete;

  // False for another image. Otherwise renders the image when the entry has no users, counts
  // one more and gives the pixmap (null when the image could not be rendered; nothing counted).
  bool acquire(Image* image, Pixmap& pixmap);
  // False for another pixmap; otherwise counts one use less.
  bool release(Pixmap pixmap);
  bool isUnused() const { return references_ == 0; }
  // The image was deleted: no later acquire matches the entry; its users keep the pixmap.
  void forgetImage() { image_ = nullptr; }
  const Image* image() const { return image_; }

 private:
  void freeRendering();

  Image* image_;
  Pixmap pixmap_ = nullptr;
  Color* colors_ = nullptr;
  uint16_t colorCount_ = 0;
  uint16_t references_ = 0;
};

class ImageCache {
 public:
  ImageCache() = default;
  ~ImageCache() { freeAll(); }
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  // Forgets the ring without deleting it (start-up: an empty cache).
  void clear() { head_ = nullptr; }
  // Removes and deletes every entry.
  void freeAll();
  // The rendered pixmap of the image with that id (BaseObject::findImageById from the
  // requester), shared with every other user of the image; one use is counted. Null, with no
  // entry made, when no image has the id or it cannot be rendered.
  Pixmap acquire(uint32_t imageId, BaseObject* requester);
  // Counts one use of the pixmap less and nulls the holder; the last use deletes the entry and
  // its pixmap. A null holder, or a pixmap no entry holds, is left alone.
  void release(Pixmap& holder);
  // An image is being deleted: its entry no longer matches it (see ImageCacheEntry).
  void forgetImage(const BaseObject* image);
  // The number of entries, and whether one renders the image.
  uint32_t size() const;
  bool hasEntryFor(const BaseObject* image) const { return entryFor(image) != nullptr; }

 private:
  // The entry that renders the image (an image has at most one); null when none does.
  ImageCacheEntry* entryFor(const BaseObject* image) const;

  ImageCacheEntry* head_ = nullptr;
};
