// Painting on images: the paint tools' presses, drags and releases, their shapes, strokes, pencil
// lines and bucket fills, and the undo step of each gesture.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "controls/Graphic.h"
#include "graphics/DrawContext.h"
#include "images/Image.h"
#include "images/paint/FloodFill.h"
#include "images/paint/Magnifier.h"
#include "images/paint/PaintBuffers.h"
#include "images/paint/PaintState.h"
#include "objects/Stack.h"
#include "objects/Tools.h"
#include "objects/UndoRecord.h"
#include "objects/UndoRecorder.h"
#include "platform/Platform.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"

namespace {

constexpr uint32_t kWhitePixel = 0xFFFFFFFFu;
constexpr uint32_t kClearedPixel = 0xFF000000u;

// What a paint puts into the pixels it covers: a colour, a pattern tiled from the image's
// origin, or transparency with the pixel value it leaves behind.
struct PaintSource {
  Pixmap pattern = nullptr;
  uint32_t pixel = kClearedPixel;
  bool erase = false;
};

uint32_t pixelOf(const Color& color) {
  return 0xFF000000u | uint32_t(color.red >> 8) << 16 | uint32_t(color.green >> 8) << 8 | (color.blue >> 8);
}

// The fill of brush, spray, bucket and filled shapes; transparent white in erase mode.
PaintSource fillSource() {
  if (gEraseMode) return PaintSource{nullptr, kWhitePixel, true};
  return PaintSource{gBrushPattern, pixelOf(gBrushColor), false};
}

// Lines and outlines: the pen, or with the alt key the fill.
PaintSource penSource() {
  if (gEraseMode) return PaintSource{nullptr, kWhitePixel, true};
  if (gModifierKeys & kAltKeyBit) return fillSource();
  return PaintSource{gPenPattern, pixelOf(gPenColor), false};
}

uint32_t sourcePixel(const PaintSource& source, int x, int y) {
  const Bitmap* tile = source.pattern ? &source.pattern->bits : nullptr;
  if (!tile || !tile->width || !tile->height) return source.pixel;
  const uint32_t value = readBitmapPixel(*tile, x % tile->width, y % tile->height);
  if (tile->bitsPerPixel == 1) return value ? kClearedPixel : kWhitePixel;
  return 0xFF000000u | (value & 0xFFFFFF);
}

bool bitSet(const Bitmap& bits, int x, int y) {
  return (bits.data[size_t(y) * bits.bytesPerRow + (x >> 3)] >> (7 - (x & 7))) & 1;
}

void writeBit(Bitmap& bits, int x, int y, bool on) {
  uint8_t& byte = bits.data[size_t(y) * bits.bytesPerRow + (x >> 3)];
  const uint8_t bit = uint8_t(0x80u >> (x & 7));
  byte = on ? uint8_t(byte | bit) : uint8_t(byte & ~bit);
}

Rect imageArea(const Image& image) { return Rect{0, 0, image.pixelWidth, image.pixelHeight}; }

Rect spanning(int x1, int y1, int x2, int y2) {
  const int left = x1 < x2 ? x1 : x2, top = y1 < y2 ? y1 : y2;
  return Rect{int16_t(left), int16_t(top), uint16_t((x1 < x2 ? x2 - x1 : x1 - x2) + 1),
              uint16_t((y1 < y2 ? y2 - y1 : y1 - y2) + 1)};
}

Rect grown(const Rect& r, int by) {
  return Rect{int16_t(r.x - by), int16_t(r.y - by), uint16_t(r.width + 2 * by), uint16_t(r.height + 2 * by)};
}

// Applies the set pixels of an image-sized 1-bit region inside the area (image coordinates):
// painted pixels become opaque in the mask and the alpha and take the source's colour, erased
// ones become transparent and take its pixel value.
void applyRegion(Image& image, const Bitmap& region, const Rect& area, const PaintSource& source) {
  const Rect clipped = intersectRect(area, imageArea(image));
  Bitmap& mask = image.maskPixmap->bits;
  Bitmap& pixels = image.imagePixmap->bits;
  for (int y = clipped.y; y < clipped.y + clipped.height; ++y)
    for (int x = clipped.x; x < clipped.x + clipped.width; ++x) {
      if (!bitSet(region, x, y)) continue;
      writeBit(mask, x, y, !source.erase);
      writeBitmapPixel(pixels, x, y, source.erase ? source.pixel : sourcePixel(source, x, y));
      if (image.alphaBitmap) writeBitmapPixel(*image.alphaBitmap, x, y, source.erase ? 0 : 255);
    }
}

// A cleared 1-deep pixmap of the image's size to draw a shape's coverage into.
Pixmap newCoverage(const Image& image) {
  return gPlatform ? gPlatform->createPixmap(image.pixelWidth, image.pixelHeight, 1, 0) : nullptr;
}

// Draws into the coverage with whole pixels in an opaque colour.
template <class Draw>
void drawCoverage(Pixmap coverage, Draw draw) {
  DrawContext* context = gPlatform->createPixmapContext(coverage, 0, 0);
  if (!context) return;
  context->setAntialiased(false);
  Color black;
  black.pixel = 0;
  context->setForeColor(&black);
  draw(context);
  gPlatform->releaseContext(context);
}

void applyPenStyle(DrawContext* context, bool joinVariant) {
  LineStyle style = kLineSolid;
  if (gDashPatternLength) {
    context->setDashes(0, gDashPattern, gDashPatternLength);
    style = kLineDashed;
  }
  const LineJoin join = gRoundEnds ? kJoinRound : joinVariant ? kJoinMiter : kJoinBevel;
  context->setLineStyle(gLineWidth ? gLineWidth : 1, style, gRoundEnds ? kCapRound : kCapSquare, join);
}

// Fills (when filled) and outlines (unless the line width is 0) a shape: each draw function puts
// the shape's coverage into a context; the outline is drawn over the fill.
template <class Fill, class Stroke>
void paintShape(Image& image, const Rect& bounds, bool joinVariant, Fill fill, Stroke stroke) {
  const Rect area = grown(bounds, gLineWidth / 2 + 2);
  if (gDrawFilled) {
    Pixmap coverage = newCoverage(image);
    if (!coverage) return;
    drawCoverage(coverage, fill);
    applyRegion(image, coverage->bits, area, fillSource());
    gPlatform->destroyPixmap(coverage);
  }
  if (gLineWidth == 0) return;
  Pixmap coverage = newCoverage(image);
  if (!coverage) return;
  drawCoverage(coverage, [&](DrawContext* context) {
    applyPenStyle(context, joinVariant);
    stroke(context);
  });
  applyRegion(image, coverage->bits, area, penSource());
  gPlatform->destroyPixmap(coverage);
}

void strokeLine(Image& image, Point from, Point to) {
  Pixmap coverage = newCoverage(image);
  if (!coverage) return;
  drawCoverage(coverage, [&](DrawContext* context) {
    applyPenStyle(context, false);
    context->drawLine(from.x, from.y, to.x, to.y);
  });
  applyRegion(image, coverage->bits, grown(spanning(from.x, from.y, to.x, to.y), gLineWidth / 2 + 2),
              penSource());
  gPlatform->destroyPixmap(coverage);
}

// The pointer moved onto the nearest of gAngleSteps directions from the anchor, at the same
// distance, truncated to whole pixels.
Point snapToAngle(Point anchor, Point pointer) {
  const double dx = pointer.x - anchor.x, dy = pointer.y - anchor.y;
  const double distance = std::sqrt(dx * dx + dy * dy);
  const double step = 2 * M_PI / (gAngleSteps < 2 ? 2 : gAngleSteps);
  const double angle = std::floor((std::atan2(dy, dx) + step / 2) / step) * step;
  return Point{int16_t(anchor.x + int(distance * std::cos(angle))),
               int16_t(anchor.y + int(distance * std::sin(angle)))};
}

// Each digital straight line point from one end to the other, the walk starting at the left end.
template <class Visit>
void walkLine(int x1, int y1, int x2, int y2, Visit visit) {
  if (x2 < x1) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int dx = x2 - x1, dy = y2 > y1 ? y2 - y1 : y1 - y2, sy = y2 > y1 ? 1 : -1;
  int x = x1, y = y1;
  if (dx >= dy) {
    int error = 2 * dy - dx;
    for (int i = 0; i <= dx; ++i, ++x) {
      visit(x, y);
      if (error > 0) {
        y += sy;
        error -= 2 * dx;
      }
      error += 2 * dy;
    }
  } else {
    int error = 2 * dx - dy;
    for (int i = 0; i <= dy; ++i, y += sy) {
      visit(x, y);
      if (error > 0) {
        ++x;
        error -= 2 * dy;
      }
      error += 2 * dx;
    }
  }
}

void freeWorkCopies() {
  if (gPlatform) {
    gPlatform->destroyPixmap(gPaintWorkMask);
    gPlatform->destroyPixmap(gPaintWorkImage);
    gPlatform->destroyBitmap(gPaintWorkAlpha);
  }
  gPaintWorkAlpha = nullptr;
}

bool isStrokeTool(int tool) { return tool == kToolBrush || tool == kToolEraser || tool == kToolSpray; }

bool isShapeTool(int tool) {
  return tool == kToolLine || tool == kToolOval || tool == kToolRectangle || tool == kToolRegular ||
         tool == kToolRound || tool == kToolPolygon;
}

}  // namespace

