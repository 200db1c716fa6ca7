// The software drawing context: coverage from the rasterizer, its own one-pixel lines, glyphs
// and images, composited row by row with the ink's operator.
//
// Sections: pixels, point lists and dash walks; coverage sinks; construction, the surface and
// paints; layers; state; shapes; text; images; pixels and answers.
#include "graphics/SoftwareDrawContext.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "graphics/Gradient.h"
#include "graphics/GradientFill.h"
#include "graphics/InkTable.h"
#include "graphics/Path.h"
#include "graphics/PathFlattener.h"
#include "graphics/PixelMath.h"
#include "platform/FontService.h"

namespace {

// --- Pixels, point lists and dash walks --------------------------------------------------------

// Device rectangles as half-open bounds.
struct Bounds {
  // The edges are 32 bits wide because Rect holds 16-bit values whose sums would wrap: x 32767
  // with width 65535 ends at 98302. The same type also serves for bounds in drawing coordinates
  // and inside an image.
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool isEmpty() const { return left >= right || top >= bottom; }
  // Rectangles that do not meet give crossed edges, not zeros: 0..10 with 20..30 yields left 20
  // and right 10. The result's width means nothing until isEmpty has been asked, unless the
  // caller's loops simply do not run on crossed edges.
  Bounds intersect(const Bounds& other) const {
    return Bounds{std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                  std::min(bottom, other.bottom)};
  }
};

Bounds boundsOf(const Rect& rect) {
  return Bounds{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
}

// The row counts from the bitmap's own first row, so callers subtract the surface's y beforehand.
// Nothing is checked here: y must lie inside the bitmap, and the bitmap must have 32-bit pixels
// for the cast to fit.
uint32_t* pixelRow(const Bitmap& bits, int32_t y) {
  return reinterpret_cast<uint32_t*>(bits.data + static_cast<size_t>(y) * bits.bytesPerRow);
}

// An opaque colour from the 16-bit components (the pixel value is not read).
uint32_t opaquePixel(const Color& color) {
  // The high byte of each component is kept, so 0x8080 becomes 0x80. With alpha at 255 the plain
  // and the premultiplied form are the same, and the value can go to the operators as it is.
  return 0xFF000000u | static_cast<uint32_t>(color.red >> 8) << 16 |
         static_cast<uint32_t>(color.green >> 8) << 8 | static_cast<uint32_t>(color.blue >> 8);
}

// A pixel of any bitmap as premultiplied 32-bit: 1-bit set pixels are opaque white and clear
// ones transparent, 8-bit pixels grey levels, 16-bit pixels 5-6-5 colour, depth 24 opaque.
uint32_t sourcePixel(const Bitmap& bits, int32_t x, int32_t y) {
  uint32_t value = readBitmapPixel(bits, x, y);
  switch (bits.bitsPerPixel) {
    case 1: return value ? 0xFFFFFFFFu : 0;
    // The multiplication copies the grey level into all three colour bytes: 0x80 becomes 0x808080.
    case 8: return 0xFF000000u | value * 0x010101u;
    case 16: {
      // The widening below repeats the top bits in the low ones so that full intensity stays full:
      // 31 gives 248 | 7 = 255, and the 6-bit 63 gives 252 | 3 = 255. Shifting alone would stop at
      // 248 and 252.
      uint32_t r = (value >> 11) & 31, g = (value >> 5) & 63, b = value & 31;
      return 0xFF000000u | ((r << 3) | (r >> 2)) << 16 | ((g << 2) | (g >> 4)) << 8 | ((b << 3) | (b >> 2));
    }
    case 32: return bits.depth == 32 ? value : value | 0xFF000000u;
    default: return 0;
  }
}

// How much of a pixel a mask or alpha plane lets through, 0-255: a bit, a byte, or the alpha of
// a 32-bit pixel (opaque for depth 24 and 16-bit pixels). Outside the plane nothing.
uint32_t planeValue(const Bitmap& plane, int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x >= plane.width || y >= plane.height) return 0;
  uint32_t value = readBitmapPixel(plane, x, y);
  switch (plane.bitsPerPixel) {
    case 1: return value ? 255 : 0;
    case 8: return value;
    case 32: return plane.depth == 32 ? value >> 24 : 255;
    default: return 255;
  }
}

// A path of the pieces of a point list (pieces separated by points whose x is -32768), each
// closed when `close` is set. Null when memory ran out.
Path* pointListPath(const Point* points, uint16_t count, bool centre, bool close) {
  // The first pass counts so that one allocation suffices. Each real point takes one command, a
  // move or a line, and each piece one more when it is closed. The list A B, separator, C D E,
  // closed, has 5 points and 2 pieces, hence 7 commands before the end mark.
  uint32_t real = 0, pieces = 0;
  bool inPiece = false;
  for (uint16_t i = 0; i < count; ++i) {
    bool separator = points[i].x == kPolylineSeparator;
    if (!separator) {
      ++real;
      if (!inPiece) ++pieces;
    }
    // Leading, trailing and repeated separators leave this false, so they do not count as empty
    // pieces. The second pass follows the same rule, and the two must stay in step or the
    // allocation no longer fits.
    inPiece = !separator;
  }
  // A list without real points is an empty path, not null, since null stands for failed
  // allocation.
  if (real == 0) return emptyPath();
  Path* path = allocatePath(real + (close ? pieces : 0), real);
  if (!path) return nullptr;
  // Path coordinates are in 1/256 pixel, so 128 moves a point to the pixel's centre: 3 becomes 3 *
  // 256 + 128 = 896, which is 3.5. Strokes ask for the centre, while polygon fills keep to the
  // pixel corners.
  const int32_t c = centre ? 128 : 0;
  uint8_t* command = path->commands;
  int32_t* point = path->points;
  inPiece = false;
  for (uint16_t i = 0; i < count; ++i) {
    if (points[i].x == kPolylineSeparator) {
      if (inPiece && close) *command++ = PathCommand::Close;
      inPiece = false;
      continue;
    }
    *command++ = inPiece ? PathCommand::LineTo : PathCommand::MoveTo;
    inPiece = true;
    *point++ = points[i].x * 256 + c;
    *point++ = points[i].y * 256 + c;
  }
  // The last piece usually has no separator behind it, so its close is written after the loop.
  if (inPiece && close) *command++ = PathCommand::Close;
  *command = PathCommand::End;
  return path;
}

// A copy of the path with every open sub-path closed; null when memory ran out.
Path* closedPath(const Path* path) {
  PathElementCounts counts = countPathElements(path);
  // In the worst case a close goes in before each command, so twice the command bytes is always
  // enough room.
  Path* copy = allocatePath(2 * counts.commandBytes, counts.points);
  if (!copy) return nullptr;
  // Closing a sub-path adds a command but no coordinates, so the points carry over unchanged.
  std::memcpy(copy->points, path->points, sizeof(int32_t) * 2 * counts.points);
  uint8_t* out = copy->commands;
  bool open = false;
  for (const uint8_t* c = path->commands;; ++c) {
    // A missing close goes in just before whatever ends the sub-path. Move, line, line, move,
    // line, close, end becomes move, line, line, close, move, line, close, end: the first sub-path
    // gains a close and the second, already closed, does not get another.
    if ((*c == PathCommand::MoveTo || *c == PathCommand::End) && open) *out++ = PathCommand::Close;
    if (*c == PathCommand::End) break;
    *out++ = *c;
    if (*c == PathCommand::MoveTo || *c == PathCommand::Close) open = false;
    // A sub-path counts as open once it has a segment, so a lone move gets no close.
    if (*c == PathCommand::LineTo || *c == PathCommand::CubicTo || *c == PathCommand::QuadTo) open = true;
  }
  *out = PathCommand::End;
  return copy;
}

PathRect pathRectOf(const Rect& rect) { return PathRect{rect.x, rect.y, rect.width, rect.height}; }

// Holds a path reference for one drawing operation.
struct PathHolder {
  // The holder takes over the reference that the path makers return and gives it up on every way
  // out of the scope. Paths that belong to the caller, as in fillPath, must not be put in one, or
  // the caller's reference would be released.
  Path* path;
  explicit PathHolder(Path* p) : path(p) {}
  ~PathHolder() { releasePath(path); }
  PathHolder(const PathHolder&) = delete;
  PathHolder& operator=(const PathHolder&) = delete;
};

// Key of a pixel for sorting runs: row, then column (both biased to stay positive).
uint64_t pixelKey(int32_t x, int32_t y) {
  // Pixels side by side in a row have keys that differ by exactly 1, and rows are 1 << 24 apart.
  // drawPixelRuns finds its runs by this, so changing the layout means changing its rowOf and
  // columnOf as well. The column needs to stay within 24 bits after the bias.
  return static_cast<uint64_t>(y + 0x400000) << 24 | static_cast<uint32_t>(x + 0x400000);
}

// A position in a dash pattern walked pixel by pixel.
struct DashWalk {
  const std::vector<int32_t>* lengths = nullptr;  // null: solid
  // Elements with an even index are drawn and those with an odd index are gaps; left counts the
  // pixels remaining in the current element.
  size_t element = 0;
  int32_t left = 0;

