// Golden-image comparison: update mode, tolerance, and the rendering kept when it differs.
#include "GoldenImage.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "PngFile.h"

namespace {

std::string goldenPath(const char* name) {
  // The environment variable wins over the path built in under the same name; unset or empty, it
  // falls back to that path.
  const char* source = std::getenv("XK_SOURCE_DIR");
  std::string root = source && *source ? source : XK_SOURCE_DIR;
  return root + "/tests/golden/" + name + ".png";
}

// Reads one 32-bit word in host order. At depth 24 the top byte carries no alpha, so it is forced
// to 255 and cannot count as a difference.
uint32_t pixelAt(const Bitmap& bitmap, int x, int y) {
  uint32_t p;
  std::memcpy(&p, bitmap.data + static_cast<size_t>(y) * bitmap.bytesPerRow + 4 * x, 4);
  return bitmap.depth == 24 ? p | 0xFF000000u : p;
}

}  // namespace

::testing::AssertionResult matchesGolden(const Bitmap& bitmap, const char* name, int tolerance) {
  // pixelAt reads four bytes for each pixel, so other layouts must be turned away first.
  if (bitmap.bitsPerPixel != 32) return ::testing::AssertionFailure() << "not a 32-bit bitmap";
  const std::string path = goldenPath(name);
  const char* update = std::getenv("XK_UPDATE_GOLDEN");
  if (update && std::strcmp(update, "1") == 0) {
    if (!writePngFile(path, bitmap)) return ::testing::AssertionFailure() << "cannot write " << path;
    return ::testing::AssertionSuccess() << "wrote " << path;
  }
  PngPixels golden;
  if (!readPngFile(path, golden))
    return ::testing::AssertionFailure()
           << "no golden image " << path << " (run with XK_UPDATE_GOLDEN=1 to make it)";
  // Called only while a failure message is being built, so a passing comparison writes no file.
  auto keepActual = [&] {
    std::filesystem::create_directories("golden-actual");
    std::string actual = std::string("golden-actual/") + name + ".png";
    writePngFile(actual, bitmap);
    return actual;
  };
  // The loops below run over the bitmap's size and index the golden image with the same
  // coordinates, so the sizes must agree first.
  if (golden.width != bitmap.width || golden.height != bitmap.height)
    return ::testing::AssertionFailure()
           << name << ": golden is " << golden.width << "x" << golden.height << ", rendering " << bitmap.width
           << "x" << bitmap.height << " (kept in " << keepActual() << ")";
  int worst = 0, worstX = 0, worstY = 0, differing = 0;
  for (int y = 0; y < bitmap.height; ++y) {
    for (int x = 0; x < bitmap.width; ++x) {
      uint32_t a = pixelAt(bitmap, x, y), b = golden.at(x, y);
      int largest = 0;
      // Goes through all four bytes, alpha included. The casts to int come before the subtraction,
      // which would wrap around in unsigned arithmetic.
      for (int shift = 0; shift < 32; shift += 8)
        largest = std::max(
            largest, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
      // With a tolerance of 2, a channel of 100 against 102 passes and 100 against 103 counts. A
      // pixel counts once, by its largest channel difference.
      if (largest > tolerance) ++differing;
      // On a tie the first pixel found, row by row, keeps its place in the message.
      if (largest > worst) {
        worst = largest;
        worstX = x;
        worstY = y;
      }
    }
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << name << ": " << differing << " pixels differ by more than " << tolerance << "; worst " << worst
         << " at (" << worstX << ", " << worstY << ") (rendering kept in " << keepActual() << ")";
}
