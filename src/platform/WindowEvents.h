// The receiver of the window events a window-system binding reads: the program's entry points.
#pragma once
#include <cstdint>

#include "platform/Geometry.h"

class NativeWindow;

// What a binding calls for each native event, with the window it belongs to. Start-up installs
// the receiver that passes them on to the Application (Platform::setWindowEvents); tests install
// recorders. Points are in the window's coordinates. Before every pointer and key event the
// binding reports the held keys and buttons (the getModifierState bits) with modifiersChanged.
class WindowEvents {
 public:
  virtual ~WindowEvents() = default;
  virtual void modifiersChanged(uint32_t state) = 0;
  virtual void closeRequest(NativeWindow* window) = 0;
  virtual void focusIn(NativeWindow* window) = 0;
  virtual void focusOut(NativeWindow* window) = 0;
  // text is the key's UTF-8 text converted to host text (empty for keys without text).
  virtual bool keyDown(NativeWindow* window, const char* text, uint32_t keysym) = 0;
  virtual bool keyUp(NativeWindow* window, const char* text, uint32_t keysym) = 0;
  virtual bool mouseMove(NativeWindow* window, int16_t x, int16_t y) = 0;
  virtual void mouseLeave(NativeWindow* window) = 0;
  virtual void dragDetected(NativeWindow* window) = 0;
  virtual bool mouseDown(NativeWindow* window, uint16_t button) = 0;
  virtual bool mouseUp(NativeWindow* window, uint16_t button) = 0;
  virtual bool mouseDoubleDown(NativeWindow* window, uint16_t button) = 0;
  virtual bool mouseDoubleUp(NativeWindow* window, uint16_t button) = 0;
  virtual void activate(NativeWindow* window) = 0;
  // A drag enters, moves over, leaves or is dropped on a window. dragData is the handle of the
  // drag's data: a `const TransferItems*` that stays valid until leave or drop returns.
  virtual void pointerEnter(NativeWindow* window, uintptr_t dragData) = 0;
  virtual uint32_t pointerMotion(NativeWindow* window, int16_t x, int16_t y) = 0;
  virtual void pointerLeave(NativeWindow* window) = 0;
  virtual uint32_t drop(NativeWindow* window) = 0;
  virtual void windowMoved(NativeWindow* window) = 0;
  virtual void windowStateChanged(NativeWindow* window) = 0;
  virtual void expose(NativeWindow* window, const Rect& area) = 0;
  // The input method's composition in the window changed: it started, its text or caret
  // changed, or it ended (Platform::takeComposedText answers the text).
  virtual void compositionChanged(NativeWindow* window) { (void)window; }
};
