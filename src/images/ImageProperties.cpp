// Images: the properties they answer themselves, and replacing the picture by its bytes.
#include <cstdio>
#include <cstring>
#include <string>

#include "images/Image.h"
#include "images/ImagePixmaps.h"
#include "images/codecs/FormatRecognition.h"
#include "images/paint/Rotation.h"
#include "objects/Card.h"
#include "objects/ControlEntry.h"
#include "objects/PropertyErrors.h"
#include "objects/Stack.h"
#include "platform/Platform.h"
#include "script/EngineMessages.h"
#include "script/ErrorCodes.h"
#include "script/ScriptGlobals.h"
#include "shell/Allocator.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"

namespace {

// The stored kinds as paintCompression names them, and the scaling qualities 0, 1 and 2.
constexpr const char* kEncodingWords[] = {"gif", "jpeg", "png", "picture", "rle"};
// getProperty indexes this by scalingQuality and setProperty stores the index it finds, so another
// order would change what each quality number means.
constexpr const char* kQualityWords[] = {"normal", "good", "best"};
// What setting the source path leaves in the result when the image shows no pixels after it.
constexpr char kSourceFailedText[] = "can't read the image file";

// Keeps a hot spot coordinate within 1 to high. With a width of 32, 0 becomes 1 and 40 becomes 32;
// a picture without a size still gives 1.
uint16_t clampTo(int32_t value, uint16_t high) {
  if (high < 1) high = 1;
  return static_cast<uint16_t>(value < 1 ? 1 : value > high ? high : value);
}

void setResultText(const char* text) {
  if (gResultVariable) gResultVariable->value.setText(StringRef::fromCString(text));
}

// The pixels read from a value of rows of big-endian words: rows of min(4 x width, size / height)
// bytes, of which at most `perPixel` x width are used. Null for an empty rectangle.
Bitmap* bitmapFromRows(StringRef bytes, uint16_t w, uint16_t h, uint8_t bitsPerPixel) {
  if (!w || !h) return nullptr;
  Bitmap* out = newBitmap(bitsPerPixel, w, h);
  if (!out) return nullptr;
  // The row length follows from the size of the value. An image of 10 x 5 pixels sent as 200 bytes
  // has rows of 40; sent as 150 bytes it has rows of 30, which fill 7 whole pixels each. Mask or
  // alpha bytes may come as tight rows of 10 or as wider rows of which the first 10 bytes count.
  const uint32_t stride = std::min<uint32_t>(uint32_t{w} * 4, bytes.length / h);
  for (uint32_t y = 0; y < h; ++y) {
    const uint8_t* row = bytes.pointer + size_t{y} * stride;
    for (uint32_t x = 0; x < w; ++x) {
      if (bitsPerPixel == 32) {
        // A pixel needs all four of its bytes within the row; otherwise the rest of the row stays
        // as newBitmap left it.
        if (4 * x + 3 >= stride) break;
        const uint32_t word = (uint32_t{row[4 * x]} << 24) | (uint32_t{row[4 * x + 1]} << 16) |
                              (uint32_t{row[4 * x + 2]} << 8) | row[4 * x + 3];
        writeBitmapPixel(*out, static_cast<int>(x), static_cast<int>(y), word);
      } else {
        if (x >= stride) break;
        writeBitmapPixel(*out, static_cast<int>(x), static_cast<int>(y),
                         bitsPerPixel == 1 ? row[x] != 0 : row[x]);
      }
    }
  }
  return out;
}

}  // namespace

// --- Replacing the picture by bytes -----------------------------------------------------------

