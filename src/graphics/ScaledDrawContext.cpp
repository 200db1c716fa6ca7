// The scaled context: magnified geometry, fonts, pattern and gradient copies kept for the
// context's life, and images magnified for each call.
#include "graphics/ScaledDrawContext.h"

#include <algorithm>
#include <vector>

#include "graphics/Gradient.h"
#include "platform/Platform.h"
#include "shell/Allocator.h"

// Wraps another drawing context and forwards calls to it with the geometry multiplied by a fixed
// whole factor, so callers go on working in unmagnified units. State that needs no scaling passes
// straight through, and answers such as the clip and the fill offsets are divided back down.
// Patterns and gradients are magnified into copies held on two linked lists until the destructor
// runs, because the inner context goes on using them after the call that set them; images and
// paths are magnified for one call and released. Text is drawn with the font opened by the last
// successful setFont, so that call has to come before drawText. When the constructor refuses the
// inner context, drawing does nothing and getters give fixed answers.
struct ScaledDrawContext::PatternNode {
  PatternNode* next;
  Pixmap original;
  Pixmap magnified;
};

struct ScaledDrawContext::GradientNode {
  GradientNode* next;
  Gradient* clone;
};

namespace {

// A new bitmap of the same pixel size, every pixel repeated factor times each way; null when
// the magnified size does not fit 16 bits or memory ran out.
Bitmap* magnifyBitmap(const Bitmap& source, uint32_t factor) {
  // With a 16-bit size and a 16-bit factor the product fits 32 bits, so the check below sees the
  // true size. A width of 20000 at factor 4 gives 80000 and is refused instead of being cut down
  // by the casts.
  const uint32_t width = source.width * factor, height = source.height * factor;
  if (width > 65535 || height > 65535) return nullptr;
  Bitmap* magnified =
      newBitmap(source.bitsPerPixel, static_cast<uint16_t>(width), static_cast<uint16_t>(height));
  if (!magnified) return nullptr;
  // newBitmap is given only the bits per pixel, so the depth is carried over separately.
  magnified->depth = source.depth;
  // Each target pixel looks up its source by whole division: at factor 3, columns 0 to 2 read
  // source column 0 and columns 3 to 5 read column 1.
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x)
      writeBitmapPixel(*magnified, static_cast<int>(x), static_cast<int>(y),
                       readBitmapPixel(source, static_cast<int>(x / factor), static_cast<int>(y / factor)));
  return magnified;
}

// A new pixmap of the same depth holding the pixmap magnified; null as magnifyBitmap.
Pixmap magnifyPixmap(Pixmap pixmap, uint32_t factor) {
  // The magnified pixels are built in a temporary bitmap and then copied into the pixmap. The
  // bitmap is deleted whether or not the pixmap could be made, and the caller owns the result.
  if (!pixmap) return nullptr;
  Bitmap* bits = magnifyBitmap(pixmap->bits, factor);
  if (!bits) return nullptr;
  Pixmap magnified = newPixmap(bits->width, bits->height, pixmap->bits.depth);
  if (magnified)
    copyBitmapArea(*bits, magnified->bits, false, 0, 0, bits->width, bits->height, 0, 0, kRasterOpCopy);
  deleteBitmap(bits);
  return magnified;
}

// Rounds towards negative infinity, where C++ division rounds towards zero; the divisor must be
// positive. For -7 and 4 the quotient is -1, its product -4 is above -7, so the answer is -2. An
// exact -8 stays at -2.
int32_t floorDivide(int32_t value, int32_t divisor) {
  const int32_t q = value / divisor;
  return q * divisor > value ? q - 1 : q;
}

// The answers of a refused context.
const Color& fallbackColor(int index) {
  // Used in place of the platform's colours while there is no platform. The index must be 0 to 3.
  // The array is static because the colour getters return the address of the entry.
  static const Color colors[4] = {{0xFFFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0},
                                  {},
                                  {0x808080, 0x8080, 0x8080, 0x8080, 0},
                                  {0xFFFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0}};
  return gPlatform ? gPlatform->defaultColors[index] : colors[index];
}

}  // namespace

// A null inner context, a recording one or a factor of 0 leaves inner_ null, which every
// forwarding method tests before use. A recording context refers to pixmaps without copying them,
// while drawImage deletes its magnified ones as soon as the inner call returns. The factor is
// stored even when it is 0, so code that divides by it has to allow for that.
ScaledDrawContext::ScaledDrawContext(DrawContext* inner, uint16_t factor)
    : inner_(inner && inner->getKind() != kRecordingContextKind && factor > 0 ? inner : nullptr),
      factor_(factor) {}

