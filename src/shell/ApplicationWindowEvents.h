// The receiver that hands a binding's window events to the Application's entry points.
#pragma once
#include "platform/WindowEvents.h"

// Passes every event to the entry point of the same name on gApplication (nothing when there is
// none), and keeps the modifier keys the entry points read (gModifierKeys).
class ApplicationWindowEvents : public WindowEvents {
 public:
  void modifiersChanged(uint32_t state) override;
  void closeRequest(NativeWindow* window) override;
  void focusIn(NativeWindow* window) override;
  void focusOut(NativeWindow* window) override;
  bool keyDown(NativeWindow* window, const char* text, uint32_t keysym) override;
  bool keyUp(NativeWindow* window, const char* text, uint32_t keysym) override;
  bool mouseMove(NativeWindow* window, int16_t x, int16_t y) override;
  void mouseLeave(NativeWindow* window) override;
  void dragDetected(NativeWindow* window) override;
  bool mouseDown(NativeWindow* window, uint16_t button) override;
  bool mouseUp(NativeWindow* window, uint16_t button) override;
  bool mouseDoubleDown(NativeWindow* window, uint16_t button) override;
  bool mouseDoubleUp(NativeWindow* window, uint16_t button) override;
  void activate(NativeWindow* window) override;
  void pointerEnter(NativeWindow* window, uintptr_t dragData) override;
  uint32_t pointerMotion(NativeWindow* window, int16_t x, int16_t y) override;
  void pointerLeave(NativeWindow* window) override;
  uint32_t drop(NativeWindow* window) override;
  void windowMoved(NativeWindow* window) override;
  void windowStateChanged(NativeWindow* window) override;
  void expose(NativeWindow* window, const Rect& area) override;
  // Waiting: the focused field shows the composed text (its range, caret and active clause)
  // once fields edit; until then the composition stays with the layer, and the text the input
  // method commits arrives as key text.
  void compositionChanged(NativeWindow* window) override;
};

// The one receiver start-up installs.
extern ApplicationWindowEvents gApplicationWindowEvents;
