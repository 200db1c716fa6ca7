// Stack properties by code: every code's get and set over one table, a stack with every settable
// property and two user property sets through a save and a load, the password's lock after a
// load, and the checked-in stacks the script tests open.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../support/StackFileFolder.h"
#include "objects/Card.h"
#include "objects/Group.h"
#include "objects/Stack.h"
#include "platform/HeadlessPlatform.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/VocabularyCodes.h"
#include "stackfile/StackFileHeader.h"
#include "values/ArrayValue.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"

namespace {

// The tests work on stacks by property code through get and set, which turn values and errors into
// short strings, so that a whole case fits in one table row. Each test has its own error list and
// a headless platform. The helpers build stacks, cards and groups by hand, and the later tests
// save them to files, load them into a new Application and compare what comes back.
class StackPropertiesTest : public StackFileFolderTest {
 protected:
  void SetUp() override {
    StackFileFolderTest::SetUp();
    savedErrors = gRuntimeErrors;
    // A list of the test's own, so that firstError and errorText cannot pick up an error from an
    // earlier test.
    gRuntimeErrors = new ErrorList();
    savedPlatform = gPlatform;
    gPlatform = &platform;
  }
  void TearDown() override {
    // The platform is a member of the fixture, so the global pointer has to leave it before the
    // fixture is gone.
    gPlatform = savedPlatform;
    delete gRuntimeErrors;
    gRuntimeErrors = savedErrors;
    StackFileFolderTest::TearDown();
  }

  Stack* newMainStack(const char* stackName) {
    Stack* stack = new Stack();
    stack->setName(StringRef::fromCString(stackName));
    gApplication->addStack(stack);
    // The first stack in the application's ring is owned by the application, and later ones by
    // that first stack. The check has to follow addStack, since only then is it known which stack
    // heads the ring. The cast gives both branches one pointer type.
    stack->owner = gApplication->getStacks() == stack ? static_cast<BaseObject*>(gApplication)
                                                      : gApplication->getStacks();
    return stack;
  }
  static Card* addCard(Stack* stack, const char* cardName) {
    Card* card = new Card();
    // Ids come from the stack's counter, so in a new stack the first card is 1002 and the second
    // 1003. The rows for the card ids depend on this order.
    card->id = stack->newObjectId();
    card->setName(StringRef::fromCString(cardName));
    card->owner = stack;
    card->rect = Rect{0, 0, 320, 240};
    card->appendTo(stack->cards);
    // The first card added becomes the current one, and later cards leave it as it is.
    if (!stack->currentCard) stack->currentCard = card;
    return card;
  }
  // The group is registered with the stack but placed on no card; the caller does that with the
  // card's addControl. The stack needs a card beforehand, as its first card becomes the group's
  // owner.
  static Group* addGroup(Stack* stack, const char* groupName, bool background) {
    Group* group = new Group();
    group->id = stack->newObjectId();
    group->setName(StringRef::fromCString(groupName));
    group->owner = stack->cards;
    if (background) group->flags &= ~kGroupCardOnly;
    stack->registerObject(group);
    return group;
  }

  // The property's text, or "!" and the error code of a failed get.
  std::string get(Stack* stack, int code) {
    ScriptValue value;
    // Errors are cleared first, so that a failed get reports its own code and not one left by the
    // call before.
    gRuntimeErrors->clear();
    if (!stack->getProperty(0, code, value, StringRef(), false)) return "!" + firstError();
    // A value that cannot be turned into text reads "(array)", which keeps it apart from an empty
    // text.
    if (!value.ensureText()) return "(array)";
    return std::string(value.text.view());
  }
  // "" when the set succeeded, else the first error's code.
  std::string set(Stack* stack, int code, const std::string& text) {
    ScriptValue value;
    // The length is passed along because a two-byte title holds zero bytes, at which a C string
    // would end.
    value.setText(text.data(), static_cast<uint32_t>(text.size()));
    gRuntimeErrors->clear();
    return stack->setProperty(0, code, value, StringRef(), StringRef(), false) ? "" : firstError();
  }
  std::string firstError() {
    const std::string text(gRuntimeErrors->getText().text.view());
    // The error text begins with its code, which ends at the first comma. Without a comma the
    // whole text is returned, so an empty list gives "".
    return text.substr(0, text.find(','));
  }
  std::string errorText() { return std::string(gRuntimeErrors->getText().text.view()); }

