// One laid-out line of a paragraph: a sequence of its runs with width, ascent and descent.
#pragma once
#include <cstdint>

#include "objects/ListNode.h"

class DrawContext;
class Paragraph;
class TextRun;
struct PlatformFont;

class TextLine : public ListNode {
 public:
  explicit TextLine(Paragraph* owner) : paragraph(owner) {}

  // Fills the line from a first run up to where it must end within the available width,
  // splitting the run the break falls in. Answers the first run of the next line (the
  // paragraph's first run when all are used).
  TextRun* fill(TextRun* first, TextRun* endRun, int32_t available, PlatformFont* defaultFont);
  // The line covers every run from the first to the paragraph's last.
  void spanAll(TextRun* first, PlatformFont* defaultFont);
  // Takes the other line's runs and metrics, marking the line for redraw when they changed;
  // the other line is reset.
  void adoptFrom(TextLine& other);

  void getRange(uint16_t& start, uint16_t& count) const;
  uint16_t startPosition() const;
  uint16_t endPosition() const;
  int32_t getWidth() const { return width; }
  int32_t getAscent() const { return ascent; }
  int32_t getDescent() const { return descent; }
  int32_t getHeight() const { return ascent + descent; }
  int32_t getRedrawWidth() const { return redrawWidth; }
  void clearRedraw() { redrawWidth = 0; }
  void markRedraw() { redrawWidth = width > 1 ? width : 1; }

  int32_t xOfPosition(uint16_t position, PlatformFont* defaultFont);
  uint16_t positionAtX(int32_t x, bool roundDown, PlatformFont* defaultFont);
  void draw(DrawContext* context, int32_t x, int32_t baseline, uint16_t selectionStart, uint16_t selectionEnd,
            const char* text, const char* defaultName, uint16_t defaultSize, uint16_t defaultStyle,
            PlatformFont* defaultFont);

  Paragraph* paragraph;
  TextRun* firstRun = nullptr;
  TextRun* lastRun = nullptr;
  int32_t width = 0;
  int32_t ascent = 0;
  int32_t descent = 0;
  int32_t redrawWidth = 0;

 private:
  void measureRuns(PlatformFont* defaultFont);
};
