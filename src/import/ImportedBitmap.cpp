// HyperCard picture blocks and the ICON and CURS resources.
#include "import/ImportedBitmap.h"

#include <algorithm>
#include <cstring>

#include "import/CardBitmapDecoder.h"
#include "import/ImportLog.h"

namespace {

// The largest picture side decoded; HyperCard cards are far smaller.
constexpr uint16_t kLargestPictureSide = 4096;

// A QuickDraw rectangle (top, left, bottom, right) widened to whole 32-pixel words.
ImportedRect readWordRect(const ByteView& block, uint32_t offset) {
  // The signed 16-bit sides are held in 32 bits, so the differences below cannot overflow.
  int32_t top = block.i16(offset);
  int32_t left = block.i16(offset + 2);
  int32_t bottom = block.i16(offset + 4);
  int32_t right = block.i16(offset + 6);
  ImportedRect rect;
  // Division cuts towards zero, so negative values need their own formula to round down: 40
  // becomes 32, and -5 becomes -32.
  int32_t x = left >= 0 ? left / 32 * 32 : -((-left + 31) / 32 * 32);
  rect.x = static_cast<int16_t>(x);
  rect.y = static_cast<int16_t>(top);
  if (right > x && bottom > top) {
    // The width counts from the rounded x: a left of 40 and a right of 70 give x 32 and 38 pixels,
    // rounded up to 64. The limit 0xFFE0 is the largest multiple of 32 that fits 16 bits; 65536
    // would wrap to 0.
    rect.width = static_cast<uint16_t>(std::min<int32_t>((right - x + 31) / 32 * 32, 0xFFE0));
    rect.height = static_cast<uint16_t>(bottom - top);
  }
  return rect;
}

// A bitmap whose rows are the given bytes, `rowBytes` a row.
OwnedBitmap bitmapFromRows(const uint8_t* bytes, uint16_t size, uint32_t rowBytes) {
  OwnedBitmap bitmap(newBitmap(1, size, size));
  if (!bitmap) return bitmap;
  // Rows are copied one at a time because the bitmap's row length may differ from the packed one.
  // The caller must have checked that `size` rows of bytes are there.
  for (uint16_t row = 0; row < size; ++row) {
    memcpy(bitmap->data + row * bitmap->bytesPerRow, bytes + row * rowBytes, rowBytes);
  }
  return bitmap;
}

// Places a sheet item and moves the place on, starting a new row at 512.
void advanceSheet(int16_t& x, int16_t& y, int16_t step) {
  x = static_cast<int16_t>(x + step);
  if (x >= 512) {
    x = 0;
    y = static_cast<int16_t>(y + step);
  }
}

}  // namespace

void ImportedBitmap::parseCardBitmap(const ByteView& block) {
  // Both formats keep the id at 8; the other offsets read here are 4 lower in format 1.
  bool first = gImportFormat == 1;
  id = block.u32(8);
  noteImportedId(id);
  maskRect = readWordRect(block, first ? 28 : 32);
  rect = readWordRect(block, first ? 36 : 40);
  uint32_t maskSize = block.u32(first ? 52 : 56);
  ByteView packed = block.slice(first ? 60 : 64, block.size);
  if (maskSize > packed.size) {
    logImport("picture %u: the mask's %u bytes reach past the block", id, maskSize);
    maskSize = packed.size;
  }
  for (ImportedRect* r : {&maskRect, &rect}) {
    if (r->width > kLargestPictureSide || r->height > kLargestPictureSide) {
      logImport("picture %u: %u x %u is larger than a card can be; left empty", id, r->width, r->height);
      // An empty size makes the tests below pass over the picture, so nothing is allocated for it.
      r->width = r->height = 0;
    }
  }
  if (maskSize && maskRect.width && maskRect.height) {
    mask.reset(decodeCardBitmap(packed.data, maskSize, maskRect.width, maskRect.height));
  }
  if (rect.width && rect.height) {
    // The image's bytes start right after the mask's, so the mask size counts even when the mask
    // itself was not decoded.
    ByteView imageBytes = packed.slice(maskSize, packed.size);
    image.reset(decodeCardBitmap(imageBytes.data, imageBytes.size, rect.width, rect.height));
  }
}

bool ImportedBitmap::parseIcon(uint16_t resourceId, const std::string& resourceName, const ByteView& data,
                               ImportSheets& sheets) {
  if (!data.has(0, 128)) {
    // The id is logged as a signed number, as resource ids are: 0xFFFF shows as -1, while the
    // record keeps 65535.
    logImport("icon %d \"%s\": %u bytes, under 128; skipped", static_cast<int16_t>(resourceId),
              resourceName.c_str(), data.size);
    return false;
  }
  id = resourceId;
  name = resourceName;
  image = bitmapFromRows(data.data, 32, 4);
  // The record takes the current place before the sheet moves on; a failed allocation still uses
  // the place up.
  rect = {sheets.iconX, sheets.iconY, 32, 32};
  advanceSheet(sheets.iconX, sheets.iconY, 32);
  return image != nullptr;
}

bool ImportedBitmap::parseCursor(uint16_t resourceId, const std::string& resourceName, const ByteView& data,
                                 ImportSheets& sheets) {
  if (!data.has(0, 68)) {
    logImport("cursor %d \"%s\": %u bytes, under 68; skipped", static_cast<int16_t>(resourceId),
              resourceName.c_str(), data.size);
    return false;
  }
  id = resourceId;
  name = resourceName;
  image = bitmapFromRows(data.data, 16, 2);
  mask = bitmapFromRows(data.data + 32, 16, 2);
  hotSpotY = data.i16(64);
  hotSpotX = data.i16(66);
  rect = {sheets.cursorX, sheets.cursorY, 16, 16};
  // Image and mask cover the same square, so joining them later leaves the size at 16 x 16.
  maskRect = rect;
  advanceSheet(sheets.cursorX, sheets.cursorY, 16);
  return image && mask;
}
