// The recording drawing context: drawing kept as records in an arena, grouped by layers, for
// replay onto any context or for a subclass that emits it to another medium.
#pragma once
#include <cstddef>
#include <cstdint>

#include "graphics/DrawContext.h"

// Record types.
enum DrawRecordType : uint32_t {
  kRecordLine = 1,
  kRecordPolygon = 2,  // a polyline with a line style, else a filled polygon
  kRecordText = 3,
  kRecordRect = 4,  // stroked with a line style, else filled
  kRecordRoundRect = 5,
  kRecordArc = 6,
  kRecordImage = 7,
  kRecordPicture = 8,
  kRecordNone = 9,  // never written; replay draws nothing
  kRecordThemeElement = 10,
  kRecordGroup = 11,
};

// The line style a record was drawn with. A fresh block is solid, width 0, butt caps, bevel
// joins, without dashes.
struct LineStyleBlock {
  LineStyle style = kLineSolid;
  uint16_t width = 0;
  LineCap cap = kCapButt;
  LineJoin join = kJoinBevel;
  uint8_t* dashes = nullptr;  // arena copy
  uint16_t dashCount = 0;
  uint16_t dashOffset = 0;
};

// The fill a record was drawn with (also the layout of the back-colour block, of which only the
// colour is used).
struct FillBlock {
  FillKind kind = kFillSolid;
  Color color;
  Pixmap pattern = nullptr;
  int16_t patternX = 0, patternY = 0;
  const Gradient* gradient = nullptr;
  Rect gradientBox;
};

// Every record opens with this header; its payload follows (the structs below).
struct DrawRecord {
  uint32_t type = kRecordNone;
  DrawRecord* next = nullptr;  // next record of the same group
  DrawRecord* previous = nullptr;
  Rect clip;                            // the clip in force when the record was made
  LineStyleBlock* lineStyle = nullptr;  // null for fills and records without a line style
  FillBlock* fill = nullptr;
};

struct LineRecord : DrawRecord {
  int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
struct PolygonRecord : DrawRecord {
  Point* points = nullptr;  // arena copy; null when it could not be made
  uint16_t count = 0;
};
struct TextRecord : DrawRecord {
  FillBlock* back = nullptr;  // the back colour of opaque text; null for transparent text
  PlatformFont* font = nullptr;
  int16_t x = 0, y = 0;
  char* text = nullptr;  // arena copy
  uint16_t length = 0;
  uint8_t twoByte = 0;
};
struct RectRecord : DrawRecord {
  Rect rect;
};
struct RoundRectRecord : DrawRecord {
  Rect rect;
  uint16_t cornerSize = 0;
};
struct ArcRecord : DrawRecord {
  Rect rect;
  uint16_t start = 0, extent = 0;
  uint8_t sector = 0;  // 1: the outline is closed through the centre
};
struct ImageRecord : DrawRecord {
  Pixmap source = nullptr;  // the full-size pixels (a reduced image) or the image itself
  Pixmap mask = nullptr;
  const Bitmap* maskBits = nullptr;
  const Bitmap* alpha = nullptr;
  Rect placement;          // of the source
  Rect frame;              // where the whole source lands
  Pixmap image = nullptr;  // the pixels replay draws
  int16_t sx = 0, sy = 0;
  uint16_t width = 0, height = 0;
  int16_t dx = 0, dy = 0;
};
struct PictureRecord : DrawRecord {
  uint8_t ownsBytes = 0;  // the bytes are the record's own arena copy
  const void* bytes = nullptr;
  uint32_t size = 0;
  Rect destination;
  Rect frame;
};
struct ThemeElementRecord : DrawRecord {
  uint32_t kind = 0;
  ThemeElement element;
};
struct GroupRecord : DrawRecord {
  DrawRecord* first = nullptr;
  DrawRecord* last = nullptr;
  uint8_t opacity = 255;
  uint8_t ink = kInkCopy;
};

// Turns each drawing operation into a record and draws nothing. Layers that need compositing
// become group records carrying their ink and opacity; the constructor opens the root group.
// State changes that repeat the current values cost nothing, and a style block is shared by
// every record made while it is unchanged: the first change after a record refers to a block
// starts a fresh copy of it. Not recorded: the origin, smoothing, the miter limit, path fills
// and strokes, PostScript, alpha planes, external images, and the closed flag of polylines.
// Pixmaps, bitmaps, gradients, fonts and uncopied picture bytes are referred to, not copied:
// they must outlive the recording and its replays.
class RecordingDrawContext : public DrawContext {
 public:
  // Arena pages hold this header, then whole 4096-byte units of storage.
  static constexpr uint32_t kPageUnit = 4096;
  static const uint32_t kPageHeaderSize;
  // Every arena block is a multiple of this and starts at a multiple of it.
  static constexpr uint32_t kArenaAlignment = alignof(void*);

