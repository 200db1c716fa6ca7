// Images: storing pixels, reading them back, exporting and replacing the stored bytes.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "images/ByteSink.h"
#include "images/Image.h"
#include "images/ImagePacking.h"
#include "images/ImagePixmaps.h"
#include "images/codecs/CodecBlocks.h"
#include "images/paint/ColorTable.h"
#include "platform/Platform.h"
#include "shell/Allocator.h"
#include "values/ScriptValue.h"

namespace {

// The colour slots a palette marks, by min(count, 7): the low `count` bits. The eighth slot
// is never marked, so that no slot reads past a palette of seven entries.
constexpr uint16_t kPaletteSlotMasks[8] = {0x00, 0x01, 0x03, 0x07, 0x0F, 0x1F, 0x3F, 0x7F};

// Blocks packed for a new stored form, adopted only when all of them were made.
struct NewBlocks {
  PackedBytes blocks[kImageMaxBlocks];
  PackedBytes mask;
  ~NewBlocks() {
    for (PackedBytes& b : blocks) freeMemory(b.data);
    freeMemory(mask.data);
  }
};

uint32_t* rowOf(const Bitmap& bitmap, uint32_t y) {
  return reinterpret_cast<uint32_t*>(bitmap.data + size_t{y} * bitmap.bytesPerRow);
}

// Index rows of 4 bits (first pixel in the low nibble) or 8 bits from the low byte of each word.
std::vector<uint8_t> indexRows(const Bitmap& indices, int bits) {
  const uint32_t rowBytes = bits == 4 ? (uint32_t{indices.width} + 1) / 2 : indices.width;
  std::vector<uint8_t> rows(size_t{rowBytes} * indices.height, 0);
  for (uint32_t y = 0; y < indices.height; ++y) {
    const uint32_t* in = rowOf(indices, y);
    uint8_t* out = rows.data() + size_t{y} * rowBytes;
    for (uint32_t x = 0; x < indices.width; ++x) {
      const uint8_t index = static_cast<uint8_t>(in[x]);
      if (bits == 8) out[x] = index;
      else out[x / 2] |= x & 1 ? static_cast<uint8_t>((index & 0xF) << 4) : (index & 0xF);
    }
  }
  return rows;
}

// One 1-bit plane per palette entry: the bits of the opaque pixels of that index.
bool packPlanes(const Bitmap& indices, const Bitmap* mask, uint16_t count, NewBlocks& out) {
  for (uint16_t plane = 0; plane < count; ++plane) {
    Bitmap* bits = newBitmap(1, indices.width, indices.height);
    if (!bits) return false;
    for (int y = 0; y < indices.height; ++y) {
      const uint32_t* in = rowOf(indices, static_cast<uint32_t>(y));
      for (int x = 0; x < indices.width; ++x)
        if (in[x] == plane && (!mask || readBitmapPixel(*mask, x, y))) writeBitmapPixel(*bits, x, y, 1);
    }
    const bool packed = packBitmapRows(*bits, out.blocks[plane]);
    deleteBitmap(bits);
    if (!packed) return false;
  }
  return true;
}

}  // namespace

void Image::freePalette() {
  for (uint16_t i = 0; i < colorCount; ++i) {
    if (gPlatform && openCount) gPlatform->freeColor(colors[i]);
    freeMemory(colorNames ? colorNames[i] : nullptr);
  }
  freeMemory(colors);
  freeMemory(colorNames);
  colors = nullptr;
  colorNames = nullptr;
  colorCount = 0;
  slotMask &= 0xFF00;
}

void Image::markPaletteSlots() {
  slotMask = static_cast<uint16_t>((slotMask & 0xFF00) | kPaletteSlotMasks[colorCount < 7 ? colorCount : 7]);
}

// --- Storing ----------------------------------------------------------------------------------

