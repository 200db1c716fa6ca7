// Text dragged out of a field and dropped into one: the drag's styled text, the drop point under
// the pointer, and the drop that moves or copies the text.
#include <new>

#include "objects/DataTransfer.h"
#include "objects/UndoRecord.h"
#include "objects/UndoRecorder.h"
#include "platform/Platform.h"
#include "script/EngineMessages.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"
#include "text/Field.h"
#include "text/Paragraph.h"
#include "text/TextLine.h"

// --- Dragging text out ----------------------------------------------------------------------

bool Field::dragDetected() {
  // A press that a scrollbar has captured belongs to the bar, so it never starts a drag of text.
  if (stateFlags & kScrollbarCapturedMask) return false;
  const bool inSelection = (stateFlags & kFieldDragSelection) != 0;
  // An editable field drags only its selection; a read-only one goes on without one, so its script
  // still gets the message.
  if (!(flags & kFieldReadOnly) && !inSelection) return false;
  const SendStatus status = sendMessage(engineMessageText(kMessageDragStarted), nullptr, kSendSetsTarget);
  gDragSource = this;
  // The drag still counts as started here, but no text is filled in: a script handled the message,
  // nothing is selected, or there is no drag data to fill.
  if (status == kSendHandled || !inSelection || !gDragData) return true;
  if (Paragraph* ring = copySelectedParagraphs()) {
    if (putStyledText(*gDragData, ring)) gDragActions = 3;
    // putStyledText only reads the ring, so this copy is freed whether or not the transfer took
    // it.
    destroyParagraphs(ring);
  }
  return true;
}

// --- The drop point -------------------------------------------------------------------------

uint32_t Field::findOffsetAtPoint(int16_t x, int16_t y) {
  int32_t lineY = 0;
  uint32_t offset = 0;
  Paragraph* p = paragraphAtWindowHeight(y, lineY, offset);
  if (!p) return 0;
  if (lineY < 0) return offset;
  const Rect text = getTextRect();
  if (!p->lines) layoutParagraph(p);
  TextLine* line = nullptr;
  // A point that falls on no line of the paragraph gives the paragraph's end.
  if (!p->lines || p->lineAtHeight(fixedLineHeight, lineY, line)) return offset + p->getLength();
  // Undoes the horizontal placing that drawParagraphs does. With text.x 10, scrollX 30, no
  // alignment offset and a left offset of 2, x 50 becomes 30 + 50 - 10 + 2 = 72.
  const int32_t lineX = scrollX + x - text.x - alignmentOffset() + kFieldTextLeftOffset;
  const uint16_t alignment = static_cast<uint16_t>(flags & kAlignmentMask);
  return offset + line->positionAtX(lineX - p->alignmentOffset(line, alignment), false, getEffectiveFont());
}

void Field::beginDropTarget() {
  stateFlags = (stateFlags & ~uint32_t{kPressed}) | kFieldShowsDropCaret;
  moveCaretToMouse();
  if (gPlatform)
    gPlatform->scheduleMessage(this, engineMessageText(kMessageFieldDragTick), gDragScrollInterval);
}

// The flag is read before it is cleared, because only a field that was showing the drop caret has
// one to erase. A focused field then gets its own caret back.
void Field::endDropTarget() {
  const bool wasTarget = (stateFlags & kFieldShowsDropCaret) != 0;
  stateFlags &= ~uint32_t{kFieldShowsDropCaret};
  showTextCursor(false);
  if (!wasTarget) return;
  eraseCaret();
  if (stateFlags & kHasFocus) placeCaret(false, false);
}

void Field::moveCaretToMouse() {
  dropOffset = findOffsetAtPoint(gMouseX, gMouseY);
  showDropCaret();
  // Control copies; this program's own text moves, another program's is copied.
  gDropAction = (gModifierKeys & kControlKeyBit) || !gActiveDragSource ? 2 : 1;
}

// --- Dropping -------------------------------------------------------------------------------

bool Field::insertDroppedText(uint32_t offset) {
  Paragraph* ring = gDragData ? takeStyledText(*gDragData) : nullptr;
  return ring && insertDroppedText(ring, offset);
}

// Takes over the ring and destroys it on both paths, so the caller must not touch it afterwards.
bool Field::insertDroppedText(Paragraph* ring, uint32_t offset) {
  if (!acceptsTextChanges()) {
    destroyParagraphs(ring);
    return false;
  }
  uint32_t start = 0, end = 0;
  // With no selection both ends become the drop offset, so nothing is deleted and the offset stays
  // put.
  if (!getSelectionRange(false, start, end, true, false)) start = end = offset;
  // The selection is taken out first, so a drop after it lands that much earlier.
  if (offset >= end) offset -= end - start;
  else if (offset > start) offset = start;
  // With 5 to 9 selected, a drop at 12 has become 8, one at 7 has become 5, and one at 3 is
  // unchanged.
  if (end > start) (void)deleteRange(start, end);
  droppedStart = offset;
  droppedLength = ringTextLength(ring);
  (void)selectTextRange(offset, offset, true, false);
  (void)insertParagraphs(ring, offset);
  // Undoing puts the moved text back where it came from.
  if (gUndoRecorder) {
    // The old record goes first, so none describing the earlier text remains if the new one can't
    // be allocated.
    gUndoRecorder->clear();
    if (UndoRecord* record = new (std::nothrow) UndoRecord()) {
      record->kind = kUndoTextMoved;
      record->edit.start = static_cast<int32_t>(offset);
      record->edit.source = static_cast<int32_t>(start);
      record->edit.length = static_cast<int32_t>(droppedLength);
      gUndoRecorder->set(this, record);
    }
  }
  destroyParagraphs(ring);
  return true;
}

// Relies on the start and length kept by the last insertDroppedText, so it must run before another
// edit shifts the text.
void Field::selectInsertedText() {
  (void)selectTextRange(droppedStart, droppedStart + droppedLength, true, false);
}

// Replaces the field's selection through the ordinary paste path and pays no heed to the drop
// offset.
bool Field::pasteDragData() {
  if (!acceptsTextChanges() || !gDragData) return false;
  Paragraph* ring = takeStyledText(*gDragData);
  return ring && pasteStyledText(ring, true);
}

void Field::getSelection(uint32_t& start, uint32_t& end) {
  if (!getSelectionRange(false, start, end, true, false)) start = end = 0;
}
