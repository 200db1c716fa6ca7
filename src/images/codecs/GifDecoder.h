// The GIF decoder: a stored GIF file read from memory into a palette and composited frames.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Pixmap.h"

// An animation stops adding frames once its frames would hold more than this many pixels, or
// once it has this many frames (an image counts its frames in 16 signed bits).
inline constexpr uint64_t kMaxGifAnimationPixels = uint64_t{1} << 28;
inline constexpr size_t kMaxGifFrames = 32767;

// One composited frame, the size of the logical screen.
struct GifFrame {
  Pixmap pixels = nullptr;  // 32-bit opaque 0xFFRRGGBB words (depth 24); black where masked out
  Bitmap* mask = nullptr;   // 1-bit, set where opaque; null for a frame without transparency
  uint16_t delay = 1;       // hundredths of a second, at least 1
};

// A decoded GIF: the logical screen size, its palette and its frames. Owns the frames' pixmaps
// (made by makeImagePixmap) and masks.
struct GifPicture {
  uint16_t width = 0;
  uint16_t height = 0;
  std::vector<uint32_t> palette;  // 0xRRGGBB per entry: the global table, or the first local one
  std::vector<GifFrame> frames;

  GifPicture() = default;
  GifPicture(const GifPicture&) = delete;
  GifPicture& operator=(const GifPicture&) = delete;
  ~GifPicture() { clear(); }
  // Frees every frame and empties the picture.
  void clear();
};

// Decodes GIF bytes into `out` (emptied first). A malformed or truncated file ends decoding at
// the fault, keeping the frames completed so far; the answer is false only when no frame was
// decoded (fewer than 13 bytes, a screen size isPictureSizeAllowed refuses, no image, or memory
// running out). With firstFrameMask, every later transparent frame takes the first frame's mask.
// Frames stop being added once they would hold more than animationPixels pixels in all.
bool decodeGif(const uint8_t* bytes, size_t size, GifPicture& out, bool firstFrameMask = false,
               uint64_t animationPixels = kMaxGifAnimationPixels);
