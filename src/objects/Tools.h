// Tool numbers, the chosen tool and the cursor settings that stacks choose their cursor from.
#pragma once
#include <cstdint>

#include "script/VocabularyCodes.h"

class BaseObject;
struct CursorData;

// Tool numbers are the vocabulary's tool codes (ToolCode: kToolBrowse, kToolHelp, kToolPointer;
// the creation tools kToolButton, kToolField, kToolGraphic, kToolImage, kToolScrollbar and
// kToolPlayer; the others are paint tools).

inline bool isCreationTool(int tool) {
  return tool == kToolButton || tool == kToolField || tool == kToolGraphic || tool == kToolImage ||
         tool == kToolScrollbar || tool == kToolPlayer;
}

// The tool in force for the object: its stack's effective tool, or the chosen tool without a
// stack.
int toolInForce(BaseObject* object);

// Standard cursor numbers the tools choose.
enum CursorNumber : int {
  kHiddenCursor = 0,
  kPointerToolCursor = 1,
  kBrushCursor = 2,
  kSprayCursor = 3,
  kEraserCursor = 4,
  kBucketCursor = 5,
  kBrowseCursor = 8,
  kTextCursor = 9,
  kPencilCursor = 11,
  kDropperCursor = 12,
  kCreationCursor = 13,
  kForcedCursor = 14,
  kHelpCursor = 15,
};

extern uint16_t gCurrentTool;             // the chosen tool
extern uint16_t gTextCursorCount;         // pending text-cursor requests of fields
extern CursorData* gScriptCursor;         // the cursor a script chose, null for none
extern uint8_t gCursorForced;             // every stack window shows cursor 14 while set
extern CursorData* gDefaultBrowseCursor;  // shown instead of cursor 8 while its flag is set
extern uint8_t gDefaultBrowseCursorSet;

// The window-system cursor of a standard cursor number (the layer keeps the table); null
// without a window-system layer.
CursorData* cursorFromTable(int number);
