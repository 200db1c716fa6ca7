// One paragraph of a field's text: its bytes, its style runs, its lines and its part of the
// selection.
#pragma once
#include <cstdint>

#include "objects/ListNode.h"
#include "objects/Visitor.h"
#include "platform/Color.h"
#include "platform/Geometry.h"
#include "stackfile/RecordTags.h"

class DrawContext;
class Field;
class FileStream;
class Stack;
class TextLine;
class TextRun;
struct PlatformFont;

// State flags: the selection comes in from the previous paragraph, goes on into the next; the
// layout is out of date.
inline constexpr uint16_t kSelectionFromPrevious = 1;
inline constexpr uint16_t kSelectionToNext = 2;
inline constexpr uint16_t kLayoutOutOfDate = 4;

inline constexpr uint16_t kNoPosition = 0xFFFF;
// Editing keeps a paragraph at most this long; an insertion keeps it one shorter.
inline constexpr uint16_t kMaxParagraphLength = 65502;
inline constexpr uint16_t kMaxInsertedLength = 65501;

// The record threshold: a file whose version text (first three characters, as bytes) is not
// above this stores the paragraph's length with its terminating zero.
inline constexpr const char* kParagraphTerminatorVersion = "2.7";

// The width of the caret in pixels (the field's environment may change it).
extern uint16_t gCaretWidth;

// Alignment codes of the field.
inline constexpr uint16_t kAlignLeft = 0;
inline constexpr uint16_t kAlignCentre = 512;
inline constexpr uint16_t kAlignRight = 1024;
inline constexpr uint16_t kAlignJustifyAsLeft = 1536;

// The styles of a range (getStyleSummary): the values of its first run and which ones differ
// later (mixed bits 1 font name, 2 size, 4 style, 8 a colour, 0x10 the shift).
struct StyleSummary {
  const char* fontName = nullptr;
  uint16_t size = 0;
  uint16_t style = 0;
  bool hasTextColor = false, hasBackColor = false;
  Color textColor, backColor;
  int16_t shift = 0;
  uint16_t mixed = 0;
};

// The answers of deleteChars' direction and moveCursor.
inline constexpr int kCursorBack = 17, kCursorWordBack = 18, kCursorForward = 19, kCursorWordForward = 20;
inline constexpr int kCursorSentenceBack = 28, kCursorToStart = 29, kCursorSentenceForward = 32,
                     kCursorToEnd = 33;

class Paragraph : public ListNode {
 public:
  Paragraph() = default;
  // Same field, a copy of the text (capacity = length) and of every run; no lines, not open,
  // cursor 0, no selection.
  Paragraph(const Paragraph& other);
  Paragraph& operator=(const Paragraph&) = delete;
  ~Paragraph() override;

  void setField(Field* newField) { field = newField; }
  Field* getField() const { return field; }
  // The stack that owns the font table (the field's), or null.
  Stack* getStack() const;
  // The field's effective font, or the default face.
  PlatformFont* fieldFont() const;

  // --- Record (tag 12, then tag-13 runs) ---
  // Writes the record after merging runs; runs are written only when styled, several or
  // two-byte. 0 or the first stream error.
  int save(FileStream* stream, uint32_t cardId = 0);
  // Reads the record after its tag and leaves the first byte that is no run tag unread. Runs
  // that do not match the text are repaired: clipped to it, overlaps and gaps closed, two-byte
  // lengths made even. 0 or the first stream error (the runs read so far stay).
  int load(FileStream* stream, const char* versionText);

  void open();
  void close();
  bool isOpen() const { return openCount != 0; }

  // --- Text and runs ---
  // The text, the default run made first when there are no runs.
  char* getText();
  uint16_t getLength();
  uint16_t charCount();
  // Takes over a buffer (allocateMemory) of `newLength` bytes, covered by one plain run.
  void setText(char* buffer, uint16_t newLength);
  // Takes over a buffer keeping the runs; the last run is made to end at the new length.
  void setTextKeepRuns(char* buffer, uint16_t newLength);
  void makeDefaultRun();
  // Joins neighbouring runs with the same attributes (never the last to the first). Lines
  // that may point at a run that went are deleted with it.
  void mergeRuns();
  // Deletes empty runs unless one run is all there is; true when any went (the lines go then).
  bool removeEmptyRuns();
  void deleteLines();
  void deleteRuns();
  TextRun* firstRun();
  TextRun* lastRun();
  // The run at the position: for reading the one holding its byte (at an end, the next); for
  // insertion the one typing joins (never an image run: an empty run is made beside one).
  TextRun* runAt(uint16_t position, bool forInsertion);

