// The scaled drawing context: drawing in unmagnified coordinates reaches an inner context
// magnified by a whole factor.
#pragma once
#include <cstdint>

#include "graphics/DrawContext.h"

// Wraps an inner context (not owned) and multiplies coordinates, sizes, line widths, dash
// lengths (held at 255) and offsets, fonts, patterns, gradients, paths and images by the factor. Patterns
// and gradients set on it are magnified into copies that live until the context goes, so the
// inner context may keep referring to them; magnified images live for one call. A recording
// context is refused as the inner context, because what it records must outlive the recording
// and the magnified copies do not: such a scaled context draws nothing and isUsable answers
// false. Record unmagnified and replay through a scaled context instead.
class ScaledDrawContext : public DrawContext {
 public:
  ScaledDrawContext(DrawContext* inner, uint16_t factor);
  ~ScaledDrawContext() override;
  ScaledDrawContext(const ScaledDrawContext&) = delete;
  ScaledDrawContext& operator=(const ScaledDrawContext&) = delete;

  bool isUsable() const { return inner_ != nullptr; }
  uint16_t factor() const { return static_cast<uint16_t>(factor_); }
  // Magnified patterns and gradients kept so far.
  size_t cachedPatternCount() const;
  size_t cachedGradientCount() const;

  // The rectangle times the factor (16-bit); with a negative factor, divided by it and widened
  // to whole units so that it covers the whole of the magnified rectangle.
  static Rect scaleRect(const Rect& rect, int32_t factor);

  void beginLayer(uint8_t force) override;
  void endLayer() override;
  int getKind() override;
  void setClip(const Rect* clip) override;
  const Rect* getClip() override;
  void resetClip() override;
  void setOrigin(int16_t x, int16_t y) override;
  void reservedA() override;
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
  // Drawn magnified from the reduced pixels, like drawImage without mask.
  void drawReducedImage(Pixmap source, Pixmap image, int16_t sx, int16_t sy, uint16_t width, uint16_t height,
                        int16_t dx, int16_t dy, uint16_t shownWidth, uint16_t shownHeight,
                        uint16_t naturalWidth, uint16_t naturalHeight) override;
  int32_t measureText(PlatformFont* font, const char* text, uint16_t length, bool twoByte) override;
  void applyAlphaPlane(const Bitmap* alpha, uint16_t width, uint16_t height) override;
  // Drawn at natural size into an off-screen context, then magnified onto the inner context.
  void drawThemeElement(int kind, const ThemeElement* element) override;
  // Drawn magnified, like drawImage without bitmaps and mask.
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

 private:
  struct PatternNode;
  struct GradientNode;

  int16_t up(int32_t value) const { return static_cast<int16_t>(value * static_cast<int32_t>(factor_)); }
  uint16_t upSize(uint32_t value) const { return static_cast<uint16_t>(value * factor_); }
  Rect upRect(const Rect* rect) const { return scaleRect(*rect, static_cast<int32_t>(factor_)); }

  DrawContext* inner_;
  uint32_t factor_;
  PatternNode* patterns_ = nullptr;  // in the order they were set
  PatternNode* lastPattern_ = nullptr;
  GradientNode* gradients_ = nullptr;
  GradientNode* lastGradient_ = nullptr;
  PlatformFont* font_ = nullptr;  // the magnified font of the last setFont
  Rect clip_;
};
