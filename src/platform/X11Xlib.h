// Xlib and the extensions the X11 binding uses, with Xlib's Pixmap named XlibPixmap so that the
// layer's own Pixmap keeps its name. Include it after the layer's headers: Xlib's macros (None,
// Bool, Status, ...) would otherwise reach them.
#pragma once
#define Pixmap XlibPixmap
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#undef Pixmap