// Frees the magnified pixmaps and cloned gradients together with their nodes. The original pixmaps
// belong to the callers and are left alone, and the inner context is not released here. The inner
// context must not draw with a pattern or gradient set through this object after this point.
ScaledDrawContext::~ScaledDrawContext() {
  while (patterns_) {
    PatternNode* node = patterns_;
    patterns_ = node->next;
    deletePixmap(node->magnified);
    freeMemory(node);
  }
  while (gradients_) {
    GradientNode* node = gradients_;
    gradients_ = node->next;
    freeGradient(node->clone);
    freeMemory(node);
  }
}

// Counts copies, not distinct patterns: setting one pattern three times adds three nodes when each
// copy succeeds.
size_t ScaledDrawContext::cachedPatternCount() const {
  size_t count = 0;
  for (const PatternNode* node = patterns_; node; node = node->next) ++count;
  return count;
}

size_t ScaledDrawContext::cachedGradientCount() const {
  size_t count = 0;
  for (const GradientNode* node = gradients_; node; node = node->next) ++count;
  return count;
}

// A factor of zero or more multiplies; a negative one divides by its absolute value. Multiplied
// results are cast to 16 bits without a range check, so the caller has to keep them in range.
Rect ScaledDrawContext::scaleRect(const Rect& rect, int32_t factor) {
  if (factor >= 0)
    return Rect{static_cast<int16_t>(rect.x * factor), static_cast<int16_t>(rect.y * factor),
                static_cast<uint16_t>(rect.width * factor), static_cast<uint16_t>(rect.height * factor)};
  const int32_t d = -factor;
  // Division works on the edges, not on the width, and rounds outwards so that the result covers
  // the whole input. With x -7, width 10 and factor -4, the left edge becomes -2.
  const int32_t left = floorDivide(rect.x, d), top = floorDivide(rect.y, d);
  // Negating before and after turns the floor into a ceiling. In the same example the right edge 3
  // becomes 1, which makes the width 3.
  const int32_t right = -floorDivide(-(rect.x + rect.width), d),
                bottom = -floorDivide(-(rect.y + rect.height), d);
  return Rect{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<uint16_t>(right - left),
              static_cast<uint16_t>(bottom - top)};
}

// ---- Passed through ----

void ScaledDrawContext::beginLayer(uint8_t force) {
  if (inner_) inner_->beginLayer(force);
}
void ScaledDrawContext::endLayer() {
  if (inner_) inner_->endLayer();
}
// A refused context reports itself as a screen context.
int ScaledDrawContext::getKind() { return inner_ ? inner_->getKind() : kScreenContextKind; }
void ScaledDrawContext::resetClip() {
  if (inner_) inner_->resetClip();
}
void ScaledDrawContext::reservedA() {
  if (inner_) inner_->reservedA();
}
void ScaledDrawContext::setAntialiased(bool on) {
  if (inner_) inner_->setAntialiased(on);
}
void ScaledDrawContext::setInk(uint8_t ink) {
  if (inner_) inner_->setInk(ink);
}
uint8_t ScaledDrawContext::getInk() { return inner_ ? inner_->getInk() : static_cast<uint8_t>(kInkCopy); }
void ScaledDrawContext::setOpacity(uint8_t opacity) {
  if (inner_) inner_->setOpacity(opacity);
}
uint8_t ScaledDrawContext::getOpacity() { return inner_ ? inner_->getOpacity() : 255; }
void ScaledDrawContext::setForeColor(const Color* color) {
  if (inner_) inner_->setForeColor(color);
}
void ScaledDrawContext::setBackColor(const Color* color) {
  if (inner_) inner_->setBackColor(color);
}
void ScaledDrawContext::setMiterLimit(double limit) {
  if (inner_) inner_->setMiterLimit(limit);
}
void ScaledDrawContext::drawPostScript(const PostScriptPage* page) {
  if (inner_) inner_->drawPostScript(page);
}
// Neither the caller's font nor the inner context's answer is scaled here, unlike in drawText,
// which swaps in the magnified font.
int32_t ScaledDrawContext::measureText(PlatformFont* font, const char* text, uint16_t length, bool twoByte) {
  return inner_ ? inner_->measureText(font, text, length, twoByte) : 0;
}
void ScaledDrawContext::applyAlphaPlane(const Bitmap* alpha, uint16_t width, uint16_t height) {
  if (inner_) inner_->applyAlphaPlane(alpha, width, height);
}
void ScaledDrawContext::drawExternalImage(void* handle, int16_t dx, int16_t dy, int16_t sx, int16_t sy,
                                          uint16_t width, uint16_t height) {
  if (inner_) inner_->drawExternalImage(handle, dx, dy, sx, sy, width, height);
}
// The bitmap is the inner context's own, so its pixels are magnified ones, not the caller's units.
Bitmap* ScaledDrawContext::lockBitmap() { return inner_ ? inner_->lockBitmap() : nullptr; }
void ScaledDrawContext::unlockBitmap(Bitmap* bitmap) {
  if (inner_) inner_->unlockBitmap(bitmap);
}
uintptr_t ScaledDrawContext::detachResult() { return inner_ ? inner_->detachResult() : 0; }
void ScaledDrawContext::resetForRedraw() {
  if (inner_) inner_->resetForRedraw();
}
uint16_t ScaledDrawContext::getDepth() { return inner_ ? inner_->getDepth() : 32; }
const Color* ScaledDrawContext::getForeColor() {
  return inner_ ? inner_->getForeColor() : &fallbackColor(kForeColorIndex);
}
const Color* ScaledDrawContext::getBackColor() {
  return inner_ ? inner_->getBackColor() : &fallbackColor(kBackColorIndex);
}
const Color* ScaledDrawContext::getDisabledColor() {
  return inner_ ? inner_->getDisabledColor() : &fallbackColor(kDisabledColorIndex);
}
const Color* ScaledDrawContext::getDefaultFillColor() {
  return inner_ ? inner_->getDefaultFillColor() : &fallbackColor(kFillColorIndex);
}

