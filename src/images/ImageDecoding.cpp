// Images: decoding the stored forms into pixmaps and bitmaps.
#include <cstring>
#include <vector>

#include "images/ColorCube.h"
#include "images/Image.h"
#include "images/ImagePacking.h"
#include "images/ImagePixmaps.h"
#include "images/codecs/CodecBlocks.h"
#include "images/codecs/GifDecoder.h"
#include "images/codecs/PictureLimits.h"
#include "platform/Platform.h"
#include "shell/Allocator.h"

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

uint32_t* rowOf(Bitmap& bitmap, uint32_t y) {
  return reinterpret_cast<uint32_t*>(bitmap.data + size_t{y} * bitmap.bytesPerRow);
}

// The bits per index of a single-block palette image.
int indexBits(const Image& image) {
  const uint16_t count = image.colorCount;
  const bool wide = (image.flags & kImageWideIndices) != 0;
  if (count <= 16) return count == 16 && wide ? 8 : 4;
  if (count <= 256) return count == 256 && wide ? 16 : 8;
  return 16;
}

// The palette's pixel values (made by the window-system layer from the components).
std::vector<uint32_t> paletteValues(Image& image) {
  std::vector<uint32_t> values(image.colorCount);
  for (uint16_t i = 0; i < image.colorCount; ++i) {
    Color& color = image.colors[i];
    if (gPlatform) gPlatform->allocColor(color, 1);
    else
      color.pixel = (uint32_t{color.red} >> 8 << 16) | (uint32_t{color.green} >> 8 << 8) | (color.blue >> 8);
    values[i] = color.pixel & 0xFFFFFF;
  }
  return values;
}

// Indices of 4, 8 or 16 bits (rows without padding) into opaque pixels; an index at or past the
// palette's end gives pixel value 0.
void expandIndices(const uint8_t* rows, int bits, const std::vector<uint32_t>& palette, Bitmap& out) {
  const uint32_t rowBytes = bits == 4 ? (uint32_t{out.width} + 1) / 2 : uint32_t{out.width} * (bits / 8);
  for (uint32_t y = 0; y < out.height; ++y) {
    const uint8_t* in = rows + size_t{y} * rowBytes;
    uint32_t* pixels = rowOf(out, y);
    for (uint32_t x = 0; x < out.width; ++x) {
      uint32_t index;
      if (bits == 4) index = x & 1 ? in[x / 2] >> 4 : in[x / 2] & 0xF;  // first pixel in the low nibble
      else if (bits == 8) index = in[x];
      else index = (uint32_t{in[2 * x]} << 8) | in[2 * x + 1];
      pixels[x] = (index < palette.size() ? palette[index] : 0) | kOpaque;
    }
  }
}

// Makes true-colour words opaque; on a screen below 16 bits they take the colours of the cube
// (odd rows right to left unless noDither).
void finishTrueColor(Bitmap& pixels, bool dither, bool shallow) {
  for (uint32_t y = 0; y < pixels.height; ++y) {
    uint32_t* row = rowOf(pixels, y);
    if (!shallow) {
      for (uint32_t x = 0; x < pixels.width; ++x) row[x] |= kOpaque;
      continue;
    }
    CubeError errors;
    const CubeTarget target{gPlatform, gPlatform ? gPlatform->getScreenDepth() : uint16_t{8}, nullptr, 0};
    const bool backwards = dither && (y & 1);
    for (uint32_t i = 0; i < pixels.width; ++i) {
      const uint32_t x = backwards ? pixels.width - 1 - i : i;
      row[x] =
          gColorCube.entryValue(ColorCube::quantise(row[x] & 0xFFFFFF, errors, !dither), target) | kOpaque;
    }
  }
}

// Paints each plane's set pixels in its colour over white.
void composePlanes(Image& image, const std::vector<uint32_t>& palette, Bitmap& out) {
  for (uint32_t y = 0; y < out.height; ++y) {
    uint32_t* row = rowOf(out, y);
    for (uint32_t x = 0; x < out.width; ++x) row[x] = kWhite;
  }
  for (int plane = image.colorCount - 1; plane >= 0; --plane) {
    if (!image.blocks[plane]) continue;
    Bitmap* bits = newBitmap(1, out.width, out.height);
    if (!bits) return;
    unpackBitmapRows(image.blocks[plane], image.blockSizes[plane], *bits);
    for (uint32_t y = 0; y < out.height; ++y) {
      uint32_t* row = rowOf(out, y);
      for (uint32_t x = 0; x < out.width; ++x)
        if (readBitmapPixel(*bits, static_cast<int>(x), static_cast<int>(y)))
          row[x] = palette[plane] | kOpaque;
    }
    deleteBitmap(bits);
  }
}

// The 1-bit form of a picture: set where the mask is opaque and the pixel is not black.
Pixmap makeOneBitPicture(const Bitmap& pixels, const Bitmap* mask) {
  Pixmap result = makeImagePixmap(pixels.width, pixels.height, 1);
  if (!result) return nullptr;
  for (int y = 0; y < pixels.height; ++y)
    for (int x = 0; x < pixels.width; ++x)
      if ((!mask || readBitmapPixel(*mask, x, y)) && (readBitmapPixel(pixels, x, y) & 0xFFFFFF))
        writeBitmapPixel(result->bits, x, y, 1);
  return result;
}