  void restart() {
    element = 0;
    left = lengths && !lengths->empty() ? (*lengths)[0] : 0;
    skipEmpty();
  }
  void skipEmpty() {
    if (!lengths) return;
    // Elements of length zero are passed over without using up a pixel: {0, 1, 4, 1} starts in
    // element 1, the gap. The guard ends the search after one round, so a pattern of nothing but
    // zeros cannot loop forever.
    for (size_t guard = 0; left <= 0 && guard < lengths->size(); ++guard) {
      element = (element + 1) % lengths->size();
      left = (*lengths)[element];
    }
  }
  bool drawing() const { return !lengths || element % 2 == 0; }
  void step() {
    if (!lengths) return;
    --left;
    skipEmpty();
  }
};

}  // namespace

// --- Coverage sinks ----------------------------------------------------------------------------

// Composites the paint under the rasterizer's coverage.
struct SoftwareDrawContext::CompositeSink : SpanSink {
  // The target is looked up once, at construction, and may point into layers_. No layer may begin
  // or end while a sink is in use. The callbacks are plain function pointers, so each one casts
  // the sink back to this type.
  SoftwareDrawContext* context;
  const Paint* paint;
  Surface* target;
  int32_t row = 0;

  CompositeSink(SoftwareDrawContext* owner, const Paint* p)
      : context(owner), paint(p), target(&owner->surface()) {
    // The row is kept in drawing coordinates: begin sets it and advance moves it by a difference,
    // not to an absolute row. fillBox sets it directly instead.
    begin = [](SpanSink* s, int32_t top) { static_cast<CompositeSink*>(s)->row = top; };
    advance = [](SpanSink* s, int32_t rows) { static_cast<CompositeSink*>(s)->row += rows; };
    span = [](SpanSink* s, int32_t x0, int32_t x1, uint8_t alpha) {
      static_cast<CompositeSink*>(s)->run(x0, x1, alpha);
    };
    end = [](SpanSink*) {};
  }

  // A run of pixels in drawing coordinates with one coverage.
  void run(int32_t x0, int32_t x1, uint32_t coverage) {
    // Without smoothing a pixel is either wholly painted or left alone, with the limit at half
    // coverage.
    if (!context->antialiased_) coverage = coverage >= 128 ? 255 : 0;
    if (coverage == 0 || x1 <= x0) return;
    // Subtracting the origin turns drawing coordinates into device ones. The run is not clipped
    // here; the renderer has to stay inside the clip it was given.
    const int32_t x = x0 - context->originX_, y = row - context->originY_, count = x1 - x0;
    // Coverage and opacity multiply into one strength: coverage 128 under opacity 255 gives 128,
    // and full coverage needs no division.
    const uint32_t opacity = coverage == 255 ? context->opacity_ : div255(context->opacity_ * coverage);
    if (paint->kind != kFillPattern || !paint->pattern) {
      context->fillPixels(*target, x, y, count, paint->color, context->ink_, opacity);
      return;
    }
    // The row buffer belongs to the context and is shared by patterns, text and images. It grows
    // and is not shrunk, so its contents last only until the next user, and a pointer into it must
    // be taken after the resize.
    std::vector<uint32_t>& buffer = context->rowBuffer_;
    if (buffer.size() < static_cast<size_t>(count)) buffer.resize(count);
    context->paintPixels(*paint, x, y, count, buffer.data());
    context->compositePixels(*target, x, y, count, buffer.data(), context->ink_, opacity);
  }
};

// Hands the coverage of drawing coordinates on to a gradient combiner whose pixel (0, 0) is the
// drawing point (x, y), cutting coverage at one half when smoothing is off.
struct SoftwareDrawContext::GradientSink : SpanSink {
  // The combiner is borrowed: this sink passes calls on, and paintGradient sets the combiner up
  // and makes sure it is ended.
  GradientCombiner* combiner;
  int32_t x, y;
  bool smooth;
  bool ended = false;
  std::vector<uint8_t> cut;

  GradientSink(GradientCombiner* target, int32_t left, int32_t top, bool smoothed)
      : combiner(target), x(left), y(top), smooth(smoothed) {
    begin = [](SpanSink* s, int32_t top) {
      auto* self = static_cast<GradientSink*>(s);
      self->combiner->begin(self->combiner, top - self->y);
    };
    advance = [](SpanSink* s, int32_t rows) {
      auto* self = static_cast<GradientSink*>(s);
      self->combiner->advance(self->combiner, rows);
    };
    // A callback is offered only if the combiner has the matching one, because a renderer may
    // choose between row and span by looking at which exists, as drawPixelRuns does.
    if (combiner->span)
      span = [](SpanSink* s, int32_t x0, int32_t x1, uint8_t alpha) {
        auto* self = static_cast<GradientSink*>(s);
        if (!self->smooth) alpha = alpha >= 128 ? 255 : 0;
        if (alpha) self->combiner->span(self->combiner, x0 - self->x, x1 - self->x, alpha);
      };
    if (combiner->row)
      row = [](SpanSink* s, int32_t x0, int32_t x1, const uint8_t* coverage) {
        auto* self = static_cast<GradientSink*>(s);
        if (!self->smooth && x1 > x0) {
          // The coverage belongs to the rasterizer and is read-only, so the cut values go into a
          // copy. The vector keeps its memory from row to row.
          self->cut.assign(coverage, coverage + (x1 - x0));
          for (uint8_t& c : self->cut) c = c >= 128 ? 255 : 0;
          coverage = self->cut.data();
        }
        self->combiner->row(self->combiner, x0 - self->x, x1 - self->x, coverage);
      };
    end = [](SpanSink* s) {
      auto* self = static_cast<GradientSink*>(s);
      // paintGradient reads this afterwards, so that the combiner is ended once and not twice.
      self->ended = true;
      self->combiner->end(self->combiner);
    };
  }
};

// --- Construction, the surface and paints ------------------------------------------------------

SoftwareDrawContext::DefaultColors SoftwareDrawContext::blackOnWhite() {
  DefaultColors colors;
  colors.back.red = colors.back.green = colors.back.blue = 0xFFFF;
  colors.back.pixel = 0xFFFFFF;
  colors.disabled.red = colors.disabled.green = colors.disabled.blue = 0x8080;
  colors.disabled.pixel = 0x808080;
  colors.fill = colors.back;
  return colors;
}

// A target without pixels or with other than 32 bits per pixel is treated as no target, and
// drawing then stops at the missing surface. The target and the alpha plane are borrowed: the
// destructor does not delete them.
SoftwareDrawContext::SoftwareDrawContext(Bitmap* target, bool opaque, Bitmap* alphaPlane, FontService* fonts,
                                         const DefaultColors& defaults)
    : target_(target && target->data && target->bitsPerPixel == 32 ? target : nullptr),
      opaque_(opaque || (target && target->depth == 24)),
      alphaPlane_(alphaPlane),
      fonts_(fonts),
      defaults_(defaults) {
  // The current colours begin as copies of the defaults. setForeColor and setBackColor change the
  // copies, and the colour getters at the end of the file go on answering the defaults.
  foreColor_ = defaults_.fore;
  backColor_ = defaults_.back;
  root_.bits = target_;
  root_.opaque = opaque_;
  // compositePixels writes marks at the target's own coordinates without a bounds check, so a
  // plane of another size or depth is dropped here.
  if (alphaPlane_ &&
      (!target_ || alphaPlane_->width != target_->width || alphaPlane_->height != target_->height ||
       (alphaPlane_->bitsPerPixel != 8 && alphaPlane_->bitsPerPixel != 1)))
    alphaPlane_ = nullptr;
  resetClip();
}

// Layers still open are composited, not discarded, so the target has to outlive the context.
SoftwareDrawContext::~SoftwareDrawContext() { endAllLayers(); }

void SoftwareDrawContext::endAllLayers() {
  while (!layers_.empty()) endLayer();
}

// The topmost layer with a surface of its own receives the drawing. Layers that were not needed
// are stacked merely to pair begin with end and are passed over. A layer with its own surface but
// no pixels is still chosen, which is how drawing inside it gets lost.
SoftwareDrawContext::Surface& SoftwareDrawContext::surface() {
  for (auto it = layers_.rbegin(); it != layers_.rend(); ++it)
    if (it->own) return it->surface;
  return root_;
}

