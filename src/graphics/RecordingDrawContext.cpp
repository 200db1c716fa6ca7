// Recording: the arena, style blocks shared until changed, records and groups, replay and
// flattening.
#include "graphics/RecordingDrawContext.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/Platform.h"
#include "shell/Allocator.h"

// A page of the arena: this header, then the storage its cursor walks.
struct RecordingDrawContext::ArenaPage {
  // The page allocated before this one; the destructor follows these links to free them.
  ArenaPage* previous;
  uint8_t* cursor;
  // Bytes left between cursor and the end of the page.
  uint32_t remaining;
  // Size of the whole allocation, header included.
  uint32_t size;
};

// One level of the layer stack: a group record, and the layers begun on it without a group.
struct RecordingDrawContext::LayerLevel {
  // The level below, which becomes current again when this one ends.
  LayerLevel* next;
  // Layers begun here that got no group; endLayer counts these down before it removes the level.
  uint32_t count;
  GroupRecord* group;
};

namespace {

// Rounds up to a multiple of unit: with a unit of 8, 13 gives 16 and 16 stays 16.
constexpr uint32_t roundUp(uint32_t size, uint32_t unit) { return (size + unit - 1) / unit * unit; }

// The intersection of two rectangles; empty (at the first's corner) when they do not meet.
Rect intersectRects(const Rect& a, const Rect& b) {
  // The edges are worked out in 32 bits, since a 16-bit position plus a 16-bit size can pass the
  // 16-bit range.
  const int32_t left = std::max<int32_t>(a.x, b.x), top = std::max<int32_t>(a.y, b.y);
  const int32_t right = std::min<int32_t>(a.x + a.width, b.x + b.width);
  const int32_t bottom = std::min<int32_t>(a.y + a.height, b.y + b.height);
  if (right <= left || bottom <= top) return Rect{a.x, a.y, 0, 0};
  // The casts lose nothing: the corner's coordinates come from the inputs and the size is no
  // larger than either input's. {0, 0, 10, 10} and {5, 5, 10, 10} give {5, 5, 5, 5}.
  return Rect{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<uint16_t>(right - left),
              static_cast<uint16_t>(bottom - top)};
}

// Compares red, green and blue and no other field of Color, so a colour that differs elsewhere
// counts as the same.
bool sameComponents(const Color& a, const Color& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// The layer's four default colours (back, fore, disabled, fill), or black on white without one.
const Color& layerColor(int index) {
  static const Color fallback[4] = {{0xFFFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0},
                                    {},
                                    {0x808080, 0x8080, 0x8080, 0x8080, 0},
                                    {0xFFFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0}};
  return gPlatform ? gPlatform->defaultColors[index] : fallback[index];
}

// Has to agree with constructRecord: newRecord takes this many bytes and then builds the type's
// record in them, so a type handled there but not here could be written past its block.
uint32_t recordSize(uint32_t type) {
  switch (type) {
    case kRecordLine: return sizeof(LineRecord);
    case kRecordPolygon: return sizeof(PolygonRecord);
    case kRecordText: return sizeof(TextRecord);
    case kRecordRect: return sizeof(RectRecord);
    case kRecordRoundRect: return sizeof(RoundRectRecord);
    case kRecordArc: return sizeof(ArcRecord);
    case kRecordImage: return sizeof(ImageRecord);
    case kRecordPicture: return sizeof(PictureRecord);
    case kRecordThemeElement: return sizeof(ThemeElementRecord);
    case kRecordGroup: return sizeof(GroupRecord);
    default: return sizeof(DrawRecord);
  }
}

// Builds the record in arena memory with its members at their defaults. Callers cast the result
// according to the type they asked for, so each record type needs its case here.
DrawRecord* constructRecord(uint32_t type, void* block) {
  switch (type) {
    case kRecordLine: return new (block) LineRecord();
    case kRecordPolygon: return new (block) PolygonRecord();
    case kRecordText: return new (block) TextRecord();
    case kRecordRect: return new (block) RectRecord();
    case kRecordRoundRect: return new (block) RoundRectRecord();
    case kRecordArc: return new (block) ArcRecord();
    case kRecordImage: return new (block) ImageRecord();
    case kRecordPicture: return new (block) PictureRecord();
    case kRecordThemeElement: return new (block) ThemeElementRecord();
    case kRecordGroup: return new (block) GroupRecord();
    default: return new (block) DrawRecord();
  }
}

}  // namespace

// Rounded up so that the storage behind the header starts at a multiple of the arena's alignment.
const uint32_t RecordingDrawContext::kPageHeaderSize =
    roundUp(sizeof(RecordingDrawContext::ArenaPage), RecordingDrawContext::kArenaAlignment);

RecordingDrawContext::RecordingDrawContext(const Rect* area) {
  if (area) area_ = *area;
  // Set before beginLayer, because the root group is stamped with clip_ as it is made.
  clip_ = area_;
  beginLayer(1);
  // Null when the group could not be allocated; replay then draws nothing.
  root_ = currentGroup();
}

RecordingDrawContext::~RecordingDrawContext() {
  while (top_) {
    LayerLevel* level = top_;
    top_ = level->next;
    freeMemory(level);
  }
  // Frees records, style blocks and copied data together, page by page. No record destructor runs,
  // so a record must not own anything outside the arena.
  while (pages_) {
    ArenaPage* page = pages_;
    pages_ = page->previous;
    freeMemory(page);
  }
}

// ---- The arena ----

void* RecordingDrawContext::allocate(uint32_t size) {
  // A request for 0 bytes still takes one unit and so gets an address of its own.
  const uint64_t rounded = roundUp(std::max<uint32_t>(size, 1), kArenaAlignment);
  if (rounded > UINT32_MAX - kPageHeaderSize - kPageUnit) return nullptr;
  // When the newest page has too little room a new one is started, and the rest of the old one
  // stays unused. A large block gets a page of as many units as it needs.
  if (!pages_ || pages_->remaining < rounded) {
    const auto pageSize =
        static_cast<uint32_t>(roundUp(static_cast<uint32_t>(rounded) + kPageHeaderSize, kPageUnit));
    auto* page = static_cast<ArenaPage*>(allocateMemory(pageSize));
    if (!page) return nullptr;
    page->previous = pages_;
    page->cursor = reinterpret_cast<uint8_t*>(page) + kPageHeaderSize;
    page->remaining = pageSize - kPageHeaderSize;
    page->size = pageSize;
    pages_ = page;
  }
  // Blocks are not given back singly; they last until the context is destroyed.
  void* block = pages_->cursor;
  pages_->cursor += rounded;
  pages_->remaining -= static_cast<uint32_t>(rounded);
  return block;
}

uint32_t RecordingDrawContext::newestPageSize() const { return pages_ ? pages_->size : 0; }

size_t RecordingDrawContext::pageCount() const {
  size_t count = 0;
  for (const ArenaPage* page = pages_; page; page = page->previous) ++count;
  return count;
}

// Null stands for empty input as well as for a failed allocation, so callers that store a count
// set it to 0 whenever the returned pointer is null.
void* RecordingDrawContext::copyIntoArena(const void* bytes, uint32_t size) {
  if (!bytes || size == 0) return nullptr;
  void* copy = allocate(size);
  if (copy) std::memcpy(copy, bytes, size);
  return copy;
}

// ---- Blocks and records ----

LineStyleBlock* RecordingDrawContext::freshPen() {
  // A block that no record holds may be changed in place. Setting width and dashes before a line
  // makes one block; setting the width after that line makes a second, and the recorded line keeps
  // the first.
  if (pen_ && !penShared_) return pen_;
  void* block = allocate(sizeof(LineStyleBlock));
  // pen_ still points to the old block here, so a failure loses the change but not the style in
  // force.
  if (!block) return nullptr;
  // A copy of the block a record holds, so that the change to come applies only itself.
  pen_ = pen_ ? new (block) LineStyleBlock(*pen_) : new (block) LineStyleBlock();
  penShared_ = false;
  return pen_;
}

// Serves the fill block and the back block alike: slot and shared refer to the context's own
// members, which are updated when a new block is made.
FillBlock* RecordingDrawContext::freshFillBlock(FillBlock*& slot, bool& shared, const Color& initial) {
  if (slot && !shared) return slot;
  void* block = allocate(sizeof(FillBlock));
  if (!block) return nullptr;
  // As with the pen: a copy of the block a record holds, or a new one in the context's colour.
  if (slot) {
    slot = new (block) FillBlock(*slot);
  } else {
    slot = new (block) FillBlock();
    slot->color = initial;
  }
  shared = false;
  return slot;
}

FillBlock* RecordingDrawContext::freshFill() { return freshFillBlock(fill_, fillShared_, *getForeColor()); }

FillBlock* RecordingDrawContext::freshBack() { return freshFillBlock(back_, backShared_, *getBackColor()); }

// Takes the memory, makes sure the wanted style blocks exist, then builds the record, attaches
// blocks and clip, and appends it to the current group. When it returns null, nothing has been
// linked.
DrawRecord* RecordingDrawContext::newRecord(uint32_t type, RecordBlocks blocks) {
  void* block = allocate(recordSize(type));
  if (!block) return nullptr;
  const bool usesLineStyle = blocks == kLineStyleAndFillBlocks;
  const bool usesBlocks = blocks != kNoBlocks;
  // Before any style was set there are no blocks, so default ones are made here. On failure the
  // bytes already taken stay unused in the arena.
  if ((usesLineStyle && !pen_ && !freshPen()) || (usesBlocks && !fill_ && !freshFill())) return nullptr;
  DrawRecord* record = constructRecord(type, block);
  record->type = type;
  if (usesLineStyle) {
    record->lineStyle = pen_;
    // From now on a style change copies the block first, so this record keeps the look it was
    // drawn with.
    penShared_ = true;
  }
  if (usesBlocks) {
    record->fill = fill_;
    fillShared_ = true;
  }
  record->clip = clip_;
  // A new group is linked into the group around it, since beginLayer pushes its level afterwards.
  // The root finds no group here and is reached through root_ instead.
  if (GroupRecord* group = currentGroup()) {
    record->previous = group->last;
    if (group->last) group->last->next = record;
    else group->first = record;
    group->last = record;
  }
  return record;
}

GroupRecord* RecordingDrawContext::currentGroup() const { return top_ ? top_->group : nullptr; }
uint32_t RecordingDrawContext::countedLayers() const { return top_ ? top_->count : 0; }

// The blocks asked for decide what is drawn later: replay outlines a record that has a line style
// and fills one that has none. Round rectangles, arcs and polygons work the same way.
void RecordingDrawContext::recordRect(RecordBlocks blocks, const Rect* rect) {
  if (!rect) return;
  auto* record = static_cast<RectRecord*>(newRecord(kRecordRect, blocks));
  if (record) record->rect = *rect;
}

void RecordingDrawContext::recordRoundRect(RecordBlocks blocks, const Rect* rect, uint16_t cornerSize) {
  if (!rect) return;
  auto* record = static_cast<RoundRectRecord*>(newRecord(kRecordRoundRect, blocks));
  if (!record) return;
  record->rect = *rect;
  record->cornerSize = cornerSize;
}

void RecordingDrawContext::recordArc(RecordBlocks blocks, const Rect* rect, uint16_t start, uint16_t extent,
                                     uint8_t sector) {
  if (!rect) return;
  auto* record = static_cast<ArcRecord*>(newRecord(kRecordArc, blocks));
  if (!record) return;
  record->rect = *rect;
  record->start = start;
  record->extent = extent;
  record->sector = sector;
}

// ---- Layers and state ----

void RecordingDrawContext::beginLayer(uint8_t force) {
  // At full opacity with one of these two inks, the layer's contents can go straight into the
  // current group, and the layer is just counted.
  const bool needsNoGroup = !force && opacity_ == 255 && (ink_ == kInkCopy || ink_ == kInkSrcOver);
  if (!needsNoGroup) {
    auto* level = static_cast<LayerLevel*>(allocateMemory(sizeof(LayerLevel)));
    auto* group = level ? static_cast<GroupRecord*>(newRecord(kRecordGroup, kNoBlocks)) : nullptr;
    if (group) {
      // The group carries the opacity and ink in force. opacity_ and ink_ themselves are left as
      // they are, so a caller that wants plain drawing inside the layer has to reset them.
      group->opacity = opacity_;
      group->ink = ink_;
      *level = LayerLevel{top_, 0, group};
      top_ = level;
      return;
    }
    // Without memory for the level or its group, the layer is counted like one that needs none, so
    // that the matching endLayer does not remove the level below.
    freeMemory(level);
  }
  if (top_) ++top_->count;
}

// Undoes the latest beginLayer, so the calls have to pair up. One too many removes the root level,
// and records made after that belong to no group.
void RecordingDrawContext::endLayer() {
  if (!top_) return;
  if (top_->count > 0) {
    --top_->count;
    return;
  }
  LayerLevel* level = top_;
  top_ = level->next;
  freeMemory(level);  // its group record stays in the arena
}

int RecordingDrawContext::getKind() { return kRecordingContextKind; }

// The clip is not cut to the group's clip here; replayRecord does that. Null goes back to the
// context's whole area, whereas resetClip goes back to the current group's clip.
void RecordingDrawContext::setClip(const Rect* clip) { clip_ = clip ? *clip : area_; }
const Rect* RecordingDrawContext::getClip() { return &clip_; }
void RecordingDrawContext::resetClip() { clip_ = top_ ? top_->group->clip : area_; }

// Not recorded.
void RecordingDrawContext::setOrigin(int16_t, int16_t) {}
void RecordingDrawContext::reservedA() {}
void RecordingDrawContext::setAntialiased(bool) {}
void RecordingDrawContext::setMiterLimit(double) {}
void RecordingDrawContext::fillPath(Path*, bool) {}
void RecordingDrawContext::strokePath(Path*, bool) {}
void RecordingDrawContext::drawPostScript(const PostScriptPage*) {}
void RecordingDrawContext::applyAlphaPlane(const Bitmap*, uint16_t, uint16_t) {}
void RecordingDrawContext::drawExternalImage(void*, int16_t, int16_t, int16_t, int16_t, uint16_t, uint16_t) {}
void RecordingDrawContext::unlockBitmap(Bitmap*) {}
uintptr_t RecordingDrawContext::detachResult() { return 0; }
Bitmap* RecordingDrawContext::lockBitmap() { return nullptr; }
void RecordingDrawContext::resetForRedraw() {}

// Ink and opacity are not stored with single records. They enter the recording through the group
// that beginLayer makes, so they have to be set before it.
void RecordingDrawContext::setInk(uint8_t ink) { ink_ = ink; }
uint8_t RecordingDrawContext::getInk() { return ink_; }
void RecordingDrawContext::setOpacity(uint8_t opacity) { opacity_ = opacity; }
uint8_t RecordingDrawContext::getOpacity() { return opacity_; }
// Of the arguments, just the platform font is kept; it goes into the text records made from here
// on.
void RecordingDrawContext::setFont(const char*, uint16_t, uint16_t, PlatformFont* font) { font_ = font; }

void RecordingDrawContext::setForeColor(const Color* color) {
  // Repeating the colour in force changes nothing and so makes no new block.
  if (!color || (fill_ && sameComponents(fill_->color, *color))) return;
  // The fill block holds colour, fill style and gradient together, so a copy made for a new colour
  // carries the other two along.
  if (FillBlock* block = freshFill()) block->color = *color;
}

void RecordingDrawContext::setBackColor(const Color* color) {
  if (!color || (back_ && sameComponents(back_->color, *color))) return;
  if (FillBlock* block = freshBack()) block->color = *color;
}

void RecordingDrawContext::setDashes(uint16_t offset, const uint8_t* lengths, uint16_t count) {
  LineStyleBlock* block = freshPen();
  if (!block) return;
  block->dashOffset = offset;
  // The lengths are copied, so the caller's array may go away after the call. A null array, a
  // count of 0 or a failed copy leaves the block without dashes.
  block->dashes = static_cast<uint8_t*>(copyIntoArena(lengths, count));
  block->dashCount = block->dashes ? count : 0;
}

void RecordingDrawContext::setFillStyle(FillKind kind, Pixmap pattern, int16_t x, int16_t y) {
  if (fill_ && fill_->kind == kind && fill_->pattern == pattern && fill_->patternX == x &&
      fill_->patternY == y)
    return;
  FillBlock* block = freshFill();
  if (!block) return;
  // A pattern fill without a pattern is stored as a solid one with its offset at 0.
  if (kind == kFillPattern && !pattern) {
    block->kind = kFillSolid;
    block->pattern = nullptr;
    block->patternX = block->patternY = 0;
    return;
  }
  block->kind = kind;
  block->pattern = pattern;
  block->patternX = x;
  block->patternY = y;
}

// Null pointers are skipped. Before the first fill block exists, the answer is a solid fill with
// no pattern at 0, 0.
void RecordingDrawContext::getFillStyle(FillKind* kind, Pixmap* pattern, int16_t* x, int16_t* y) {
  if (kind) *kind = fill_ ? fill_->kind : kFillSolid;
  if (pattern) *pattern = fill_ ? fill_->pattern : nullptr;
  if (x) *x = fill_ ? fill_->patternX : 0;
  if (y) *y = fill_ ? fill_->patternY : 0;
}

void RecordingDrawContext::setLineStyle(uint16_t width, LineStyle style, LineCap cap, LineJoin join) {
  // Dashes are neither compared nor touched here: they stay in the block, or move to its copy,
  // whatever style is set.
  if (pen_ && pen_->width == width && pen_->style == style && pen_->cap == cap && pen_->join == join) return;
  LineStyleBlock* block = freshPen();
  if (!block) return;
  block->width = width;
  block->style = style;
  block->cap = cap;
  block->join = join;
}

void RecordingDrawContext::setGradient(const Gradient* gradient, const Rect* box) {
  if (fill_ && fill_->gradient == gradient) return;
  FillBlock* block = freshFill();
  if (!block) return;
  // Just the pointer is kept, so the gradient has to last until the final replay.
  block->gradient = gradient;
  block->gradientBox = box ? *box : Rect{};
}

// ---- Drawing ----

void RecordingDrawContext::drawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  auto* record = static_cast<LineRecord*>(newRecord(kRecordLine, kLineStyleAndFillBlocks));
  if (!record) return;
  record->x1 = x1;
  record->y1 = y1;
  record->x2 = x2;
  record->y2 = y2;
}