  HeadlessPlatform platform;
  Platform* savedPlatform = nullptr;
  ErrorList* savedErrors = nullptr;
};

// --- Every code ------------------------------------------------------------------------------

// One row per code: the value set (null = not set), what the set answers ("" or an error code),
// and what the code then reads ("!361" = the get fails with that code).
struct CodeRow {
  int code;
  const char* value;
  const char* setAnswer;
  const char* reads;
};

TEST_F(StackPropertiesTest, EveryCodeReadsAndSetsAsItsRowSays) {
  // The two cards take 1002 and 1003, and the stack's own id then reads 1003, the last number
  // handed out. That is why the id rows near the end refuse 1002 with 557, accept 1003 and also
  // accept the unused 5000.
  Stack* stack = newMainStack("Table");
  addCard(stack, "first");
  addCard(stack, "second");
  // The rows run in order on one stack, so many of them read what earlier ones left: a maximum
  // width of 100 pulls the minimum of 200 down to 100. The decoration rows build on each other in
  // the same way. Title and maximize are taken out of the default set, minimize is taken out and
  // put back through its second code, and metal and utility join, giving
  // "menu,minimize,close,metal,utility". A new row belongs where the state before it suits it and
  // the rows after it.
  const CodeRow rows[] = {
      {kPropertyEditBackground, "true", "", "false"},  // a closed stack edits no group, without an error
      {kPropertyFileReferences, "Other,/tmp/other.xk\nMore,/tmp/more.xk", "",
       "Other,/tmp/other.xk\nMore,/tmp/more.xk"},
      {kPropertyAuxWindowOption, "true", "", "true"},
      {kPropertyAuxWindowOption, "maybe", "352", "true"},
      {kPropertyLinkColor, "10,20,30", "", "10,20,30"},
      {kPropertyLinkHiliteColor, "red", "", "red"},
      {kPropertyUnderlineLinks, "false", "", "false"},
      {kPropertyLinkVisitedColor, "no such colour", "343", "128,0,128"},
      {kPropertyName, "a,b,c", "", "stack \"a_b_c\""},
      {kPropertyName, "", "", "stack \"Untitled\""},
      {kPropertyName, "Table", "", "stack \"Table\""},
      {kPropertyNumber, nullptr, "", "0"},
      {kPropertyShowBorder, "true", "361", "!361"},
      {kPropertyLockLocation, "true", "361", "!361"},
      {kPropertyDisabled, "true", "361", "!361"},
      {kPropertyEnabled, "true", "361", "!361"},
      {kPropertyOpaque, "true", "361", "!361"},
      {kPropertyThreeD, "true", "361", "!361"},
      {kPropertyBorderWidth, "3", "361", "!361"},
      {kPropertyBackgroundColor, "blue", "", "blue"},
      {kPropertyShadow, "false", "", "false"},
      {kPropertyShadow, "true", "", "true"},
      {kPropertyVisible, "false", "", "false"},
      {kPropertyFullScreen, "true", "", "true"},
      {kPropertyFullScreen, "", "352", "true"},
      {kPropertyFileName, "/tmp/table.xk", "", "/tmp/table.xk"},
      {kPropertyFileName, "", "", ""},
      {kPropertyAlwaysTrue282, "TRUE", "", "true"},
      {kPropertyAlwaysTrue282, "false", "352", "true"},
      {kPropertyAlwaysTrue285, "anything", "", "true"},
      {kPropertyFlagBit16, "true", "", "true"},
      {kPropertyCantDelete, "true", "", "true"},
      {kPropertyCantModify, "true", "", "true"},
      {kPropertyCantModify, "false", "", "false"},
      {kPropertyDecorations, "default", "", "default"},
      {kPropertyDecorationClose, "true", "", "true"},  // from the default decorations: 0x1F
      {kPropertyDecorations, nullptr, "", "title,menu,minimize,maximize,close"},
      {kPropertyDecorationTitle, "false", "", "false"},
      {kPropertyDecorationMinimize, "false", "", "false"},
      {kPropertyDecorationMinimize350, "true", "", "true"},
      {kPropertyDecorationMaximize, "false", "", "false"},
      {kPropertyDecorationMaximize349, nullptr, "", "false"},
      {kPropertyDecorationMetal, "true", "", "true"},
      {kPropertyDecorationUtility, "true", "", "true"},
      {kPropertyDecoration200, "true", "", "true"},
      {kPropertyDecorations, nullptr, "", "menu,minimize,close,metal,utility"},
      {kPropertyDecorationClose, "yes", "352", "true"},
      {kPropertyFlagBit24, "false", "", "false"},
      {kPropertyMinWidth, "200", "", "200"},
      {kPropertyMaxWidth, "100", "", "100"},
      {kPropertyMinWidth, nullptr, "", "100"},
      {kPropertyMinHeight, "wide", "563", "32"},
      {kPropertyMaxHeight, "70000", "563", "65535"},
      {kPropertyIconic, "true", "", "true"},
      {kPropertyFlagBit26, "true", "", "true"},
      {kPropertyRecentCards, nullptr, "", ""},
      {kPropertyMainStack, nullptr, "", "Table"},
      {kPropertySubStacks, nullptr, "", ""},
      {kPropertyCardNames, nullptr, "", "first\nsecond"},
      {kPropertyCardIds, nullptr, "", "1002\n1003"},
      {kPropertyCardIds, "1", "361", "1002\n1003"},
      {kPropertyBackgroundNames, nullptr, "", ""},
      {kPropertyExternals, "/lib/one.so\n/lib/two.so", "", "/lib/one.so\n/lib/two.so"},
      {kPropertyLoadedExternals, nullptr, "", ""},
      {kPropertyExternalCommands, nullptr, "", ""},
      {kPropertyExternalFunctions, nullptr, "", ""},
      {kPropertyDestroyStack, "true", "", "true"},
      {kPropertyDestroyWindow, "true", "", "true"},
      {kPropertyFlagBit15, "true", "", "true"},
      {kPropertyPassword, nullptr, "", ""},
      {kPropertyPassKey, "anything", "", ""},  // no password: unlocked, nothing to read
      {kPropertyMode, "3", "361", "0"},
      {kPropertyFlagBit20, "true", "", "true"},
      {kPropertyReservedZero, "1", "361", "0"},
      {kPropertyWindowId, "1", "361", "0"},
      {kPropertyFlagBit22, "true", "", "true"},
      {kPropertyFlagBit23, "true", "361", "false"},
      {kPropertyFlagBit19, "true", "", "true"},
      {kPropertyDecorations, "metal, NOSHADOW", "", "metal,noShadow"},
      {kPropertyShadow, nullptr, "", "false"},
      {kPropertyDecorations, "metal,sparkle", "556", "metal,noShadow"},
      {kPropertyDecorations, "12", "", "12"},
      {kPropertySize, "1", "361", "unknown"},
      {kPropertyFixedText327, "1", "361", "none"},
      {kPropertyOwner, nullptr, "", ""},
      {kPropertyToolTip, "hint", "361", "!348"},
      {kPropertyLayer, "2", "361", "0"},
      {kPropertyMenuBar, "Menus", "", "Menus"},
      {kPropertyStateKeyword, "alternate", "361", "normal"},
      {kPropertyFlagBit27, "true", "", "true"},
      {kPropertyWindowShape, "2001", "", "2001"},
      {kPropertyDecorations, nullptr, "", ""},  // a shaped window: only the shape bit, which has no word
      {kPropertyWindowShape, "x", "561", "2001"},
      {kPropertyWindowShape, "0", "", "0"},
      {kPropertyDecorations, nullptr, "", "default"},
      {kPropertyScreen, nullptr, "", "1"},
      {kPropertyCurrentCard, nullptr, "", "first"},
      {kPropertyCurrentCard, "no such card", "", "first"},
      {kPropertyCurrentCard, "second", "", "second"},
      {kPropertyCurrentCard, "1", "", "first"},
      {kPropertyLabel, "Caf\xe9", "", "Caf\xe9"},
      {kPropertyTitle, "", "", ""},
      {kPropertyIcon, "2002", "", "2002"},
      {kPropertyIcon, "icon", "561", "2002"},
      {kPropertyStyle, "palette", "", "palette"},
      {kPropertyStyle, "floating", "", "palette"},
      {kPropertyStyle, "dialog", "", "modal"},
      {kPropertyStyle, "sideways", "", "document"},
      {kPropertyBlendLevel, "40", "", "40"},
      {kPropertyVScroll, nullptr, "", "0"},
      {kPropertyId, "1002", "557", "1003"},
      {kPropertyId, "1003", "", "1003"},
      {kPropertyId, "5000", "", "5000"},
  };
  // The checks do not stop the loop, so one run reports every row that is off.
  for (const CodeRow& row : rows) {
    const char* shown = row.value ? row.value : "(read)";
    if (row.value) {
      EXPECT_EQ(set(stack, row.code, row.value), row.setAnswer) << row.code << " = " << shown;
    }
    // The code is read after a refused set as well, which shows that the old value was kept: "yes"
    // is refused with 352 and the close decoration still reads "true".
    EXPECT_EQ(get(stack, row.code), row.reads) << row.code << " after " << shown;
  }
}

// A substack reads its place in its main stack, the main stack's full id as its owner, and the
// main stack's file as its effective file; a main stack has no owner and number 0.
TEST_F(StackPropertiesTest, SubstackReadsItsPlaceAndItsMainStack) {
  Stack* main = newMainStack("Home");
  // The path goes to the main stack only. The substacks have none of their own, so any path they
  // show comes from it.
  main->filePath = StringRef::fromCString("/tmp/home.xk").toCString();
  Stack* first = new Stack();
  first->setName(StringRef::fromCString("First"));
  main->addSubstack(first);
  Stack* second = new Stack();
  second->setName(StringRef::fromCString("Second"));
  main->addSubstack(second);
  EXPECT_EQ(get(second, kPropertyNumber), "2");
  EXPECT_EQ(get(main, kPropertyNumber), "0");
  EXPECT_EQ(get(second, kPropertyOwner), "stack \"/tmp/home.xk\"");
  EXPECT_EQ(get(main, kPropertyOwner), "");
  EXPECT_EQ(get(second, kPropertyMainStack), "Home");
  EXPECT_EQ(get(main, kPropertySubStacks), "First\nSecond");
  EXPECT_EQ(get(second, kPropertyFileName), "");
  ScriptValue value;
  // The last argument asks for the effective value. With false, as get passes it, the substack's
  // file name is its own and empty; with true it is the main stack's.
  ASSERT_EQ(second->getProperty(0, kPropertyFileName, value, StringRef(), true), 1);
  EXPECT_EQ(value.getText().view(), "/tmp/home.xk");
  EXPECT_EQ(get(second, kPropertyLongName), "stack \"Second\" of stack \"/tmp/home.xk\"");
}

// The substack list keeps the named substacks in the new order, copies a stack found elsewhere,
// deletes the substacks not named, and reports the last name that found no stack (559) after
// applying the others.
TEST_F(StackPropertiesTest, SubstackListAppliesTheNamesItFindsAndReportsTheRest) {
  Stack* main = newMainStack("Home");
  for (const char* subName : {"A", "B", "C"}) {
    Stack* sub = new Stack();
    sub->setName(StringRef::fromCString(subName));
    main->addSubstack(sub);
  }
  Stack* other = newMainStack("Elsewhere");
  addCard(other, "card of elsewhere");
  // "b" finds B in any case and puts it first, and A follows. Elsewhere is a main stack, so it is
  // copied in. C is not in the list and is deleted. Two names find nothing, and the error names
  // the second of them.
  EXPECT_EQ(set(main, kPropertySubStacks, "b\nNo Such Stack\nA\nElsewhere\nAlso Missing"), "559");
  EXPECT_NE(errorText().find("Also Missing"), std::string::npos) << errorText();
  EXPECT_EQ(get(main, kPropertySubStacks), "B\nA\nElsewhere");
  // The substacks form a ring, so the one before the head is the last, which is the copy just
  // made.
  Stack* copy = main->substacks->prevAs<Stack>();
  // The main stack of that name stays as it was; the substack is a separate object with its own
  // card of the same name.
  EXPECT_NE(copy, other);
  EXPECT_EQ(copy->owner, main);
  EXPECT_EQ(get(copy, kPropertyCardNames), "card of elsewhere");
  EXPECT_EQ(gApplication->findStack(StringRef::fromCString("C")), nullptr);
}

// The two title forms keep one UTF-8 title: the caption in the single-byte set, the title in
// two-byte text.
TEST_F(StackPropertiesTest, TitleAndCaptionKeepOneUtf8Title) {
  Stack* stack = newMainStack("Titled");
  // In the single-byte set 0xE9 is an accented e and 0x80 is the euro sign. As UTF-8 they take two
  // and three bytes, C3 A9 and E2 82 AC.
  ASSERT_EQ(set(stack, kPropertyLabel, "Caf\xe9 \x80"), "");
  EXPECT_STREQ(stack->title, "Caf\xc3\xa9 \xe2\x82\xac");
  EXPECT_TRUE(stack->flags & kStackHasTitle);
  const std::string twoByte = get(stack, kPropertyTitle);
  // Six characters at two bytes each make 12 bytes.
  ASSERT_EQ(twoByte.size(), 12u);
  uint16_t unit = 0;
  // Byte 6 is where the fourth character starts, the accented e, U+00E9. It is copied out because
  // the string's bytes need not be aligned for a 16-bit read.
  std::memcpy(&unit, twoByte.data() + 6, 2);
  EXPECT_EQ(unit, 0xE9);
  // Setting the two-byte text just read must lead back to the same caption, so neither form loses
  // a character on the way.
  ASSERT_EQ(set(stack, kPropertyTitle, twoByte), "");
  EXPECT_EQ(get(stack, kPropertyLabel), "Caf\xe9 \x80");
  // An empty caption removes the title altogether: the pointer becomes null and the flag goes off,
  // instead of an empty title staying behind.
  ASSERT_EQ(set(stack, kPropertyLabel, ""), "");
  EXPECT_EQ(stack->title, nullptr);
  EXPECT_FALSE(stack->flags & kStackHasTitle);
}

// --- Saving and loading ----------------------------------------------------------------------

// Every property a script sets, by code, in an order where none undoes an earlier one.
const std::vector<std::pair<int, const char*>> kEverySettable = {
    {kPropertyAltId, "7"},
    {kPropertyRectangle, "10,20,410,320"},
    {kPropertyVisible, "false"},
    {kPropertyBackgroundColor, "200,100,50"},
    {kPropertyBorderPattern, "12"},
    {kPropertyTextSize, "18"},
    {kPropertyScript, "on openStack\n  beep\nend openStack"},
    {kPropertyBlendLevel, "30"},
    {kPropertyFileReferences, "Other,/tmp/other.xk"},
    {kPropertyAuxWindowOption, "true"},
    {kPropertyLinkColor, "green"},
    {kPropertyLinkVisitedColor, "1,2,3"},
    {kPropertyUnderlineLinks, "false"},
    {kPropertyFullScreen, "true"},
    {kPropertyFlagBit16, "true"},
    {kPropertyCantDelete, "true"},
    {kPropertyCantModify, "true"},
    {kPropertyFlagBit24, "false"},
    {kPropertyMinWidth, "120"},
    {kPropertyMinHeight, "90"},
    {kPropertyMaxWidth, "1200"},
    {kPropertyMaxHeight, "900"},
    {kPropertyIconic, "true"},
    {kPropertyFlagBit26, "true"},
    {kPropertyExternals, "/lib/one.so"},
    {kPropertyDestroyStack, "true"},
    {kPropertyDestroyWindow, "true"},
    {kPropertyFlagBit15, "true"},
    {kPropertyFlagBit20, "true"},
    {kPropertyFlagBit22, "true"},
    {kPropertyFlagBit19, "true"},
    {kPropertyFlagBit27, "true"},
    {kPropertyMenuBar, "Menus"},
    {kPropertyWindowShape, "2001"},
    {kPropertyDecorations, "title,close,noShadow"},
    {kPropertyLabel, "Caf\xe9"},
    {kPropertyIcon, "2002"},
    {kPropertyStyle, "palette"},
    {kPropertyId, "4000"},
    {kPropertyName, "Everything"},
};

TEST_F(StackPropertiesTest, EverySettablePropertyAndTwoPropertySetsSaveLoadAndSaveAgainIdentically) {
  Stack* stack = newMainStack("Source");
  addCard(stack, "only");
  // Each set has to succeed, since a refused one would leave a property at its default and the
  // round trip would prove nothing about it. Turning on kPropertyCantModify halfway does not stop
  // the sets that come after it.
  for (const auto& [code, text] : kEverySettable) ASSERT_EQ(set(stack, code, text), "") << code;
  // Two user property sets: the default one and a named one.
  ScriptValue value;
  // In a set, the value is what is stored, the fourth argument names the property and the fifth
  // its property set; an empty fifth means the default set.
  value.setCString("one");
  ASSERT_EQ(
      stack->setProperty(0, kPropertyCustomNamed, value, StringRef::fromCString("first"), StringRef(), false),
      1);
  value.setCString("two");
  ASSERT_EQ(stack->setProperty(0, kPropertyCustomNamed, value, StringRef::fromCString("extra"),
                               StringRef::fromCString("second"), false),
            1);
  std::vector<int> codes;
  for (const auto& row : kEverySettable) codes.push_back(row.first);
  // These three are read but not set by the list. The shadow, for one, follows from the "noShadow"
  // among the decorations.
  for (int code : {kPropertyShadow, kPropertyTextHeight, kPropertyCustomPropertySets}) codes.push_back(code);
  // Puts every property into one text, a line for each code, so that two stacks can be compared at
  // once and a difference shows which code it belongs to. A get that fails adds its error code, so
  // failures are compared too.
  auto describe = [&](Stack* s) {
    std::string all;
    for (int code : codes) all += std::to_string(code) + "=" + get(s, code) + "\n";
    ScriptValue custom;
    // In a get, the value carries the property's name in and its content out, and the fourth
    // argument names the property set. The name therefore has to be put in again before each call.
    custom.setCString("first");
    s->getProperty(0, kPropertyCustomNamed, custom, StringRef(), false);
    all += "first=" + std::string(custom.getText().view());
    custom.setCString("extra");
    s->getProperty(0, kPropertyCustomNamed, custom, StringRef::fromCString("second"), false);
    return all + " extra[second]=" + std::string(custom.getText().view());
  };
  const std::string before = describe(stack);
  // Makes sure that both custom properties were really stored; if they were missing before and
  // after, the two descriptions would still agree.
  EXPECT_NE(before.find("first=one extra[second]=two"), std::string::npos) << before;

  const std::string first = path("every.xk");
  ASSERT_EQ(gApplication->saveStackFile(stack, StringRef::fromCString(first.c_str())), 0) << result();
  // A new application knows nothing of the stack that was built, so the load has to take
  // everything from the file. The earlier state is kept only as text, and nothing below uses the
  // old stack.
  delete gApplication;
  gApplication = new Application();
  Stack* loaded = nullptr;
  ASSERT_EQ(gApplication->openStackFile(StringRef::fromCString(first.c_str()), loaded), 0) << result();
  EXPECT_EQ(describe(loaded), before);
  const std::string second = path("again.xk");
  ASSERT_EQ(gApplication->saveStackFile(loaded, StringRef::fromCString(second.c_str())), 0) << result();
  // Saving the loaded stack must give the same bytes. This also catches a loss or a change of
  // order that none of the properties read above would show.
  EXPECT_EQ(readWholeTestFile(second), readWholeTestFile(first));
}

// A stack given a password is saved scrambled and opens locked: the digest reads as a fixed text,
// the protected settings refuse changes, and only the right password unlocks it.
TEST_F(StackPropertiesTest, PasswordedStackOpensLockedUntilTheRightPassword) {
  Stack* stack = newMainStack("Guarded");
  addCard(stack, "only");
  ASSERT_EQ(set(stack, kPropertyPassword, "open sesame"), "");
  // In the session that set the password the stack is still unlocked, so the digest can be read.
  // It is kept to be compared with what the loaded stack shows once it is unlocked.
  const std::string digest = get(stack, kPropertyPassword);
  ASSERT_EQ(digest.size(), 8u);
  EXPECT_EQ(get(stack, kPropertyPassKey), digest);
  const std::string file = path("guarded.xk");
  ASSERT_EQ(gApplication->saveStackFile(stack, StringRef::fromCString(file.c_str())), 0) << result();
  // The stack's name would stand in the file as plain text if it had been saved unscrambled.
  EXPECT_EQ(readWholeTestFile(file).find("Guarded"), std::string::npos);  // scrambled

  delete gApplication;
  // The lock comes with loading, so the file is opened in a new application and not found again
  // among the stacks already in memory.
  gApplication = new Application();
  Stack* loaded = nullptr;
  ASSERT_EQ(gApplication->openStackFile(StringRef::fromCString(file.c_str()), loaded), 0) << result();
  // Loading works without the password, and the name can be read while the stack is locked.
  EXPECT_STREQ(loaded->name, "Guarded");
  EXPECT_EQ(get(loaded, kPropertyPassword), "(protected)");
  EXPECT_EQ(get(loaded, kPropertyPassKey), "(protected)");
  EXPECT_EQ(set(loaded, kPropertyPassword, "new one"), "564");
  EXPECT_EQ(set(loaded, kPropertyCantModify, "true"), "564");
  // The refused set changed nothing, and a protected setting can still be read while the stack is
  // locked.
  EXPECT_EQ(get(loaded, kPropertyCantModify), "false");
  // One letter off gives error 558. The error text must not repeat the attempt, and the digest
  // stays hidden afterwards.
  EXPECT_EQ(set(loaded, kPropertyPassKey, "open sesami"), "558");
  EXPECT_EQ(errorText().find("sesami"), std::string::npos) << errorText();
  EXPECT_EQ(get(loaded, kPropertyPassword), "(protected)");
  EXPECT_EQ(set(loaded, kPropertyPassKey, "open sesame"), "");
  // The digest is the same 8 characters as before the save, so it went through the file unchanged.
  EXPECT_EQ(get(loaded, kPropertyPassword), digest);
  EXPECT_EQ(set(loaded, kPropertyCantModify, "true"), "");
  // Once the stack is unlocked, an empty password takes the protection away, and there is no
  // digest left to read.
  EXPECT_EQ(set(loaded, kPropertyPassword, ""), "");
  EXPECT_EQ(get(loaded, kPropertyPassword), "");
}

// --- The stacks the script tests open ----------------------------------------------------------

// The checked-in stacks are what these builders save, byte for byte. A missing file is written
// (and the test fails, so that it is looked at and checked in).
class FixtureStacksTest : public StackPropertiesTest {
 protected:
  // Saves the stack into the test's own folder and compares that file with the checked-in one. A
  // failed ASSERT or FAIL in here returns only from this helper, so the calling test goes on: one
  // run can write several missing files, and the caller's clean-up still happens.
  void expectFixture(Stack* stack, const char* leaf) {
    // XK_SOURCE_DIR has to be a quoted string, as the compiler joins it with the literal that
    // follows.
    const std::string fixture = std::string(XK_SOURCE_DIR "/tests/fixtures/stacks/") + leaf;
    const std::string saved = path(leaf);
    ASSERT_EQ(gApplication->saveStackFile(stack, StringRef::fromCString(saved.c_str())), 0) << result();
    const std::string expected = readWholeTestFile(fixture);
    // An empty file counts as missing too, and is written anew.
    if (expected.empty()) {
      writeWholeTestFile(fixture, readWholeTestFile(saved));
      FAIL() << "wrote " << fixture;
    }
    EXPECT_EQ(readWholeTestFile(saved), expected) << leaf;
  }
};

// A main stack with three named cards, two background groups and a card-only group, and two
// substacks; and a stack protected by the password "open sesame".
TEST_F(FixtureStacksTest, FamilyAndProtectedStacksAreTheCheckedInFiles) {
  Stack* family = newMainStack("Family");
  for (const char* cardName : {"one", "two", "three"}) addCard(family, cardName);
  // Ids follow the order of creation: the cards have 1002 to 1004, and the groups get 1005 to
  // 1007. Another order here would give them other ids, while the checked-in file has to match
  // byte for byte.
  Group* banner = addGroup(family, "Banner", true);
  Group* local = addGroup(family, "Local", false);
  Group* footer = addGroup(family, "Footer", true);
  // Banner and Local go on the first card and Footer on the second, which leaves the third card
  // without a group.
  family->cards->addControl(banner, false);
  family->cards->addControl(local, false);
  family->cards->nextAs<Card>()->addControl(footer, false);
  for (const char* subName : {"Left", "Right"}) {
    Stack* sub = new Stack();
    sub->setName(StringRef::fromCString(subName));
    addCard(sub, "inside");
    family->addSubstack(sub);
  }
  expectFixture(family, "family.xk");

  Stack* guarded = newMainStack("Guarded");
  addCard(guarded, "only");
  // The stack stays unlocked in the session that sets its password, so the protected setting after
  // it is still accepted. The lock shows only when the saved file is opened.
  ASSERT_EQ(set(guarded, kPropertyPassword, "open sesame"), "");
  ASSERT_EQ(set(guarded, kPropertyCantModify, "true"), "");
  expectFixture(guarded, "protected.xk");
}

// Navigation: cards one to five, one, three and four marked; the odd cards on the background
// "Odd", the even ones on "Even". Substacks: "Lower" (alpha, beta) and "Plain" (one card), which
// may not open in modes 3 and 4. Older: one card "past", written in the format before 2700.
TEST_F(FixtureStacksTest, NavigationAndOlderStacksAreTheCheckedInFiles) {
  Stack* navigation = newMainStack("Navigation");
  const char* names[] = {"one", "two", "three", "four", "five"};
  Card* cards[5];
  for (int i = 0; i < 5; ++i) {
    cards[i] = addCard(navigation, names[i]);
    // Indexes count from 0, so 0, 2 and 3 are the cards "one", "three" and "four".
    cards[i]->setMarked(i == 0 || i == 2 || i == 3);
  }
  Group* odd = addGroup(navigation, "Odd", true);
  Group* even = addGroup(navigation, "Even", true);
  // An even index is an odd card number: indexes 0, 2 and 4 are cards one, three and five, which
  // get the group "Odd".
  for (int i = 0; i < 5; ++i) cards[i]->addControl(i % 2 == 0 ? odd : even, false);
  Stack* lower = new Stack();
  lower->setName(StringRef::fromCString("Lower"));
  addCard(lower, "alpha");
  addCard(lower, "beta");
  navigation->addSubstack(lower);
  Stack* plain = new Stack();
  plain->setName(StringRef::fromCString("Plain"));
  // The flag has to be off before expectFixture runs, because the stack is saved as it stands at
  // that moment.
  plain->flags &= ~kStackFlagBit24;
  addCard(plain, "only");
  navigation->addSubstack(plain);
  expectFixture(navigation, "navigation.xk");

  Stack* older = newMainStack("Older");
  addCard(older, "past");
  const uint32_t format = gFileFormatVersion;
  // The version is a global that saving goes by, so it is lowered for this one file and put back
  // right after. The line that restores it is reached even when the comparison fails.
  gFileFormatVersion = 2600;
  expectFixture(older, "older.xk");
  gFileFormatVersion = format;
}

}  // namespace
