// The Application: the root object that owns the open stacks, finds stacks and stack files,
// and ends every message path.
#pragma once
#include <cstdint>

#include "objects/BaseObject.h"
#include "values/StringRef.h"

class Button;
class Field;
class FileStream;
class NativeWindow;
struct PlatformFont;
class ScriptValue;
class Stack;

// The root object: it owns the ring of open stacks (the first is the home stack) and the menu
// stacks, finds stacks, objects and stack files, answers the defaults that objects inherit,
// takes the window events of the window-system layer and ends every message path with the
// back scripts.
// The text font that objects without a font of their own inherit from the Application: its
// name and pixel size (the style is plain).
inline constexpr char kApplicationFontName[] = "DejaVu Sans";
inline constexpr uint16_t kApplicationFontSize = 14;

class Application : public BaseObject {
 public:
  Application();
  // Deletes every stack of the list and every detached image.
  ~Application() override;

  // --- The object (Application.cpp) ---
  // The defaults objects inherit (colours, patterns, text font); any other code records
  // kRuntimeNoSuchGetProperty and answers 0.
  int getProperty(uint32_t cardId, int code, ScriptValue& value, StringRef key, bool effective) override;
  // Accepts every code and changes nothing.
  int setProperty(uint32_t cardId, int code, ScriptValue& value, StringRef name, StringRef key,
                  bool raw) override;
  bool acceptsFlag(bool flag) const;
  // The end of every message path: the depth check, then the back scripts in ring order (10 and
  // 8 go on, 1 and 0 end the walk). 8 when some back script passed the message.
  SendStatus handleMessage(int kind, StringRef name, Parameter* parameters, PathReach reach) override;
  // The root object's stage runs no scripts of its own.
  bool scriptsComeFirst(StringRef) const override { return false; }

  // --- Stacks ---
  Stack* getStacks() const { return stacks; }
  void addStack(Stack* stack);
  // Unlinks a stack from the ring. When it was the first, the next stack becomes the first and
  // the owner of every other main stack.
  void removeStack(Stack* stack);
  bool isOpenStack(const Stack* stack) const;
  // Deletes a stack (taken off the list first when `unlink` is set), moving the home and
  // default stacks off it; no message reaches a script meanwhile.
  void deleteStack(Stack* stack, bool unlink);
  void addMenuStack(Stack* stack);
  void removeMenuStack(Stack* stack);
  // An object (a popup stack, or the object tracking a popup menu) that receives every key and
  // pointer event while it is set; a stack's current card is no longer pressed.
  void setEventGrabber(BaseObject* object);
  void clearEventGrabber() { eventGrabber = nullptr; }
  // Ends the grabber's tracking; its answer, 0 without a grabber.
  int cancelEventGrabber();
  bool isDragDropActive() const { return dragDropActive != 0; }
  bool isPointerInWindow() const { return pointerInWindow != 0; }

  // --- Finding ---
  // The stack of the list whose name equals the text without regard to case.
  Stack* findOpenStackByName(StringRef stackName) const;
  // The open stack of the owner name (or of the name without one), opening one through the open
  // stacks' file references when needed; with an owner name, its substack of the name.
  Stack* findStackAndSubstack(StringRef stackName, StringRef ownerName);
  Stack* findStackById(uint32_t stackId) const;
  BaseObject* findObjectInOpenStacks(int type, uint32_t objectId);
  // The n-th (from 1) open stack whose window belongs to the window (drawers and sheets), main
  // stacks in ring order each followed by its substacks; null when there are fewer or no window.
  Stack* findObjectInStackWindows(NativeWindow* window, uint32_t n);
  // The first open stack (main stacks in ring order, each followed by its substacks) that owns
  // the window as a secondary window (Stack::ownsSecondaryWindow); null when none does.
  Stack* findStackOwningChildWindow(NativeWindow* window) const;
  // The stack (main stack or substack) whose window it is, else the menu stack's, else null.
  Stack* findStackByWindow(NativeWindow* window) const;
  // The first object of the type and name in the open stacks; images are also looked for among
  // the detached images, and a name with a colon is read as a resource reference that makes a
  // new detached image (refused in restricted mode with kRuntimeRestricted).
  BaseObject* findObjectByName(int type, StringRef objectName);
  // An open stack or substack of that name; else a stack stored in the program file; else a
  // stack file of that name. Null when none is found.
  Stack* findStack(StringRef stackName);
  // One line per open stack in ring order: its name (an unnamed stack's typed id).
  void listOpenStacks(ScriptValue& value);
  PlatformFont* getFont(const char* fontName, uint16_t size, uint16_t style, bool flag);
  const char* getMenuText() const;

