// XDND on X11: the drop target of the layer's windows and the drag source of startDrag.
#include "platform/X11DragDrop.h"

#include <X11/cursorfont.h>

#include <algorithm>

#include "platform/X11Platform.h"
#include "platform/X11Selections.h"

namespace {
// Speaks the XDND protocol in both directions through client messages. As a target,
// handleClientMessage follows one drag through enter, position, then leave or drop, keeps its
// source and window in source_ and over_, and fetches the offered data only at an accepted drop.
// As a source, run owns the selection, grabs the pointer and loops over events: moveOver finds the
// window below and enters or leaves targets, and dropOnTarget ends the drag. Over the program's
// own windows the source side calls the event receiver directly instead of sending messages.
constexpr long kXdndVersion = 5;
constexpr unsigned long kMaxOfferedTypes = 256;  // a longer type list from a source is cut
}  // namespace

X11DragDrop::X11DragDrop(X11Platform& platform) : platform_(platform), display_(platform.display()) {}

void X11DragDrop::makeAware(Window window) {
  // Xlib takes format-32 property data as an array of long, even where long has 64 bits, so the
  // version must not be a 32-bit variable.
  long version = kXdndVersion;
  XChangeProperty(display_, window, platform_.atom("XdndAware"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&version), 1);
}

Atom X11DragDrop::actionAtom(uint32_t action) {
  if (action == 0) return None;
  return platform_.atom(action == 1 ? "XdndActionMove" : "XdndActionCopy");
}

// An action other than a move, a link for instance, counts as a copy, so turning an atom into a
// number and back can change it.
uint32_t X11DragDrop::actionOf(Atom atom) {
  if (atom == None) return 0;
  return atom == platform_.atom("XdndActionMove") ? 1 : 2;
}

void X11DragDrop::send(Window to, const char* type, long l1, long l2, long l3, long l4, Window from) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = to;
  event.xclient.message_type = platform_.atom(type);
  event.xclient.format = 32;
  // The first word names the sender: the utility window on the source side, the window dropped on
  // for the target's answers.
  event.xclient.data.l[0] = static_cast<long>(from ? from : platform_.utilityWindow());
  event.xclient.data.l[1] = l1;
  event.xclient.data.l[2] = l2;
  event.xclient.data.l[3] = l3;
  event.xclient.data.l[4] = l4;
  XSendEvent(display_, to, False, NoEventMask, &event);
  XFlush(display_);
}

// --- Target side --------------------------------------------------------------------------------

void X11DragDrop::handleClientMessage(X11Window* window, XClientMessageEvent& event) {
  if (event.format != 32) return;
  WindowEvents* events = platform_.windowEvents();
  Atom type = event.message_type;
  Window source = static_cast<Window>(event.data.l[0]);
  if (type == platform_.atom("XdndEnter")) {
    source_ = source;
    over_ = window;
    acceptedAction_ = 0;
    incoming_.items.clear();
    incomingTargets_.clear();
    std::vector<Atom> offered;
    if (event.data.l[1] & 1) {
      // More than three types: the source's type list.
      Atom actual;
      int format;
      unsigned long items, after;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(display_, source, platform_.atom("XdndTypeList"), 0, kMaxOfferedTypes, False,
                             XA_ATOM, &actual, &format, &items, &after, &data) == Success &&
          data && format == 32) {
        Atom* atoms = reinterpret_cast<Atom*>(data);
        offered.assign(atoms, atoms + items);
      }
      if (data) XFree(data);
    } else {
      for (int i = 2; i < 5; ++i)
        if (event.data.l[i]) offered.push_back(static_cast<Atom>(event.data.l[i]));
    }
    // One item per format the program knows, with the first target the source offers for it.
    for (Atom target : offered) {
      TransferFormat format;
      if (!platform_.selections_->formatOf(target, format) || incoming_.find(format)) continue;
      // The bytes stay empty until the drop; while the drag hovers, the receiver can judge by the
      // formats only.
      incoming_.items.push_back(TransferItem{format, {}});
      incomingTargets_.push_back(target);
    }
    // The receiver gets the address of the member itself, so the drop can refill incoming_ in
    // place and the handle stays good.
    if (events) events->pointerEnter(window, reinterpret_cast<uintptr_t>(&incoming_));
    return;
  }
  if (source != source_ || window != over_) return;  // not the drag under way
  if (type == platform_.atom("XdndPosition")) {
    // The message packs root coordinates with x in the high half: 0x01900064 is (400, 100). The
    // receiver wants them relative to the window, hence the translation below.
    int rootX = static_cast<int>((event.data.l[2] >> 16) & 0xFFFF),
        rootY = static_cast<int>(event.data.l[2] & 0xFFFF);
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(display_, platform_.rootWindow(), window->xid, rootX, rootY, &x, &y, &child);
    uint32_t action =
        events ? events->pointerMotion(window, static_cast<int16_t>(x), static_cast<int16_t>(y)) : 0;
    // Nothing the program can take is no drop.
    if (incoming_.items.empty()) action = 0;
    // XdndDrop carries no action, so the answer to the last position decides whether the data is
    // fetched.
    acceptedAction_ = action;
    // Accepts or not; wants positions inside the window too.
    send(source, "XdndStatus", (action ? 1 : 0) | 2, 0, 0, static_cast<long>(actionAtom(action)),
         window->xid);
  } else if (type == platform_.atom("XdndLeave")) {
    if (events) events->pointerLeave(window);
    source_ = None;
    over_ = nullptr;
    incoming_.items.clear();
  } else if (type == platform_.atom("XdndDrop")) {
    Time time = static_cast<Time>(event.data.l[2]);
    if (acceptedAction_) {
      // The data is fetched only now; an item that does not arrive is left out.
      TransferItems fetched;
      for (const TransferItem& item : incoming_.items) {
        std::string bytes;
        if (platform_.selections_->readAtom(platform_.atom("XdndSelection"), item.format, time, bytes))
          fetched.items.push_back(TransferItem{item.format, std::move(bytes)});
      }
      incoming_ = std::move(fetched);
    }
    // The receiver hears of the drop even when nothing was accepted or nothing arrived, which ends
    // the drag for it; the source is then told 0.
    uint32_t action = events ? events->drop(window) : 0;
    if (incoming_.items.empty() || !acceptedAction_) action = 0;
    // Sent for a refused drop as well, because a source may be waiting for it, as dropOnTarget
    // does.
    send(source, "XdndFinished", action ? 1 : 0, static_cast<long>(actionAtom(action)), 0, 0, window->xid);
    source_ = None;
    over_ = nullptr;
    incoming_.items.clear();
  }
}

