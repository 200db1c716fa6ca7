// Vector graphics: rectangles, ovals, regular polygons, point shapes and pictures, with their
// strokes, dashes, arrows, markers, gradients and label.
#pragma once
#include <cstdint>

#include "objects/Control.h"

class FramePicture;
class GraphicEditor;
struct Gradient;

// The shape a graphic holds: the low three bits of its flags.
enum GraphicStyle : uint32_t {
  kGraphicRectangle = 0,
  kGraphicRoundRect = 1,
  kGraphicPolygon = 2,
  kGraphicCurve = 3,
  kGraphicOval = 4,
  kGraphicRegular = 5,
  kGraphicLine = 6,
  kGraphicPicture = 7,
};

// Bits of the flags word that graphics use besides the base ones.
inline constexpr uint32_t kGraphicFilled = 0x40;
inline constexpr uint32_t kGraphicLabelCentred = 0x200;
inline constexpr uint32_t kGraphicLabelRight = 0x400;
inline constexpr uint32_t kGraphicCapRound = 0x4000;
inline constexpr uint32_t kGraphicJoinA = 0x8000;
inline constexpr uint32_t kGraphicJoinB = 0x10000;
inline constexpr uint32_t kGraphicJoinMask = 0x18000;
inline constexpr uint32_t kGraphicMarkersShown = 0x20000;
inline constexpr uint32_t kGraphicMarkersFilled = 0x40000;
inline constexpr uint32_t kGraphicRectLocked = 0x80000;
inline constexpr uint32_t kGraphicHasDashes = 0x100000;
inline constexpr uint32_t kGraphicStartArrow = 0x200000;
inline constexpr uint32_t kGraphicEndArrow = 0x400000;
inline constexpr uint32_t kGraphicShowLabel = 0x800000;
inline constexpr uint32_t kGraphicAntialiased = 0x1000000;
inline constexpr uint32_t kGraphicHasLabel = 0x2000000;
inline constexpr uint32_t kGraphicCapSquare = 0x4000000;
inline constexpr uint32_t kGraphicFillRuleMask = 0x30000000;
inline constexpr uint32_t kGraphicFillRule0 = 0x10000000;
inline constexpr uint32_t kGraphicFillRule1 = 0x20000000;
inline constexpr uint32_t kGraphicFillRule2 = 0x30000000;

// The state bit of a graphic whose line, polygon or curve is being drawn by the pointer.
inline constexpr uint32_t kGraphicDrawingPoints = 0x2000;

// The editMode keywords: no editor, the two gradient editors, the vertex editor; either gradient
// editor reads back as the gradient word.
inline constexpr char kEditModeNoneWord[] = "none";
inline constexpr char kEditModeFillGradientWord[] = "fillgradient";
inline constexpr char kEditModeStrokeGradientWord[] = "strokegradient";
inline constexpr char kEditModePointsWord[] = "points";
inline constexpr char kEditModeGradientWord[] = "gradient";

// The number of directions a line drawn with Shift held keeps to.
extern uint16_t gAngleSteps;
// Where the segment being drawn starts: the corner a line starts from, a polygon's last vertex.
extern Point gLineAnchor;

// The x of a point that separates sub-paths; its y is ignored.
inline constexpr int16_t kSubpathSeparator = -32768;
// The most sides a regular polygon has: its cache holds one point more, counted in 16 bits.
inline constexpr uint16_t kMaximumSideCount = 65534;
// The miter limit of a new graphic; a graphic with it stores none in its extended block.
inline constexpr float kDefaultMiterLimit = 10.0f;

class Graphic : public Control {
 public:
  // A rectangle, filled, round cap and join, anti-aliased, fill rule 0, label centred.
  Graphic();
  // Copies the numbers, flags, points, markers, dashes, label, miter limit, both gradients and
  // a picture of the same data; the copy has no editor, polygon cache or scale source.
  Graphic(const Graphic& other);
  ~Graphic() override;
  ObjectType getType() const override { return kGraphicType; }
  const char* getTypeName() const override { return "graphic"; }
  BaseObject* clone(bool sendNewMessage, int position) override {
    return cloneControl(*this, sendNewMessage, position);
  }

