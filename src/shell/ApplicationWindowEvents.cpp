// The window events of the binding, handed to the Application's entry points.
#include "shell/ApplicationWindowEvents.h"

#include "shell/Application.h"
#include "shell/ShellGlobals.h"

// Hands each window event to the Application, looking gApplication up afresh at every call. Events
// may therefore arrive before the Application exists or after shutdownProgram has deleted it.
// Without one, notifications are dropped and handlers that return something answer false or 0. The
// receiver has no state of its own, and modifiersChanged is the one handler that works without an
// Application, because it writes straight to gModifierKeys.
ApplicationWindowEvents gApplicationWindowEvents;

void ApplicationWindowEvents::modifiersChanged(uint32_t state) {
  // Only the low 16 bits are kept: a state of 0x10004 is stored as 0x0004.
  gModifierKeys = static_cast<uint16_t>(state);
}
void ApplicationWindowEvents::closeRequest(NativeWindow* w) {
  if (gApplication) gApplication->onCloseRequest(w);
}
void ApplicationWindowEvents::focusIn(NativeWindow* w) {
  if (gApplication) gApplication->onFocusIn(w);
}
void ApplicationWindowEvents::focusOut(NativeWindow* w) {
  if (gApplication) gApplication->onFocusOut(w);
}
bool ApplicationWindowEvents::keyDown(NativeWindow* w, const char* text, uint32_t keysym) {
  // The && stops at a null gApplication, so the call is never made through a null pointer and the
  // key counts as not handled. The other handlers that return bool use the same form.
  return gApplication && gApplication->onKeyDown(w, text, keysym);
}
void ApplicationWindowEvents::compositionChanged(NativeWindow* w) {
  if (gApplication) gApplication->onCompositionChanged(w);
}
bool ApplicationWindowEvents::keyUp(NativeWindow* w, const char* text, uint32_t keysym) {
  return gApplication && gApplication->onKeyUp(w, text, keysym);
}
bool ApplicationWindowEvents::mouseMove(NativeWindow* w, int16_t x, int16_t y) {
  return gApplication && gApplication->onMouseMove(w, x, y);
}
void ApplicationWindowEvents::mouseLeave(NativeWindow* w) {
  if (gApplication) gApplication->onMouseLeave(w);
}
void ApplicationWindowEvents::dragDetected(NativeWindow* w) {
  if (gApplication) gApplication->onDragDetected(w);
}
bool ApplicationWindowEvents::mouseDown(NativeWindow* w, uint16_t button) {
  return gApplication && gApplication->onMouseDown(w, button);
}
bool ApplicationWindowEvents::mouseUp(NativeWindow* w, uint16_t button) {
  return gApplication && gApplication->onMouseUp(w, button);
}
bool ApplicationWindowEvents::mouseDoubleDown(NativeWindow* w, uint16_t button) {
  return gApplication && gApplication->onMouseDoubleDown(w, button);
}
bool ApplicationWindowEvents::mouseDoubleUp(NativeWindow* w, uint16_t button) {
  return gApplication && gApplication->onMouseDoubleUp(w, button);
}
void ApplicationWindowEvents::activate(NativeWindow* w) {
  if (gApplication) gApplication->onActivate(w);
}
void ApplicationWindowEvents::pointerEnter(NativeWindow* w, uintptr_t dragData) {
  if (gApplication) gApplication->onPointerEnter(w, dragData);
}
uint32_t ApplicationWindowEvents::pointerMotion(NativeWindow* w, int16_t x, int16_t y) {
  // The Application's 32-bit answer goes back to the caller unchanged, as it does for drop, so
  // these two need ?: where && would reduce it to true or false.
  return gApplication ? gApplication->onPointerMotion(w, x, y) : 0;
}
void ApplicationWindowEvents::pointerLeave(NativeWindow* w) {
  if (gApplication) gApplication->onPointerLeave(w);
}
uint32_t ApplicationWindowEvents::drop(NativeWindow* w) { return gApplication ? gApplication->onDrop(w) : 0; }
void ApplicationWindowEvents::windowMoved(NativeWindow* w) {
  if (gApplication) gApplication->onWindowMoved(w);
}
void ApplicationWindowEvents::windowStateChanged(NativeWindow* w) {
  if (gApplication) gApplication->onWindowStateChanged(w);
}
void ApplicationWindowEvents::expose(NativeWindow* w, const Rect& area) {
  if (gApplication) gApplication->onExpose(w, area);
}