// --- Shared steps ------------------------------------------------------------------------------

void Image::readBackMask() {
  if (!maskPixmap || !gPlatform) return;
  Bitmap* bits = gPlatform->getBitmap(maskPixmap, 0, 0, pixelWidth, pixelHeight, 0);
  if (!bits) return;
  deleteBitmap(maskBitmap);
  maskBitmap = bits;
}

void Image::recordPaintUndo() {
  if (!gPlatform || !imagePixmap || !maskPixmap) return;
  if (gUndoRecorder) {
    gUndoRecorder->clear();
    UndoRecord* record = new (std::nothrow) UndoRecord();
    if (record) {
      record->kind = kUndoPaintPixels;
      gUndoRecorder->set(this, record);
    }
  }
  freeUndoCopies(*gPlatform);
  gUndoMask = gPlatform->createPixmap(pixelWidth, pixelHeight, 1, 0);
  gUndoImage = gPlatform->createPixmap(pixelWidth, pixelHeight, imagePixmap->bits.depth, 0);
  if (gUndoMask)
    (void)gPlatform->copyArea(maskPixmap, gUndoMask, false, 0, 0, pixelWidth, pixelHeight, 0, 0,
                              kRasterOpCopy);
  if (gUndoImage)
    (void)gPlatform->copyArea(imagePixmap, gUndoImage, false, 0, 0, pixelWidth, pixelHeight, 0, 0,
                              kRasterOpCopy);
  gUndoAlpha = alphaBitmap ? gPlatform->copyBitmap(alphaBitmap, false) : nullptr;
}