// ---- State, magnified ----

void ScaledDrawContext::setClip(const Rect* clip) {
  if (!inner_) return;
  // Null is forwarded as null, so its meaning is left to the inner context.
  if (!clip) {
    inner_->setClip(nullptr);
    return;
  }
  const Rect magnified = upRect(clip);
  inner_->setClip(&magnified);
}

const Rect* ScaledDrawContext::getClip() {
  // The inner clip may not be a multiple of the factor, so it is divided with outward rounding: at
  // factor 4, x 5 and width 6 become x 1 and width 2. The result lives in clip_, so the returned
  // pointer shows new values after the next call.
  if (inner_) clip_ = scaleRect(*inner_->getClip(), -static_cast<int32_t>(factor_));
  return &clip_;
}

void ScaledDrawContext::setOrigin(int16_t x, int16_t y) {
  if (inner_) inner_->setOrigin(up(x), up(y));
}

// The name, size and style arguments are ignored. If the magnified font cannot be opened, font_
// and the inner context both keep the previous one.
void ScaledDrawContext::setFont(const char*, uint16_t, uint16_t, PlatformFont* font) {
  // The font is described by its handle; the magnified one has the same name and style.
  if (!inner_ || !font || !gPlatform) return;
  const uint16_t size = upSize(font->size);
  PlatformFont* magnified = gPlatform->openFont(
      StringRef(font->name.data(), static_cast<uint32_t>(font->name.size())), size, font->style);
  if (!magnified) return;
  font_ = magnified;
  inner_->setFont(font_->familyName.data(), size, font_->style, font_);
}

void ScaledDrawContext::setDashes(uint16_t offset, const uint8_t* lengths, uint16_t count) {
  if (!inner_) return;
  // Null lengths give an empty list, which reaches the inner context with a count of 0.
  std::vector<uint8_t> magnified(lengths ? lengths : nullptr, lengths ? lengths + count : nullptr);
  // Lengths are held at 255 because they are stored in bytes: 100 at factor 4 is 400, which would
  // otherwise wrap to 144.
  for (uint8_t& length : magnified) length = static_cast<uint8_t>(std::min<uint32_t>(length * factor_, 255));
  // The offset is a length along the pattern too, so the dashes keep their phase.
  inner_->setDashes(upSize(offset), magnified.data(), static_cast<uint16_t>(magnified.size()));
}

