// The image's record in a stack file (tag 14) and its part of the extended block.
#include <cstring>

#include "graphics/InkTable.h"
#include "images/Image.h"
#include "shell/Allocator.h"
#include "stackfile/BlockStream.h"
#include "stackfile/RecordTags.h"
#include "stackfile/StackFileHeader.h"
#include "stackfile/StreamIO.h"

namespace {

// Version texts of older files, compared on their first three characters. Files below the first
// keep no blend level: an ink byte with its high bit set stands for the blend ink at level
// 100 - (byte & 0x7F). The second stored 16- and 256-colour images with indices one width wider.
constexpr char kBlendLevelVersion[] = "2.7";
constexpr char kWideIndicesVersion[] = "2.3";

// Older files store the blend ink at level 50 as this ink, any other level as 0x80 + (100 - level).
constexpr uint8_t kOlderBlendInk = 18;
constexpr uint8_t kOlderBlendBit = 0x80;

// Whether the image stores a picture of its own (not linked, not empty).
bool storesData(const Image& image) {
  return !(image.flags & kImageLinked) && (image.colorCount > 8 || (image.flags & kImageSingleBlockBits));
}

int writeBlock(const uint8_t* bytes, uint32_t size, FileStream* stream) {
  int r = writeU32BigEndian(bytes ? size : 0, stream);
  if (r == kStreamOk && bytes && size) r = writeToStream(bytes, 1, size, stream);
  return r;
}

// Reads a size and that many bytes into a new buffer. A failed size read answers its error; a
// failed data read (or a size past the stream's end) answers 2.
int readBlock(uint8_t*& bytes, uint32_t& size, FileStream* stream) {
  bytes = nullptr;
  size = 0;
  uint32_t n = 0;
  int r = readU32BigEndian(n, stream);
  if (r != kStreamOk) return r;
  if (n == 0) return kStreamOk;
  if (n > stream->remaining()) return kStreamReadFailed;
  uint8_t* buffer = static_cast<uint8_t*>(allocateMemory(n));
  if (!buffer) return kStreamReadFailed;
  uint32_t got = n;
  if (readFromStream(buffer, 1, got, stream) != kStreamOk || got != n) {
    freeMemory(buffer);
    return kStreamReadFailed;
  }
  bytes = buffer;
  size = n;
  return kStreamOk;
}

bool hasNoBlack(const Image& image) {
  for (uint16_t i = 0; i < image.colorCount; ++i) {
    const Color& c = image.colors[i];
    if (c.red == 0 && c.green == 0 && c.blue == 0) return false;
  }
  return true;
}

}  // namespace

int Image::save(FileStream* stream, uint32_t options) {
  commitEdits();
  int r = writeByte(kImageTag, stream);
  if (r != kStreamOk) return r;
  const bool linked = (flags & kImageLinked) != 0;
  const uint32_t kind = flags & kImageStorageMask;
  const bool ownPacking =
      !(flags & (kImageStorageMask | kImageLinked)) && (colorCount || (flags & kImageTrueColor));
  if (ownPacking && (rect.width != pixelWidth || rect.height != pixelHeight)) flags |= kImagePixelSizeSaved;

  // The common record with the adjustments of the image: no palette for linked, GIF and PNG
  // images, the older files' blend ink, no storage bits for a linked image.
  const uint32_t keptFlags = flags;
  const uint8_t keptInk = ink;
  const uint16_t keptCount = colorCount, keptMask = slotMask;
  if (linked || kind == kImageGif || kind == kImagePng) colorCount = 0, slotMask = 0;
  if (gFileFormatVersion < kExtendedFormatVersion && ink == kInkSrcOver)
    ink = blendLevel == 50 ? kOlderBlendInk : static_cast<uint8_t>(kOlderBlendBit + (100 - blendLevel));
  if (linked) flags &= ~(kImageTrueColor | kImageStorageMask | kImageWideIndices);
  const bool extended = scalingQuality != 0 || (options & 2) != 0;
  r = saveCommonRecord(stream, (options & 1) != 0, extended);
  colorCount = keptCount, slotMask = keptMask;
  ink = keptInk;
  flags = keptFlags;
  if (r != kStreamOk) return r;

  if (linked) {
    r = writeLengthPrefixedString(sourcePath, stream, 2);
  } else if (colorCount || (flags & kImageSingleBlockBits)) {
    const bool single = colorCount > 8 || (flags & kImageSingleBlockBits);
    if (single && (flags & kImageRepeatSaved)) r = writeI16BigEndian(repeatCount, stream);
    const int count = single ? 1 : colorCount;
    for (int i = 0; i < count && r == kStreamOk; ++i) r = writeBlock(blocks[i], blockSizes[i], stream);
    if (r == kStreamOk) r = writeBlock(packedMask, packedMaskSize, stream);
    if (r == kStreamOk && (flags & kImagePixelSizeSaved)) {
      r = writeU16BigEndian(pixelWidth, stream);
      if (r == kStreamOk) r = writeU16BigEndian(pixelHeight, stream);
    }
  }
  if (r == kStreamOk) r = writeI16BigEndian(hotSpotX, stream);
  if (r == kStreamOk) r = writeI16BigEndian(hotSpotY, stream);
  if (r == kStreamOk && (flags & kImageRotationSaved)) r = writeU16BigEndian(rotation, stream);
  if (r == kStreamOk) r = saveCustomPropertySets(stream);
  return r;
}

