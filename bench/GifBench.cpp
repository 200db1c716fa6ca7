// GIF decoding against giflib: stored GIF bytes decoded into an image's pixmaps beside giflib's
// DGifSlurp reading the same bytes from memory, on files that giflib's encoder makes from a
// seeded 2048 x 2048 picture and from 64 seeded 512 x 512 frames. Both are timed in process, best
// of the iterations; the case fails when our pixels differ from giflib's. Counters: ours_ns,
// giflib_ns and ours_per_giflib (the target is at most 1.5).
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "BestTime.h"
#include "images/Image.h"
#include "values/StringRef.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Indices in runs of a seeded generator over a slow gradient: a picture that codes like a
// photograph reduced to 256 colours, neither flat nor noise.
Bytes makeIndices(int w, int h, uint32_t seed) {
  Bytes indices(size_t(w) * h);
  uint32_t state = seed;
  uint8_t index = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      state = state * 1103515245u + 12345u;
      if ((state >> 16) % 4 == 0) index = uint8_t((x / 16 + y / 16 + (state >> 24) % 24) & 0xFF);
      indices[size_t(y) * w + x] = index;
    }
  return indices;
}

int appendBytes(GifFileType* file, const GifByteType* bytes, int length) {
  auto* out = static_cast<Bytes*>(file->UserData);
  out->insert(out->end(), bytes, bytes + length);
  return length;
}

// A GIF made by giflib: `frames` full-screen images of w x h from seeds 1, 2, ..., each after a
// control extension with a delay of 5 hundredths. Empty on failure.
Bytes makeGif(int w, int h, int frames) {
  Bytes out;
  int error = 0;
  GifFileType* file = EGifOpen(&out, appendBytes, &error);
  if (!file) return {};
  GifColorType colors[256];
  for (int i = 0; i < 256; ++i) colors[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)};
  ColorMapObject* map = GifMakeMapObject(256, colors);
  EGifSetGifVersion(file, true);
  bool ok = EGifPutScreenDesc(file, w, h, 8, 0, map) == GIF_OK;
  for (int f = 0; ok && f < frames; ++f) {
    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 5, NO_TRANSPARENT_COLOR};
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    Bytes indices = makeIndices(w, h, uint32_t(f + 1));
    ok = EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK &&
         EGifPutImageDesc(file, 0, 0, w, h, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < h; ++y) ok = EGifPutLine(file, &indices[size_t(y) * w], w) == GIF_OK;
  }
  ok = EGifCloseFile(file, &error) == GIF_OK && ok;
  GifFreeMapObject(map);
  return ok ? out : Bytes();
}

struct Reader {
  const Bytes* bytes;
  size_t at = 0;
};

int readBytes(GifFileType* file, GifByteType* out, int length) {
  auto* r = static_cast<Reader*>(file->UserData);
  const size_t n = std::min<size_t>(size_t(length), r->bytes->size() - r->at);
  std::memcpy(out, r->bytes->data() + r->at, n);
  r->at += n;
  return int(n);
}

// giflib's whole read of the file: null when it fails. The caller closes it.
GifFileType* slurp(const Bytes& gif) {
  Reader reader{&gif};
  int error = 0;
  GifFileType* file = DGifOpen(&reader, readBytes, &error);
  if (file && DGifSlurp(file) != GIF_OK) {
    DGifCloseFile(file, &error);
    return nullptr;
  }
  return file;
}

// Whether every frame of the decoded image shows giflib's raster through its colour map.
bool samePixels(const Image& image, const GifFileType* file) {
  if (image.frameCount != file->ImageCount) return false;
  const ColorMapObject* map = file->SColorMap;
  for (int f = 0; f < file->ImageCount; ++f) {
    const Bitmap& bits = image.frames[f].image->bits;
    const GifByteType* raster = file->SavedImages[f].RasterBits;
    for (int y = 0; y < file->SHeight; ++y)
      for (int x = 0; x < file->SWidth; ++x) {
        const GifColorType& c = map->Colors[raster[size_t(y) * file->SWidth + x]];
        if ((readBitmapPixel(bits, x, y) & 0xFFFFFF) !=
            (uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue))
          return false;
      }
  }
  return true;
}

void decodeAgainstGiflib(benchmark::State& state, int w, int h, int frames) {
  const Bytes gif = makeGif(w, h, frames);
  if (gif.empty()) {
    state.SkipWithError("giflib could not make the file");
    return;
  }
  Image image;
  if (!image.setStoredBytes(StringRef(gif.data(), uint32_t(gif.size())))) {
    state.SkipWithError("the bytes are not taken as a GIF");
    return;
  }
  bool same = false;
  const double ours = bestOf(state, [&] {
    image.releaseDecodedBuffers();
    image.decode();
  });
  const int iterations = int(state.iterations());
  double peer = std::numeric_limits<double>::infinity();
  for (int i = 0; i < iterations; ++i) {
    const auto start = std::chrono::steady_clock::now();
    GifFileType* file = slurp(gif);
    peer = std::min(
        peer, std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
    if (!file) break;
    if (i == 0) same = samePixels(image, file);
    int error = 0;
    DGifCloseFile(file, &error);
  }
  if (!same) {
    state.SkipWithError("our pixels differ from giflib's");
    return;
  }
  state.counters["ours_ns"] = ours;
  state.counters["giflib_ns"] = peer;
  state.counters["ours_per_giflib"] = ours / peer;
}

void BM_GifPictureAgainstGiflib(benchmark::State& state) { decodeAgainstGiflib(state, 2048, 2048, 1); }
BENCHMARK(BM_GifPictureAgainstGiflib)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_GifAnimationAgainstGiflib(benchmark::State& state) { decodeAgainstGiflib(state, 512, 512, 64); }
BENCHMARK(BM_GifAnimationAgainstGiflib)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
