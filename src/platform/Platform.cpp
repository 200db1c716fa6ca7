// The native-free part of the window-system layer, shared by every binding.
#include "platform/Platform.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "platform/ColorNames.h"
#include "platform/NativeDrawContext.h"
#include "platform/SandboxedInterpreter.h"
#include "print/PagePrinter.h"
#include "script/Parameter.h"
#include "script/VocabularyCodes.h"
#include "shell/Allocator.h"
#include "values/ScriptValue.h"

namespace {

// How often the wait steps the objects that move, in seconds (about a screen refresh).
constexpr double kMotionStepSeconds = 1.0 / 60;

double systemSeconds() {
  using namespace std::chrono;
  // A double holds the time since the clock's epoch with its fraction, the unit in which due times
  // and deadlines are reckoned here.
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

void setColorComponents(Color& color, uint16_t red, uint16_t green, uint16_t blue) {
  color.red = red;
  color.green = green;
  color.blue = blue;
}

// Milliseconds for poll(): rounded up so a wait never wakes before the time it waits for,
// at most a day.
int pollMilliseconds(double seconds) {
  // Written as a negation so that NaN also gives 0, as do times already past.
  if (!(seconds > 0)) return 0;
  // The motion step of 1/60 second is 16.67 ms and becomes 17.
  double ms = std::ceil(seconds * 1000.0);
  return ms > 86400000.0 ? 86400000 : static_cast<int>(ms);
}

char* copyText(StringRef text) {
  char* copy = text.toCString();
  return copy;
}

}  // namespace

// Starts on the system clock and sets white, black and grey defaults from 16-bit components; the
// loop then works out the pixel values for the colours in defaultColors.
Platform::Platform() : clock_(systemSeconds) {
  setColorComponents(defaultBackColor, 0xFFFF, 0xFFFF, 0xFFFF);
  setColorComponents(defaultForeColor, 0, 0, 0);
  setColorComponents(disabledColor, 0x8080, 0x8080, 0x8080);
  setColorComponents(defaultFillColor, 0xFFFF, 0xFFFF, 0xFFFF);
  for (Color& color : defaultColors) {
    color.flags = 7;
    allocColor(color, 0);
  }
}

Platform::~Platform() {
  // Frees the parameters of messages still waiting; their receivers are not called.
  queue_.clear();
  freeStandardCursors();
  for (char*& text : texts_) {
    freeMemory(text);
    text = nullptr;
  }
}

// ---- Screens ----

uint16_t Platform::getScreenWidth() { return getScreens().front().rect.width; }
// Like the width, this reads the first screen, so getScreens must list at least one.
uint16_t Platform::getScreenHeight() { return getScreens().front().rect.height; }

// The rectangle's centre decides, so a window across two screens belongs to the one holding its
// middle. The first screen listed is the answer when the centre lies on none.
const ScreenRecord& Platform::getScreenAt(const Rect& rect) {
  const std::vector<ScreenRecord>& screens = getScreens();
  int cx = rect.x + rect.width / 2, cy = rect.y + rect.height / 2;
  for (const ScreenRecord& screen : screens) {
    const Rect& r = screen.rect;
    // The far edges are exclusive. With screens at x 0 and 1920, both 1920 wide, a centre at 1920
    // belongs to the second only.
    if (cx >= r.x && cy >= r.y && cx < r.x + r.width && cy < r.y + r.height) return screen;
  }
  return screens.front();
}

// Works in int and narrows at the end, so the sums of position and size do not wrap at 16 bits.
void Platform::constrainToScreen(Rect& rect, bool hasTitleBar, int) {
  const Rect& area = getScreenAt(rect).workArea;
  int titleBar = hasTitleBar ? 24 : 0;
  int top = area.y + titleBar;
  int x = rect.x, y = rect.y;
  if (x + rect.width > area.x + area.width) x = area.x + area.width - rect.width;
  if (y + rect.height > area.y + area.height) y = area.y + area.height - rect.height;
  // The near edges come last and so win when the rectangle is too big. In a work area 1080 high
  // from 0, a height of 1100 first gives y = -20, then 24 with a title bar: the top stays
  // reachable and the bottom hangs over.
  if (x < area.x) x = area.x;
  if (y < top) y = top;
  rect.x = static_cast<int16_t>(x);
  rect.y = static_cast<int16_t>(y);
}

// Describes a 5-6-5 pixel: red in bits 11 to 15, green in 5 to 10, blue in 0 to 4.
// NativeDrawContext converts its 16-bit pixmaps with the same layout.
void Platform::getPixelFormat(int& redShift, int& redBits, int& greenShift, int& greenBits, int& blueShift,
                              int& blueBits) {
  redShift = 11;
  redBits = 5;
  greenShift = 5;
  greenBits = 6;
  blueShift = 0;
  blueBits = 5;
}

uint16_t Platform::getMaxPoints() { return 32767; }

bool Platform::isAbortRequested() {
  // Reading takes the request away, so one request is reported once. pumpEvents only looks at the
  // flag and leaves it set for this call.
  bool requested = abortRequested_ != 0;
  abortRequested_ = 0;
  return requested;
}

ScriptInterpreter* Platform::createScriptInterpreter(StringRef name) {
  // Any other language name gives null, which callers must expect. The case of the name does not
  // matter.
  if (!name.equalsNoCase(StringRef::fromCString("javascript"))) return nullptr;
  return SandboxedInterpreter::start(SandboxedInterpreter::programBesideThisOne(), clock_);
}

// ---- Settings the layer keeps ----

double Platform::getSetting(int code) {
  // The code's distance from the first of the range is the index, so the codes must stay
  // consecutive. A code outside reads as 0, and setSetting ignores it.
  return code >= kPropertyPlatformNumber35 && code <= kPropertyPlatformNumber37
             ? settings_[code - kPropertyPlatformNumber35]
             : 0.0;
}

void Platform::setSetting(int code, double value) {
  if (code >= kPropertyPlatformNumber35 && code <= kPropertyPlatformNumber37)
    settings_[code - kPropertyPlatformNumber35] = value;
}

// An unset text is held as null but answered as an empty string, so callers of these three getters
// need no null check. The pointer is good only until the text is set again.
const char* Platform::getText38() { return texts_[kKeptText38] ? texts_[kKeptText38] : ""; }
const char* Platform::getText64() { return texts_[kKeptText64] ? texts_[kKeptText64] : ""; }
const char* Platform::getText82() { return texts_[kKeptText82] ? texts_[kKeptText82] : ""; }

bool Platform::setKeptText(KeptText which, StringRef text) {
  // The new copy is made before the old text is freed. When memory runs out the old text therefore
  // stays, and a caller may pass a piece of the text it is replacing.
  char* copy = text.length ? copyText(text) : nullptr;
  if (text.length && !copy) return false;
  freeMemory(texts_[which]);
  texts_[which] = copy;
  return true;
}

bool Platform::setText38(StringRef text) { return setKeptText(kKeptText38, text); }

bool Platform::setText64(StringRef text) { return setKeptText(kKeptText64, text); }

void Platform::setText188(StringRef text) {
  freeMemory(texts_[kKeptText188]);
  // An empty text is kept as null, the same form setKeptText uses.
  texts_[kKeptText188] = text.length ? copyText(text) : nullptr;
}

// This layer has nothing to report for these five, so the value is cleared and the caller does not
// read what it held before.
void Platform::fillValueA(ScriptValue& value) { value.clear(); }
void Platform::fillValueB(ScriptValue& value) { value.clear(); }
void Platform::systemReportA(ScriptValue& value) { value.clear(); }
void Platform::systemReportB(ScriptValue& value) { value.clear(); }
void Platform::systemReportC(ScriptValue& value) { value.clear(); }
int Platform::getFontCharset(StringRef) { return 0; }
void Platform::timeStep(double now, double previous, int flag) {
  // The hook is optional; without one a time step does nothing.
  if (timeStepHook_) timeStepHook_(now, previous, flag);
}

// ---- Messages and the event wait ----

uint32_t Platform::queueTimedMessage(MessageReceiver* target, StringRef name, double due,
                                     Parameter* parameters) {
  return queue_.add(target, name, due, parameters, QueuedKind::Timed);
}

uint32_t Platform::queueMessage(MessageReceiver* target, StringRef name, StringRef argument1,
                                StringRef argument2) {
  // Checked before the parameters are built, so there is nothing to free on this way out.
  if (!target) return 0;
  Parameter* first = nullptr;
  // The pointers are tested and not the lengths, so an empty text with a pointer still counts as
  // an argument. A second argument without a first still gets a first parameter, which keeps it in
  // second place.
  if (argument1.pointer || argument2.pointer) {
    first = new (std::nothrow) Parameter(argument1);
    if (first && argument2.pointer) first->next = new (std::nothrow) Parameter(argument2);
  }
  return queue_.add(target, name, now(), first, QueuedKind::Posted);
}

uint32_t Platform::queueEngineMessage(MessageReceiver* target, StringRef name, double due,
                                      Parameter* parameters) {
  return queue_.add(target, name, due, parameters, QueuedKind::Engine);
}

uint32_t Platform::scheduleMessage(MessageReceiver* target, StringRef name, uint32_t milliseconds) {
  // The delay is turned into a time on the layer's clock: 250 ms is now plus 0.25. Calling again
  // while the message is pending does not postpone it, because add keeps the entry it has.
  return queue_.add(target, name, now() + milliseconds / 1000.0, nullptr, QueuedKind::Scheduled);
}

void Platform::cancelMessages(MessageReceiver* target, StringRef name) { queue_.cancel(target, name); }

bool Platform::cancelMessageById(uint32_t id) { return queue_.cancelById(id); }

// Each round delivers messages, steps motions and takes native events, then sleeps in poll until
// something can happen. With anyEvent the first wake ends the wait; without it the wake bits
// gather until the deadline. An interruption ends it either way.
uint32_t Platform::pumpEvents(double seconds, int dispatchMessages, int anyEvent) {
  // The destructor lowers the count on every return, and handlers that wait again raise it
  // further, so waitDepth_ tells how deeply waits are nested.
  struct Depth {
    uint16_t& depth;
    explicit Depth(uint16_t& d) : depth(d) { ++depth; }
    ~Depth() { --depth; }
  } depth(waitDepth_);
  uint32_t woke = 0;
  // The deadline is fixed once, so rounds that wake early do not lengthen the wait. Negative times
  // count as zero.
  double deadline = now() + (seconds > 0 ? seconds : 0);
  for (bool first = true;; first = false) {
    if (dispatchMessages && queue_.deliverDue(now()) > 0) woke |= kWakeMessage;
    motion_.step(now());
    if (dispatchNativeEvents()) woke |= kWakeNativeEvent;
    if (abortRequested_) woke |= kWakeInterrupted;
    if ((woke && anyEvent) || (woke & kWakeInterrupted)) return woke;
    double left = deadline - now();
    // The first round goes on even with no time left, so a wait of zero seconds still polls the
    // descriptors once.
    if (left <= 0 && !first) return woke ? woke : kWakeTimeout;
    // Sleep until the time is up, the next message is due or the hook's work, whichever comes
    // first.
    double sleep = left;
    // Set when the sleep is cut below the time left. Waking with nothing ready then means that
    // other work is due, not that the wait has timed out.
    bool messageFirst = false;
    if (deadlineHook_) {
      // The hook answers a time on the layer's clock, so the current time is taken off to get a
      // length.
      double due = deadlineHook_(now()) - now();
      if (due < sleep) {
        sleep = due;
        messageFirst = true;
      }
    }
    // While something moves, no sleep is longer than a motion step, which keeps step being called.
    if (!motion_.empty() && kMotionStepSeconds < sleep) {
      sleep = kMotionStepSeconds;
      messageFirst = true;
    }
    // With dispatching off, a due message would not be delivered; letting it shorten the sleep
    // would make the loop spin without resting.
    if (dispatchMessages && !queue_.isEmpty()) {
      double due = queue_.firstDue() - now();
      if (due < sleep) {
        sleep = due;
        messageFirst = true;
      }
    }
    uint32_t ready = pump_.poll(pollMilliseconds(sleep), nativeEventDescriptor());
    if (ready == kPollCutShort) continue;  // a signal: its pipe byte, if any, is read next round
    if (ready & kWakeNativeEvent) {
      // The poll only says that the descriptor can be read. The bit is put back only if
      // dispatchNativeEvents reports something handled, so idle traffic does not end the wait.
      ready &= ~static_cast<uint32_t>(kWakeNativeEvent);
      if (dispatchNativeEvents()) ready |= kWakeNativeEvent;
    }
    woke |= ready;
    if (woke && anyEvent) return woke;
    // Nothing was ready and no shorter sleep was chosen, so the full time left has passed. In
    // other cases the loop goes round again to do the work that came due.
    if (!ready && !messageFirst) return woke ? woke : kWakeTimeout;
  }
}

bool Platform::wait(double seconds, int dispatchMessages, int anyEvent) {
  // Only an interruption gives true; a timeout and an ordinary wake both give false.
  return (pumpEvents(seconds, dispatchMessages, anyEvent) & kWakeInterrupted) != 0;
}

bool Platform::watchDescriptor(int descriptor, short events, DescriptorWatcher* watcher) {
  return pump_.watchDescriptor(descriptor, events, watcher);
}

void Platform::unwatchDescriptor(int descriptor) { pump_.unwatchDescriptor(descriptor); }

bool Platform::watchChildProcess(pid_t process, ChildProcessWatcher* watcher) {
  return pump_.watchChildProcess(process, watcher);
}

void Platform::unwatchChildProcess(pid_t process) { pump_.unwatchChildProcess(process); }

void Platform::afterTurn() {}

bool Platform::startMoving(BaseObject* object, const Point* points, uint16_t count, double seconds, bool) {
  // Uses the clock that pumpEvents steps motions by, so start and progress agree. The last
  // argument has no effect here.
  return motion_.start(object, points, count, seconds, now());
}

void Platform::stopMoving(BaseObject* object, bool finish) { motion_.stop(object, finish); }

// ---- Colours ----

void Platform::allocColor(Color& color, int) {
  // Keeps the high byte of each component: 0x8080 three times becomes 0x808080, with the top byte
  // left 0.
  color.pixel = (static_cast<uint32_t>(color.red >> 8) << 16) |
                (static_cast<uint32_t>(color.green >> 8) << 8) | (color.blue >> 8);
}

// allocColor only computes a value and reserves nothing, so there is nothing to give back.
void Platform::freeColor(Color&) {}

void Platform::queryColor(Color& color, int) {
  // Multiplying by 257 repeats the byte, so 0xFF becomes 0xFFFF and 0x80 becomes 0x8080. Low bytes
  // dropped by allocColor do not return: 0x1234 comes back as 0x1212.
  color.red = static_cast<uint16_t>(((color.pixel >> 16) & 0xFF) * 257u);
  color.green = static_cast<uint16_t>(((color.pixel >> 8) & 0xFF) * 257u);
  color.blue = static_cast<uint16_t>((color.pixel & 0xFF) * 257u);
}

void Platform::getPaletteColor(uint32_t index, Color& color) {
  // Larger indexes wrap, so 256 is entry 0.
  index &= 0xFF;
  if (index < 216) {
    static constexpr uint16_t kLevels[6] = {0, 0x3333, 0x6666, 0x9999, 0xCCCC, 0xFFFF};
    // The index is read as three base-6 digits, red first. Index 100 has the digits 2, 4, 4 and
    // gives 0x6666, 0xCCCC, 0xCCCC; index 215 is white.
    setColorComponents(color, kLevels[index / 36], kLevels[(index / 6) % 6], kLevels[index % 6]);
  } else {
    // Forty greys strictly between black and white, which the cube already holds: every entry
    // is a distinct colour.
    uint16_t level = static_cast<uint16_t>((index - 215) * 0xFFFF / 41);
    setColorComponents(color, level, level, level);
  }
  color.flags = 7;
  allocColor(color, 0);
}

const Color* Platform::getSystemColors() { return nullptr; }

uintptr_t Platform::makeColorMap(int, int, const Color*) { return 0; }

bool Platform::parseColor(StringRef text, Color& color, char** name) {
  // Parsing works on a copy, so a text that is no colour leaves the caller's colour, and the name
  // pointer, untouched.
  Color parsed = color;
  ColorTextForm form = parseColorText(text, parsed);
  if (form == ColorTextForm::Invalid) return false;
  allocColor(parsed, 0);
  color = parsed;
  if (name) {
    *name = nullptr;
    // Only a colour given by name yields a text, which the caller frees with freeMemory; other
    // forms leave null.
    if (form == ColorTextForm::Name) {
      // The name as written, without the blanks around it.
      const uint8_t* p = text.pointer;
      uint32_t n = text.length;
      // The length is tested before the byte is read, so a text that runs out is not read past its
      // end.
      while (n && isAsciiSpace(*p)) {
        ++p;
        --n;
      }
      while (n && isAsciiSpace(p[n - 1])) --n;
      *name = StringRef(p, n).toCString();
    }
  }
  return true;
}

// Reads one colour per line and is all or nothing: the results reach the caller's arrays only
// after every line has parsed. Lines beyond count are ignored.
bool Platform::parseColorList(StringRef text, Color* colors, char** names, int count) {
  if (count <= 0) return true;
  std::vector<Color> parsed(static_cast<size_t>(count));
  std::vector<char*> parsedNames(static_cast<size_t>(count), nullptr);
  // Used on failure only. On success the name texts pass to the caller, or there are none because
  // names was null.
  auto freeNames = [&] {
    for (char* n : parsedNames) freeMemory(n);
  };
  const uint8_t* p = text.pointer;
  uint32_t left = text.length;
  for (int line = 0; line < count && left > 0; ++line) {
    const uint8_t* end = static_cast<const uint8_t*>(std::memchr(p, '\n', left));
    uint32_t length = end ? static_cast<uint32_t>(end - p) : left;
    StringRef lineText(p, length);
    // A blank line holds its place. With a count of 4 and lines "red", blank, "blue", entries 1
    // and 3 stay default colours with null names.
    bool blank = true;
    for (uint32_t i = 0; i < length; ++i) blank = blank && isAsciiSpace(p[i]);
    if (!blank) {
      Color& color = parsed[static_cast<size_t>(line)];
      if (!parseColor(lineText, color, names ? &parsedNames[static_cast<size_t>(line)] : nullptr)) {
        freeNames();
        return false;
      }
    }
    if (!end) break;
    p = end + 1;
    // The extra one is the newline. When it was the last byte, nothing is left and the loop ends.
    left -= length + 1;
  }
  for (int i = 0; i < count; ++i) {
    colors[i] = parsed[static_cast<size_t>(i)];
    if (names) names[i] = parsedNames[static_cast<size_t>(i)];
  }
  return true;
}

// Takes a size, a position or both, and a part not given keeps its value from rect. In
// "300x200+10-5" the size uses 7 characters; the remaining "+10-5" gives x = 10 and y = -5.
bool Platform::parseRectText(StringRef text, Rect& rect) {
  std::string geometry(text.view());
  unsigned width = 0, height = 0;
  int x = 0, y = 0, used = 0;
  // Changes gather in a copy, so a size that is valid but followed by a bad position leaves rect
  // alone.
  Rect result = rect;
  // The %n conversion stores how many characters were read and does not count towards the 2. A
  // text starting with a position fails to match here and goes whole to the next step.
  if (std::sscanf(geometry.c_str(), "%ux%u%n", &width, &height, &used) == 2) {
    if (width == 0 || height == 0 || width > 65535 || height > 65535) return false;
    result.width = static_cast<uint16_t>(width);
    result.height = static_cast<uint16_t>(height);
    geometry.erase(0, static_cast<size_t>(used));
  }
  if (!geometry.empty()) {
    used = 0;
    // The position must use up the rest of the text and begin with a sign, so trailing characters
    // or an unsigned first number are refused.
    if (std::sscanf(geometry.c_str(), "%d%d%n", &x, &y, &used) != 2 ||
        static_cast<size_t>(used) != geometry.size() || (geometry[0] != '+' && geometry[0] != '-'))
      return false;
    // Checked before narrowing, since a value beyond 16 bits would otherwise change without
    // notice.
    if (x < -32768 || x > 32767 || y < -32768 || y > 32767) return false;
    result.x = static_cast<int16_t>(x);
    result.y = static_cast<int16_t>(y);
  } else if (used == 0) {
    return false;
  }
  rect = result;
  return true;
}

// ---- Pixmaps, bitmaps and drawing contexts ----

Pixmap Platform::createPixmap(uint16_t width, uint16_t height, uint8_t depth, int) {
  // Depth 0 asks for the screen's own depth.
  if (depth == 0) depth = static_cast<uint8_t>(getScreenDepth());
  Pixmap pixmap = newPixmap(width, height, depth);
  if (!pixmap) return nullptr;
  pixmap->number = nextPixmapNumber_++;
  // Number 0 stands for no pixmap in getPixmapNumber and adoptPixmapNumber, so the counter skips
  // it when it wraps.
  if (nextPixmapNumber_ == 0) nextPixmapNumber_ = 1;
  numberedPixmaps_.push_back(pixmap);
  return pixmap;
}

void Platform::destroyPixmap(Pixmap& pixmap) {
  if (!pixmap) return;
  // Taken off the list before the memory goes, so adoptPixmapNumber cannot come upon a freed
  // pixmap.
  std::erase(numberedPixmaps_, pixmap);
  deletePixmap(pixmap);
  pixmap = nullptr;
}

bool Platform::lockPixmapBits(Pixmap pixmap, void*& bits, uint32_t& bytesPerRow) {
  if (!pixmap) return false;
  // Hands out the pixmap's own memory, so writes show at once and unlockPixmapBits has nothing to
  // copy back. The pointer ends with the pixmap.
  bits = pixmap->bits.data;
  bytesPerRow = pixmap->bits.bytesPerRow;
  return true;
}

void Platform::unlockPixmapBits(Pixmap, void*, uint32_t) {}

void Platform::getPixmapInfo(Pixmap pixmap, uint16_t& width, uint16_t& height, uint16_t& depth) {
  width = pixmap ? pixmap->bits.width : 0;
  height = pixmap ? pixmap->bits.height : 0;
  depth = pixmap ? pixmap->bits.depth : 0;
}

uint32_t Platform::getPixmapNumber(Pixmap pixmap) { return pixmap ? pixmap->number : 0; }

// Finds pixmaps made by createPixmap and not yet destroyed. The answer is the same handle, not a
// copy, so destroying it affects its other holders. On failure the caller's handle is unchanged.
bool Platform::adoptPixmapNumber(uint32_t number, Pixmap& pixmap) {
  if (number == 0) return false;
  for (Pixmap candidate : numberedPixmaps_) {
    if (candidate->number == number) {
      pixmap = candidate;
      return true;
    }
  }
  return false;
}

DrawContext* Platform::createPixmapContext(Pixmap pixmap, int, int withAlpha) {
  if (!pixmap) return nullptr;
  // The context borrows the pixmap, which must outlive it, because its destructor still writes a
  // narrow working copy back.
  return new (std::nothrow) NativeDrawContext(this, pixmap, nullptr, false, withAlpha == 0);
}

DrawContext* Platform::createMaskedContext(Pixmap pixmap, Bitmap* alpha) {
  if (!pixmap) return nullptr;
  return new (std::nothrow) NativeDrawContext(this, pixmap, alpha, false);
}

DrawContext* Platform::createOffscreenContext(uint16_t width, uint16_t height, int, int) {
  // Made without a number, so it cannot be adopted. The context owns it and frees it; only when
  // the context could not be made is it freed here.
  Pixmap pixmap = newPixmap(width, height, 32);
  if (!pixmap) return nullptr;
  DrawContext* context = new (std::nothrow) NativeDrawContext(this, pixmap, nullptr, true);
  if (!context) deletePixmap(pixmap);
  return context;
}

void Platform::releaseContext(DrawContext* context) { delete context; }

bool Platform::copyArea(Pixmap source, Pixmap destination, bool throughMask, int16_t sx, int16_t sy,
                        uint16_t width, uint16_t height, int16_t dx, int16_t dy, uint8_t ink) {
  if (!source || !destination) return false;
  return copyBitmapArea(source->bits, destination->bits, throughMask, sx, sy, width, height, dx, dy, ink);
}

bool Platform::copyAreaKeyed(Pixmap source, Pixmap destination, int16_t sx, int16_t sy, uint16_t width,
                             uint16_t height, int16_t dx, int16_t dy, uint8_t mode, uint32_t value) {
  if (!source || !destination) return false;
  return copyBitmapAreaKeyed(source->bits, destination->bits, sx, sy, width, height, dx, dy, mode, value);
}

Bitmap* Platform::createBitmap(uint8_t bitsPerPixel, uint16_t width, uint16_t height, bool clear,
                               uint8_t fill) {
  Bitmap* bitmap = newBitmap(bitsPerPixel, width, height);
  // The fill is a byte, not a pixel: 0x80 in a 32-bit bitmap makes each pixel 0x80808080. A fill
  // of 0 leaves the pixels as newBitmap made them.
  if (bitmap && clear && fill)
    std::memset(bitmap->data, fill, static_cast<size_t>(bitmap->bytesPerRow) * height);
  return bitmap;
}

void Platform::destroyBitmap(Bitmap* bitmap) { deleteBitmap(bitmap); }

Bitmap* Platform::copyBitmap(const Bitmap* bitmap, bool invert) {
  if (!bitmap) return nullptr;
  Bitmap* copy = newBitmap(bitmap->bitsPerPixel, bitmap->width, bitmap->height);
  if (!copy) return nullptr;
  // newBitmap is told only the pixel size, which cannot tell depth 24 from 32, so the depth is
  // carried over.
  copy->depth = bitmap->depth;
  size_t size = static_cast<size_t>(copy->bytesPerRow) * copy->height;
  // Copied row by row because the two bitmaps may pad their rows differently; the shorter row
  // length limits each copy.
  for (uint16_t y = 0; y < copy->height; ++y)
    std::memcpy(copy->data + static_cast<size_t>(y) * copy->bytesPerRow,
                bitmap->data + static_cast<size_t>(y) * bitmap->bytesPerRow,
                std::min(copy->bytesPerRow, bitmap->bytesPerRow));
  // Inverts whole bytes, so row padding and, at 32 bits, the top byte flip as well.
  if (invert)
    for (size_t i = 0; i < size; ++i) copy->data[i] = static_cast<uint8_t>(~copy->data[i]);
  return copy;
}

bool Platform::putBitmap(Pixmap pixmap, const Bitmap* bitmap, int16_t sx, int16_t sy, int16_t dx, int16_t dy,
                         uint16_t width, uint16_t height) {
  // Stricter than copyBitmapArea, which would also widen a 1-bit source.
  if (!pixmap || !bitmap || bitmap->bitsPerPixel != pixmap->bits.bitsPerPixel) return false;
  return copyBitmapArea(*bitmap, pixmap->bits, false, sx, sy, width, height, dx, dy, kRasterOpCopy);
}

Bitmap* Platform::getBitmap(Pixmap pixmap, int16_t x, int16_t y, uint16_t width, uint16_t height, int) {
  // The area must lie wholly inside; it is refused, not clipped. The sums are int, so 65535 + 1
  // does not wrap to 0.
  if (!pixmap || x < 0 || y < 0 || x + width > pixmap->bits.width || y + height > pixmap->bits.height)
    return nullptr;
  Bitmap* bitmap = newBitmap(pixmap->bits.bitsPerPixel, width, height);
  if (!bitmap) return nullptr;
  // Set before the copy, since finishPixel looks at the destination's depth to decide whether to
  // force the top byte.
  bitmap->depth = pixmap->bits.depth;
  copyBitmapArea(pixmap->bits, *bitmap, false, x, y, width, height, 0, 0, kRasterOpCopy);
  return bitmap;
}

uint32_t Platform::getPixel(const Bitmap* bitmap, int x, int y) {
  return bitmap ? readBitmapPixel(*bitmap, x, y) : 0;
}

void Platform::setPixel(Bitmap* bitmap, int x, int y, uint32_t value) {
  if (bitmap) writeBitmapPixel(*bitmap, x, y, value);
}

bool Platform::scaleBitmap(const Bitmap* source, Bitmap* destination) {
  if (!source || !destination || source->bitsPerPixel != destination->bitsPerPixel || source->width == 0 ||
      source->height == 0)
    return false;
  // Only whole factors are used. From 10x10 to 25x30 they are 2 and 3, so columns 20 to 24 are
  // left as they were. A destination smaller than the source gives factor 0 and is refused.
  int fx = destination->width / source->width, fy = destination->height / source->height;
  if (fx < 1 || fy < 1) return false;
  for (int y = 0; y < source->height * fy; ++y)
    for (int x = 0; x < source->width * fx; ++x)
      writeBitmapPixel(*destination, x, y, readBitmapPixel(*source, x / fx, y / fy));
  return true;
}

bool Platform::bitmapToDirectColor(Bitmap* bitmap) {
  if (!bitmap || bitmap->bitsPerPixel != 32) return false;
  for (uint16_t y = 0; y < bitmap->height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(bitmap->data + static_cast<size_t>(y) * bitmap->bytesPerRow);
    // Clears the top byte and keeps the three colour bytes; the bitmap's depth field is not
    // changed.
    for (uint16_t x = 0; x < bitmap->width; ++x) row[x] &= 0x00FFFFFFu;
  }
  return true;
}

void Platform::reverseBitOrder(Bitmap* bitmap, int, int) {
  if (!bitmap || bitmap->bitsPerPixel != 1) return;
  size_t size = static_cast<size_t>(bitmap->bytesPerRow) * bitmap->height;
  for (size_t i = 0; i < size; ++i) {
    uint8_t b = bitmap->data[i];
    // Swaps nibbles, then bit pairs, then single bits: 0xB0 becomes 0x0B, 0x0E and at last 0x0D.
    // Running it twice restores the byte.
    b = static_cast<uint8_t>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
    b = static_cast<uint8_t>((b & 0xCC) >> 2 | (b & 0x33) << 2);
    b = static_cast<uint8_t>((b & 0xAA) >> 1 | (b & 0x55) << 1);
    bitmap->data[i] = b;
  }
}

uint16_t Platform::getImageFlagBits() { return 0; }

WindowRegion* Platform::makeMaskRegion(const Bitmap* bitmap) {
  // The caller gives the region back through destroyRegion; no mask gives no region.
  return bitmap ? makeRegionFromBitmap(*bitmap) : nullptr;
}

WindowRegion* Platform::makeMaskRegion(Pixmap mask) {
  return mask ? makeRegionFromBitmap(mask->bits) : nullptr;
}

void Platform::destroyRegion(WindowRegion* region) { delete region; }

// ---- Cursors ----

void Platform::freeStandardCursors() {
  for (CursorHandle& cursor : standardCursors_) {
    delete cursor;
    // Nulled so that getStandardCursor sees an empty place and builds the set again.
    cursor = nullptr;
  }
}

void Platform::resetCursors() {
  // Handles answered earlier by getStandardCursor end here, so holders must ask again after a
  // reset.
  freeStandardCursors();
  for (int i = 0; i < kStandardCursorCount; ++i) {
    CursorHandle cursor = new (std::nothrow) CursorData();
    // A shape number of 0 or more marks the cursor as the layer's own, which makes releaseCursor
    // leave it alone.
    if (cursor) cursor->standardShape = static_cast<int16_t>(i);
    standardCursors_[i] = cursor;
  }
}

CursorHandle Platform::getStandardCursor(int number) {
  if (number < 0 || number >= kStandardCursorCount) return nullptr;
  if (!standardCursors_[number]) resetCursors();
  return standardCursors_[number];
}

CursorHandle Platform::createCursor(Pixmap image, Pixmap mask, uint16_t width, uint16_t height, int16_t hotX,
                                    int16_t hotY, const Color* colors, int colorCount) {
  if (!image || width == 0 || height == 0) return nullptr;
  CursorHandle cursor = new (std::nothrow) CursorData();
  if (!cursor) return nullptr;
  cursor->width = width;
  cursor->height = height;
  cursor->hotX = hotX;
  cursor->hotY = hotY;
  // The pixels are copied, so the caller may free its pixmaps afterwards. The size is cut to the
  // pixmap because getBitmap refuses an area that sticks out: a 32-wide cursor from a 16-wide
  // image copies 16 columns.
  cursor->image =
      getBitmap(image, 0, 0, std::min(width, image->bits.width), std::min(height, image->bits.height), 0);
  if (mask)
    cursor->mask =
        getBitmap(mask, 0, 0, std::min(width, mask->bits.width), std::min(height, mask->bits.height), 0);
  // At most two colours are taken; a null or shorter list leaves the rest at their defaults.
  for (int i = 0; i < 2 && i < colorCount && colors; ++i) cursor->colors[i] = colors[i];
  // A mask that was given but could not be copied fails the whole cursor, so it is not mistaken
  // for one without a mask.
  if (!cursor->image || (mask && !cursor->mask)) {
    releaseCursor(cursor);
    return nullptr;
  }
  return cursor;
}

void Platform::releaseCursor(CursorHandle cursor) {
  if (!cursor || cursor->standardShape >= 0) return;
  deleteBitmap(cursor->image);
  deleteBitmap(cursor->mask);
  delete cursor;
}

// ---- Fonts and printing ----

PlatformFont* Platform::openFont(StringRef name, uint16_t pixelSize, uint16_t style) {
  return fonts_.openFont(name, pixelSize, style);
}

int32_t Platform::measureText(PlatformFont* font, const uint8_t* text, uint32_t length, bool twoByte) {
  return fonts_.measureText(font, text, length, twoByte);
}

// Every call makes a new object, so settings changed on one do not show in the next.
PrintSettings* Platform::getPrinter() { return new (std::nothrow) PagePrinter(); }
