// Process-wide state of the shell: program path, modes, the global objects and the main loop's state.
// The templates are in objects/Templates.h, the engine's variables for scripts in
// script/ScriptGlobals.h, the command-line settings in shell/CommandLine.h.
#pragma once
#include <cstdint>

class Application;
class BaseObject;
class DataTransfer;
class ImageCache;
class PrintSettings;
class RecentCards;
class Selection;
class Stack;
class StackList;
class ThemeRenderer;
class Tooltip;
class ListNode;
class UndoRecorder;

extern const char* gVersionText;  // the version line's text
extern char* gProgramPath;        // argument word 0 (owned copy)
extern void* gStackBase;          // machine-stack address at start-up, for depth checks

extern uint8_t gRestrictedMode;
extern uint8_t gNoUserInterface;
extern int32_t gExitCode;
// Engine flags that the -t and -l options switch on (the globalFlag65 and globalFlag66 properties).
extern uint8_t gGlobalFlag65;
extern uint8_t gGlobalFlag66;
// Switches restricted mode on, whichever way it comes (the command line, XK_SECURE or a script).
// In restricted mode the environment gives no globals: none is made from it after this, and
// those already made from it are emptied. Defined with start-up, which makes those globals.
void enterRestrictedMode();

extern Tooltip* gTooltip;
extern DataTransfer* gClipboard;
extern DataTransfer* gDragData;
extern DataTransfer* gSelectionTransfer;
extern UndoRecorder* gUndoRecorder;
extern Selection* gObjectSelection;
extern StackList* gOpenStacks;
extern StackList* gStacksToRelease;
extern RecentCards* gRecentCards;
extern RecentCards* gPushedCards;
extern ImageCache* gImageCache;
extern Application* gApplication;
extern ThemeRenderer* gThemeRenderer;
extern uint16_t gLookCode;
extern PrintSettings* gPrintSettings;

extern uint8_t gPlatformFeature1;
extern uint8_t gPlatformFeature2;
extern uint8_t gPlatformFeature3;

extern char* gGlobalText75;
extern char* gStackFileTypeText;
extern char* gOtherFileTypeText;
extern char* gGlobalText142;

// Main loop and deferred work.
extern int32_t gQuitFlag;
extern uint16_t gIconifiedStackCount;
extern ListNode* gDeferredDeletions;   // objects to delete between events
extern BaseObject* gPendingTraceDone;  // object still owed the debugger's trace-done message
extern const double gMaxEventWait;     // seconds one wait may block
extern Stack* gHomeStack;
extern Stack* gDefaultStack;
extern uint8_t gMessagesLocked;
