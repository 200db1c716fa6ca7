// Process-wide state of the shell: program path, command-line settings, templates and global objects.
#pragma once
#include <cstdint>
#include <vector>

#include "values/StringRef.h"

class Application;
class AudioClip;
class BaseObject;
class Button;
class Card;
class Clipboard;
class DragData;
class EpsObject;
class Field;
class Graphic;
class Group;
class Image;
class ImageCache;
class Platform;
class Player;
class PrintSettings;
class RecentCards;
class Scrollbar;
class Selection;
class SelectionTransfer;
class Stack;
class StackList;
class ThemeRenderer;
class Tooltip;
class Type59Control;
class UndoRecorder;
class Variable;
class VideoClip;
class ListNode;

extern const char* gVersionText;   // the version line's text
extern char* gProgramPath;         // argument word 0 (owned copy)
extern void* gStackBase;           // machine-stack address at start-up, for depth checks

extern Variable* gGlobalVariables;                    // newest first
extern std::vector<StringRef> gStartupVariableNames;  // names of argument, count and environment globals
extern std::vector<const char*>* gArgumentTexts;      // plain command-line words; null once consumed
extern int32_t gStartupMode;                          // 0, or 1-6 from a mode keyword
extern uint8_t gRestrictedMode;
extern uint8_t gNoUserInterface;
extern int32_t gKeepRunning;
extern int32_t gExitCode;

// Values stored by command-line options (see the option table in CommandLine.cpp).
extern char* gCommandLineSetting1;        // X display name
extern int32_t gCommandLineSetting4;      // colour depth
extern uint8_t gCommandLineSetting5;      // asynchronous window-system requests (1) or synchronous (0)
extern uint8_t gCommandLineSetting7;      // use of shared-memory pictures
extern uint8_t gCommandLineSetting9;      // private colour map
extern uint8_t gCommandLineSetting10;     // start with windows iconified
extern int32_t gCommandLineSetting12;     // window to embed the first stack in (0 = none)
extern uint8_t gGlobalFlag65;
extern uint8_t gGlobalFlag66;

extern Variable* gResultVariable;
extern Variable* gAuxiliaryVariable;
extern Variable* gDialogDataVariable;
extern Variable* gSortItemVariable;
extern Variable* gSortAuxVariable;

extern Stack* gTemplateStack;
extern AudioClip* gTemplateAudioClip;
extern VideoClip* gTemplateVideoClip;
extern Group* gTemplateGroup;
extern Card* gTemplateCard;
extern Button* gTemplateButton;
extern Graphic* gTemplateGraphic;
extern Scrollbar* gTemplateScrollbar;
extern Player* gTemplatePlayer;
extern Image* gTemplateImage;
extern Field* gTemplateField;
extern Type59Control* gTemplateType59;
extern EpsObject* gTemplateEpsObject;

extern Tooltip* gTooltip;
extern Clipboard* gClipboard;
extern DragData* gDragData;
extern SelectionTransfer* gSelectionTransfer;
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
