// Images: the device-independent bitmap forms they leave and enter the clipboard in, the alpha
// plane and the mask region that shape windows.
#include <cstring>
#include <utility>

#include "images/Image.h"
#include "images/codecs/PictureLimits.h"
#include "platform/Platform.h"
#include "platform/WindowRegion.h"
#include "shell/Allocator.h"
#include "values/ScriptValue.h"

namespace {

constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kLargeHeaderSize = 124;
constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kBitFields = 3;
constexpr uint32_t kWindowsColorSpace = 0x57696E20;

void putU16(std::string& bytes, size_t at, uint32_t value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void putU32(std::string& bytes, size_t at, uint32_t value) {
  putU16(bytes, at, value & 0xFFFF);
  putU16(bytes, at + 2, value >> 16);
}

uint32_t getU16(const uint8_t* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8; }
uint32_t getU32(const uint8_t* p) { return getU16(p) | getU16(p + 2) << 16; }

// The common part of both headers this file writes: size, width, height, one plane, the depth.
void putHeader(std::string& bytes, size_t at, uint32_t size, uint32_t width, int32_t height, uint32_t bits) {
  putU32(bytes, at, size);
  putU32(bytes, at + 4, width);
  putU32(bytes, at + 8, static_cast<uint32_t>(height));
  putU16(bytes, at + 12, 1);
  putU16(bytes, at + 14, bits);
}

// A 0x00RRGGBB pixel of alpha a over white: per channel (p x a + 255 x (255 - a)) / 255, red
// and blue side by side in one word, each rounded by (x + 128 + ((x + 128) >> 8)) >> 8.
uint32_t overWhite(uint32_t pixel, uint32_t a) {
  const uint32_t white = 255 * (255 - a);
  uint32_t rb = (pixel & 0xFF00FF) * a + (white | white << 16);
  uint32_t g = ((pixel >> 8) & 0xFF) * a + white;
  rb = ((rb + 0x800080 + (((rb + 0x800080) >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
  g = ((g + 0x80 + ((g + 0x80) >> 8)) >> 8) & 0xFF;
  return rb | g << 8;
}

// The pixels of an image as the outgoing forms read them: the locked image pixmap (32-bit
// words, or a 1-bit picture whose set bits are white), its mask and alpha bitmaps. A closed
// image is decoded for the reading and given up again after.
class PictureReader {
 public:
  explicit PictureReader(Image& image) : image_(image) {
    decodedHere_ = !image.isDecoded();
    if (decodedHere_) image.decompress();
    pixmap_ = image.imagePixmap;
    if (!gPlatform || !pixmap_ || !gPlatform->lockPixmapBits(pixmap_, bits_, bytesPerRow_)) bits_ = nullptr;
    if (bits_) {
      view_ = pixmap_->bits;
      view_.data = static_cast<uint8_t*>(bits_);
      view_.bytesPerRow = bytesPerRow_;
    }
  }
  ~PictureReader() {
    if (bits_) gPlatform->unlockPixmapBits(pixmap_, bits_, bytesPerRow_);
    if (decodedHere_) image_.releaseDecoded();
  }
  PictureReader(const PictureReader&) = delete;
  PictureReader& operator=(const PictureReader&) = delete;

  bool ready() const { return bits_ != nullptr && (view_.bitsPerPixel == 32 || view_.bitsPerPixel == 1); }
  uint16_t width() const { return view_.width; }
  uint16_t height() const { return view_.height; }
  bool hasAlpha() const { return image_.alphaBitmap != nullptr; }
  bool hasMask() const { return image_.maskBitmap != nullptr; }
  // 0x00RRGGBB at (x, y).
  uint32_t color(int x, int y) const {
    const uint32_t p = readBitmapPixel(view_, x, y);
    return view_.bitsPerPixel == 1 ? (p ? 0xFFFFFFu : 0u) : p & 0xFFFFFF;
  }
  // The alpha at (x, y): the alpha bitmap's, else 0 or 255 by the mask, else 255. Pixels past
  // a bitmap smaller than the picture are opaque.
  uint32_t alpha(int x, int y) const {
    if (const Bitmap* a = image_.alphaBitmap)
      return inside(*a, x, y) ? readBitmapPixel(*a, x, y) & 0xFF : 255;
    if (const Bitmap* m = image_.maskBitmap) return !inside(*m, x, y) || readBitmapPixel(*m, x, y) ? 255 : 0;
    return 255;
  }

 private:
  static bool inside(const Bitmap& b, int x, int y) { return x < b.width && y < b.height; }
  Image& image_;
  Pixmap pixmap_ = nullptr;
  void* bits_ = nullptr;
  uint32_t bytesPerRow_ = 0;
  Bitmap view_;
  bool decodedHere_ = false;
};

// What a DIB header says, checked against the bytes that hold it.
struct DibLayout {
  uint32_t width = 0;
  uint32_t height = 0;
  bool topDown = false;
  uint32_t bits = 0;
  const uint8_t* table = nullptr;  // 4-byte entries: blue, green, red, reserved
  uint32_t tableCount = 0;
  const uint8_t* rows = nullptr;
  uint32_t rowBytes = 0;
};

// Reads the header: its own size (40, or a larger version whose channel masks lie inside it),
// the size (a negative height is top-down), a depth of 1, 4, 8, 16, 24 or 32, no compression
// (bit fields only at 32 bits), the colour table and the rows, every one inside the bytes and
// the size within the picture limit. False for anything else.
bool readDibLayout(const uint8_t* bytes, size_t size, DibLayout& out) {
  if (!bytes || size < kInfoHeaderSize) return false;
  const uint32_t headerSize = getU32(bytes);
  if (headerSize < kInfoHeaderSize || headerSize > size) return false;
  const int32_t width = static_cast<int32_t>(getU32(bytes + 4));
  const int32_t height = static_cast<int32_t>(getU32(bytes + 8));
  if (width <= 0 || height == 0 || height == INT32_MIN) return false;
  out.width = static_cast<uint32_t>(width);
  out.topDown = height < 0;
  out.height = static_cast<uint32_t>(height < 0 ? -height : height);
  if (!isPictureSizeAllowed(out.width, out.height)) return false;
  out.bits = getU16(bytes + 14);
  const uint32_t compression = getU32(bytes + 16);
  const uint32_t used = getU32(bytes + 32);
  uint64_t offset = headerSize;
  switch (out.bits) {
    case 1:
    case 4:
    case 8:
    case 16:
      if (compression != 0) return false;
      out.tableCount = used ? used : 1u << out.bits;
      if (out.tableCount > 1u << out.bits) out.tableCount = 1u << out.bits;
      break;
    case 24:
      if (compression != 0) return false;
      break;
    case 32:
      if (compression != 0 && compression != kBitFields) return false;
      if (compression == kBitFields && headerSize == kInfoHeaderSize) offset += 12;
      break;
    default: return false;
  }
  out.table = bytes + offset;
  offset += uint64_t{out.tableCount} * 4;
  out.rowBytes = static_cast<uint32_t>((uint64_t{out.width} * out.bits + 31) / 32 * 4);
  if (offset + uint64_t{out.rowBytes} * out.height > size) return false;
  out.rows = bytes + offset;
  return true;
}

// The pixel at (x, y) of the picture as 0x00RRGGBB; y counts from the top.
uint32_t dibPixel(const DibLayout& dib, uint32_t x, uint32_t y) {
  const uint8_t* row = dib.rows + size_t{dib.topDown ? y : dib.height - 1 - y} * dib.rowBytes;
  uint32_t index;
  switch (dib.bits) {
    case 1: index = (row[x / 8] >> (7 - x % 8)) & 1; break;
    case 4: index = (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF; break;
    case 8: index = row[x]; break;
    case 16: index = getU16(row + 2 * x); break;
    default: {
      const uint8_t* p = row + size_t{x} * (dib.bits / 8);
      return uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
    }
  }
  if (index >= dib.tableCount) return 0;
  const uint8_t* entry = dib.table + size_t{index} * 4;
  return uint32_t{entry[2]} << 16 | uint32_t{entry[1]} << 8 | entry[0];
}

}  // namespace

// --- Outgoing forms ---------------------------------------------------------------------------

bool Image::makeClipboardDib24(std::string& bytes) {
  bytes.clear();
  PictureReader picture(*this);
  if (!picture.ready()) return false;
  const uint32_t w = picture.width(), h = picture.height();
  const uint32_t rowBytes = (w * 3 + 3) & ~3u;
  bytes.assign(kInfoHeaderSize + size_t{rowBytes} * h, '\0');
  putHeader(bytes, 0, kInfoHeaderSize, w, static_cast<int32_t>(h), 24);
  putU32(bytes, 20, rowBytes * h);
  const bool alpha = picture.hasAlpha(), mask = picture.hasMask();
  for (uint32_t y = 0; y < h; ++y) {
    char* out = bytes.data() + kInfoHeaderSize + size_t{h - 1 - y} * rowBytes;
    for (uint32_t x = 0; x < w; ++x, out += 3) {
      uint32_t p = picture.color(static_cast<int>(x), static_cast<int>(y));
      const uint32_t a = picture.alpha(static_cast<int>(x), static_cast<int>(y));
      if (alpha) p = overWhite(p, a);
      else if (mask && a == 0) p = 0xFFFFFF;
      out[0] = static_cast<char>(p & 0xFF);
      out[1] = static_cast<char>((p >> 8) & 0xFF);
      out[2] = static_cast<char>((p >> 16) & 0xFF);
    }
  }
  return true;
}

bool Image::makeClipboardBmp(std::string& bytes) {
  std::string dib;
  bytes.clear();
  if (!makeClipboardDib24(dib)) return false;
  bytes.assign(kFileHeaderSize, '\0');
  bytes[0] = 'B', bytes[1] = 'M';
  putU32(bytes, 2, static_cast<uint32_t>(kFileHeaderSize + dib.size()));
  putU32(bytes, 10, kFileHeaderSize + kInfoHeaderSize);
  bytes += dib;
  return true;
}

bool Image::getClipboardPng(std::string& bytes) {
  bytes.clear();
  commitEdits();
  if ((flags & kImageStorageMask) == kImagePng && blocks[0]) {
    bytes.assign(reinterpret_cast<const char*>(blocks[0]), blockSizes[0]);
    return true;
  }
  // GIF, JPEG and picture bytes are not PNG: the pixels are exported.
  ScriptValue value;
  if (exportAs(nullptr, nullptr, value, 7) != 0) return false;
  const StringRef text = value.getText();
  bytes.assign(reinterpret_cast<const char*>(text.pointer), text.length);
  return !bytes.empty();
}

bool Image::makeClipboardMetafile(std::string& bytes) {
  // This platform has no metafiles: there is never such a form.
  bytes.clear();
  return false;
}

bool Image::makeDib32(std::string& bytes) {
  bytes.clear();
  PictureReader picture(*this);
  if (!picture.ready()) return false;
  const uint32_t w = picture.width(), h = picture.height();
  bytes.assign(kLargeHeaderSize + size_t{w} * h * 4, '\0');
  putHeader(bytes, 0, kLargeHeaderSize, w, -static_cast<int32_t>(h), 32);
  putU32(bytes, 40, 0x000000FF);
  putU32(bytes, 44, 0x0000FF00);
  putU32(bytes, 48, 0x00FF0000);
  putU32(bytes, 52, 0xFF000000);
  putU32(bytes, 56, kWindowsColorSpace);
  // Rows top-down; colours stay straight (not multiplied by their alpha).
  size_t at = kLargeHeaderSize;
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x, at += 4) {
      const int ix = static_cast<int>(x), iy = static_cast<int>(y);
      putU32(bytes, at, picture.color(ix, iy) | picture.alpha(ix, iy) << 24);
    }
  return true;
}

// --- The incoming form ------------------------------------------------------------------------

bool Image::setFromDib(const uint8_t* bytes, size_t size) {
  DibLayout dib;
  if (!readDibLayout(bytes, size, dib)) return false;
  Bitmap* pixels = newBitmap(32, static_cast<uint16_t>(dib.width), static_cast<uint16_t>(dib.height));
  if (!pixels) return false;
  for (uint32_t y = 0; y < dib.height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(pixels->data + size_t{y} * pixels->bytesPerRow);
    for (uint32_t x = 0; x < dib.width; ++x) row[x] = dibPixel(dib, x, y);
  }
  // A DIB has neither mask nor alpha: what the image decoded before goes with its stored form.
  // The palette and flags are set aside and come back when the pixels cannot be stored.
  releaseDecodedBuffers();
  Color* keptColors = colors;
  char** keptNames = colorNames;
  uint16_t keptCount = colorCount;
  const uint16_t keptMask = slotMask;
  const uint32_t keptFlags = flags;
  const uint16_t keptWidth = pixelWidth, keptHeight = pixelHeight;
  const Rect keptRect = rect;
  colors = nullptr, colorNames = nullptr, colorCount = 0;
  flags &= ~(kImageTrueColor | kImageStorageMask | kImageWideIndices);
  Bitmap* stored = buildColorTable(pixels, true, 256, true);
  if (stored != pixels) deleteBitmap(pixels);
  const bool ok = stored && compress(*stored, false, false);
  deleteBitmap(stored);
  if (ok) {
    std::swap(colors, keptColors);
    std::swap(colorNames, keptNames);
    std::swap(colorCount, keptCount);
  }
  // The palette not kept: the old one once the pixels are stored, else the new one.
  freePalette();
  colors = keptColors, colorNames = keptNames, colorCount = keptCount;
  slotMask = keptMask;
  if (!ok) flags = keptFlags, pixelWidth = keptWidth, pixelHeight = keptHeight, rect = keptRect;
  else if (colorCount && colorCount <= kImageMaxBlocks && !(flags & kImageSingleBlockBits))
    markPaletteSlots();
  if (ok && gPlatform && openCount && !(flags & kImageSingleBlockBits))
    for (uint16_t i = 0; i < colorCount; ++i) gPlatform->allocColor(colors[i], 1);
  // An open image shows the new picture at once; a closed one decodes it when opened.
  reload(false);
  return ok;
}

// --- Window shapes ----------------------------------------------------------------------------

Bitmap* Image::copyAlphaPlane() {
  if (!alphaBitmap || !gPlatform || gPlatform->getScreenDepth() <= 14) return nullptr;
  Bitmap* copy = newBitmap(alphaBitmap->bitsPerPixel, alphaBitmap->width, alphaBitmap->height);
  if (copy)
    std::memcpy(copy->data, alphaBitmap->data, size_t{alphaBitmap->bytesPerRow} * alphaBitmap->height);
  return copy;
}

WindowRegion* Image::makeMaskRegion() {
  return maskPixmap && gPlatform ? gPlatform->makeMaskRegion(maskPixmap) : nullptr;
}