// Copies the pixels, mask and alpha into the work copies (a shape's press, a polygon's vertex).
static void takeWorkCopies(Image& image) {
  freeWorkCopies();
  gPaintWorkMask = gPlatform->createPixmap(image.pixelWidth, image.pixelHeight, 1, 0);
  gPaintWorkImage =
      gPlatform->createPixmap(image.pixelWidth, image.pixelHeight, image.imagePixmap->bits.depth, 0);
  const Rect all = imageArea(image);
  if (gPaintWorkMask)
    (void)gPlatform->copyArea(image.maskPixmap, gPaintWorkMask, false, 0, 0, all.width, all.height, 0, 0,
                              kRasterOpCopy);
  if (gPaintWorkImage)
    (void)gPlatform->copyArea(image.imagePixmap, gPaintWorkImage, false, 0, 0, all.width, all.height, 0, 0,
                              kRasterOpCopy);
  gPaintWorkAlpha = image.alphaBitmap ? gPlatform->copyBitmap(image.alphaBitmap, false) : nullptr;
}

// Puts an area of the work copies back (image coordinates).
static void restoreFromWorkCopies(Image& image, const Rect& area) {
  const Rect a = intersectRect(area, imageArea(image));
  if (a.width == 0 || a.height == 0) return;
  if (gPaintWorkMask)
    (void)gPlatform->copyArea(gPaintWorkMask, image.maskPixmap, false, a.x, a.y, a.width, a.height, a.x, a.y,
                              kRasterOpCopy);
  if (gPaintWorkImage)
    (void)gPlatform->copyArea(gPaintWorkImage, image.imagePixmap, false, a.x, a.y, a.width, a.height, a.x,
                              a.y, kRasterOpCopy);
  if (gPaintWorkAlpha && image.alphaBitmap)
    copyAlphaRect(*gPaintWorkAlpha, *image.alphaBitmap, a.x, a.y, a.width, a.height, a.x, a.y);
}