// --- Source side --------------------------------------------------------------------------------

Window X11DragDrop::awareWindowAt(int x, int y) {
  Window root = platform_.rootWindow(), at = root, child = None;
  int wx, wy;
  Atom aware = platform_.atom("XdndAware");
  // From the top-level window down to the deepest one under the point.
  for (int depth = 0; depth < 32; ++depth) {
    // child is the child of at under the point. Each pass steps one level down, through a window
    // manager's frame to the client window inside; running out of children gives None.
    if (!XTranslateCoordinates(display_, root, at, x, y, &wx, &wy, &child) || child == None) return None;
    at = child;
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    // A missing property also reads as Success; only the type None tells it apart.
    bool found = XGetWindowProperty(display_, at, aware, 0, 1, False, AnyPropertyType, &type, &format, &items,
                                    &after, &data) == Success &&
                 type != None;
    if (data) XFree(data);
    if (found) return at;
  }
  return None;
}

void X11DragDrop::enterTarget(Window target, const TransferItems& data) {
  targetAccepts_ = false;
  targetAction_ = 0;
  if (X11Window* own = platform_.findWindow(target)) {
    // The receiver sees the caller's own items, bytes included, so data must outlive the drag.
    ownTarget_ = own;
    if (WindowEvents* events = platform_.windowEvents())
      events->pointerEnter(own, reinterpret_cast<uintptr_t>(&data));
    return;
  }
  target_ = target;
  std::vector<Atom> types;
  for (const TransferItem& item : data.items)
    for (Atom a : platform_.selections_->targetsFor(item.format)) types.push_back(a);
  // The list sits on the utility window because send names that window as the source.
  XChangeProperty(display_, platform_.utilityWindow(), platform_.atom("XdndTypeList"), XA_ATOM, 32,
                  PropModeReplace, reinterpret_cast<unsigned char*>(types.data()),
                  static_cast<int>(types.size()));
  // The version fills the top byte and bit 0 says that there are more than three types: four types
  // give 0x05000001, two give 0x05000000.
  long flags = (kXdndVersion << 24) | (types.size() > 3 ? 1 : 0);
  send(target, "XdndEnter", flags, types.size() > 0 ? static_cast<long>(types[0]) : 0,
       types.size() > 1 ? static_cast<long>(types[1]) : 0,
       types.size() > 2 ? static_cast<long>(types[2]) : 0);
}

void X11DragDrop::leaveTarget() {
  if (ownTarget_) {
    if (WindowEvents* events = platform_.windowEvents()) events->pointerLeave(ownTarget_);
  } else if (target_) {
    send(target_, "XdndLeave", 0, 0, 0, 0);
  }
  ownTarget_ = nullptr;
  target_ = None;
  targetAccepts_ = false;
  targetAction_ = 0;
}

void X11DragDrop::moveOver(int x, int y, uint32_t allowedActions) {
  Window under = awareWindowAt(x, y);
  Window current = ownTarget_ ? ownTarget_->xid : target_;
  if (under != current) {
    // The old target is left before the new one is entered, because both steps use the same target
    // fields and leaveTarget clears them.
    if (current) leaveTarget();
    if (under) enterTarget(under, *dragging_);
  }
  if (ownTarget_) {
    int wx = 0, wy = 0;
    Window child;
    XTranslateCoordinates(display_, platform_.rootWindow(), ownTarget_->xid, x, y, &wx, &wy, &child);
    WindowEvents* events = platform_.windowEvents();
    targetAction_ =
        events ? events->pointerMotion(ownTarget_, static_cast<int16_t>(wx), static_cast<int16_t>(wy)) : 0;
    targetAccepts_ = targetAction_ != 0;
  } else if (target_) {
    // Move is proposed only when nothing else is allowed: 1 gives move, 2 and 3 give copy.
    uint32_t wanted = (allowedActions & 1) && !(allowedActions & ~1u) ? 1 : 2;
    send(target_, "XdndPosition", 0, (static_cast<long>(x) << 16) | (y & 0xFFFF),
         static_cast<long>(platform_.lastEventTime()), static_cast<long>(actionAtom(wanted)));
  }
}