bool Image::setStoredBytes(StringRef bytes) {
  // The old picture goes before the new bytes are looked at, so bytes that are not recognised
  // leave the image empty rather than unchanged.
  releaseDecodedBuffers();
  releaseStoredData(true);
  pixelWidth = pixelHeight = 0;
  // The storage bits are cleared together because the new kind is added with a plain OR further
  // down; an old bit left here would mix two kinds.
  flags &= ~(kImageTrueColor | kImageStorageMask | kImageWideIndices);
  freePalette();
  if (bytes.length == 0) {
    reload(true);
    return true;
  }
  const PictureRecognition found = recognisePicture(bytes.pointer, bytes.length);
  if (found.kind == PictureKind::Bmp) {
    // A BMP file (as the clipboard carries pictures) is decoded behind its file header and stored.
    constexpr uint32_t kBmpFileHeaderSize = 14;
    const bool stored = bytes.length > kBmpFileHeaderSize &&
                        setFromDib(bytes.pointer + kBmpFileHeaderSize, bytes.length - kBmpFileHeaderSize);
    if (!stored) reload(true);
    return stored;
  }
  if (!isStoredAsBytes(found.kind)) {
    reload(true);
    return false;
  }
  // Whatever precedes the recognised start is left out of the stored copy.
  const uint8_t* p = bytes.pointer + found.start;
  const uint32_t n = bytes.length - found.start;
  const uint32_t kind = found.kind == PictureKind::Gif    ? kImageGif
                        : found.kind == PictureKind::Png  ? kImagePng
                        : found.kind == PictureKind::Jpeg ? kImageJpeg
                                                          : kImagePicture;
  // Only this kind takes its pixel size from the recognition; the others stay at 0 x 0 until the
  // reload below or a later decoding. A locked rectangle keeps the size at 0 here too.
  if (kind == kImagePicture && !(flags & kImageRectLocked)) {
    pixelWidth = found.width;
    pixelHeight = found.height;
  }
  blocks[0] = static_cast<uint8_t*>(allocateMemory(n));
  if (!blocks[0]) {
    reload(true);
    return false;
  }
  std::memcpy(blocks[0], p, n);
  blockSizes[0] = n;
  // The kind is set only once the bytes are in place, so a failed allocation never leaves a kind
  // without data.
  flags |= kind;
  if (kind == kImagePicture && pixelWidth && pixelHeight && !(flags & kImageRectLocked)) {
    rect.width = pixelWidth;
    rect.height = pixelHeight;
  }
  reload(false);
  return true;
}

// --- Reading ----------------------------------------------------------------------------------