  // --- Paste ---
  // Pastes the clipboard: into the focused field, else as objects or an image into the default
  // stack (with the pointer tool, or any tool when anyTool is set). False when nothing was
  // pasted; `pasted` is the last pasted object that has an owner.
  bool paste(BaseObject*& pasted, bool anyTool);

  // --- Window events (ApplicationEvents.cpp) ---
  // Each finds the stack that owns the window and calls its matching operation; key and pointer
  // events go to the event grabber instead while one is set. An event for a window no stack
  // owns is dropped (an expose tries the stacks' secondary windows).
  void onCloseRequest(NativeWindow* window);
  void onFocusIn(NativeWindow* window);
  void onFocusOut(NativeWindow* window);
  bool onKeyDown(NativeWindow* window, const char* text, uint32_t keysym);
  bool onKeyUp(NativeWindow* window, const char* text, uint32_t keysym);
  // The input method's composition changed: the focused field of the window's stack follows it.
  void onCompositionChanged(NativeWindow* window);
  bool onMouseMove(NativeWindow* window, int16_t x, int16_t y);
  void onMouseLeave(NativeWindow* window);
  void onDragDetected(NativeWindow* window);
  bool onMouseDown(NativeWindow* window, uint16_t button);
  bool onMouseUp(NativeWindow* window, uint16_t button);
  bool onMouseDoubleDown(NativeWindow* window, uint16_t button);
  bool onMouseDoubleUp(NativeWindow* window, uint16_t button);
  void onActivate(NativeWindow* window);
  void onPointerEnter(NativeWindow* window, uintptr_t dragData);
  uint32_t onPointerMotion(NativeWindow* window, int16_t x, int16_t y);
  void onPointerLeave(NativeWindow* window);
  uint32_t onDrop(NativeWindow* window);
  void onWindowMoved(NativeWindow* window);
  void onWindowStateChanged(NativeWindow* window);
  void onExpose(NativeWindow* window, const Rect& area);
  // The end of a drag (afterDrag: the layer's drag call returned) or the drop itself.
  void finishDragDrop(bool afterDrag);

  // --- Stack files (ApplicationFiles.cpp) ---
  // Opens the first stack: the one stored in the program file, or the first stack file named
  // on the command line, and sends it the start-up message. Answers 0 started, 2 failed (a
  // notice naming the program path went to standard error, except when no name was given).
  int openStartupStack(const char* firstStackName, const char* placement);
  // Locates a stack file by name (as given, then in the current folder, the base folders, the
  // search paths and the home folder) and loads it. 0 with the stack, or 2 (a reason in the
  // result variable).
  int openStackFile(StringRef fileName, Stack*& stack);
  // Reads a stack file from an open stream. 0 loaded (stack set, or the open stack of that name
  // after a name conflict), 2 failed (a reason in the result variable). When no stack is open
  // yet and the file is no stack file, it is run as a script without a user interface.
  int loadStackFile(const char* path, const char* displayName, FileStream* stream, Stack*& stack,
                    bool inProgramFile);
  // Whether the stack file at the path reads whole (header and contents); the stack read is
  // thrown away again, and nothing opens. False with a reason in the result variable.
  bool isLoadableStackFile(const char* path);
  // Saves a stack (its main stack's file) to the path, or to its own file name for an empty
  // path; a symbolic link there is saved through. The path holds the old file until the new
  // one is whole and on the disk, then the new one. 0 saved, 2 failed (a reason in the result
  // variable; the old file is left byte for byte and no temporary file stays).
  int saveStackFile(Stack* stack, StringRef path);
  // True when baseFolder/name or programFolder/name opens for reading; path is a new text.
  bool openInBaseFolders(const char* fileName, char*& path, FileStream*& stream);
  // True when a folder of the environment variable's value (';' or ':' between folders) holds
  // the file; path is a new text.
  bool findOnSearchPath(const char* fileName, const char* variable, char*& path, FileStream*& stream,
                        uint32_t offset);

