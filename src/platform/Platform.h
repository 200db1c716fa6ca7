// The window-system layer: one interface for everything the system asks of the window system.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Color.h"
#include "platform/EventPump.h"
#include "platform/FontService.h"
#include "platform/Geometry.h"
#include "platform/MessageQueue.h"
#include "platform/ObjectMotion.h"
#include "platform/Pixmap.h"
#include "platform/TransferItems.h"
#include "platform/WindowEvents.h"
#include "platform/WindowRegion.h"
#include "values/StringRef.h"

class BaseObject;
class DrawContext;
class Parameter;
class PrintSettings;
class ScriptInterpreter;
class ScriptValue;

// The notices the layer gets once after start-up and once at shutdown.
enum class PlatformNotice { Startup, Shutdown };

// The layer's clock, replaceable by tests: seconds as a double, the same clock as the system's
// current time (seconds since 1970).
using PlatformClock = double (*)();

// What kind of window a request makes: a stack's window, the tooltip's (above every other
// window, never managed, taking no input), or a child window inside the parent window (a
// secondary window of a stack, such as a movie's; it takes no input either).
enum class WindowKind : uint8_t { Stack, Tooltip, Child };

// A window of the layer. Each binding makes its own kind; the fields here are what the shared
// code and the callers read.
class NativeWindow {
 public:
  virtual ~NativeWindow() = default;
  uint32_t number = 0;  // the window-system number scripts see
  Rect rect;            // on the screen, as last known; a child's inside its parent
  bool shown = false;
  bool iconified = false;
  BaseObject* owner = nullptr;  // the stack the window shows (or, for a child window, owns)
  WindowKind kind = WindowKind::Stack;
};

// What a new window is to be.
struct WindowRequest {
  WindowKind kind = WindowKind::Stack;
  Rect rect;                       // screen position and content size; a child's inside its parent
  uint16_t mode = 1;               // the stack's window mode
  uint32_t decorations = 0x01;     // decoration bits; 0x01 a title bar
  const char* title = nullptr;     // UTF-8, or null
  NativeWindow* parent = nullptr;  // the window it belongs to (sheets, drawers, menus; a child's)
  BaseObject* owner = nullptr;
};

// A cursor: one of the standard shapes, or an image with a mask and a hot spot. Handles are made
// and released by the layer; null is no cursor.
struct CursorData {
  int16_t standardShape = -1;  // 0-15 for the standard cursors, -1 for an image cursor
  uint16_t width = 0, height = 0;
  int16_t hotX = 0, hotY = 0;
  Bitmap* image = nullptr;  // owned copies of the image and mask bits
  Bitmap* mask = nullptr;
  Color colors[2];         // foreground and background of a two-colour cursor
  void* native = nullptr;  // what the binding made of it
};
using CursorHandle = CursorData*;
inline constexpr int kStandardCursorCount = 16;

// One screen: its rectangle and the part of it that windows may use.
struct ScreenRecord {
  uint32_t number = 0;
  Rect rect;
  Rect workArea;
};

// Bits of getModifierState: held keys, then held mouse buttons.
inline constexpr uint32_t kShiftKeyBit = 0x1;
inline constexpr uint32_t kControlKeyBit = 0x2;
inline constexpr uint32_t kAltKeyBit = 0x4;
inline constexpr uint32_t kMetaKeyBit = 0x8;
inline constexpr uint32_t kCapsLockBit = 0x80;
inline constexpr uint32_t kFirstButtonBit = 0x100;  // button n is kFirstButtonBit << (n - 1)

// What Platform::hasFeature is asked about.
enum PlatformFeature : int {
  kFeatureShapedWindows = 0,  // alpha-shaped windows
  kFeatureFileDialogs = 1,    // native file dialogs
  kFeatureChoiceDialogs = 2,
  kFeaturePrintDialogs = 3,
  kFeatureMiddleButtonPaste = 5,
};

