// Field text on the X11 clipboard under Xvfb: copied text reads back with xclip as UTF-8 beside
// the styled form, and text xclip offers pastes into a field as Windows-1252 letters.
#include "../unit/support/EditableStack.h"
#include "objects/Card.h"
#include "objects/DataTransfer.h"
#include "objects/Stack.h"
#include "script/ScriptGlobals.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"
#include "text/Field.h"
#include "values/Charset.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"

// The binding's headers, with Xlib, after the layer's own.
#include "X11TestSupport.h"

namespace x11test {
namespace {

// The fixture puts one field on the open card of an editable stack and points the global platform
// and clipboard at its own, so that the field's copy and paste run against the X server xclip
// talks to.
class X11FieldClipboardTest : public X11Test {
 protected:
  void SetUp() override {
    X11Test::SetUp();
    // A skip or fatal failure in the base only returns from its own SetUp, so it has to be checked
    // here before platform is used.
    if (IsSkipped() || HasFatalFailure()) return;
    gResultVariable = new Variable(StringRef());
    gApplication = new Application();
    stack = makeEditableStack("Texts");
    gDefaultStack = stack;
    gPlatform = platform;
    gClipboard = &clipboard;
    field = new Field();
    field->owner = stack->currentCard;
    field->id = stack->newObjectId();
    field->rect = Rect{10, 10, 300, 100};
    stack->registerObject(field);
    stack->currentCard->addControl(field, false);
    stack->currentCard->open();
  }
  void TearDown() override {
    // Set only once SetUp is past its early return, so it tells whether there is anything to undo.
    // The card closes while the platform and clipboard globals still stand.
    if (gApplication) {
      stack->currentCard->close();
      gFocusedField = nullptr;
      gClipboard = nullptr;
      gPlatform = nullptr;
      delete gApplication;
      gApplication = nullptr;
      gDefaultStack = nullptr;
      gResultVariable->destroy(1);
      gResultVariable = nullptr;
    }
    X11Test::TearDown();
  }
  std::string text() {
    ScriptValue value;
    EXPECT_TRUE(field->getPlainText(0, value));
    return std::string(value.getText().view());
  }

  Stack* stack = nullptr;
  Field* field = nullptr;
  DataTransfer clipboard{DataTransfer::kClipboard};
};

TEST_F(X11FieldClipboardTest, CopiedTextReadsBackAsUtf8BesideItsStyledForm) {
  // One byte per letter: 14 here become 18 in UTF-8, as \xE9 and \xEF take two bytes each and
  // \x80, the euro sign, three.
  const std::string host = "caf\xE9 na\xEFve \x80 5";
  ASSERT_TRUE(field->setText(0, StringRef(host.data(), static_cast<uint32_t>(host.size())), false));
  ASSERT_TRUE(field->selectTextRange(0, static_cast<uint32_t>(host.size()), false, false));
  ASSERT_TRUE(field->copySelection());
  // This process owns the selection, so it must handle events while xclip waits for the reply.
  const std::string targets = runPumping("xclip -o -selection clipboard -t TARGETS");
  for (const char* target : {"UTF8_STRING", "application/x-xk-styled-text"})
    EXPECT_NE(targets.find(target), std::string::npos) << targets;
  const std::string utf8 = hostToUtf8(reinterpret_cast<const uint8_t*>(host.data()), host.size());
  EXPECT_EQ(runPumping("LC_ALL=C.UTF-8 xclip -o -selection clipboard -t UTF8_STRING"), utf8);
}

TEST_F(X11FieldClipboardTest, TextXclipOffersPastesAsWindows1252Letters) {
  ASSERT_TRUE(field->setText(0, StringRef::fromCString("[]"), false));
  // An empty selection between the brackets, so the paste replaces nothing and must land inside
  // them.
  ASSERT_TRUE(field->selectTextRange(1, 1, false, false));
  char path[] = "/tmp/xk-field-text-XXXXXX";
  const int fd = mkstemp(path);
  // The literal is split because a hex escape takes in every hex digit after it: "\xBCber" would
  // swallow the b and e.
  const std::string offered =
      "\xC3\xBC"
      "ber \xE2\x82\xAC"
      "5\nzwei";  // "über €5", a line feed, "zwei"
  ASSERT_EQ(write(fd, offered.data(), offered.size()), static_cast<ssize_t>(offered.size()));
  close(fd);
  const pid_t child = fork();
  if (child == 0) {
    // With -quiet xclip stays in the foreground, so child remains the selection's owner until it
    // is killed after the paste.
    execlp("xclip", "xclip", "-quiet", "-selection", "clipboard", "-t", "UTF8_STRING", "-i", path, nullptr);
    _exit(127);
  }
  Display* other = XOpenDisplay(displayName.c_str());
  const Atom atom = XInternAtom(other, "CLIPBOARD", False);
  // Waits up to two seconds (200 times 10 ms) for xclip to own the clipboard; pasting earlier
  // would find no offer.
  for (int i = 0; i < 200 && XGetSelectionOwner(other, atom) == None; ++i) usleep(10000);
  XCloseDisplay(other);
  EXPECT_TRUE(field->pasteFromClipboard());
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  unlink(path);
  EXPECT_EQ(text(),
            "[\xFC"
            "ber \x80"
            "5\nzwei]");
}

}  // namespace
}  // namespace x11test