bool Image::compress(const Bitmap& bitmap, bool adoptSize, bool forcePng) {
  if (bitmap.bitsPerPixel != 32) return false;
  const bool trueColor = adoptSize || (flags & kImageTrueColor);
  const bool own = gPaintEncoding == 6 && !alphaBitmap && !forcePng;
  NewBlocks made;
  uint32_t codecBits = 0;
  if (own) {
    const uint16_t count = trueColor ? 0 : colorCount;
    bool ok = true;
    if (trueColor) {
      ok = packPixels32(reinterpret_cast<const uint32_t*>(bitmap.data), bitmap.bytesPerRow * bitmap.height,
                        made.blocks[0]);
    } else if (count >= 1 && count <= kImageMaxBlocks) {
      ok = packPlanes(bitmap, maskBitmap, count, made);
    } else if (count > kImageMaxBlocks) {
      const std::vector<uint8_t> rows = indexRows(bitmap, count <= 16 ? 4 : 8);
      ok = packBytes(rows.data(), static_cast<uint32_t>(rows.size()), made.blocks[0]);
    }
    if (ok && maskBitmap) ok = packBitmapRows(*maskBitmap, made.mask);
    if (!ok) return false;
  } else {
    // A codec writes into a sink reserved for the pixels and a little more; it grows past that.
    const uint64_t raw = uint64_t{bitmap.height} * bitmap.bytesPerRow;
    ByteSink sink;
    if (!sink.reserve(static_cast<uint32_t>(std::min<uint64_t>(raw / 127 + raw + 256, 0xFFFFFFFFu))))
      return false;
    CodecKind kind = CodecKind::Gif;
    codecBits = kImageGif;
    if (alphaBitmap || gPaintEncoding == 7 || forcePng) kind = CodecKind::Png, codecBits = kImagePng;
    else if (gPaintEncoding == 5) kind = CodecKind::Jpeg, codecBits = kImageJpeg;
    const uint32_t count =
        encodeCodecBlock(kind, bitmap, trueColor ? nullptr : colors, trueColor ? 0 : colorCount, maskBitmap,
                         alphaBitmap, sink, (flags & kImageNoDither) != 0, forcePng);
    if (count == 0 || sink.failed()) return false;
    made.blocks[0].data = static_cast<uint8_t*>(allocateMemory(count));
    if (!made.blocks[0].data) return false;
    std::memcpy(made.blocks[0].data, sink.data(), count);
    made.blocks[0].length = count;
  }

  // Everything was made: the new form replaces the old.
  if (adoptSize) {
    pixelWidth = bitmap.width;
    pixelHeight = bitmap.height;
    if (!(flags & kImageRectLocked)) rect.width = bitmap.width, rect.height = bitmap.height;
    freePalette();
    flags |= kImageTrueColor;
  }
  releaseStoredData(false);
  for (int i = 0; i < kImageMaxBlocks; ++i) {
    blocks[i] = made.blocks[i].data;
    blockSizes[i] = made.blocks[i].length;
    made.blocks[i] = PackedBytes();
  }
  packedMask = made.mask.data;
  packedMaskSize = made.mask.length;
  made.mask = PackedBytes();
  // The three low flag bits are kept as they are (the window-system layer has none to give).
  flags &= ~(kImageStorageMask | kImageWideIndices | kImageRotationSaved);
  flags |= codecBits;
  if (!own) flags &= ~kImageTrueColor;
  if (own && !trueColor && colorCount <= kImageMaxBlocks) markPaletteSlots();
  rotation = 0;
  return true;
}

