// The windowless binding of the window-system layer: no windows, no dialogs, a virtual screen.
#pragma once
#include <set>

#include "platform/Pixmap.h"
#include "platform/Platform.h"
#include "platform/TextComposition.h"

// Answers as a system without windows would: no window is ever made (every window operation
// accepts null and does nothing), every feature query (but the middle-button paste, which tests may
// switch on) and the instance check say no, no dialog
// or drag runs, the selections are kept in the process (what is set is what is read back), and
// the screen is a fixed virtual one of 1024 x 768 pixels at 24 bits (tests may set the depth). Pointer and
// key state are virtual: setMousePosition moves the virtual pointer, and tests set the held keys and buttons.
// The no-user-interface mode and the tests run on it. What stacks copy to their windows lands in one picture
// of the screen's size, the last painted picture, whose pixels pickPixelColor reads.
class HeadlessPlatform : public Platform {
 public:
  HeadlessPlatform();
  ~HeadlessPlatform() override;

  // Virtual input state, settable by tests.
  void setVirtualModifiers(uint32_t mask) { modifiers_ = mask; }
  void setVirtualKey(uint32_t key, bool down);
  void setVirtualClick() { clickPending_ = true; }
  void requestAbort() { abortRequested_ = 1; }
  // The virtual screen's depth in bits per pixel (24 unless a test sets another).
  void setScreenDepth(uint16_t depth) { screenDepth_ = depth; }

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
  void setWindowOpacity(NativeWindow* window, double opacity) override;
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
  // Counts the grab; refused (false, nothing counted) while refuseGrabs is set.
  bool grabPointer(NativeWindow* window, NativeWindow* keyboardWindow) override;
  // Counts a release of a grab held.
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

  // What isTripleClick answers: whether the press being handled is the third of a quick series.
  bool tripleClick = false;
  // The grabs of grabPointer made and released, whether one is held, and whether the next ones
  // are refused (as a window system refuses a grab another program holds).
  uint32_t pointerGrabs = 0;
  uint32_t pointerReleases = 0;
  bool pointerGrabbed = false;
  bool refuseGrabs = false;
  // Whether hasFeature answers yes for the middle-button paste of the primary selection.
  bool middleButtonPaste = false;
  // The composition a test's input method drives (the window events then tell the Application).
  TextComposition composition;

 private:
  // The clipboard and the primary selection, as last set.
  TransferItems selections_[2];
  std::vector<ScreenRecord> screens_;
  int16_t pointerX_ = 0, pointerY_ = 0;
  uint32_t modifiers_ = 0;
  uint16_t screenDepth_ = 24;
  std::set<uint32_t> keysDown_;
  Pixmap lastPicture_ = nullptr;
  bool clickPending_ = false;
};