// --- Shapes ------------------------------------------------------------------------------------

// The shape of a tool from the anchor to the pointer (both card coordinates), drawn over the
// restored area of the previous shape. Answers the damaged area in image coordinates.
static Rect drawShape(Image& image, int tool, bool mirror) {
  const Point origin{image.rect.x, image.rect.y};
  Point anchor{int16_t(gPaintAnchor.x - origin.x), int16_t(gPaintAnchor.y - origin.y)};
  Point pointer{int16_t(snapToGrid(image.lastPointerX) - origin.x),
                int16_t(snapToGrid(image.lastPointerY) - origin.y)};
  const bool shift = (gModifierKeys & kShiftKeyBit) != 0;
  const bool line = tool == kToolLine || tool == kToolPolygon;
  if (shift && (line || tool == kToolRegular)) {
    pointer = snapToAngle(anchor, pointer);
  } else if (shift) {
    // A square drag: the longer side shrinks to the shorter, keeping the pointer's side.
    const int dx = pointer.x - anchor.x, dy = pointer.y - anchor.y;
    const int side = std::abs(dx) < std::abs(dy) ? std::abs(dx) : std::abs(dy);
    pointer = Point{int16_t(anchor.x + (dx < 0 ? -side : side)), int16_t(anchor.y + (dy < 0 ? -side : side))};
  }
  if (shift && line) {
    image.lastPointerX = int16_t(pointer.x + origin.x);
    image.lastPointerY = int16_t(pointer.y + origin.y);
  }
  const Point mirrored{int16_t(2 * anchor.x - pointer.x), int16_t(2 * anchor.y - pointer.y)};
  const Point start = gCentredDrawing && (!line || mirror) ? mirrored : anchor;
  Rect shape = spanning(start.x, start.y, pointer.x, pointer.y);
  std::vector<Point> vertices;
  if (tool == kToolRegular) {
    const double dx = pointer.x - anchor.x, dy = pointer.y - anchor.y;
    const double radius = std::sqrt(dx * dx + dy * dy);
    const double angle = dx == 0 && dy == 0 ? 0 : std::atan2(dy, dx);
    const int n = gPolygonSides < 3 ? 3 : gPolygonSides;
    int left = anchor.x, top = anchor.y, right = anchor.x, bottom = anchor.y;
    for (int i = 0; i <= n; ++i) {
      const double a = angle + (i % n) * 2 * M_PI / n;
      const Point v{int16_t(anchor.x + int(radius * std::cos(a))),
                    int16_t(anchor.y + int(radius * std::sin(a)))};
      vertices.push_back(v);
      left = std::min<int>(left, v.x), top = std::min<int>(top, v.y);
      right = std::max<int>(right, v.x), bottom = std::max<int>(bottom, v.y);
    }
    shape = spanning(left, top, right, bottom);
  }
  const Rect restore = grown(unionRect(gShapeRect, shape), gLineWidth / 2 + 2);
  restoreFromWorkCopies(image, restore);
  gShapeRect = shape;
  switch (tool) {
    case kToolLine:
    case kToolPolygon: {
      const Point from = tool == kToolLine ? start : anchor;
      strokeLine(image, from, pointer);
      break;
    }
    case kToolRectangle:
      paintShape(
          image, shape, false, [&](DrawContext* c) { c->fillRect(&shape); },
          [&](DrawContext* c) { c->strokeRect(&shape); });
      break;
    case kToolOval:
      paintShape(
          image, shape, false, [&](DrawContext* c) { c->fillArc(&shape, gArcStart, gArcSweep); },
          [&](DrawContext* c) { c->strokeArc(&shape, gArcStart, gArcSweep); });
      break;
    case kToolRound: {
      const uint16_t corner = uint16_t(gCornerRadius * 2);
      paintShape(
          image, shape, true, [&](DrawContext* c) { c->fillRoundRect(&shape, corner); },
          [&](DrawContext* c) { c->strokeRoundRect(&shape, corner); });
      break;
    }
    case kToolRegular:
      paintShape(
          image, shape, true,
          [&](DrawContext* c) { c->fillPolygon(vertices.data(), uint16_t(vertices.size())); },
          [&](DrawContext* c) { c->strokePolyline(vertices.data(), uint16_t(vertices.size()), false); });
      break;
    default: break;
  }
  return restore;
}

