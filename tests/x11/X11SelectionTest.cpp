// The clipboard and the primary selection of the X11 binding under Xvfb, against xclip and against
// owners that misbehave.
#include <poll.h>

#include <atomic>
#include <thread>

#include "../unit/support/EditableStack.h"
#include "X11TestSupport.h"
#include "objects/Card.h"
#include "objects/DataTransfer.h"
#include "objects/Group.h"
#include "objects/Pickle.h"
#include "objects/Stack.h"
#include "objects/Tools.h"
#include "script/ScriptGlobals.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"
#include "values/Charset.h"
#include "values/Variable.h"

namespace x11test {
namespace {

// Puts the bytes into a list of one item of the Text format. They stay in the host's one-byte
// character set; no conversion happens here.
TransferItems textItems(const std::string& host) {
  return TransferItems{{TransferItem{TransferFormat::Text, host}}};
}

// Host text of a given size with an accented letter and a euro sign in every line.
std::string bigText(size_t size) {
  // One line is 46 bytes of host text but 49 bytes of UTF-8, because the accented letter becomes
  // two bytes and the euro sign three. Host and converted sizes therefore differ for large texts.
  std::string line = "Line of text with caf\xE9 and \x80 signs 0123456789\n";
  std::string out;
  while (out.size() < size) out += line;
  // The loop overshoots, so the last line is cut. For 1 << 20 bytes that is 22795 whole lines and
  // 6 bytes of the next. A character is one host byte, so the cut cannot split one.
  out.resize(size);
  return out;
}

std::string toUtf8(const std::string& host) {
  return hostToUtf8(reinterpret_cast<const uint8_t*>(host.data()), host.size());
}

class X11SelectionTest : public X11Test {};

// xclip is a separate client whose requests the binding answers while it handles events. The
// commands therefore go through runPumping; with plain run, the test would block on xclip's output
// while xclip waited for the answer.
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
  // After the loop the clipboard holds the large text and the primary selection the last case's
  // text; the checks below the loop read those.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(platform->setSelection(c.which, textItems(c.text)));
    int status = -1;
    std::string out = runPumping(std::string("LC_ALL=C.UTF-8 xclip -o -selection ") + c.name, &status);
    EXPECT_EQ(status, 0);
    // Sizes are compared first, and the texts with a plain ==, so that a failure prints two
    // numbers and not a megabyte of text.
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

// The opposite direction: a child process owns the clipboard and the binding has to fetch the text
// and turn it from UTF-8 into host bytes. The large text is used again to cover a transfer too big
// for a simple reply.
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
      // With -quiet the process that owns the selection is the forked child itself, so its pid can
      // be killed and waited for below.
      execlp("xclip", "xclip", "-quiet", "-loops", "1", "-selection", "clipboard", "-i", path, nullptr);
      // Reached only when xclip cannot be started. _exit keeps the child from running the test
      // program's exit handlers or flushing its copied output buffers.
      _exit(127);
    }
    // Until xclip owns the clipboard.
    Display* other = XOpenDisplay(displayName.c_str());
    Atom clipboard = XInternAtom(other, "CLIPBOARD", False);
    // Polls on a connection of its own for at most 200 steps of 10 ms, about 2 seconds. Reading
    // earlier could find no owner at all.
    for (int i = 0; i < 200 && XGetSelectionOwner(other, clipboard) == None; ++i) usleep(10000);
    XCloseDisplay(other);
    std::string read;
    EXPECT_TRUE(platform->getSelection(SelectionKind::Clipboard, TransferFormat::Text, read));
    EXPECT_EQ(read.size(), text.size());
    EXPECT_TRUE(read == text);
    // xclip may have ended after its one answer; until waitpid collects it the pid stays reserved,
    // so the signal cannot hit another process. Waiting also ends this owner before the next round
    // polls for a new one.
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
  // Only text was offered, so asking the program's own selection for another format fails.
  EXPECT_FALSE(platform->getSelection(SelectionKind::Clipboard, TransferFormat::Png, read));
  // Another client takes the clipboard and does not answer: the program no longer owns it.
  Display* other = XOpenDisplay(displayName.c_str());
  // The window is never mapped; it only serves as the owner's identity.
  Window w = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(other, XInternAtom(other, "CLIPBOARD", False), w, CurrentTime);
  // The server must have processed the change of owner before the binding is pumped, or the old
  // ownership could still be in force.
  XSync(other, False);
  // Bounds the wait for the owner that never answers to 0.3 seconds.
  platform->setTransferTimeout(0.3);
  (void)platform->pumpEvents(0.1, 1, 0);
  EXPECT_FALSE(platform->getSelection(SelectionKind::Clipboard, TransferFormat::Text, read));
  EXPECT_TRUE(read.empty());
  XCloseDisplay(other);
}