void ScaledDrawContext::setFillStyle(FillKind kind, Pixmap pattern, int16_t x, int16_t y) {
  if (!inner_) return;
  Pixmap forwarded = nullptr;
  if (pattern) {
    // A new magnified copy on every call, kept until the context goes. Without room to keep it
    // the pattern goes unmagnified.
    forwarded = pattern;
    // This also fails for a pattern whose magnified size passes 16 bits; the original is then
    // forwarded.
    if (Pixmap magnified = magnifyPixmap(pattern, factor_)) {
      auto* node = static_cast<PatternNode*>(allocateMemory(sizeof(PatternNode)));
      if (node) {
        *node = PatternNode{nullptr, pattern, magnified};
        (lastPattern_ ? lastPattern_->next : patterns_) = node;
        // Nodes are appended through the tail pointer; patterns_ itself is written only for the
        // first one.
        lastPattern_ = node;
        forwarded = magnified;
      } else {
        // Without a node nothing would own the copy, so it is deleted before the original is
        // forwarded.
        deletePixmap(magnified);
      }
    }
  }
  inner_->setFillStyle(kind, forwarded, up(x), up(y));
}

// Translates the inner fill back into the caller's terms. The values are read into locals first,
// so each output pointer may be null.
void ScaledDrawContext::getFillStyle(FillKind* kind, Pixmap* pattern, int16_t* x, int16_t* y) {
  FillKind innerKind = kFillSolid;
  Pixmap innerPattern = nullptr;
  int16_t innerX = 0, innerY = 0;
  if (inner_) inner_->getFillStyle(&innerKind, &innerPattern, &innerX, &innerY);
  if (kind) *kind = innerKind;
  // Undoes the magnification: an inner offset of -6 at factor 2 reads as -3. The divisor falls
  // back to 1 because a refused context may hold a factor of 0.
  if (x) *x = static_cast<int16_t>(innerX / static_cast<int32_t>(factor_ ? factor_ : 1));
  if (y) *y = static_cast<int16_t>(innerY / static_cast<int32_t>(factor_ ? factor_ : 1));
  if (!pattern) return;
  if (!innerPattern) {
    *pattern = nullptr;
    return;
  }
  // The inner context knows only the magnified copy, so its node is found by pointer and the
  // pixmap the caller originally passed is returned.
  for (const PatternNode* node = patterns_; node; node = node->next)
    if (node->magnified == innerPattern) {
      *pattern = node->original;
      return;
    }
}

void ScaledDrawContext::setLineStyle(uint16_t width, LineStyle style, LineCap cap, LineJoin join) {
  if (inner_) inner_->setLineStyle(upSize(width), style, cap, join);
}

void ScaledDrawContext::setGradient(const Gradient* gradient, const Rect* box) {
  if (!inner_) return;
  // A missing box is forwarded as an empty rectangle, not as null.
  const Rect magnifiedBox = box ? upRect(box) : Rect{};
  if (!gradient) {
    inner_->setGradient(nullptr, &magnifiedBox);
    return;
  }
  // A magnified copy kept until the context goes; without room to keep it the gradient goes
  // unmagnified.
  const Gradient* forwarded = gradient;
  // The three points are changed on a clone, so the caller's gradient stays as it was.
  if (Gradient* clone = cloneGradient(gradient)) {
    for (Point* p : {&clone->origin, &clone->primary, &clone->secondary}) {
      p->x = up(p->x);
      p->y = up(p->y);
    }
    auto* node = static_cast<GradientNode*>(allocateMemory(sizeof(GradientNode)));
    if (node) {
      *node = GradientNode{nullptr, clone};
      (lastGradient_ ? lastGradient_->next : gradients_) = node;
      lastGradient_ = node;
      forwarded = clone;
    } else {
      // A clone that no node holds would never be freed, so it goes now.
      freeGradient(clone);
    }
  }
  inner_->setGradient(forwarded, &magnifiedBox);
}

// ---- Drawing, magnified ----

void ScaledDrawContext::drawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (inner_) inner_->drawLine(up(x1), up(y1), up(x2), up(y2));
}

void ScaledDrawContext::strokePolyline(const Point* points, uint16_t count, bool closed) {
  if (!inner_ || !points) return;
  // The points are scaled in a copy, as the caller's array is constant. Separators keep their
  // place in it, so the count is forwarded unchanged.
  std::vector<Point> magnified(points, points + count);
  for (Point& p : magnified) {
    if (p.x == kPolylineSeparator) continue;  // separators stay separators at any factor
    p.x = up(p.x);
    p.y = up(p.y);
  }
  inner_->strokePolyline(magnified.data(), count, closed);
}

