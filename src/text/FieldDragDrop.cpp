// Text dragged over a field: the drop point under the pointer.
#include "shell/Application.h"
#include "text/Field.h"
#include "text/Paragraph.h"
#include "text/TextLine.h"

uint32_t Field::findOffsetAtPoint(int16_t x, int16_t y) {
  int32_t lineY = 0;
  uint32_t offset = 0;
  Paragraph* p = paragraphAtWindowHeight(y, lineY, offset);
  if (!p) return 0;
  if (lineY < 0) return offset;
  const Rect text = getTextRect();
  if (!p->lines) layoutParagraph(p);
  TextLine* line = nullptr;
  if (!p->lines || p->lineAtHeight(fixedLineHeight, lineY, line)) return offset + p->getLength();
  const int32_t lineX = scrollX + x - text.x - alignmentOffset() + kFieldTextLeftOffset;
  const uint16_t alignment = static_cast<uint16_t>(flags & kAlignmentMask);
  return offset + line->positionAtX(lineX - p->alignmentOffset(line, alignment), false, getEffectiveFont());
}

void Field::moveCaretToMouse() {
  // Waiting: the drop caret is drawn, and scrolled into view, with the caret's handling.
  dropOffset = findOffsetAtPoint(gMouseX, gMouseY);
}