void Image::commitEdits() {
  if (!openCount || !(stateFlags & kImageEdited)) return;
  // The palette and flags in force are set aside: reading back replaces them, and they come
  // back when the pixels cannot be stored.
  Color* keptColors = colors;
  char** keptNames = colorNames;
  const uint16_t keptCount = colorCount, keptMask = slotMask;
  const uint32_t keptFlags = flags;
  colors = nullptr, colorNames = nullptr, colorCount = 0;
  flags &= ~kImageWideIndices;
  // The unturned, unscaled pixels are stored (a paint gesture has made the shown ones the
  // picture before it changed them), so the rotation stays as it is.
  const uint16_t keptRotation = rotation;
  ShownCopy shown = putSourcesInPlace();
  Bitmap* pixels = readBackPixels(true, true);
  const bool stored = pixels && (colorCount || (flags & kImageTrueColor)) && compress(*pixels, false, false);
  deleteBitmap(pixels);
  putShownBack(shown);
  rotation = keptRotation;
  if (stored) {
    flags |= keptFlags & kImageRotationSaved;
    for (uint16_t i = 0; i < keptCount; ++i) {
      if (gPlatform) gPlatform->freeColor(keptColors[i]);
      freeMemory(keptNames ? keptNames[i] : nullptr);
    }
    freeMemory(keptColors);
    freeMemory(keptNames);
    stateFlags &= ~kImageEdited;
    return;
  }
  freePalette();
  colors = keptColors, colorNames = keptNames, colorCount = keptCount, slotMask = keptMask;
  flags = keptFlags;
}

// --- Reading back -----------------------------------------------------------------------------

Bitmap* Image::readBackPixels(bool wantIndices, bool checkTransparency) {
  if (!imagePixmap || imagePixmap->bits.bitsPerPixel != 32) return nullptr;
  const uint16_t w = pixelWidth ? pixelWidth : imagePixmap->bits.width;
  const uint16_t h = pixelHeight ? pixelHeight : imagePixmap->bits.height;
  bool transparent = false;
  if (maskPixmap && !frames) {
    deleteBitmap(maskBitmap);
    maskBitmap = newBitmap(1, w, h);
    if (maskBitmap) copyBitmapArea(maskPixmap->bits, *maskBitmap, false, 0, 0, w, h, 0, 0, kRasterOpCopy);
    transparent = true;
    if (checkTransparency && maskBitmap) {
      transparent = false;
      for (int y = 0; y < h && !transparent; ++y)
        for (int x = 0; x < w && !transparent; ++x) transparent = readBitmapPixel(*maskBitmap, x, y) == 0;
    }
  }
  Bitmap* pixels = newBitmap(32, w, h);
  if (!pixels) return nullptr;
  copyBitmapArea(imagePixmap->bits, *pixels, false, 0, 0, w, h, 0, 0, kRasterOpCopy);
  const uint16_t screenDepth = gPlatform ? gPlatform->getScreenDepth() : 24;
  if (!wantIndices && screenDepth >= 16) {
    deleteBitmap(pixels);
    return nullptr;
  }
  freePalette();
  Bitmap* result = buildColorTable(pixels, wantIndices, transparent && checkTransparency ? 255 : 256, true);
  if (result != pixels) deleteBitmap(pixels);
  if (gPlatform)
    for (uint16_t i = 0; i < colorCount; ++i) gPlatform->allocColor(colors[i], 1);
  markPaletteSlots();
  return result;
}

Bitmap* Image::buildColorTable(Bitmap* pixels, bool makeIndices, uint16_t limit, bool direct) {
  if (!pixels || pixels->bitsPerPixel != 32) return nullptr;
  if (makeIndices) {
    pixelWidth = pixels->width;
    pixelHeight = pixels->height;
    if (!(flags & kImageRectLocked)) rect.width = pixelWidth, rect.height = pixelHeight;
  }
  freePalette();
  const ColorScanInput input{pixels, maskBitmap, pixels->width, pixels->height, direct, makeIndices, limit};
  ColorScanResult scan = scanColorTable(gPlatform, input);
  if (scan.failed) return nullptr;
  if (scan.overflow) {
    // Too many colours: the pixels are kept as true colour.
    flags |= kImageTrueColor;
    if (!makeIndices) return nullptr;
    for (uint32_t y = 0; y < scan.bitmap->height; ++y) {
      uint32_t* row = rowOf(*scan.bitmap, y);
      for (uint32_t x = 0; x < scan.bitmap->width; ++x) row[x] = (row[x] & 0xFFFFFF) | 0xFF000000u;
    }
    return scan.bitmap;
  }
  flags &= ~kImageTrueColor;
  // The palette keeps the scan's extra record of pixel value 0 past its count.
  colorNames = static_cast<char**>(allocateMemory((scan.count ? scan.count : 1u) * sizeof(char*)));
  if (!colorNames) {
    freeMemory(scan.palette);
    deleteBitmap(scan.bitmap);
    return nullptr;
  }
  for (uint16_t i = 0; i < scan.count; ++i) colorNames[i] = nullptr;
  colors = scan.palette;
  colorCount = scan.count;
  return scan.bitmap;
}