// The places of the four default colours in Platform::defaultColors.
enum DefaultColorIndex : int {
  kBackColorIndex = 0,
  kForeColorIndex = 1,
  kDisabledColorIndex = 2,
  kFillColorIndex = 3,
};

// Base of the window-system bindings. The shared part (native-free) holds the timed and posted
// message queue, the event wait on poll(), colours and the colour-name table, memory pixmaps and
// bitmaps, fonts, cursors as handles and the settings the layer keeps; a binding adds what is
// native: windows, input, the screen, dialogs, the clipboard and drag and drop. There is one
// instance, gPlatform. Every callback (window events, messages, descriptor watchers) runs on the
// thread that called wait.
class Platform {
 public:
  Platform();
  virtual ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  // ---- Life cycle and system facts (native) ----

  // Whether the binding has a PlatformFeature.
  virtual bool hasFeature(int code) = 0;
  virtual void notify(PlatformNotice notice) = 0;
  // False makes start-up fail.
  virtual bool isReady() = 0;
  // At shutdown (with 1), before the image template goes.
  virtual void releaseResources(int flag) = 0;
  // At shutdown, before the final deletions.
  virtual void beforeFinalDeletions() = 0;
  // The reset of the reset command's kind 1.
  virtual void reset() = 0;
  // Whether another running instance takes this start over (it is given the text).
  virtual bool checkOtherInstance(StringRef text) = 0;
  // The window system's description (a built-in function answers it); null for none.
  virtual const char* getSystemText() = 0;
  virtual const char* getInfoText() = 0;
  // A small code for the kind of window system, 0-5.
  virtual int getKindCode() = 0;
  // A small code for the display's class, answered by a built-in function.
  virtual int getDisplayClass() = 0;
  // Sends pending requests and drawing to the window system.
  virtual void flush() = 0;
  virtual void beep() = 0;
  // The user asked to stop the running scripts (a binding sets abortRequested_). Answering
  // clears the request.
  virtual bool isAbortRequested();
  // The cheap test that loops make every round before asking isAbortRequested: true when a
  // request is recorded, and on every 16th test in any case, so that a binding that learns of
  // requests only when it is asked is still asked often.
  bool abortCheckDue() { return abortRequested_ != 0 || (++abortChecks_ & 15) == 0; }
  // Performs one of the ten named actions (index 0-9).
  virtual void performAction(int index) = 0;
  // A script interpreter by name, the same in every binding: "javascript" (in any case) starts the
  // sandboxed JavaScript interpreter beside the program, on the layer's clock. Null for any other
  // name, or when the sandbox cannot start. The caller releases it.
  ScriptInterpreter* createScriptInterpreter(StringRef name);

  // ---- Screens ----

  // The screens; the first is the main screen. Never empty.
  virtual const std::vector<ScreenRecord>& getScreens() = 0;
  virtual uint16_t getScreenDepth() = 0;  // bits per pixel; 8 on a palette screen
  virtual uint16_t getScreenWidthMM() = 0;
  virtual uint16_t getScreenHeightMM() = 0;
  uint16_t getScreenWidth();  // of the main screen
  uint16_t getScreenHeight();
  // The screen that holds the rectangle's centre (the main screen when none does).
  const ScreenRecord& getScreenAt(const Rect& rect);
  // Moves the rectangle onto the working area of the screen that holds it, keeping room for a
  // title bar when it has one; a rectangle larger than the area keeps its size and is placed at
  // the area's top left.
  virtual void constrainToScreen(Rect& rect, bool hasTitleBar, int mode);
  // The colour at a point of a window, or of the screen for a null window. False when the
  // layer cannot read it (the colour is then unchanged).
  virtual bool pickPixelColor(NativeWindow* window, int x, int y, Color* color) = 0;
  // A 32-bit bitmap of a screen area, or null.
  virtual Bitmap* snapshotScreen(const Rect& rect, NativeWindow* window) = 0;
  // Shift and width of red, green and blue in the 16-bit pixels of the layer (5-6-5).
  void getPixelFormat(int& redShift, int& redBits, int& greenShift, int& greenBits, int& blueShift,
                      int& blueBits);
  // The largest number of points a point list may hold; also the largest corner radius.
  virtual uint16_t getMaxPoints();

