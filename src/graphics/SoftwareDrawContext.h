// The drawing context that renders every drawing operation onto 32-bit premultiplied pixels.
#pragma once
#include <cstdint>
#include <vector>

#include "graphics/DrawContext.h"
#include "graphics/Rasterizer.h"

class FontService;

// Draws into a 32-bit bitmap of premultiplied 0xAARRGGBB pixels: shapes and paths through the
// rasterizer (anti-aliased, or with coverage cut at one half when smoothing is off), width-0
// lines as its own one-pixel lines, text through the font service, images and layers through
// the compositing operator of the ink at the opacity in force.
//
// Coordinates: drawing coordinates minus the origin are device pixels of the target. The clip
// rectangle is given and answered in drawing coordinates, like the shapes, and kept in device
// pixels as it was when set (a later origin does not move it); every operation draws only
// inside it.
//
// Paint: fills and strokes use the fill kind (1 the fore colour, 2 the pattern tiled from the
// pattern origin, 3 the fore colour at half strength, 4 the back colour); text uses the fore
// colour; the off dashes of line style 3 use the back colour. Colours are opaque and taken from
// their 16-bit components.
//
// A target of depth 24 is opaque: the opaque-destination operators apply and its alpha stays
// 255. Layers are 32-bit surfaces with alpha covering the clip at their beginning. A context
// without a target (or with one that is not 32 bits per pixel) keeps its state and draws
// nothing.
class SoftwareDrawContext : public DrawContext {
 public:
  // The colours a context starts with and answers as its defaults, in the layer's order.
  struct DefaultColors {
    Color back, fore, disabled, fill;
  };

  // Black on white, grey for disabled frames.
  static DefaultColors blackOnWhite();

  // A context on `target` (kept by the caller). `opaque` makes a 32-bit target count as having
  // no alpha (depth 24 always does). `alphaPlane`, when given (8 or 1 bits per pixel, the
  // target's size), is marked opaque wherever drawing reaches the target. `fonts` measures and
  // draws text (null: no text).
  SoftwareDrawContext(Bitmap* target, bool opaque, Bitmap* alphaPlane, FontService* fonts,
                      const DefaultColors& defaults = blackOnWhite());
  ~SoftwareDrawContext() override;
  SoftwareDrawContext(const SoftwareDrawContext&) = delete;
  SoftwareDrawContext& operator=(const SoftwareDrawContext&) = delete;

  Bitmap* targetBitmap() const { return target_; }
  // Layers begun and not yet ended, counting those that were skipped.
  size_t layerDepth() const { return layers_.size(); }