void RecordingDrawContext::strokePolyline(const Point* points, uint16_t count, bool) {
  auto* record = static_cast<PolygonRecord*>(newRecord(kRecordPolygon, kLineStyleAndFillBlocks));
  if (!record) return;
  // The points are copied, so the caller may reuse the array at once. If the copy fails, the
  // record stays in place with a count of 0.
  record->points = static_cast<Point*>(copyIntoArena(points, count * static_cast<uint32_t>(sizeof(Point))));
  record->count = record->points ? count : 0;
}

void RecordingDrawContext::drawSegments(const Segment* segments, uint16_t count) {
  if (!segments) return;
  // Makes one line record per segment. With no style change between them, they share the same pen
  // and fill blocks.
  for (uint16_t i = 0; i < count; ++i)
    drawLine(segments[i].x1, segments[i].y1, segments[i].x2, segments[i].y2);
}

void RecordingDrawContext::drawText(int16_t x, int16_t y, const char* text, uint16_t length, PlatformFont*,
                                    bool opaque, bool twoByte) {
  // Opaque text takes the back colour in force; before any was set that is the default one,
  // as on every other context.
  if (opaque && !back_ && !freshBack()) opaque = false;
  auto* record = static_cast<TextRecord*>(newRecord(kRecordText, kFillBlock));
  if (!record) return;
  if (opaque) {
    // The record holds the back block just as it holds its fill block, so the next setBackColor
    // with another colour has to copy it.
    record->back = back_;
    backShared_ = true;
  }
  // The font is the one given to setFont; the font argument of this method is not used.
  record->font = font_;
  record->x = x;
  record->y = y;
  record->text = static_cast<char*>(copyIntoArena(text, length));
  record->length = record->text ? length : 0;
  record->twoByte = twoByte ? 1 : 0;
}