  // ---- Windows (native) ----

  // A new hidden window; null when the layer has no windows or the window system refuses.
  virtual NativeWindow* createWindow(const WindowRequest& request) = 0;
  // Destroys the window and clears the variable; null does nothing.
  virtual void destroyWindow(NativeWindow*& window) = 0;
  virtual void showWindow(NativeWindow* window) = 0;
  virtual void hideWindow(NativeWindow* window) = 0;
  virtual void moveWindow(NativeWindow* window, int16_t x, int16_t y) = 0;
  virtual void resizeWindow(NativeWindow* window, uint16_t width, uint16_t height) = 0;
  // Shapes the window to the region (a copy is taken); null makes it rectangular again.
  virtual void shapeWindow(NativeWindow* window, const WindowRegion* region) = 0;
  // The window's opacity, 0 (clear) to 1 (opaque); a window manager that composites shows it.
  virtual void setWindowOpacity(NativeWindow* window, double opacity) = 0;
  virtual void raiseWindow(NativeWindow* window) = 0;
  virtual void activateWindow(NativeWindow* window) = 0;
  virtual void iconifyWindow(NativeWindow* window) = 0;
  virtual void restoreWindow(NativeWindow* window) = 0;
  // The title is UTF-8.
  virtual void setWindowTitle(NativeWindow* window, const char* title) = 0;
  // After a stack's visibility changed (the window or null): brings the window up to date.
  virtual void windowShown(NativeWindow* window) = 0;
  // Before every message send (the target's stack window) and when a stack window closes.
  virtual void noteStackWindow(NativeWindow* window) = 0;
  // Handles the window's pending redraws now (a simulated click and a timed drag call it).
  virtual void updateWindow(NativeWindow* window) = 0;
  // The window's rectangle on the screen; x and y are -1 when unknown.
  virtual void getWindowRect(NativeWindow* window, Rect& rect) = 0;
  virtual uint32_t getWindowNumber(NativeWindow* window) = 0;
  virtual bool findWindowByNumber(uint32_t number, NativeWindow*& window) = 0;
  // Copies (source.x, source.y, source.width, source.height) of an off-screen picture to
  // (dx, dy) of the window, leaving out the excluded rectangles (window coordinates; movies
  // shown in their own child windows).
  virtual void copyToWindow(NativeWindow* window, Pixmap picture, const Rect& source, int16_t dx, int16_t dy,
                            const Rect* excluded, uint16_t excludedCount) = 0;
  // Sends pointer events to the window until releasePointer.
  virtual void capturePointer(NativeWindow* window) = 0;
  // While a menu is up: the pointer's events outside the program's windows go to the window
  // (those over the program's own windows still go to them), and every key goes to
  // keyboardWindow (null: the keyboard is not grabbed). False, nothing held, when the window
  // system refused either grab.
  virtual bool grabPointer(NativeWindow* window, NativeWindow* keyboardWindow) = 0;
  // Lets the pointer go, and the keyboard when grabPointer held it.
  virtual void releasePointer() = 0;
  virtual void setCursor(NativeWindow* window, CursorHandle cursor) = 0;

  // ---- Pointer, keys and text input (native) ----

