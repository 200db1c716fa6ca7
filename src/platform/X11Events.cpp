// The X11 binding's event translation: native events into the program's window-event entry points.
#include "platform/X11Platform.h"

#include <X11/keysym.h>

#include <cstdlib>
#include <vector>

#include "platform/X11DragDrop.h"
#include "platform/X11Selections.h"
#include "values/Charset.h"

namespace {

// Presses of one button closer than this in time (milliseconds) and space (pixels) count as a
// double click; the layer times them itself.
constexpr Time kDoubleClickTime = 400;
// Checked on each axis alone: after a press at (10, 10), one at (14, 6) is still close enough and
// one at (15, 10) is not.
constexpr int kDoubleClickDistance = 4;
// Pointer travel with button 1 held that starts a drag.
constexpr int kDragDistance = 4;
// X11 names a Unicode character by this base plus its code point.
constexpr uint32_t kUnicodeKeysymBase = 0x01000000;

// Whether an event is a press of the abort key (control-period or control-C).
Bool isAbortPress(Display*, XEvent* event, XPointer) {
  if (event->type != KeyPress || !(event->xkey.state & ControlMask)) return False;
  // Index 0 is the key's unshifted symbol, so control-shift-C counts as well.
  KeySym keysym = XLookupKeysym(&event->xkey, 0);
  return keysym == XK_period || keysym == XK_c ? True : False;
}

}  // namespace

// Handles everything queued, including events that arrive while a handler runs, because XPending
// is asked anew before each one. Answers whether at least one event was read.
bool X11Platform::dispatchNativeEvents() {
  if (!display_) return false;
  bool any = false;
  while (XPending(display_)) {
    XEvent event;
    XNextEvent(display_, &event);
    any = true;
    handleEvent(event);
  }
  return any;
}

// Works without waiting: XCheckIfEvent takes out the first matching press and leaves the other
// events queued in order. That press is then gone from the queue, so handleKey does not see it.
bool X11Platform::isAbortRequested() {
  XEvent event;
  // Looks ahead in the queue for the abort key without handling anything else.
  if (display_ && XPending(display_) && XCheckIfEvent(display_, &event, isAbortPress, nullptr))
    abortRequested_ = 1;
  return Platform::isAbortRequested();
}

bool X11Platform::isAbortKey(XKeyEvent& event) {
  XEvent copy;
  copy.xkey = event;
  return isAbortPress(display_, &copy, nullptr);
}

void X11Platform::reportModifiers(unsigned int state) {
  if (events_) events_->modifiersChanged(modifierBits(state));
}