// The result is in device coordinates and covers the clip as far as the current surface reaches:
// clip 0..100 on a layer that starts at 40 and is 20 wide gives 40..60. The arguments are written
// only on success.
bool SoftwareDrawContext::drawableArea(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) {
  Surface& s = surface();
  if (!s.bits) return false;
  Bounds area = boundsOf(clip_).intersect(Bounds{s.x, s.y, s.x + s.bits->width, s.y + s.bits->height});
  if (area.isEmpty()) return false;
  left = area.left;
  top = area.top;
  right = area.right;
  bottom = area.bottom;
  return true;
}

// The rasterizer takes its clip in drawing coordinates with 16-bit fields, so the origin is added
// and the result is cut to that range. With origin 32000 and a target 1000 wide, 32000..33000 is
// cut to 32000..32767, a width of 767.
bool SoftwareDrawContext::rasterClip(PathRect& clip) {
  int32_t left, top, right, bottom;
  if (!drawableArea(left, top, right, bottom)) return false;
  Bounds logical = Bounds{left + originX_, top + originY_, right + originX_, bottom + originY_}.intersect(
      Bounds{-32768, -32768, 32767, 32767});
  if (logical.isEmpty()) return false;
  clip = PathRect{static_cast<int16_t>(logical.left), static_cast<int16_t>(logical.top),
                  static_cast<uint16_t>(logical.right - logical.left),
                  static_cast<uint16_t>(logical.bottom - logical.top)};
  return true;
}

SoftwareDrawContext::Paint SoftwareDrawContext::colorPaint(const Color& color) const {
  Paint paint;
  paint.color = opaquePixel(color);
  return paint;
}

SoftwareDrawContext::Paint SoftwareDrawContext::fillPaint() const {
  Paint paint;
  paint.kind = fillKind_;
  switch (fillKind_) {
    case kFillPattern:
      paint.pattern = fillPattern_;
      // The anchor becomes a device position, because paintPixels works on device pixels. With the
      // anchor at 10 and the origin at 4, pattern column 0 falls on device column 6, so the
      // pattern moves together with what is drawn.
      paint.patternX = fillX_ - originX_;
      paint.patternY = fillY_ - originY_;
      // This colour is used for the set pixels of a one-bit pattern, and stands in for the whole
      // pattern when that has no size.
      paint.color = opaquePixel(foreColor_);
      break;
    case kFillDimmed: paint.color = scalePixel(opaquePixel(foreColor_), 128); break;
    case kFillBack: paint.color = opaquePixel(backColor_); break;
    default:
      // Any other kind is turned into solid, so that the drawing code has to tell apart only
      // pattern and plain colour.
      paint.kind = kFillSolid;
      paint.color = opaquePixel(foreColor_);
      break;
  }
  return paint;
}

void SoftwareDrawContext::paintPixels(const Paint& paint, int32_t x, int32_t y, int32_t count,
                                      uint32_t* out) const {
  // A pattern of zero width or height must stop here, since the wrapping below would divide by it.
  if (paint.kind != kFillPattern || !paint.pattern || paint.pattern->bits.width == 0 ||
      paint.pattern->bits.height == 0) {
    std::fill(out, out + count, paint.color);
    return;
  }
  const Bitmap& bits = paint.pattern->bits;
  // The remainder of a negative number is negative in C++, so the size is added and the remainder
  // taken again: -3 in a pattern 8 wide gives -3, then 5. Pixels left of or above the anchor thus
  // continue the tiling without a seam.
  auto wrap = [](int32_t v, int32_t n) { return ((v % n) + n) % n; };
  const int32_t py = wrap(y - paint.patternY, bits.height);
  int32_t px = wrap(x - paint.patternX, bits.width);
  // A one-bit pattern paints its set pixels in the fore colour and its clear ones in the back.
  const uint32_t back = opaquePixel(backColor_);
  for (int32_t i = 0; i < count; ++i) {
    if (bits.bitsPerPixel == 1) out[i] = readBitmapPixel(bits, px, py) ? paint.color : back;
    else out[i] = sourcePixel(bits, px, py);
    if (++px == bits.width) px = 0;
  }
}

void SoftwareDrawContext::fillPixels(Surface& target, int32_t x, int32_t y, int32_t count, uint32_t color,
                                     uint8_t ink, uint32_t opacity) {
  if (!target.bits || count <= 0 || opacity == 0) return;
  // An opaque colour copied at full strength replaces what is there.
  if (opacity == 255 && color >> 24 == 255 && (ink == kInkCopy || ink == kInkSrcOver) &&
      !(alphaPlane_ && &target == &root_)) {
    // This shortcut marks no alpha plane, which is why the root surface is kept out of it when
    // there is one. A layer may take it even then: its marks are made when endLayer composites it
    // onto the root.
    uint32_t* pixels = pixelRow(*target.bits, y - target.y) + (x - target.x);
    // wchar_t is 32 bits here, and the C library's wide fill is the fastest plain fill.
    static_assert(sizeof(wchar_t) == sizeof(uint32_t));
    std::wmemset(reinterpret_cast<wchar_t*>(pixels), static_cast<wchar_t>(color), static_cast<size_t>(count));
    return;
  }
  if (ink == kInkCopy && opacity != 255) {
    // Copy scales the source by the opacity: once for the colour rather than for every pixel.
    color = scalePixel(color, opacity);
    // The colour now carries the opacity, and leaving the old value would apply it a second time
    // in the operator.
    opacity = 255;
  }
  // The whole of solidPixels_ always holds solidColor_, so a fill of the same colour and no
  // greater length reuses it. After 100 red pixels, 30 blue ones refill all 100, and a following
  // run of 80 blue needs no filling. Code that writes to one of the two must keep the other in
  // step.
  if (solidColor_ != color || solidPixels_.size() < static_cast<size_t>(count)) {
    solidColor_ = color;
    solidPixels_.assign(std::max<size_t>(static_cast<size_t>(count), solidPixels_.size()), color);
  }
  compositePixels(target, x, y, count, solidPixels_.data(), ink, opacity);
}

void SoftwareDrawContext::compositePixels(Surface& target, int32_t x, int32_t y, int32_t count,
                                          const uint32_t* source, uint8_t ink, uint32_t opacity) {
  if (!target.bits || count <= 0 || opacity == 0) return;
  // The run must already lie within the surface, as callers clip it with drawableArea or
  // rasterClip. A position outside would be written to all the same.
  uint32_t* pixels = pixelRow(*target.bits, y - target.y) + (x - target.x);
  compositeOperatorForInk(ink, target.opaque)(pixels, 0, source, 0, static_cast<uint32_t>(count), 1, opacity);
  // What follows belongs to the target alone. Layers keep their alpha as it comes out of the
  // operator, since endLayer needs it.
  if (&target != &root_) return;
  // With depth 24 the top byte is not alpha, so it is set to 255 again after operators that may
  // have lowered it.
  if (target.bits->depth == 24)
    for (int32_t i = 0; i < count; ++i) pixels[i] |= 0xFF000000u;
  if (!alphaPlane_) return;
  for (int32_t i = 0; i < count; ++i) {
    // The mark is the strength with which the source arrived: alpha 128 at opacity 128 gives 64.
    // Taking the greater of old and new below means that drawing can strengthen a mark but not
    // weaken it.
    uint32_t a = div255(pixelAlpha(source[i]) * opacity);
    if (a == 0) continue;
    int32_t px = x + i;
    if (alphaPlane_->bitsPerPixel == 8) {
      uint8_t& mark = alphaPlane_->data[static_cast<size_t>(y) * alphaPlane_->bytesPerRow + px];
      mark = static_cast<uint8_t>(std::max<uint32_t>(mark, a));
    } else if (a >= 128) {
      writeBitmapPixel(*alphaPlane_, px, y, 1);
    }
  }
}

// --- Layers ------------------------------------------------------------------------------------

void SoftwareDrawContext::beginLayer(uint8_t force) {
  Layer layer;
  // The ink and opacity of this moment are kept for compositing the whole layer in endLayer. The
  // context's own values are not reset, so drawing inside the layer uses them until the caller
  // sets others.
  layer.ink = ink_;
  layer.opacity = opacity_;
  // At full opacity with copy or source-over, drawing straight onto the surface below serves as
  // well, unless the caller forces a layer.
  const bool needed = force || opacity_ != 255 || (ink_ != kInkCopy && ink_ != kInkSrcOver);
  if (needed && target_) {
    // A surface of the clip's size; with nothing to draw on, a surface without pixels (drawing
    // inside it is lost, as it would be clipped away). When memory runs out the layer is drawn
    // as if it were not needed.
    layer.own = true;
    int32_t left, top, right, bottom;
    if (drawableArea(left, top, right, bottom)) {
      Bitmap* bits = newBitmap(32, static_cast<uint16_t>(right - left), static_cast<uint16_t>(bottom - top));
      if (bits) layer.surface = Surface{bits, left, top, false};
      else layer.own = false;
    }
  }
  // The layer is pushed even if it has no surface, so that each endLayer finds the entry of its
  // own beginLayer.
  layers_.push_back(layer);
}

