// Stack files end to end: save and load round trips, refused headers, the same file opened
// twice, and saves that fail without losing the old file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "../support/StackFileFolder.h"
#include "media/Player.h"
#include "objects/Card.h"
#include "objects/Stack.h"
#include "script/ErrorList.h"
#include "shell/Allocator.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"
#include "stackfile/StackFileHeader.h"
#include "values/ArrayValue.h"
#include "values/Variable.h"

namespace {

// Most tests save from one Application and load in a new one, because a stack that is still open
// would be answered in place of the file's contents.
class StackFileTest : public StackFileFolderTest {
 protected:
  // The new stack belongs to nobody yet; callers hand it to addStack or addSubstack.
  static Stack* makeStack(const char* name) {
    Stack* stack = new Stack();
    stack->setName(StringRef::fromCString(name));
    return stack;
  }

  // A main stack with two substacks and the fields scripts can set.
  static Stack* makeRichStack() {
    Stack* stack = makeStack("Main");
    // Ends without a newline on purpose: the loaded script is expected to have gained one.
    stack->setScript(StringRef::fromCString("on openStack\n  put 1 into x\nend openStack"));
    stack->title = duplicateCString("A title: ümlaut");
    // The negative y shows that coordinates keep their sign in the file.
    stack->rect = Rect{10, -20, 640, 480};
    stack->id = 1234;
    stack->minWidth = 100;
    stack->maxHeight = 900;
    stack->decorations = 0x1F;
    stack->flags |= kStackCustomDecorations | kStackCantModify;
    stack->windowShapeId = 1010;
    stack->iconImageId = 1011;
    stack->externalFiles = duplicateCString("/usr/lib/one.so\n/usr/lib/two.so");
    stack->menuGroupName = duplicateCString("Menu Bar");
    stack->blendLevel = 70;
    stack->findOrAddFont("DejaVu Serif", 12, 85);
    // A font entry without a name; it must load as a null name, not as an empty text.
    stack->findOrAddFont(nullptr, 14, 1);
    stack->fileReferences = static_cast<FileReference*>(std::calloc(1, sizeof(FileReference)));
    stack->fileReferences[0].name = duplicateCString("Other");
    stack->fileReferences[0].path = duplicateCString("/stacks/other.xk");
    // The count has to match the array allocated above, which has a single entry.
    stack->fileReferenceCount = 1;
    stack->linkColors = new LinkColors();
    // Colours and names are set at different indexes, so an entry with a colour but no name, and
    // one with a name but no colour, both go through the file.
    stack->linkColors->colors[0].blue = 0xFFFF;
    stack->linkColors->names[1] = duplicateCString("red");
    stack->linkColors->underline = 0;
    // This set has no name and comes first in userPropertySets; named sets follow through next,
    // which is how the test finds "layout" after loading.
    Variable* set = stack->obtainDefaultPropertySet();
    EXPECT_TRUE(set->value.makeArray());
    set->value.array->lookup(StringRef::fromCString("author"), true, true)
        ->value.setText(StringRef::fromCString("Ann"));
    Variable* named = stack->addPropertySet(StringRef::fromCString("layout"));
    EXPECT_TRUE(named->value.makeArray());
    // 12.5 is exact in binary, so the loaded number can be compared for equality.
    named->value.array->lookup(StringRef::fromCString("margin"), true, true)->value.setNumber(12.5);
    stack->addSubstack(makeStack("Help"));
    Stack* second = makeStack("Palette");
    second->setScript(StringRef::fromCString("on mouseUp\nend mouseUp\n"));
    // The salt and digest are put in directly instead of being derived from a password. They make
    // this substack the protected one, whose script must not be readable in the file, while the
    // main stack's script stays plain.
    second->passwordSalt = duplicateCString("cardstack");
    second->passwordDigest = duplicateCString("qwertyui");
    // Added after "Help", so it is the second substack; the lookup by the number 2 depends on this
    // order.
    stack->addSubstack(second);
    return stack;
  }
};

// Three stages: save the rich stack, load it and compare field by field, then save the loaded
// stack and compare the two files byte for byte.
TEST_F(StackFileTest, StackSavesAndLoadsBackEqualAndSavesAgainIdentically) {
  Stack* original = makeRichStack();
  gApplication->addStack(original);
  original->owner = gApplication;
  std::string first = path("rich.xk");
  ASSERT_EQ(gApplication->saveStackFile(original, StringRef::fromCString(first.c_str())), 0) << result();
  EXPECT_STREQ(original->filePath, first.c_str());

  // Load it into a second program state.
  delete gApplication;
  // Without a new Application the open call would answer the stack already open from this path,
  // and nothing read from the file would be tested. The original is not used after this.
  gApplication = new Application();
  Stack* loaded = nullptr;
  ASSERT_EQ(gApplication->openStackFile(StringRef::fromCString(first.c_str()), loaded), 0) << result();
  ASSERT_NE(loaded, nullptr);
  EXPECT_STREQ(loaded->name, "Main");
  // The newline after "end openStack" was not in the script that was set.
  EXPECT_STREQ(loaded->script, "on openStack\n  put 1 into x\nend openStack\n");
  EXPECT_STREQ(loaded->title, "A title: ümlaut");
  EXPECT_EQ(loaded->rect.x, 10);
  EXPECT_EQ(loaded->rect.y, -20);
  EXPECT_EQ(loaded->rect.width, 640);
  EXPECT_EQ(loaded->rect.height, 480);
  EXPECT_EQ(loaded->id, 1234u);
  EXPECT_EQ(loaded->minWidth, 100);
  EXPECT_EQ(loaded->maxHeight, 900);
  EXPECT_EQ(loaded->decorations, 0x1F);
  EXPECT_TRUE(loaded->flags & kStackCantModify);
  EXPECT_EQ(loaded->windowShapeId, 1010u);
  EXPECT_EQ(loaded->iconImageId, 1011u);
  EXPECT_STREQ(loaded->externalFiles, "/usr/lib/one.so\n/usr/lib/two.so");
  EXPECT_STREQ(loaded->menuGroupName, "Menu Bar");
  EXPECT_EQ(loaded->blendLevel, 70);
  // An ASSERT, since the lines below index the table.
  ASSERT_EQ(loaded->fontCount, 2);
  EXPECT_STREQ(loaded->fontTable[0].name, "DejaVu Serif");
  EXPECT_EQ(loaded->fontTable[1].name, nullptr);
  EXPECT_EQ(loaded->fontTable[1].style, 1);
  ASSERT_EQ(loaded->fileReferenceCount, 1);
  EXPECT_STREQ(loaded->fileReferences[0].path, "/stacks/other.xk");
  ASSERT_NE(loaded->linkColors, nullptr);
  EXPECT_EQ(loaded->linkColors->colors[0].blue, 0xFFFF);
  EXPECT_STREQ(loaded->linkColors->names[1], "red");
  EXPECT_EQ(loaded->linkColors->underline, 0);
  ArrayValue* props = loaded->userPropertySets->value.getArray();
  ASSERT_NE(props, nullptr);
  EXPECT_EQ(props->lookup(StringRef::fromCString("author"), true, false)->value.text.view(), "Ann");
  // The set after the default one is the first named set.
  Variable* layout = loaded->userPropertySets->next;
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(layout->name.view(), "layout");
  EXPECT_EQ(layout->value.array->lookup(StringRef::fromCString("margin"), true, false)->value.number, 12.5);

  ASSERT_NE(loaded->substacks, nullptr);
  Stack* help = loaded->substacks;
  Stack* palette = help->nextAs<Stack>();
  ASSERT_NE(palette, help);
  // Substacks form a ring: the last one's next leads back to the first.
  EXPECT_EQ(palette->nextAs<Stack>(), help);
  EXPECT_STREQ(help->name, "Help");
  EXPECT_STREQ(palette->name, "Palette");
  EXPECT_EQ(help->owner, loaded);
  EXPECT_FALSE(help->isMainStack());
  EXPECT_STREQ(palette->script, "on mouseUp\nend mouseUp\n");
  EXPECT_STREQ(palette->passwordDigest, "qwertyui");
  // Names are found without regard to case.
  EXPECT_EQ(loaded->findStackByName(StringRef::fromCString("palette")), palette);
  // A number given as text counts the substacks from 1 and leaves the main stack out, so "2" is
  // "Palette" and not "Help".
  EXPECT_EQ(loaded->findStackByName(StringRef::fromCString("2")), palette);

  std::string second = path("again.xk");
  ASSERT_EQ(gApplication->saveStackFile(loaded, StringRef::fromCString(second.c_str())), 0) << result();
  // Equal bytes also cover fields that no line above compares: one that was set but lost in
  // loading would make the second file differ.
  EXPECT_EQ(readWholeTestFile(first), readWholeTestFile(second));
  // The protected substack's script is not in the file as plain text.
  EXPECT_EQ(readWholeTestFile(first).find("on mouseUp"), std::string::npos);
  // The counterpart of the check before it: an unprotected script can be found by the same search,
  // so not finding the other one means something.
  EXPECT_NE(readWholeTestFile(first).find("on openStack"), std::string::npos);
}

TEST_F(StackFileTest, SavedFileIsAnOrdinaryDataFile) {
  Stack* stack = makeStack("Plain");
  gApplication->addStack(stack);
  std::string target = path("plain.xk");
  // Sets a known mask, so the mode of a new file can be predicted: 0666 without the bits of 022 is
  // 0644. The old mask is put back at the end because it belongs to the whole process.
  mode_t mask = umask(022);
  ASSERT_EQ(gApplication->saveStackFile(stack, StringRef::fromCString(target.c_str())), 0);
  struct stat info;
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
  // Saving again keeps the old file's mode.
  ASSERT_EQ(chmod(target.c_str(), 0600), 0);
  // An empty path saves to the file the stack was last saved to.
  ASSERT_EQ(gApplication->saveStackFile(stack, StringRef()), 0);
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_NE(access((target + "~").c_str(), F_OK), 0);  // the backup is gone
  umask(mask);
}

TEST_F(StackFileTest, NewerVersionIsRefusedBeforeAnyObjectIsRead) {
  Stack* stack = makeStack("Future");
  gApplication->addStack(stack);
  std::string file = path("future.xk");
  ASSERT_EQ(gApplication->saveStackFile(stack, StringRef::fromCString(file.c_str())), 0);
  std::string bytes = readWholeTestFile(file);
  // The four version digits stand at byte 4 of the header; 9900 is newer than this program reads.
  bytes.replace(4, 4, "9900");
  bytes.resize(40);  // nothing after the header is valid: it must not be read
  writeWholeTestFile(file, bytes);
  // Deliberately not null, to show that a refused open sets the pointer to null and does not just
  // leave it alone.
  Stack* loaded = reinterpret_cast<Stack*>(1);
  // 2 is the answer for a refused file and 0 for success; the reason is found in the result.
  EXPECT_EQ(gApplication->openStackFile(StringRef::fromCString(file.c_str()), loaded), 2);
  EXPECT_EQ(loaded, nullptr);
  EXPECT_EQ(result(), kNewerVersionText);
}

TEST_F(StackFileTest, PreambleWithConvertedLineEndsIsRefusedWithItsReason) {
  uint32_t saved = gFileFormatVersion;
  // Makes the save write the older format with its preamble. The value is a global, so it is put
  // back before anything is loaded.
  gFileFormatVersion = 2600;
  Stack* stack = makeStack("Old");
  gApplication->addStack(stack);
  std::string file = path("old.xk");
  ASSERT_EQ(gApplication->saveStackFile(stack, StringRef::fromCString(file.c_str())), 0);
  gFileFormatVersion = saved;
  // The older preamble reads back.
  delete gApplication;
  gApplication = new Application();
  gApplication->addStack(makeStack("Home"));
  Stack* loaded = nullptr;
  ASSERT_EQ(gApplication->openStackFile(StringRef::fromCString(file.c_str()), loaded), 0) << result();
  ASSERT_NE(loaded, nullptr);
  EXPECT_STREQ(loaded->name, "Old");

  std::string bytes = readWholeTestFile(file);
  std::string converted;
  // Only the preamble is converted, as a transfer in text mode would do it: each \n becomes \r\n
  // and pushes what follows one byte further.
  for (char c : bytes.substr(0, kPreambleSize)) {
    if (c == '\n') converted += '\r';
    converted += c;
  }
  // The converted preamble is cut back to its fixed size, so the rest of the file keeps its place
  // and only the changed line ends can be the reason for the refusal.
  writeWholeTestFile(file, converted.substr(0, kPreambleSize) + bytes.substr(kPreambleSize));
  // "Old" is still open from this same path, yet the answer is the refusal and not the open stack.
  EXPECT_EQ(gApplication->openStackFile(StringRef::fromCString(file.c_str()), loaded), 2);
  EXPECT_EQ(result(), kLineEndsChangedText);
}

TEST_F(StackFileTest, ShortOrForeignFilesAreNotStacks) {
  gApplication->addStack(makeStack("Home"));
  // The first content has only six bytes, so it ends inside the version digits that start at byte
  // 4; the second is long enough but foreign.
  for (const char* content : {"XKST27", "plain text, not a stack at all"}) {
    std::string file = path("other.txt");
    writeWholeTestFile(file, content);
    Stack* loaded = nullptr;
    EXPECT_EQ(gApplication->openStackFile(StringRef::fromCString(file.c_str()), loaded), 2) << content;
    EXPECT_EQ(result(), kNotAStackText);
  }
}

TEST_F(StackFileTest, OpeningTheSameFileTwiceAnswersTheOpenStack) {
  Stack* stack = makeStack("Twice");
  std::string file = path("twice.xk");
  gApplication->addStack(stack);
  ASSERT_EQ(gApplication->saveStackFile(stack, StringRef::fromCString(file.c_str())), 0);
  // The stack that was just saved must be gone, so that the first open really reads the file.
  delete gApplication;
  gApplication = new Application();
  Stack* first = nullptr;
  Stack* second = nullptr;
  ASSERT_EQ(gApplication->openStackFile(StringRef::fromCString(file.c_str()), first), 0);
  ASSERT_EQ(gApplication->openStackFile(StringRef::fromCString(file.c_str()), second), 0);
  // Compares pointers: the second open must not build another stack with the same contents.
  EXPECT_EQ(first, second);
  // Open stacks form a ring too, and a ring of one leads back to itself.
  EXPECT_EQ(first->nextAs<Stack>(), first);  // only one stack is open
  // Finding it by name answers the open stack too, without regard to case.
  EXPECT_EQ(gApplication->findStack(StringRef::fromCString("TWICE")), first);
}

TEST_F(StackFileTest, FindStackFallsBackToTheStackFileOfTheName) {
  Stack* stack = makeStack("Tool Box");
  gApplication->addStack(stack);
  // The file's name is the stack's name in lower case with .xk added, which is the name the search
  // has to arrive at.
  ASSERT_EQ(gApplication->saveStackFile(stack, StringRef::fromCString(path("tool box.xk").c_str())), 0);
  delete gApplication;
  gApplication = new Application();
  gApplication->addStack(makeStack("Home"));
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  // The search looks in the current folder, so the test moves to where the file lies.
  ASSERT_EQ(chdir(folder.c_str()), 0);
  Stack* found = gApplication->findStack(StringRef::fromCString("Tool Box"));
  // Goes back before the result is checked, since a failed ASSERT would otherwise leave later
  // tests in the wrong folder.
  ASSERT_EQ(chdir(here), 0);
  ASSERT_NE(found, nullptr);
  EXPECT_STREQ(found->name, "Tool Box");
}

TEST_F(StackFileTest, SavingOntoAFolderLeavesTheFolderAlone) {
  Stack* stack = makeStack("Folder");
  gApplication->addStack(stack);
  std::string target = path("sub");
  ASSERT_EQ(mkdir(target.c_str(), 0755), 0);
  // A file inside shows that the folder was neither emptied nor replaced by a new one.
  writeWholeTestFile(target + "/inside", "kept");
  EXPECT_EQ(gApplication->saveStackFile(stack, StringRef::fromCString(target.c_str())), 2);
  EXPECT_EQ(result(), kFolderPathText);
  struct stat info;
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(readWholeTestFile(target + "/inside"), "kept");
  // The folder must not have been renamed to a backup either.
  EXPECT_NE(access((target + "~").c_str(), F_OK), 0);
}

TEST_F(StackFileTest, FailedWriteLeavesTheOldFileInPlace) {
  Stack* stack = makeStack("Keep");
  gApplication->addStack(stack);
  std::string target = path("keep.xk");
  ASSERT_EQ(gApplication->saveStackFile(stack, StringRef::fromCString(target.c_str())), 0);
  std::string before = readWholeTestFile(target);

  // A player's file name too long for its record: the save fails in the middle of writing.
  Player* player = new Player();
  // One byte more than the 70000 letters, for the final zero.
  player->fileName = static_cast<char*>(allocateMemory(70001));
  std::memset(player->fileName, 'a', 70000);
  player->fileName[70000] = 0;
  player->owner = stack;
  // Registering the player with the stack makes the save write it, and that is where the save
  // fails.
  stack->registerObject(player);
  // Changes the stack, so a file that had been replaced would differ from the bytes read before.
  stack->setScript(StringRef::fromCString("on changed\nend changed\n"));
  EXPECT_EQ(gApplication->saveStackFile(stack, StringRef()), 2);
  EXPECT_FALSE(result().empty());
  EXPECT_EQ(readWholeTestFile(target), before);
  EXPECT_NE(access((target + "~").c_str(), F_OK), 0);

  // A target folder that cannot be written: the backup cannot be made, nothing changes.
  if (geteuid() != 0) {
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    EXPECT_EQ(gApplication->saveStackFile(stack, StringRef()), 2);
    // The folder is made writable again before the comparison.
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    EXPECT_EQ(readWholeTestFile(target), before);
  }
}

TEST_F(StackFileTest, ExternalsAreRefusedInRestrictedMode) {
  Stack stack;
  stack.externalFiles = duplicateCString("/tmp/library.so");
  uint8_t saved = gRestrictedMode;
  gRestrictedMode = 1;
  ErrorList* savedErrors = gRuntimeErrors;
  // An error list of its own, so the text checked below comes from this call alone.
  gRuntimeErrors = new ErrorList();
  EXPECT_EQ(stack.loadExternals(), 0);
  // Only the number that starts the error text is compared; what follows the comma is left open.
  EXPECT_EQ(std::string(gRuntimeErrors->getText().text.view()).substr(0, 4), "205,");
  delete gRuntimeErrors;
  // The error list and the mode are globals that other tests in the process use, so both get their
  // old values back.
  gRuntimeErrors = savedErrors;
  gRestrictedMode = saved;
}

}  // namespace