// Routes an event in a fixed order: the input method first, then the event time, then selections
// and root properties, and only then the window it belongs to.
void X11Platform::handleEvent(XEvent& event) {
  if (XFilterEvent(&event, None)) return;  // the input method took it
  switch (event.type) {
    case KeyPress:
    case KeyRelease:
    case ButtonPress:
    case ButtonRelease:
    case MotionNotify:
    case EnterNotify:
    // These seven event structures share their layout up to the time, so reading it through xkey
    // serves them all. Later requests, a drag's messages among them, name this time.
    case LeaveNotify: lastTime_ = event.xkey.time; break;
    case PropertyNotify: lastTime_ = event.xproperty.time; break;
    case SelectionRequest:
    case SelectionClear:
    case SelectionNotify: selections_->handleEvent(event); return;
    default: break;
  }
  if (event.type == PropertyNotify && event.xproperty.window == root_) {
    if (event.xproperty.atom == atom("_NET_ACTIVE_WINDOW")) noteActiveWindow();
    return;
  }
  if (event.type == PropertyNotify && selections_->handleEvent(event)) return;
  X11Window* window = findWindow(event.xany.window);
  if (!window) return;  // a window no stack shows (the utility window, the backdrop, gone ones)
  switch (event.type) {
    case Expose: {
      Rect area = rectFromEdges(event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                                event.xexpose.y + event.xexpose.height);
      if (events_) events_->expose(window, area);
      break;
    }
    case ConfigureNotify: handleConfigure(window, event.xconfigure); break;
    case MapNotify:
      window->shown = true;
      if (window->iconified) {
        window->iconified = false;
        if (events_) events_->windowStateChanged(window);
      }
      break;
    case UnmapNotify:
      // An unmap with hiding set uses up the flag and reports no state change. Any other unmap
      // sets iconified, which the next MapNotify clears.
      if (window->hiding) {
        window->hiding = false;
      } else if (!window->iconified) {
        // Unmapped by the window manager: iconified.
        window->iconified = true;
        if (events_) events_->windowStateChanged(window);
      }
      break;
    case ClientMessage: handleClientMessage(window, event.xclient); break;
    case FocusIn:
      // NotifyInferior means that the focus passed between the window and one inside it,
      // NotifyPointer only that the pointer is in it; neither is a focus change for the receiver.
      if (event.xfocus.detail == NotifyPointer || event.xfocus.detail == NotifyInferior) break;
      if (window->inputContext) XSetICFocus(window->inputContext);
      if (events_) events_->focusIn(window);
      break;
    case FocusOut:
      if (event.xfocus.detail == NotifyPointer || event.xfocus.detail == NotifyInferior) break;
      if (window->inputContext) XUnsetICFocus(window->inputContext);
      if (events_) events_->focusOut(window);
      break;
    case KeyPress:
    case KeyRelease: handleKey(window, event.xkey); break;
    case ButtonPress:
    case ButtonRelease: handleButton(window, event.xbutton); break;
    case MotionNotify: {
      // Only the latest of a run of motions counts.
      while (XCheckTypedWindowEvent(display_, window->xid, MotionNotify, &event)) {}
      handleMotion(window, event.xmotion);
      break;
    }
    case EnterNotify:
      // Grabs that start or end make crossings of their own with another mode; the pointer has not
      // moved then.
      if (event.xcrossing.mode != NotifyNormal) break;
      reportModifiers(event.xcrossing.state);
      reportedWindow_ = window->xid;
      reportedX_ = event.xcrossing.x;
      reportedY_ = event.xcrossing.y;
      if (events_)
        events_->mouseMove(window, static_cast<int16_t>(reportedX_), static_cast<int16_t>(reportedY_));
      break;
    case LeaveNotify:
      // With NotifyInferior the pointer went into a child and is still inside the window.
      if (event.xcrossing.mode != NotifyNormal || event.xcrossing.detail == NotifyInferior) break;
      reportedWindow_ = 0;
      if (events_) events_->mouseLeave(window);
      break;
    case MappingNotify: XRefreshKeyboardMapping(&event.xmapping); break;
    default: break;
  }
}

