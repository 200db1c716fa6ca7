// The pictures, icons, cursors and sampled sounds of a HyperCard import as images and audio clips.
#include "import/ImportedMedia.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "images/Image.h"
#include "images/TwoColorPictures.h"
#include "import/HyperCardIconTable.h"
#include "import/ImportLog.h"
#include "import/ImportedStack.h"
#include "import/ImportedStackBuilder.h"
#include "media/AudioClip.h"
#include "objects/Group.h"
#include "objects/Stack.h"
#include "objects/Templates.h"
#include "shell/Allocator.h"

namespace {

// The names of the groups that hold a stack's icons and cursors.
constexpr char kIconGroupName[] = "HC Icons";
constexpr char kCursorGroupName[] = "HC Cursors";

// ORs the rows of a 1-bit bitmap into another at an offset (whole bytes across).
void orRowsInto(Bitmap& target, const Bitmap& source, int32_t dx, int32_t dy) {
  // The offset must be a multiple of 8, as bits are not shifted. Card pictures meet this because
  // their x positions are multiples of 32, and a cursor's image and mask share one place.
  const int32_t byteOffset = dx / 8;
  const uint32_t rowBytes = (source.width + 7u) / 8u;
  for (uint32_t row = 0; row < source.height; ++row) {
    const int32_t y = dy + static_cast<int32_t>(row);
    if (y < 0 || y >= target.height) continue;
    for (uint32_t b = 0; b < rowBytes; ++b) {
      const int32_t x = byteOffset + static_cast<int32_t>(b);
      if (x < 0 || static_cast<uint32_t>(x) >= target.bytesPerRow) continue;
      // ORing keeps the pixels already in the target, which lets the image be laid over the mask
      // afterwards.
      target.data[y * target.bytesPerRow + x] |= source.data[row * source.bytesPerRow + b];
    }
  }
}

// A group that holds images of its own: no card shows it.
Group* newResourceGroup(Stack* stack, const char* groupName) {
  Group* group = gTemplateGroup ? new (std::nothrow) Group(*gTemplateGroup) : new (std::nothrow) Group();
  if (!group) return nullptr;
  group->flags &= ~uint32_t{kGroupCardOnly};
  group->owner = stack;
  // The id is one above the largest noted so far, and raising the counter keeps the next object
  // from getting the same one.
  group->id = ++gImportLastId;
  (void)group->setName(StringRef::fromCString(groupName));
  return group;
}

void addImageGroup(std::vector<std::unique_ptr<ImportedBitmap>>& records, Stack* stack,
                   const char* groupName) {
  // A stack without such resources gets no empty group.
  if (records.empty()) return;
  Group* group = newResourceGroup(stack, groupName);
  if (!group) return;
  // A record that cannot be turned into an image is left out, and the others still join the group.
  for (auto& record : records)
    if (Image* image = importedBitmapToImage(*record)) (void)group->addChild(image);
  records.clear();
  stack->registerObject(group);
}

}  // namespace

