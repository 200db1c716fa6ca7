// The waiting drawing context: its state, its measuring and its answers.
#include "platform/NativeDrawContext.h"

#include "platform/Platform.h"

NativeDrawContext::NativeDrawContext(Platform* platform, Pixmap target, Bitmap* alphaMask,
                                     bool ownsTarget)
    : platform_(platform), target_(target), alphaMask_(alphaMask), ownsTarget_(ownsTarget) {
  clip_ = wholeArea();
  if (platform_) {
    foreColor_ = platform_->defaultForeColor;
    backColor_ = platform_->defaultBackColor;
  }
}

NativeDrawContext::~NativeDrawContext() {
  if (ownsTarget_) deletePixmap(target_);
}

Rect NativeDrawContext::wholeArea() const {
  Rect area;
  if (target_) {
    area.width = target_->bits.width;
    area.height = target_->bits.height;
  }
  return area;
}

void NativeDrawContext::beginLayer(uint8_t) { ++layerDepth_; }
void NativeDrawContext::endLayer() {
  if (layerDepth_ > 0) --layerDepth_;
}
int NativeDrawContext::getKind() { return kScreenContextKind; }
void NativeDrawContext::setClip(const Rect* clip) { clip_ = clip ? *clip : wholeArea(); }
const Rect* NativeDrawContext::getClip() { return &clip_; }
void NativeDrawContext::resetClip() { clip_ = wholeArea(); }
void NativeDrawContext::setOrigin(int16_t x, int16_t y) {
  originX_ = x;
  originY_ = y;
}
void NativeDrawContext::setAntialiased(bool on) { antialiased_ = on; }
void NativeDrawContext::setInk(uint8_t ink) { ink_ = ink; }
uint8_t NativeDrawContext::getInk() { return ink_; }
void NativeDrawContext::setOpacity(uint8_t opacity) { opacity_ = opacity; }
uint8_t NativeDrawContext::getOpacity() { return opacity_; }
void NativeDrawContext::setFont(const char*, uint16_t, uint16_t, PlatformFont* font) { font_ = font; }
void NativeDrawContext::setForeColor(const Color* color) {
  if (color) foreColor_ = *color;
}
void NativeDrawContext::setBackColor(const Color* color) {
  if (color) backColor_ = *color;
}
void NativeDrawContext::setDashes(uint16_t, const uint8_t*, uint16_t) {}
void NativeDrawContext::setFillStyle(uint16_t kind, Pixmap pattern, int16_t x, int16_t y) {
  fillKind_ = kind == kFillPattern && !pattern ? static_cast<uint16_t>(kFillSolid) : kind;
  fillPattern_ = pattern;
  fillX_ = x;
  fillY_ = y;
}
void NativeDrawContext::getFillStyle(uint16_t* kind, Pixmap* pattern, int16_t* x, int16_t* y) {
  if (kind) *kind = fillKind_;
  if (pattern) *pattern = fillPattern_;
  if (x) *x = fillX_;
  if (y) *y = fillY_;
}
void NativeDrawContext::setLineStyle(uint16_t width, uint16_t style, uint16_t cap, uint16_t join) {
  lineWidth_ = width;
  lineStyle_ = style;
  lineCap_ = cap;
  lineJoin_ = join;
}
void NativeDrawContext::setMiterLimit(double limit) { miterLimit_ = limit; }
void NativeDrawContext::setGradient(const Gradient*, const Rect*) {}

// Waiting: every drawing operation below draws once the software context lands.
void NativeDrawContext::drawLine(int16_t, int16_t, int16_t, int16_t) {}
void NativeDrawContext::strokePolyline(const Point*, uint16_t, bool) {}
void NativeDrawContext::drawSegments(const Segment*, uint16_t) {}
void NativeDrawContext::drawText(int16_t, int16_t, const char*, uint16_t, PlatformFont*, bool, bool) {}
void NativeDrawContext::strokeRect(const Rect*) {}
void NativeDrawContext::fillRect(const Rect*) {}
void NativeDrawContext::fillRects(const Rect*, uint16_t) {}
void NativeDrawContext::fillPolygon(const Point*, uint16_t) {}
void NativeDrawContext::strokeRoundRect(const Rect*, uint16_t) {}
void NativeDrawContext::fillRoundRect(const Rect*, uint16_t) {}
void NativeDrawContext::strokeArc(const Rect*, uint16_t, uint16_t) {}
void NativeDrawContext::strokeSector(const Rect*, uint16_t, uint16_t) {}
void NativeDrawContext::fillArc(const Rect*, uint16_t, uint16_t) {}
void NativeDrawContext::fillPath(Path*, bool) {}
void NativeDrawContext::strokePath(Path*, bool) {}
void NativeDrawContext::drawBitmap(const void*, uint32_t, bool, const Rect*, const Rect*) {}
void NativeDrawContext::drawPostScript(const PostScriptPage*) {}
void NativeDrawContext::drawImage(const Bitmap*, const Bitmap*, Pixmap, Pixmap, int16_t, int16_t,
                                  uint16_t, uint16_t, int16_t, int16_t) {}
void NativeDrawContext::drawReducedImage(Pixmap, Pixmap, int16_t, int16_t, uint16_t, uint16_t,
                                         int16_t, int16_t, uint16_t, uint16_t, uint16_t, uint16_t) {}
void NativeDrawContext::applyAlphaPlane(const Bitmap*, uint16_t, uint16_t) {}
void NativeDrawContext::drawThemeElement(int, const ThemeElement*) {}
void NativeDrawContext::drawPixmap(Pixmap, int16_t, int16_t, int16_t, int16_t, uint16_t, uint16_t) {}
void NativeDrawContext::drawExternalImage(void*, int16_t, int16_t, int16_t, int16_t, uint16_t,
                                          uint16_t) {}

int32_t NativeDrawContext::measureText(PlatformFont* font, const char* text, uint16_t length,
                                       bool twoByte) {
  return platform_ ? platform_->measureText(font, reinterpret_cast<const uint8_t*>(text), length,
                                            twoByte)
                   : 0;
}

// Waiting: nothing has been drawn, so there are no pixels to hand out.
Bitmap* NativeDrawContext::lockBitmap() { return nullptr; }
void NativeDrawContext::unlockBitmap(Bitmap*) {}
uintptr_t NativeDrawContext::detachResult() { return 0; }
void NativeDrawContext::resetForRedraw() {}

uint16_t NativeDrawContext::getDepth() { return target_ ? target_->bits.depth : 32; }

const Color* NativeDrawContext::getForeColor() {
  return platform_ ? &platform_->defaultForeColor : &foreColor_;
}
const Color* NativeDrawContext::getBackColor() {
  return platform_ ? &platform_->defaultBackColor : &backColor_;
}
const Color* NativeDrawContext::getDisabledColor() {
  return platform_ ? &platform_->disabledColor : &foreColor_;
}
const Color* NativeDrawContext::getDefaultFillColor() {
  return platform_ ? &platform_->defaultFillColor : &backColor_;
}
