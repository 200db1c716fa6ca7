// Definitions of the shell's process-wide state.
#include "shell/ShellGlobals.h"

#include "platform/Platform.h"
#include "platform/ThemeRenderer.h"

// Gives the shell's shared state its storage and its values before start-up. Object pointers begin
// as null, which other code reads as "not there": the event loop and shutdown test gPlatform,
// gOpenStacks and others before using them. shutdownProgram puts most of these pointers back to
// null as it deletes the objects.
Platform* gPlatform = nullptr;

const char* gVersionText = "xk " XK_VERSION_TEXT;
char* gProgramPath = nullptr;
void* gStackBase = nullptr;

uint8_t gRestrictedMode = 0;
uint8_t gNoUserInterface = 0;
int32_t gExitCode = 0;
uint8_t gGlobalFlag65 = 0;
uint8_t gGlobalFlag66 = 0;

Tooltip* gTooltip = nullptr;
DataTransfer* gClipboard = nullptr;
DataTransfer* gDragData = nullptr;
DataTransfer* gSelectionTransfer = nullptr;
UndoRecorder* gUndoRecorder = nullptr;
Selection* gObjectSelection = nullptr;
StackList* gOpenStacks = nullptr;
StackList* gStacksToRelease = nullptr;
RecentCards* gRecentCards = nullptr;
RecentCards* gPushedCards = nullptr;
ImageCache* gImageCache = nullptr;
Application* gApplication = nullptr;
ThemeRenderer* gThemeRenderer = nullptr;
// Without a native-look renderer objects draw their own look; 2 is the one every display has.
uint16_t gLookCode = kLookPlain;
PrintSettings* gPrintSettings = nullptr;

uint8_t gPlatformFeature1 = 0;
uint8_t gPlatformFeature2 = 0;
uint8_t gPlatformFeature3 = 0;

char* gGlobalText75 = nullptr;
char* gStackFileTypeText = nullptr;
char* gOtherFileTypeText = nullptr;
char* gGlobalText142 = nullptr;

// runEventLoop goes on for as long as this is 0.
int32_t gQuitFlag = 0;
uint16_t gIconifiedStackCount = 0;
ListNode* gDeferredDeletions = nullptr;
BaseObject* gPendingTraceDone = nullptr;
// 86400 seconds, one day. runLoopTurn starts from this value and shortens it when a socket
// deadline comes sooner.
const double gMaxEventWait = 60.0 * 60.0 * 24.0;
Stack* gHomeStack = nullptr;
Stack* gDefaultStack = nullptr;
uint8_t gMessagesLocked = 0;
