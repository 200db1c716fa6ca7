// The shapes, patterns and icons of the built-in images, drawn from tables of kinds and sizes.
#include "images/BuiltInImages.h"

#include <cstdlib>
#include <iterator>
#include <new>

#include "images/Image.h"
#include "objects/Stack.h"
#include "platform/Platform.h"

namespace {

enum class ShapeKind : uint8_t { Square, Circle, Across, Down, Falling, Rising, Ring, Spray, Diamond };

struct ShapeEntry {
  ShapeKind kind;
  uint8_t size;  // width and height
};

// Shapes 100-135, in id order. 102 (the eraser), 108 (the brush) and 131 (the spray) are the
// start-up shapes.
constexpr ShapeEntry kShapes[] = {
    {ShapeKind::Square, 1},   {ShapeKind::Square, 2},  {ShapeKind::Square, 16}, {ShapeKind::Square, 3},
    {ShapeKind::Square, 4},   {ShapeKind::Square, 6},  {ShapeKind::Square, 8},  {ShapeKind::Square, 12},
    {ShapeKind::Circle, 8},   {ShapeKind::Circle, 3},  {ShapeKind::Circle, 4},  {ShapeKind::Circle, 5},
    {ShapeKind::Circle, 6},   {ShapeKind::Circle, 10}, {ShapeKind::Circle, 12}, {ShapeKind::Circle, 16},
    {ShapeKind::Across, 4},   {ShapeKind::Across, 8},  {ShapeKind::Across, 16}, {ShapeKind::Down, 4},
    {ShapeKind::Down, 8},     {ShapeKind::Down, 16},   {ShapeKind::Falling, 4}, {ShapeKind::Falling, 8},
    {ShapeKind::Falling, 16}, {ShapeKind::Rising, 4},  {ShapeKind::Rising, 8},  {ShapeKind::Rising, 16},
    {ShapeKind::Ring, 8},     {ShapeKind::Ring, 12},   {ShapeKind::Ring, 16},   {ShapeKind::Spray, 16},
    {ShapeKind::Spray, 8},    {ShapeKind::Spray, 24},  {ShapeKind::Diamond, 8}, {ShapeKind::Diamond, 16},
};
static_assert(std::size(kShapes) == kLastShapeImage - kFirstShapeImage + 1);

// Patterns from 137, in id order: eight rows, the high bit the left pixel.
constexpr uint8_t kPatterns[][8] = {
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // black
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // white
    {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55},  // grey
    {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22},  // light grey
    {0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD},  // dark grey
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // sparse dots
    {0x7F, 0xFF, 0xF7, 0xFF, 0x7F, 0xFF, 0xF7, 0xFF},  // sparse holes
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // faint grey
    {0xDD, 0xFF, 0x77, 0xFF, 0xDD, 0xFF, 0x77, 0xFF},  // near black
    {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00},  // lines across, every other row
    {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA},  // lines down, every other column
    {0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},  // lines across, every fourth row
    {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88},  // lines down, every fourth column
    {0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // lines across, every eighth row
    {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},  // lines down, every eighth column
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // falling diagonals
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // rising diagonals
    {0x88, 0x44, 0x22, 0x11, 0x88, 0x44, 0x22, 0x11},  // close falling diagonals
    {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88},  // close rising diagonals
    {0xC0, 0x60, 0x30, 0x18, 0x0C, 0x06, 0x03, 0x81},  // thick falling diagonals
    {0x03, 0x06, 0x0C, 0x18, 0x30, 0x60, 0xC0, 0x81},  // thick rising diagonals
    {0x0F, 0x1E, 0x3C, 0x78, 0xF0, 0xE1, 0xC3, 0x87},  // wide diagonal bands
    {0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08},  // bricks
    {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},  // grid of eight
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // grid of four
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal crosses
    {0x88, 0x55, 0x22, 0x55, 0x88, 0x55, 0x22, 0x55},  // lattice
    {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F},  // large checks
    {0xCC, 0xCC, 0x33, 0x33, 0xCC, 0xCC, 0x33, 0x33},  // small checks
    {0x10, 0x10, 0x10, 0xFF, 0x10, 0x10, 0x10, 0x10},  // plus signs
    {0x00, 0x66, 0x66, 0x00, 0x00, 0x66, 0x66, 0x00},  // square dots
    {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // one dot
    {0x7E, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x7E},  // rings
    {0x18, 0x3C, 0x7E, 0xFF, 0x7E, 0x3C, 0x18, 0x00},  // diamonds
    {0x10, 0x28, 0x44, 0x82, 0x01, 0x00, 0x00, 0x00},  // chevrons
    {0xAA, 0x00, 0xAA, 0x00, 0xAA, 0x00, 0xAA, 0x00},  // dotted rows
    {0x55, 0xFF, 0x55, 0xFF, 0x55, 0xFF, 0x55, 0xFF},  // dark dotted rows
    {0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0x00},  // tiles
    {0xF8, 0x74, 0x22, 0x47, 0x8F, 0x17, 0x22, 0x71},  // weave
    {0x00, 0x00, 0x00, 0x18, 0x18, 0x00, 0x00, 0x00},  // centred dots
};

// Icons from 331, in id order: each outline kind, then the same kinds filled. 330, the icon of
// ids nothing else answers, is a frame crossed from corner to corner.
enum class IconKind : uint8_t {
  Square,
  Disc,
  Diamond,
  TriangleUp,
  TriangleDown,
  ArrowRight,
  ArrowLeft,
  ArrowUp,
  ArrowDown,
  Plus,
  Cross,
  Octagon,
  Capsule,
  Crescent
};
constexpr int kIconKinds = static_cast<int>(IconKind::Crescent) + 1;
constexpr uint32_t kIconCount = 1 + 2 * kIconKinds;

// Whether the point (u, v) lies inside a figure of that kind. Coordinates are doubled offsets
// from the icon's centre, -31 to 31.
bool insideFigure(IconKind kind, int u, int v) {
  const int au = std::abs(u), av = std::abs(v);
  switch (kind) {
    case IconKind::Square: return au <= 26 && av <= 26;
    case IconKind::Disc: return u * u + v * v <= 27 * 27;
    case IconKind::Diamond: return au + av <= 28;
    case IconKind::TriangleUp: return v >= -26 && v <= 24 && 2 * au <= v + 26;
    case IconKind::TriangleDown: return insideFigure(IconKind::TriangleUp, u, -v);
    case IconKind::ArrowRight: return (av <= 8 && u >= -26 && u <= 0) || (u >= 0 && u <= 26 && av <= 26 - u);
    case IconKind::ArrowLeft: return insideFigure(IconKind::ArrowRight, -u, v);
    case IconKind::ArrowUp: return insideFigure(IconKind::ArrowRight, -v, u);
    case IconKind::ArrowDown: return insideFigure(IconKind::ArrowRight, v, u);
    case IconKind::Plus: return (au <= 8 && av <= 26) || (av <= 8 && au <= 26);
    case IconKind::Cross: return au <= 24 && av <= 24 && (std::abs(u - v) <= 10 || std::abs(u + v) <= 10);
    case IconKind::Octagon: return au <= 26 && av <= 26 && au + av <= 38;
    case IconKind::Capsule: return av <= 14 && (au <= 14 || (au - 14) * (au - 14) + v * v <= 14 * 14);
    case IconKind::Crescent: return u * u + v * v <= 27 * 27 && (u - 14) * (u - 14) + v * v > 20 * 20;
  }
  return false;
}

// Whether (x, y) of the built-in icon at that index from 330 is painted: an outline keeps the
// figure's rim, about three pixels wide.
bool iconCovers(uint32_t index, int x, int y) {
  const int u = 2 * x - 31, v = 2 * y - 31;
  if (index == 0) {
    const bool frame = x >= 3 && x <= 28 && y >= 3 && y <= 28 && (x <= 4 || x >= 27 || y <= 4 || y >= 27);
    return frame || (x >= 3 && x <= 28 && (std::abs(x - y) <= 1 || std::abs(x + y - 31) <= 1));
  }
  const auto kind = static_cast<IconKind>((index - 1) % kIconKinds);
  if (!insideFigure(kind, u, v)) return false;
  return index > kIconKinds || !insideFigure(kind, u * 4 / 3, v * 4 / 3);
}

// Whether (x, y) of a shape of that kind and size is painted. Coordinates are doubled around
// the centre so that even and odd sizes are symmetric.
bool shapeCovers(ShapeKind kind, int size, int x, int y) {
  const int u = 2 * x + 1 - size, v = 2 * y + 1 - size;
  switch (kind) {
    case ShapeKind::Square: return true;
    case ShapeKind::Circle: return u * u + v * v <= size * size;
    case ShapeKind::Across: return y == size / 2;
    case ShapeKind::Down: return x == size / 2;
    case ShapeKind::Falling: return x == y;
    case ShapeKind::Rising: return x + y == size - 1;
    case ShapeKind::Ring: return u * u + v * v <= size * size && u * u + v * v > (size - 4) * (size - 4);
    case ShapeKind::Diamond: return std::abs(u) + std::abs(v) <= size;
    case ShapeKind::Spray: {
      if (u * u + v * v > size * size) return false;
      // A fixed scatter: a hash of the position keeps about one pixel in seven.
      const uint32_t h = static_cast<uint32_t>(x * 73856093) ^ static_cast<uint32_t>(y * 19349663);
      return (h * 2654435761u >> 24) % 7 == 0;
    }
  }
  return false;
}

}  // namespace

Stack* gBuiltInImageStack = nullptr;

uint32_t lastPatternImage() { return kFirstPatternImage + static_cast<uint32_t>(std::size(kPatterns)) - 1; }

bool isBuiltInShape(uint32_t id) { return id >= kFirstShapeImage && id <= kLastShapeImage; }
bool isBuiltInPattern(uint32_t id) { return id >= kFirstPatternImage && id <= lastPatternImage(); }

uint32_t lastIconImage() { return kFirstIconImage + kIconCount - 1; }

bool isBuiltInIcon(uint32_t id) { return id >= kFirstIconImage && id <= lastIconImage(); }

Bitmap* makeBuiltInBits(Platform& platform, uint32_t id) {
  if (isBuiltInShape(id)) {
    const ShapeEntry& entry = kShapes[id - kFirstShapeImage];
    Bitmap* bits = platform.createBitmap(1, entry.size, entry.size);
    if (!bits) return nullptr;
    for (int y = 0; y < entry.size; ++y)
      for (int x = 0; x < entry.size; ++x)
        if (shapeCovers(entry.kind, entry.size, x, y)) writeBitmapPixel(*bits, x, y, 1);
    return bits;
  }
  if (isBuiltInPattern(id)) {
    Bitmap* bits = platform.createBitmap(1, 8, 8);
    if (!bits) return nullptr;
    for (int y = 0; y < 8; ++y) bits->data[y * bits->bytesPerRow] = kPatterns[id - kFirstPatternImage][y];
    return bits;
  }
  if (isBuiltInIcon(id)) {
    Bitmap* bits = platform.createBitmap(1, 32, 32);
    if (!bits) return nullptr;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        if (iconCovers(id - kFirstIconImage, x, y)) writeBitmapPixel(*bits, x, y, 1);
    return bits;
  }
  return nullptr;
}

void builtInHotSpot(uint32_t id, int16_t& x, int16_t& y) {
  x = y = 1;
  if (!isBuiltInShape(id)) return;
  const int size = kShapes[id - kFirstShapeImage].size;
  x = y = static_cast<int16_t>(size / 2 + 1);
}

namespace {

constexpr uint32_t kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu;

// The image of a built-in id, decoded: black where the bits are set, white elsewhere; a shape's
// or icon's bits are also its mask. Null when memory runs out.
Image* makeBuiltInImage(Platform& platform, uint32_t id) {
  Bitmap* bits = makeBuiltInBits(platform, id);
  if (!bits) return nullptr;
  Image* image = new (std::nothrow) Image();
  Bitmap* pixels = platform.createBitmap(32, bits->width, bits->height);
  Pixmap picture = platform.createPixmap(bits->width, bits->height, 0, 0);
  const bool shape = isBuiltInShape(id) || isBuiltInIcon(id);
  Pixmap mask = shape ? platform.createPixmap(bits->width, bits->height, 1, 0) : nullptr;
  if (!image || !pixels || !picture || (shape && !mask)) {
    delete image;
    platform.destroyBitmap(bits);
    platform.destroyBitmap(pixels);
    platform.destroyPixmap(picture);
    platform.destroyPixmap(mask);
    return nullptr;
  }
  for (int y = 0; y < bits->height; ++y)
    for (int x = 0; x < bits->width; ++x)
      writeBitmapPixel(*pixels, x, y, readBitmapPixel(*bits, x, y) ? kBlack : kWhite);
  (void)platform.putBitmap(picture, pixels, 0, 0, 0, 0, bits->width, bits->height);
  platform.destroyBitmap(pixels);
  image->id = id;
  image->rect = Rect{0, 0, bits->width, bits->height};
  image->pixelWidth = bits->width;
  image->pixelHeight = bits->height;
  builtInHotSpot(id, image->hotSpotX, image->hotSpotY);
  image->imagePixmap = picture;
  if (shape) {
    (void)platform.putBitmap(mask, bits, 0, 0, 0, 0, bits->width, bits->height);
    image->maskPixmap = mask;
    image->maskBitmap = bits;
  } else {
    platform.destroyBitmap(bits);
  }
  return image;
}

}  // namespace

bool makeBuiltInImageStack(Platform& platform) {
  freeBuiltInImageStack();
  gBuiltInImageStack = new (std::nothrow) Stack();
  if (!gBuiltInImageStack) return false;
  bool complete = true;
  auto add = [&](uint32_t id) {
    Image* image = makeBuiltInImage(platform, id);
    if (!image) {
      complete = false;
      return;
    }
    image->owner = gBuiltInImageStack;
    gBuiltInImageStack->registerObject(image);
  };
  for (uint32_t id = kFirstShapeImage; id <= kLastShapeImage; ++id) add(id);
  for (uint32_t id = kFirstPatternImage; id <= lastPatternImage(); ++id) add(id);
  for (uint32_t id = kFirstIconImage; id <= lastIconImage(); ++id) add(id);
  return complete;
}

Image* findBuiltInImage(uint32_t id) {
  BaseObject* found =
      gBuiltInImageStack ? gBuiltInImageStack->findObjectById(kImageType, id, false) : nullptr;
  return found ? static_cast<Image*>(found) : nullptr;
}

void freeBuiltInImageStack() {
  delete gBuiltInImageStack;
  gBuiltInImageStack = nullptr;
}