void RecordingDrawContext::strokeRect(const Rect* rect) { recordRect(kLineStyleAndFillBlocks, rect); }
void RecordingDrawContext::fillRect(const Rect* rect) { recordRect(kFillBlock, rect); }

void RecordingDrawContext::fillRects(const Rect* rects, uint16_t count) {
  if (!rects) return;
  for (uint16_t i = 0; i < count; ++i) recordRect(kFillBlock, &rects[i]);
}

void RecordingDrawContext::fillPolygon(const Point* points, uint16_t count) {
  auto* record = static_cast<PolygonRecord*>(newRecord(kRecordPolygon, kFillBlock));
  if (!record) return;
  record->points = static_cast<Point*>(copyIntoArena(points, count * static_cast<uint32_t>(sizeof(Point))));
  record->count = record->points ? count : 0;
}

void RecordingDrawContext::strokeRoundRect(const Rect* rect, uint16_t cornerSize) {
  recordRoundRect(kLineStyleAndFillBlocks, rect, cornerSize);
}
void RecordingDrawContext::fillRoundRect(const Rect* rect, uint16_t cornerSize) {
  recordRoundRect(kFillBlock, rect, cornerSize);
}
void RecordingDrawContext::strokeArc(const Rect* rect, uint16_t start, uint16_t extent) {
  recordArc(kLineStyleAndFillBlocks, rect, start, extent, 0);
}
void RecordingDrawContext::strokeSector(const Rect* rect, uint16_t start, uint16_t extent) {
  recordArc(kLineStyleAndFillBlocks, rect, start, extent, 1);
}
void RecordingDrawContext::fillArc(const Rect* rect, uint16_t start, uint16_t extent) {
  recordArc(kFillBlock, rect, start, extent, 0);
}