  // Screen coordinates.
  virtual void getMousePosition(int16_t& x, int16_t& y) = 0;
  virtual void setMousePosition(int16_t x, int16_t y) = 0;
  // Held keys and buttons: the k...Bit constants.
  virtual uint32_t getModifierState() = 0;
  // Whether the key (an X11 keysym) is held: 0 or 1, also stored in `down`.
  virtual int getKeyState(uint32_t key, int& down) = 0;
  // Whether the button (0 any) is held; `interrupted` is set when the user asked to stop.
  virtual bool isMouseButtonDown(int button, bool* interrupted) = 0;
  // Whether a click happened since the last ask (and takes it).
  virtual bool testMouseClick(int flag, bool* interrupted) = 0;
  virtual bool isTripleClick() = 0;
  // Text input for the focused field: on with true, off with false.
  virtual void setTextInputActive(bool active) = 0;
  // The keyboard's input script; set it (255 resets it to the default).
  virtual int getInputScript() = 0;
  virtual void setInputScript(int script) = 0;
  // A new copy of the font name to use for a script's text (caller frees); null for none.
  virtual char* fontNameForScript(int script, const char* fontName) = 0;
  // Ends a composition that is going on in the window.
  virtual void endComposition(NativeWindow* window) = 0;
  // The composed text that waits for the focused field (moved into the value); false for none.
  virtual bool takeComposedText(ScriptValue& value) = 0;
  // Whether a composition goes on, with its caret and active clause (offsets in the composed
  // text); false for none. A layer without input methods has none.
  virtual bool getCompositionState(uint16_t& caret, uint16_t& clauseStart, uint16_t& clauseEnd) {
    caret = clauseStart = clauseEnd = 0;
    return false;
  }
  // The field no longer holds a text selection.
  virtual void clearSelectionOwner(int flag) = 0;
  // Starts dragging the data (a handle of the drag data: a `const TransferItems*`) and answers
  // the action it ended with: 0 none, 1 move, other values copy.
  virtual int startDrag(uintptr_t data, uint32_t allowedActions, Pixmap image, const Point* offset) = 0;

  // ---- Selections (native) ----

  // Offers the data (a copy is taken) as the selection's owner until another program takes it.
  // False when the layer has no selections or the window system refuses.
  virtual bool setSelection(SelectionKind which, const TransferItems& data) = 0;
  // Reads the selection in the format into `bytes`. False (bytes empty) when there is no owner,
  // the owner cannot give the format, its answer is larger than kMaxTransferBytes or malformed,
  // or it does not answer in time.
  virtual bool getSelection(SelectionKind which, TransferFormat format, std::string& bytes) = 0;
  // Whether the program still owns the selection it last set (no other program took it since).
  virtual bool ownsSelection(SelectionKind which) = 0;

  // ---- Window events (shared) ----

  // The receiver of the window events the binding reads (null: they are dropped).
  void setWindowEvents(WindowEvents* events) { events_ = events; }
  WindowEvents* windowEvents() const { return events_; }

  // ---- Menus and the backdrop (native) ----

  // Rebuilds the menu bar from the menu-bar group.
  virtual void updateMenuBar(int flag) = 0;
  virtual void showBackdrop(int flag) = 0;
  virtual void hideBackdrop(int flag) = 0;
  virtual void setBackdrop(const Color& color, Pixmap pattern, StringRef value) = 0;
  // Two elements of the desktop that two show and hide commands name (8 and 12).
  virtual void showElementA() = 0;
  virtual void hideElementA() = 0;
  virtual void showElementB() = 0;
  virtual void hideElementB() = 0;

  // ---- Hooks of engine-wide settings (shared: the layer only keeps them) ----