int Image::getProperty(uint32_t cardId, int code, ScriptValue& value, StringRef key, bool effective) {
  const bool wasDecoded = imagePixmap != nullptr;
  // Queries of the pixels release again the decoded form they made for a closed image.
  auto answer = [&](int result) {
    if (!openCount && !wasDecoded && imagePixmap) releaseDecodedBuffers();
    return result;
  };
  switch (code) {
    case kPropertyPaintCompression: {
      const uint32_t kind = flags & kImageStorageMask;
      // Any other storage value, an image with nothing stored included, reads as the last word.
      const int word = kind == kImageGif       ? 0
                       : kind == kImageJpeg    ? 1
                       : kind == kImagePng     ? 2
                       : kind == kImagePicture ? 3
                                               : 4;
      value.setCString(kEncodingWords[word]);
      return 1;
    }
    case kPropertyColors: {
      std::string lines;
      for (uint16_t i = 0; i < colorCount; ++i) {
        if (i) lines += '\n';
        // A colour set by name reads back as that name. Otherwise the upper byte of each component
        // is shown, so 0xFF00 reads as 255.
        if (colorNames && colorNames[i]) {
          lines += colorNames[i];
        } else {
          char text[24];
          std::snprintf(text, sizeof text, "%u,%u,%u", colors[i].red >> 8u, colors[i].green >> 8u,
                        colors[i].blue >> 8u);
          lines += text;
        }
      }
      value.setText(lines.data(), static_cast<uint32_t>(lines.size()));
      return 1;
    }
    case kPropertyFileName: value.setCString(sourcePath ? sourcePath : ""); return 1;
    case kPropertyKeepDecoded: value.setCString((flags & kImageKeepDecoded) ? "true" : "false"); return 1;
    case kPropertySize: value.setUnsigned(getStoredSize()); return 1;
    case kPropertyAngle: value.setInteger(rotation); return 1;
    case kPropertyMagnify: value.setCString((stateFlags & kImageMagnified) ? "true" : "false"); return 1;
    case kPropertyHotSpot: {
      char text[16];
      std::snprintf(text, sizeof text, "%d,%d", hotSpotX, hotSpotY);
      value.setCString(text);
      return 1;
    }
    case kPropertyHotSpotX: value.setInteger(hotSpotX); return 1;
    case kPropertyHotSpotY: value.setInteger(hotSpotY); return 1;
    case kPropertyImagePixmapId:
    case kPropertyMaskPixmapId: {
      dropBorrowedPixmaps(false);
      // The pixmaps kept from before turning or scaling come first; the shown ones answer only
      // when there are none.
      Pixmap shown = code == kPropertyImagePixmapId ? (sourceImage ? sourceImage : imagePixmap)
                                                    : (sourceMask ? sourceMask : maskPixmap);
      // A pixmap without a number, such as one made without a platform layer, reads as empty.
      if (shown && shown->number) value.setUnsigned(shown->number);
      else value.setCString("");
      return 1;
    }
    case kPropertyAlphaData:
    case kPropertyImageData:
    case kPropertyMaskData: {
      // A closed image is decoded just for this query. The picture kind is not decoded, so without
      // a pixmap its bytes all read as zero.
      if (!imagePixmap && !(flags & kImagePicture)) decompress();
      // The picture's own pixels at the pixel size, not a turned or scaled copy.
      ShownCopy shown = putSourcesInPlace();
      // Without a pixmap the rectangle gives the size, so the value still has the length a script
      // expects.
      const uint16_t w = imagePixmap ? pixelWidth : rect.width, h = imagePixmap ? pixelHeight : rect.height;
      const uint32_t perPixel = code == kPropertyImageData ? 4 : 1;
      std::string bytes(size_t{w} * h * perPixel, '\0');
      if (imagePixmap && imagePixmap->bits.bitsPerPixel == 32) {
        // Pixels of an image with a palette read with a zero first byte; true colour pixels give
        // their top byte as it is.
        const bool palette = colorCount && !(flags & kImageTrueColor);
        size_t at = 0;
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            // An image without a mask counts as opaque everywhere. Alpha data falls back on this
            // as well when there is no alpha plane, giving 255 or 0 for each pixel.
            const bool opaque = !maskBitmap || readBitmapPixel(*maskBitmap, x, y);
            if (code == kPropertyImageData) {
              const uint32_t pixel = readBitmapPixel(imagePixmap->bits, x, y);
              bytes[at++] = static_cast<char>(palette ? 0 : pixel >> 24);
              bytes[at++] = static_cast<char>(pixel >> 16);
              bytes[at++] = static_cast<char>(pixel >> 8);
              bytes[at++] = static_cast<char>(pixel);
            } else if (code == kPropertyAlphaData && alphaBitmap) {
              bytes[at++] = static_cast<char>(readBitmapPixel(*alphaBitmap, x, y));
            } else {
              bytes[at++] = static_cast<char>(opaque ? 255 : 0);
            }
          }
      }
      // This undoes putSourcesInPlace, so no path between the two may return early. It must also
      // come before answer, which may release the buffers.
      putShownBack(shown);
      value.setText(bytes.data(), static_cast<uint32_t>(bytes.size()));
      return answer(1);
    }
    case kPropertyDontDither: value.setCString((flags & kImageNoDither) ? "true" : "false"); return 1;
    // Frames count from 0 inside and from 1 in scripts; the setter takes the 1 off again.
    case kPropertyCurrentFrame: value.setInteger(currentFrame + 1); return 1;
    case kPropertyFrameCount: value.setInteger(frameCount); return 1;
    case kPropertyRepeatCount: value.setInteger(repeatCount); return 1;
    case kPropertyPalindromeFrames: value.setCString((flags & kImagePalindrome) ? "true" : "false"); return 1;
    case kPropertyConstantMask: value.setCString((flags & kImageFirstFrameMask) ? "true" : "false"); return 1;
    case kPropertyResizeQuality:
      // A quality outside the table reads as the first word instead of indexing past its end.
      value.setCString(kQualityWords[scalingQuality < 3 ? scalingQuality : 0]);
      return 1;
    case kPropertyFormattedWidth:
    case kPropertyFormattedHeight:
      // The pixel size may be unknown until the picture has been decoded.
      if (!imagePixmap && !(flags & kImagePicture)) decompress();
      value.setInteger(code == kPropertyFormattedWidth ? pixelWidth : pixelHeight);
      return answer(1);
    case kPropertyText:
      // Pending paint edits are committed first, so that the bytes handed out include them.
      commitEdits();
      value.setText(blocks[0], blocks[0] ? blockSizes[0] : 0);
      return 1;
    default: return Control::getProperty(cardId, code, value, key, effective);
  }
}

// --- Setting ----------------------------------------------------------------------------------

