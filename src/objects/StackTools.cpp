// The tool in force for an object of a stack, and the cursor the stack's window shows.
#include "objects/Control.h"
#include "objects/Stack.h"
#include "objects/Tools.h"
#include "platform/Platform.h"

uint16_t gCurrentTool = kBrowseTool;
uint16_t gTextCursorCount = 0;
CursorData* gScriptCursor = nullptr;
uint8_t gCursorForced = 0;
CursorData* gDefaultBrowseCursor = nullptr;
uint8_t gDefaultBrowseCursorSet = 0;

CursorData* cursorFromTable(int number) { return gPlatform ? gPlatform->getStandardCursor(number) : nullptr; }

int Stack::getEffectiveTool(BaseObject* object) {
  if (gCurrentTool == kHelpTool) return kHelpTool;
  if (windowMode == 1 && object && object->isEditLocked(false)) return gCurrentTool;
  return kBrowseTool;
}

CursorData* Stack::getToolCursor() {
  bool magnifierFirst = controls && controls->getType() == kMagnifierViewType;
  int tool = magnifierFirst ? gCurrentTool : getEffectiveTool(this);
  int number;
  switch (tool) {
    case 2: number = 2; break;
    case 3: number = 5; break;
    case 6: number = 12; break;
    case 7: number = 4; break;
    case 10: number = kHelpCursor; break;
    case 15: number = 11; break;
    case 16: number = kPointerToolCursor; break;
    case 25: number = 3; break;
    case 4: case 5: case 8: case 9: case 11: case 12: case 13: case 14: case 17: case 18:
    case 19: case 20: case 21: case 22: case 24: case 26:
      number = kCreationCursor;
      break;
    default:
      if (gTextCursorCount > 0) number = kTextCursor;
      else if (gDefaultBrowseCursorSet) return gDefaultBrowseCursor;
      else number = kBrowseCursor;
      break;
  }
  return cursorFromTable(number);
}

void Stack::setWindowCursor(CursorData* cursor, bool force) {
  if (!window) return;
  CursorData* shown = gCursorForced ? cursorFromTable(kForcedCursor) : gScriptCursor ? gScriptCursor : cursor;
  if (!force && shown == windowCursor) return;
  windowCursor = shown;
  if (gPlatform) gPlatform->setCursor(static_cast<NativeWindow*>(window), shown);
}

void Stack::updateCursor(bool force) { setWindowCursor(getToolCursor(), force); }

void Stack::pushTextCursor() {
  if (!openCount) return;
  ++gTextCursorCount;
  updateCursor(true);
}

void Stack::popTextCursor() {
  if (!openCount) return;
  if (gTextCursorCount > 0) --gTextCursorCount;
  updateCursor(true);
}

void Stack::showHiddenCursor() {
  if (gPointerStack != this || !window) return;
  windowCursor = cursorFromTable(kHiddenCursor);
  if (gPlatform) gPlatform->setCursor(static_cast<NativeWindow*>(window), windowCursor);
}