void RecordingDrawContext::drawBitmap(const void* data, uint32_t size, bool copy, const Rect* frame,
                                      const Rect* destination) {
  auto* record = static_cast<PictureRecord*>(newRecord(kRecordPicture, kNoBlocks));
  if (!record) return;
  // With copy the bytes go into the arena. Without it the record keeps the caller's address, and
  // the data has to last as long as the recording is replayed.
  if (copy) {
    record->bytes = copyIntoArena(data, size);
    record->ownsBytes = record->bytes ? 1 : 0;
  } else {
    record->bytes = data;
  }
  record->size = record->bytes ? size : 0;
  if (frame) record->frame = *frame;
  if (destination) record->destination = *destination;
}

void RecordingDrawContext::drawImage(const Bitmap* maskBits, const Bitmap* alpha, Pixmap mask, Pixmap image,
                                     int16_t sx, int16_t sy, uint16_t width, uint16_t height, int16_t dx,
                                     int16_t dy) {
  // An image that needs compositing gets a group of its own, clipped to where it lands.
  const bool direct = !maskBits && !alpha && !mask && ink_ == kInkCopy && opacity_ == 255;
  const Rect savedClip = clip_;
  if (!direct) {
    // Narrowed before beginLayer, because the group is stamped with clip_ as it is made. Under a
    // clip of {0, 0, 100, 100}, a 50 x 50 image at 90, 90 gets a group clipped to {90, 90, 10,
    // 10}.
    clip_ = intersectRects(clip_, Rect{dx, dy, width, height});
    beginLayer(1);
  }
  if (auto* record = static_cast<ImageRecord*>(newRecord(kRecordImage, kNoBlocks))) {
    // Here source and image are the same pixmap. replayRecord draws from image with sx to dy and
    // does not read source, placement or frame.
    record->source = image;
    record->mask = mask;
    // The two bitmaps are kept by address and not copied, so they have to last until the final
    // replay.
    record->maskBits = maskBits;
    record->alpha = alpha;
    record->placement = Rect{sx, sy, width, height};
    record->frame = Rect{dx, dy, width, height};
    record->image = image;
    record->sx = sx;
    record->sy = sy;
    record->width = width;
    record->height = height;
    record->dx = dx;
    record->dy = dy;
  }
  // Done even when no record could be made, so that layers stay paired and the caller's clip comes
  // back.
  if (!direct) {
    endLayer();
    clip_ = savedClip;
  }
}

