// The tool in force for an object of a stack, and the cursor the stack's window shows.
#include "images/paint/ImageCursors.h"
#include "objects/BusyState.h"
#include "objects/Control.h"
#include "objects/Stack.h"
#include "objects/Tools.h"
#include "platform/Platform.h"

// The tool chosen for the whole program; toolInForce() narrows it to what applies to one object.
// getToolCursor() turns that tool into a cursor, and setWindowCursor() lets the overrides kept
// here replace it before it reaches the platform.
uint16_t gCurrentTool = kToolBrowse;
uint16_t gTextCursorCount = 0;
CursorData* gScriptCursor = nullptr;
uint8_t gCursorForced = 0;
CursorData* gDefaultBrowseCursor = nullptr;
uint8_t gDefaultBrowseCursorSet = 0;

CursorData* cursorFromTable(int number) {
  if (CursorData* shape = shapeCursor(number)) return shape;  // the brush, spray and eraser images
  return gPlatform ? gPlatform->getStandardCursor(number) : nullptr;
}

int toolInForce(BaseObject* object) {
  Stack* stack = object ? object->getStack() : nullptr;
  return stack ? stack->getEffectiveTool(object) : gCurrentTool;
}

int Stack::getEffectiveTool(BaseObject* object) {
  // Tested before the mode, so the help tool also works in a locked stack.
  if (gCurrentTool == kToolHelp) return kToolHelp;
  if (windowMode == kWindowModeEditable && object && object->isEditLocked(false)) return gCurrentTool;
  return kToolBrowse;
}

CursorData* Stack::getToolCursor() {
  // With this control at the head of the list the chosen tool is taken as it is, past the mode
  // test.
  bool magnifierFirst = controls && controls->getType() == kMagnifierViewType;
  int tool = magnifierFirst ? gCurrentTool : getEffectiveTool(this);
  int number;
  switch (tool) {
    case kToolBrush: number = kBrushCursor; break;
    case kToolBucket: number = kBucketCursor; break;
    case kToolDropper: number = kDropperCursor; break;
    case kToolEraser: number = kEraserCursor; break;
    case kToolHelp: number = kHelpCursor; break;
    case kToolPencil: number = kPencilCursor; break;
    case kToolPointer: number = kPointerToolCursor; break;
    case kToolSpray: number = kSprayCursor; break;
    case kToolButton:
    case kToolCurve:
    case kToolField:
    case kToolGraphic:
    case kToolImage:
    case kToolNumber12:
    case kToolLine:
    case kToolOval:
    case kToolPolygon:
    case kToolRectangle:
    case kToolRegular:
    case kToolRound:
    case kToolScrollbar:
    case kToolPlayer:
    case kToolSelect:
    case kToolPaint26: number = kCreationCursor; break;
    default:
      // A text cursor push outranks the default browse cursor. The separate flag lets even a null
      // default count as set.
      if (gTextCursorCount > 0) number = kTextCursor;
      else if (gDefaultBrowseCursorSet) return gDefaultBrowseCursor;
      else number = kBrowseCursor;
      break;
  }
  return cursorFromTable(number);
}

void Stack::setWindowCursor(CursorData* cursor, bool force) {
  if (!window) return;
  // A forced or busy cursor beats the script's, which beats the caller's.
  CursorData* shown = gCursorForced || gBusy ? cursorFromTable(kForcedCursor)
                      : gScriptCursor        ? gScriptCursor
                                             : cursor;
  if (!force && shown == windowCursor) return;
  windowCursor = shown;
  if (gPlatform) gPlatform->setCursor(static_cast<NativeWindow*>(window), shown);
}

void Stack::updateCursor(bool force) { setWindowCursor(getToolCursor(), force); }

void Stack::pushTextCursor() {
  // A closed stack leaves the count alone, so push and pop must both come while the stack is open.
  if (!openCount) return;
  ++gTextCursorCount;
  updateCursor(true);
}

void Stack::popTextCursor() {
  if (!openCount) return;
  // Without the test an unmatched pop would wrap the 16-bit count to 65535.
  if (gTextCursorCount > 0) --gTextCursorCount;
  updateCursor(true);
}

void Stack::showHiddenCursor() {
  // Goes past setWindowCursor(), so forced, busy and script cursors do not apply here. Recording
  // the cursor in windowCursor lets the next ordinary update see a difference and send its own.
  if (gPointerStack != this || !window) return;
  windowCursor = cursorFromTable(kHiddenCursor);
  if (gPlatform) gPlatform->setCursor(static_cast<NativeWindow*>(window), windowCursor);
}

void Stack::showTypingCursor() { showHiddenCursor(); }
