// An attributed stretch of a paragraph's text: attributes, record, characters, measuring, line
// breaks and drawing.
#pragma once
#include <cstdint>

#include "objects/ListNode.h"
#include "platform/Color.h"

class DrawContext;
class FileStream;
class Image;
class Paragraph;
class Stack;
struct PlatformFont;

// Flags of a run.
inline constexpr uint32_t kRunOwnFont = 0x8;
inline constexpr uint32_t kRunTextColor = 0x4000;
inline constexpr uint32_t kRunAttributeMarker = 0x8000;  // counted among the attribute flags
inline constexpr uint32_t kRunShift = 0x10000;
inline constexpr uint32_t kRunBackColor = 0x20000;
inline constexpr uint32_t kRunTextColorName = 0x40000;
inline constexpr uint32_t kRunHasTab = 0x80000;
inline constexpr uint32_t kRunBackColorName = 0x100000;
inline constexpr uint32_t kRunLink = 0x200000;
inline constexpr uint32_t kRunImage = 0x400000;
inline constexpr uint32_t kRunLinkPressed = 0x8000000;
inline constexpr uint32_t kRunVisited = 0x10000000;  // never written
inline constexpr uint32_t kRunTwoByte = 0x20000000;
// A run with any of these owns an attribute block.
inline constexpr uint32_t kRunAttributeFlags = 0x0077C008;

// Bits of the text style word that the text parts draw (weight and width are the face's).
inline constexpr uint16_t kStyleBox = 0x400;
inline constexpr uint16_t kStyle3dBox = 0x800;
inline constexpr uint16_t kStyleUnderline = 0x1000;
inline constexpr uint16_t kStyleStrikeout = 0x2000;
inline constexpr uint16_t kStyleLink = 0x4000;

// A colour whose pixel is this has not been allocated; a run draws with the field's colour.
inline constexpr uint32_t kUnallocatedPixel = 0xFFFFFFFFu;

// The property codes a run answers to (link text, image reference, font name, size, style).
inline constexpr int kRunPropertyLinkText = 538;
inline constexpr int kRunPropertyImageRef = 539;
inline constexpr int kRunPropertyFontName = 275;
inline constexpr int kRunPropertyFontSize = 277;
inline constexpr int kRunPropertyFontStyle = 278;
inline constexpr int kRunPropertyTextColor = 216;
inline constexpr int kRunPropertyBackColor = 217;
inline constexpr int kRunPropertyShift = 279;

// The attributes of a run that has any (texts owned, the font name borrowed from the stack's
// font table).
struct RunAttributes {
  Color textColor;
  Color backColor;
  char* textColorName = nullptr;
  char* backColorName = nullptr;
  char* linkText = nullptr;
  char* imageRef = nullptr;
  Image* image = nullptr;  // the resolved inline image while open
  const char* fontName = nullptr;
  uint16_t fontSize = 0;
  uint16_t fontIndex = 0;
  uint16_t fontStyle = 0;
  int16_t shift = 0;  // positive moves the text down
  int16_t imageX = 0, imageY = 0;
};

// Record thresholds: a file whose version text (first three characters, compared as bytes) is
// not above the first stores a run's font as name, size and style; one below the second
// stores a back colour's name whenever it stores the colour.
inline constexpr const char* kRunFontIndexVersion = "1.0";
inline constexpr const char* kRunBackColorNameVersion = "2.0";

// Whether lines may break between two characters: after white space, beside characters that
// break anywhere, unless the first may not end a line or the second may not begin one.
bool isLineBreakBetween(int32_t a, int32_t b);
// A host byte's character code (0x80-0x9F mapped).
int32_t hostCharCode(uint8_t byte);
// Equal texts: the same pointer, or both present and equal bytes.
bool cStringsEqual(const char* p, const char* q);

// One run of a paragraph: a byte range [start, start + length) of the paragraph's text that
// shares one set of attributes. Runs of a paragraph form a ring that covers its text in order.
class TextRun : public ListNode {
 public:
  TextRun() = default;
  // Copies paragraph, flags, font and range and deep-copies the attributes (not the resolved
  // image); the copy is closed and measures again.
  TextRun(const TextRun& other);
  TextRun& operator=(const TextRun&) = delete;
  ~TextRun() override;

  // --- Record (tag 13) ---
  // Reads the record after its tag: 0 or the first stream error. Old font and colour-name
  // forms by the version text.
  int load(FileStream* stream, const char* versionText);
  int save(FileStream* stream) const;

  // Binds font, two-byte flag and colours on the first opening; the last close frees them.
  void open();
  void close();
  bool isOpen() const { return openCount != 0; }

  // --- Range ---
  void getRange(uint16_t& outStart, uint16_t& outLength) const {
    outStart = start;
    outLength = length;
  }
  uint16_t end() const { return static_cast<uint16_t>(start + length); }
  // Sets the range, re-deriving the tab flag from the text; an image run left empty loses its
  // attributes.
  void setRange(const char* text, uint16_t newStart, uint16_t newLength);
  void moveRange(const char* text, int32_t startDelta, int32_t lengthDelta);
  // Splits at the position: a copy covering [position, end), opened once when this run is
  // open, follows this run, which keeps [start, position). Null when memory ran out.
  TextRun* splitAt(uint16_t position);
  // Whether two runs may be merged (no image, equal links, flags, font index, colours, shift).
  bool sameAttributes(const TextRun& other) const;