void RecordingDrawContext::drawReducedImage(Pixmap source, Pixmap image, int16_t sx, int16_t sy,
                                            uint16_t width, uint16_t height, int16_t dx, int16_t dy,
                                            uint16_t shownWidth, uint16_t shownHeight, uint16_t naturalWidth,
                                            uint16_t naturalHeight) {
  // The source is recorded just at the bottom level, with copy ink and full opacity. In an inner
  // group it would go unused, because flatten draws groups through replayRecord, which reads the
  // reduced image.
  if (ink_ != kInkCopy || opacity_ != 255 || !top_ || top_->next) {
    drawImage(nullptr, nullptr, nullptr, image, sx, sy, width, height, dx, dy);
    return;
  }
  const Rect savedClip = clip_;
  // The frame below can reach beyond the part asked for, and this clip holds the drawing to that
  // part.
  clip_ = intersectRects(clip_, Rect{dx, dy, width, height});
  if (auto* record = static_cast<ImageRecord*>(newRecord(kRecordImage, kNoBlocks))) {
    record->source = source;
    record->placement = Rect{0, 0, naturalWidth, naturalHeight};
    // Places the corner of the whole image so that its point sx, sy lands at dx, dy: with sx 10
    // and dx 50, the frame starts at 40.
    record->frame =
        Rect{static_cast<int16_t>(dx - sx), static_cast<int16_t>(dy - sy), shownWidth, shownHeight};
    record->image = image;
    record->sx = sx;
    record->sy = sy;
    record->width = width;
    record->height = height;
    record->dx = dx;
    record->dy = dy;
  }
  clip_ = savedClip;
}

