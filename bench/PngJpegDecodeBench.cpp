// PNG and JPEG decoding against their libraries: stored bytes decoded into an image's pixmaps
// beside libpng's simplified read (into BGRA words) and libjpeg-turbo's jpeg_read_scanlines (into
// RGB rows) of the same bytes, which the libraries made from one seeded 2048 x 2048 picture
// (slow shading with noise). Both are timed in process, each decoding into memory of its own
// (our pixmap, the peer's buffer), best of the iterations; the case fails
// when our pixels differ from the library's. Counters: ours_ns, peer_ns and ours_per_peer (the
// targets are at most 1.25 for PNG and 1.15 for JPEG).
#include <benchmark/benchmark.h>

// jpeglib.h needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

#include "BestTime.h"
#include "images/Image.h"
#include "images/ImagePixmaps.h"
#include "values/StringRef.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kSide = 2048;

// R, G, B rows of the seeded picture.
Bytes makePicture() {
  Bytes rows(size_t{kSide} * kSide * 3);
  std::mt19937 random(2048);
  for (uint32_t y = 0; y < kSide; ++y)
    for (uint32_t x = 0; x < kSide; ++x) {
      uint8_t* p = rows.data() + (size_t{y} * kSide + x) * 3;
      const uint32_t noise = random() % 24;
      p[0] = static_cast<uint8_t>(x / 8 + noise);
      p[1] = static_cast<uint8_t>(y / 8 + noise);
      p[2] = static_cast<uint8_t>((x + y) / 16 + noise / 2);
    }
  return rows;
}

Bytes makePng(const Bytes& rows) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = image.height = kSide;
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rows.data(), 0, nullptr)) return {};
  Bytes bytes(size);
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rows.data(), 0, nullptr)) return {};
  bytes.resize(size);
  return bytes;
}

Bytes makeJpeg(const Bytes& rows) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = info.image_height = kSide;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 85, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < kSide) {
    JSAMPROW row = const_cast<JSAMPROW>(rows.data() + size_t{info.next_scanline} * kSide * 3);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  Bytes bytes(out, out + size);
  std::free(out);
  return bytes;
}

// libpng's simplified read into host 0xAARRGGBB words (BGRA bytes).
bool readPng(const Bytes& bytes, std::vector<uint32_t>& words) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
  image.format = PNG_FORMAT_BGRA;
  const bool ok = image.width == kSide && png_image_finish_read(&image, nullptr, words.data(), 0, nullptr);
  png_image_free(&image);
  return ok;
}

// libjpeg-turbo's scanlines into RGB rows.
bool readJpeg(const Bytes& bytes, Bytes& rows) {
  jpeg_decompress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), bytes.size());
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  const bool ok = info.output_width == kSide && info.output_height == kSide;
  while (ok && info.output_scanline < info.output_height) {
    JSAMPROW row = rows.data() + size_t{info.output_scanline} * kSide * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return ok;
}

// Our pixel (x, y) as 0xRRGGBB.
uint32_t ourPixel(const Image& image, uint32_t x, uint32_t y) {
  return readBitmapPixel(image.imagePixmap->bits, static_cast<int>(x), static_cast<int>(y)) & 0xFFFFFF;
}

// Decodes `bytes` as the image's stored block in each iteration, then the peer, and reports both.
template <typename Peer, typename Same>
void decodeAgainstPeer(benchmark::State& state, const Bytes& bytes, Peer peer, Same same) {
  if (bytes.empty()) {
    state.SkipWithError("the library could not make the file");
    return;
  }
  Image image;
  if (!image.setStoredBytes(StringRef(bytes.data(), static_cast<uint32_t>(bytes.size())))) {
    state.SkipWithError("the bytes are not taken as the picture's kind");
    return;
  }
  const double ours = bestOf(state, [&] {
    image.releaseDecodedBuffers();
    image.decode();
  });
  bool ok = true;
  double peers = std::numeric_limits<double>::infinity();
  for (int64_t i = 0; i < state.iterations(); ++i) {
    const auto start = std::chrono::steady_clock::now();
    ok = peer() && ok;
    peers = std::min(
        peers, std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
  }
  if (!ok || !image.imagePixmap || !same(image)) {
    state.SkipWithError("our pixels differ from the library's");
    return;
  }
  state.counters["ours_ns"] = ours;
  state.counters["peer_ns"] = peers;
  state.counters["ours_per_peer"] = ours / peers;
}

void BM_PngAgainstLibpng(benchmark::State& state) {
  const Bytes png = makePng(makePicture());
  std::vector<uint32_t> words;
  decodeAgainstPeer(
      state, png,
      [&] {
        std::vector<uint32_t> fresh(size_t{kSide} * kSide);
        const bool ok = readPng(png, fresh);
        words.swap(fresh);
        return ok;
      },
      [&](const Image& image) {
        for (uint32_t y = 0; y < kSide; ++y)
          for (uint32_t x = 0; x < kSide; ++x)
            if (ourPixel(image, x, y) != (words[size_t{y} * kSide + x] & 0xFFFFFF)) return false;
        return true;
      });
}
BENCHMARK(BM_PngAgainstLibpng)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_JpegAgainstLibjpeg(benchmark::State& state) {
  const Bytes jpeg = makeJpeg(makePicture());
  Bytes rows;
  decodeAgainstPeer(
      state, jpeg,
      [&] {
        Bytes fresh(size_t{kSide} * kSide * 3);
        const bool ok = readJpeg(jpeg, fresh);
        rows.swap(fresh);
        return ok;
      },
      [&](const Image& image) {
        for (uint32_t y = 0; y < kSide; ++y)
          for (uint32_t x = 0; x < kSide; ++x) {
            const uint8_t* p = rows.data() + (size_t{y} * kSide + x) * 3;
            if (ourPixel(image, x, y) != (uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2])) return false;
          }
        return true;
      });
}
BENCHMARK(BM_JpegAgainstLibjpeg)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
