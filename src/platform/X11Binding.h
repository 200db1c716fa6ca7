// Start-up's way to the X11 binding, without Xlib's names.
#pragma once
#include <string>

class Platform;

// The window-system options of the command line.
struct X11Options {
  const char* displayName = nullptr;  // null: $DISPLAY
  bool synchronous = false;           // every request waits for the server's answer (-sync)
  int depth = 0;                      // the visual's depth; 0 the screen's default (-depth)
  bool sharedMemory = true;           // pictures through MIT-SHM where the server has it (-noxshm)
  bool privateColorMap = false;       // windows get a colour map of their own (-privcmaps)
  bool iconified = false;             // the start-up stack's window opens iconified (-iconised)
  unsigned long adoptWindow = 0;      // the start-up stack's window is this existing one (-windowid)
};

// A new X11 binding on the display of the options; null when the display cannot be used, with
// the reason in `failure`.
Platform* newX11Platform(const X11Options& options, std::string& failure);
