// The abstract drawing target through which every object draws.
#pragma once
#include <cstdint>

#include "graphics/InkTable.h"
#include "graphics/LineStyle.h"  // the line styles, caps and joins of setLineStyle
#include "graphics/Path.h"
#include "platform/Bitmap.h"
#include "platform/Color.h"
#include "platform/Geometry.h"
#include "platform/Pixmap.h"

struct Gradient;      // a gradient fill laid over a box
struct PlatformFont;  // a font handle of the window-system layer

// Kinds a context answers from getKind.
inline constexpr int kScreenContextKind = 0;     // a pixmap, masked or off-screen context
inline constexpr int kRecordingContextKind = 2;  // records operations for printing and snapshots

// Fill kinds of setFillStyle.
enum FillKind : uint16_t {
  kFillSolid = 1,    // the foreground colour
  kFillPattern = 2,  // a pattern pixmap tiled from the pattern origin (solid without a pattern)
  kFillDimmed = 3,   // the dimmed fill of disabled controls
  kFillBack = 4,     // the back colour
};

// Element families (ThemeElement::kind) the callbacks below tell apart: an element naming an
// attached object, and kThemeElement10, whose content rectangle is empty.
enum ThemeElementKind : uint32_t {
  kThemeAttachedObject = 3,
  kThemeElement10 = 10,
};

// A native-look element: what to draw and where. Three leading words name the element; the
// window-system context alone reads the words after the rectangle.
struct ThemeElement {
  uint32_t kind = 0;   // the element family (kThemeAttachedObject: drawBorderCallback)
  uint32_t part = 0;   // the element or part code
  uint32_t state = 0;  // state bits
  Rect rect;
  Rect clip;
  uint32_t flags = 0;
  uint32_t values[3] = {0, 0, 0};
  const void* object = nullptr;  // the attached object of kThemeAttachedObject
};

// The EPS object's page for drawPostScript.
struct PostScriptPage {
  double x = 0, negatedY = 0;  // the object's position in points, y negated
  int16_t rotation = 0;
  double scaleX = 1, scaleY = 1;
  int16_t boxLeft = 0, boxBottom = 0;
  uint16_t boxWidth = 0, boxHeight = 0;  // the bounding box's size in points
  const char* prolog = nullptr;
  const char* text = nullptr;
  uint32_t headerLength = 0;   // offset of the first page (0 with fewer than two pages)
  const char* page = nullptr;  // the bytes of the page shown
  uint32_t pageLength = 0;
  uint16_t pageNumber = 1, pageCount = 1;  // the page shown (from 1) of how many
  const char* fontName = nullptr;
  uint16_t fontSize = 0, fontStyle = 0;
  PlatformFont* font = nullptr;
  const Rect* target = nullptr;
};

// Every object draws through a DrawContext: state changes (clip, origin, ink, opacity, colours,
// line and fill style, gradient, font) followed by drawing. Coordinates are device pixels after
// the origin is applied; every shape is clipped to the clip rectangle. State lasts until
// changed; layers nest, and every beginLayer is matched by one endLayer. Colours, dash arrays
// and element records are read during the call; a context that keeps them copies them.
class DrawContext {
 public:
  virtual ~DrawContext() = default;

  // Later drawing goes to a temporary surface that endLayer composites onto the target with the
  // ink and opacity in force now; callers then set ink 3 and opacity 255 inside. With force 0 a
  // context may skip the layer when ink and opacity need none.
  virtual void beginLayer(uint8_t force) = 0;
  virtual void endLayer() = 0;
  // 0 screen or pixmap, 2 recording.
  virtual int getKind() = 0;
  // The clip rectangle, in drawing coordinates as the origin in force maps them; a later origin
  // does not move it. Null is the whole area.
  virtual void setClip(const Rect* clip) = 0;
  // The clip rectangle, valid until the next clip change.
  virtual const Rect* getClip() = 0;
  // The clip becomes the whole drawing area.
  virtual void resetClip() = 0;
  // Later drawing is translated so that (x, y) lands on the target's (0, 0).
  virtual void setOrigin(int16_t x, int16_t y) = 0;
  // Called by nothing; kept for its place among the operations.
  virtual void reservedA() {}
  // Smoothed rendering of later lines, shapes and paths.
  virtual void setAntialiased(bool on) = 0;
  virtual void setInk(uint8_t ink) = 0;
  virtual uint8_t getInk() = 0;
  virtual void setOpacity(uint8_t opacity) = 0;
  virtual uint8_t getOpacity() = 0;
  virtual void setFont(const char* name, uint16_t size, uint16_t style, PlatformFont* font) = 0;
  virtual void setForeColor(const Color* color) = 0;
  // The colour behind opaque text, of the off dashes of kLineDoubleDashed and of kFillBack.
  virtual void setBackColor(const Color* color) = 0;
  // Dash lengths alternate on and off; the context copies them.
  virtual void setDashes(uint16_t offset, const uint8_t* lengths, uint16_t count) = 0;
  // kFillPattern without a pattern means kFillSolid.
  virtual void setFillStyle(FillKind kind, Pixmap pattern, int16_t x, int16_t y) = 0;
  // The values last set; kFillSolid, null, 0, 0 before any.
  virtual void getFillStyle(FillKind* kind, Pixmap* pattern, int16_t* x, int16_t* y) = 0;
  // Width 0 is the thinnest line; the defaults are (0, kLineSolid, kCapButt, kJoinBevel).
  virtual void setLineStyle(uint16_t width, LineStyle style, LineCap cap, LineJoin join) = 0;
  virtual void setMiterLimit(double limit) = 0;
  // Later fills use the gradient laid over the box; null ends gradient filling.
  virtual void setGradient(const Gradient* gradient, const Rect* box) = 0;