// --- Animation frames ----------------------------------------------------------------------------

// Frees frames made from a GIF picture that the image did not take.
void destroyFrames(ImageFrame* frames, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    deleteBitmap(frames[i].maskBits);
    destroyImagePixmap(frames[i].mask);
    destroyImagePixmap(frames[i].image);
  }
  freeMemory(frames);
}

// The frames of a decoded GIF, taking each frame's pixmap and mask bitmap from the picture, and a
// mask pixmap for each mask. Null when memory ran out.
ImageFrame* makeFrames(GifPicture& picture) {
  const size_t count = picture.frames.size();
  auto* frames = static_cast<ImageFrame*>(allocateMemory(count * sizeof(ImageFrame)));
  if (!frames) return nullptr;
  for (size_t i = 0; i < count; ++i) frames[i] = ImageFrame();
  for (size_t i = 0; i < count; ++i) {
    GifFrame& from = picture.frames[i];
    ImageFrame& to = frames[i];
    to.delay = from.delay;
    to.image = from.pixels;
    from.pixels = nullptr;
    if (from.mask) {
      to.maskBits = from.mask;
      from.mask = nullptr;
      to.mask = makeMaskPixmap(*to.maskBits);
    }
    if (to.maskBits && !to.mask) {
      destroyFrames(frames, count);
      return nullptr;
    }
  }
  return frames;
}

// The palette of a GIF as the image's colour records (components x 257, allocated in the window
// system) with empty names. False, the palette left empty, when memory ran out.
bool adoptGifPalette(Image& image, const std::vector<uint32_t>& palette) {
  image.freePalette();
  const size_t count = palette.size();
  auto* colors = static_cast<Color*>(allocateMemory((count ? count : 1) * sizeof(Color)));
  auto* names = static_cast<char**>(allocateMemory((count ? count : 1) * sizeof(char*)));
  if (!colors || !names) {
    freeMemory(colors);
    freeMemory(names);
    return false;
  }
  for (size_t i = 0; i < count; ++i) {
    Color& color = colors[i] = Color();
    color.red = static_cast<uint16_t>((palette[i] >> 16 & 0xFF) * 257);
    color.green = static_cast<uint16_t>((palette[i] >> 8 & 0xFF) * 257);
    color.blue = static_cast<uint16_t>((palette[i] & 0xFF) * 257);
    if (gPlatform) gPlatform->allocColor(color, 1);
    else color.pixel = palette[i];
    names[i] = nullptr;
  }
  image.colors = colors;
  image.colorNames = names;
  image.colorCount = static_cast<uint16_t>(count);
  return true;
}

// Decodes a GIF block into the image's frames, the first one shown, and its palette; the repeat
// count becomes -1 (for ever) unless it was set. False, the decoded form unchanged, when nothing
// decoded or memory ran out.
bool decodeAnimation(Image& image) {
  GifPicture picture;
  if (!decodeGif(image.blocks[0], image.blockSizes[0], picture, (image.flags & kImageFirstFrameMask) != 0))
    return false;
  ImageFrame* frames = makeFrames(picture);
  if (!frames) return false;
  image.releaseDecodedBuffers();
  if (!adoptGifPalette(image, picture.palette)) {
    destroyFrames(frames, picture.frames.size());
    return false;
  }
  image.frames = frames;
  image.frameCount = static_cast<int16_t>(picture.frames.size());
  image.currentFrame = 0;
  image.stateFlags &= ~kImageBackwards;
  image.imagePixmap = frames[0].image;
  image.maskPixmap = frames[0].mask;
  image.maskBitmap = frames[0].maskBits;
  image.pixelWidth = picture.width;
  image.pixelHeight = picture.height;
  if (!(image.flags & kImageRepeatSaved)) image.repeatCount = -1;
  return true;
}

}  // namespace