  // A recording of the area (the clip and the root group's clip).
  explicit RecordingDrawContext(const Rect* area);
  ~RecordingDrawContext() override;
  RecordingDrawContext(const RecordingDrawContext&) = delete;
  RecordingDrawContext& operator=(const RecordingDrawContext&) = delete;

  // The root group, holding the whole recording.
  GroupRecord* rootGroup() const { return root_; }
  // The group new records join; null after the root level was ended.
  GroupRecord* currentGroup() const;
  // Layers begun without a group of their own on the innermost level.
  uint32_t countedLayers() const;

  // Draws one record (a group with everything in it) onto the target within the clip.
  static void replayRecord(DrawContext* target, const DrawRecord* record, const Rect* clip);
  // Draws the whole recording onto the target within its whole area (the target's clip is reset).
  void replay(DrawContext* target) const;
  // Hands the records of the current group to the subclass in order: emitRecord for plain
  // records; for a group, a raster context from beginRaster(group clip), drawn with the group
  // alone, then, after detachResult and resetForRedraw, with everything up to and including the
  // group, and given back through endRaster with the detached word. A group for which
  // beginRaster answers null is left out.
  void flatten();

  // A block of the arena: size rounded up to kArenaAlignment, from the current page or from a
  // new page of (size + kPageHeaderSize) rounded up to whole kPageUnit; what the older page had
  // left is not used again. Null when a page cannot be had.
  void* allocate(uint32_t size);
  // The size of the newest page (0 before any) and the number of pages.
  uint32_t newestPageSize() const;
  size_t pageCount() const;

  // The current style blocks a record keeps: none, the fill, or the line style and the fill.
  enum RecordBlocks : uint8_t { kNoBlocks = 0, kFillBlock = 1, kLineStyleAndFillBlocks = 3 };

  // The records of types 4, 5 and 6 for subclasses.
  void recordRect(RecordBlocks blocks, const Rect* rect);
  void recordRoundRect(RecordBlocks blocks, const Rect* rect, uint16_t cornerSize);
  void recordArc(RecordBlocks blocks, const Rect* rect, uint16_t start, uint16_t extent, uint8_t sector);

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
  // The subclass's part of flattening; the defaults emit nothing and give no raster context.
  virtual void emitRecord(const DrawRecord* record);
  virtual DrawContext* beginRaster(const Rect* clip);
  virtual void endRaster(DrawContext* raster, uintptr_t detached);

 private:
  struct ArenaPage;
  struct LayerLevel;

  // A record of the type with its payload, linked into the current group, with the current
  // blocks it uses; null (nothing recorded) when memory ran out.
  DrawRecord* newRecord(uint32_t type, RecordBlocks blocks);
  // The current block of a kind, made fresh when it is missing (with the defaults) or shared
  // by a record (as a copy); null when memory ran out.
  LineStyleBlock* freshPen();
  FillBlock* freshFill();
  FillBlock* freshBack();
  // The fill or back block ready for a change: the slot's own when no record shares it, else a
  // copy (or a new block in the given colour when there is none). Null when memory runs out.
  FillBlock* freshFillBlock(FillBlock*& slot, bool& shared, const Color& initial);
  void* copyIntoArena(const void* bytes, uint32_t size);

  uint8_t ink_ = kInkCopy;
  uint8_t opacity_ = 255;
  Rect clip_;
  Rect area_;
  PlatformFont* font_ = nullptr;
  LineStyleBlock* pen_ = nullptr;
  FillBlock* fill_ = nullptr;
  FillBlock* back_ = nullptr;
  bool penShared_ = false, fillShared_ = false, backShared_ = false;
  LayerLevel* top_ = nullptr;
  ArenaPage* pages_ = nullptr;
  GroupRecord* root_ = nullptr;
};
