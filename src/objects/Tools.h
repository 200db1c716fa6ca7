// Tool numbers, the chosen tool and the cursor settings that stacks choose their cursor from.
#pragma once
#include <cstdint>

struct CursorData;

// Tool numbers: 1 browse, 10 help, 16 pointer; creation tools 4 button, 8 field, 9 graphic,
// 11 image, 21 scrollbar, 22 player; 6 colour picking; the others are paint tools.
enum ToolNumber : uint16_t {
  kBrowseTool = 1,
  kButtonTool = 4,
  kColorPickTool = 6,
  kFieldTool = 8,
  kGraphicTool = 9,
  kHelpTool = 10,
  kImageTool = 11,
  kPointerTool = 16,
  kScrollbarTool = 21,
  kPlayerTool = 22,
  kTool24 = 24,  // a paint tool under which pointer-leave is not passed to the card
};

// Standard cursor numbers the tools choose.
enum CursorNumber : int {
  kHiddenCursor = 0,
  kPointerToolCursor = 1,
  kBrowseCursor = 8,
  kTextCursor = 9,
  kCreationCursor = 13,
  kForcedCursor = 14,
  kHelpCursor = 15,
};

extern uint16_t gCurrentTool;              // the chosen tool
extern uint16_t gTextCursorCount;          // pending text-cursor requests of fields
extern CursorData* gScriptCursor;          // the cursor a script chose, null for none
extern uint8_t gCursorForced;              // every stack window shows cursor 14 while set
extern CursorData* gDefaultBrowseCursor;   // shown instead of cursor 8 while its flag is set
extern uint8_t gDefaultBrowseCursorSet;

// The window-system cursor of a standard cursor number (the layer keeps the table); null
// without a window-system layer.
CursorData* cursorFromTable(int number);