bool Image::decode(Pixmap* maskOut, Pixmap* imageOut, Bitmap** maskBitsOut) {
  if (maskOut) *maskOut = nullptr;
  if (imageOut) *imageOut = nullptr;
  if (maskBitsOut) *maskBitsOut = nullptr;
  const bool outputs = maskOut || imageOut || maskBitsOut;
  if ((flags & kImagePicture) || hasNoData() || ((flags & kImageLinked) && !blocks[0])) {
    if (maskBitsOut && !(flags & kImagePicture)) {
      pixelWidth = pixelHeight = 32;
      *maskBitsOut = newBitmap(1, 32, 32);
    }
    return false;
  }
  const uint16_t screenDepth = gPlatform ? gPlatform->getScreenDepth() : 24;
  const bool oneBit = imageOut != nullptr || screenDepth == 1;

  const uint32_t kind = flags & kImageStorageMask;
  // A GIF shown on the screen keeps every frame; a 1-bit result is made from its first.
  if (kind == kImageGif && !outputs && !oneBit) return decodeAnimation(*this);
  DecodedBlock decoded;
  bool usesCube = false;
  if (kind == kImageGif || kind == kImageJpeg || kind == kImagePng) {
    const CodecKind codec = kind == kImageGif    ? CodecKind::Gif
                            : kind == kImageJpeg ? CodecKind::Jpeg
                                                 : CodecKind::Png;
    // PNG and JPEG decode straight into the image pixmap when that is what is made.
    decoded.intoPixmap = !oneBit;
    if (!decodeCodecBlock(codec, blocks[0], blockSizes[0], decoded)) return false;
    pixelWidth = decoded.pixels->width;
    pixelHeight = decoded.pixels->height;
    // JPEG and PNG give true colour, brought to the screen as the own true colour is: opaque
    // words (alpha stays in the alpha bitmap), or the cube on shallow screens. Their words are
    // opaque already unless the picture has transparency.
    if (codec != CodecKind::Gif) {
      usesCube = screenDepth < 16 && gColorCube.addUser();
      if (usesCube || decoded.mask) finishTrueColor(*decoded.pixels, !(flags & kImageNoDither), usesCube);
    }
  } else {
    if (!isPictureSizeAllowed(pixelWidth, pixelHeight)) return false;
    decoded.pixels = newBitmap(32, pixelWidth, pixelHeight);
    if (!decoded.pixels) return false;
    Bitmap& out = *decoded.pixels;
    if (flags & kImageTrueColor) {
      // The words are rows without padding: bytesPerRow is width x 4.
      unpackPixels32(blocks[0], blockSizes[0], reinterpret_cast<uint32_t*>(out.data),
                     uint32_t{out.width} * out.height);
      // The cube is held while its colours are made; the image keeps that hold when it keeps the
      // pixels.
      usesCube = screenDepth < 16 && gColorCube.addUser();
      finishTrueColor(out, !(flags & kImageNoDither), usesCube);
    } else {
      const std::vector<uint32_t> palette = paletteValues(*this);
      if (storesPlanes()) {
        composePlanes(*this, palette, out);
      } else {
        const int bits = indexBits(*this);
        const uint32_t rowBytes =
            bits == 4 ? (uint32_t{out.width} + 1) / 2 : uint32_t{out.width} * (bits / 8);
        std::vector<uint8_t> rows(size_t{rowBytes} * out.height, 0);
        unpackBytes(blocks[0], blockSizes[0], rows.data(), static_cast<uint32_t>(rows.size()));
        expandIndices(rows.data(), bits, palette, out);
      }
    }
  }

  // The mask: from the codec, from the packed mask, or all opaque when one is asked for.
  Bitmap* mask = decoded.mask;
  if (!mask && (packedMask || maskOut || maskBitsOut)) {
    mask = newBitmap(1, pixelWidth, pixelHeight);
    if (mask && packedMask) unpackBitmapRows(packedMask, packedMaskSize, *mask);
    else if (mask) std::memset(mask->data, 0xFF, size_t{mask->bytesPerRow} * mask->height);
  }
  Pixmap newMask = mask ? makeMaskPixmap(*mask) : nullptr;
  Pixmap newImage = nullptr;
  if (oneBit) {
    newImage = makeOneBitPicture(*decoded.pixels, mask);
  } else if (decoded.image) {
    newImage = decoded.image;
    decoded.image = nullptr;
    decoded.pixels = nullptr;
  } else if ((newImage = makeImagePixmap(pixelWidth, pixelHeight, kDecodedDepth))) {
    std::memcpy(newImage->bits.data, decoded.pixels->data, size_t{decoded.pixels->bytesPerRow} * pixelHeight);
  }
  deleteBitmap(decoded.pixels);

  if (outputs) {
    if (maskOut) *maskOut = newMask;
    else destroyImagePixmap(newMask);
    if (imageOut) *imageOut = newImage;
    else destroyImagePixmap(newImage);
    if (maskBitsOut) *maskBitsOut = mask;
    else deleteBitmap(mask);
    deleteBitmap(decoded.alpha);
    if (usesCube) gColorCube.removeUser(gPlatform);
    return newImage != nullptr || !imageOut;
  }
  releaseDecodedBuffers();
  maskBitmap = mask;
  maskPixmap = newMask;
  imagePixmap = newImage;
  alphaBitmap = decoded.alpha;
  if (usesCube) stateFlags |= kImageUsesCube;
  return imagePixmap != nullptr;
}

void Image::releaseDecodedBuffers() {
  if (stateFlags & kImagePixmapBorrowed) return;
  freeFrames();
  deleteBitmap(maskBitmap);
  deleteBitmap(alphaBitmap);
  deleteBitmap(sourceAlpha);
  maskBitmap = alphaBitmap = sourceAlpha = nullptr;
  destroyImagePixmap(sourceMask);
  destroyImagePixmap(sourceImage);
  if (stateFlags & kImageMaskBorrowed) maskPixmap = nullptr;
  else destroyImagePixmap(maskPixmap);
  destroyImagePixmap(imagePixmap);
  stateFlags &= ~kImageMaskBorrowed;
  if (stateFlags & kImageUsesCube) {
    gColorCube.removeUser(gPlatform);
    stateFlags &= ~kImageUsesCube;
  }
}