void ScaledDrawContext::drawSegments(const Segment* segments, uint16_t count) {
  if (!inner_ || !segments) return;
  std::vector<Segment> magnified(segments, segments + count);
  for (Segment& s : magnified) s = Segment{up(s.x1), up(s.y1), up(s.x2), up(s.y2)};
  inner_->drawSegments(magnified.data(), count);
}

// The font argument is ignored in favour of font_, so the text matches the magnified positions.
// The text and its length need no scaling.
void ScaledDrawContext::drawText(int16_t x, int16_t y, const char* text, uint16_t length, PlatformFont*,
                                 bool opaque, bool twoByte) {
  if (inner_) inner_->drawText(up(x), up(y), text, length, font_, opaque, twoByte);
}

void ScaledDrawContext::strokeRect(const Rect* rect) {
  if (!inner_ || !rect) return;
  const Rect magnified = upRect(rect);
  inner_->strokeRect(&magnified);
}

void ScaledDrawContext::fillRect(const Rect* rect) {
  if (!inner_ || !rect) return;
  const Rect magnified = upRect(rect);
  inner_->fillRect(&magnified);
}

void ScaledDrawContext::fillRects(const Rect* rects, uint16_t count) {
  if (!inner_ || !rects) return;
  std::vector<Rect> magnified(count);
  for (uint16_t i = 0; i < count; ++i) magnified[i] = upRect(&rects[i]);
  inner_->fillRects(magnified.data(), count);
}

void ScaledDrawContext::fillPolygon(const Point* points, uint16_t count) {
  if (!inner_ || !points) return;
  std::vector<Point> magnified(points, points + count);
  for (Point& p : magnified) {
    // The separator is a marker value, not a coordinate; scaling it would join the outlines it
    // keeps apart.
    if (p.x == kPolylineSeparator) continue;
    p.x = up(p.x);
    p.y = up(p.y);
  }
  inner_->fillPolygon(magnified.data(), count);
}

void ScaledDrawContext::strokeRoundRect(const Rect* rect, uint16_t cornerSize) {
  if (!inner_ || !rect) return;
  const Rect magnified = upRect(rect);
  inner_->strokeRoundRect(&magnified, upSize(cornerSize));
}

void ScaledDrawContext::fillRoundRect(const Rect* rect, uint16_t cornerSize) {
  if (!inner_ || !rect) return;
  const Rect magnified = upRect(rect);
  inner_->fillRoundRect(&magnified, upSize(cornerSize));
}

// Only the rectangle is scaled. Start and extent are angles, which an equal magnification in both
// directions leaves unchanged. The same holds for strokeSector and fillArc.
void ScaledDrawContext::strokeArc(const Rect* rect, uint16_t start, uint16_t extent) {
  if (!inner_ || !rect) return;
  const Rect magnified = upRect(rect);
  inner_->strokeArc(&magnified, start, extent);
}

void ScaledDrawContext::strokeSector(const Rect* rect, uint16_t start, uint16_t extent) {
  if (!inner_ || !rect) return;
  const Rect magnified = upRect(rect);
  inner_->strokeSector(&magnified, start, extent);
}

void ScaledDrawContext::fillArc(const Rect* rect, uint16_t start, uint16_t extent) {
  if (!inner_ || !rect) return;
  const Rect magnified = upRect(rect);
  inner_->fillArc(&magnified, start, extent);
}

void ScaledDrawContext::fillPath(Path* path, bool evenOdd) {
  if (!inner_ || !path) return;
  // scalePath returns a separate path that is released after the inner call. When it returns null,
  // nothing is drawn.
  Path* magnified = scalePath(path, static_cast<int32_t>(factor_));
  if (!magnified) return;
  inner_->fillPath(magnified, evenOdd);
  releasePath(magnified);
}

void ScaledDrawContext::strokePath(Path* path, bool closed) {
  if (!inner_ || !path) return;
  Path* magnified = scalePath(path, static_cast<int32_t>(factor_));
  if (!magnified) return;
  inner_->strokePath(magnified, closed);
  releasePath(magnified);
}

void ScaledDrawContext::drawBitmap(const void* data, uint32_t size, bool copy, const Rect* frame,
                                   const Rect* destination) {
  if (!inner_) return;
  // The picture bytes are forwarded as they are and only the rectangles grow. A null rectangle
  // stays null, so the inner context can still tell that it was not given.
  const Rect magnifiedFrame = frame ? upRect(frame) : Rect{};
  const Rect magnifiedDestination = destination ? upRect(destination) : Rect{};
  inner_->drawBitmap(data, size, copy, frame ? &magnifiedFrame : nullptr,
                     destination ? &magnifiedDestination : nullptr);
}