void X11Platform::handleKey(X11Window* window, XKeyEvent& event) {
  // The press is swallowed, so the receiver gets no keyDown; its release still arrives as keyUp.
  if (event.type == KeyPress && isAbortKey(event)) {
    abortRequested_ = 1;
    return;
  }
  char buffer[64];
  KeySym keysym = NoSymbol;
  std::string utf8;
  // Xutf8LookupString is defined for presses only, so releases take the other branch even with an
  // input context.
  if (event.type == KeyPress && window->inputContext) {
    Status status = 0;
    int n = Xutf8LookupString(window->inputContext, &event, buffer, sizeof buffer, &keysym, &status);
    if (status == XBufferOverflow) {
      std::string big(static_cast<size_t>(n), '\0');
      n = Xutf8LookupString(window->inputContext, &event, big.data(), n, &keysym, &status);
      utf8.assign(big.data(), static_cast<size_t>(n > 0 ? n : 0));
    } else if (status == XLookupChars || status == XLookupBoth) {
      utf8.assign(buffer, static_cast<size_t>(n > 0 ? n : 0));
    }
    if (status == XLookupChars) keysym = NoSymbol;
    // Committed text ends a composition that is going on; the text itself is the key's.
    if ((status == XLookupChars || status == XLookupBoth) && composition_.isActive()) {
      // Ended before keyDown is sent, so the receiver sees the composition gone before its text
      // arrives as typed.
      composition_.finish();
      compositionChanged(window->inputContext);
    }
  } else {
    // Without an input context the key's text is Latin-1.
    int n = XLookupString(&event, buffer, sizeof buffer, &keysym, nullptr);
    for (int i = 0; i < n; ++i) {
      uint8_t b = static_cast<uint8_t>(buffer[i]);
      if (b < 0x80) {
        utf8 += static_cast<char>(b);
      } else {
        // Two-byte UTF-8: 0xE9 becomes 0xC3 0xA9, from 0xC0 | 3 and 0x80 | 0x29.
        utf8 += static_cast<char>(0xC0 | (b >> 6));
        utf8 += static_cast<char>(0x80 | (b & 0x3F));
      }
    }
  }
  std::string text = utf8ToHost(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size());
  reportModifiers(event.state);
  if (!events_) return;
  if (event.type != KeyPress) {
    (void)events_->keyUp(window, text.c_str(), static_cast<uint32_t>(keysym));
    return;
  }
  // A character the host set lacks travels as its Unicode keysym (the field types it as
  // two-byte text); committed text of several characters arrives as one key per character.
  std::vector<uint32_t> characters;
  bool outsideHostSet = false;
  for (size_t at = 0; at < utf8.size();) {
    uint32_t c = 0;
    at += decodeUtf8(reinterpret_cast<const uint8_t*>(utf8.data()) + at, utf8.size() - at, c);
    characters.push_back(c);
    if (c != kMalformedUtf8 && c <= 0xFFFF &&
        windows1252ToUnicode(unicodeToWindows1252(static_cast<uint16_t>(c))) != c)
      outsideHostSet = true;
  }
  // One call carries the whole text, and empty text too: an arrow key comes through here with just
  // its keysym.
  if (!outsideHostSet) {
    (void)events_->keyDown(window, text.c_str(), static_cast<uint32_t>(keysym));
    return;
  }
  for (size_t i = 0; i < characters.size(); ++i) {
    const uint32_t c = characters[i];
    const char one[2] = {i < text.size() ? text[i] : '?', 0};
    // A character belongs to the host set when converting it there and back gives it again: U+20AC
    // becomes 0x80 and returns, U+03B1 does not.
    const bool host =
        c <= 0xFFFF && windows1252ToUnicode(unicodeToWindows1252(static_cast<uint16_t>(c))) == c;
    // In mixed text a host character is named by its own code and another one by the Unicode base
    // plus its code: committing U+0061 U+03B1 sends 0x61, then 0x010003B1.
    const uint32_t sym = host && characters.size() == 1 ? static_cast<uint32_t>(keysym)
                         : host                         ? c
                                                        : kUnicodeKeysymBase + c;
    (void)events_->keyDown(window, one, sym);
  }
}

void X11Platform::handleButton(X11Window* window, XButtonEvent& event) {
  reportModifiers(event.state);
  unsigned int button = event.button;
  if (event.type == ButtonPress) {
    // Reports the pointer's place first when the press is not where it last was.
    if (reportedWindow_ != window->xid || reportedX_ != event.x || reportedY_ != event.y) {
      reportedWindow_ = window->xid;
      reportedX_ = event.x;
      reportedY_ = event.y;
      if (events_)
        (void)events_->mouseMove(window, static_cast<int16_t>(event.x), static_cast<int16_t>(event.y));
    }
    bool again = press_.button == button && press_.window == window->xid &&
                 event.time - press_.time <= kDoubleClickTime &&
                 std::abs(event.x - press_.x) <= kDoubleClickDistance &&
                 std::abs(event.y - press_.y) <= kDoubleClickDistance;
    // Timed from the previous press, so three quick ones give counts 1, 2, 3 and only the second
    // is a double; the third is a plain mouseDown.
    press_.count = again ? press_.count + 1 : 1;
    press_.time = event.time;
    press_.button = button;
    press_.x = event.x;
    press_.y = event.y;
    press_.window = window->xid;
    bool isDouble = press_.count == 2;
    if (button < 8) doublePressed_[button] = isDouble;
    // The second press of a double click and a press of any other button disarm the drag.
    dragArmed_ = button == 1 && !isDouble;
    if (!events_) return;
    if (isDouble) (void)events_->mouseDoubleDown(window, static_cast<uint16_t>(button));
    else (void)events_->mouseDown(window, static_cast<uint16_t>(button));
    return;
  }
  if (button == 1) dragArmed_ = false;
  clickSinceAsked_ = true;
  bool wasDouble = button < 8 && doublePressed_[button];
  if (button < 8) doublePressed_[button] = false;
  if (!events_) return;
  if (wasDouble) (void)events_->mouseDoubleUp(window, static_cast<uint16_t>(button));
  else (void)events_->mouseUp(window, static_cast<uint16_t>(button));
}