void SoftwareDrawContext::endLayer() {
  if (layers_.empty()) return;
  Layer layer = layers_.back();
  // The layer has to be off the stack before surface() is asked below; otherwise it would be
  // composited onto itself.
  layers_.pop_back();
  Bitmap* bits = layer.surface.bits;
  if (!bits) return;
  Surface& below = surface();
  // No clipping is needed, even if the clip has changed since: the layer was cut to the clip and
  // to the surface below when it began, so its rows fit there.
  for (int32_t row = 0; row < bits->height; ++row)
    compositePixels(below, layer.surface.x, layer.surface.y + row, bits->width, pixelRow(*bits, row),
                    layer.ink, layer.opacity);
  deleteBitmap(bits);
}

int SoftwareDrawContext::getKind() { return kScreenContextKind; }

// --- State -------------------------------------------------------------------------------------

void SoftwareDrawContext::setClip(const Rect* clip) {
  // The clip is stored in device coordinates, so a later setOrigin does not move it on the device.
  // With origin 10, a clip at 15 is kept as 5, and after setOrigin(0, 0) getClip answers 5.
  if (clip)
    clip_ = rectFromEdges(clip->x - originX_, clip->y - originY_, rectRight(*clip) - originX_,
                          rectBottom(*clip) - originY_);
  else resetClip();
}

const Rect* SoftwareDrawContext::getClip() {
  // The answer points to a member that the next getClip overwrites. A caller that wants to restore
  // the clip later has to copy the rectangle.
  clipInDrawing_ = rectFromEdges(clip_.x + originX_, clip_.y + originY_, rectRight(clip_) + originX_,
                                 rectBottom(clip_) + originY_);
  return &clipInDrawing_;
}

void SoftwareDrawContext::resetClip() {
  // Without a target the clip stays empty.
  clip_ = Rect{};
  if (target_) {
    clip_.width = target_->width;
    clip_.height = target_->height;
  }
}

void SoftwareDrawContext::setOrigin(int16_t x, int16_t y) {
  // The origin is the drawing point that falls on device pixel (0, 0): with origin 10, drawing at
  // 12 reaches device column 2.
  originX_ = x;
  originY_ = y;
}

void SoftwareDrawContext::setAntialiased(bool on) { antialiased_ = on; }
void SoftwareDrawContext::setInk(uint8_t ink) { ink_ = ink; }
uint8_t SoftwareDrawContext::getInk() { return ink_; }
void SoftwareDrawContext::setOpacity(uint8_t opacity) { opacity_ = opacity; }
uint8_t SoftwareDrawContext::getOpacity() { return opacity_; }
void SoftwareDrawContext::setFont(const char*, uint16_t, uint16_t, PlatformFont* font) { font_ = font; }

void SoftwareDrawContext::setForeColor(const Color* color) {
  if (color) foreColor_ = *color;
}

void SoftwareDrawContext::setBackColor(const Color* color) {
  if (color) backColor_ = *color;
}

void SoftwareDrawContext::setDashes(uint16_t offset, const uint8_t* lengths, uint16_t count) {
  dashOffset_ = offset;
  // The lengths are copied. A null pointer leaves the list empty, whatever the count, and lines
  // are then solid.
  dashes_.assign(lengths, lengths ? lengths + count : lengths);
}

void SoftwareDrawContext::setFillStyle(FillKind kind, Pixmap pattern, int16_t x, int16_t y) {
  // A pattern fill without a pattern turns into a solid one, and getFillStyle reports it that way.
  // The pattern itself is kept by reference and has to live as long as it is set.
  fillKind_ = kind == kFillPattern && !pattern ? kFillSolid : kind;
  fillPattern_ = pattern;
  fillX_ = x;
  fillY_ = y;
}

void SoftwareDrawContext::getFillStyle(FillKind* kind, Pixmap* pattern, int16_t* x, int16_t* y) {
  if (kind) *kind = fillKind_;
  if (pattern) *pattern = fillPattern_;
  if (x) *x = fillX_;
  if (y) *y = fillY_;
}

void SoftwareDrawContext::setLineStyle(uint16_t width, LineStyle style, LineCap cap, LineJoin join) {
  lineWidth_ = width;
  lineStyle_ = style;
  lineCap_ = cap;
  lineJoin_ = join;
}

void SoftwareDrawContext::setMiterLimit(double limit) { miterLimit_ = limit; }

void SoftwareDrawContext::setGradient(const Gradient* gradient, const Rect* box) {
  // The gradient is not copied, so it must stay valid until another or null is set. While set, it
  // takes the place of the fill style for shapes and strokes. The box is copied; without one it is
  // empty and the gradient paints nothing.
  gradient_ = gradient;
  gradientBox_ = box ? *box : Rect{};
}

// --- Shapes ------------------------------------------------------------------------------------

bool SoftwareDrawContext::dashPattern(bool complement, std::vector<int32_t>& lengths) const {
  if (lineStyle_ == kLineSolid || dashes_.empty()) return false;
  // The walk toggles at every element, so an odd pattern runs twice per period.
  std::vector<int32_t> base(dashes_.begin(), dashes_.end());
  // For example {3} becomes {3, 3}, and {1, 2, 3} becomes {1, 2, 3, 1, 2, 3}, where the second
  // round swaps dashes and gaps.
  if (base.size() % 2) base.insert(base.end(), dashes_.begin(), dashes_.end());
  int64_t period = 0;
  for (int32_t length : base) period += length;
  // A pattern of zeros would divide by zero below and never advance, so it counts as no pattern
  // and the line is solid.
  if (period == 0) return false;
  int64_t position = dashOffset_ % period;
  if (complement) {
    // The gaps drawn: the pattern from its second element, entered where the first one was.
    position = (position + period - base[0]) % period;
    // With {4, 2} and offset 5 the position becomes (5 + 6 - 4) % 6 = 1 and the pattern {2, 4}:
    // one pixel into the former gap, just where the first pass stands. The two passes therefore
    // meet without overlap.
    std::rotate(base.begin(), base.begin() + 1, base.end());
  }
  // The position is less than the period, so the search ends inside the list. Elements of length
  // zero are stepped over.
  size_t element = 0;
  while (position >= base[element]) position -= base[element++];
  const int32_t rest = base[element] - static_cast<int32_t>(position);
  // Rotate so the pattern starts at the offset. A split element is closed by an empty element
  // so the two parts stay one dash (or gap) across the end of the period; an offset that falls
  // in a gap starts with an empty dash.
  lengths.clear();
  // Traced for {4, 2} at offset 5: the search ends in element 1 with rest 1, giving {0, 1}; the 4
  // before it follows, then the used part of the gap, 2 - 1 = 1. The result {0, 1, 4, 1} still
  // adds up to 6.
  if (element % 2) lengths.push_back(0);
  lengths.push_back(rest);
  for (size_t i = element + 1; i < base.size(); ++i) lengths.push_back(base[i]);
  for (size_t i = 0; i < element; ++i) lengths.push_back(base[i]);
  if (rest != base[element]) lengths.push_back(base[element] - rest);
  // With {4, 2} at offset 1 the list is {3, 2, 1} so far. The empty gap added here makes it even,
  // and the final dash of 1 runs on into the 3 of the next period as one dash of 4.
  if (lengths.size() % 2) lengths.push_back(0);
  return true;
}

// Fills and wide strokes meet here. A stroke style selects the stroker and evenOdd is then
// ignored. A null path, which is what a failed allocation gives, draws nothing.
void SoftwareDrawContext::rasterize(const Path* path, bool evenOdd, const StrokeStyle* stroke,
                                    const Paint& paint) {
  if (!path) return;
  auto render = [&](SpanSink* sink, const PathRect& clip) {
    if (stroke) renderStroke(path->commands, path->points, sink, clip, *stroke);
    else renderPathFill(path, sink, clip, evenOdd ? 1 : 0);
  };
  // The gradient comes before the paint, so the paint passed in has no effect while one is set.
  if (gradient_) {
    paintGradient(render);
    return;
  }
  PathRect clip;
  if (!rasterClip(clip)) return;
  CompositeSink sink(this, &paint);
  render(&sink, clip);
}