  // --- Styles over a range (ParagraphStyles.cpp) ---
  // Applies a property (216 text colour, 217 back colour, 279 shift, 538 link, 539 image,
  // 275/277/278 font) to [start, end), splitting runs at both ends.
  void setStyleInRange(uint16_t start, uint16_t end, int code, const char* text, uint16_t size,
                       uint16_t style, const Color* color, const char* colorName, int16_t shift,
                       bool addEmptyRunAfter);
  // Fills the summary (coming in with the field's defaults); true when any run of the range had
  // an own font, a colour or a shift.
  bool getStyleSummary(uint16_t start, uint16_t end, StyleSummary& summary);
  // The bounds of the link the run belongs to; false when it is in none.
  bool linkStart(TextRun* run, uint16_t& position);
  bool linkEnd(TextRun* run, uint16_t& position);
  bool isVisitedAt(uint16_t position);
  const char* linkTextAt(uint16_t position);
  const char* imageRefAt(uint16_t position);
  void setVisited(uint16_t start, uint16_t end, bool on);
  // Re-enters every own font in the current stack's table from the old stack's.
  void remapFonts(Stack* oldStack);
  bool acceptVisitor(VisitOrder order, Visitor& visitor);
  // Writes the whole text into the destination (room for `room` bytes, whole characters only)
  // as two-byte or one-byte text; answers the bytes written.
  uint32_t copyTextConverted(uint8_t* destination, uint32_t room, bool twoByteOutput);
  // A copy of the text (allocateMemory, null when empty) with the last byte of every line but
  // the last replaced by a line feed.
  char* getTextWithLineBreaks(uint16_t& outLength);

  // --- Line layout (ParagraphLayout.cpp) ---
  void layoutWrapped(PlatformFont* defaultFont);
  void layoutSingleLine(PlatformFont* defaultFont);
  TextLine* lineAt(uint16_t position) const;
  Rect getRedrawArea(uint16_t alignment, uint16_t fixedLineHeight) const;
  void clearRedraw();
  void markRangeForRedraw(uint16_t from, uint16_t to);
  Rect getCaretRect(int32_t position, uint16_t alignment, uint16_t fixedLineHeight,
                    PlatformFont* defaultFont);
  void getMaxMetrics(int32_t& maxWidth, int32_t& maxAscent, int32_t& maxDescent) const;
  int32_t getMaxLineWidth() const;
  int32_t getHeight(uint16_t fixedLineHeight) const;
  int32_t bottomOfLineAt(uint16_t position, uint16_t fixedLineHeight) const;
  int32_t xInLine(uint16_t position, TextLine* line, int32_t contentWidth, PlatformFont* defaultFont,
                  uint16_t alignment);
  // From the line (the first for null), subtracts heights while y reaches past the line: 1 and
  // a null line when the paragraph ends first, else 0 with y relative to the line.
  int lineAtHeight(uint16_t fixedLineHeight, int32_t& y, TextLine*& line) const;
  void pointOfPosition(uint16_t position, uint16_t alignment, uint16_t fixedLineHeight, int32_t& x,
                       int32_t& y, PlatformFont* defaultFont);
  void rangeExtent(int32_t& from, int32_t& to, int32_t& left, int32_t& right, PlatformFont* defaultFont,
                   uint16_t alignment);
  // The range under a point: the character, its word or link in word mode; answers the line
  // width when the point lies outside the line and nothing is hit, else 0.
  int32_t hitTest(int32_t x, int32_t y, uint16_t alignment, uint16_t fixedLineHeight, uint16_t& outStart,
                  uint16_t& outEnd, bool wordMode, bool roundDown, PlatformFont* defaultFont);
  // The offset of a line's left edge from the text origin for the alignment.
  int32_t alignmentOffset(const TextLine* line, uint16_t alignment) const;