  virtual void drawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) = 0;
  // Connected lines through the points; an x of -32768 starts a new polyline.
  virtual void strokePolyline(const Point* points, uint16_t count, bool closed) = 0;
  virtual void drawSegments(const Segment* segments, uint16_t count) = 0;
  // Text from the baseline point (x, y); opaque fills the text's box with the back colour first;
  // twoByte text is UTF-16 in host order.
  virtual void drawText(int16_t x, int16_t y, const char* text, uint16_t length, PlatformFont* font,
                        bool opaque, bool twoByte) = 0;
  virtual void strokeRect(const Rect* rect) = 0;
  virtual void fillRect(const Rect* rect) = 0;
  virtual void fillRects(const Rect* rects, uint16_t count) = 0;
  virtual void fillPolygon(const Point* points, uint16_t count) = 0;
  // The corner size is the width and height of the corner ellipse, clamped to the rectangle.
  virtual void strokeRoundRect(const Rect* rect, uint16_t cornerSize) = 0;
  virtual void fillRoundRect(const Rect* rect, uint16_t cornerSize) = 0;
  // Angles in degrees counter-clockwise from the right-most point; an extent of 360 or more is
  // the whole oval.
  virtual void strokeArc(const Rect* rect, uint16_t start, uint16_t extent) = 0;
  virtual void strokeSector(const Rect* rect, uint16_t start, uint16_t extent) = 0;
  virtual void fillArc(const Rect* rect, uint16_t start, uint16_t extent) = 0;
  // Fills a path under the nonzero rule, or the even-odd rule with evenOdd set.
  virtual void fillPath(Path* path, bool evenOdd) = 0;
  virtual void strokePath(Path* path, bool closed) = 0;
  // A vector picture held as raw bytes, laid over the frame and shown within the destination;
  // copy asks a storing context to keep a private copy of the bytes.
  virtual void drawBitmap(const void* data, uint32_t size, bool copy, const Rect* frame,
                          const Rect* destination) = 0;
  virtual void drawPostScript(const PostScriptPage* page) = 0;
  // Copies (sx, sy, width, height) of the image to (dx, dy) through the 1-bit mask and the
  // 8-bit alpha plane when given, with the ink and opacity in force.
  virtual void drawImage(const Bitmap* maskBits, const Bitmap* alpha, Pixmap mask, Pixmap image, int16_t sx,
                         int16_t sy, uint16_t width, uint16_t height, int16_t dx, int16_t dy) = 0;
  // An unmasked image shown smaller than its natural size: `image` holds the reduced pixels,
  // `source` the full-size ones for targets that can use them.
  virtual void drawReducedImage(Pixmap source, Pixmap image, int16_t sx, int16_t sy, uint16_t width,
                                uint16_t height, int16_t dx, int16_t dy, uint16_t shownWidth,
                                uint16_t shownHeight, uint16_t naturalWidth, uint16_t naturalHeight) = 0;
  virtual int32_t measureText(PlatformFont* font, const char* text, uint16_t length, bool twoByte) = 0;
  // Applies an 8-bit alpha plane to what was drawn, within the clip, so a window shaped by an
  // image's alpha shows its per-pixel transparency.
  virtual void applyAlphaPlane(const Bitmap* alpha, uint16_t width, uint16_t height) = 0;
  virtual void drawThemeElement(int kind, const ThemeElement* element) = 0;
  // drawImage without bitmaps and mask.
  virtual void drawPixmap(Pixmap pixmap, int16_t dx, int16_t dy, int16_t sx, int16_t sy, uint16_t width,
                          uint16_t height) = 0;
  virtual void drawExternalImage(void* handle, int16_t dx, int16_t dy, int16_t sx, int16_t sy, uint16_t width,
                                 uint16_t height) = 0;
  // The pixels drawn so far, held until unlockBitmap; null when the context has none.
  virtual Bitmap* lockBitmap() = 0;
  virtual void unlockBitmap(Bitmap* bitmap) = 0;
  // Used only by the flattening of a recording on its raster context.
  virtual uintptr_t detachResult() = 0;
  virtual void resetForRedraw() = 0;
  // Bits per pixel of the target; 1 is monochrome.
  virtual uint16_t getDepth() = 0;
  // Default colours of the target: foreground, background, disabled frames, fill.
  virtual const Color* getForeColor() = 0;
  virtual const Color* getBackColor() = 0;
  virtual const Color* getDisabledColor() = 0;
  virtual const Color* getDefaultFillColor() = 0;
};

// The content rectangle of a native-look element: for kThemeElement10 the out rectangle's width
// and height become 0 (its position is left as it was); otherwise it is a copy of the in
// rectangle.
void elementContentRectCallback(uintptr_t unused, int kind, const Rect* in, Rect* out);

// Draws a border n pixels wide that grows inward: the rectangle is stroked n times, inset by one
// pixel after each stroke. Waiting: a kThemeAttachedObject element naming an object is to let
// that object draw its plain border; until objects draw, it gets the stroked border too.
void drawBorderCallback(DrawContext* context, const ThemeElement* element, const Rect* rect, uint16_t n);