// Render is called with a sink and a clip in drawing coordinates and must send its coverage to
// that sink within that clip. rasterize passes paths this way and drawPixelRuns its pixel runs.
template <typename Render>
void SoftwareDrawContext::paintGradient(Render render) {
  PathRect clip;
  if (!rasterClip(clip)) return;
  // The combiner paints source-over into a clear bitmap over the box within the clip; that is
  // then composited with the ink and opacity like an image. Its frame is moved so that the
  // bitmap's first pixel is the area's corner.
  Bounds area = boundsOf(gradientBox_).intersect(boundsOf(Rect{clip.x, clip.y, clip.width, clip.height}));
  if (area.isEmpty()) return;
  // The gradient belongs to the caller, so its points are shifted in a copy. For a box from 100 to
  // 150 and a clip starting at 120 the area is 120..150: the bitmap is 30 wide, the points move
  // left by 120 and the box starts at -20, so the colours fall where the uncut box would put them.
  Gradient moved = *gradient_;
  auto shift = [](Point& p, int32_t dx, int32_t dy) {
    p.x = static_cast<int16_t>(p.x - dx);
    p.y = static_cast<int16_t>(p.y - dy);
  };
  shift(moved.origin, area.left, area.top);
  shift(moved.primary, area.left, area.top);
  shift(moved.secondary, area.left, area.top);
  const Rect box{static_cast<int16_t>(gradientBox_.x - area.left),
                 static_cast<int16_t>(gradientBox_.y - area.top), gradientBox_.width, gradientBox_.height};
  const Rect local{0, 0, static_cast<uint16_t>(area.right - area.left),
                   static_cast<uint16_t>(area.bottom - area.top)};
  GradientCombiner* combiner = setupGradientCombiner(&moved, &box, &local);
  if (!combiner) return;
  Bitmap* pixels = newBitmap(32, local.width, local.height);
  if (pixels) {
    combiner->destination = reinterpret_cast<uint32_t*>(pixels->data);
    // The stride is counted in pixels, not bytes.
    combiner->stride = static_cast<int32_t>(pixels->bytesPerRow / 4);
  }
  GradientSink sink(combiner, area.left, area.top, antialiased_);
  if (pixels)
    render(&sink, PathRect{static_cast<int16_t>(area.left), static_cast<int16_t>(area.top), local.width,
                           local.height});
  // This also covers a failed bitmap allocation, where render was not called at all. Either way
  // the combiner gets its one end call.
  if (!sink.ended) combiner->end(combiner);  // the rasterizer gave up before it began
  if (!pixels) return;
  Surface& target = surface();
  for (int32_t row = 0; row < local.height; ++row)
    compositePixels(target, area.left - originX_, area.top + row - originY_, local.width,
                    pixelRow(*pixels, row), ink_, opacity_);
  deleteBitmap(pixels);
}

void SoftwareDrawContext::fillShape(const Path* path, bool evenOdd) {
  rasterize(path, evenOdd, nullptr, fillPaint());
}

void SoftwareDrawContext::strokeShape(const Path* path) {
  if (!path) return;
  // Width 0 means the thinnest line. Without smoothing it is walked pixel by pixel; with smoothing
  // it goes through the stroker as a line one pixel wide.
  if (lineWidth_ == 0 && !antialiased_) {
    strokeHairline(path);
    return;
  }
  StrokeStyle style;
  // The width is in 1/256 pixel like the path coordinates, so a width of 3 becomes 768.
  style.width = static_cast<uint32_t>(lineWidth_ ? lineWidth_ : 1) * 256;
  style.cap = lineCap_;
  style.join = lineJoin_;
  style.miterLimit = miterLimit_;
  std::vector<int32_t> dashes;
  if (dashPattern(false, dashes)) {
    style.kind = kDashedStrokeKind;
    style.dashCount = static_cast<uint16_t>(dashes.size());
    style.dashLengths = dashes.data();
  }
  rasterize(path, false, &style, fillPaint());
  // The second pass paints the gaps in the back colour. dashPattern refills the same vector, which
  // may move its memory, so the count and the pointer in the style must be set again.
  if (lineStyle_ == kLineDoubleDashed && dashPattern(true, dashes)) {
    style.dashCount = static_cast<uint16_t>(dashes.size());
    style.dashLengths = dashes.data();
    rasterize(path, false, &style, colorPaint(backColor_));
  }
}

// The pixels are collected first and drawn at the end. Where the path crosses itself a pixel is
// then composited once, which matters for translucent colours and for inks that depend on what is
// below.
void SoftwareDrawContext::strokeHairline(const Path* path) {
  PathRect clip;
  if (!rasterClip(clip)) return;
  const int32_t left = clip.x, top = clip.y, right = clip.x + clip.width, bottom = clip.y + clip.height;
  std::vector<int32_t> dashes, gaps;
  const bool dashed = dashPattern(false, dashes);
  const bool twoColors = dashed && lineStyle_ == kLineDoubleDashed;
  DashWalk walk;
  if (dashed) walk.lengths = &dashes;
  std::vector<int64_t> on, off;
  auto plot = [&](int32_t x, int32_t y) {
    // Clipping before collecting bounds the stored columns and rows, which also keeps the sort
    // keys in their range.
    if (x >= left && x < right && y >= top && y < bottom) {
      if (walk.drawing()) on.push_back(static_cast<int64_t>(pixelKey(x, y)));
      else if (twoColors) off.push_back(static_cast<int64_t>(pixelKey(x, y)));
    }
    // The walk advances for clipped pixels too, so the dashes do not shift when a different part
    // of the line is visible.
    walk.step();
  };
  // Every pixel from a to b, leaving out the first when it ended the previous line and the last
  // when it began the sub-path.
  auto line = [&](PathVertex a, PathVertex b, bool skipFirst, bool skipLast) {
    // The shift rounds down to the pixel that contains the point: 896, the centre of pixel 3,
    // gives 3, and -128 gives -1, where a division would give 0.
    int32_t x0 = a.x >> 8, y0 = a.y >> 8;
    const int32_t x1 = b.x >> 8, y1 = b.y >> 8;
    // The vertical distance is kept negative so that one error term serves all directions. From
    // (0, 0) to (3, 1) the error starts at 3 - 1 = 2 and the pixels are (0,0), (1,0), (2,1) and
    // (3,1).
    const int32_t dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int32_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int32_t error = dx + dy;
    for (bool firstPixel = true;; firstPixel = false) {
      const bool lastPixel = x0 == x1 && y0 == y1;
      // A skipped pixel does not reach plot, so the dash walk does not count it either. The joint
      // of two lines thus uses up one pixel of the pattern and not two.
      if (!(firstPixel && skipFirst) && !(lastPixel && skipLast)) plot(x0, y0);
      if (lastPixel) break;
      // Both tests must see the same value, so it is taken before the error changes. When both
      // hold, the step is diagonal.
      const int32_t twice = 2 * error;
      if (twice >= dy) {
        error += dy;
        x0 += sx;
      }
      if (twice <= dx) {
        error += dx;
        y0 += sy;
      }
    }
  };
  PathVertex current{0, 0}, start{0, 0};
  bool first = true;
  auto lineTo = [&](PathVertex p) {
    line(current, p, !first, false);
    first = false;
    current = p;
  };
  const int32_t* points = path->points;
  for (const uint8_t* c = path->commands; *c != PathCommand::End; ++c) {
    switch (*c) {
      case PathCommand::MoveTo:
        current = start = PathVertex{points[0], points[1]};
        points += 2;
        first = true;
        // Each sub-path starts the pattern afresh; dashPattern has already worked the offset into
        // it.
        walk.restart();
        break;
      case PathCommand::LineTo:
        lineTo(PathVertex{points[0], points[1]});
        points += 2;
        break;
      case PathCommand::QuadTo:
        // The flattened vertices go through lineTo, which moves the current point along and leaves
        // out shared joints, so the curve needs no end handling here.
        subdivideQuad(current, PathVertex{points[0], points[1]}, PathVertex{points[2], points[3]},
                      [&](PathVertex p) {
                        lineTo(p);
                        return 0;
                      });
        points += 4;
        break;
      case PathCommand::CubicTo:
        subdivideCubic(current, PathVertex{points[0], points[1]}, PathVertex{points[2], points[3]},
                       PathVertex{points[4], points[5]}, [&](PathVertex p) {
                         lineTo(p);
                         return 0;
                       });
        points += 6;
        break;
      case PathCommand::Close:
        // Both end pixels are already there: the last line drew its end and the sub-path its
        // start. A close directly after a move draws nothing.
        if (!first) line(current, start, true, true);
        current = start;
        break;
      default: break;
    }
  }
  // A single straight line visits each pixel once; anything longer may come back to one.
  const uint8_t* c = path->commands;
  const bool oneLine = c[0] == PathCommand::MoveTo && c[1] == PathCommand::LineTo && c[2] == PathCommand::End;
  const Paint paint = fillPaint();
  // The quick way in drawPixelRuns uses a single colour, so a pattern has to take the general way
  // even for one line.
  drawPixelRuns(on, paint, oneLine && (paint.kind != kFillPattern || !paint.pattern));
  drawPixelRuns(off, colorPaint(backColor_), oneLine);
}