// The curve's or polygon's end: the point list (card coordinates) filled when filled and more
// than 2 points, then stroked as an open line when more than 1.
static void finishPointList(Image& image) {
  std::vector<Point> points;
  for (const Point& p : gPointList)
    points.push_back(Point{int16_t(p.x - image.rect.x), int16_t(p.y - image.rect.y)});
  gPointList.clear();
  if (points.size() < 2) return;
  int left = points[0].x, top = points[0].y, right = left, bottom = top;
  for (const Point& p : points) {
    left = std::min<int>(left, p.x), top = std::min<int>(top, p.y);
    right = std::max<int>(right, p.x), bottom = std::max<int>(bottom, p.y);
  }
  const Rect bounds = spanning(left, top, right, bottom);
  std::vector<Point> closed = points;
  if (closed.back().x != closed[0].x || closed.back().y != closed[0].y) closed.push_back(closed[0]);
  const bool fill = gDrawFilled && points.size() > 2;
  const uint8_t filled = gDrawFilled;
  gDrawFilled = fill;
  const uint16_t width = gLineWidth;
  if (!gLineWidth) gLineWidth = 1;  // the stroke of a curve is never left out
  paintShape(
      image, bounds, false, [&](DrawContext* c) { c->fillPolygon(closed.data(), uint16_t(closed.size())); },
      [&](DrawContext* c) { c->strokePolyline(points.data(), uint16_t(points.size()), false); });
  gLineWidth = width;
  gDrawFilled = filled;
}

// --- Strokes -----------------------------------------------------------------------------------

// Stamps the tool's shape along the line from the anchor to the pointer (the spray once at the
// pointer) and paints or erases the stamped pixels. Answers the stroke's area (image coordinates).
static Rect stampStroke(Image& image, int tool) {
  const StampShape& stamp = tool == kToolBrush    ? gBrushStamp
                            : tool == kToolEraser ? gEraserStamp
                                                  : gSprayStamp;
  Bitmap* region = gPlatform->createBitmap(1, image.pixelWidth, image.pixelHeight);
  if (!region) return Rect{};
  const int x2 = image.lastPointerX - image.rect.x, y2 = image.lastPointerY - image.rect.y;
  const int x1 = tool == kToolSpray ? x2 : gPaintAnchor.x - image.rect.x;
  const int y1 = tool == kToolSpray ? y2 : gPaintAnchor.y - image.rect.y;
  walkLine(x1, y1, x2, y2,
           [&](int x, int y) { stampShape(*region, x, y, image.pixelWidth, image.pixelHeight, stamp); });
  Rect area = spanning(x1, y1, x2, y2);
  area.x = int16_t(area.x + 1 - stamp.hotX);
  area.y = int16_t(area.y + 1 - stamp.hotY);
  area.width = uint16_t(area.width + stamp.width);
  area.height = uint16_t(area.height + stamp.height);
  area = intersectRect(area, imageArea(image));
  PaintSource source = fillSource();
  if (tool == kToolEraser || gEraseMode) source = PaintSource{nullptr, kClearedPixel, true};
  applyRegion(image, *region, area, source);
  gPlatform->destroyBitmap(region);
  gPaintAnchor = Point{image.lastPointerX, image.lastPointerY};
  return area;
}

