// The cache of rendered images, shared by every object that shows an image by id.
#pragma once

// Waiting: entries come with the image code; the cache is made and emptied at start-up and shutdown.
class ImageCache {
 public:
  ImageCache() = default;
  ~ImageCache() = default;
  void clear() {}
  void freeAll() {}
};