void RecordingDrawContext::drawPixmap(Pixmap pixmap, int16_t dx, int16_t dy, int16_t sx, int16_t sy,
                                      uint16_t width, uint16_t height) {
  drawImage(nullptr, nullptr, nullptr, pixmap, sx, sy, width, height, dx, dy);
}

void RecordingDrawContext::drawThemeElement(int kind, const ThemeElement* element) {
  // The element gets a group even at full opacity, so flatten treats it as a group to be
  // rasterized and does not pass it to emitRecord.
  beginLayer(1);
  if (auto* record = static_cast<ThemeElementRecord*>(newRecord(kRecordThemeElement, kNoBlocks))) {
    record->kind = static_cast<uint32_t>(kind);
    if (element) record->element = *element;
  }
  endLayer();
}

int32_t RecordingDrawContext::measureText(PlatformFont* font, const char* text, uint16_t length,
                                          bool twoByte) {
  return gPlatform ? gPlatform->measureText(font, reinterpret_cast<const uint8_t*>(text), length, twoByte)
                   : 0;
}

uint16_t RecordingDrawContext::getDepth() { return 32; }
// These getters give the default colours and not the ones last set; freshFill and freshBack start
// a first block from them.
const Color* RecordingDrawContext::getForeColor() { return &layerColor(kForeColorIndex); }
const Color* RecordingDrawContext::getBackColor() { return &layerColor(kBackColorIndex); }
const Color* RecordingDrawContext::getDisabledColor() { return &layerColor(kDisabledColorIndex); }
const Color* RecordingDrawContext::getDefaultFillColor() {
  return getDepth() == 32 ? &layerColor(kFillColorIndex) : &layerColor(kBackColorIndex);
}