void X11Platform::handleMotion(X11Window* window, XMotionEvent& event) {
  reportModifiers(event.state);
  reportedWindow_ = window->xid;
  reportedX_ = event.x;
  reportedY_ = event.y;
  if (!events_) return;
  (void)events_->mouseMove(window, static_cast<int16_t>(event.x), static_cast<int16_t>(event.y));
  // Travel is measured from the press on each axis: after a press at (10, 10), a move to (14, 14)
  // is still a click and one to (15, 10) starts a drag.
  if (dragArmed_ && (event.state & Button1Mask) && press_.window == window->xid &&
      (std::abs(event.x - press_.x) > kDragDistance || std::abs(event.y - press_.y) > kDragDistance)) {
    // Disarmed before the call, so one press starts at most one drag even if the receiver handles
    // further events inside the call.
    dragArmed_ = false;
    events_->dragDetected(window);
  }
}

void X11Platform::handleConfigure(X11Window* window, XConfigureEvent& event) {
  // The event's place is relative to the parent (a window manager's frame): ask for the root's.
  int x = event.x, y = event.y;
  // A window manager's synthetic event already holds root coordinates, so only the server's own
  // events are translated.
  if (!event.send_event) {
    Window child;
    XTranslateCoordinates(display_, window->xid, root_, 0, 0, &x, &y, &child);
  }
  Rect now = rectFromEdges(x, y, x + event.width, y + event.height);
  // Covers size as well as place: a resize also reaches windowMoved, while a repeat of the same
  // rectangle reports nothing.
  if (sameRect(now, window->rect)) return;
  window->rect = now;
  if (events_) events_->windowMoved(window);
}

void X11Platform::handleClientMessage(X11Window* window, XClientMessageEvent& event) {
  if (event.message_type == atom("WM_PROTOCOLS") && event.format == 32) {
    Atom protocol = static_cast<Atom>(event.data.l[0]);
    if (protocol == atom("WM_DELETE_WINDOW")) {
      if (events_) events_->closeRequest(window);
    } else if (protocol == atom("_NET_WM_PING")) {
      XEvent reply;
      reply.xclient = event;
      // The answer is the same message with the root as its window; the data words stay, so the
      // window manager can match it to its question.
      reply.xclient.window = root_;
      XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &reply);
    }
    return;
  }
  dragDrop_->handleClientMessage(window, event);
}

void X11Platform::noteActiveWindow() {
  Atom type;
  int format;
  unsigned long items, after;
  unsigned char* data = nullptr;
  // Stays 0 when the property is missing or malformed, which counts as no active window.
  Window active = 0;
  if (XGetWindowProperty(display_, root_, atom("_NET_ACTIVE_WINDOW"), 0, 1, False, XA_WINDOW, &type, &format,
                         &items, &after, &data) == Success &&
      data && format == 32 && items == 1)
    active = static_cast<Window>(reinterpret_cast<long*>(data)[0]);
  if (data) XFree(data);
  if (active == activeWindow_) return;  // the same window named again
  // Foreign windows are stored too: going from one of the program's windows to another program's
  // and back makes two changes, and the second calls activate again.
  activeWindow_ = active;
  X11Window* window = findWindow(active);
  if (window && events_) events_->activate(window);
}