void SoftwareDrawContext::drawPixelRuns(std::vector<int64_t>& pixels, const Paint& paint, bool distinct) {
  if (pixels.empty()) return;
  struct Run {
    int32_t y, x0, x1;
  };
  std::vector<Run> runs;
  auto rowOf = [](uint64_t key) { return static_cast<int32_t>(key >> 24) - 0x400000; };
  auto columnOf = [](uint64_t key) { return static_cast<int32_t>(key & 0xFFFFFF) - 0x400000; };
  if (distinct && !gradient_) {
    // One line: its pixels come once each, in order along it; neighbours in a row make a run.
    for (size_t i = 0; i < pixels.size();) {
      const auto key = static_cast<uint64_t>(pixels[i]);
      // Reading to the right the keys grow by 1, and reading to the left they fall by 1. A line
      // from column 5 back to 3 gives k, k - 1, k - 2, which becomes the run 3..6 with the end
      // exclusive. A step to another row changes the key by about 1 << 24 and ends the run.
      size_t j = i + 1;
      while (j < pixels.size() && static_cast<uint64_t>(pixels[j]) == key + (j - i)) ++j;
      if (j == i + 1)
        while (j < pixels.size() && static_cast<uint64_t>(pixels[j]) == key - (j - i)) ++j;
      const int32_t first = columnOf(static_cast<uint64_t>(pixels[i])),
                    last = columnOf(static_cast<uint64_t>(pixels[j - 1]));
      runs.push_back(Run{rowOf(key), std::min(first, last), std::max(first, last) + 1});
      i = j;
    }
    // The pixels were clipped when they were collected, so the runs go to the surface without
    // another check.
    Surface& target = surface();
    for (const Run& run : runs)
      fillPixels(target, run.x0 - originX_, run.y - originY_, run.x1 - run.x0, paint.color, ink_, opacity_);
    return;
  }
  // Sorting puts the pixels in order of row and column, as a span sink receives them, and brings
  // repeated ones together so that they can be dropped.
  std::sort(pixels.begin(), pixels.end());
  pixels.erase(std::unique(pixels.begin(), pixels.end()), pixels.end());
  for (size_t i = 0; i < pixels.size();) {
    const auto key = static_cast<uint64_t>(pixels[i]);
    size_t j = i + 1;
    while (j < pixels.size() && static_cast<uint64_t>(pixels[j]) == key + (j - i)) ++j;
    const int32_t x = columnOf(key);
    runs.push_back(Run{rowOf(key), x, x + static_cast<int32_t>(j - i)});
    i = j;
  }
  // The runs, fully covered, to a span sink within its clip.
  auto render = [&runs](SpanSink* sink, const PathRect& clip) {
    const int32_t right = clip.x + clip.width, bottom = clip.y + clip.height;
    std::vector<uint8_t> full;
    sink->begin(sink, clip.y);
    int32_t current = clip.y;
    bool first = true;
    for (const Run& run : runs) {
      // The clip is applied again because paintGradient passes a smaller one, cut to the
      // gradient's box.
      const int32_t x0 = std::max<int32_t>(run.x0, clip.x), x1 = std::min(run.x1, right);
      if (run.y < clip.y || run.y >= bottom || x0 >= x1) continue;
      // The first run sends an advance even if it lies in the first row and the step is 0, so the
      // sink has always had one before it gets coverage. Later runs in the same row send none.
      if (first || run.y != current) sink->advance(sink, run.y - current);
      first = false;
      current = run.y;
      if (sink->row) {
        full.assign(static_cast<size_t>(x1 - x0), 255);
        sink->row(sink, x0, x1, full.data());
      } else {
        sink->span(sink, x0, x1, 255);
      }
    }
    sink->end(sink);
  };
  if (gradient_) {
    paintGradient(render);
    return;
  }
  PathRect clip;
  if (!rasterClip(clip)) return;
  CompositeSink sink(this, &paint);
  render(&sink, clip);
}

void SoftwareDrawContext::drawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  // Stroked shapes are made with centred coordinates and filled ones without, as the last argument
  // shows here and in the methods below. A one-pixel line then covers whole pixels instead of
  // halves of two.
  PathHolder path(makeLinePath(x1, y1, x2, y2, true));
  strokeShape(path.path);
}

void SoftwareDrawContext::strokePolyline(const Point* points, uint16_t count, bool closed) {
  if (!points || count == 0) return;
  PathHolder path(pointListPath(points, count, true, closed));
  strokeShape(path.path);
}

void SoftwareDrawContext::drawSegments(const Segment* segments, uint16_t count) {
  if (!segments) return;
  // The segments are separate strokes: the dash pattern starts anew for each, and a pixel shared
  // by two translucent segments is composited twice.
  for (uint16_t i = 0; i < count; ++i)
    drawLine(segments[i].x1, segments[i].y1, segments[i].x2, segments[i].y2);
}

void SoftwareDrawContext::strokeRect(const Rect* rect) {
  if (!rect || rect->isEmpty()) return;
  PathHolder path(makeRectPath(pathRectOf(*rect), true));
  strokeShape(path.path);
}

void SoftwareDrawContext::fillRect(const Rect* rect) {
  if (!rect || rect->isEmpty()) return;
  // A gradient needs the coverage of a path; plain paints and patterns take the direct way through
  // fillBox.
  if (gradient_) {
    PathHolder path(makeRectPath(pathRectOf(*rect), false));
    fillShape(path.path, false);
    return;
  }
  fillBox(*rect, fillPaint());
}

// The gradient is not looked at here. drawText relies on this for its background, which is to be
// in the back colour whatever gradient is set.
void SoftwareDrawContext::fillBox(const Rect& rect, const Paint& paint) {
  // Whole pixels: straight to the rows.
  PathRect clip;
  if (!rasterClip(clip)) return;
  // If nothing is left, the crossed edges either skip the loop or make run return at once.
  Bounds area = boundsOf(rect).intersect(boundsOf(Rect{clip.x, clip.y, clip.width, clip.height}));
  CompositeSink sink(this, &paint);
  for (int32_t y = area.top; y < area.bottom; ++y) {
    sink.row = y;
    sink.run(area.left, area.right, 255);
  }
}

void SoftwareDrawContext::fillRects(const Rect* rects, uint16_t count) {
  if (!rects) return;
  for (uint16_t i = 0; i < count; ++i) fillRect(&rects[i]);
}

void SoftwareDrawContext::fillPolygon(const Point* points, uint16_t count) {
  if (!points || count == 0) return;
  PathHolder path(pointListPath(points, count, false, true));
  // Polygons fill by the even-odd rule, so a piece inside another cuts a hole and the middle of a
  // five-pointed star drawn in one stroke stays empty.
  fillShape(path.path, true);
}

void SoftwareDrawContext::strokeRoundRect(const Rect* rect, uint16_t cornerSize) {
  if (!rect || rect->isEmpty()) return;
  PathHolder path(makeRoundRectPath(pathRectOf(*rect), cornerSize, true));
  strokeShape(path.path);
}

void SoftwareDrawContext::fillRoundRect(const Rect* rect, uint16_t cornerSize) {
  if (!rect || rect->isEmpty()) return;
  PathHolder path(makeRoundRectPath(pathRectOf(*rect), cornerSize, false));
  fillShape(path.path, false);
}

void SoftwareDrawContext::strokeArc(const Rect* rect, uint16_t start, uint16_t extent) {
  if (!rect) return;
  PathHolder path(makeArcPath(pathRectOf(*rect), start, extent, true));
  strokeShape(path.path);
}

void SoftwareDrawContext::strokeSector(const Rect* rect, uint16_t start, uint16_t extent) {
  if (!rect) return;
  // From 360 degrees on there is no sector left, and the two radii to the centre would show as a
  // line inside the ellipse, so the arc alone is used.
  PathHolder path(extent >= 360 ? makeArcPath(pathRectOf(*rect), start, extent, true)
                                : makeSectorPath(pathRectOf(*rect), start, extent, true));
  strokeShape(path.path);
}

void SoftwareDrawContext::fillArc(const Rect* rect, uint16_t start, uint16_t extent) {
  if (!rect) return;
  PathHolder path(extent >= 360 ? makeArcPath(pathRectOf(*rect), start, extent, false)
                                : makeSectorPath(pathRectOf(*rect), start, extent, false));
  fillShape(path.path, false);
}

void SoftwareDrawContext::fillPath(Path* path, bool evenOdd) {
  if (path) fillShape(path, evenOdd);
}

