// The windowless binding: its answers.
#include "platform/HeadlessPlatform.h"

#include <cstring>
#include <string>
#include "values/ScriptValue.h"

namespace {
// Stands in for a window system: window operations do nothing or answer null, while pointer,
// modifiers, held keys, grabs and selections are plain members that setters change and queries
// read back. Painting takes one path: copyToWindow copies into a single screen-sized picture, made
// on the first accepted copy, and pickPixelColor reads colours from it. Before that first copy
// there is no picture, so a pixel query fails. The object owns the picture and gives it up in its
// destructor.
constexpr uint16_t kScreenWidth = 1024;
constexpr uint16_t kScreenHeight = 768;
constexpr uint16_t kScreenDepth = 24;
// The virtual screen's physical size at 96 pixels per inch.
constexpr uint16_t kScreenWidthMM = 271;
// 768 pixels / 96 * 25.4 = 203.2 and 1024 pixels give 270.9, both rounded to whole millimetres.
constexpr uint16_t kScreenHeightMM = 203;
constexpr char kSystemText[] = "headless";
}  // namespace

HeadlessPlatform::HeadlessPlatform() {
  ScreenRecord screen;
  screen.rect = Rect{0, 0, kScreenWidth, kScreenHeight};
  // No part of the screen is reserved, so the work area is the whole of it.
  screen.workArea = screen.rect;
  screens_.push_back(screen);
}

// The picture is still null here when nothing was ever painted.
HeadlessPlatform::~HeadlessPlatform() { deletePixmap(lastPicture_); }

// Held keys form a set, so pressing a key twice still takes only one release to clear it.
void HeadlessPlatform::setVirtualKey(uint32_t key, bool down) {
  if (down) keysDown_.insert(key);
  else keysDown_.erase(key);
}

bool HeadlessPlatform::hasFeature(int code) { return code == kFeatureMiddleButtonPaste && middleButtonPaste; }
void HeadlessPlatform::notify(PlatformNotice) {}
bool HeadlessPlatform::isReady() { return true; }
void HeadlessPlatform::releaseResources(int) {}
void HeadlessPlatform::beforeFinalDeletions() {}
void HeadlessPlatform::reset() {}
bool HeadlessPlatform::checkOtherInstance(StringRef) { return false; }
const char* HeadlessPlatform::getSystemText() { return kSystemText; }
const char* HeadlessPlatform::getInfoText() { return nullptr; }
int HeadlessPlatform::getKindCode() { return 0; }
int HeadlessPlatform::getDisplayClass() { return 0; }
void HeadlessPlatform::flush() {}
void HeadlessPlatform::beep() {}
void HeadlessPlatform::performAction(int) {}

const std::vector<ScreenRecord>& HeadlessPlatform::getScreens() { return screens_; }
uint16_t HeadlessPlatform::getScreenDepth() { return screenDepth_; }
uint16_t HeadlessPlatform::getScreenWidthMM() { return kScreenWidthMM; }
uint16_t HeadlessPlatform::getScreenHeightMM() { return kScreenHeightMM; }
bool HeadlessPlatform::pickPixelColor(NativeWindow*, int x, int y, Color* color) {
  // Each failing path returns before the colour is written, so the caller's value stays as it was.
  if (!lastPicture_ || !color) return false;
  const Bitmap& bits = lastPicture_->bits;
  if (x < 0 || y < 0 || x >= bits.width || y >= bits.height) return false;
  uint32_t pixel = 0;
  // Rows are bytesPerRow apart, which need not equal four times the width; memcpy reads the pixel
  // without asking for alignment.
  std::memcpy(&pixel, bits.data + static_cast<size_t>(y) * bits.bytesPerRow + static_cast<size_t>(x) * 4, 4);
  color->pixel = pixel & 0xFFFFFF;
  // Multiplying by 257 repeats the byte in both halves of the 16-bit channel: 0x80 becomes 0x8080
  // and 0xFF becomes 0xFFFF, so full intensity stays full.
  color->red = static_cast<uint16_t>(((pixel >> 16) & 0xFF) * 257);
  color->green = static_cast<uint16_t>(((pixel >> 8) & 0xFF) * 257);
  color->blue = static_cast<uint16_t>((pixel & 0xFF) * 257);
  return true;
}
Bitmap* HeadlessPlatform::snapshotScreen(const Rect&, NativeWindow*) { return nullptr; }