int Image::setProperty(uint32_t cardId, int code, ScriptValue& value, StringRef name, StringRef key,
                       bool raw) {
  // Arrays go to the base before the text below would empty them.
  if (takesArrayValue(code)) return Control::setProperty(cardId, code, value, name, key, raw);
  const StringRef text = propertyText(value);
  // Parses the text into the bits of mask within *word. The image is reloaded only when the value
  // really changed and the caller asks for it, so setting a flag to what it already is costs no
  // decoding.
  auto setFlag = [&](uint32_t mask, bool reloads, uint32_t* word) {
    bool changed = false;
    if (!parseBooleanFlag(text, *word, mask, changed)) return failPropertyWithText(kRuntimeBadBoolean, value);
    if (changed && reloads) reload(false);
    return 1;
  };
  if (code >= kFirstPixelProperty && code < kFirstPixelProperty + 8) {
    uint32_t pixel = 0;
    if (!parseUInt32(text, pixel)) return failPropertyWithText(kRuntimeBadPixel, value);
    const uint16_t entry = static_cast<uint16_t>(code - kFirstPixelProperty);
    // An entry beyond the palette is accepted and ignored: with 4 colours, setting entry 5 reports
    // success and changes nothing.
    if (entry >= colorCount) return 1;
    // The decoded form was made with the old colour, so it is released before the change and
    // rebuilt by the reload after it.
    if (openCount) releaseDecoded();
    colors[entry].pixel = pixel;
    if (gPlatform) gPlatform->queryColor(colors[entry], 1);
    reload(false);
    return 1;
  }
  if (code >= kFirstColorProperty && code < kFirstColorProperty + 8) {
    Color color;
    char* colorName = nullptr;
    if (!gPlatform || !gPlatform->parseColor(text, color, &colorName))
      return failPropertyWithText(kRuntimeBadColor, value);
    const uint16_t entry = static_cast<uint16_t>(code - kFirstColorProperty);
    // parseColor may hand over an allocated name. It is freed here when there is no entry to keep
    // it; otherwise colorNames takes it over below.
    if (entry >= colorCount) {
      freeMemory(colorName);
      return 1;
    }
    if (openCount) releaseDecoded();
    colors[entry] = color;
    freeMemory(colorNames[entry]);
    colorNames[entry] = colorName;
    reload(false);
    return 1;
  }
  if ((code >= kFirstPatternProperty && code < kFirstPatternProperty + 8) || code == kPropertyPatterns ||
      code == kPropertyBrushPattern || code == kPropertyPenPattern)
    return 1;  // an image has no patterns to set
  switch (code) {
    case kPropertyId: {
      if (!openCount) return failPropertyWithText(kRuntimeNotOpen, value);
      uint32_t number = 0;
      if (!parseUInt32(text, number) || number == 0) return failPropertyWithText(kRuntimeBadObjectId, value);
      // Must come before the search below, which would find this very image and report its id as
      // taken.
      if (number == id) return 1;
      Stack* stack = getStack();
      if (stack && stack->findObjectById(kAnyControlType, number, true))
        return failPropertyWithText(kRuntimeObjectIdTaken, value);
      // Kept because the card's entries are still found by the old number, and the message reports
      // both.
      const uint32_t oldId = id;
      id = number;
      if (owner && owner->getType() == kCardType) {
        Card* card = static_cast<Card*>(owner);
        if (ControlEntry* first = card->entries) {
          ControlEntry* e = first;
          // The entries form a ring, so the walk ends on meeting the first again. It does not stop
          // at a match: every entry that carries the old id is renumbered.
          do {
            if (e->getId() == oldId) e->setId(number);
            e = e->nextAs<ControlEntry>();
          } while (e != first);
        }
      }
      if (stack) {
        // Keeps the stack's number at least as high as the id just given: 500 raises a stack at
        // 300 to 500 and leaves one at 800 alone.
        if (number > stack->id) stack->id = number;
        stack->controlsChanged();
      }
      // a notice
      (void)sendMessageWithTwoNumbers(engineMessageText(kMessageIdChanged), static_cast<int32_t>(oldId),
                                      static_cast<int32_t>(number));
      return 1;
    }
    case kPropertyColors: {
      // The whole list is parsed into temporaries, so a bad line leaves the palette untouched.
      std::vector<Color> parsed(colorCount);
      std::vector<char*> names(colorCount, nullptr);
      if (!gPlatform || !gPlatform->parseColorList(text, parsed.data(), names.data(), colorCount))
        return failPropertyWithText(kRuntimeBadColorList, value);
      uint32_t lines = text.length ? 1 : 0;
      // A newline at the very end starts no further line: "red", newline, "blue", newline counts
      // as 2. The number must match the palette exactly.
      for (uint32_t i = 0; i < text.length; ++i) lines += text.pointer[i] == '\n' && i + 1 < text.length;
      if (lines != colorCount) {
        // The parsed names belong to this method until the palette takes them, so a refused list
        // has to free them.
        for (char* n : names) freeMemory(n);
        return failPropertyWithText(kRuntimeBadColorList, value);
      }
      if (openCount) releaseDecoded();
      // Each name moves into the palette after the one it replaces is freed; the temporary list
      // must not free it again.
      for (uint16_t i = 0; i < colorCount; ++i) {
        colors[i] = parsed[i];
        freeMemory(colorNames[i]);
        colorNames[i] = names[i];
      }
      reload(false);
      return 1;
    }
    case kPropertyInvisible:
    case kPropertyVisible: {
      // The base changes the flag first, since the tests below look at the new visibility.
      if (!Control::setProperty(cardId, code, value, name, key, raw)) return 0;
      // A hidden image gives up its decoded pixels unless all images or this one are to be kept
      // decoded. A borrowed pixmap is left alone because it is not the image's to release. An
      // animation that becomes visible gets its timer again.
      if (!(flags & kVisible) && !gKeepImagesDecoded && !(flags & kImageKeepDecoded) && imagePixmap &&
          !(stateFlags & kImagePixmapBorrowed))
        releaseDecoded();
      else if ((flags & kVisible) && frameCount > 1) armFrameTimer();
      return 1;
    }
    case kPropertyFileName: {
      // The same path in other letter case counts as unchanged, so setting it again does not read
      // the file anew.
      if ((sourcePath && text.equalsNoCase(StringRef::fromCString(sourcePath))) ||
          (!sourcePath && !text.length)) {
        return 1;
      }
      char* path = nullptr;
      if (text.length) {
        // The copy is made before anything is released; when memory runs out the old picture
        // stays.
        path = static_cast<char*>(allocateMemory(text.length + 1));
        if (!path) return 0;
        std::memcpy(path, text.pointer, text.length);
        path[text.length] = 0;
      }
      releaseDecodedBuffers();
      releaseStoredData(true);
      freePalette();
      sourcePath = path;
      if (path) flags |= kImageLinked;
      reload(true);
      // A closed image is decoded only to learn whether the file can be read, which the pixmap
      // then shows, and is released again below.
      if (!openCount) decompress();
      setResultText(imagePixmap ? "" : kSourceFailedText);
      if (!openCount) releaseDecodedBuffers();
      return 1;
    }
    case kPropertyKeepDecoded: return setFlag(kImageKeepDecoded, false, &flags);
    case kPropertyAngle: {
      int16_t angle = 0;
      if (!parseInt16(text, angle)) return failPropertyWithText(kRuntimeNotAnInteger, value);
      // Turning can change the rectangle, so the old one is kept to redraw both areas.
      const Rect before = rect;
      const uint16_t previous = rotation;
      // The remainder keeps the sign of the angle, hence the second step: -90 becomes 270, 450
      // becomes 90 and 720 becomes 0.
      rotation = static_cast<uint16_t>(((angle % 360) + 360) % 360);
      // The new angle is in the member while applyRotation runs. When the size is not allowed or
      // the turning fails, the previous angle returns, and the saved flag below follows whichever
      // angle is left.
      if (!isRotatedSizeAllowed(pixelWidth, pixelHeight, rotation) || !applyRotation(previous != 0))
        rotation = previous;
      if (rotation) flags |= kImageRotationSaved;
      else flags &= ~kImageRotationSaved;
      redrawBoth(before);
      return 1;
    }
    case kPropertyMagnify: {
      bool on = false;
      if (!parseBoolean(text, on)) return failPropertyWithText(kRuntimeBadBoolean, value);
      if (on == ((stateFlags & kImageMagnified) != 0)) return 1;
      // Opening starts at the middle of the rectangle: 50,30 for an image of 100 x 60.
      if (!on) closeMagnifier(true);
      else (void)openMagnifier(static_cast<int16_t>(rect.width / 2), static_cast<int16_t>(rect.height / 2));
      return 1;
    }
    case kPropertyHotSpot: {
      int16_t x = 0, y = 0;
      if (!parsePoint(text, x, y)) return failPropertyWithText(kRuntimeBadHotSpot, value);
      // Both coordinates count from 1 and are pulled into the picture rather than refused, so
      // "0,99" on a 32 x 32 picture becomes 1,32.
      hotSpotX = static_cast<int16_t>(clampTo(x, pixelWidth));
      hotSpotY = static_cast<int16_t>(clampTo(y, pixelHeight));
      return 1;
    }
    case kPropertyHotSpotX:
    case kPropertyHotSpotY: {
      int16_t number = 0;
      if (!parseInt16(text, number))
        return failPropertyWithText(code == kPropertyHotSpotX ? kRuntimeBadHotSpotX : kRuntimeBadHotSpotY,
                                    value);
      if (code == kPropertyHotSpotX) hotSpotX = static_cast<int16_t>(clampTo(number, pixelWidth));
      else hotSpotY = static_cast<int16_t>(clampTo(number, pixelHeight));
      return 1;
    }
    case kPropertyImagePixmapId:
    case kPropertyMaskPixmapId: return setPixmapHandle(code == kPropertyMaskPixmapId, value);
    case kPropertyAlphaData:
    case kPropertyImageData:
    case kPropertyMaskData: return setPixelBytes(code, value);
    case kPropertyDontDither: return setFlag(kImageNoDither, true, &flags);
    case kPropertyCurrentFrame: {
      uint16_t number = 0;
      if (!parseUInt16(text, number)) return failPropertyWithText(kRuntimeBadInteger, value);
      nextFrame(static_cast<int16_t>(number - 1));
      return 1;
    }
    case kPropertyRepeatCount: {
      int16_t number = 0;
      if (!parseInt16(text, number)) return failPropertyWithText(kRuntimeBadInteger, value);
      // A negative count clears the saved flag; zero and above set it.
      if (number < 0) flags &= ~kImageRepeatSaved;
      else flags |= kImageRepeatSaved;
      repeatCount = repeatsLeft = number;
      // A count other than 0 sets an open animation going at once with the next frame, wrapping at
      // the end: with 5 frames, index 4 is followed by 0. A count of 0 starts nothing.
      if (openCount && frameCount > 1 && number != 0) {
        nextFrame(static_cast<int16_t>(currentFrame + 1 < frameCount ? currentFrame + 1 : 0));
        armFrameTimer();
      }
      return 1;
    }
    case kPropertyPalindromeFrames: return setFlag(kImagePalindrome, false, &flags);
    case kPropertyConstantMask: return setFlag(kImageFirstFrameMask, true, &flags);
    case kPropertyResizeQuality:
      // A word that matches none of the three leaves the quality as it was and raises no error.
      for (uint8_t q = 0; q < 3; ++q)
        if (text.equalsNoCase(StringRef::fromCString(kQualityWords[q]))) scalingQuality = q;
      if (applyRotationAndScale()) redrawRect(rect, false);
      return 1;
    case kPropertyText:
      // Failure is told through the result, not as a script error, so the property counts as set
      // either way. Empty text clears the picture and counts as success.
      if (!setStoredBytes(text)) setResultText("can't recognise the picture's format");
      else setResultText("");
      return 1;
    default: return Control::setProperty(cardId, code, value, name, key, raw);
  }
}