// Uses the record up: once the image object exists, its bitmaps are moved out or freed whatever
// the outcome, so a second call answers null.
Image* importedBitmapToImage(ImportedBitmap& record) {
  if (!record.image) return nullptr;
  Image* image = gTemplateImage ? new (std::nothrow) Image(*gTemplateImage) : new (std::nothrow) Image();
  if (!image) return nullptr;
  image->id = record.id;
  ImportedRect area = record.rect;
  OwnedBitmap pixels;
  OwnedBitmap mask;
  if (!record.mask) {
    // Only the black pixels cover what lies below.
    pixels = std::move(record.image);
    mask.reset(newBitmap(1, pixels->width, pixels->height));
    // Both bitmaps were made with the same width and height, so their rows match and one copy
    // covers them all.
    if (mask) std::memcpy(mask->data, pixels->data, size_t{pixels->bytesPerRow} * pixels->height);
  } else {
    // The new area is the smallest rectangle around image and mask. An image at x 0 and a mask at
    // x 32, both 64 wide, give a left of 0, a right of 96 and a width of 96, with the mask placed
    // 4 bytes in. The sums are made in 32 bits, since x plus width can exceed 16.
    const int32_t left = std::min(record.rect.x, record.maskRect.x);
    const int32_t top = std::min(record.rect.y, record.maskRect.y);
    const int32_t right =
        std::max(record.rect.x + record.rect.width, record.maskRect.x + record.maskRect.width);
    const int32_t bottom =
        std::max(record.rect.y + record.rect.height, record.maskRect.y + record.maskRect.height);
    area = ImportedRect{static_cast<int16_t>(left), static_cast<int16_t>(top),
                        static_cast<uint16_t>(right - left), static_cast<uint16_t>(bottom - top)};
    pixels.reset(newBitmap(1, area.width, area.height));
    mask.reset(newBitmap(1, area.width, area.height));
    if (pixels && mask) {
      orRowsInto(*pixels, *record.image, record.rect.x - left, record.rect.y - top);
      orRowsInto(*mask, *record.mask, record.maskRect.x - left, record.maskRect.y - top);
      orRowsInto(*mask, *pixels, 0, 0);  // every black pixel covers
    }
  }
  record.image.reset();
  record.mask.reset();
  if (!pixels || !mask) {
    delete image;
    return nullptr;
  }
  // Ownership passes to the image here, so that releaseDecodedBuffers and the unique_ptr do not
  // both free the mask.
  image->maskBitmap = mask.release();
  const bool stored = storeTwoColorPicture(*image, *pixels);
  image->releaseDecodedBuffers();  // frees the mask, which was needed only to store it
  if (!stored) {
    delete image;
    return nullptr;
  }
  // This is the joined area, which can be larger than the record's own rectangle when the mask
  // reaches beyond the picture.
  image->rect = Rect{area.x, area.y, area.width, area.height};
  if (!record.visible) image->flags &= ~uint32_t{kVisible};
  if (!record.name.empty())
    (void)image->setName(StringRef(record.name.data(), static_cast<uint32_t>(record.name.size())));
  image->hotSpotX = record.hotSpotX;
  image->hotSpotY = record.hotSpotY;
  return image;
}

void addImportedResources(ImportedStack& imported, Stack* stack) {
  addImageGroup(imported.icons, stack, kIconGroupName);
  addImageGroup(imported.cursors, stack, kCursorGroupName);
  for (auto& sound : imported.sounds) {
    AudioClip* clip = new (std::nothrow) AudioClip();
    if (!clip) continue;
    // The stated sample count is held to the bytes really present: 1000 stated with 800 stored
    // gives 800, so the copy stays inside the source.
    const uint32_t count =
        std::min<uint32_t>(sound->sampleCount, static_cast<uint32_t>(sound->samples.size()));
    // At least one byte is requested, so a null answer means that memory ran out and not that the
    // sound was empty; the clip's count still stays 0 for an empty sound.
    clip->samples = static_cast<uint8_t*>(allocateMemory(std::max<uint32_t>(count, 1)));
    if (!clip->samples) {
      delete clip;
      // A sound that finds no memory is dropped and the rest are still tried.
      continue;
    }
    if (count) std::memcpy(clip->samples, sound->samples.data(), count);
    clip->sampleByteCount = count;
    clip->encoding = kStoredOrder;
    clip->channels = 1;
    clip->bytesPerSample = 1;
    clip->sampleRate = sound->rate;
    (void)clip->setName(StringRef(sound->name.data(), static_cast<uint32_t>(sound->name.size())));
    // Ids follow the file's: the stack's own counter is set past them when the pass ends.
    clip->id = ++gImportLastId;
    clip->owner = stack;
    clip->appendTo(stack->audioClips);
  }
  imported.sounds.clear();
}

uint32_t builtInIconFor(uint32_t hyperCardIconId) {
  // An id in the table gives its partner, such as 331 for 1000; an id that is not listed gets the
  // fallback icon.
  for (const HyperCardIconPair& pair : hyperCardIconPairs())
    if (pair.hyperCardId == hyperCardIconId) return pair.builtInId;
  return kImportedFallbackIcon;
}
