// Images as cursors: the shape cursors and stamps of the paint tools, and the scripts' cursors.
#include "images/paint/ImageCursors.h"

#include "images/BuiltInImages.h"
#include "images/Image.h"
#include "images/paint/PaintBuffers.h"
#include "platform/Platform.h"
#include "script/VocabularyCodes.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"

CursorData* gLastImageCursor = nullptr;

namespace {

constexpr int kFirstShapeEntry = 2;  // the brush's entry of the cursor table
CursorData* gShapeCursors[3] = {};   // entries 2, 3 and 4

// The cursor table entry of a shape property: 2 brush, 4 eraser, 3 spray; 0 for other ids.
int shapeTableIndex(uint32_t cursorId) {
  switch (cursorId) {
    case kPropertyBrush: return 2;
    case kPropertyEraser: return 4;
    case kPropertySpray: return 3;
    default: return 0;
  }
}

// The image's picture for the length of a cursor's making: decoded when it was not, and given
// up again afterwards when the image is closed.
class PictureUse {
 public:
  explicit PictureUse(Image& image) : image_(image), wasDecoded_(image.isDecoded()) {
    if (image.openCount) image.commitEdits();
    has_ = image.getDecodedPicture(pixels, mask, maskBits, alpha);
  }
  ~PictureUse() {
    if (!wasDecoded_ && image_.openCount == 0) image_.releaseDecoded();
  }
  PictureUse(const PictureUse&) = delete;
  PictureUse& operator=(const PictureUse&) = delete;
  bool has() const { return has_; }
  Pixmap pixels = nullptr, mask = nullptr;
  const Bitmap *maskBits = nullptr, *alpha = nullptr;

 private:
  Image& image_;
  bool wasDecoded_;
  bool has_ = false;
};

CursorData* cursorFrom(Image& image, const PictureUse& picture) {
  if (!gPlatform || !picture.has()) return nullptr;
  // The platform's hot spot counts from 0; the image's from 1.
  return gPlatform->createCursor(picture.pixels, picture.mask, image.pixelWidth, image.pixelHeight,
                                 static_cast<int16_t>(image.hotSpotX - 1),
                                 static_cast<int16_t>(image.hotSpotY - 1), image.colors, image.colorCount);
}

void releaseCursor(CursorData*& cursor) {
  if (gPlatform) gPlatform->releaseCursor(cursor);
  cursor = nullptr;
}

// The image of an id in the open stacks, then among the built-in images.
Image* startupImage(uint32_t imageId) {
  BaseObject* found = gApplication ? gApplication->findObjectInOpenStacks(kImageType, imageId) : nullptr;
  return found ? static_cast<Image*>(found) : findBuiltInImage(imageId);
}

}  // namespace

CursorData* shapeCursor(int tableIndex) {
  const int slot = tableIndex - kFirstShapeEntry;
  return slot >= 0 && slot < 3 ? gShapeCursors[slot] : nullptr;
}

CursorData* Image::makeCursor(uint32_t cursorId) {
  PictureUse picture(*this);
  if (!picture.has()) return nullptr;
  const int tableIndex = shapeTableIndex(cursorId);
  if (StampShape* stamp = stampForShapeProperty(cursorId)) {
    // A picture without a mask stamps with every pixel.
    Bitmap* full =
        picture.maskBits ? nullptr : gPlatform->createBitmap(1, pixelWidth, pixelHeight, true, 255);
    const Bitmap* mask = picture.maskBits ? picture.maskBits : full;
    const bool stamped = mask && setStampFromMask(*stamp, *mask, hotSpotX, hotSpotY);
    gPlatform->destroyBitmap(full);
    if (!stamped) return nullptr;
  }
  CursorData* cursor = cursorFrom(*this, picture);
  if (tableIndex && cursor) {
    CursorData*& entry = gShapeCursors[tableIndex - kFirstShapeEntry];
    releaseCursor(entry);
    entry = cursor;
  }
  return cursor;
}

CursorData* Image::makeCursorFromImage() {
  PictureUse picture(*this);
  return cursorFrom(*this, picture);
}

CursorData* Image::useAsCursor() {
  releaseCursor(gLastImageCursor);
  gLastImageCursor = makeCursorFromImage();
  return gLastImageCursor;
}

int loadBuiltInCursors(Image* fallback) {
  static constexpr uint32_t kShapes[3][2] = {
      {kPropertyBrush, 108}, {kPropertyEraser, 102}, {kPropertySpray, 131}};
  int made = 0;
  for (const auto& shape : kShapes) {
    Image* image = startupImage(shape[1]);
    if (!image) image = fallback;
    if (image && image->makeCursor(shape[0])) ++made;
  }
  return made;
}

void freeImageCursors(Platform* platform) {
  if (!platform) return;
  for (CursorData*& cursor : gShapeCursors) {
    platform->releaseCursor(cursor);
    cursor = nullptr;
  }
  platform->releaseCursor(gLastImageCursor);
  gLastImageCursor = nullptr;
}