  // Opens a loaded stack in its window (the stack's open operation).
  void openStackWindow(Stack* stack);
  // Sends the start-up message to the default stack's current card, after the instance check
  // when `check` is set.
  void sendStartupMessage(int check);
  // The start-up message's parameter for a mode (empty for mode 0).
  static const char* getStartupModeName(int mode);
  // Reads the file settings and the contents that follow a stack file's header into a new stack
  // (not yet in the ring of open stacks). Null with a reason in the result variable.
  Stack* readStackContents(const char* path, FileStream* stream, const char* version, bool inProgramFile);

  char* aboutText = nullptr;           // owned
  char* menuText = nullptr;            // owned; null answers the constant menu text
  Stack* stacks = nullptr;             // ring of the open stacks; the first is the home stack
  BaseObject* eventGrabber = nullptr;  // the object that takes every window event while set
  Stack* menuStacks = nullptr;         // ring of the stacks that serve as menus
  char* baseFolder = nullptr;          // the current folder when the first stack was opened
  char* programFolder = nullptr;       // the program file's folder; empty when the path has none
  bool scriptFileFailed = false;       // the first file was a script that did not compile (noticed)
  uint8_t dragDropActive = 0;          // a drag started by this program is under way
  uint8_t pointerInWindow = 0;         // a drag is over one of the program's windows
  uint8_t dropNoticeSent = 0;          // the drag-end message of the current drag was sent
};

// Pointer and drag state of the window-event entry points.
extern int16_t gMouseX;
extern int16_t gMouseY;
extern uint16_t gModifierKeys;      // 0x1 shift, 0x2 control, 0x4 alt
extern uint32_t gLastModifierKeys;  // the modifiers that went with the last pointer motion
extern BaseObject* gDragSource;     // the source a drag-start handler named
extern BaseObject* gActiveDragSource;
extern BaseObject* gDropTarget;  // the control under the pointer during a drag
extern Field* gDropField;
extern uint32_t gDropOffset;
extern uint32_t gDragActions;  // the actions a drag allows
extern uint32_t gDropAction;   // 0 none, 1 move, other values copy
extern uint32_t gDragImageId;
extern Point gDragImageOffset;

// Images made from a file name or a resource reference and on no card (a ring).
extern BaseObject* gDetachedImages;

// Raised while a file is read when some object carried a shared-script reference.
extern uint8_t gSharedScriptsPending;

// Names of the environment variables the stack-file road reads.
inline constexpr char kStackPathVariable[] = "XK_STACK_PATH";
inline constexpr char kSecondStackPathVariable[] = "XK_PATH";
inline constexpr char kHomeFolderVariable[] = "XK_HOME";
// The extensions tried when a stack is looked up by name.
inline constexpr char kStackFileExtension[] = ".xk";
inline constexpr char kSecondStackFileExtension[] = ".stak";
// Characters that a file name made from a stack name cannot hold; each becomes '_'.
inline constexpr char kUnsafeFileNameCharacters[] = "/\\:*?\"<>|";
// The name of the stack that holds a script file run without a user interface.
inline constexpr char kScriptStackName[] = "script";