// A 1-pixel line from the anchor to the pointer in the pen colour (transparent white in erase
// mode), without the pen's width, dashes or pattern.
static Rect drawPencilLine(Image& image) {
  const int x1 = gPaintAnchor.x - image.rect.x, y1 = gPaintAnchor.y - image.rect.y;
  const int x2 = image.lastPointerX - image.rect.x, y2 = image.lastPointerY - image.rect.y;
  const uint32_t pixel = gEraseMode ? kWhitePixel : pixelOf(gPenColor);
  walkLine(x1, y1, x2, y2, [&](int x, int y) {
    if (x < 0 || y < 0 || x >= image.pixelWidth || y >= image.pixelHeight) return;
    writeBit(image.maskPixmap->bits, x, y, !gEraseMode);
    writeBitmapPixel(image.imagePixmap->bits, x, y, pixel);
    if (image.alphaBitmap) writeBitmapPixel(*image.alphaBitmap, x, y, gEraseMode ? 0 : 255);
  });
  gPaintAnchor = Point{image.lastPointerX, image.lastPointerY};
  return intersectRect(spanning(x1, y1, x2, y2), imageArea(image));
}

// Fills the area connected to the pressed pixel: the transparent area around a transparent pixel,
// else the opaque area of exactly its value. Nothing for a press outside the image.
static Rect bucketFill(Image& image) {
  const int x = image.lastPointerX - image.rect.x, y = image.lastPointerY - image.rect.y;
  if (x < 0 || y < 0 || x >= image.pixelWidth || y >= image.pixelHeight) return Rect{};
  Bitmap* region = gPlatform->createBitmap(1, image.pixelWidth, image.pixelHeight);
  if (!region) return Rect{};
  const Bitmap& mask = image.maskPixmap->bits;
  const bool opaque = bitSet(mask, x, y);
  const Bitmap& source = opaque ? image.imagePixmap->bits : mask;
  (void)floodFill(source, opaque ? readBitmapPixel(source, x, y) : 0, *region, x, y);
  applyRegion(image, *region, imageArea(image), fillSource());
  gPlatform->destroyBitmap(region);
  return imageArea(image);
}

// --- The entry points --------------------------------------------------------------------------

void Image::paintMouseDown() {
  if (!gPlatform) return;
  if (gPaintedImage != this) readBackPaintedPixels();
  gPaintedImage = this;
  ensurePixmaps();
  if (!imagePixmap || !maskPixmap || imagePixmap->bits.bitsPerPixel != 32) return;
  rotation = 0;
  gPaintAnchor = Point{lastPointerX, lastPointerY};
  if (grabMagnifierFrame(*this)) return;
  const int tool = toolInForce(this);
  if ((isStrokeTool(tool) || tool == kToolPencil) && (gModifierKeys & kControlKeyBit)) {
    // The control key toggles the magnifier, centred on the pointer; nothing is painted.
    gEraseMode = 0;
    if (stateFlags & kImageMagnified) closeMagnifier(true);
    else
      (void)openMagnifier(static_cast<int16_t>(lastPointerX - rect.x),
                          static_cast<int16_t>(lastPointerY - rect.y));
    return;
  }
  // Another image's selection is dropped: its floating buffers are the work copies the tools use.
  if (gImageWithSelection && gImageWithSelection != this)
    static_cast<Image*>(gImageWithSelection)->dropSelection();
  if (tool != kToolSelect) dropSelection();
  stateFlags |= kImageEdited;
  if (!gScriptedPointer) recordPaintUndo();
  Rect damaged;
  if (isStrokeTool(tool) || tool == kToolPencil) {
    stateFlags |= kImagePaintTracking;
    damaged = tool == kToolPencil ? drawPencilLine(*this) : stampStroke(*this, tool);
  } else if (tool == kToolBucket) {
    damaged = bucketFill(*this);
  } else if (isShapeTool(tool)) {
    stateFlags |= kImagePaintTracking;
    gPaintAnchor = Point{snapToGrid(lastPointerX), snapToGrid(lastPointerY)};
    gShapeRect = Rect{int16_t(gPaintAnchor.x - rect.x), int16_t(gPaintAnchor.y - rect.y), 1, 1};
    takeWorkCopies(*this);
    damaged = drawShape(*this, tool, true);
    if (tool == kToolPolygon) {
      gPointList.assign(1, gPaintAnchor);
      gPolygonButton = gEraseMode ? 3 : 1;
      stateFlags |= kImagePolygonDrawn;
      Stack* stack = getStack();
      if (stack && stack->window) gPlatform->capturePointer(static_cast<NativeWindow*>(stack->window));
    }
  } else if (tool == kToolCurve) {
    gPointList.assign(1, Point{lastPointerX, lastPointerY});
    stateFlags |= kImagePaintTracking;
  } else if (tool == kToolSelect) {
    selectMouseDown();
    return;
  }
  if (damaged.width && damaged.height) {
    readBackMask();
    redrawRect(Rect{int16_t(damaged.x + rect.x), int16_t(damaged.y + rect.y), damaged.width, damaged.height},
               false);
  }
}

