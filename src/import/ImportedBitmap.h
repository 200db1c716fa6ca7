// Records of HyperCard pictures: card and background pictures, icons and cursors.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "import/ByteView.h"
#include "platform/Bitmap.h"

struct BitmapDeleter {
  void operator()(Bitmap* bitmap) const { deleteBitmap(bitmap); }
};
using OwnedBitmap = std::unique_ptr<Bitmap, BitmapDeleter>;

struct ImportedRect {
  int16_t x = 0;
  int16_t y = 0;
  uint16_t width = 0;
  uint16_t height = 0;
};

// Where the next icon and cursor go on their sheets; reset by every import.
struct ImportSheets {
  int16_t iconX = 0, iconY = 0;
  int16_t cursorX = 0, cursorY = 0;
};

struct ImportedBitmap {
  uint32_t id = 0;
  ImportedRect rect;
  ImportedRect maskRect;
  uint8_t visible = 1;
  OwnedBitmap mask;
  OwnedBitmap image;
  std::string name;  // resources only
  int16_t hotSpotX = 1;
  int16_t hotSpotY = 1;

  // A picture block of the current format. Rectangles widen to whole 32-pixel words (x
  // rounded down, width up); a reversed rectangle is empty. The mask is decoded when its
  // packed size is not 0 and the image when it has a size; decoding problems are logged.
  void parseCardBitmap(const ByteView& block);
  // An ICON resource: a 32 x 32 image from its first 128 bytes, placed at the sheet's next
  // place (32-pixel steps, 16 to a row). False (logged) when the resource is shorter.
  bool parseIcon(uint16_t resourceId, const std::string& resourceName, const ByteView& data,
                 ImportSheets& sheets);
  // A CURS resource: 16 x 16 image and mask from its first 64 bytes and the hot spot (vertical,
  // then horizontal) at 64, placed on the cursor sheet (16-pixel steps). False (logged) when
  // the resource is shorter than 68 bytes.
  bool parseCursor(uint16_t resourceId, const std::string& resourceName, const ByteView& data,
                   ImportSheets& sheets);
};