  // --- Drawing and selection (ParagraphDraw.cpp) ---
  void draw(DrawContext* context, int32_t x, int32_t y, uint16_t alignment, uint16_t fixedAscent,
            uint16_t fixedDescent, uint16_t foundStart, uint16_t foundEnd, uint16_t compositionStart,
            uint16_t compositionEnd, uint16_t clauseStart, uint16_t clauseEnd, int32_t areaLeft,
            int32_t areaWidth, const char* fontName, uint16_t fontSize, uint16_t fontStyle,
            PlatformFont* defaultFont);
  bool hasSelection() const;
  void getSelectionRange(uint16_t& outStart, uint16_t& outEnd);
  void setSelection(uint16_t newStart, uint16_t newEnd, bool fromPrevious, bool toNext);
  void swapAnchor();
  void selectWhole(bool on);
  bool isSelectionContinuing() const { return (state & (kSelectionFromPrevious | kSelectionToNext)) != 0; }
  // The first character of the word holding the position, and its last character.
  uint16_t wordStart(TextRun* run, uint16_t position);
  uint16_t wordEnd(TextRun* run, uint16_t position);
  // Turns a pointer position (relative to the paragraph) into its selection: a click, a drag
  // extending the selection, by words or the whole paragraph. direction is the answer of the
  // previous call of the same step (0 first). Answers -1 when the pointer is above (the field
  // goes on with the previous paragraph), 1 below (the next), 0 handled here.
  int trackPointer(int32_t x, int32_t y, uint16_t alignment, uint16_t fixedLineHeight, bool extend,
                   bool wordMode, bool paragraphMode, int direction, bool atFirst, bool atLast, bool clear,
                   PlatformFont* defaultFont);

  // --- Editing (ParagraphEditing.cpp) ---
  // Inserts at the cursor, splitting at line feeds unless kept; true when new paragraphs were
  // made (then the cursor stands in the last one). Text past the length limit goes on in new
  // paragraphs, so nothing is dropped.
  bool insertText(const char* bytes, uint32_t count, bool keepLineFeeds);
  // Kind 1 the character before the cursor, 2 the word before, 3 the character after, 4 the
  // word after: -1 back at 0, 1 forward at the end (nothing changes), else 0 with the deleted
  // text in `removed` (a new paragraph, null when memory ran out).
  int deleteChars(int kind, Paragraph*& removed);
  bool deleteRange(uint16_t from, uint16_t to);
  void deleteSelection();
  // The text after the cursor goes into a new paragraph after this one (a line feed at the
  // cursor is dropped). False when memory ran out (nothing changed).
  bool splitAtCursor();
  Paragraph* splitOffAfterCursor();
  // Appends the next paragraph and deletes it. False (both kept) when the joined text would
  // pass the length limit or memory ran out.
  bool joinWithNext();
  Paragraph* extractRange(uint16_t from, uint16_t to);
  Paragraph* copySelection() { return extractRange(selectionStart, selectionEnd); }
  int moveCursor(int action);

  Field* field = nullptr;
  char* text = nullptr;  // owned (allocateMemory)
  uint16_t capacity = 0;
  uint16_t length = 0;
  TextRun* runs = nullptr;
  TextLine* lines = nullptr;
  uint16_t cursor = 0;
  uint16_t selectionStart = kNoPosition;
  uint16_t selectionEnd = kNoPosition;
  uint16_t anchor = kNoPosition;
  uint16_t openCount = 0;
  uint16_t state = 0;

 private:
  void ensureRuns() {
    if (!runs) makeDefaultRun();
  }
  // Clips, orders and fills the runs read from a file so that they cover the text.
  void repairRuns();
  // mergeRuns for a new layout, which compares the old lines' runs without reading them.
  bool mergeRunsKeepingLines();
  bool growTo(uint32_t newCapacity);
  int32_t lineWidthOf(const TextLine* line) const;
  // The position after the word's last character, or on it when it is white space.
  uint16_t pastWordEnd(uint16_t position);
  bool isSpaceAtPosition(uint16_t position);
  uint16_t wordDeletionStart();
  uint16_t wordDeletionEnd();
};