  // --- Attributes ---
  // 538 link text, 539 image reference, 275 font name, 277 size, 278 style; an empty text or
  // 0 clears or takes the field's value.
  void setTextProperty(int code, const char* text, uint16_t size, uint16_t style);
  void setTextColor(const Color* color, const char* name);
  void setBackColor(const Color* color, const char* name);
  void setShift(int16_t newShift);
  bool getFontAttributes(const char*& name, uint16_t& size, uint16_t& style) const;
  bool getShift(int16_t& out) const;
  bool getTextColor(Color& out) const;
  bool getBackColor(Color& out) const;
  const char* getLinkText() const {
    return (flags & kRunLink) && attributes ? attributes->linkText : nullptr;
  }
  const char* getImageRef() const {
    return (flags & kRunImage) && attributes ? attributes->imageRef : nullptr;
  }
  bool hasAttributes() const { return attributes != nullptr; }
  void setLinkPressed(bool on);
  void freeAttributes();
  void clearLinkAndImage();
  // Enters the own font, read from the old stack's table, in the current stack's table.
  void remapFont(Stack* oldStack);
  // The own font, or the default, which becomes the cached font.
  PlatformFont* resolveFont(PlatformFont* defaultFont);
  // 0 closed; 1 two-byte font, 2 a font of a non-zero script, else 0.
  int getEncodingKind(PlatformFont* font) const;
  int getScript(PlatformFont* font) const;
  // The font style word in force: the own style or the given default.
  uint16_t styleOr(uint16_t defaultStyle) const;

  // --- Characters (positions are byte offsets into the paragraph text) ---
  uint16_t charSize() const { return (flags & kRunTwoByte) ? 2 : 1; }
  uint16_t charCount() const { return (flags & kRunTwoByte) ? length / 2 : length; }
  uint16_t offsetOfChar(uint16_t n) const { return static_cast<uint16_t>(start + n * charSize()); }
  uint16_t alignToChar(uint16_t position, bool forward) const;
  // White space and punctuation at a pointer into this run's text; false for an empty run.
  bool isSpaceAt(const char* pointer) const;
  bool isPunctuationAt(const char* pointer) const;
  // The character code at the position, found from this run forwards or backwards; -1 when no
  // run holds it.
  int32_t charAt(uint16_t position) const;
  // One character back or forward; the run then holding the position (null past either end).
  TextRun* previousPosition(uint16_t& position);
  TextRun* nextPosition(uint16_t& position);

  // --- Measuring, line breaks and drawing (TextRunMetrics.cpp, TextRunDraw.cpp) ---
  int32_t getAscent(PlatformFont* defaultFont);
  int32_t getDescent(PlatformFont* defaultFont);
  // The width of a tab at line-relative x before the position.
  int32_t tabWidth(int32_t x, const char* text, uint16_t position) const;
  // The width of [from, from + count) of this run at line-relative x, through the context
  // when given; with a limit it may stop once past the limit (answering more than the limit).
  int32_t measure(DrawContext* context, int32_t x, uint16_t from, uint16_t count, PlatformFont* font,
                  int32_t limit = INT32_MAX);
  // The run's width, cached unless it holds a tab or the context records.
  int32_t getWidth(DrawContext* context, int32_t x, PlatformFont* font);
  int32_t widthUpTo(int32_t x, uint16_t position, PlatformFont* font);
  // The position under x (relative to the run, which starts at line-relative runX).
  uint16_t positionAtX(int32_t runX, int32_t x, bool roundDown, bool lastOfLine, PlatformFont* font);
  // Where a line may end in or after the run with widthLeft pixels left at x: true when the
  // whole run fits. Stops measuring once past the width left.
  bool findBreak(int32_t x, int32_t widthLeft, PlatformFont* font, uint16_t& position, bool& wordFitted);
  void invalidateWidth() { width = 0; }

  // Draws the run at x (xInLine from the line's left) on the baseline y with the selected part
  // [selectionStart, selectionEnd) highlighted.
  void draw(DrawContext* context, int32_t x, int32_t xInLine, int32_t y, uint16_t selectionStart,
            uint16_t selectionEnd, const char* text, const char* defaultName, uint16_t defaultSize,
            uint16_t defaultStyle, PlatformFont* defaultFont);

  Paragraph* paragraph = nullptr;
  uint32_t flags = 0;
  PlatformFont* font = nullptr;
  RunAttributes* attributes = nullptr;
  uint16_t start = 0;
  uint16_t length = 0;
  int32_t width = 0;  // cached width; 0 = not measured
  uint16_t openCount = 0;

 private:
  RunAttributes* ensureAttributes();
  void deriveTabFlag(const char* text);
  void deriveTwoByteFlag();
  bool isLastRun() const;
  // The character starting at a byte of the paragraph text inside this run.
  int32_t codeAt(const char* text, uint16_t position) const;
  int32_t followingChar() const;
  // The field's tab stops and mode; the default interval answers for a list without one.
  int32_t defaultTabInterval() const;
  void drawSegment(DrawContext* context, int32_t x, int32_t xInLine, int32_t y, const char* text,
                   uint16_t count, uint16_t from, PlatformFont* runFont, bool opaque);
};