// ---- Replay and flattening ----

void RecordingDrawContext::replayRecord(DrawContext* target, const DrawRecord* record, const Rect* clip) {
  if (!target || !record || !clip) return;
  // Each level of nesting narrows the area further, so a child is held to its group's clip, and an
  // empty area drops a whole group at once.
  const Rect area = intersectRects(record->clip, *clip);
  if (area.isEmpty()) return;
  if (record->type == kRecordGroup) {
    const auto* group = static_cast<const GroupRecord*>(record);
    // Opacity, ink and clip go first because beginLayer takes them up. Opacity and ink then return
    // to plain values, or groups nested inside could have them applied again.
    target->setOpacity(group->opacity);
    target->setInk(group->ink);
    target->setClip(&area);
    target->beginLayer(1);
    target->setOpacity(255);
    target->setInk(kInkCopy);
    for (const DrawRecord* child = group->first; child; child = child->next)
      replayRecord(target, child, &area);
    target->endLayer();
    return;
  }
  if (const LineStyleBlock* pen = record->lineStyle) {
    if (pen->dashCount) target->setDashes(pen->dashOffset, pen->dashes, pen->dashCount);
    target->setLineStyle(pen->width, pen->style, pen->cap, pen->join);
  }
  if (const FillBlock* fill = record->fill) {
    target->setForeColor(&fill->color);
    target->setFillStyle(fill->kind, fill->pattern, fill->patternX, fill->patternY);
    target->setGradient(fill->gradient, &fill->gradientBox);
  }
  // Antialiasing is turned on for gradient fills alone. It is set for each record drawn, so it
  // does not carry over to the next one.
  target->setAntialiased(record->fill && record->fill->gradient);
  target->setClip(&area);
  switch (record->type) {
    case kRecordLine: {
      const auto* line = static_cast<const LineRecord*>(record);
      target->drawLine(line->x1, line->y1, line->x2, line->y2);
      break;
    }
    case kRecordPolygon: {
      const auto* polygon = static_cast<const PolygonRecord*>(record);
      if (record->lineStyle) target->strokePolyline(polygon->points, polygon->count, false);
      else target->fillPolygon(polygon->points, polygon->count);
      break;
    }
    case kRecordText: {
      const auto* text = static_cast<const TextRecord*>(record);
      if (text->back) target->setBackColor(&text->back->color);
      // A recording context used as the target takes its font from setFont and ignores the one
      // given to drawText, so this call has to come first.
      target->setFont(nullptr, 0, 0, text->font);
      target->drawText(text->x, text->y, text->text, text->length, text->font, text->back != nullptr,
                       text->twoByte != 0);
      break;
    }
    case kRecordRect: {
      const auto* rect = static_cast<const RectRecord*>(record);
      if (record->lineStyle) target->strokeRect(&rect->rect);
      else target->fillRect(&rect->rect);
      break;
    }
    case kRecordRoundRect: {
      const auto* round = static_cast<const RoundRectRecord*>(record);
      if (record->lineStyle) target->strokeRoundRect(&round->rect, round->cornerSize);
      else target->fillRoundRect(&round->rect, round->cornerSize);
      break;
    }
    case kRecordArc: {
      const auto* arc = static_cast<const ArcRecord*>(record);
      if (!record->lineStyle) target->fillArc(&arc->rect, arc->start, arc->extent);
      else if (arc->sector) target->strokeSector(&arc->rect, arc->start, arc->extent);
      else target->strokeArc(&arc->rect, arc->start, arc->extent);
      break;
    }
    case kRecordImage: {
      const auto* image = static_cast<const ImageRecord*>(record);
      target->drawImage(image->maskBits, image->alpha, image->mask, image->image, image->sx, image->sy,
                        image->width, image->height, image->dx, image->dy);
      break;
    }
    case kRecordPicture: {
      const auto* picture = static_cast<const PictureRecord*>(record);
      // Copying is off, so a target that records too will keep the address held here, and this
      // recording then has to outlive it.
      target->drawBitmap(picture->bytes, picture->size, false, &picture->frame, &picture->destination);
      break;
    }
    case kRecordThemeElement: {
      const auto* element = static_cast<const ThemeElementRecord*>(record);
      target->drawThemeElement(static_cast<int>(element->kind), &element->element);
      break;
    }
    default: break;
  }
}

