// Images: reading picture files (kept as their bytes, or decoded and stored), linked files and
// GIF bytes handed over by their maker.
#include <cstring>

#include "images/Image.h"
#include "images/ImagePacking.h"
#include "images/TwoColorPictures.h"
#include "images/codecs/BmpReader.h"
#include "images/codecs/CodecBlocks.h"
#include "images/codecs/FormatRecognition.h"
#include "images/codecs/PnmReader.h"
#include "images/codecs/XbmReader.h"
#include "images/codecs/XpmReader.h"
#include "objects/ScriptEngine.h"
#include "objects/Stack.h"
#include "platform/Platform.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "shell/Allocator.h"
#include "shell/ShellGlobals.h"
#include "stackfile/FileStream.h"
#include "values/ScriptValue.h"

namespace {

// The storage bits that a new stored form replaces.
constexpr uint32_t kStoredKindBits = kImageTrueColor | kImageStorageMask | kImageWideIndices;

// The rest of the stream, from its position, in a buffer of allocateMemory (freed by the holder).
struct FileBytes {
  uint8_t* data = nullptr;
  uint32_t size = 0;
  FileBytes() = default;
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;
  ~FileBytes() { freeMemory(data); }
  uint8_t* release() {
    uint8_t* taken = data;
    data = nullptr;
    return taken;
  }
};

// Reads the rest of the stream. False when the read fails, the stream is empty or larger than a
// block can be.
bool readWholeFile(FileStream* stream, FileBytes& out) {
  const uint64_t left = stream ? stream->remaining() : 0;
  if (left == 0 || left > UINT32_MAX) return false;
  out.data = static_cast<uint8_t*>(allocateMemory(static_cast<uint32_t>(left)));
  if (!out.data) return false;
  uint32_t count = static_cast<uint32_t>(left);
  if (stream->read(out.data, 1, count) != 0) return false;
  out.size = count;
  return true;
}

// Whether a mask bitmap fits the picture it masks.
bool sameSize(const Bitmap& a, const Bitmap& b) { return a.width == b.width && a.height == b.height; }

// --- Storing what a reader decoded ------------------------------------------------------------

// Stores 0x00RRGGBB pixels: a palette of at most 256 colours, else true colour, packed as the
// paint encoding says. Takes the bitmap. False, no new stored data, when they cannot be stored.
bool storeColors(Image& image, Bitmap* pixels) {
  image.flags &= ~kStoredKindBits;
  image.freePalette();
  Bitmap* stored = image.buildColorTable(pixels, true, 256, true);
  if (stored != pixels) deleteBitmap(pixels);
  if (!stored) return false;
  const bool ok = image.compress(*stored, false, false);
  deleteBitmap(stored);
  if (!ok) image.freePalette();
  return ok;
}

// The first palette entry of a two-colour picture is black with pixel 0, the second white with
// every pixel bit set.
Color twoColorEntry(bool white) {
  Color color;
  color.red = color.green = color.blue = white ? 0xFFFF : 0;
  color.pixel = white ? 0xFFFFFFFFu : 0;
  return color;
}

}  // namespace

bool storeTwoColorPicture(Image& image, const Bitmap& bits) {
  Bitmap* inverted = newBitmap(1, bits.width, bits.height);
  if (!inverted) return false;
  for (size_t i = 0; i < size_t{bits.bytesPerRow} * bits.height; ++i)
    inverted->data[i] = static_cast<uint8_t>(~bits.data[i]);
  PackedBytes planes[2], mask;
  const bool packed = packBitmapRows(bits, planes[0]) && packBitmapRows(*inverted, planes[1]) &&
                      (!image.maskBitmap || packBitmapRows(*image.maskBitmap, mask));
  deleteBitmap(inverted);
  Color* colors = packed ? static_cast<Color*>(allocateMemory(2 * sizeof(Color))) : nullptr;
  char** names = colors ? static_cast<char**>(allocateMemory(2 * sizeof(char*))) : nullptr;
  if (!names) {
    for (PackedBytes& p : planes) freeMemory(p.data);
    freeMemory(mask.data);
    freeMemory(colors);
    return false;
  }
  image.releaseStoredData(false);
  image.freePalette();
  image.flags &= ~kStoredKindBits;
  for (int i = 0; i < 2; ++i) {
    image.blocks[i] = planes[i].data;
    image.blockSizes[i] = planes[i].length;
    colors[i] = twoColorEntry(i == 1);
    names[i] = nullptr;
  }
  image.packedMask = mask.data;
  image.packedMaskSize = mask.length;
  image.colors = colors;
  image.colorNames = names;
  image.colorCount = 2;
  image.markPaletteSlots();
  image.pixelWidth = bits.width;
  image.pixelHeight = bits.height;
  return true;
}

// --- Importing --------------------------------------------------------------------------------