void SoftwareDrawContext::strokePath(Path* path, bool closed) {
  if (!path) return;
  if (!closed) {
    strokeShape(path);
    return;
  }
  // If the copy could not be made, strokeShape receives null and nothing is drawn. The caller's
  // path is left unchanged.
  PathHolder copy(closedPath(path));
  strokeShape(copy.path);
}

// --- Text --------------------------------------------------------------------------------------

void SoftwareDrawContext::drawText(int16_t x, int16_t y, const char* text, uint16_t length,
                                   PlatformFont* font, bool opaque, bool twoByte) {
  if (!font) font = font_;
  if (!font || !fonts_ || !text || length == 0) return;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text);
  if (opaque) {
    const int32_t width = fonts_->measureText(font, bytes, length, twoByte);
    // The box reaches from the ascent above the baseline to the descent below it. The width is
    // held to 0..65535 because the field has 16 bits.
    Rect box{x, static_cast<int16_t>(y - font->ascent), static_cast<uint16_t>(std::clamp(width, 0, 65535)),
             static_cast<uint16_t>(font->ascent + font->descent)};
    fillBox(box, colorPaint(backColor_));
  }
  const uint32_t color = opaquePixel(foreColor_);
  Surface& target = surface();
  const bool over = ink_ == kInkCopy || ink_ == kInkSrcOver;
  if (over && opacity_ == 255 && !alphaPlane_ && target.bits && target.bits->bitsPerPixel == 32) {
    // Source-over at full opacity: the glyphs blend straight into the surface, clipped to what may
    // be drawn (over with one colour composes, so this is the coverage of all glyphs put on at
    // once).
    int32_t left, top, right, bottom;
    if (!drawableArea(left, top, right, bottom)) return;
    const Rect clip = rectFromEdges(left - target.x, top - target.y, right - target.x, bottom - target.y);
    // The font service draws in the bitmap's own coordinates, so the surface's corner is
    // subtracted along with the origin: x 50 on a layer that starts at 40 becomes 10.
    fonts_->drawText(*target.bits, clip, x - originX_ - target.x, y - originY_ - target.y, bytes, length,
                     twoByte, font, color);
    return;
  }
  // The glyphs' box, from the pen at 0 on the baseline.
  Bounds glyphs{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  int32_t pen = 0;
  forEachCharacter(bytes, length, twoByte, [&](uint32_t codePoint) {
    Rect box;
    if (fonts_->glyphBox(font, codePoint, box) && !box.isEmpty()) {
      // The glyph's box is used instead of its advance, since a glyph may reach left of the pen or
      // beyond its advance and would otherwise be cut off.
      glyphs.left = std::min(glyphs.left, pen + box.x);
      glyphs.top = std::min<int32_t>(glyphs.top, box.y);
      glyphs.right = std::max(glyphs.right, pen + box.x + box.width);
      glyphs.bottom = std::max(glyphs.bottom, box.y + box.height);
    }
    // Characters without visible pixels, such as a space, still move the pen.
    pen += fonts_->characterAdvance(font, codePoint);
  });
  // The box starts with its edges crossed, so text without a visible glyph ends here, before the
  // extreme values are added to the pen position.
  if (glyphs.isEmpty()) return;
  const int32_t penX = x - originX_, baseline = y - originY_;
  int32_t left, top, right, bottom;
  if (!drawableArea(left, top, right, bottom)) return;
  Bounds area =
      Bounds{penX + glyphs.left, baseline + glyphs.top, penX + glyphs.right, baseline + glyphs.bottom}
          .intersect(Bounds{left, top, right, bottom});
  if (area.isEmpty()) return;
  // Coverage first: the glyphs in opaque white on a clear bitmap, whose alpha is the coverage.
  Bitmap* coverage = newBitmap(32, static_cast<uint16_t>(area.right - area.left),
                               static_cast<uint16_t>(area.bottom - area.top));
  if (!coverage) return;
  fonts_->drawText(*coverage, Rect{0, 0, coverage->width, coverage->height}, penX - area.left,
                   baseline - area.top, bytes, length, twoByte, font, 0xFFFFFFFFu);
  if (rowBuffer_.size() < coverage->width) rowBuffer_.resize(coverage->width);
  for (int32_t row = 0; row < coverage->height; ++row) {
    const uint32_t* alphas = pixelRow(*coverage, row);
    if (over) {
      // Source-over takes the coverage as the colour's alpha: one row at a time.
      for (int32_t column = 0; column < coverage->width; ++column) {
        const uint32_t a = alphas[column] >> 24;
        rowBuffer_[column] = a == 255 ? color : a == 0 ? 0 : scalePixel(color, a);
      }
      compositePixels(target, area.left, area.top + row, coverage->width, rowBuffer_.data(), ink_, opacity_);
      continue;
    }
    // Other inks may change the destination even under a transparent source, so pixels without
    // coverage must be left out altogether. Runs of equal coverage go together: 0 0 128 128 255
    // skips two pixels, composites two at strength 128 and then one at full strength, if the
    // opacity is 255.
    for (int32_t column = 0; column < coverage->width;) {
      const uint32_t a = alphas[column] >> 24;
      int32_t end = column + 1;
      while (end < coverage->width && alphas[end] >> 24 == a) ++end;
      if (a != 0) {
        const int32_t count = end - column;
        if (rowBuffer_.size() < static_cast<size_t>(count)) rowBuffer_.resize(count);
        std::fill(rowBuffer_.begin(), rowBuffer_.begin() + count, color);
        compositePixels(target, area.left + column, area.top + row, count, rowBuffer_.data(), ink_,
                        a == 255 ? opacity_ : div255(opacity_ * a));
      }
      column = end;
    }
  }
  deleteBitmap(coverage);
}

int32_t SoftwareDrawContext::measureText(PlatformFont* font, const char* text, uint16_t length,
                                         bool twoByte) {
  // The font is passed on as given; the font of setFont is not put in its place, as it is in
  // drawText.
  if (!fonts_) return 0;
  return fonts_->measureText(font, reinterpret_cast<const uint8_t*>(text), length, twoByte);
}

// --- Images ------------------------------------------------------------------------------------

void SoftwareDrawContext::drawImagePixels(const Bitmap* maskBits, const Bitmap* alpha, Pixmap mask,
                                          Pixmap image, int32_t sx, int32_t sy, int32_t width, int32_t height,
                                          int32_t dx, int32_t dy) {
  if (!image || !image->bits.data) return;
  const Bitmap& bits = image->bits;
  // The part of the source inside the image, placed on the device.
  Bounds source = Bounds{sx, sy, sx + width, sy + height}.intersect(Bounds{0, 0, bits.width, bits.height});
  if (source.isEmpty()) return;
  // Adding the shift leads from a source pixel to its device pixel, and subtracting it leads back.
  // With dx 100, origin 20 and sx 5 it is 75, so source column 5 falls on device column 80.
  // Cutting the source first keeps the reads inside the image.
  const int32_t shiftX = dx - originX_ - sx, shiftY = dy - originY_ - sy;
  int32_t left, top, right, bottom;
  if (!drawableArea(left, top, right, bottom)) return;
  Bounds area =
      Bounds{source.left + shiftX, source.top + shiftY, source.right + shiftX, source.bottom + shiftY}
          .intersect(Bounds{left, top, right, bottom});
  if (area.isEmpty()) return;
  const int32_t count = area.right - area.left;
  if (rowBuffer_.size() < static_cast<size_t>(count)) rowBuffer_.resize(count);
  Surface& target = surface();
  // An image that needs no conversion and no mask can be composited from its own rows.
  const bool plain = !maskBits && !alpha && !mask && bits.bitsPerPixel == 32;
  for (int32_t y = area.top; y < area.bottom; ++y) {
    const int32_t row = y - shiftY;
    if (plain) {
      // 32-bit pixels as they are, or made opaque for depth 24.
      const uint32_t* pixels = pixelRow(bits, row) + (area.left - shiftX);
      if (bits.depth == 24) {
        // The top byte is set in a copy, because the image is not to be changed by drawing it.
        for (int32_t i = 0; i < count; ++i) rowBuffer_[i] = pixels[i] | 0xFF000000u;
        pixels = rowBuffer_.data();
      }
      compositePixels(target, area.left, y, count, pixels, ink_, opacity_);
      continue;
    }
    for (int32_t i = 0; i < count; ++i) {
      const int32_t column = area.left + i - shiftX;
      uint32_t pixel = sourcePixel(bits, column, row);
      // The mask and the alpha plane belong to the source: they make its pixels transparent.
      uint32_t keep = 255;
      // The three factors multiply, and once one of them is 0 the rest are not read. A set mask
      // bit with an alpha of 128 keeps 128. All of them are looked up at the source position, not
      // at the destination.
      if (maskBits) keep = planeValue(*maskBits, column, row);
      if (mask && keep) keep = div255(keep * planeValue(mask->bits, column, row));
      if (alpha && keep) keep = div255(keep * planeValue(*alpha, column, row));
      rowBuffer_[i] = keep == 255 ? pixel : scalePixel(pixel, keep);
    }
    compositePixels(target, area.left, y, count, rowBuffer_.data(), ink_, opacity_);
  }
}