  void beginLayer(uint8_t force) override;
  void endLayer() override;
  int getKind() override;
  void setClip(const Rect* clip) override;
  const Rect* getClip() override;
  void resetClip() override;
  void setOrigin(int16_t x, int16_t y) override;
  void setAntialiased(bool on) override;
  void setInk(uint8_t ink) override;
  uint8_t getInk() override;
  void setOpacity(uint8_t opacity) override;
  uint8_t getOpacity() override;
  void setFont(const char* name, uint16_t size, uint16_t style, PlatformFont* font) override;
  void setForeColor(const Color* color) override;
  void setBackColor(const Color* color) override;
  void setDashes(uint16_t offset, const uint8_t* lengths, uint16_t count) override;
  void setFillStyle(FillKind kind, Pixmap pattern, int16_t x, int16_t y) override;
  void getFillStyle(FillKind* kind, Pixmap* pattern, int16_t* x, int16_t* y) override;
  void setLineStyle(uint16_t width, LineStyle style, LineCap cap, LineJoin join) override;
  void setMiterLimit(double limit) override;
  void setGradient(const Gradient* gradient, const Rect* box) override;
  void drawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) override;
  void strokePolyline(const Point* points, uint16_t count, bool closed) override;
  void drawSegments(const Segment* segments, uint16_t count) override;
  void drawText(int16_t x, int16_t y, const char* text, uint16_t length, PlatformFont* font, bool opaque,
                bool twoByte) override;
  void strokeRect(const Rect* rect) override;
  void fillRect(const Rect* rect) override;
  void fillRects(const Rect* rects, uint16_t count) override;
  void fillPolygon(const Point* points, uint16_t count) override;
  void strokeRoundRect(const Rect* rect, uint16_t cornerSize) override;
  void fillRoundRect(const Rect* rect, uint16_t cornerSize) override;
  void strokeArc(const Rect* rect, uint16_t start, uint16_t extent) override;
  void strokeSector(const Rect* rect, uint16_t start, uint16_t extent) override;
  void fillArc(const Rect* rect, uint16_t start, uint16_t extent) override;
  void fillPath(Path* path, bool evenOdd) override;
  void strokePath(Path* path, bool closed) override;
  void drawBitmap(const void* data, uint32_t size, bool copy, const Rect* frame,
                  const Rect* destination) override;
  void drawPostScript(const PostScriptPage* page) override;
  void drawImage(const Bitmap* maskBits, const Bitmap* alpha, Pixmap mask, Pixmap image, int16_t sx,
                 int16_t sy, uint16_t width, uint16_t height, int16_t dx, int16_t dy) override;
  void drawReducedImage(Pixmap source, Pixmap image, int16_t sx, int16_t sy, uint16_t width, uint16_t height,
                        int16_t dx, int16_t dy, uint16_t shownWidth, uint16_t shownHeight,
                        uint16_t naturalWidth, uint16_t naturalHeight) override;
  int32_t measureText(PlatformFont* font, const char* text, uint16_t length, bool twoByte) override;
  void applyAlphaPlane(const Bitmap* alpha, uint16_t width, uint16_t height) override;
  void drawThemeElement(int kind, const ThemeElement* element) override;
  void drawPixmap(Pixmap pixmap, int16_t dx, int16_t dy, int16_t sx, int16_t sy, uint16_t width,
                  uint16_t height) override;
  void drawExternalImage(void* handle, int16_t dx, int16_t dy, int16_t sx, int16_t sy, uint16_t width,
                         uint16_t height) override;
  Bitmap* lockBitmap() override;
  void unlockBitmap(Bitmap* bitmap) override;
  uintptr_t detachResult() override;
  void resetForRedraw() override;
  uint16_t getDepth() override;
  const Color* getForeColor() override;
  const Color* getBackColor() override;
  const Color* getDisabledColor() override;
  const Color* getDefaultFillColor() override;

 protected:
  // Ends every layer still open, compositing each onto the one below.
  void endAllLayers();

 private:
  // A surface drawing lands on: the target, or a layer. Pixel (0, 0) of its bits is the device
  // pixel (x, y).
  struct Surface {
    Bitmap* bits = nullptr;
    int32_t x = 0, y = 0;
    bool opaque = false;
  };
  // One beginLayer: a surface of its own (own), or none when the layer was skipped.
  struct Layer {
    Surface surface;
    uint8_t ink = kInkCopy, opacity = 255;
    bool own = false;
  };
  // What fills and strokes put on the pixels.
  struct Paint {
    FillKind kind = kFillSolid;
    uint32_t color = 0;  // premultiplied, for every kind but the pattern
    Pixmap pattern = nullptr;
    int32_t patternX = 0, patternY = 0;  // device position of the pattern's pixel (0, 0)
  };
  struct CompositeSink;
  struct GradientSink;

  Surface& surface();
  // The clip within the surface and the target, in device pixels; false when nothing is left.
  bool drawableArea(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom);
  // The drawable area as a rasterizer clip in drawing coordinates.
  bool rasterClip(PathRect& clip);
  Paint fillPaint() const;
  Paint colorPaint(const Color& color) const;
  // Fills `out` with `count` source pixels of the paint from device (x, y) on.
  void paintPixels(const Paint& paint, int32_t x, int32_t y, int32_t count, uint32_t* out) const;
  // Composites `count` source pixels onto the surface from device (x, y) at the opacity, keeps
  // a depth-24 target opaque and marks the alpha plane when the surface is the target.
  void compositePixels(Surface& target, int32_t x, int32_t y, int32_t count, const uint32_t* source,
                       uint8_t ink, uint32_t opacity);
  // compositePixels with `count` pixels of one colour.
  void fillPixels(Surface& target, int32_t x, int32_t y, int32_t count, uint32_t color, uint8_t ink,
                  uint32_t opacity);

  // Fills or strokes a path in drawing coordinates with the paint of the fill style.
  void fillShape(const Path* path, bool evenOdd);
  // Fills whole pixels of a rectangle in drawing coordinates with a paint.
  void fillBox(const Rect& rect, const Paint& paint);
  void strokeShape(const Path* path);
  void rasterize(const Path* path, bool evenOdd, const StrokeStyle* stroke, const Paint& paint);
  // Paints the gradient over its box within the clip under the coverage that `render`
  // (SpanSink*, const PathRect& clip) delivers, composited with the ink and opacity.
  template <typename Render>
  void paintGradient(Render render);
  // One-pixel lines along the path (curves cut into chords), dashed as the line style says.
  void strokeHairline(const Path* path);
  // Draws the pixels (keys of row and column) fully covered; `distinct` promises that each
  // comes once, in order along a line, and that the paint is a colour.
  void drawPixelRuns(std::vector<int64_t>& pixels, const Paint& paint, bool distinct);
  void drawImagePixels(const Bitmap* maskBits, const Bitmap* alpha, Pixmap mask, Pixmap image, int32_t sx,
                       int32_t sy, int32_t width, int32_t height, int32_t dx, int32_t dy);
  // The dash lengths rotated to start at the dash offset, drawn element first; false for a
  // solid line. With `complement` the pattern of the gaps instead.
  bool dashPattern(bool complement, std::vector<int32_t>& lengths) const;

  Bitmap* target_;
  bool opaque_;
  Bitmap* alphaPlane_;
  FontService* fonts_;
  DefaultColors defaults_;
  Surface root_;
  std::vector<Layer> layers_;
  std::vector<uint32_t> rowBuffer_;
  std::vector<uint32_t> solidPixels_;  // one colour, for fills
  uint32_t solidColor_ = 0;
  Rect clip_;           // in device pixels
  Rect clipInDrawing_;  // what getClip answers
  int16_t originX_ = 0, originY_ = 0;
  bool antialiased_ = false;
  uint8_t ink_ = kInkCopy;
  uint8_t opacity_ = 255;
  PlatformFont* font_ = nullptr;
  Color foreColor_, backColor_;
  FillKind fillKind_ = kFillSolid;
  Pixmap fillPattern_ = nullptr;
  int16_t fillX_ = 0, fillY_ = 0;
  uint16_t lineWidth_ = 0;
  LineStyle lineStyle_ = kLineSolid;
  LineCap lineCap_ = kCapButt;
  LineJoin lineJoin_ = kJoinBevel;
  double miterLimit_ = 10.0;
  std::vector<uint8_t> dashes_;
  uint16_t dashOffset_ = 0;
  const Gradient* gradient_ = nullptr;
  Rect gradientBox_;
};