int Image::importFile(StringRef path, FileStream* stream, FileStream* maskStream) {
  FileBytes file;
  if (!readWholeFile(stream, file)) return 2;
  const PictureRecognition found = recognisePicture(file.data, file.size);
  releaseDecodedBuffers();
  bool stored = false;
  switch (found.kind) {
    case PictureKind::None: return 2;
    case PictureKind::Gif:
    case PictureKind::Png:
    case PictureKind::Jpeg:
    case PictureKind::Metafile: {
      uint8_t* bytes = file.data;
      const uint32_t size = file.size - found.start;
      if (found.start) {
        // A picture after its header keeps only its own bytes.
        std::memmove(bytes, bytes + found.start, size);
      }
      releaseStoredData(false);
      freePalette();
      blocks[0] = file.release();
      blockSizes[0] = size;
      flags &= ~kStoredKindBits;
      if (found.kind == PictureKind::Metafile) {
        flags |= kImagePicture;
        pixelWidth = found.width;
        pixelHeight = found.height;
      } else {
        const CodecKind codec = found.kind == PictureKind::Gif   ? CodecKind::Gif
                                : found.kind == PictureKind::Png ? CodecKind::Png
                                                                 : CodecKind::Jpeg;
        flags |= codec == CodecKind::Gif ? kImageGif : codec == CodecKind::Png ? kImagePng : kImageJpeg;
        // The pixel size comes from a decode; a block that does not decode keeps its bytes and
        // shows nothing.
        DecodedBlock decoded;
        if (decodeCodecBlock(codec, blocks[0], blockSizes[0], decoded)) {
          pixelWidth = decoded.pixels->width;
          pixelHeight = decoded.pixels->height;
        }
        deleteBitmap(decoded.pixels);
        deleteBitmap(decoded.mask);
        deleteBitmap(decoded.alpha);
      }
      stored = true;
      break;
    }
    case PictureKind::Bmp: {
      BmpHotSpot spot;
      Bitmap* pixels = readBmp(file.data, file.size, spot);
      if (spot.read) hotSpotX = spot.x, hotSpotY = spot.y;
      stored = pixels && storeColors(*this, pixels);
      break;
    }
    case PictureKind::Pnm: {
      Bitmap* mask = nullptr;
      if (maskStream) {
        FileBytes maskFile;
        if (!readWholeFile(maskStream, maskFile) || !(mask = readPnm(maskFile.data, maskFile.size, true)))
          return 2;
      }
      Bitmap* pixels = readPnm(file.data, file.size, false);
      if (!pixels || (mask && !sameSize(*mask, *pixels))) {
        deleteBitmap(mask);
        deleteBitmap(pixels);
        return 2;
      }
      if (mask) maskBitmap = mask;
      if (pixels->bitsPerPixel == 1) {
        stored = storeTwoColorPicture(*this, *pixels);
        deleteBitmap(pixels);
      } else {
        stored = storeColors(*this, pixels);
      }
      break;
    }
    case PictureKind::Xbm: {
      XbmInfo info;
      Bitmap* bits = readXbm(file.data, file.size, info);
      if (!info.name.empty())
        (void)setName(StringRef(info.name.data(), static_cast<uint32_t>(info.name.size())));
      hotSpotX = info.hotSpotX, hotSpotY = info.hotSpotY;
      stored = bits && storeTwoColorPicture(*this, *bits);
      deleteBitmap(bits);
      break;
    }
    case PictureKind::Xpm: {
      Bitmap* pixels = readXpm(file.data, file.size);
      stored = pixels && storeColors(*this, pixels);
      break;
    }
  }
  // The mask was needed only to store it; the decoded form is made again when shown.
  releaseDecodedBuffers();
  if (!stored) return 2;
  if (!(flags & kImageRectLocked) && pixelWidth && pixelHeight)
    rect.width = pixelWidth, rect.height = pixelHeight;
  if (!name || !*name) {
    uint32_t last = 0;
    for (uint32_t i = 0; i < path.length; ++i)
      if (path.pointer[i] == '/') last = i + 1;
    (void)setName(StringRef(path.pointer + last, path.length - last));
  }
  return 0;
}

void Image::loadLinkedFile() {
  pixelWidth = rect.width;
  pixelHeight = rect.height;
  stateFlags |= kImageLinkUnreadable;
  if (!sourcePath) return;
  const StringRef source = StringRef::fromCString(sourcePath);
  Stack* stack = getStack();
  char* resolved = stack ? stack->resolvePath(source) : nullptr;
  FileStream* stream = FileStream::open(resolved ? resolved : sourcePath, "rb");
  freeMemory(resolved);
  ScriptValue contents;
  if (!stream) {
    // A path that names a resource (it has a colon) is read through the resource's reader;
    // restricted mode refuses that as it refuses every other reach outside.
    if (!std::memchr(sourcePath, ':', source.length)) return;
    if (gRestrictedMode) {
      if (gRuntimeErrors) gRuntimeErrors->recordRunError(kRuntimeRestricted, 0, 0);
      return;
    }
    contents.setText(source);
    if (gScriptEngine) gScriptEngine->resolveValueSource(contents);
    const StringRef bytes = contents.getText();
    if (!bytes.length) return;
    stream = FileStream::openMemory(bytes.pointer, bytes.length);
    if (!stream) return;
  }
  flags &= ~kStoredKindBits;
  if (importFile(source, stream, nullptr) == 0) stateFlags &= ~kImageLinkUnreadable;
  if (gPlatform && openCount && !(flags & kImageSingleBlockBits))
    for (uint16_t i = 0; i < colorCount; ++i) gPlatform->allocColor(colors[i], 1);
  (void)stream->close();
  delete stream;
}

void Image::setGifData(uint8_t* bytes, uint32_t size) {
  if (!bytes) return;
  releaseDecodedBuffers();
  releaseStoredData(false);
  blocks[0] = bytes;
  blockSizes[0] = size;
  flags = (flags & ~kStoredKindBits) | kImageGif;
  id = 1;
}
