// The clipboard and the primary selection of the X11 binding under Xvfb, against xclip and against
// owners that misbehave.
#include <atomic>
#include <thread>

#include "X11TestSupport.h"
#include "values/Charset.h"

namespace x11test {
namespace {

TransferItems textItems(const std::string& host) {
  return TransferItems{{TransferItem{TransferFormat::Text, host}}};
}

// Host text of a given size with an accented letter and a euro sign in every line.
std::string bigText(size_t size) {
  std::string line = "Line of text with caf\xE9 and \x80 signs 0123456789\n";
  std::string out;
  while (out.size() < size) out += line;
  out.resize(size);
  return out;
}

std::string toUtf8(const std::string& host) {
  return hostToUtf8(reinterpret_cast<const uint8_t*>(host.data()), host.size());
}

class X11SelectionTest : public X11Test {};

TEST_F(X11SelectionTest, TextTheProgramOffersReadsBackWithXclip) {
  struct Case {
    const char* what;
    SelectionKind which;
    const char* name;
    std::string text;
  } cases[] = {
      {"accented", SelectionKind::Clipboard, "clipboard", "caf\xE9 \x80"},
      {"1 MB in INCR steps", SelectionKind::Clipboard, "clipboard", bigText(1 << 20)},
      {"primary", SelectionKind::Primary, "primary", "na\xEFve"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(platform->setSelection(c.which, textItems(c.text)));
    int status = -1;
    std::string out = runPumping(std::string("LC_ALL=C.UTF-8 xclip -o -selection ") + c.name, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out.size(), toUtf8(c.text).size());
    EXPECT_TRUE(out == toUtf8(c.text));
  }
  // The targets offered.
  std::string targets = runPumping("xclip -o -selection clipboard -t TARGETS");
  for (const char* target : {"TARGETS", "UTF8_STRING", "STRING", "TEXT"})
    EXPECT_NE(targets.find(target), std::string::npos) << targets;
  // Latin-1 for STRING: the euro sign has none.
  EXPECT_EQ(runPumping("xclip -o -selection primary -t STRING"), "na\xEFve");
}

TEST_F(X11SelectionTest, TextSetWithXclipIsWhatTheProgramReads) {
  for (const std::string& text : {std::string("caf\xE9 \x80"), bigText(1 << 20)}) {
    SCOPED_TRACE(text.size());
    char path[] = "/tmp/xk-clip-XXXXXX";
    int fd = mkstemp(path);
    std::string utf8 = toUtf8(text);
    ASSERT_EQ(write(fd, utf8.data(), utf8.size()), static_cast<ssize_t>(utf8.size()));
    close(fd);
    // xclip stays in the foreground and answers one request.
    pid_t child = fork();
    if (child == 0) {
      execlp("xclip", "xclip", "-quiet", "-loops", "1", "-selection", "clipboard", "-i", path, nullptr);
      _exit(127);
    }
    // Until xclip owns the clipboard.
    Display* other = XOpenDisplay(displayName.c_str());
    Atom clipboard = XInternAtom(other, "CLIPBOARD", False);
    for (int i = 0; i < 200 && XGetSelectionOwner(other, clipboard) == None; ++i) usleep(10000);
    XCloseDisplay(other);
    std::string read;
    EXPECT_TRUE(platform->getSelection(SelectionKind::Clipboard, TransferFormat::Text, read));
    EXPECT_EQ(read.size(), text.size());
    EXPECT_TRUE(read == text);
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    unlink(path);
  }
}

TEST_F(X11SelectionTest, TheProgramsOwnSelectionIsReadWithoutTheServerAndLostToAnother) {
  ASSERT_TRUE(platform->setSelection(SelectionKind::Clipboard, textItems("mine")));
  std::string read;
  EXPECT_TRUE(platform->getSelection(SelectionKind::Clipboard, TransferFormat::Text, read));
  EXPECT_EQ(read, "mine");
  EXPECT_FALSE(platform->getSelection(SelectionKind::Clipboard, TransferFormat::Png, read));
  // Another client takes the clipboard and does not answer: the program no longer owns it.
  Display* other = XOpenDisplay(displayName.c_str());
  Window w = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(other, XInternAtom(other, "CLIPBOARD", False), w, CurrentTime);
  XSync(other, False);
  platform->setTransferTimeout(0.3);
  (void)platform->pumpEvents(0.1, 1, 0);
  EXPECT_FALSE(platform->getSelection(SelectionKind::Clipboard, TransferFormat::Text, read));
  EXPECT_TRUE(read.empty());
  XCloseDisplay(other);
}

// An owner on its own connection and thread that answers every request in one bad way.
class HostileOwner {
 public:
  enum Kind { Silent, WrongFormat, HugeIncr, IncrThatStops };
  HostileOwner(const std::string& display, Kind kind) : kind_(kind) {
    display_ = XOpenDisplay(display.c_str());
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display_, XInternAtom(display_, "CLIPBOARD", False), window_, CurrentTime);
    XSync(display_, False);
    thread_ = std::thread([this] { serve(); });
  }
  ~HostileOwner() {
    stop_ = true;
    thread_.join();
    XCloseDisplay(display_);
  }

 private:
  void serve() {
    while (!stop_) {
      if (!XPending(display_)) {
        usleep(5000);
        continue;
      }
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type != SelectionRequest || kind_ == Silent) continue;
      XSelectionRequestEvent& r = event.xselectionrequest;
      if (kind_ == WrongFormat) {
        long words[2] = {1, 2};
        XChangeProperty(display_, r.requestor, r.property, r.target, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(words), 2);
      } else {
        long size = kind_ == HugeIncr ? static_cast<long>(kMaxTransferBytes) + 1 : 100000;
        XChangeProperty(display_, r.requestor, r.property, XInternAtom(display_, "INCR", False), 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(&size), 1);
      }
      XEvent reply{};
      reply.xselection.type = SelectionNotify;
      reply.xselection.requestor = r.requestor;
      reply.xselection.selection = r.selection;
      reply.xselection.target = r.target;
      reply.xselection.property = r.property;
      reply.xselection.time = r.time;
      XSendEvent(display_, r.requestor, False, NoEventMask, &reply);
      XFlush(display_);
      // An INCR that stops sends nothing more.
    }
  }
  Kind kind_;
  Display* display_;
  Window window_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST_F(X11SelectionTest, OwnersThatMisbehaveEndTheReadWithFailure) {
  platform->setTransferTimeout(0.4);
  for (HostileOwner::Kind kind : {HostileOwner::Silent, HostileOwner::WrongFormat, HostileOwner::HugeIncr,
                                  HostileOwner::IncrThatStops}) {
    SCOPED_TRACE(kind);
    HostileOwner owner(displayName, kind);
    std::string read = "left over";
    EXPECT_FALSE(platform->getSelection(SelectionKind::Clipboard, TransferFormat::Text, read));
    EXPECT_TRUE(read.empty());
  }
}

}  // namespace
}  // namespace x11test