// --- Export -----------------------------------------------------------------------------------

int Image::exportAs(FileStream* file, FileStream* maskFile, ScriptValue& value, int format) {
  const bool wasDecoded = imagePixmap != nullptr;
  if (!wasDecoded) decompress();
  if (!imagePixmap || imagePixmap->bits.bitsPerPixel != 32) {
    if (!wasDecoded) releaseDecoded();
    return 2;
  }
  // The picture is written unturned and unscaled, as it is stored.
  ShownCopy shown = putSourcesInPlace();
  const Bitmap& pixels = imagePixmap->bits;
  const uint16_t w = pixelWidth, h = pixelHeight;
  ByteSink sink(file);
  bool ok;
  if (format == 4 || format == 5 || format == 7) {
    const CodecKind kind = format == 4 ? CodecKind::Gif : format == 5 ? CodecKind::Jpeg : CodecKind::Png;
    ok = encodeCodecBlock(kind, pixels, nullptr, 0, maskBitmap, alphaBitmap, sink) != 0;
  } else {
    // A binary 8-bit RGB picture.
    char header[40];
    std::snprintf(header, sizeof header, "P6\n%u %u\n255\n", unsigned{w}, unsigned{h});
    ok = sink.writeText(header);
    std::vector<uint8_t> row(size_t{w} * 3);
    for (uint32_t y = 0; ok && y < h; ++y) {
      const uint32_t* in = rowOf(pixels, y);
      for (uint32_t x = 0; x < w; ++x) {
        row[3 * x] = static_cast<uint8_t>(in[x] >> 16);
        row[3 * x + 1] = static_cast<uint8_t>(in[x] >> 8);
        row[3 * x + 2] = static_cast<uint8_t>(in[x]);
      }
      ok = sink.write(row.data(), static_cast<uint32_t>(row.size()));
    }
  }
  if (ok && maskFile) {
    // A binary bitmap of the mask, first pixel in the high bit, set = opaque; all set without one.
    ByteSink maskSink(maskFile);
    char header[40];
    std::snprintf(header, sizeof header, "P4\n%u %u\n", unsigned{w}, unsigned{h});
    ok = maskSink.writeText(header);
    const uint32_t rowBytes = (uint32_t{w} + 7) / 8;
    std::vector<uint8_t> full(rowBytes, 0xFF);
    for (uint32_t y = 0; ok && y < h; ++y) {
      const uint8_t* bits = maskBitmap ? maskBitmap->data + size_t{y} * maskBitmap->bytesPerRow : full.data();
      ok = maskSink.write(bits, rowBytes);
    }
  }
  if (ok && !file) value.setText(sink.data(), sink.size());
  putShownBack(shown);
  if (!wasDecoded) releaseDecoded();
  return ok ? 0 : 2;
}

bool Image::getTransferData(std::string& bytes) {
  bytes.clear();
  commitEdits();
  if ((flags & kImageStorageMask) && blocks[0]) {
    bytes.assign(reinterpret_cast<const char*>(blocks[0]), blockSizes[0]);
    return true;
  }
  ScriptValue value;
  if (exportAs(nullptr, nullptr, value, 7) != 0) return false;
  const StringRef text = value.getText();
  bytes.assign(reinterpret_cast<const char*>(text.pointer), text.length);
  return !bytes.empty();
}