int Image::load(FileStream* stream, const char* versionText) {
  scalingQuality = 0;
  releaseStoredData(true);
  int r = loadCommonRecord(stream, versionText);
  if (r != kStreamOk) return r;
  if ((ink & kOlderBlendBit) && compareVersionText(versionText, kBlendLevelVersion) < 0) {
    blendLevel = static_cast<uint8_t>(100 - (ink & 0x7F));
    ink = kInkSrcOver;
  }
  pixelWidth = rect.width;
  pixelHeight = rect.height;
  if (flags & kImageLinked) {
    if ((r = readLengthPrefixedString(sourcePath, stream, 2)) != kStreamOk) return r;
  } else if (storesData(*this) || (colorCount >= 1 && colorCount <= 8)) {
    const bool single = storesData(*this);
    if (single && (flags & kImageRepeatSaved)) {
      if ((r = readI16BigEndian(repeatCount, stream)) != kStreamOk) return r;
    }
    const int count = single ? 1 : colorCount;
    for (int i = 0; i < count; ++i)
      if ((r = readBlock(blocks[i], blockSizes[i], stream)) != kStreamOk) return r;
    if ((r = readBlock(packedMask, packedMaskSize, stream)) != kStreamOk) return r;
    if (flags & kImagePixelSizeSaved) {
      if ((r = readU16BigEndian(pixelWidth, stream)) != kStreamOk) return r;
      if ((r = readU16BigEndian(pixelHeight, stream)) != kStreamOk) return r;
    }
    // That older version stored 16 and 256 colours without black with indices one width wider.
    if (single && !(flags & kImageSingleBlockBits) &&
        compareVersionText(versionText, kWideIndicesVersion) == 0 &&
        (colorCount == 16 || colorCount == 256) && hasNoBlack(*this))
      flags |= kImageWideIndices;
  }
  if ((r = readI16BigEndian(hotSpotX, stream)) != kStreamOk) return r;
  if ((r = readI16BigEndian(hotSpotY, stream)) != kStreamOk) return r;
  if (flags & kImageRotationSaved) {
    if ((r = readU16BigEndian(rotation, stream)) != kStreamOk) return r;
  }
  return loadCustomPropertySets(stream);
}

int Image::saveExtendedData(BlockWriter& writer, bool dropIds) {
  int r = writer.writeByte(scalingQuality);
  return r == kStreamOk ? BaseObject::saveExtendedData(writer, dropIds) : r;
}

int Image::loadExtendedData(BlockReader& reader, const char* versionText, uint32_t bytesLeft) {
  if (bytesLeft == 0) return kStreamOk;
  int r = reader.readByte(scalingQuality);
  // Kept as stored, whatever its value: the resamplers draw an unknown quality as nearest.
  if (r != kStreamOk) return r;
  if (bytesLeft == 1) return kStreamOk;
  return BaseObject::loadExtendedData(reader, versionText, bytesLeft - 1);
}
