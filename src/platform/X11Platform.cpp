// The X11 binding: the connection, screens, windows, pictures, cursors and the backdrop.
#include "platform/X11Platform.h"

#include <X11/cursorfont.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/shape.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/X11DragDrop.h"
#include "platform/X11Selections.h"

namespace {

// The font cursors that stand for the standard cursors 0-15, in the order of the engine's cursor
// numbers. Cursor 0 (hidden) has no font shape: it is made from an empty bitmap.
constexpr unsigned int kFontCursorShapes[kStandardCursorCount] = {0,                   // 0 hidden
                                                                  XC_left_ptr,         // 1 the pointer tool
                                                                  XC_dotbox,           // 2 brush
                                                                  XC_spraycan,         // 3 spray
                                                                  XC_draped_box,       // 4 eraser
                                                                  XC_cross,            // 5 bucket
                                                                  XC_watch,            // 6 busy (turning)
                                                                  XC_crosshair,        // 7
                                                                  XC_hand2,            // 8 browse
                                                                  XC_xterm,            // 9 text
                                                                  XC_plus,             // 10
                                                                  XC_pencil,           // 11 pencil
                                                                  XC_tcross,           // 12 eyedropper
                                                                  XC_crosshair,        // 13 creation tools
                                                                  XC_watch,            // 14 forced (busy)
                                                                  XC_question_arrow};  // 15 help

// The first request error the connection reports, kept for the call that caused it.
int gLastRequestError = 0;
// Xlib calls this for errors the server reports; its own default handler would end the program.
// The first error since the last reset is the one that stays, so a caller zeroes the variable,
// sends its request, calls XSync and then reads it. Xlib ignores the return value.
int recordRequestError(Display*, XErrorEvent* event) {
  if (!gLastRequestError) gLastRequestError = event->error_code;
  return 0;
}

// The shift of a colour mask's lowest bit and its width.
void maskShift(unsigned long mask, int& shift, int& bits) {
  // The first loop counts the zeros below the mask, the second the run of ones. The green mask
  // 0x07E0 of a 16-bit visual gives shift 5 and width 6; 0xFF00 gives 8 and 8.
  shift = 0;
  bits = 0;
  // A zero mask has no set bit to stop the loop below, which would then run for ever.
  if (!mask) return;
  while (!(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  while (mask & 1) {
    mask >>= 1;
    ++bits;
  }
}

// A pixel of the visual for a 0x00RRGGBB value.
unsigned long visualPixel(const Visual* visual, uint32_t rgb) {
  // Fits an 8-bit colour value to the width of the mask's field and moves it there. With the red
  // mask 0xF800 (shift 11, width 5) 0xFF becomes 0xFF >> 3 = 31, then 31 << 11 = 0xF800. A field
  // wider than 8 bits is filled from the top, with zeros in its low bits.
  auto part = [](uint32_t value8, unsigned long mask) {
    int shift, bits;
    maskShift(mask, shift, bits);
    if (bits == 0) return 0ul;
    unsigned long v = bits >= 8 ? (static_cast<unsigned long>(value8) << (bits - 8)) : (value8 >> (8 - bits));
    return (v << shift) & mask;
  };
  return part((rgb >> 16) & 0xFF, visual->red_mask) | part((rgb >> 8) & 0xFF, visual->green_mask) |
         part(rgb & 0xFF, visual->blue_mask);
}

// Whether the visual takes the layer's 32-bit pixels as they are.
bool isDirectVisual(const Visual* visual, int depth) {
  // When this holds, putPicture sends the bitmap's own bytes without converting pixels. Depth 32
  // qualifies too, as its top byte lies outside all three colour masks.
  return (depth == 24 || depth == 32) && visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00 &&
         visual->blue_mask == 0xFF;
}

}  // namespace

// --- Connection ---------------------------------------------------------------------------------

Platform* newX11Platform(const X11Options& options, std::string& failure) {
  // The constructor reports no failure itself: it leaves display_ null, which isReady tests below.
  X11Platform* platform = new (std::nothrow) X11Platform(options);
  if (!platform) {
    failure = "out of memory";
    return nullptr;
  }
  if (!platform->isReady()) {
    // Copied into the caller's string first, because the delete takes the platform's own text with
    // it.
    failure = platform->failureText();
    delete platform;
    return nullptr;
  }
  return platform;
}

X11Platform::X11Platform(const X11Options& options) {
  // After a failure display_ is null and both helpers stay empty. An open display therefore goes
  // with existing helpers, which createWindow relies on when it uses dragDrop_ without a test.
  if (!openDisplay(options)) return;
  selections_ = std::make_unique<X11Selections>(*this);
  dragDrop_ = std::make_unique<X11DragDrop>(*this);
}

X11Platform::~X11Platform() {
  // Everything below needs the connection, so it is closed last. If openDisplay failed there is
  // nothing on the server to give back.
  if (!display_) return;
  dragDrop_.reset();
  selections_.reset();
  // Runs over a copy of the list, because destroyWindow erases its window from windows_. It also
  // nulls the pointer it is given, hence the local variable.
  for (X11Window* window : std::vector<X11Window*>(windows_)) {
    NativeWindow* w = window;
    destroyWindow(w);
  }
  hideBackdrop(1);
  if (backdropPattern_) XFreePixmap(display_, backdropPattern_);
  for (Cursor cursor : fontCursors_)
    if (cursor) XFreeCursor(display_, cursor);
  if (utility_) XDestroyWindow(display_, utility_);
  // The input contexts belong to the input method and went with their windows above, so the method
  // can be closed now.
  if (inputMethod_) XCloseIM(inputMethod_);
  // The screen's default colormap is shared with other programs; just the one made in openDisplay
  // is freed.
  if (ownColormap_) XFreeColormap(display_, colormap_);
  XCloseDisplay(display_);
}

bool X11Platform::openDisplay(const X11Options& options) {
  // Sets up the connection in dependent steps: the visual decides the colormap, and both are
  // needed for the first window. A failure fills failure_ and leaves display_ null, the state that
  // isReady and the destructor look at.
  display_ = XOpenDisplay(options.displayName);
  if (!display_) {
    // With no name given, XDisplayName tells which display Xlib tried, taken from the environment,
    // so that the message can name it.
    const char* name = options.displayName ? options.displayName : XDisplayName(nullptr);
    failure_ = std::string("cannot open display \"") + (name ? name : "") + "\"";
    return false;
  }
  // The handler holds for the whole process and must be in place before the first request that may
  // fail, such as a refused shared memory attachment.
  XSetErrorHandler(recordRequestError);
  // Makes Xlib wait for the server after each request, so that an error shows up at the call that
  // caused it, at the price of speed.
  if (options.synchronous) XSynchronize(display_, True);
  screen_ = DefaultScreen(display_);
  root_ = RootWindow(display_, screen_);
  chooseVisual(options.depth);
  if (!visual_) {
    failure_ = "no TrueColor visual of depth " + std::to_string(options.depth) + " on the display";
    XCloseDisplay(display_);
    // Without this the destructor would close the connection a second time and isReady would
    // report success.
    display_ = nullptr;
    return false;
  }
  privateColorMap_ = options.privateColorMap;
  // A window's colormap must belong to the window's visual, else the server refuses the window.
  // The default colormap fits the default visual only, so any other visual needs its own;
  // ownColormap_ records that the destructor must free it.
  if (options.privateColorMap || visual_ != DefaultVisual(display_, screen_)) {
    colormap_ = XCreateColormap(display_, root_, visual_, AllocNone);
    ownColormap_ = true;
  } else {
    colormap_ = DefaultColormap(display_, screen_);
  }
  int major, minor;
  Bool pixmaps;
  useShm_ = options.sharedMemory && XShmQueryVersion(display_, &major, &minor, &pixmaps);
  // A server on another machine cannot read our shared memory.
  const char* name = DisplayString(display_);
  // Local names start with a colon or "unix:", as ":0" and "unix:0" do. A name with a host, such
  // as "localhost:10.0", turns shared memory off even if the server has the extension. Should a
  // local server still refuse, putPicture finds out at its first attachment.
  if (useShm_ && name && name[0] != ':' && std::strncmp(name, "unix:", 5) != 0) useShm_ = false;
  int event, error;
  shapeExtension_ = XShapeQueryExtension(display_, &event, &error);
  iconifyFirst_ = options.iconified;
  adoptWindow_ = options.adoptWindow;
  // Must come before the first createWindow: makeInputContext gives a window no input context
  // while inputMethod_ is null.
  openInputMethod();

  // Colormap and border pixel are set explicitly here and for the other windows. Left out, they
  // would be taken from the root, and the server refuses that when the window's depth or visual
  // differs from the root's.
  XSetWindowAttributes attributes{};
  attributes.event_mask = PropertyChangeMask;
  attributes.colormap = colormap_;
  attributes.border_pixel = 0;
  // A one-pixel window that is not mapped here and stands apart from the windows_ list, so
  // findWindow does not return it. Its mask asks for changes of its properties.
  utility_ = XCreateWindow(display_, root_, -10, -10, 1, 1, 0, depth_, InputOutput, visual_,
                           CWEventMask | CWColormap | CWBorderPixel, &attributes);
  XStoreName(display_, utility_, "xk");
  // The window manager names the active window on the root: that is the activation we report.
  XSelectInput(display_, root_, PropertyChangeMask);
  readScreens();
  systemText_ = std::string("X11 ") + ServerVendor(display_);
  return true;
}

void X11Platform::chooseVisual(int depth) {
  // Depth 0 leaves the choice open: the default visual if it is TrueColor, else the first
  // TrueColor one of depth 24 or more. Any other depth must match exactly, and a visual other than
  // the default may then be taken, for which openDisplay makes a colormap. Without a match visual_
  // stays null and openDisplay fails.
  XVisualInfo wanted{};
  wanted.screen = screen_;
  wanted.c_class = TrueColor;
  int count = 0;
  XVisualInfo* found = XGetVisualInfo(display_, VisualScreenMask | VisualClassMask, &wanted, &count);
  Visual* defaultVisual = DefaultVisual(display_, screen_);
  int defaultDepth = DefaultDepth(display_, screen_);
  visual_ = nullptr;
  if (depth == 0 && defaultVisual->c_class == TrueColor) {
    visual_ = defaultVisual;
    depth_ = defaultDepth;
  }
  // The test of visual_ ends the loop at the first match, and skips it altogether when the default
  // visual was taken above.
  for (int i = 0; !visual_ && i < count; ++i) {
    if (depth == 0 ? found[i].depth >= 24 : found[i].depth == depth) {
      visual_ = found[i].visual;
      depth_ = found[i].depth;
    }
  }
  // Frees just the list. The Visual records it points to belong to the display, so visual_ stays
  // valid.
  if (found) XFree(found);
}

void X11Platform::readScreens() {
  // Runs when the display is opened and again from reset. It leaves at least one record in the
  // list, with the main screen in front; showBackdrop takes front() without a test.
  screens_.clear();
  int event, error;
  if (XRRQueryExtension(display_, &event, &error)) {
    int count = 0;
    // True asks for active monitors only.
    XRRMonitorInfo* monitors = XRRGetMonitors(display_, root_, True, &count);
    for (int i = 0; monitors && i < count; ++i) {
      ScreenRecord screen;
      // The number is the monitor's place in the server's list, not in screens_. With two monitors
      // of which the second is primary, screens_ holds number 1 and then number 0.
      screen.number = static_cast<uint32_t>(i);
      screen.rect = rectFromEdges(monitors[i].x, monitors[i].y, monitors[i].x + monitors[i].width,
                                  monitors[i].y + monitors[i].height);
      screen.workArea = screen.rect;
      // The primary monitor is the main screen.
      if (monitors[i].primary) screens_.insert(screens_.begin(), screen);
      else screens_.push_back(screen);
    }
    if (monitors) XRRFreeMonitors(monitors);
  }
  // Reached without the RandR extension or when it names no monitor: the whole X screen then
  // counts as one.
  if (screens_.empty()) {
    ScreenRecord screen;
    screen.rect = rectFromEdges(0, 0, DisplayWidth(display_, screen_), DisplayHeight(display_, screen_));
    screen.workArea = screen.rect;
    screens_.push_back(screen);
  }
  // The window manager's work area narrows the main screen.
  Atom type;
  int format;
  unsigned long items, after;
  unsigned char* data = nullptr;
  // The property holds x, y, width and height for each desktop in turn. Reading four items takes
  // the first desktop's values.
  if (XGetWindowProperty(display_, root_, atom("_NET_WORKAREA"), 0, 4, False, XA_CARDINAL, &type, &format,
                         &items, &after, &data) == Success &&
      data && format == 32 && items >= 4) {
    // Xlib delivers items of format 32 as C longs, even where a long has 64 bits, so they must not
    // be read as 32-bit integers.
    long* area = reinterpret_cast<long*>(data);
    Rect work = rectFromEdges(area[0], area[1], area[0] + area[2], area[1] + area[3]);
    // A work area that does not touch the main screen is passed over, and the screen keeps its
    // full rectangle as work area.
    if (rectsMeet(work, screens_.front().rect)) screens_.front().workArea = work;
  }
  // Data can come back even when the format or the count did not fit, so it is freed outside the
  // test.
  if (data) XFree(data);
}

// False lets the server create an atom for a name it does not know yet, so the result can be used
// to write a property as well as to read one.
Atom X11Platform::atom(const char* name) { return XInternAtom(display_, name, False); }

// Gives 0 for no window, and also for a child window whose parent was destroyed first (see
// destroyWindow).
Window X11Platform::xidOf(NativeWindow* window) { return window ? static_cast<X11Window*>(window)->xid : 0; }

X11Window* X11Platform::findWindow(Window xid) const {
  for (X11Window* window : windows_)
    if (window->xid == xid) return window;
  return nullptr;
}

int X11Platform::nativeEventDescriptor() { return display_ ? ConnectionNumber(display_) : -1; }

bool X11Platform::waitForConnection(double seconds) {
  if (!display_) return false;
  // Xlib may already have read events from the socket into its own queue, where poll cannot see
  // them. XPending looks there first and also sends the requests still waiting in the output
  // buffer.
  if (XPending(display_)) return true;
  struct pollfd entry = {ConnectionNumber(display_), POLLIN, 0};
  // Adding 1 rounds up, so that a short wait does not turn into none: 0.0004 seconds gives 0 + 1 =
  // 1 ms. Zero or negative seconds only look without waiting.
  int ms = seconds <= 0 ? 0 : static_cast<int>(seconds * 1000) + 1;
  // A readable socket may carry something other than an event, such as an error, so XPending has
  // the last word.
  return ::poll(&entry, 1, ms) > 0 && XPending(display_) > 0;
}

// --- Life cycle and system facts ----------------------------------------------------------------

bool X11Platform::hasFeature(int code) {
  if (code == kFeatureShapedWindows) return shapeExtension_;
  return code == kFeatureMiddleButtonPaste;
}
void X11Platform::notify(PlatformNotice) {}
bool X11Platform::isReady() { return display_ != nullptr; }
void X11Platform::releaseResources(int) {}
void X11Platform::beforeFinalDeletions() {}
// Picks up monitors and a work area that changed since the display was opened.
void X11Platform::reset() { readScreens(); }
bool X11Platform::checkOtherInstance(StringRef) { return false; }
const char* X11Platform::getSystemText() { return systemText_.c_str(); }
const char* X11Platform::getInfoText() { return display_ ? DisplayString(display_) : nullptr; }
int X11Platform::getKindCode() { return 1; }
int X11Platform::getDisplayClass() { return visual_ ? visual_->c_class : 0; }
void X11Platform::flush() {
  if (display_) XFlush(display_);
}
void X11Platform::beep() {
  if (display_) XBell(display_, 0);
}
void X11Platform::performAction(int) {}

// --- Screens ------------------------------------------------------------------------------------

const std::vector<ScreenRecord>& X11Platform::getScreens() { return screens_; }
uint16_t X11Platform::getScreenDepth() { return static_cast<uint16_t>(depth_); }
uint16_t X11Platform::getScreenWidthMM() {
  return display_ ? static_cast<uint16_t>(DisplayWidthMM(display_, screen_)) : 0;
}
uint16_t X11Platform::getScreenHeightMM() {
  return display_ ? static_cast<uint16_t>(DisplayHeightMM(display_, screen_)) : 0;
}

bool X11Platform::pickPixelColor(NativeWindow* window, int x, int y, Color* color) {
  if (!display_ || !color) return false;
  // Without a window, x and y are positions on the root, that is on the whole X screen; with one
  // they count from the window's corner.
  Window source = window ? xidOf(window) : root_;
  gLastRequestError = 0;
  XImage* image = XGetImage(display_, source, x, y, 1, 1, AllPlanes, ZPixmap);
  // The image is null when the server refuses the request, for example for a point outside the
  // screen.
  if (!image) return false;
  unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  XColor query{};
  query.pixel = pixel;
  // A pixel value has a meaning only with the colormap it was drawn for: the program's own for its
  // windows, the screen's default for the root. The components come back with 16 bits each.
  XQueryColor(display_, window ? colormap_ : DefaultColormap(display_, screen_), &query);
  color->red = query.red;
  color->green = query.green;
  color->blue = query.blue;
  allocColor(*color, 0);
  return true;
}

Bitmap* X11Platform::snapshotScreen(const Rect& rect, NativeWindow* window) {
  // Reads the area as the server holds it and turns it into a 32-bit bitmap, pixel by pixel
  // through the masks of the source's visual. The new bitmap goes to the caller; null means an
  // empty rectangle or a failed read.
  if (!display_ || rect.isEmpty()) return nullptr;
  Window source = window ? xidOf(window) : root_;
  XImage* image = XGetImage(display_, source, rect.x, rect.y, rect.width, rect.height, AllPlanes, ZPixmap);
  if (!image) return nullptr;
  Bitmap* bitmap = newBitmap(32, rect.width, rect.height);
  Visual* v = window ? visual_ : DefaultVisual(display_, screen_);
  int rs, rb, gs, gb, bs, bb;
  maskShift(v->red_mask, rs, rb);
  maskShift(v->green_mask, gs, gb);
  maskShift(v->blue_mask, bs, bb);
  auto to8 = [](unsigned long value, int bits) -> uint32_t {
    // The way back from visualPixel: the field's value is brought to 8 bits. A 5-bit field of 31
    // gives 31 << 3 = 248, and a 10-bit field of 1023 gives 1023 >> 2 = 255.
    return bits >= 8 ? static_cast<uint32_t>(value >> (bits - 8))
                     : static_cast<uint32_t>(value << (8 - bits));
  };
  // The test of bitmap lets a failed allocation run through to the end, where the image is still
  // freed and null is returned.
  for (int y = 0; bitmap && y < rect.height; ++y)
    for (int x = 0; x < rect.width; ++x) {
      unsigned long p = XGetPixel(image, x, y);
      uint32_t rgb = to8((p & v->red_mask) >> rs, rb) << 16 | to8((p & v->green_mask) >> gs, gb) << 8 |
                     to8((p & v->blue_mask) >> bs, bb);
      writeBitmapPixel(*bitmap, x, y, 0xFF000000u | rgb);
    }
  // The pixels take 32 bits each but carry no transparency of their own. nativeCursor, for one,
  // reads the top byte as opacity only when depth is 32.
  if (bitmap) bitmap->depth = 24;
  XDestroyImage(image);
  return bitmap;
}

// --- Windows ------------------------------------------------------------------------------------

NativeWindow* X11Platform::createWindow(const WindowRequest& request) {
  // Takes one of three ways: a plain window for tooltips and children, another program's window
  // that is adopted, or a new stack window with window manager hints. The last two share the steps
  // at the end. A record enters windows_ only once it has an X window, so the early failures can
  // simply delete it.
  if (!display_) return nullptr;
  X11Window* window = new (std::nothrow) X11Window();
  if (!window) return nullptr;
  window->owner = request.owner;
  window->rect = request.rect;
  window->mode = request.mode;
  window->kind = request.kind;
  if (request.kind != WindowKind::Stack) {
    // The tooltip's and child windows: no window manager hints, no input, no drops.
    window->xid = createPlainWindow(request);
    if (!window->xid) {
      delete window;
      return nullptr;
    }
    // Kept so that destroyWindow can find the children that the server destroys along with a
    // parent.
    window->parentXid = request.kind == WindowKind::Child ? xidOf(request.parent) : 0;
    window->gc = XCreateGC(display_, window->xid, 0, nullptr);
    window->number = static_cast<uint32_t>(window->xid);
    windows_.push_back(window);
    return window;
  }
  const long eventMask = ExposureMask | StructureNotifyMask | FocusChangeMask | KeyPressMask |
                         KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                         EnterWindowMask | LeaveWindowMask | PropertyChangeMask;
  // The server refuses windows of width or height 0, so it gets at least 1 by 1. The record's rect
  // keeps the size that was asked for.
  uint16_t width = std::max<uint16_t>(request.rect.width, 1),
           height = std::max<uint16_t>(request.rect.height, 1);
  // Adoption needs a window with an owner. While startupWindowOwner is unset any owner will do,
  // else it must be that one.
  if (adoptWindow_ && request.owner && (!startupWindowOwner || request.owner == startupWindowOwner)) {
    // The first stack window is one another program made: it is used as it is.
    XWindowAttributes attributes;
    // The given number may name no window at all. The server's answer is then an error, and the
    // code goes on to make a window of its own.
    gLastRequestError = 0;
    if (XGetWindowAttributes(display_, static_cast<Window>(adoptWindow_), &attributes) &&
        !gLastRequestError) {
      window->xid = static_cast<Window>(adoptWindow_);
      window->adopted = true;
      // Only one client may take a window's presses: when its maker does, the rest still comes.
      gLastRequestError = 0;
      XSelectInput(display_, window->xid, eventMask);
      // XSelectInput has no reply. Only after this wait has a refusal reached recordRequestError,
      // so that the next line can see it.
      XSync(display_, False);
      // The server rejects a refused mask as a whole, so the other events must be asked for again
      // without the presses.
      if (gLastRequestError) XSelectInput(display_, window->xid, eventMask & ~ButtonPressMask);
      // The window has its size already, so the record takes that instead of the requested one.
      window->rect.width = static_cast<uint16_t>(attributes.width);
      window->rect.height = static_cast<uint16_t>(attributes.height);
    }
    // Cleared after a failure too, so that adoption is tried once and later windows are made in
    // the normal way.
    adoptWindow_ = 0;
  }
  if (!window->xid) {
    XSetWindowAttributes attributes{};
    attributes.event_mask = eventMask;
    attributes.colormap = colormap_;
    attributes.border_pixel = 0;
    // With no background the server paints nothing before the program draws, which avoids a flash
    // on exposure. The gravity below keeps the old contents at the top left during a resize
    // instead of discarding them.
    attributes.background_pixmap = None;
    attributes.bit_gravity = NorthWestGravity;
    // Popups are the modes from 7 up except 12, 13 and 15: for instance 7 to 11 and 14. They
    // bypass the window manager, which neither places nor frames them.
    bool popup = request.mode >= 7 && request.mode != 13 && request.mode != 15 && request.mode != 12;
    attributes.override_redirect = popup ? True : False;
    attributes.save_under = popup ? True : False;
    window->xid = XCreateWindow(display_, root_, request.rect.x, request.rect.y, width, height, 0, depth_,
                                InputOutput, visual_,
                                CWEventMask | CWColormap | CWBorderPixel | CWBackPixmap | CWBitGravity |
                                    CWOverrideRedirect | CWSaveUnder,
                                &attributes);
    if (!window->xid) {
      delete window;
      return nullptr;
    }
    // The hints must be written before the window is first mapped, because that is when a window
    // manager reads them. An adopted window keeps those of its maker.
    setWindowKind(window, request);
  }
  window->gc = XCreateGC(display_, window->xid, 0, nullptr);
  // Comes after the event mask was selected: it reads the window's current mask and adds the
  // events the input method wants.
  makeInputContext(window);
  // The window's number is its X identifier, so findWindowByNumber can pass it straight to
  // findWindow.
  window->number = static_cast<uint32_t>(window->xid);
  if (request.title) setWindowTitle(window, request.title);
  dragDrop_->makeAware(window->xid);
  windows_.push_back(window);
  // Counts stack windows with an owner. destroyWindow counts down under the same condition, and
  // the two must stay in step.
  if (request.owner) ++ownWindowCount;
  return window;
}

Window X11Platform::createPlainWindow(const WindowRequest& request) {
  const bool child = request.kind == WindowKind::Child;
  // Without a living parent there is nothing to put the child in. The 0 makes createWindow drop
  // the record and return null.
  if (child && !xidOf(request.parent)) return 0;
  XSetWindowAttributes attributes{};
  // Only exposures: presses over a child window go on to the stack window around it.
  attributes.event_mask = ExposureMask;
  // The attributes follow the stack window's, for the same reasons. A tooltip bypasses the window
  // manager; a child is out of its hands anyway, being inside another window.
  attributes.colormap = colormap_;
  attributes.border_pixel = 0;
  attributes.background_pixmap = None;
  attributes.bit_gravity = NorthWestGravity;
  attributes.override_redirect = child ? False : True;
  attributes.save_under = child ? False : True;
  uint16_t width = std::max<uint16_t>(request.rect.width, 1),
           height = std::max<uint16_t>(request.rect.height, 1);
  Window xid = XCreateWindow(display_, child ? xidOf(request.parent) : root_, request.rect.x, request.rect.y,
                             width, height, 0, depth_, InputOutput, visual_,
                             CWEventMask | CWColormap | CWBorderPixel | CWBackPixmap | CWBitGravity |
                                 CWOverrideRedirect | CWSaveUnder,
                             &attributes);
  if (!xid || child) return xid;
  // Compositing window managers and tools read what the window is.
  XClassHint classHint;
  // The hint's fields point to writable characters, so these are local arrays rather than string
  // literals. Xlib copies them during the call.
  char className[] = "xk", instanceName[] = "xk-tooltip";
  classHint.res_name = instanceName;
  classHint.res_class = className;
  XSetClassHint(display_, xid, &classHint);
  Atom type = atom("_NET_WM_WINDOW_TYPE_TOOLTIP");
  XChangeProperty(display_, xid, atom("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&type), 1);
  return xid;
}

void X11Platform::setWindowKind(X11Window* window, const WindowRequest& request) {
  Window xid = window->xid;
  XClassHint classHint;
  char className[] = "xk", instanceName[] = "xk";
  classHint.res_name = instanceName;
  classHint.res_class = className;
  XSizeHints* sizeHints = XAllocSizeHints();
  // USPosition marks the position as the user's choice, which asks the window manager to keep it
  // rather than place the window itself.
  sizeHints->flags = PPosition | PSize | USPosition;
  sizeHints->x = request.rect.x;
  sizeHints->y = request.rect.y;
  sizeHints->width = request.rect.width;
  sizeHints->height = request.rect.height;
  XWMHints wmHints{};
  wmHints.flags = InputHint | StateHint;
  // Tells the window manager that the window expects it to assign the keyboard focus.
  wmHints.input = True;
  wmHints.initial_state = NormalState;
  // The null names leave the title to setWindowTitle, which createWindow calls after this.
  Xutf8SetWMProperties(display_, xid, nullptr, nullptr, nullptr, 0, sizeHints, &wmHints, &classHint);
  XFree(sizeHints);
  // With WM_DELETE_WINDOW a click on the close button arrives as a message; without it a window
  // manager may cut the program's whole connection. _NET_WM_PING announces that the program
  // answers the window manager's signs-of-life messages.
  Atom protocols[2] = {atom("WM_DELETE_WINDOW"), atom("_NET_WM_PING")};
  XSetWMProtocols(display_, xid, protocols, 2);
  // A long, not a pid_t, because Xlib reads items of format 32 as longs.
  long pid = getpid();
  XChangeProperty(display_, xid, atom("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&pid), 1);
  // The window's kind by its mode: menus, dialogs (5, 6 modal; 15 centred), palettes (4), drawers.
  const char* kind = "_NET_WM_WINDOW_TYPE_NORMAL";
  // Modes that none of the branches name, 12 among them, stay normal windows.
  if (request.mode == 7 || request.mode == 9 || request.mode == 11 || request.mode == 14)
    kind = "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU";
  else if (request.mode == 8 || request.mode == 10) kind = "_NET_WM_WINDOW_TYPE_POPUP_MENU";
  else if (request.mode == 5 || request.mode == 6 || request.mode == 15) kind = "_NET_WM_WINDOW_TYPE_DIALOG";
  else if (request.mode == 4 || request.mode == 13) kind = "_NET_WM_WINDOW_TYPE_UTILITY";
  Atom type = atom(kind);
  XChangeProperty(display_, xid, atom("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&type), 1);
  // Mode 15 is a dialog but not a modal one. Writing the state property directly works because the
  // window is not mapped yet; for a mapped window the state is changed by a message to the root.
  if (request.mode == 5 || request.mode == 6) {
    Atom state = atom("_NET_WM_STATE_MODAL");
    XChangeProperty(display_, xid, atom("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&state), 1);
  }
  // Ties the window to its parent, so that the window manager can keep it above and treat the two
  // together.
  if (request.parent) XSetTransientForHint(display_, xid, xidOf(request.parent));
  if (!(request.decorations & 0x01)) {
    // The window manager's hints without decorations: flags (decorations), functions,
    // decorations 0, input mode, status.
    long hints[5] = {2, 0, 0, 0, 0};
    Atom motif = atom("_MOTIF_WM_HINTS");
    // The same atom serves as the property's name and as its type.
    XChangeProperty(display_, xid, motif, motif, 32, PropModeReplace, reinterpret_cast<unsigned char*>(hints),
                    5);
  }
}

void X11Platform::destroyWindow(NativeWindow*& native) {
  // Gives back the X resources first, then clears the platform's references to the window, then
  // the record and the caller's pointer.
  if (!native) return;
  X11Window* window = static_cast<X11Window*>(native);
  if (display_) {
    // Also ends a keyboard grab made along with the pointer's and clears grabWindow_, which would
    // otherwise go on naming a destroyed window.
    if (grabWindow_ == window->xid) releasePointer();
    releaseSharedImage(window);
    // The input context refers to the X window, so it goes first.
    if (window->inputContext) XDestroyIC(window->inputContext);
    if (window->gc) XFreeGC(display_, window->gc);
    // An adopted window belongs to another program: it stays, but sends no more events here and is
    // cleared of the last picture. Width and height 0 mean up to the window's edges.
    if (window->adopted) {
      XSelectInput(display_, window->xid, NoEventMask);
      XClearArea(display_, window->xid, 0, 0, 0, 0, False);
    } else if (window->xid) {
      // The server destroys the subwindows too. Zeroing the children's identifiers afterwards
      // keeps their own destroyWindow, showWindow and hideWindow from using an identifier that no
      // longer exists.
      XDestroyWindow(display_, window->xid);
      // Its child windows went with it: their records wait for their owners to destroy them.
      for (X11Window* other : windows_)
        if (other->parentXid == window->xid) other->xid = other->parentXid = 0;
    }
    XFlush(display_);
  }
  auto found = std::find(windows_.begin(), windows_.end(), window);
  if (found != windows_.end()) {
    windows_.erase(found);
    if (window->kind == WindowKind::Stack && window->owner && ownWindowCount > 0) --ownWindowCount;
  }
  // The test for a nonzero identifier keeps an orphaned child, whose xid is 0, from matching a
  // field in which 0 stands for no window.
  if (window->xid && reportedWindow_ == window->xid) reportedWindow_ = 0;
  // The server may give the identifier out again, and a new window must not carry on the old one's
  // click count.
  if (window->xid && press_.window == window->xid) press_ = PressState();
  delete window;
  native = nullptr;
}

void X11Platform::showWindow(NativeWindow* native) {
  X11Window* window = static_cast<X11Window*>(native);
  if (!window || !display_) return;
  // A child whose parent is gone has nothing left to map.
  if (!window->xid) return;
  // Tooltips and children skip the icon and backdrop steps, which concern stack windows only.
  if (window->kind != WindowKind::Stack) {
    XMapRaised(display_, window->xid);
    window->shown = true;
    XFlush(display_);
    return;
  }
  if (iconifyFirst_ && window->owner && !window->adopted &&
      (!startupWindowOwner || window->owner == startupWindowOwner)) {
    // -iconised: the first stack window starts as an icon.
    iconifyFirst_ = false;
    // XSetWMHints replaces the whole property, so the present hints are read and changed.
    // Otherwise the input hint from setWindowKind would be lost. The local record serves when
    // there are none.
    XWMHints* hints = XGetWMHints(display_, window->xid);
    XWMHints fresh{};
    XWMHints* use = hints ? hints : &fresh;
    use->flags |= StateHint;
    // A window manager looks at the initial state when a withdrawn window is mapped, so this must
    // come before the XMapRaised below.
    use->initial_state = IconicState;
    XSetWMHints(display_, window->xid, use);
    if (hints) XFree(hints);
    window->iconified = true;
  }
  window->hiding = false;
  XMapRaised(display_, window->xid);
  window->shown = true;
  // Puts the backdrop back under everything after the stacking order has changed.
  if (backdrop_) XLowerWindow(display_, backdrop_);
  XFlush(display_);
}

void X11Platform::hideWindow(NativeWindow* native) {
  X11Window* window = static_cast<X11Window*>(native);
  if (!window || !display_) return;
  if (!window->xid) return;
  window->hiding = true;
  // Withdrawing also tells the window manager through a message to the root, so it lets go of a
  // window that is an icon at the time. The other windows need only be unmapped.
  if (window->adopted || window->kind != WindowKind::Stack) XUnmapWindow(display_, window->xid);
  else XWithdrawWindow(display_, window->xid, screen_);
  window->shown = false;
  XFlush(display_);
}

void X11Platform::moveWindow(NativeWindow* native, int16_t x, int16_t y) {
  if (!native || !display_) return;
  // The record takes the requested position at once. A window manager may decide otherwise;
  // getWindowRect asks for the real place.
  XMoveWindow(display_, xidOf(native), x, y);
  native->rect.x = x;
  native->rect.y = y;
}

void X11Platform::resizeWindow(NativeWindow* native, uint16_t width, uint16_t height) {
  if (!native || !display_) return;
  // As in createWindow, the server gets at least 1 by 1 while the record keeps the requested size,
  // even 0.
  XResizeWindow(display_, xidOf(native), std::max<uint16_t>(width, 1), std::max<uint16_t>(height, 1));
  native->rect.width = width;
  native->rect.height = height;
}

void X11Platform::shapeWindow(NativeWindow* native, const WindowRegion* region) {
  if (!native || !display_ || !shapeExtension_) return;
  Window xid = xidOf(native);
  // No region takes the shape away and makes the window a full rectangle again. A region without
  // rectangles is something else: it leaves nothing of the window visible.
  if (!region) {
    XShapeCombineMask(display_, xid, ShapeBounding, 0, 0, None, ShapeSet);
    return;
  }
  std::vector<XRectangle> rects;
  rects.reserve(region->rects.size());
  for (const Rect& r : region->rects) rects.push_back(XRectangle{r.x, r.y, r.width, r.height});
  // YXBanded promises the server that the rectangles are sorted by y, then x, and that those
  // sharing rows have the same top and height. The region must keep that order, as the server may
  // refuse the request otherwise.
  XShapeCombineRectangles(display_, xid, ShapeBounding, 0, 0, rects.data(), static_cast<int>(rects.size()),
                          ShapeSet, YXBanded);
  XFlush(display_);
}

void X11Platform::setWindowOpacity(NativeWindow* native, double opacity) {
  if (!native || !display_) return;
  Atom property = atom("_NET_WM_WINDOW_OPACITY");
  // A window without the property counts as opaque, so full opacity removes it.
  if (opacity >= 1.0) {
    XDeleteProperty(display_, xidOf(native), property);
    return;
  }
  // Scales 0 to 1 onto the full 32-bit range: 0.5 gives 0x7FFFFFFF, and a negative value is taken
  // as 0. The value is a long because of the property's format 32.
  unsigned long value = static_cast<unsigned long>(std::clamp(opacity, 0.0, 1.0) * 0xFFFFFFFFu);
  XChangeProperty(display_, xidOf(native), property, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&value), 1);
}

void X11Platform::raiseWindow(NativeWindow* native) {
  if (!native || !display_) return;
  XRaiseWindow(display_, xidOf(native));
}

void X11Platform::activateWindow(NativeWindow* native) {
  if (!native || !display_ || !native->shown) return;
  // Asks the window manager; without one the window takes the focus itself.
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = xidOf(native);
  event.xclient.message_type = atom("_NET_ACTIVE_WINDOW");
  event.xclient.format = 32;
  // The 1 says that the request comes from an ordinary application. The time in the next item lets
  // the window manager weigh it against more recent user activity.
  event.xclient.data.l[0] = 1;
  event.xclient.data.l[1] = static_cast<long>(lastTime_);
  XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XWindowAttributes attributes;
  // This is done whether or not a window manager took the message. The server refuses the focus to
  // a window that is not viewable, hence the test of the map state.
  if (XGetWindowAttributes(display_, xidOf(native), &attributes) && attributes.map_state == IsViewable)
    XSetInputFocus(display_, xidOf(native), RevertToParent, CurrentTime);
}

void X11Platform::iconifyWindow(NativeWindow* native) {
  if (!native || !display_) return;
  // Sends the window manager a request. The flag below is set without waiting for its answer.
  XIconifyWindow(display_, xidOf(native), screen_);
  native->iconified = true;
  XFlush(display_);
}

void X11Platform::restoreWindow(NativeWindow* native) {
  if (!native || !display_) return;
  // Mapping a window that is an icon is how a program asks for its normal state again.
  XMapRaised(display_, xidOf(native));
  native->iconified = false;
  XFlush(display_);
}

void X11Platform::setWindowTitle(NativeWindow* native, const char* title) {
  if (!native || !display_ || !title) return;
  Window xid = xidOf(native);
  // Sets the older name properties. The null hints at the end leave what setWindowKind wrote
  // untouched.
  Xutf8SetWMProperties(display_, xid, title, title, nullptr, 0, nullptr, nullptr, nullptr);
  Atom utf8 = atom("UTF8_STRING");
  auto bytes = reinterpret_cast<const unsigned char*>(title);
  int length = static_cast<int>(std::strlen(title));
  // Window managers that know this property prefer it to the older name, and its text is plain
  // UTF-8. The length leaves out the closing zero.
  XChangeProperty(display_, xid, atom("_NET_WM_NAME"), utf8, 8, PropModeReplace, bytes, length);
  XChangeProperty(display_, xid, atom("_NET_WM_ICON_NAME"), utf8, 8, PropModeReplace, bytes, length);
  XFlush(display_);
}

void X11Platform::windowShown(NativeWindow*) { flush(); }
void X11Platform::noteStackWindow(NativeWindow*) {}

void X11Platform::updateWindow(NativeWindow* native) {
  if (!native || !display_) return;
  // Handles the window's waiting exposures now, and only those.
  XEvent event;
  Window xid = xidOf(native);
  // Waits until the server has handled the requests sent so far, so that the exposures they cause
  // are in the queue before the loop looks for them.
  XSync(display_, False);
  while (XCheckTypedWindowEvent(display_, xid, Expose, &event)) handleEvent(event);
}

void X11Platform::getWindowRect(NativeWindow* native, Rect& rect) {
  // Without a window only x and y are set, to -1; width and height keep what the caller had in
  // them.
  if (!native || !display_) {
    rect.x = rect.y = -1;
    return;
  }
  Window xid = xidOf(native), child;
  XWindowAttributes attributes;
  // The window manager may have put the window inside a frame, and the attributes then give a
  // position relative to that frame. Translating the window's corner 0, 0 to the root gives its
  // place on the screen. If either request fails the recorded rectangle is returned.
  int x = 0, y = 0;
  if (XGetWindowAttributes(display_, xid, &attributes) &&
      XTranslateCoordinates(display_, xid, root_, 0, 0, &x, &y, &child)) {
    native->rect = rectFromEdges(x, y, x + attributes.width, y + attributes.height);
  }
  rect = native->rect;
}

uint32_t X11Platform::getWindowNumber(NativeWindow* native) { return native ? native->number : 0; }

bool X11Platform::findWindowByNumber(uint32_t number, NativeWindow*& window) {
  window = findWindow(static_cast<Window>(number));
  return window != nullptr;
}

// --- Pictures -----------------------------------------------------------------------------------

void X11Platform::copyToWindow(NativeWindow* native, Pixmap picture, const Rect& source, int16_t dx,
                               int16_t dy, const Rect* excluded, uint16_t excludedCount) {
  X11Window* window = static_cast<X11Window*>(native);
  // Pixmap is the engine's picture here, whose pixels lie in the program's memory; the server's
  // own kind is XlibPixmap.
  if (!window || !window->xid || !picture || !display_ || source.isEmpty()) return;
  const Bitmap& bits = picture->bits;
  if (bits.bitsPerPixel != 32) return;
  // The part of the picture that exists.
  Rect from = rectFromEdges(std::max<int>(source.x, 0), std::max<int>(source.y, 0),
                            std::min<int32_t>(rectRight(source), bits.width),
                            std::min<int32_t>(rectBottom(source), bits.height));
  if (from.isEmpty()) return;
  // The destination moves by as much as was cut off at the left and top. A source from x = -5
  // drawn at dx = 20 starts at picture column 0 and window column 25.
  int tx = dx + (from.x - source.x), ty = dy + (from.y - source.y);
  Region clip = None;
  if (excludedCount && excluded) {
    // The clip starts as the whole destination, and each excluded rectangle is cut out of it.
    // These are in window coordinates, like tx and ty.
    clip = XCreateRegion();
    XRectangle whole{static_cast<short>(tx), static_cast<short>(ty), from.width, from.height};
    XUnionRectWithRegion(&whole, clip, clip);
    for (uint16_t i = 0; i < excludedCount; ++i) {
      Region hole = XCreateRegion();
      XRectangle r{excluded[i].x, excluded[i].y, excluded[i].width, excluded[i].height};
      XUnionRectWithRegion(&r, hole, hole);
      XSubtractRegion(clip, hole, clip);
      XDestroyRegion(hole);
    }
  }
  putPicture(window, bits, from, tx, ty, clip);
  if (clip) XDestroyRegion(clip);
  XFlush(display_);
}

void X11Platform::putPicture(X11Window* window, const Bitmap& bits, const Rect& from, int dx, int dy,
                             Region clip) {
  // The window's graphics context is used again for each copy, so the clip must be set or removed
  // every time; a former one would otherwise still apply. Xlib copies the region, which lets the
  // caller destroy it afterwards.
  if (clip) XSetRegion(display_, window->gc, clip);
  else XSetClipMask(display_, window->gc, None);
  const bool direct = isDirectVisual(visual_, depth_);
  if (direct && useShm_) {
    // Grows the window's shared picture to the copy's size, then copies the rows into it.
    XImage* image = window->sharedImage;
    // The image is used again while it is large enough both ways; a smaller copy fills only its
    // top left corner.
    if (!image || image->width < from.width || image->height < from.height) {
      releaseSharedImage(window);
      XShmSegmentInfo& segment = window->sharedSegment;
      // Asking for at least 64 by 64 spares small copies of growing size a new segment each time.
      image = XShmCreateImage(display_, visual_, depth_, ZPixmap, nullptr, &segment,
                              std::max<int>(from.width, 64), std::max<int>(from.height, 64));
      if (image) {
        // Xlib may pad the rows, so the size comes from the finished image and not from the width.
        segment.shmid =
            shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * image->height, IPC_CREAT | 0600);
        // shmat reports failure as the address -1. A failed shmget is given the same value, so
        // that one test covers both.
        segment.shmaddr = segment.shmid >= 0 ? static_cast<char*>(shmat(segment.shmid, nullptr, 0))
                                             : reinterpret_cast<char*>(-1);
        bool attached = false;
        if (segment.shmaddr != reinterpret_cast<char*>(-1)) {
          image->data = segment.shmaddr;
          segment.readOnly = False;
          gLastRequestError = 0;
          // A nonzero result only says that the request was sent. Whether the server could attach
          // shows after the XSync, through recordRequestError.
          attached = XShmAttach(display_, &segment);
          XSync(display_, False);
          attached = attached && !gLastRequestError;
        }
        // Marks the segment for removal now that both sides have attached. It lives until the last
        // of them detaches, so it does not outlast the program even after a crash. Done before the
        // XSync it could keep the server from attaching.
        if (segment.shmid >= 0) shmctl(segment.shmid, IPC_RMID, nullptr);
        if (!attached) {
          if (segment.shmaddr != reinterpret_cast<char*>(-1)) shmdt(segment.shmaddr);
          // XDestroyImage frees the data with free, which must not be given shared memory.
          image->data = nullptr;
          XDestroyImage(image);
          image = nullptr;
          useShm_ = false;  // the server cannot share memory with us: plain copies from now on
        }
      }
      window->sharedImage = image;
    }
    if (image) {
      // Copied row by row because the picture and the image may have rows of different length. The
      // column offset is from.x pixels of 4 bytes.
      for (int y = 0; y < from.height; ++y)
        std::memcpy(image->data + static_cast<size_t>(y) * image->bytes_per_line,
                    bits.data + static_cast<size_t>(from.y + y) * bits.bytesPerRow + from.x * 4u,
                    from.width * 4u);
      // False asks for no completion event; the XSync below does the waiting instead.
      XShmPutImage(display_, window->xid, window->gc, image, 0, 0, dx, dy, from.width, from.height, False);
      // The picture is reused at once: wait until the server has read it.
      XSync(display_, False);
      return;
    }
  }
  if (direct) {
    // The image borrows the picture's pixels without a copy, so it covers the whole bitmap and
    // XPutImage picks out the part.
    XImage* image = XCreateImage(display_, visual_, depth_, ZPixmap, 0, reinterpret_cast<char*>(bits.data),
                                 bits.width, bits.height, 32, static_cast<int>(bits.bytesPerRow));
    if (!image) return;
    // States the byte order of the picture's pixels; Xlib swaps them when the server wants the
    // other order.
    image->byte_order = LSBFirst;
    XPutImage(display_, window->xid, window->gc, image, from.x, from.y, dx, dy, from.width, from.height);
    image->data = nullptr;  // the picture's own pixels
    XDestroyImage(image);
    return;
  }
  // Any other visual: pixel by pixel.
  XImage* image =
      XCreateImage(display_, visual_, depth_, ZPixmap, 0, nullptr, from.width, from.height, 32, 0);
  if (!image) return;
  // Allocated with malloc because XDestroyImage frees it that way, and only now because Xlib works
  // out the row length when it makes the image.
  image->data = static_cast<char*>(std::malloc(static_cast<size_t>(image->bytes_per_line) * from.height));
  if (!image->data) {
    XDestroyImage(image);
    return;
  }
  // The image holds just the visible part, so its pixel 0, 0 is the picture's from.x, from.y. The
  // mask drops the top byte before the colour is converted, and XPutPixel sees to the depth and
  // byte order.
  for (int y = 0; y < from.height; ++y)
    for (int x = 0; x < from.width; ++x)
      XPutPixel(image, x, y, visualPixel(visual_, readBitmapPixel(bits, from.x + x, from.y + y) & 0xFFFFFF));
  XPutImage(display_, window->xid, window->gc, image, 0, 0, dx, dy, from.width, from.height);
  XDestroyImage(image);
}

void X11Platform::releaseSharedImage(X11Window* window) {
  if (!window->sharedImage) return;
  // The order matters: the server lets go first, the XSync waits until it has, and only then is
  // the memory detached here. The data pointer is cleared last so that XDestroyImage does not free
  // it.
  XShmDetach(display_, &window->sharedSegment);
  XSync(display_, False);
  shmdt(window->sharedSegment.shmaddr);
  window->sharedImage->data = nullptr;
  XDestroyImage(window->sharedImage);
  window->sharedImage = nullptr;
}

// --- Pointer and cursors ------------------------------------------------------------------------

void X11Platform::capturePointer(NativeWindow* native) {
  if (!native || !display_) return;
  Window xid = xidOf(native);
  // False sends the pointer's events to this window, even those over other windows of the program.
  // If the grab fails, grabWindow_ keeps its value.
  if (XGrabPointer(display_, xid, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                   GrabModeAsync, GrabModeAsync, None, None, CurrentTime) == GrabSuccess)
    grabWindow_ = xid;
}

bool X11Platform::grabPointer(NativeWindow* native, NativeWindow* keyboardWindow) {
  if (!native || !display_) return false;
  Window xid = xidOf(native);
  // Owner events: the program's own windows (the menu's among them) keep their events.
  if (XGrabPointer(display_, xid, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                   GrabModeAsync, GrabModeAsync, None, None, CurrentTime) != GrabSuccess)
    return false;
  // Recorded before the keyboard is tried, and releasePointer clears it if that fails. The caller
  // ends up with both grabs or with neither.
  grabWindow_ = xid;
  // A menu's window is override-redirect and never gets the focus: the keys come through the
  // button's stack window.
  if (keyboardWindow) {
    if (XGrabKeyboard(display_, xidOf(keyboardWindow), True, GrabModeAsync, GrabModeAsync, CurrentTime) !=
        GrabSuccess) {
      releasePointer();
      return false;
    }
    keyboardGrabbed_ = true;
  }
  return true;
}

void X11Platform::releasePointer() {
  if (!display_) return;
  // Only a keyboard grab made by grabPointer is ended; one taken with capturePointer has none.
  if (keyboardGrabbed_) XUngrabKeyboard(display_, CurrentTime);
  keyboardGrabbed_ = false;
  XUngrabPointer(display_, CurrentTime);
  grabWindow_ = 0;
  XFlush(display_);
}

// A cursor that shows nothing: an empty mask over a one-pixel bitmap. None when it cannot be made.
Cursor X11Platform::makeBlankCursor() {
  const char empty = 0;
  XlibPixmap blank = XCreateBitmapFromData(display_, root_, &empty, 1, 1);
  if (!blank) return None;
  XColor black{};
  // The bitmap serves as shape and as mask. Its single bit is 0, so the mask lets nothing through
  // and the colours do not matter.
  Cursor made = XCreatePixmapCursor(display_, blank, blank, &black, &black, 0, 0);
  // The server keeps what the cursor needs, so the bitmap can go at once.
  XFreePixmap(display_, blank);
  return made;
}

unsigned int fontCursorShape(int number) {
  // Gives 0 for the hidden cursor and for numbers outside the table.
  return number > 0 && number < kStandardCursorCount ? kFontCursorShapes[number] : 0;
}

Cursor X11Platform::nativeCursor(CursorHandle cursor) {
  if (!cursor || !display_) return None;
  if (cursor->standardShape >= 0 && cursor->standardShape < kStandardCursorCount) {
    // Standard cursors are made at first use and shared by every handle with the same number. They
    // live until the destructor, so releaseCursor leaves them alone.
    Cursor& made = fontCursors_[cursor->standardShape];
    if (!made)
      made = cursor->standardShape == 0
                 ? makeBlankCursor()
                 : XCreateFontCursor(display_, kFontCursorShapes[cursor->standardShape]);
    return made;
  }
  // A cursor made from an image is built once; later calls take the one kept in the handle.
  if (cursor->native) return static_cast<Cursor>(reinterpret_cast<uintptr_t>(cursor->native));
  if (!cursor->image) return None;
  // Two depth-1 pixmaps: the image's dark pixels and the mask's opaque ones.
  const Bitmap& image = *cursor->image;
  uint16_t w = image.width, h = image.height;
  // Rows are padded to whole bytes, with the leftmost pixel in the lowest bit. Pixel 10 of a row
  // is bit 2 of byte 1, and a row of 17 pixels takes 3 bytes.
  int rowBytes = (w + 7) / 8;
  std::vector<char> source(static_cast<size_t>(rowBytes) * h), mask(source.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t p = readBitmapPixel(image, x, y);
      // In a one-bit image a set pixel is dark. Otherwise the three components are added and
      // compared with 384, about half of the largest sum, 765: grey 0x7F gives 381 and is dark,
      // grey 0x80 gives 384 and is light.
      bool dark = image.bitsPerPixel == 1 ? p != 0 : ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) < 384;
      bool opaque = true;
      // The cursor's own mask decides if there is one, else the opacity byte of a true 32-bit
      // image, of which any value but 0 counts as opaque. Other images are opaque throughout.
      if (cursor->mask) opaque = readBitmapPixel(*cursor->mask, x, y) != 0;
      else if (image.bitsPerPixel == 32 && image.depth == 32) opaque = (p >> 24) != 0;
      if (dark) source[y * rowBytes + x / 8] |= static_cast<char>(1 << (x % 8));
      if (opaque) mask[y * rowBytes + x / 8] |= static_cast<char>(1 << (x % 8));
    }
  XlibPixmap sourceMap = XCreateBitmapFromData(display_, root_, source.data(), w, h);
  XlibPixmap maskMap = XCreateBitmapFromData(display_, root_, mask.data(), w, h);
  XColor fore{}, back{};
  // Dark pixels are drawn in the first colour, light ones in the second.
  fore.red = cursor->colors[0].red;
  fore.green = cursor->colors[0].green;
  fore.blue = cursor->colors[0].blue;
  back.red = back.green = back.blue = 0xFFFF;
  // White stands in for a second colour that was not set. As black has only zero components, it
  // counts as set only through its flags.
  if (cursor->colors[1].flags || cursor->colors[1].red || cursor->colors[1].green || cursor->colors[1].blue) {
    back.red = cursor->colors[1].red;
    back.green = cursor->colors[1].green;
    back.blue = cursor->colors[1].blue;
  }
  // The server refuses a hot spot outside the image, so it is moved to the nearest pixel inside.
  Cursor made =
      XCreatePixmapCursor(display_, sourceMap, maskMap, &fore, &back, std::clamp<int>(cursor->hotX, 0, w - 1),
                          std::clamp<int>(cursor->hotY, 0, h - 1));
  XFreePixmap(display_, sourceMap);
  XFreePixmap(display_, maskMap);
  cursor->native = reinterpret_cast<void*>(static_cast<uintptr_t>(made));
  return made;
}

void X11Platform::setCursor(NativeWindow* native, CursorHandle cursor) {
  if (!native || !display_) return;
  // A cursor of None makes the window show its parent's cursor.
  XDefineCursor(display_, xidOf(native), nativeCursor(cursor));
  XFlush(display_);
}

void X11Platform::releaseCursor(CursorHandle cursor) {
  // Only a cursor made from an image belongs to its handle; a standard one is still in
  // fontCursors_ for other handles. The field is cleared before the base class gets the handle, so
  // nothing refers to the freed cursor.
  if (cursor && cursor->native && display_ && cursor->standardShape < 0)
    XFreeCursor(display_, static_cast<Cursor>(reinterpret_cast<uintptr_t>(cursor->native)));
  if (cursor) cursor->native = nullptr;
  Platform::releaseCursor(cursor);
}

void X11Platform::getMousePosition(int16_t& x, int16_t& y) {
  // The position stays 0, 0 without a display and when the pointer is on another X screen.
  x = y = 0;
  if (!display_) return;
  Window rootReturn, child;
  int rx, ry, wx, wy;
  unsigned int mask;
  if (XQueryPointer(display_, root_, &rootReturn, &child, &rx, &ry, &wx, &wy, &mask)) {
    x = static_cast<int16_t>(rx);
    y = static_cast<int16_t>(ry);
  }
}

void X11Platform::setMousePosition(int16_t x, int16_t y) {
  if (!display_) return;
  // With None as the source window the pointer moves wherever it is, and x and y count from the
  // root's corner.
  XWarpPointer(display_, None, root_, 0, 0, 0, 0, x, y);
  XFlush(display_);
}

uint32_t X11Platform::modifierBits(unsigned int state) {
  uint32_t bits = 0;
  if (state & ShiftMask) bits |= kShiftKeyBit;
  if (state & ControlMask) bits |= kControlKeyBit;
  if (state & Mod1Mask) bits |= kAltKeyBit;
  if (state & Mod4Mask) bits |= kMetaKeyBit;
  if (state & LockMask) bits |= kCapsLockBit;
  // The order gives button n the bit kFirstButtonBit << (n - 1), which isMouseButtonDown counts
  // on.
  const unsigned int buttons[5] = {Button1Mask, Button2Mask, Button3Mask, Button4Mask, Button5Mask};
  for (int i = 0; i < 5; ++i)
    if (state & buttons[i]) bits |= kFirstButtonBit << i;
  return bits;
}

uint32_t X11Platform::getModifierState() {
  if (!display_) return 0;
  Window rootReturn, child;
  int rx, ry, wx, wy;
  unsigned int mask = 0;
  // Asks the server for the state at this moment, so events still waiting in the queue make no
  // difference.
  XQueryPointer(display_, root_, &rootReturn, &child, &rx, &ry, &wx, &wy, &mask);
  return modifierBits(mask);
}

int X11Platform::getKeyState(uint32_t key, int& down) {
  down = 0;
  if (!display_) return 0;
  KeyCode code = XKeysymToKeycode(display_, key);
  // No key of the present keyboard gives this keysym, so it counts as up.
  if (!code) return 0;
  char keys[32];
  XQueryKeymap(display_, keys);
  // The server describes 256 key codes in 32 bytes, one bit each. Code 38 is bit 6 of byte 4.
  down = (keys[code / 8] >> (code % 8)) & 1;
  return down;
}

bool X11Platform::isMouseButtonDown(int button, bool* interrupted) {
  if (interrupted) *interrupted = isAbortRequested();
  // Joins the real buttons with the simulated ones and clears the low eight bits, so that the test
  // for any button below does not see the modifiers there.
  uint32_t buttons = (getModifierState() | simulatedButtons) & ~0xFFu;
  // Zero or a negative number asks whether any button is down.
  if (button <= 0) return buttons != 0;
  return button <= 5 && (buttons & (kFirstButtonBit << (button - 1))) != 0;
}

bool X11Platform::testMouseClick(int, bool* interrupted) {
  if (interrupted) *interrupted = isAbortRequested();
  XEvent event;
  // A release still waiting in the queue is a click, taken with its press.
  while (display_ && XCheckMaskEvent(display_, ButtonReleaseMask, &event)) clickSinceAsked_ = true;
  // Presses are taken out only when there was a click. Without a release, the press of a button
  // still held stays in the queue.
  while (clickSinceAsked_ && display_ && XCheckMaskEvent(display_, ButtonPressMask, &event)) {}
  bool click = clickSinceAsked_;
  // Cleared on asking, so that a click is reported once.
  clickSinceAsked_ = false;
  return click;
}

bool X11Platform::isTripleClick() { return press_.count >= 3; }

// --- Text input (the input method: X11InputMethod.cpp) --------------------------------------------

int X11Platform::getInputScript() { return 0; }
void X11Platform::setInputScript(int) {}
char* X11Platform::fontNameForScript(int, const char*) { return nullptr; }

// --- Selections and drags -----------------------------------------------------------------------

void X11Platform::clearSelectionOwner(int) {
  if (selections_) selections_->release(SelectionKind::Primary);
}

bool X11Platform::setSelection(SelectionKind which, const TransferItems& data) {
  return selections_ && selections_->own(which, data);
}

bool X11Platform::getSelection(SelectionKind which, TransferFormat format, std::string& bytes) {
  // Emptied first, so that the caller finds no old bytes when there is no selection helper.
  bytes.clear();
  return selections_ && selections_->read(which, format, bytes);
}

bool X11Platform::ownsSelection(SelectionKind which) { return selections_ && selections_->owns(which); }

int X11Platform::startDrag(uintptr_t data, uint32_t allowedActions, Pixmap, const Point*) {
  if (!dragDrop_ || !data) return 0;
  // The number is the address of the caller's transfer items, which must stay alive until run
  // returns. Without items or a drag helper the result is 0.
  return dragDrop_->run(*reinterpret_cast<const TransferItems*>(data), allowedActions);
}

// --- Menus and the backdrop ---------------------------------------------------------------------

void X11Platform::updateMenuBar(int) {}

void X11Platform::showBackdrop(int) {
  if (!display_) return;
  if (!backdrop_) {
    // A window over the whole main screen, kept below every other window.
    const Rect& r = screens_.front().rect;
    XSetWindowAttributes attributes{};
    // The server fills the window with this pixel or with the pattern set below, so the backdrop
    // needs no drawing by the program and asks for no exposures.
    attributes.background_pixel = backdropPixel_;
    attributes.colormap = colormap_;
    attributes.border_pixel = 0;
    attributes.event_mask = ButtonPressMask;
    backdrop_ = XCreateWindow(display_, root_, r.x, r.y, r.width, r.height, 0, depth_, InputOutput, visual_,
                              CWBackPixel | CWColormap | CWBorderPixel | CWEventMask, &attributes);
    Atom type = atom("_NET_WM_WINDOW_TYPE_DESKTOP");
    XChangeProperty(display_, backdrop_, atom("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&type), 1);
    Atom below = atom("_NET_WM_STATE_BELOW");
    XChangeProperty(display_, backdrop_, atom("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&below), 1);
    if (backdropPattern_) XSetWindowBackgroundPixmap(display_, backdrop_, backdropPattern_);
  }
  // Lowered before it is mapped, so that it never covers (and so never spoils) another window.
  XLowerWindow(display_, backdrop_);
  XMapWindow(display_, backdrop_);
  XFlush(display_);
}

void X11Platform::hideBackdrop(int) {
  if (!display_ || !backdrop_) return;
  XDestroyWindow(display_, backdrop_);
  // Cleared so that the next showBackdrop makes a new window, which then takes the main screen's
  // size as it is at that time.
  backdrop_ = 0;
  XFlush(display_);
}

void X11Platform::setBackdrop(const Color& color, Pixmap pattern, StringRef) {
  if (!display_) return;
  // Colour components have 16 bits; the high byte of each goes into the 0x00RRGGBB value, so
  // 0xFFFF becomes 0xFF.
  uint32_t rgb = (color.red >> 8) << 16 | (color.green >> 8) << 8 | (color.blue >> 8);
  backdropPixel_ = visualPixel(visual_, rgb);
  // The old pattern can be freed even while the backdrop shows it, as the server keeps its
  // contents for as long as the window uses them.
  if (backdropPattern_) {
    XFreePixmap(display_, backdropPattern_);
    backdropPattern_ = 0;
  }
  // A pattern of another pixel size is left out, and the plain colour is shown.
  if (pattern && pattern->bits.bitsPerPixel == 32) {
    const Bitmap& bits = pattern->bits;
    // The pixmap gets the depth of the backdrop window, which the server demands of a background.
    backdropPattern_ = XCreatePixmap(display_, root_, bits.width, bits.height, depth_);
    XImage* image =
        XCreateImage(display_, visual_, depth_, ZPixmap, 0, nullptr, bits.width, bits.height, 32, 0);
    if (image) {
      image->data = static_cast<char*>(std::malloc(static_cast<size_t>(image->bytes_per_line) * bits.height));
      if (image->data) {
        for (int y = 0; y < bits.height; ++y)
          for (int x = 0; x < bits.width; ++x)
            XPutPixel(image, x, y, visualPixel(visual_, readBitmapPixel(bits, x, y) & 0xFFFFFF));
        GC gc = XCreateGC(display_, backdropPattern_, 0, nullptr);
        XPutImage(display_, backdropPattern_, gc, image, 0, 0, 0, 0, bits.width, bits.height);
        XFreeGC(display_, gc);
      }
      // Frees the pixels allocated above together with the image, so there is no free of their
      // own.
      XDestroyImage(image);
    }
  }
  if (backdrop_) {
    if (backdropPattern_) XSetWindowBackgroundPixmap(display_, backdrop_, backdropPattern_);
    else XSetWindowBackground(display_, backdrop_, backdropPixel_);
    // A new background does not change what is already on the screen; clearing the window paints
    // it.
    XClearWindow(display_, backdrop_);
    XFlush(display_);
  }
}

void X11Platform::showElementA() {}
void X11Platform::hideElementA() {}
void X11Platform::showElementB() {}
void X11Platform::hideElementB() {}