  // --- Record (GraphicRecord.cpp) ---
  // The tag-18 record; options bit 1 drops the ids, bit 2 forces the extended block. Answers 0
  // or the first stream error.
  int save(FileStream* stream, uint32_t options) override;
  int saveExtendedData(BlockWriter& writer, bool dropIds) override;
  // Reads the record after its tag into fresh arrays; the first stream error ends it.
  int load(FileStream* stream, const char* versionText) override;
  int loadExtendedData(BlockReader& reader, const char* versionText, uint32_t bytesLeft) override;

  // --- Properties (GraphicProperties.cpp) ---
  int getProperty(uint32_t cardId, int code, ScriptValue& value, StringRef key, bool effective) override;
  int setProperty(uint32_t cardId, int code, ScriptValue& value, StringRef name, StringRef key,
                  bool raw) override;

  // --- Pointer and editing (GraphicEdit.cpp) ---
  // While a polygon is drawn a press fixes the moving vertex (or, on the first vertex, ends the
  // polygon); otherwise the press message, then the editor's handles or, in the edit tools, the
  // selection, moves and resizes of any control.
  bool mouseDown(uint16_t button) override;
  bool mouseUp(uint16_t button) override;
  // A double click ends a polygon being drawn, without the vertex under the pointer.
  bool mouseDoubleUp(uint16_t button) override;
  // Draws the points of a new line, polygon or curve (a line's direction held to gAngleSteps
  // with Shift), or drags an editor's handle, or moves as any control.
  bool mouseMove(int16_t x, int16_t y) override;
  // Moves a point; with update, closes a filled polygon, recomputes the rect and redraws.
  // Nothing when the point is there already.
  void setPoint(uint16_t index, int16_t x, int16_t y, bool update);
  GraphicEditor* getEditor() const { return editor; }

  // --- Drawing (GraphicDraw.cpp) ---
  // Fill, stroke with its dashes and arrow heads, markers, label and border, under the
  // graphic's anti-aliasing; unless nested, in a layer of the ink and blend level, followed by
  // the selection handles.
  void draw(DrawContext* context, const Rect& clip, bool nested) override;
  // Each run between separators with more than one point, closed when the graphic is filled.
  void strokeSubpaths(DrawContext* context, const Point* array, uint16_t count);
  // Under fill rule 1 or 2 with anti-aliasing, one path of every run by that rule; otherwise
  // each run of more than two points that spans both axes as its own polygon.
  void fillSubpaths(DrawContext* context, const Point* array, uint16_t count);
  // A filled triangle beyond the tip, pointing away from `from`; nothing for arrow size 0 or
  // equal points.
  void drawArrowHead(DrawContext* context, Point tip, Point from);

  // --- Geometry ---
  // Moves the points with a rect of the same size, else scales them from the scale source into
  // the new shape rect; the polygon cache is dropped.
  void setRect(const Rect& newRect) override;
  // A gradient's three points follow the rect as the points do: moved with a rect of the same
  // size, else scaled from the gradient's reference (taken from the current shape rect when it
  // holds none) into the new shape rect; an axis of reference size 0 stays.
  void rescaleGradient(Gradient* gradient, const Rect& newRect);
  // Mirror the scale source and each gradient's reference within their reference boxes; the
  // points follow at the next setRect, which a resize makes right after a flip.
  void flipHorizontal() override;
  void flipVertical() override;
  // Whether the test rect meets the shape: any part of it for a test rect wider or higher than
  // 2 pixels, else its top-left point against the outline, or the inside of a filled shape.
  bool hitTest(const Rect& area) override;
  // How far a stroke, its caps and arrow heads reach beyond the shape rect.
  int32_t getStrokeOutset() const;
  int32_t getArrowExtent() const;
  // The rect a shape rect covers when drawn, and its inverse for a rect imposed from outside.
  Rect getDrawRect(const Rect& shape) const;
  Rect getShapeRect(const Rect& drawn) const;
  // For point styles without rect lock: the rect follows the points' bounds.
  void recomputeRect();
  // The bounds of a point array (separators skipped); false when it has no point.
  static bool getPointBounds(const Point* points, uint16_t count, int32_t& minX, int32_t& minY, int32_t& maxX,
                             int32_t& maxY);
  // For the polygon style and more than one point: every open sub-path gets a copy of its first
  // point; the array grows by the number closed. False when memory ran out (nothing changed).
  bool closeSubpaths(Point*& array, uint16_t& count);
  // The rect the shape is drawn in: the rect inside the focus border (in the look that draws
  // one), the border and half the stroke.
  Rect getDrawingRect() const;
  // The regular polygon's vertices on the drawing rect's ellipse, the first repeated last;
  // false when memory ran out.
  bool buildPolygonCache();
  void dropScaleSource();
  void dropPolygonCache();