// An owner on its own connection and thread that answers every request in one bad way.
class HostileOwner {
 public:
  // Silent never replies. WrongFormat replies with 32-bit items under the requested text target.
  // HugeIncr announces one byte more than kMaxTransferBytes. IncrThatStops announces an acceptable
  // 100000 bytes and then delivers none.
  enum Kind { Silent, WrongFormat, HugeIncr, IncrThatStops };
  // The selection is owned and synced before the constructor returns, so a read may start at once.
  // The thread starts last, after which only it uses the connection until the destructor has
  // joined it.
  HostileOwner(const std::string& display, Kind kind) : kind_(kind) {
    display_ = XOpenDisplay(display.c_str());
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display_, XInternAtom(display_, "CLIPBOARD", False), window_, CurrentTime);
    XSync(display_, False);
    thread_ = std::thread([this] { serve(); });
  }
  // The order matters: the flag ends the loop, the join waits for it, and only then is the
  // connection closed that the thread was using.
  ~HostileOwner() {
    stop_ = true;
    thread_.join();
    XCloseDisplay(display_);
  }

 private:
  void serve() {
    while (!stop_) {
      // Polling instead of blocking in XNextEvent lets the thread notice stop_ within about 5 ms
      // when no events arrive.
      if (!XPending(display_)) {
        usleep(5000);
        continue;
      }
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type != SelectionRequest || kind_ == Silent) continue;
      XSelectionRequestEvent& r = event.xselectionrequest;
      if (kind_ == WrongFormat) {
        // Xlib takes format 32 data as an array of long, also where long has 64 bits.
        long words[2] = {1, 2};
        XChangeProperty(display_, r.requestor, r.property, r.target, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(words), 2);
      } else {
        long size = kind_ == HugeIncr ? static_cast<long>(kMaxTransferBytes) + 1 : 100000;
        XChangeProperty(display_, r.requestor, r.property, XInternAtom(display_, "INCR", False), 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(&size), 1);
      }
      // The notification repeats the request's fields. Naming the property tells the requestor
      // that the conversion succeeded, so it goes on to read the bad data.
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
    // Starts non-empty, so the check below proves that a failed read clears the string.
    std::string read = "left over";
    EXPECT_FALSE(platform->getSelection(SelectionKind::Clipboard, TransferFormat::Text, read));
    EXPECT_TRUE(read.empty());
  }
}

// Writes name and rectangle, then each child in parentheses by recursion; the child below gives "
// (child 40,50,30,20)". Equal strings mean equal names, places, sizes and nesting.
std::string describeGroup(const Control* control) {
  std::string text = std::string(control->name ? control->name : "-") + " " +
                     std::to_string(control->rect.x) + "," + std::to_string(control->rect.y) + "," +
                     std::to_string(control->rect.width) + "," + std::to_string(control->rect.height);
  if (control->getType() == kGroupType)
    if (Control* first = static_cast<const Group*>(control)->children) {
      // The children form a ring, so the walk ends when it is back at the first one and not at a
      // null pointer.
      Control* child = first;
      do {
        text += " (" + describeGroup(child) + ")";
        child = child->nextAs<Control>();
      } while (child != first);
    }
  return text;
}

// A second process copies a group to CLIPBOARD through its own connection and keeps answering;
// this one pastes it from there.
TEST_F(X11SelectionTest, AGroupCopiedInOneProcessPastesInAnother) {
  gResultVariable = new Variable(StringRef());
  gApplication = new Application();
  Stack* source = makeEditableStack("Source");
  Group* group = new Group();
  group->id = source->newObjectId();
  group->setName(StringRef::fromCString("copied"));
  group->owner = source->currentCard;
  source->registerObject(group);
  source->currentCard->addControl(group, false);
  Group* child = new Group();
  child->setName(StringRef::fromCString("child"));
  child->rect = Rect{40, 50, 30, 20};
  group->addChild(child);
  // Taken before the fork, from the same group that the copier will pickle.
  const std::string expected = describeGroup(group);

  // ready carries the copier's verdict to this process; done carries the order to stop back to it.
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  // The fork gives the copier its own copy of the source stack and group. It must not use the
  // inherited X connection, since two processes on one socket would mix up their requests and
  // replies.
  const pid_t copier = fork();
  if (copier == 0) {
    // The copier: its own connection, clipboard and pickle; it answers until told to stop.
    X11Platform* own = makePlatform(X11Options{});
    gPlatform = own;
    DataTransfer clipboard(DataTransfer::kClipboard);
    std::string bytes;
    clipboard.clear();
    const bool copied = own->isReady() && pickleObject(group, 0, bytes) &&
                        clipboard.setData(kTransferObjects, StringRef(bytes.data(), bytes.size())) &&
                        clipboard.commit();
    const char answer = copied ? 'y' : 'n';
    (void)!write(ready[1], &answer, 1);
    pollfd stop{done[0], POLLIN, 0};
    // The copier also holds the writing end of done, so it would see no hang-up if this process
    // died; the 30 seconds end it then.
    const double end = own->now() + 30;
    while (copied && poll(&stop, 1, 0) == 0 && own->now() < end) (void)own->pumpEvents(0.02, 1, 1);
    _exit(0);
  }
  ASSERT_GT(copier, 0);
  char answer = 0;
  // Blocks until the copier has committed, so the paste cannot come before the copy.
  ASSERT_EQ(read(ready[0], &answer, 1), 1);
  EXPECT_EQ(answer, 'y');

  Stack* target = makeEditableStack("Target");
  gDefaultStack = target;
  gPlatform = platform;
  DataTransfer clipboard(DataTransfer::kClipboard);
  gClipboard = &clipboard;
  const uint16_t tool = gCurrentTool;
  gCurrentTool = kToolPointer;
  BaseObject* pasted = nullptr;
  const bool ok = gApplication->paste(pasted, false);
  // The globals are put back before any fatal assertion can leave the test, because gClipboard
  // points at a local object.
  gCurrentTool = tool;
  gClipboard = nullptr;
  gPlatform = nullptr;
  (void)!write(done[1], "x", 1);
  int status = 0;
  // The stop byte has been sent by now, and the wait stands before the assertions so that a failed
  // paste does not leave the copier running.
  waitpid(copier, &status, 0);
  ASSERT_TRUE(ok);
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(pasted->owner, target->currentCard);
  EXPECT_EQ(describeGroup(static_cast<Control*>(pasted)), expected);
  delete gApplication;
  gApplication = nullptr;
  gDefaultStack = nullptr;
  gResultVariable->destroy(1);
  gResultVariable = nullptr;
}

}  // namespace
}  // namespace x11test