void RecordingDrawContext::replay(DrawContext* target) const {
  if (!target) return;
  target->resetClip();
  // A copy is needed because the rectangle behind getClip may change with the setClip calls made
  // during replay, as it does in this class.
  const Rect area = *target->getClip();
  replayRecord(target, root_, &area);
}

void RecordingDrawContext::flatten() {
  const GroupRecord* current = currentGroup();
  if (!current) return;
  // Walks the current group's direct records; those of nested groups are reached through
  // replayRecord.
  for (const DrawRecord* record = current->first; record; record = record->next) {
    if (record->type != kRecordGroup) {
      emitRecord(record);
      continue;
    }
    DrawContext* raster = beginRaster(&record->clip);
    // Without a raster the group is left out and the walk goes on with the next record.
    if (!raster) continue;
    // The raster is used twice: first for the group by itself, which detachResult takes out before
    // the reset, then for everything from the first record up to and including the group.
    // endRaster receives both.
    replayRecord(raster, record, &record->clip);
    const uintptr_t alone = raster->detachResult();
    raster->resetForRedraw();
    // The first replay changed ink, opacity and clip, so they are put back before drawing starts
    // over.
    raster->setInk(kInkCopy);
    raster->setOpacity(255);
    raster->resetClip();
    for (const DrawRecord* below = current->first; below; below = below->next) {
      replayRecord(raster, below, &record->clip);
      // Stops after the group itself, since later records lie above it and have their own turn in
      // the outer loop.
      if (below == record) break;
    }
    endRaster(raster, alone);
  }
}

// With these three bodies flatten has no effect: plain records go to an empty emitRecord, and
// because beginRaster returns null, groups are skipped before endRaster is reached.
void RecordingDrawContext::emitRecord(const DrawRecord*) {}
DrawContext* RecordingDrawContext::beginRaster(const Rect*) { return nullptr; }
void RecordingDrawContext::endRaster(DrawContext*, uintptr_t) {}