void ScaledDrawContext::drawImage(const Bitmap* maskBits, const Bitmap* alpha, Pixmap mask, Pixmap image,
                                  int16_t sx, int16_t sy, uint16_t width, uint16_t height, int16_t dx,
                                  int16_t dy) {
  if (!inner_ || !image) return;
  // Magnified for this call only. What cannot be magnified (too large, or out of memory) is not
  // drawn: an unmagnified plane would mask the wrong pixels.
  Bitmap* bigMaskBits = maskBits ? magnifyBitmap(*maskBits, factor_) : nullptr;
  Bitmap* bigAlpha = alpha ? magnifyBitmap(*alpha, factor_) : nullptr;
  Pixmap bigMask = mask ? magnifyPixmap(mask, factor_) : nullptr;
  Pixmap bigImage = magnifyPixmap(image, factor_);
  // A plane the caller left out is fine; one that was given but could not be magnified cancels the
  // drawing. The source offsets are scaled as well, because they now index magnified pixels:
  // column 5 at factor 3 begins at column 15.
  if (bigImage && (!maskBits || bigMaskBits) && (!alpha || bigAlpha) && (!mask || bigMask))
    inner_->drawImage(bigMaskBits, bigAlpha, bigMask, bigImage, up(sx), up(sy), upSize(width), upSize(height),
                      up(dx), up(dy));
  // Cleanup runs whether or not anything was drawn. The inner context must have finished with the
  // planes when its drawImage returns.
  deleteBitmap(bigMaskBits);
  deleteBitmap(bigAlpha);
  deletePixmap(bigMask);
  deletePixmap(bigImage);
}

void ScaledDrawContext::drawReducedImage(Pixmap, Pixmap image, int16_t sx, int16_t sy, uint16_t width,
                                         uint16_t height, int16_t dx, int16_t dy, uint16_t, uint16_t,
                                         uint16_t, uint16_t) {
  // Enlarges the pixels that were already reduced; the full-size source and the shown and natural
  // sizes are not used.
  drawImage(nullptr, nullptr, nullptr, image, sx, sy, width, height, dx, dy);
}

void ScaledDrawContext::drawPixmap(Pixmap pixmap, int16_t dx, int16_t dy, int16_t sx, int16_t sy,
                                   uint16_t width, uint16_t height) {
  // The argument order changes here: drawPixmap takes the destination before the source offsets,
  // drawImage the source first. A null pixmap is caught by drawImage.
  drawImage(nullptr, nullptr, nullptr, pixmap, sx, sy, width, height, dx, dy);
}

// Draws the element at its natural size into an offscreen context, magnifies those pixels and puts
// them on the inner context, so the element looks enlarged instead of being laid out anew for a
// larger rectangle.
void ScaledDrawContext::drawThemeElement(int kind, const ThemeElement* element) {
  if (!inner_ || !element || !gPlatform || element->rect.isEmpty()) return;
  const Rect& r = element->rect;
  DrawContext* natural = gPlatform->createOffscreenContext(r.width, r.height, 1, 1);
  if (!natural) return;
  // The offscreen context is only as large as the element, while the element keeps its own
  // coordinates; the origin is set to the element's corner for that reason.
  natural->setOrigin(r.x, r.y);
  natural->resetClip();
  natural->drawThemeElement(kind, element);
  Bitmap* drawn = natural->lockBitmap();
  Pixmap magnified = nullptr;
  if (drawn) {
    // Wraps the locked bitmap so that magnifyPixmap can take it. The copy is made before the
    // bitmap is unlocked and its context released.
    PixmapData view;
    view.bits = *drawn;
    magnified = magnifyPixmap(&view, factor_);
    natural->unlockBitmap(drawn);
  }
  gPlatform->releaseContext(natural);
  if (!magnified) return;
  // The inner context's ink and opacity are set aside so that the element lands as a plain opaque
  // copy, and they are put back afterwards.
  const uint8_t ink = inner_->getInk(), opacity = inner_->getOpacity();
  inner_->setInk(kInkCopy);
  inner_->setOpacity(255);
  // Goes to the inner context directly, as the pixels are already magnified; this class's own
  // drawPixmap would magnify them a second time.
  inner_->drawPixmap(magnified, up(r.x), up(r.y), 0, 0, magnified->bits.width, magnified->bits.height);
  inner_->setInk(ink);
  inner_->setOpacity(opacity);
  deletePixmap(magnified);
}