  virtual void onSetting27Changed() {}
  virtual void onSetting191Changed() {}
  virtual void onSetting426Changed(uint32_t) {}
  virtual void onLockKind1Changed() {}
  virtual void onLockKind4Released(int) {}
  // The three numeric settings the layer keeps (kPropertyPlatformNumber35 to
  // kPropertyPlatformNumber37); other codes answer 0.
  virtual double getSetting(int code);
  virtual void setSetting(int code, double value);
  // The engine-wide texts the layer keeps (the properties kPropertyPlatformText38, 64, 82 and 188):
  // 38 and 64 read and write (false: refused, the text kept), 82 read only, 188 write only.
  // Answers are never null.
  const char* getText38();
  bool setText38(StringRef text);
  const char* getText64();
  bool setText64(StringRef text);
  virtual const char* getText82();
  void setText188(StringRef text);
  // The layer's values for two built-in functions and three reports (they empty the value when
  // the layer has nothing to say).
  virtual void fillValueA(ScriptValue& value);
  virtual void fillValueB(ScriptValue& value);
  void systemReportA(ScriptValue& value);
  void systemReportB(ScriptValue& value);
  void systemReportC(ScriptValue& value);
  // The character set of a font (0 the host set).
  virtual int getFontCharset(StringRef fontName);
  // The movie clock step a built-in function asks for before it lists the players: it runs the
  // step hook, which the movie layer sets to give every open movie an idle pass.
  virtual void timeStep(double now, double previous, int flag);
  using TimeStepHook = void (*)(double now, double previous, int flag);
  void setTimeStepHook(TimeStepHook hook) { timeStepHook_ = hook; }

  // ---- Messages and the event wait (shared) ----

  // Queues a message to the target for the time `due` (now() + a delay; a time not after now
  // means the next turn). The parameters are taken over, the name is copied. Answers the
  // message's id for cancelMessageById; 0 (nothing queued) for a null target.
  virtual uint32_t queueTimedMessage(MessageReceiver* target, StringRef name, double due,
                                     Parameter* parameters);
  // Queues a message for the next turn with up to two text arguments (copied; a null pointer
  // leaves the argument out).
  virtual uint32_t queueMessage(MessageReceiver* target, StringRef name, StringRef argument1,
                                StringRef argument2);
  // Queues a message the engine posts itself (parameters taken over, name copied) for the time
  // `due`: delivered like a posted message, but never run as statement text when no handler
  // takes it, whatever its parameters hold.
  uint32_t queueEngineMessage(MessageReceiver* target, StringRef name, double due, Parameter* parameters);
  // Whether the message being delivered now is the engine's own (queued by queueEngineMessage
  // or scheduled) rather than one a script posted.
  bool isDeliveringEngineMessage() const {
    return queue_.deliveringKind() == QueuedKind::Engine || queue_.deliveringKind() == QueuedKind::Scheduled;
  }
  // Sends the message to the object after the delay. One scheduled message per object and name
  // is kept: the idle tick and the other repeats are re-posted by their delivery, and asking
  // again while one is pending changes nothing.
  uint32_t scheduleMessage(MessageReceiver* target, StringRef name, uint32_t milliseconds);
  // Drops the object's queued messages of the name (case ignored), or all of them for an empty
  // name. An object's destructor drops all of its messages.
  void cancelMessages(MessageReceiver* target, StringRef name);
  // Drops the message with the id; false when none is pending.
  bool cancelMessageById(uint32_t id);
  size_t pendingMessageCount() const { return queue_.size(); }
  // Whether a queued message is due by `time` (a socket's last message, say, not yet delivered).
  bool hasMessageDueBy(double time) const { return !queue_.isEmpty() && queue_.firstDue() <= time; }