// Shows a pixmap given by its number in place of the image's own picture or mask. Ownership stays
// with the lender: borrowedBit records that, and code that replaces the pixmap must check the bit
// before destroying it. Empty text ends the loan.
int Image::setPixmapHandle(bool mask, ScriptValue& value) {
  const StringRef text = propertyText(value);
  if (!openCount) return failPropertyWithText(kRuntimeNotOpen, value);
  const uint32_t borrowedBit = mask ? kImageMaskBorrowed : kImagePixmapBorrowed;
  // A reference, so the assignments below change the image's own member.
  Pixmap& held = mask ? maskPixmap : imagePixmap;
  dropBorrowedPixmaps(false);
  if (!text.length) {
    // The borrowed pixmap goes back to its owner: forgotten, never destroyed.
    if (stateFlags & borrowedBit) {
      held = nullptr;
      stateFlags &= ~borrowedBit;
      redrawRect(rect, false);
    }
    return 1;
  }
  uint32_t number = 0;
  Pixmap pixmap = nullptr;
  // The pixmap must fit the code that reads it: 1 deep for a mask, 32 bits a pixel for a picture.
  // The image has not taken it over yet, so a refusal leaves the held pixmap in place.
  if (!parseUInt32(text, number) || !gPlatform || !gPlatform->adoptPixmapNumber(number, pixmap) || !pixmap ||
      (mask ? pixmap->bits.depth != 1 : pixmap->bits.bitsPerPixel != 32))
    return failPropertyWithText(kRuntimeBadPixmapHandle, value);
  dropBorrowedPixmaps(false);
  if (pixmap == held) return 1;
  // A borrowed pixmap stands still: an animation keeps the frame shown, as the image's own; and
  // it is the picture, so no unturned or unscaled pixels are kept beside it.
  releaseSourceBuffers();
  freeFrames();
  // The image's own pixmap is destroyed here, while one borrowed earlier is merely forgotten.
  if (!(stateFlags & borrowedBit)) destroyImagePixmap(held);
  held = pixmap;
  stateFlags |= borrowedBit;
  (mask ? borrowedMaskNumber_ : borrowedImageNumber_) = number;
  // A borrowed picture sets both the pixel size and the rectangle. A borrowed mask changes no
  // size, but the old mask bitmap goes, as it would no longer match the mask shown.
  if (!mask) {
    pixelWidth = pixmap->bits.width;
    pixelHeight = pixmap->bits.height;
    rect.width = pixelWidth;
    rect.height = pixelHeight;
  } else {
    deleteBitmap(maskBitmap);
    maskBitmap = nullptr;
  }
  redrawRect(rect, false);
  return 1;
}

