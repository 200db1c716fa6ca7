// Drag and drop with other programs on X11 (the XDND protocol, version 5).
#pragma once
#include <vector>

#include "platform/Platform.h"
#include "platform/TransferItems.h"

#include "platform/X11Xlib.h"

class X11Platform;
class X11Window;

// Both sides of XDND. As a target, each window of the layer is drop-aware: a drag from another
// program that enters, moves over, leaves or drops on it reaches the pointer-enter, motion, leave
// and drop entry points; the dropped data is fetched only for a drop the window accepted (a
// non-zero action) and handed over as data, bounded like every selection. As a source, run()
// grabs the pointer until the button is released and speaks XDND with the window under the
// pointer; over the program's own windows it calls the entry points directly.
class X11DragDrop {
 public:
  explicit X11DragDrop(X11Platform& platform);
  X11DragDrop(const X11DragDrop&) = delete;
  X11DragDrop& operator=(const X11DragDrop&) = delete;

  // Marks a window as a drop target.
  void makeAware(Window window);
  // Handles an XDND message sent to a window of the layer.
  void handleClientMessage(X11Window* window, XClientMessageEvent& event);
  // Drags the data until the button is released; answers the action the drag ended with (0 none,
  // 1 move, 2 copy). The allowed actions: bit 0x1 move, any other bit copy.
  int run(const TransferItems& data, uint32_t allowedActions);

 private:
  Atom actionAtom(uint32_t action);
  uint32_t actionOf(Atom atom);
  // Sends an XDND message from the window (the utility window for None) with its four data words.
  void send(Window to, const char* type, long l1, long l2, long l3, long l4, Window from = None);
  // The drop-aware window under the root point, or None.
  Window awareWindowAt(int x, int y);
  // The source side's steps.
  void enterTarget(Window target, const TransferItems& data);
  void leaveTarget();
  void moveOver(int x, int y, uint32_t allowedActions);
  int dropOnTarget(const TransferItems& data);

  X11Platform& platform_;
  Display* display_;

  // Target side: the drag under way from another program.
  Window source_ = None;
  X11Window* over_ = nullptr;
  TransferItems incoming_;
  std::vector<Atom> incomingTargets_;  // the target atom for each item of incoming_
  uint32_t acceptedAction_ = 0;

  // Source side: the drag this program runs.
  Window target_ = None;            // a foreign window under the pointer, or None
  X11Window* ownTarget_ = nullptr;  // one of the program's windows under the pointer
  bool targetAccepts_ = false;
  uint32_t targetAction_ = 0;
  bool finished_ = false;
  uint32_t finishedAction_ = 0;
  const TransferItems* dragging_ = nullptr;
};