  // The event pump of the main loop and of every nested wait: for at most `seconds` it delivers
  // due queued messages (with dispatchMessages), dispatches window-system events, runs the
  // watchers of ready descriptors and ended child processes, and otherwise sleeps in poll()
  // until the next message is due. With anyEvent it returns after the first batch of events;
  // without, only when the time is up. Answers the WakeReason bits of what happened
  // (kWakeTimeout alone when nothing did). Re-entered by nested waits.
  uint32_t pumpEvents(double seconds, int dispatchMessages, int anyEvent);
  // How many event pumps are under way (the main loop's and the nested waits').
  uint16_t waitDepth() const { return waitDepth_; }
  // pumpEvents, answering true when the user interrupted the wait.
  virtual bool wait(double seconds, int dispatchMessages, int anyEvent);
  // Descriptor and child-process watches of the wait (see EventPump).
  bool watchDescriptor(int descriptor, short events, DescriptorWatcher* watcher);
  void unwatchDescriptor(int descriptor);
  bool watchChildProcess(pid_t process, ChildProcessWatcher* watcher);
  void unwatchChildProcess(pid_t process);
  // Work the wait runs at every turn (the sockets' deadline sweep): it answers the time by which
  // it must run again, and the wait sleeps no longer. Null for none.
  using WaitDeadlineHook = double (*)(double now);
  void setWaitDeadlineHook(WaitDeadlineHook hook) { deadlineHook_ = hook; }
  // End of every main-loop turn and modal turn.
  virtual void afterTurn();
  // Object motion of the move command: moves the object's centre along the points over the
  // seconds, stepped by every event wait (the caller that waits for the end waits through the
  // pump). False, nothing moved, without points or before the object model installed its placer.
  bool startMoving(BaseObject* object, const Point* points, uint16_t count, double seconds, bool wait);
  // Ends a motion of the object; with finish it is placed at the end of its path.
  void stopMoving(BaseObject* object, bool finish);
  bool isMoving(const BaseObject* object) const { return motion_.isMoving(object); }
  // How the object model puts a moving object's centre at a point.
  void setMotionPlacer(ObjectMotion::Placer placer) { motion_.setPlacer(placer); }

  // ---- Colours (shared) ----

  // Fills the pixel value from the components (24-bit true colour: 0x00RRGGBB).
  virtual void allocColor(Color& color, int flag);
  virtual void freeColor(Color& color);
  // Fills the components from the pixel value.
  virtual void queryColor(Color& color, int flag);
  // An entry of the system palette (a 6 x 6 x 6 colour cube, then a grey ramp).
  virtual void getPaletteColor(uint32_t index, Color& color);
  // The window system's colours (look colours and the focus colour), or null.
  virtual const Color* getSystemColors();
  // A handle for the look colours' colour map; 0 for a true-colour screen.
  virtual uintptr_t makeColorMap(int depth, int count, const Color* colors);
  // Reads a colour text (see parseColorText) into the colour, with its pixel value. `name`, when
  // given, receives a new copy of the name as written (freeMemory frees it) or null for a
  // colour given as numbers; it is untouched on failure, as is the colour.
  bool parseColor(StringRef text, Color& color, char** name);
  // Reads up to `count` colour lines into colours[0 .. count - 1]: an empty or missing line
  // gives a colour with flags 0 (and a null name); lines after the count are ignored. False,
  // with nothing changed, when a non-empty line does not read. names may be null.
  bool parseColorList(StringRef text, Color* colors, char** names, int count);
  // Reads the command-line placement text ("WIDTHxHEIGHT", "WIDTHxHEIGHT+X+Y", "+X+Y") into the
  // rectangle; false, with the rectangle unchanged, when it does not read.
  bool parseRectText(StringRef text, Rect& rect);

  // ---- Pixmaps, bitmaps and drawing contexts (shared) ----