void Image::paintMouseStillDown() {
  if (!gPlatform || !imagePixmap || !maskPixmap) return;
  if (gMagnifierRegionMoving) {
    dragMagnifierFrame(*this);
    return;
  }
  const int tool = toolInForce(this);
  if (tool == kToolSelect || (stateFlags & kImageMovingSelection)) {
    selectMouseStillDown();
    return;
  }
  Rect damaged;
  if (isStrokeTool(tool)) {
    damaged = stampStroke(*this, tool);
  } else if (tool == kToolPencil) {
    damaged = drawPencilLine(*this);
  } else if (tool == kToolCurve) {
    if (gPointList.empty() || gPointList.size() + 1 >= paintPointLimit()) return;
    const Point previous = gPointList.back();
    const Point now{lastPointerX, lastPointerY};
    gPointList.push_back(now);
    const Point from{int16_t(previous.x - rect.x), int16_t(previous.y - rect.y)};
    const Point to{int16_t(now.x - rect.x), int16_t(now.y - rect.y)};
    strokeLine(*this, from, to);
    damaged = grown(spanning(from.x, from.y, to.x, to.y), gLineWidth / 2 + 1);
  } else if (isShapeTool(tool) && gPaintWorkImage) {
    damaged = drawShape(*this, tool, tool != kToolPolygon);
  } else {
    return;
  }
  damaged = intersectRect(damaged, imageArea(*this));
  if (damaged.width && damaged.height) {
    readBackMask();
    redrawRect(Rect{int16_t(damaged.x + rect.x), int16_t(damaged.y + rect.y), damaged.width, damaged.height},
               false);
  }
}

void Image::paintMouseUp() {
  const int tool = toolInForce(this);
  const bool polygon = (stateFlags & kImagePolygonDrawn) != 0;
  stateFlags &= ~(kImagePaintTracking | kImagePolygonDrawn);
  if (gMagnifierRegionMoving) {
    gMagnifierRegionMoving = 0;
    return;
  }
  if (!gPlatform || !imagePixmap || !maskPixmap) return;
  if (tool == kToolSelect || (stateFlags & kImageMovingSelection)) {
    selectMouseUp();
    return;
  }
  if (isStrokeTool(tool) || tool == kToolPencil || tool == kToolBucket) return;
  if (polygon || tool == kToolPolygon) {
    // The rubber band to the pointer goes; the vertices make the polygon.
    restoreFromWorkCopies(*this, imageArea(*this));
    freeWorkCopies();
    gPlatform->releasePointer();
    finishPointList(*this);
    gEraseMode = 0;
  } else if (isShapeTool(tool)) {
    // The last press or drag drew the final shape (a constrained pointer stays where that put it).
    freeWorkCopies();
    readBackMask();
    redrawRect(rect, false);
    return;
  } else if (tool == kToolCurve) {
    finishPointList(*this);
  } else {
    return;
  }
  readBackMask();
  redrawRect(rect, false);
}

void Image::finishPaintGesture() {
  if (stateFlags & (kImagePaintTracking | kImagePolygonDrawn)) paintMouseUp();
}

void Image::addPolygonVertex() {
  if (!gPlatform || !imagePixmap || !maskPixmap) return;
  gPointList.push_back(Point{lastPointerX, lastPointerY});
  takeWorkCopies(*this);
  gPaintAnchor = Point{lastPointerX, lastPointerY};
  gShapeRect = Rect{int16_t(lastPointerX - rect.x), int16_t(lastPointerY - rect.y), 1, 1};
}