int X11DragDrop::dropOnTarget(const TransferItems&) {
  if (ownTarget_) {
    // The program's own window: the direct road.
    WindowEvents* events = platform_.windowEvents();
    X11Window* window = ownTarget_;
    ownTarget_ = nullptr;
    return events ? static_cast<int>(events->drop(window)) : 0;
  }
  if (!target_) return 0;
  // The verdict is the last XdndStatus read. A target that has not answered yet gets XdndLeave,
  // not a drop.
  if (!targetAccepts_) {
    leaveTarget();
    return 0;
  }
  finished_ = false;
  send(target_, "XdndDrop", 0, static_cast<long>(platform_.lastEventTime()), 0, 0);
  // The target fetches the data now: its requests are answered while we wait for it to finish.
  double deadline = platform_.now() + platform_.transferTimeout();
  while (!finished_ && platform_.now() < deadline) {
    if (!platform_.waitForConnection(std::min(0.05, deadline - platform_.now()))) continue;
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type == ClientMessage && event.xclient.window == platform_.utilityWindow() &&
        event.xclient.message_type == platform_.atom("XdndFinished")) {
      finished_ = true;
      bool accepted = event.xclient.data.l[1] & 1;
      // An accepting target that names no action is taken to have done the one its last status
      // agreed to: with targetAction_ 2 the result is 2.
      finishedAction_ = accepted
                            ? (event.xclient.data.l[2] ? actionOf(static_cast<Atom>(event.xclient.data.l[2]))
                                                       : targetAction_)
                            : 0;
    } else {
      // This path serves the target's selection requests; without it the target would not get the
      // data it needs before it can finish.
      platform_.handleEvent(event);
    }
  }
  target_ = None;
  return finished_ ? static_cast<int>(finishedAction_) : 0;
}

int X11DragDrop::run(const TransferItems& data, uint32_t allowedActions) {
  Window root = platform_.rootWindow();
  // Owned before the first XdndEnter, since a target may ask for the data at any time after it.
  if (!platform_.selections_->ownAtom(platform_.atom("XdndSelection"), data)) return 0;
  Cursor cursor = XCreateFontCursor(display_, XC_fleur);
  int grab = XGrabPointer(display_, root, False, ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                          GrabModeAsync, None, cursor, CurrentTime);
  if (grab != GrabSuccess) {
    XFreeCursor(display_, cursor);
    return 0;
  }
  dragging_ = &data;
  int action = 0;
  for (bool released = false; !released;) {
    if (!platform_.waitForConnection(0.25)) {
      // A release that never came (the grab was broken): the drag ends when no button is held.
      if (!(platform_.getModifierState() & ~0xFFu)) {
        leaveTarget();
        break;
      }
      continue;
    }
    XEvent event;
    XNextEvent(display_, &event);
    switch (event.type) {
      case MotionNotify:
        // Queued motions collapse into the latest, so a fast pointer costs one window search and
        // one message instead of one for each step.
        while (XCheckTypedEvent(display_, MotionNotify, &event)) {}
        platform_.lastTime_ = event.xmotion.time;  // the positions and the drop name the pointer's time
        moveOver(event.xmotion.x_root, event.xmotion.y_root, allowedActions);
        break;
      case ButtonRelease:
        platform_.lastTime_ = event.xbutton.time;
        // The release point may lie in another window than the last motion, so the target is
        // brought up to date before the drop.
        moveOver(event.xbutton.x_root, event.xbutton.y_root, allowedActions);
        action = dropOnTarget(data);
        released = true;
        break;
      case ClientMessage:
        if (event.xclient.window == root || event.xclient.window == platform_.utilityWindow()) {
          // Statuses come to the window that send named as the source. The check against target_
          // drops late answers from a window already left.
          if (event.xclient.message_type == platform_.atom("XdndStatus") &&
              static_cast<Window>(event.xclient.data.l[0]) == target_) {
            targetAccepts_ = event.xclient.data.l[1] & 1;
            targetAction_ = targetAccepts_ ? actionOf(static_cast<Atom>(event.xclient.data.l[4])) : 0;
          }
          break;
        }
        platform_.handleEvent(event);
        break;
      default: platform_.handleEvent(event); break;
    }
  }
  dragging_ = nullptr;
  XUngrabPointer(display_, CurrentTime);
  XFreeCursor(display_, cursor);
  // Given up only after dropOnTarget returns, because the target reads the selection while that
  // runs.
  platform_.selections_->releaseAtom(platform_.atom("XdndSelection"));
  XFlush(display_);
  return action;
}