  // A pixmap of depth 1 (mask), 8, 16, 24 or 32; depth 0 is the screen's. Null for a zero size,
  // an unknown depth or when memory runs out.
  virtual Pixmap createPixmap(uint16_t width, uint16_t height, uint8_t depth, int flag);
  // Frees the pixmap and clears the variable; null does nothing.
  virtual void destroyPixmap(Pixmap& pixmap);
  // Direct access to the pixels (written back by unlock); false for a null pixmap.
  virtual bool lockPixmapBits(Pixmap pixmap, void*& bits, uint32_t& bytesPerRow);
  virtual void unlockPixmapBits(Pixmap pixmap, void* bits, uint32_t bytesPerRow);
  void getPixmapInfo(Pixmap pixmap, uint16_t& width, uint16_t& height, uint16_t& depth);
  // The number the layer knows a pixmap by, and the pixmap of a number (false when unknown).
  uint32_t getPixmapNumber(Pixmap pixmap);
  bool adoptPixmapNumber(uint32_t number, Pixmap& pixmap);
  // A context drawing into the pixmap (with alpha: its 32-bit alpha is kept).
  virtual DrawContext* createPixmapContext(Pixmap pixmap, int flag, int withAlpha);
  // A context on the pixmap whose drawing also marks the drawn pixels opaque in the alpha plane.
  virtual DrawContext* createMaskedContext(Pixmap pixmap, Bitmap* alpha);
  // A context on a new 32-bit off-screen area, freed with the context.
  virtual DrawContext* createOffscreenContext(uint16_t width, uint16_t height, int flagA, int flagB);
  // Ends and frees a context made by the three above; null does nothing.
  virtual void releaseContext(DrawContext* context);
  // Copies with a raster operation (0 clear, 3 copy, 7 or, 10 invert, ...); with throughMask,
  // transparent source pixels are skipped. False when the pixmaps' depths do not combine.
  virtual bool copyArea(Pixmap source, Pixmap destination, bool throughMask, int16_t sx, int16_t sy,
                        uint16_t width, uint16_t height, int16_t dx, int16_t dy, uint8_t ink);
  // Copies skipping source pixels of the key colour; mode 7 with a 1-bit source paints its set
  // pixels in `value` (see copyBitmapAreaKeyed).
  virtual bool copyAreaKeyed(Pixmap source, Pixmap destination, int16_t sx, int16_t sy, uint16_t width,
                             uint16_t height, int16_t dx, int16_t dy, uint8_t mode, uint32_t value);
  // A new bitmap (1, 8, 16 or 32 bits per pixel), zeroed, or with clear set filled with the
  // byte `fill` (255 sets every byte to 0xFF). Null on a bad size or when memory runs out.
  Bitmap* createBitmap(uint8_t bitsPerPixel, uint16_t width, uint16_t height, bool clear = false,
                       uint8_t fill = 0);
  void destroyBitmap(Bitmap* bitmap);
  // A copy, with every bit inverted when invert is set; null when memory runs out.
  Bitmap* copyBitmap(const Bitmap* bitmap, bool invert);
  // Copies (sx, sy, width, height) of the bitmap into the pixmap at (dx, dy), clipped to both.
  // False when their pixel sizes differ.
  virtual bool putBitmap(Pixmap pixmap, const Bitmap* bitmap, int16_t sx, int16_t sy, int16_t dx, int16_t dy,
                         uint16_t width, uint16_t height);
  // A new bitmap of the pixmap's pixels in the rectangle (a mask reads back 1 = opaque); null
  // when the rectangle is not inside the pixmap or memory runs out.
  virtual Bitmap* getBitmap(Pixmap pixmap, int16_t x, int16_t y, uint16_t width, uint16_t height, int flag);
  uint32_t getPixel(const Bitmap* bitmap, int x, int y);
  void setPixel(Bitmap* bitmap, int x, int y, uint32_t value);
  // Fills the destination, a whole number of times larger than the source in each direction,
  // with the magnified source. False when the sizes or pixel sizes do not fit.
  bool scaleBitmap(const Bitmap* source, Bitmap* destination);
  // Turns the layer's 32-bit pixel values into 0x00RRGGBB in place; false for other sizes.
  bool bitmapToDirectColor(Bitmap* bitmap);
  // Reverses the bit order of every byte of a 1-bit bitmap (the file order of XBM bits becomes
  // the layer's, first pixel in the high bit).
  void reverseBitOrder(Bitmap* bitmap, int flagA, int flagB);
  // The layer's flag bits for an image after it was encoded again (three bits, shifted left 3).
  virtual uint16_t getImageFlagBits();
  // The region of a mask's or alpha plane's opaque pixels; null for none.
  WindowRegion* makeMaskRegion(const Bitmap* bitmap);
  WindowRegion* makeMaskRegion(Pixmap mask);
  void destroyRegion(WindowRegion* region);

  // ---- Cursors (shared handles) ----