  // --- Encodings of the flags (the DrawContext codes) ---
  uint16_t getLineCap() const;
  // 0 round, 256 square, 512 butt; any other value changes nothing.
  void setLineCap(uint16_t cap);
  uint16_t getLineJoin() const;
  void setLineJoin(uint16_t join);
  uint16_t getFillRule() const;
  void setFillRule(uint16_t rule);
  // The label when one is stored, else the name.
  StringRef getLabel() const;

  uint16_t getPointCount() const { return pointCount; }
  Point* getPoints() const { return points; }
  Gradient* getFillGradient() const { return fillGradient; }

  uint16_t lineSize = 1;
  uint16_t rotation = 0;
  uint16_t arcStart = 0;
  uint16_t arcSweep = 360;
  uint16_t cornerRadius = 15;
  uint16_t arrowSize = 3;
  uint16_t sideCount = 4;
  uint16_t dashCount = 0;
  uint16_t polygonCacheCount = 0;
  uint16_t pointCount = 0;
  uint16_t markerCount = 0;
  uint16_t markerLineSize = 1;
  uint8_t* dashes = nullptr;
  Point* polygonCache = nullptr;
  Point* points = nullptr;
  Point* markers = nullptr;
  Point* scaleSource = nullptr;
  Rect scaleReference;
  char* label = nullptr;
  uint16_t labelLength = 0;
  Gradient* fillGradient = nullptr;
  Gradient* strokeGradient = nullptr;
  float miterLimit = kDefaultMiterLimit;
  GraphicEditor* editor = nullptr;
  // The frames of the picture style, built from the text set in that style.
  FramePicture* picture = nullptr;

 private:
  void freeOwnedData();
  // The marker shape at every vertex, and the label's lines inside the margins.
  void drawMarkers(DrawContext* context);
  void drawLabel(DrawContext* context);
  // The editMode setter: a new editor of the keyword (none removes it), then the shape is
  // measured again; an unknown keyword keeps the editor.
  void setEditMode(StringRef word);
  // Sends the press or release message with the button number; answers how it went.
  SendStatus sendPointerMessage(int message, uint16_t button);
  // Replaces the point array from a point-list text, moved by (dx, dy); false when memory ran out.
  bool replacePoints(Point*& array, uint16_t& count, StringRef text, int32_t dx, int32_t dy);
  // The shared ending of a successful setter: the owning group first, then the redraw of the
  // old and new rects.
  void finishChange(const Rect& old);
  // Sets or clears a flag from a boolean text: -1 after error 352, else whether it changed.
  int setBooleanFlag(ScriptValue& value, uint32_t mask);
};

// The text form of a point list: one "x,y" line per point, an empty line per separator.
void formatPointList(const Point* points, uint16_t count, ScriptValue& value);
// Reads that form into a new array (allocateMemory; null for none) of at most 65,535 points;
// a line that is no point is a separator; coordinates saturate to 16 bits (x at -32767 so that
// no point reads as a separator). False when memory ran out.
bool parsePointList(StringRef text, Point*& out, uint16_t& count);
