// The compile errors of copy, cut, paste, group, place, remove, push, pop, compact and save; a
// cut that the clipboard refuses deletes nothing; a save that cannot write its file.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "../script/ScriptRunFixture.h"
#include "../support/StackFileFolder.h"
#include "objects/Card.h"
#include "objects/DataTransfer.h"
#include "objects/Group.h"
#include "objects/ObjectTransfer.h"
#include "objects/Stack.h"
#include "platform/HeadlessPlatform.h"
#include "shell/Application.h"
#include "stackfile/ReplacementFile.h"
#include "stackfile/StackFileHeader.h"

namespace {

using ObjectUpkeepParseTest = ScriptRunTest;

// The bare words copy, paste, group and ungroup compile, while place, push, pop, compact and save
// need more. For "remove all scripts from", a missing place and an unknown one such as "sideways"
// give the same code, 317.
TEST_F(ObjectUpkeepParseTest, CompileErrorsOfTheirParts) {
  const struct {
    const char* statement;
    const char* code;
  } cases[] = {
      {"copy", "compiled"},
      {"cut group 1 and group 2 to card 2", "compiled"},
      {"copy group 1 to", "41 63 166 165"},
      {"paste", "compiled"},
      {"group", "compiled"},
      {"ungroup", "compiled"},
      {"place group 1", "41 273 166 165"},
      {"place", "41 272 166 165"},
      {"place group 1 onto card 2", "compiled"},
      {"remove the script of card 1 from front", "compiled"},
      {"remove all scripts from back", "compiled"},
      {"remove script of card 1", "316 166 165"},
      {"remove all scripts from", "317 166 165"},
      {"remove all scripts from sideways", "317 166 165"},
      {"remove group 1 from", "41 315 166 165"},
      {"push card", "compiled"},
      {"push recent card", "compiled"},
      {"push", "41 299 166 165"},
      {"pop", "281 166 165"},
      {"pop card at x", "280 166 165"},
      {"pop card into", "41 279 166 165"},
      {"pop card before x", "compiled"},
      {"compact", "41 53 166 165"},
      {"compact this stack", "compiled"},
      {"save", "41 355 166 165"},
      {"save this stack as", "114 356 166 165"},
      {"save this stack as \"/tmp/x\"", "compiled"},
  };
  for (const auto& c : cases) EXPECT_EQ(compileCodes(c.statement), c.code) << c.statement;
}

// A stack of two cards in an Application of its own, and a folder for its files.
class StackCommandTest : public ScriptRunTest {
 protected:
  // The base fixture is set up first and torn down last, so this class's own state lives entirely
  // inside it.
  void SetUp() override {
    ScriptRunTest::SetUp();
    // A writable array, because mkdtemp replaces the six X's in place; the finished name is copied
    // to `folder` afterwards.
    char pattern[] = "/tmp/xk-save-command-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    savedApplication = gApplication;
    gApplication = new Application();
    stack = new Stack();
    stack->setName(StringRef::fromCString("Old"));
    stack->owner = gApplication;
    gApplication->addStack(stack);
    for (int i = 0; i < 2; ++i) addCard();
    stack->currentCard = stack->cards;
  }
  // Undoes the globals the tests change, so that the next test starts without them. The clipboard
  // pointer must go because the cut test points it at a local object that no longer exists by now.
  void TearDown() override {
    gReplacementFault = nullptr;
    gClipboard = nullptr;
    // Each pass reads the list head anew, so a node has to be unlinked before it is deleted;
    // otherwise the head would still point at freed memory. The group that was cut ends here.
    while (ListNode* node = gDeferredDeletions) {
      node->removeFrom(gDeferredDeletions);
      delete node;
    }
    delete gApplication;
    gApplication = savedApplication;
    gHomeStack = gDefaultStack = nullptr;
    ASSERT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
    ScriptRunTest::TearDown();
  }
  // Also called in the middle of a test, to make the stack differ from its saved file.
  void addCard() {
    Card* card = new Card();
    card->id = stack->newObjectId();
    card->owner = stack;
    card->appendTo(stack->cards);
  }
  // The second line prints only if the handler continues after the save. Since && puts a space
  // between its operands, an empty result prints as "went on: " with the trailing space.
  std::string saveScript(const std::string& file) {
    return "on startup\n  save stack \"Old\" as \"" + file +
           "\"\n  put \"went on:\" && the result\nend startup\n";
  }

  std::string folder;
  Application* savedApplication = nullptr;
  Stack* stack = nullptr;
};

using SaveCommandTest = StackCommandTest;
using CutCommandTest = StackCommandTest;

// A fault hook that answers ENOSPC for the write step and 0 for all others.
int failEveryWrite(ReplacementStep step, uint64_t) { return step == ReplacementStep::kWrite ? ENOSPC : 0; }

// The first save succeeds and supplies the reference bytes. The second must put its reason in the
// result, raise no script error and leave those bytes as they were.
TEST_F(SaveCommandTest, ASaveThatCannotWriteLeavesItsReasonAndTheOldFile) {
  const std::string file = folder + "/old.xk";
  ASSERT_EQ(output(saveScript(file)), "went on: \n") << errors();
  const std::string before = readWholeTestFile(file);
  ASSERT_FALSE(before.empty());
  // With a third card the stack no longer matches the file, so a save that got through would show
  // in the comparison.
  addCard();
  gReplacementFault = failEveryWrite;
  EXPECT_EQ(output(saveScript(file)), std::string("went on: ") + kWriteFailedText + "\n") << errors();
  EXPECT_EQ(errors(), "");
  EXPECT_EQ(readWholeTestFile(file), before);
}

// The clipboard is asked before anything goes: while it refuses, the group stays on its card.
TEST_F(CutCommandTest, ACutDeletesOnlyWhatTheClipboardTook) {
  stack->stateFlags |= kStackUnlocked;
  Group* group = new Group();
  group->id = stack->newObjectId();
  group->setName(StringRef::fromCString("g"));
  group->owner = stack->cards;
  stack->registerObject(group);
  stack->cards->addControl(group, false);
  // One output line shows both outcomes: the result before the slash, the number of groups left on
  // the card after it. A refused cut ends in "/1", a successful one prints "/0" with an empty
  // result.
  const std::string text =
      "on startup\n  cut group \"g\" of card 1 of stack \"Old\"\n"
      "  put the result & \"/\" & the number of groups of card 1 of stack \"Old\"\nend startup\n";
  // Having no clipboard at all is the refusal tested here; the same script then runs again with
  // one in place.
  gClipboard = nullptr;
  EXPECT_EQ(output(text), std::string(kClipboardRefusedText) + "/1\n") << errors();
  HeadlessPlatform platform;
  Platform* keptPlatform = gPlatform;
  gPlatform = &platform;
  DataTransfer clipboard(DataTransfer::kClipboard);
  gClipboard = &clipboard;
  EXPECT_EQ(output(text), "/0\n") << errors();
  EXPECT_TRUE(clipboard.hasObjects());
  // The cut group is not freed at once but heads the deferred list, which TearDown empties.
  EXPECT_EQ(gDeferredDeletions, group);
  // Restored before the local platform goes out of scope, so the global never points at a
  // destroyed object.
  gPlatform = keptPlatform;
}

}  // namespace
