// The X11 binding of the window-system layer: windows, input, screens, cursors and shapes on Xlib.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/TextComposition.h"
#include "platform/X11Binding.h"

#include "platform/X11Xlib.h"

class X11Selections;
class X11DragDrop;

// A window of the binding.
class X11Window : public NativeWindow {
 public:
  Window xid = 0;
  GC gc = nullptr;
  XIC inputContext = nullptr;
  bool adopted = false;  // made by another program (-windowid): never destroyed, only left
  bool hiding = false;   // an unmap the program asked for (not an iconify)
  uint16_t mode = 1;
  Window parentXid = 0;  // a child window's parent; 0 for the others
  // The shared-memory picture used for copies into the window, grown as needed.
  XImage* sharedImage = nullptr;
  XShmSegmentInfo sharedSegment{};
};

// The X font cursor shape that stands for standard cursor `number` (1-15); 0 for the hidden
// cursor 0, which has no font shape, and for a number out of range.
unsigned int fontCursorShape(int number);

// The binding. Opening the display happens in the constructor; isReady answers whether it
// worked (failureText says why not). The visual is 24- or 32-bit TrueColor where the display has
// one, so the layer's 0x00RRGGBB pixels go to the server as they are; other visuals are converted
// pixel by pixel. Events are read in the layer's poll() and handed to the WindowEvents receiver.
class X11Platform : public Platform {
 public:
  explicit X11Platform(const X11Options& options);
  ~X11Platform() override;

  // Why the display could not be used (empty when it could).
  const std::string& failureText() const { return failure_; }
  Display* display() const { return display_; }
  Window rootWindow() const { return root_; }
  Visual* visual() const { return visual_; }
  int visualDepth() const { return depth_; }
  Colormap colorMap() const { return colormap_; }
  bool usesSharedMemory() const { return useShm_; }
  // The X window of a window of the layer (0 for null).
  static Window xidOf(NativeWindow* window);
  X11Window* findWindow(Window xid) const;
  // A window of the layer's own that no stack shows: it owns the selections and receives
  // their answers.
  Window utilityWindow() const { return utility_; }
  Atom atom(const char* name);
  // Server time of the last event that carries one (for selection ownership and grabs).
  Time lastEventTime() const { return lastTime_; }
  // How long the layer waits for another program's answer (selections, drops), in seconds.
  void setTransferTimeout(double seconds) { transferTimeout_ = seconds; }
  double transferTimeout() const { return transferTimeout_; }
  // Handles one event (the event pump, and the nested waits of selections and drags).
  void handleEvent(XEvent& event);
  // Waits at most `seconds` for the connection to become readable; false when the time ran out.
  bool waitForConnection(double seconds);
  // Window opacity, 0 (clear) to 1 (opaque), as the window manager's _NET_WM_WINDOW_OPACITY.
  void setWindowOpacity(NativeWindow* window, double opacity) override;

  bool hasFeature(int code) override;
  void notify(PlatformNotice notice) override;
  bool isReady() override;
  void releaseResources(int flag) override;
  void beforeFinalDeletions() override;
  void reset() override;
  bool checkOtherInstance(StringRef text) override;
  const char* getSystemText() override;
  const char* getInfoText() override;
  int getKindCode() override;
  int getDisplayClass() override;
  void flush() override;
  void beep() override;
  bool isAbortRequested() override;
  void performAction(int index) override;

  const std::vector<ScreenRecord>& getScreens() override;
  uint16_t getScreenDepth() override;
  uint16_t getScreenWidthMM() override;
  uint16_t getScreenHeightMM() override;
  bool pickPixelColor(NativeWindow* window, int x, int y, Color* color) override;
  Bitmap* snapshotScreen(const Rect& rect, NativeWindow* window) override;

  NativeWindow* createWindow(const WindowRequest& request) override;
  void destroyWindow(NativeWindow*& window) override;
  void showWindow(NativeWindow* window) override;
  void hideWindow(NativeWindow* window) override;
  void moveWindow(NativeWindow* window, int16_t x, int16_t y) override;
  void resizeWindow(NativeWindow* window, uint16_t width, uint16_t height) override;
  void shapeWindow(NativeWindow* window, const WindowRegion* region) override;
  void raiseWindow(NativeWindow* window) override;
  void activateWindow(NativeWindow* window) override;
  void iconifyWindow(NativeWindow* window) override;
  void restoreWindow(NativeWindow* window) override;
  void setWindowTitle(NativeWindow* window, const char* title) override;
  void windowShown(NativeWindow* window) override;
  void noteStackWindow(NativeWindow* window) override;
  void updateWindow(NativeWindow* window) override;
  void getWindowRect(NativeWindow* window, Rect& rect) override;
  uint32_t getWindowNumber(NativeWindow* window) override;
  bool findWindowByNumber(uint32_t number, NativeWindow*& window) override;
  void copyToWindow(NativeWindow* window, Pixmap picture, const Rect& source, int16_t dx, int16_t dy,
                    const Rect* excluded, uint16_t excludedCount) override;
  void capturePointer(NativeWindow* window) override;
  bool grabPointer(NativeWindow* window, NativeWindow* keyboardWindow) override;
  void releasePointer() override;
  void setCursor(NativeWindow* window, CursorHandle cursor) override;