NativeWindow* HeadlessPlatform::createWindow(const WindowRequest&) { return nullptr; }
// The pointer is taken by reference and nulled, so a second call with the same variable deletes
// null, which does nothing.
void HeadlessPlatform::destroyWindow(NativeWindow*& window) {
  delete window;
  window = nullptr;
}
void HeadlessPlatform::showWindow(NativeWindow*) {}
void HeadlessPlatform::hideWindow(NativeWindow*) {}
void HeadlessPlatform::moveWindow(NativeWindow*, int16_t, int16_t) {}
void HeadlessPlatform::resizeWindow(NativeWindow*, uint16_t, uint16_t) {}
void HeadlessPlatform::shapeWindow(NativeWindow*, const WindowRegion*) {}
void HeadlessPlatform::setWindowOpacity(NativeWindow*, double) {}
void HeadlessPlatform::raiseWindow(NativeWindow*) {}
void HeadlessPlatform::activateWindow(NativeWindow*) {}
void HeadlessPlatform::iconifyWindow(NativeWindow*) {}
void HeadlessPlatform::restoreWindow(NativeWindow*) {}
void HeadlessPlatform::setWindowTitle(NativeWindow*, const char*) {}
void HeadlessPlatform::windowShown(NativeWindow*) {}
void HeadlessPlatform::noteStackWindow(NativeWindow*) {}
void HeadlessPlatform::updateWindow(NativeWindow*) {}
// Only the origin is set; width and height keep what the caller had in them.
void HeadlessPlatform::getWindowRect(NativeWindow*, Rect& rect) {
  rect.x = -1;
  rect.y = -1;
}
uint32_t HeadlessPlatform::getWindowNumber(NativeWindow*) { return 0; }
bool HeadlessPlatform::findWindowByNumber(uint32_t, NativeWindow*& window) {
  window = nullptr;
  return false;
}
void HeadlessPlatform::copyToWindow(NativeWindow*, Pixmap picture, const Rect& source, int16_t dx, int16_t dy,
                                    const Rect*, uint16_t) {
  // pickPixelColor reads four bytes per pixel, so pictures of another pixel size are ignored.
  if (!picture || picture->bits.bitsPerPixel != 32) return;
  // Made once and kept, so later copies add to what earlier ones painted. Its depth is the
  // constant one, whatever setScreenDepth was given.
  if (!lastPicture_) lastPicture_ = newPixmap(kScreenWidth, kScreenHeight, kScreenDepth);
  if (!lastPicture_) return;
  copyBitmapArea(picture->bits, lastPicture_->bits, false, source.x, source.y, source.width, source.height,
                 dx, dy, kRasterOpCopy);
}
void HeadlessPlatform::capturePointer(NativeWindow*) {}
bool HeadlessPlatform::grabPointer(NativeWindow*, NativeWindow*) {
  if (refuseGrabs) return false;
  ++pointerGrabs;
  pointerGrabbed = true;
  return true;
}
void HeadlessPlatform::releasePointer() {
  // A release without a grab is not counted. The grab is a flag, not a depth: two grabs and then
  // two releases count 2 grabs but 1 release.
  if (!pointerGrabbed) return;
  pointerGrabbed = false;
  ++pointerReleases;
}
void HeadlessPlatform::setCursor(NativeWindow*, CursorHandle) {}

void HeadlessPlatform::getMousePosition(int16_t& x, int16_t& y) {
  x = pointerX_;
  y = pointerY_;
}
void HeadlessPlatform::setMousePosition(int16_t x, int16_t y) {
  pointerX_ = x;
  pointerY_ = y;
}
uint32_t HeadlessPlatform::getModifierState() { return modifiers_; }
int HeadlessPlatform::getKeyState(uint32_t key, int& down) {
  down = keysDown_.count(key) ? 1 : 0;
  return down;
}
bool HeadlessPlatform::isMouseButtonDown(int button, bool* interrupted) {
  // The abort request is only read here, so it is reported again on the next call.
  if (interrupted) *interrupted = abortRequested_ != 0;
  // The low eight bits of the mask are cleared so that they cannot pass for a button; a button
  // number of 0 or less asks for any button.
  uint32_t buttons = (modifiers_ | simulatedButtons) & ~0xFFu;
  if (button <= 0) return buttons != 0;
  // The limit of 24 is tested before the shift, which therefore moves the bit by at most 23
  // places.
  return button <= 24 && (buttons & (kFirstButtonBit << (button - 1))) != 0;
}
bool HeadlessPlatform::testMouseClick(int, bool* interrupted) {
  if (interrupted) *interrupted = abortRequested_ != 0;
  bool click = clickPending_;
  // Asking consumes the click: one setVirtualClick makes one call answer true.
  clickPending_ = false;
  return click;
}
bool HeadlessPlatform::isTripleClick() { return tripleClick; }
void HeadlessPlatform::setTextInputActive(bool) {}
int HeadlessPlatform::getInputScript() { return 0; }
void HeadlessPlatform::setInputScript(int) {}
char* HeadlessPlatform::fontNameForScript(int, const char*) { return nullptr; }
void HeadlessPlatform::endComposition(NativeWindow*) { composition.reset(); }
bool HeadlessPlatform::takeComposedText(ScriptValue& value) {
  std::string text;
  // Without changed text the value is left untouched.
  if (!composition.takeChangedText(text)) return false;
  value.setText(text.data(), static_cast<uint32_t>(text.size()));
  return true;
}
bool HeadlessPlatform::getCompositionState(uint16_t& caret, uint16_t& clauseStart, uint16_t& clauseEnd) {
  return composition.getState(caret, clauseStart, clauseEnd);
}
void HeadlessPlatform::clearSelectionOwner(int) {}
int HeadlessPlatform::startDrag(uintptr_t, uint32_t, Pixmap, const Point*) { return 0; }
bool HeadlessPlatform::setSelection(SelectionKind which, const TransferItems& data) {
  // The new items replace the old set as a whole. The enum value is the array index, so it must be
  // 0 or 1.
  selections_[static_cast<int>(which)] = data;
  return true;
}
bool HeadlessPlatform::getSelection(SelectionKind which, TransferFormat format, std::string& bytes) {
  // Cleared first, so a missing format leaves no stale bytes; the result tells that case from an
  // item whose bytes are empty.
  bytes.clear();
  const TransferItem* item = selections_[static_cast<int>(which)].find(format);
  if (!item) return false;
  bytes = item->bytes;
  return true;
}
bool HeadlessPlatform::ownsSelection(SelectionKind which) {
  // Setting a selection with no items gives up its ownership.
  return !selections_[static_cast<int>(which)].items.empty();
}

void HeadlessPlatform::updateMenuBar(int) {}
void HeadlessPlatform::showBackdrop(int) {}
void HeadlessPlatform::hideBackdrop(int) {}
void HeadlessPlatform::setBackdrop(const Color&, Pixmap, StringRef) {}
void HeadlessPlatform::showElementA() {}
void HeadlessPlatform::hideElementA() {}
void HeadlessPlatform::showElementB() {}
void HeadlessPlatform::hideElementB() {}
