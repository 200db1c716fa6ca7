// The drawing context the window-system layer hands out for pixmaps, masked pixmaps and
// off-screen areas.
#pragma once
#include "graphics/DrawContext.h"

class Platform;

// Waiting: drawing comes with the software drawing context (compositing, paths, the rasterizer
// and gradients). Until then this context keeps the drawing state it is given, measures text
// through the layer's fonts, answers its target's depth and the layer's default colours, and
// draws nothing; lockBitmap answers null, as it holds no drawn pixels to give.
class NativeDrawContext : public DrawContext {
 public:
  // A context drawing into `target` (kept by the caller), or, with ownsTarget, into a pixmap the
  // context frees when it goes. `alphaMask`, when given, is the alpha plane that drawing marks.
  NativeDrawContext(Platform* platform, Pixmap target, Bitmap* alphaMask, bool ownsTarget);
  ~NativeDrawContext() override;
  NativeDrawContext(const NativeDrawContext&) = delete;
  NativeDrawContext& operator=(const NativeDrawContext&) = delete;

  Pixmap target() const { return target_; }
  Bitmap* alphaMask() const { return alphaMask_; }
  int layerDepth() const { return layerDepth_; }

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
  void setFillStyle(uint16_t kind, Pixmap pattern, int16_t x, int16_t y) override;
  void getFillStyle(uint16_t* kind, Pixmap* pattern, int16_t* x, int16_t* y) override;
  void setLineStyle(uint16_t width, uint16_t style, uint16_t cap, uint16_t join) override;
  void setMiterLimit(double limit) override;
  void setGradient(const Gradient* gradient, const Rect* box) override;
  void drawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) override;
  void strokePolyline(const Point* points, uint16_t count, bool closed) override;
  void drawSegments(const Segment* segments, uint16_t count) override;
  void drawText(int16_t x, int16_t y, const char* text, uint16_t length, PlatformFont* font,
                bool opaque, bool twoByte) override;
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
  void drawReducedImage(Pixmap source, Pixmap image, int16_t sx, int16_t sy, uint16_t width,
                        uint16_t height, int16_t dx, int16_t dy, uint16_t shownWidth,
                        uint16_t shownHeight, uint16_t naturalWidth, uint16_t naturalHeight) override;
  int32_t measureText(PlatformFont* font, const char* text, uint16_t length, bool twoByte) override;
  void applyAlphaPlane(const Bitmap* alpha, uint16_t width, uint16_t height) override;
  void drawThemeElement(int kind, const ThemeElement* element) override;
  void drawPixmap(Pixmap pixmap, int16_t dx, int16_t dy, int16_t sx, int16_t sy, uint16_t width,
                  uint16_t height) override;
  void drawExternalImage(void* handle, int16_t dx, int16_t dy, int16_t sx, int16_t sy,
                         uint16_t width, uint16_t height) override;
  Bitmap* lockBitmap() override;
  void unlockBitmap(Bitmap* bitmap) override;
  uintptr_t detachResult() override;
  void resetForRedraw() override;
  uint16_t getDepth() override;
  const Color* getForeColor() override;
  const Color* getBackColor() override;
  const Color* getDisabledColor() override;
  const Color* getDefaultFillColor() override;

 private:
  Rect wholeArea() const;

  Platform* platform_;
  Pixmap target_;
  Bitmap* alphaMask_;
  bool ownsTarget_;
  Rect clip_;
  int16_t originX_ = 0, originY_ = 0;
  bool antialiased_ = false;
  uint8_t ink_ = kInkCopy;
  uint8_t opacity_ = 255;
  int layerDepth_ = 0;
  PlatformFont* font_ = nullptr;
  Color foreColor_, backColor_;
  uint16_t fillKind_ = kFillSolid;
  Pixmap fillPattern_ = nullptr;
  int16_t fillX_ = 0, fillY_ = 0;
  uint16_t lineWidth_ = 0, lineStyle_ = kLineSolid, lineCap_ = kCapButt, lineJoin_ = kJoinBevel;
  double miterLimit_ = 0;
};