void SoftwareDrawContext::drawImage(const Bitmap* maskBits, const Bitmap* alpha, Pixmap mask, Pixmap image,
                                    int16_t sx, int16_t sy, uint16_t width, uint16_t height, int16_t dx,
                                    int16_t dy) {
  drawImagePixels(maskBits, alpha, mask, image, sx, sy, width, height, dx, dy);
}

void SoftwareDrawContext::drawReducedImage(Pixmap, Pixmap image, int16_t sx, int16_t sy, uint16_t width,
                                           uint16_t height, int16_t dx, int16_t dy, uint16_t, uint16_t,
                                           uint16_t, uint16_t) {
  // The pixmap already has the reduced size, so it is drawn pixel for pixel; the unreduced source
  // and the shown and natural sizes are not used.
  drawImagePixels(nullptr, nullptr, nullptr, image, sx, sy, width, height, dx, dy);
}

void SoftwareDrawContext::drawPixmap(Pixmap pixmap, int16_t dx, int16_t dy, int16_t sx, int16_t sy,
                                     uint16_t width, uint16_t height) {
  // The order of arguments changes here: the destination comes first in this method and the source
  // first in drawImagePixels.
  drawImagePixels(nullptr, nullptr, nullptr, pixmap, sx, sy, width, height, dx, dy);
}

// Pictures held as metafile or picture bytes and pixels of an attached source have no renderer
// on this system; nothing is drawn for them.
void SoftwareDrawContext::drawBitmap(const void*, uint32_t, bool, const Rect*, const Rect*) {}

// PostScript is a program: running it would run code from every opened stack at each redraw.
// The page is shown by a placeholder instead, in the foreground colour: its frame, the two
// diagonals and, centred, the bounding box's size in points and which page it is. The clip and
// the line style are those of the caller again afterwards.
void SoftwareDrawContext::drawPostScript(const PostScriptPage* page) {
  if (!page || !page->target || page->target->isEmpty()) return;
  const Rect area = *page->target;
  const Rect keptClip = clip_;
  const uint16_t keptWidth = lineWidth_;
  const LineStyle keptStyle = lineStyle_;
  const LineCap keptCap = lineCap_;
  const LineJoin keptJoin = lineJoin_;
  // The clip is narrowed in device coordinates, which keeps text wider or taller than the page
  // inside its frame.
  clip_ = intersectRect(clip_, rectFromEdges(area.x - originX_, area.y - originY_, rectRight(area) - originX_,
                                             rectBottom(area) - originY_));
  setLineStyle(0, kLineSolid, kCapButt, kJoinBevel);
  strokeRect(&area);
  // The right and bottom edges are exclusive, so the last pixel is one less; the diagonals then
  // end in the corners of the frame.
  const int16_t right = static_cast<int16_t>(rectRight(area) - 1),
                bottom = static_cast<int16_t>(rectBottom(area) - 1);
  drawLine(area.x, area.y, right, bottom);
  drawLine(area.x, bottom, right, area.y);
  if (page->font) {
    char lines[2][48];
    const int lengths[2] = {std::snprintf(lines[0], sizeof lines[0], "%u x %u", unsigned{page->boxWidth},
                                          unsigned{page->boxHeight}),
                            std::snprintf(lines[1], sizeof lines[1], "page %u of %u",
                                          unsigned{page->pageNumber}, unsigned{page->pageCount})};
    const int32_t lineHeight = page->font->ascent + page->font->descent;
    // This is the baseline of the first of two lines centred as a block. With height 100, ascent
    // 12 and descent 4 a line is 16 high, so the baselines lie at (100 - 32) / 2 + 12 = 46 and at
    // 62 below the top.
    int32_t baseline = area.y + (int32_t{area.height} - 2 * lineHeight) / 2 + page->font->ascent;
    for (int i = 0; i < 2; ++i, baseline += lineHeight) {
      const uint16_t length = static_cast<uint16_t>(lengths[i]);
      const int32_t width = measureText(page->font, lines[i], length, false);
      // The text is drawn opaque so that its background covers the diagonals that cross behind it.
      drawText(static_cast<int16_t>(area.x + (int32_t{area.width} - width) / 2),
               static_cast<int16_t>(baseline), lines[i], length, page->font, true, false);
    }
  }
  setLineStyle(keptWidth, keptStyle, keptCap, keptJoin);
  // The kept clip is already in device coordinates, so it is put back directly; setClip would
  // subtract the origin once more.
  clip_ = keptClip;
}
void SoftwareDrawContext::drawExternalImage(void*, int16_t, int16_t, int16_t, int16_t, uint16_t, uint16_t) {}
// No native look can be drawn on Linux: objects draw their own look instead.
void SoftwareDrawContext::drawThemeElement(int, const ThemeElement*) {}

void SoftwareDrawContext::applyAlphaPlane(const Bitmap* alpha, uint16_t width, uint16_t height) {
  if (!alpha || !target_ || (alpha->bitsPerPixel != 8 && alpha->bitsPerPixel != 1)) return;
  // Positions are device pixels of the target: neither the origin nor an open layer plays a part.
  // The area is cut to the clip, the given size, the plane and the target, so that each read and
  // write below is in range.
  Bounds area = boundsOf(clip_)
                    .intersect(Bounds{0, 0, std::min<int32_t>(width, alpha->width),
                                      std::min<int32_t>(height, alpha->height)})
                    .intersect(Bounds{0, 0, target_->width, target_->height});
  for (int32_t y = area.top; y < area.bottom; ++y) {
    uint32_t* pixels = pixelRow(*target_, y);
    for (int32_t x = area.left; x < area.right; ++x) {
      const uint32_t a = planeValue(*alpha, x, y);
      // With an alpha plane the value replaces the mark instead of being combined with it, and the
      // pixels are not touched. Without one the pixels themselves are scaled, unless the target is
      // opaque and has no alpha to lower.
      if (alphaPlane_)
        writeBitmapPixel(*alphaPlane_, x, y, alphaPlane_->bitsPerPixel == 8 ? a : (a >= 128 ? 1 : 0));
      else if (!opaque_) pixels[x] = scalePixel(pixels[x], a);
    }
  }
}

// --- Pixels and answers ------------------------------------------------------------------------

Bitmap* SoftwareDrawContext::lockBitmap() { return target_; }
// lockBitmap lends the target itself and not a copy, so there is nothing to write back or free.
void SoftwareDrawContext::unlockBitmap(Bitmap*) {}

// The answer is a new pixmap passed as an integer. The context keeps no reference to it, so
// freeing it is up to the caller. It is 0 without a target or when memory runs out.
uintptr_t SoftwareDrawContext::detachResult() {
  if (!target_) return 0;
  Pixmap copy = newPixmap(target_->width, target_->height, 32);
  if (!copy) return 0;
  // The copy goes row by row because the two bitmaps may differ in bytes per row.
  for (int32_t y = 0; y < target_->height; ++y)
    std::memcpy(pixelRow(copy->bits, y), pixelRow(*target_, y), 4u * target_->width);
  return reinterpret_cast<uintptr_t>(copy);
}

void SoftwareDrawContext::resetForRedraw() {
  // Open layers are thrown away here, not composited as in endAllLayers, since the target is
  // cleared anyway. An endLayer that still follows finds the stack empty and does nothing.
  for (Layer& layer : layers_) deleteBitmap(layer.surface.bits);
  layers_.clear();
  if (!target_) return;
  // At depth 24 the cleared pixels are opaque black, as the top byte stays at 255; otherwise they
  // are transparent. The clip does not limit the clearing.
  const uint32_t clear = target_->depth == 24 ? 0xFF000000u : 0;
  for (int32_t y = 0; y < target_->height; ++y) {
    uint32_t* pixels = pixelRow(*target_, y);
    std::fill(pixels, pixels + target_->width, clear);
  }
}

uint16_t SoftwareDrawContext::getDepth() { return target_ ? target_->depth : 32; }
const Color* SoftwareDrawContext::getForeColor() { return &defaults_.fore; }
const Color* SoftwareDrawContext::getBackColor() { return &defaults_.back; }
const Color* SoftwareDrawContext::getDisabledColor() { return &defaults_.disabled; }
const Color* SoftwareDrawContext::getDefaultFillColor() { return &defaults_.fill; }