// Replaces the picture, its alpha plane or its mask by raw bytes laid out at the size of the
// rectangle. New pixels replace the stored picture outright, while a plane is put on the decoded
// picture, which is then committed. Empty bytes or an empty rectangle change nothing and still
// count as success.
int Image::setPixelBytes(int code, ScriptValue& value) {
  const StringRef bytes = propertyText(value);
  if (!bytes.length) return 1;
  const uint16_t w = rect.width, h = rect.height;
  if (!w || !h) return 1;
  if (code == kPropertyImageData) {
    // Built before the old picture is released, so running out of memory here loses nothing.
    Bitmap* pixels = bitmapFromRows(bytes, w, h, 32);
    if (!pixels) return 0;
    releaseDecodedBuffers();
    releaseStoredData(true);
    freePalette();
    flags |= kImageTrueColor;
    // The packed copy is made from the temporary bitmap, which is freed whether or not this
    // succeeds; the reload follows in both cases.
    const bool stored = compress(*pixels, true, false);
    deleteBitmap(pixels);
    reload(false);
    return stored ? 1 : 0;
  }
  // Alpha and mask bytes change the decoded picture, which is then stored again; an animation
  // keeps the frame shown as its still picture.
  if (!imagePixmap && !(flags & kImagePicture)) decompress();
  // With no decoded picture there is nothing to put a plane on, so the bytes are ignored.
  if (!imagePixmap) return 1;
  // A plane of the rectangle's size goes onto the pixels as shown.
  releaseSourceBuffers();
  freeFrames();
  Bitmap* plane = bitmapFromRows(bytes, w, h, code == kPropertyAlphaData ? 8 : 1);
  if (!plane) return 0;
  if (code == kPropertyAlphaData) {
    deleteBitmap(alphaBitmap);
    alphaBitmap = plane;
  } else {
    // A new mask replaces the alpha plane too; otherwise alphaData would go on answering from the
    // old plane.
    deleteBitmap(alphaBitmap);
    alphaBitmap = nullptr;
    deleteBitmap(maskBitmap);
    maskBitmap = plane;
    // A borrowed mask pixmap is let go without being destroyed. The new one belongs to the image,
    // so the borrowed bit is cleared below.
    if (!(stateFlags & kImageMaskBorrowed)) destroyImagePixmap(maskPixmap);
    maskPixmap = makeMaskPixmap(*plane);
    stateFlags &= ~kImageMaskBorrowed;
  }
  // Set before commitEdits, so that the new plane counts as an edit to store.
  stateFlags |= kImageEdited;
  const uint8_t opened = openCount;
  if (!opened) openCount = 1;  // committing needs the image open
  commitEdits();
  // The count is put back directly, so a closed image ends up closed again and an open one keeps
  // its count.
  openCount = opened;
  if (opened) redrawRect(rect, false);
  return 1;
}