  void getMousePosition(int16_t& x, int16_t& y) override;
  void setMousePosition(int16_t x, int16_t y) override;
  uint32_t getModifierState() override;
  int getKeyState(uint32_t key, int& down) override;
  bool isMouseButtonDown(int button, bool* interrupted) override;
  bool testMouseClick(int flag, bool* interrupted) override;
  bool isTripleClick() override;
  void setTextInputActive(bool active) override;
  int getInputScript() override;
  void setInputScript(int script) override;
  char* fontNameForScript(int script, const char* fontName) override;
  void endComposition(NativeWindow* window) override;
  bool takeComposedText(ScriptValue& value) override;
  bool getCompositionState(uint16_t& caret, uint16_t& clauseStart, uint16_t& clauseEnd) override;
  void clearSelectionOwner(int flag) override;
  int startDrag(uintptr_t data, uint32_t allowedActions, Pixmap image, const Point* offset) override;
  bool setSelection(SelectionKind which, const TransferItems& data) override;
  bool getSelection(SelectionKind which, TransferFormat format, std::string& bytes) override;
  bool ownsSelection(SelectionKind which) override;

  void updateMenuBar(int flag) override;
  void showBackdrop(int flag) override;
  void hideBackdrop(int flag) override;
  void setBackdrop(const Color& color, Pixmap pattern, StringRef value) override;
  void showElementA() override;
  void hideElementA() override;
  void showElementB() override;
  void hideElementB() override;

  void releaseCursor(CursorHandle cursor) override;

  // The getModifierState bits of an X event state.
  static uint32_t modifierBits(unsigned int state);

  // The input method's composition callbacks (X11InputMethod.cpp); the client data is the
  // binding. Each feeds the composition and tells the entry points of the context's window.
  static int preeditStart(XIC context, XPointer clientData, XPointer callData);
  static void preeditDone(XIC context, XPointer clientData, XPointer callData);
  static void preeditDraw(XIC context, XPointer clientData, XPointer callData);
  static void preeditCaret(XIC context, XPointer clientData, XPointer callData);
  // The input style the input method and the binding agreed on; 0 without an input method.
  XIMStyle inputStyle() const { return inputStyle_; }
  const TextComposition& composition() const { return composition_; }

 protected:
  int nativeEventDescriptor() override;
  bool dispatchNativeEvents() override;

 private:
  bool openDisplay(const X11Options& options);
  void chooseVisual(int depth);
  void readScreens();
  void setWindowKind(X11Window* window, const WindowRequest& request);
  // The X window of a tooltip or child window request; 0 when the window system refuses.
  Window createPlainWindow(const WindowRequest& request);
  // Puts the rectangle of a depth-24/32 picture into the window (through shared memory when it
  // can), clipped to the region when it is not None.
  void putPicture(X11Window* window, const Bitmap& bits, const Rect& source, int dx, int dy, Region clip);
  void releaseSharedImage(X11Window* window);
  Cursor nativeCursor(CursorHandle cursor);
  Cursor makeBlankCursor();

  // Event translation (X11Events.cpp).
  void handleKey(X11Window* window, XKeyEvent& event);
  void handleButton(X11Window* window, XButtonEvent& event);
  void handleMotion(X11Window* window, XMotionEvent& event);
  void handleConfigure(X11Window* window, XConfigureEvent& event);
  void handleClientMessage(X11Window* window, XClientMessageEvent& event);
  void reportModifiers(unsigned int state);
  // Reads the window manager's active window; one of ours that became active is activated.
  void noteActiveWindow();
  bool isAbortKey(XKeyEvent& event);
  // Opens the input method and picks its input style (X11InputMethod.cpp); none when the
  // display has none or it offers no style the binding takes.
  void openInputMethod();
  // The window's input context, with the composition callbacks when the style has them.
  void makeInputContext(X11Window* window);
  void compositionChanged(XIC context);

  std::string failure_;
  Display* display_ = nullptr;
  int screen_ = 0;
  Window root_ = 0;
  Visual* visual_ = nullptr;
  int depth_ = 24;
  Colormap colormap_ = 0;
  bool ownColormap_ = false;
  bool privateColorMap_ = false;
  bool useShm_ = false;
  bool iconifyFirst_ = false;
  unsigned long adoptWindow_ = 0;
  bool shapeExtension_ = false;
  XIM inputMethod_ = nullptr;
  XIMStyle inputStyle_ = 0;
  XIMCallback preeditCallbacks_[4] = {};  // start, done, draw, caret: the input contexts name them
  TextComposition composition_;
  Window utility_ = 0;
  Time lastTime_ = CurrentTime;
  double transferTimeout_ = 5.0;
  std::vector<X11Window*> windows_;
  std::vector<ScreenRecord> screens_;
  std::string systemText_;
  Window backdrop_ = 0;
  unsigned long backdropPixel_ = 0;
  XlibPixmap backdropPattern_ = 0;
  Cursor fontCursors_[kStandardCursorCount] = {};
  Window grabWindow_ = 0;
  bool keyboardGrabbed_ = false;  // grabPointer holds the keyboard too
  Window activeWindow_ = 0;       // the window manager's active window as last read

  // Pointer state for double clicks, drags and click tests.
  struct PressState {
    Time time = 0;
    unsigned int button = 0;
    int x = 0, y = 0;
    Window window = 0;
    int count = 0;  // presses in a row within the double-click time
  } press_;
  bool doublePressed_[8] = {};
  bool dragArmed_ = false;  // button 1 is held and no drag was detected yet
  bool clickSinceAsked_ = false;
  int reportedX_ = -32768, reportedY_ = -32768;
  Window reportedWindow_ = 0;

  std::unique_ptr<X11Selections> selections_;
  std::unique_ptr<X11DragDrop> dragDrop_;
  friend class X11DragDrop;
};
