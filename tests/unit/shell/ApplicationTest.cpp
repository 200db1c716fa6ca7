// The Application object: the defaults it answers, finding stacks and images, deleting the
// home stack, and a second stack file whose stack has an open stack's name.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "../objects/MessageWorld.h"
#include "images/Image.h"
#include "values/ScriptValue.h"

namespace {

class ApplicationTest : public MessageTest {};

TEST_F(ApplicationTest, AnswersTheInheritedDefaultsAndAcceptsEverySetting) {
  // The colour properties answer the pixel as a decimal number: 0x112233 is 1122867, read through
  // code 210, and 0xFFEEDD is 16772829, read through code 209.
  gPlatform->defaultColors[1].pixel = 0x112233;
  gPlatform->defaultColors[3].pixel = 0xFFEEDD;
  struct Case {
    int code;
    const char* text;
  };
  const Case cases[] = {{209, "16772829"}, {210, "1122867"}, {217, "white"}, {216, "black"},
                        {230, ""},         {274, "left"},    {277, "14"},    {278, "plain"}};
  for (const Case& c : cases) {
    ScriptValue value;
    // A result of 1 means that a value was given. ASSERT ends the whole test at the first code
    // that fails, not just that case.
    ASSERT_EQ(gApplication->getProperty(0, c.code, value, StringRef(), false), 1) << c.code;
    EXPECT_EQ(value.getText().view(), c.text) << c.code;
  }
  ScriptValue value;
  // Code 194 is the name property. Reading it from the application fails with 0 and records error
  // 348.
  EXPECT_EQ(gApplication->getProperty(0, 194, value, StringRef(), false), 0);
  EXPECT_EQ(runtimeErrors(), "348,0,0");
  value.setText(StringRef::fromCString("anything"));
  // Setting the same property reports success but changes nothing, as the name below is still
  // "xk".
  EXPECT_EQ(gApplication->setProperty(0, 194, value, StringRef(), StringRef(), false), 1);
  EXPECT_STREQ(gApplication->name, "xk");
}

TEST_F(ApplicationTest, FindsOpenStacksByNameWithoutCaseAndByIdAndWindow) {
  Stack* home = addMainStack("Home");
  Stack* first = addMainStack("Tools");
  // Differs from the stack before it in case alone, so a search without case matches both and must
  // give the one added first.
  addMainStack("tools");
  Stack* sub = addSubstack(first, "Palette");
  EXPECT_EQ(gApplication->findOpenStackByName(StringRef::fromCString("TOOLS")), first);
  // This search covers main stacks only; a substack is reached through its main stack, as in the
  // next call.
  EXPECT_EQ(gApplication->findOpenStackByName(StringRef::fromCString("Palette")), nullptr);
  EXPECT_EQ(
      gApplication->findStackAndSubstack(StringRef::fromCString("palette"), StringRef::fromCString("Tools")),
      sub);
  // A missing substack gives null and does not fall back to the main stack that was found.
  EXPECT_EQ(
      gApplication->findStackAndSubstack(StringRef::fromCString("Nothing"), StringRef::fromCString("Tools")),
      nullptr);
  sub->id = 4000;
  EXPECT_EQ(gApplication->findStackById(4000), sub);
  EXPECT_EQ(gApplication->findStackById(0), nullptr);
  NativeWindow window;
  sub->window = &window;
  EXPECT_EQ(gApplication->findStackByWindow(&window), sub);
  sub->window = nullptr;  // a stack destroys its window with itself
  ScriptValue list;
  gApplication->listOpenStacks(list);
  // Main stacks appear in the order they were added, one per line; the substack Palette is left
  // out.
  EXPECT_EQ(list.getText().view(), "Home\nTools\ntools");
  (void)home;
}

TEST_F(ApplicationTest, DeletingTheHomeStackMakesTheNextOneHome) {
  Stack* home = addMainStack("Home");
  Stack* next = addMainStack("Next");
  Stack* other = addMainStack("Other");
  // Makes the stack about to be deleted the default one too, to show that this pointer is moved on
  // and not left dangling.
  gDefaultStack = home;
  EXPECT_FALSE(home->deleteObject());  // the first main stack is never deleted by scripts
  // Deletes directly, without the refusal that deleteObject gives for the home stack.
  gApplication->deleteStack(home, true);
  EXPECT_EQ(gHomeStack, next);
  EXPECT_EQ(gDefaultStack, next);
  EXPECT_EQ(gApplication->stacks, next);
  // The other main stacks now end their path at the new first stack.
  EXPECT_EQ(next->owner, gApplication);
  EXPECT_EQ(other->owner, next);
  // The message is sent to a card of Other while the handler sits on the new home stack, so it has
  // to climb the owner path checked above to be taken.
  engine.addLogging(next, "ping", "next", 1);
  gApplication->flags |= kApplicationHomeInPath;
  Card* card = addCard(other);
  sendTo(card, "ping", 1);
}

TEST_F(ApplicationTest, DetachedImagesAreFoundAndClosedOnesParkedForDeletion) {
  addMainStack("Home");
  Image* open = new Image();
  open->setName(StringRef::fromCString("Icon"));
  open->openCount = 1;
  Image* closed = new Image();
  closed->setName(StringRef::fromCString("Old"));
  // The closed image goes in first, so the search for "icon" meets it before the open one. In the
  // other order the search could end before reaching it.
  closed->appendTo(gDetachedImages);
  open->appendTo(gDetachedImages);
  EXPECT_EQ(gApplication->findObjectByName(kImageType, StringRef::fromCString("icon")), open);
  EXPECT_EQ(gDeferredDeletions, closed);  // passed over on the way: parked, not deleted
  EXPECT_EQ(gDetachedImages, open);
  // Set back to 0 so that teardown does not meet an image that still counts as open.
  open->openCount = 0;
}

TEST_F(ApplicationTest, ResourceReferenceThatFailsLeavesNoImageAndObeysRestrictedMode) {
  addMainStack("Home");
  StringRef reference = StringRef::fromCString("http://example.org/icon.png");
  EXPECT_EQ(gApplication->findObjectByName(kImageType, reference), nullptr);
  // Counts the attempts to fetch a reference: one here, and still one after the restricted call
  // below.
  EXPECT_EQ(engine.resolveCount, 1);
  // The failed fetch leaves its text in the result variable, while the search itself just answers
  // null.
  EXPECT_NE(gResultVariable->value.text.length, 0u);
  EXPECT_EQ(gDetachedImages, nullptr);
  gRestrictedMode = 1;
  EXPECT_EQ(gApplication->findObjectByName(kImageType, reference), nullptr);
  EXPECT_EQ(engine.resolveCount, 1);  // refused before anything is fetched
  EXPECT_EQ(runtimeErrors(), "205,0,0");
}

TEST_F(ApplicationTest, SecondFileWithAnOpenStacksNameSendsTheConflictMessage) {
  // mkdtemp writes the folder's real name over the X characters, so this must be a writable array
  // and not a pointer to a literal.
  char pattern[] = "/tmp/xk-conflict-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  std::string folder = pattern;
  std::string first = folder + "/first.xk", second = folder + "/second.xk";
  {
    Stack* twin = addMainStack("Twin");
    // The same stack is saved under two paths, so both files hold a stack named Twin. It is then
    // deleted, so that opening the first file meets no conflict.
    ASSERT_EQ(gApplication->saveStackFile(twin, StringRef::fromCString(first.c_str())), 0);
    ASSERT_EQ(gApplication->saveStackFile(twin, StringRef::fromCString(second.c_str())), 0);
    gApplication->deleteStack(twin, true);
  }
  Stack* home = addMainStack("Home");
  Card* card = addCard(home);
  gDefaultStack = home;
  std::string conflictName, conflictPath;
  bool renameOnConflict = false;
  Stack* opened = nullptr;
  ASSERT_EQ(gApplication->openStackFile(StringRef::fromCString(first.c_str()), opened), 0);
  // Added after the first file is open, because the handler uses the stack that was opened.
  engine.addHandler(card, "reloadStack", [&](BaseObject*, Parameter* parameters) {
    conflictName = parameterText(parameters);
    // The second parameter is the path of the file being opened, not that of the stack already
    // open.
    conflictPath = parameterText(parameters->next);
    if (renameOnConflict) opened->setName(StringRef::fromCString("Renamed"));
    return 1;
  });
  Stack* answered = nullptr;
  ASSERT_EQ(gApplication->openStackFile(StringRef::fromCString(second.c_str()), answered), 0);
  EXPECT_EQ(conflictName, "Twin");
  EXPECT_EQ(conflictPath, second);
  // The caller gets the stack that was already open, not a new one from the second file.
  EXPECT_EQ(answered, opened);
  // The answer is the stack of that name found after the message: none once a handler renamed
  // the open one.
  renameOnConflict = true;
  // Opening still reports 0 here although there is no stack to answer, so a caller must check the
  // stack pointer as well as the result.
  ASSERT_EQ(gApplication->openStackFile(StringRef::fromCString(second.c_str()), answered), 0);
  EXPECT_EQ(answered, nullptr);
  // The open stack is now called Renamed and the one from the second file was not kept open, so
  // nothing is left under the old name.
  EXPECT_EQ(gApplication->findOpenStackByName(StringRef::fromCString("Twin")), nullptr);
  std::string command = "rm -rf '" + folder + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