  // Makes the standard cursors 0-15 again (after the first stack is ready, and by reset).
  virtual void resetCursors();
  CursorHandle getStandardCursor(int number);
  // A cursor from image and mask pixmaps (copied) with a hot spot; null when they are missing.
  virtual CursorHandle createCursor(Pixmap image, Pixmap mask, uint16_t width, uint16_t height, int16_t hotX,
                                    int16_t hotY, const Color* colors, int colorCount);
  // Releases a cursor made by createCursor; standard cursors and null are left alone.
  virtual void releaseCursor(CursorHandle cursor);

  // ---- Fonts (shared) ----

  // The font for a name (host text), pixel size and style word; null when none can be made.
  PlatformFont* openFont(StringRef name, uint16_t pixelSize, uint16_t style);
  // The width in pixels of a text in a font (see FontService::measureText).
  virtual int32_t measureText(PlatformFont* font, const uint8_t* text, uint32_t length, bool twoByte);
  FontService& fonts() { return fonts_; }

  // ---- Printing (shared) ----

  // A new print-settings record for gPrintSettings (the caller owns it).
  virtual PrintSettings* getPrinter();

  // ---- Fields the system reads ----

  // Count of the layer's own windows that keep the program alive.
  uint16_t ownWindowCount = 0;
  // The stack whose window the command line's window options are for (adopting a window, opening
  // as an icon); null: the first stack window made. Set by start-up, so that a window a start-up
  // handler opens first (the message box) does not take them.
  const BaseObject* startupWindowOwner = nullptr;
  // The four default colours: back (also the backdrop's), fore, disabled and fill.
  Color defaultColors[4];
  Color& defaultBackColor = defaultColors[kBackColorIndex];
  Color& defaultForeColor = defaultColors[kForeColorIndex];
  Color& disabledColor = defaultColors[kDisabledColorIndex];
  Color& defaultFillColor = defaultColors[kFillColorIndex];
  uint8_t simulatedInput = 0;  // set while a drag of the drag command simulates input
  // The buttons a simulated click or drag holds down (kFirstButtonBit bits): isMouseButtonDown
  // answers them held as it answers the buttons the user holds.
  uint32_t simulatedButtons = 0;
  uint8_t modalWindowEnded = 0;  // set when a window of a modal mode closed

  void setClock(PlatformClock clock) { clock_ = clock; }
  double now() const { return clock_(); }

 protected:
  // The window system's connection to poll in the wait, or -1 (none).
  virtual int nativeEventDescriptor() { return -1; }
  // Reads and dispatches the window-system events that are waiting; true when any were.
  virtual bool dispatchNativeEvents() { return false; }
  WindowEvents* events_ = nullptr;
  // Set by a binding when the user asks to stop (isAbortRequested answers and clears it).
  uint8_t abortRequested_ = 0;
  uint8_t abortChecks_ = 0;  // counts abortCheckDue's tests

 private:
  void freeStandardCursors();

  PlatformClock clock_;
  WaitDeadlineHook deadlineHook_ = nullptr;
  TimeStepHook timeStepHook_ = nullptr;
  MessageQueue queue_;
  EventPump pump_;
  ObjectMotion motion_;
  FontService fonts_;
  CursorHandle standardCursors_[kStandardCursorCount] = {};
  std::vector<Pixmap> numberedPixmaps_;
  uint32_t nextPixmapNumber_ = 1;
  uint16_t waitDepth_ = 0;  // pumpEvents calls under way
  // The places of the kept texts in texts_.
  enum KeptText : int { kKeptText38 = 0, kKeptText64 = 1, kKeptText82 = 2, kKeptText188 = 3 };
  // Replaces a kept text by a copy of the text (empty: none); false, the old text kept, when
  // memory ran out.
  bool setKeptText(KeptText which, StringRef text);

  double settings_[3] = {0, 0, 0};
  char* texts_[4] = {nullptr, nullptr, nullptr, nullptr};  // by KeptText
};

extern Platform* gPlatform;
