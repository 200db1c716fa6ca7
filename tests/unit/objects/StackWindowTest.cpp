// Stack windows without a user interface: the window mode an open request resolves to, the
// placement of popups and option menus on the virtual screen, the title, the modal wait, the
// messages of a card change, file references and moving through the recent cards.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "MessageWorld.h"
#include "objects/Group.h"
#include "objects/RecentCards.h"
#include "script/EngineMessages.h"

namespace {

// Stacks are opened here without a native window: openWindow still resolves the mode, places the
// rectangle and sends the messages, and the tests read the results from the stack's fields and
// from the log in heard.
class StackWindowTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    // Opening an editable window and going to a card record into this global list, so it has to
    // exist before a test opens a stack. TearDown deletes it and clears the pointer, which leaves
    // nothing stale for the next test.
    gRecentCards = new RecentCards();
    stack = addMainStack("Home");
    first = addCard(stack);
  }
  void TearDown() override {
    delete gRecentCards;
    gRecentCards = nullptr;
    MessageTest::TearDown();
  }
  // Logs every message of the names that reaches the object's script as "label name".
  void listen(BaseObject* object, const std::string& label, std::initializer_list<EngineMessage> messages) {
    for (EngineMessage message : messages) {
      std::string entry = label + " " + engineMessageName(message);
      // The entry is captured by value because the handler runs long after this loop's string is
      // gone.
      engine.addHandler(object, engineMessageName(message), [this, entry](BaseObject*, Parameter*) {
        heard.push_back(entry);
        return kSendHandled;
      });
    }
  }
  // A button 100 wide and 20 high with its middle at (450, 310); the popup and option menu
  // positions below are worked out from it.
  Rect centre() const { return Rect{400, 300, 100, 20}; }

  Stack* stack = nullptr;
  Card* first = nullptr;
  std::vector<std::string> heard;
};

TEST_F(StackWindowTest, AnOpenRequestTakesTheCurrentOrTheStylesMode) {
  struct Case {
    const char* what;
    uint32_t style;
    bool cantModify;
    uint32_t expected;
  };
  const Case cases[] = {
      {"no style: editable", 0, false, 1},
      {"no style, cannot be changed: locked", 0, true, 2},
      {"style 2: its own window kind", 2, false, 4},
      {"style 1", 1, false, 3},
  };
  for (const Case& c : cases) {
    // Style and lock bits are cleared first so that one case does not leak into the next. The
    // style number is or'ed in unshifted, so it has to lie within the style mask.
    stack->flags = (stack->flags & ~(kStackStyleMask | kStackCantModify)) | c.style |
                   (c.cantModify ? uint32_t{kStackCantModify} : 0u);
    EXPECT_EQ(stack->openWindow(stack->rect, kWindowModeAsBefore, nullptr, 0, 0), 1) << c.what;
    EXPECT_EQ(stack->getWindowMode(), c.expected) << c.what;
    EXPECT_TRUE(gOpenStacks->contains(stack)) << c.what;
    EXPECT_EQ(stack->window, nullptr) << c.what;  // open without a window
    // Each case needs a closed stack, since a request for an open one keeps the mode it has.
    stack->close();
    EXPECT_EQ(stack->getWindowMode(), 0u) << c.what;
  }
  // Open already: the request keeps the mode it is open in, and shows it again.
  stack->flags &= ~(kStackStyleMask | kStackCantModify);
  // The centred mode is 15. It differs from the 1 that an unlocked stack without a style would
  // resolve to, so the check below can tell a kept mode from a newly resolved one.
  ASSERT_EQ(stack->openWindow(stack->rect, kWindowModeCentred, nullptr, 0, 0), 1);
  // Opening afresh would send the first of these messages and closing the second, so an empty log
  // shows that neither happened.
  listen(first, "card", {kMessageCardPreOpening, kMessageStackClosing});
  EXPECT_EQ(stack->openWindow(stack->rect, kWindowModeAsBefore, nullptr, 0, 0), 1);
  EXPECT_EQ(stack->getWindowMode(), 15u);
  EXPECT_TRUE(heard.empty()) << "shown again without being closed and opened";
  stack->close();
}

TEST_F(StackWindowTest, TheOpenMessagesComeAroundTheShowingAndAFailureStopsTheOpen) {
  listen(first, "card",
         {kMessageStackPreOpening, kMessageCardPreOpening, kMessageStackOpened, kMessageCardOpened});
  ASSERT_EQ(stack->openWindow(stack->rect, kWindowModeEditable, nullptr, 0, 0), 1);
  EXPECT_EQ(heard, (std::vector<std::string>{"card preOpenStack", "card preOpenCard", "card openStack",
                                             "card openCard"}));
  // Place 0 of the recent cards is the newest entry.
  EXPECT_EQ(gRecentCards->cardAt(0), first);  // an editable window records the card it shows
  stack->close();

  Card* failing = addCard(stack);
  stack->currentCard = failing;
  // An error from the handler of a message sent before the showing makes openWindow return 0. The
  // opening flag has to be cleared on this way out as well, or the stack would go on counting as
  // being opened.
  engine.addHandler(failing, "preOpenCard", [](BaseObject*, Parameter*) { return kSendError; });
  EXPECT_EQ(stack->openWindow(stack->rect, kWindowModeEditable, nullptr, 0, 0), 0);
  EXPECT_EQ(stack->stateFlags & kStackOpening, 0u);
  stack->close();
}

TEST_F(StackWindowTest, PopupsAndOptionMenusArePlacedOnTheVirtualScreen) {
  // A popup at the pointer taller than the 1024 x 768 screen fills it less 8 at the top and the
  // bottom and scrolls its card.
  platform->setMousePosition(100, 100);
  // The height of 1000 is cut to 768 - 8 - 8 = 752. At the pointer's y of 100 that would run past
  // the bottom, so the top moves up to 8, while x stays at the pointer. The uncut height is kept
  // in fullHeight.
  stack->rect = Rect{0, 0, 200, 1000};
  ASSERT_EQ(stack->openWindow(stack->rect, kWindowModePointerPopup, nullptr, 0, 0), 1);
  EXPECT_EQ(stack->rect.y, 8);
  EXPECT_EQ(stack->rect.x, 100);
  EXPECT_EQ(stack->rect.height, 752);
  EXPECT_EQ(stack->fullHeight, 1000);
  EXPECT_EQ(stack->maxHeight, 752);
  stack->close();

  // A popup that fits opens below its button, left edges aligned; one too low for the room
  // below opens above it.
  stack->rect = Rect{0, 0, 150, 200};
  // The tall popup left 1000 here; cleared so that the next popup is measured by its own rectangle
  // of 200.
  stack->fullHeight = 0;
  ASSERT_EQ(stack->openWindow(centre(), kWindowModePopupMenu, nullptr, 0, 0), 1);
  EXPECT_EQ(stack->rect.x, 400);
  // The button's top and height: 300 + 20.
  EXPECT_EQ(stack->rect.y, 320);
  EXPECT_EQ(stack->rect.height, 200);
  stack->close();
  // Below this button the popup would reach 700 + 20 + 200 = 920, past the screen's 768, so its
  // bottom goes to the button's top: 700 - 200 = 500.
  ASSERT_EQ(stack->openWindow(Rect{400, 700, 100, 20}, kWindowModePopupMenu, nullptr, 0, 0), 1);
  EXPECT_EQ(stack->rect.y, 500);
  stack->close();

  // An option menu whose chosen item lies 50 pixels down its card puts that item over the
  // button's centre, and is centred across the button.
  stack->rect = Rect{0, 0, 160, 200};
  stack->menuItemOffset = 50;
  ASSERT_EQ(stack->openWindow(centre(), kWindowModeOptionMenu, nullptr, 0, 0), 1);
  // The button's centre is at 300 + 10 = 310, so the menu's top comes to 310 - 50 = 260.
  EXPECT_EQ(stack->rect.y + stack->menuItemOffset, centre().y + centre().height / 2);
  // Half the menu's width left of the button's middle: 450 - 80 = 370.
  EXPECT_EQ(stack->rect.x, 370);
  stack->close();

  // A modal window is centred over its reference.
  stack->rect = Rect{0, 0, 200, 100};
  // A modal open does not return while the stack is open, so something inside the call has to
  // close it. The rectangle is read after that close, which leaves it as it was placed.
  engine.addHandler(first, "openCard", [this](BaseObject*, Parameter*) {
    stack->close();  // the wait below ends with the close
    return kSendHandled;
  });
  ASSERT_EQ(stack->openWindow(Rect{0, 0, 1024, 768}, kWindowModeModalStyle3, nullptr, 0, 0), 1);
  // Centred across (1024 - 200) / 2 = 412 and down (768 - 100) / 2 = 334.
  EXPECT_EQ(stack->rect.x, 412);
  EXPECT_EQ(stack->rect.y, 334);
}

TEST_F(StackWindowTest, AModalOpenReturnsOnlyOnceATimedMessageClosedTheStack) {
  bool closedInside = false;
  engine.addHandler(first, "closeNow", [&](BaseObject*, Parameter*) {
    // Mode 5 is the modal mode asked for below. Seeing it here shows that the message was
    // delivered from within the wait, before openWindow returned.
    EXPECT_EQ(stack->getWindowMode(), 5u);  // still waiting in the open call
    stack->close();
    closedInside = true;
    return kSendHandled;
  });
  // Has to be queued before the open: the call below blocks, and this message, due 0.05 seconds
  // later, is what ends it.
  platform->queueTimedMessage(first, StringRef::fromCString("closeNow"), platform->now() + 0.05, nullptr);
  EXPECT_EQ(stack->openWindow(stack->rect, kWindowModeModalStyle3, nullptr, 0, 0), 1);
  EXPECT_TRUE(closedInside);
  EXPECT_EQ(stack->openCount, 0u);
  // The delivered message has left the queue, so it cannot fire a second time.
  EXPECT_EQ(platform->pendingMessageCount(), 0u);
}

TEST_F(StackWindowTest, TheTitleShowsTheCardDecorationsOfTheMode) {
  stack->setName(StringRef::fromCString("Caf\xE9"));  // Windows-1252 e acute
  ASSERT_EQ(stack->openWindow(stack->rect, kWindowModeEditable, nullptr, 0, 0), 1);
  // The name's one byte E9 becomes the two UTF-8 bytes C3 A9. The star goes with the editable
  // mode; with a single card no number is shown.
  EXPECT_STREQ(stack->shownTitle, "Caf\xC3\xA9 *");
  Card* second = addCard(stack);
  ASSERT_TRUE(stack->goToCard(second, 0, 0));
  EXPECT_STREQ(stack->shownTitle, "Caf\xC3\xA9 * (2)");
  stack->close();

  // The stack is still on its second card, so the number stays while the locked mode drops the
  // star.
  ASSERT_EQ(stack->openWindow(stack->rect, kWindowModeLocked, nullptr, 0, 0), 1);
  EXPECT_STREQ(stack->shownTitle, "Caf\xC3\xA9 (2)");
  // A title of its own replaces the name and both decorations. The field is set directly here, so
  // updateTitle has to be called to bring the shown title up to date.
  stack->title = duplicateCString("Own title");
  stack->updateTitle();
  EXPECT_STREQ(stack->shownTitle, "Own title");
  stack->close();
}

TEST_F(StackWindowTest, GoingToACardSendsTheLeaveAndOpenMessagesInOrder) {
  Card* next = addCard(stack);
  // Puts a new group on the card. Clearing the card-only flag makes it a background, which other
  // cards can carry too; with the flag kept it belongs to this card alone.
  auto group = [&](Card* on, bool cardOnly) {
    Group* g = addControl<Group>(stack, on);
    if (!cardOnly) g->flags &= ~kGroupCardOnly;
    on->addControl(g, false);
    return g;
  };
  Group* shared = group(first, false);
  // The same group object is now on both cards, so the move neither leaves nor enters it.
  next->addControl(shared, false);
  Group* firstOnly = group(first, false);
  Group* ownGroup = group(first, true);
  Group* nextOnly = group(next, false);
  ASSERT_EQ(stack->openWindow(stack->rect, kWindowModeEditable, nullptr, 0, 0), 1);

  const std::initializer_list<EngineMessage> groupMessages = {kMessageGroupEntering, kMessageGroupEntered,
                                                              kMessageGroupLeaving};
  // Listening starts after the open, so the messages of the first showing are not in the log.
  listen(shared, "shared", groupMessages);
  listen(firstOnly, "first's background", groupMessages);
  listen(ownGroup, "first's group", groupMessages);
  listen(nextOnly, "next's background", groupMessages);
  listen(first, "first", {kMessageCardLeaving, kMessageBackgroundLeftNotice});
  listen(next, "next",
         {kMessageBackgroundEnteringNotice, kMessageCardPreOpening, kMessageBackgroundEnteredNotice,
          kMessageCardOpened});
  EXPECT_TRUE(stack->goToCard(next, 1, 0));
  EXPECT_EQ(stack->currentCard, next);
  // The shared background hears nothing.
  EXPECT_EQ(heard, (std::vector<std::string>{"first's group closeControl", "first closeCard",
                                             "first's background closeControl", "first closeBackground",
                                             "next preOpenBackground", "next's background preOpenControl",
                                             "next preOpenCard", "next openBackground",
                                             "next's background openControl", "next openCard"}));
  EXPECT_EQ(gRecentCards->cardAt(0), next);

  // A handler that goes elsewhere ends the move there.
  heard.clear();
  // The handler makes a move of its own while the outer one is still leaving the card. The outer
  // move finds the current card changed and gives up: the stack stays on first, third is not
  // shown, and the call still returns true.
  engine.addHandler(next, "closeCard", [&](BaseObject*, Parameter*) {
    stack->goToCard(first, 0, 0);
    return kSendHandled;
  });
  Card* third = addCard(stack);
  EXPECT_TRUE(stack->goToCard(third, 0, 0));
  EXPECT_EQ(stack->currentCard, first);
  // No card to go to is a plain refusal, not a move.
  EXPECT_FALSE(stack->goToCard(nullptr, 0, 0));
  stack->close();
}

TEST_F(StackWindowTest, BackAndForthThroughTheRecentCardsCrossesIntoAnotherStack) {
  Card* second = addCard(stack);
  Stack* other = addMainStack("Other");
  Card* elsewhere = addCard(other);
  ASSERT_EQ(stack->openWindow(stack->rect, kWindowModeEditable, nullptr, 0, 0), 1);
  ASSERT_TRUE(stack->goToCard(second, 0, 0));
  ASSERT_EQ(other->openWindow(other->rect, kWindowModeEditable, nullptr, 0, 0), 1);
  // The entries are first, second and elsewhere: one list serves both stacks.
  EXPECT_EQ(gRecentCards->getCount(), 3);

  // Negative steps go back to older cards. Moving through the list does not add to it, otherwise
  // the two steps forward further down could not end on elsewhere again.
  EXPECT_EQ(gRecentCards->goBy(-1), 1);
  EXPECT_EQ(gDefaultStack, stack);
  EXPECT_EQ(stack->currentCard, second);
  EXPECT_EQ(gRecentCards->goBy(-1), 1);
  EXPECT_EQ(stack->currentCard, first);
  // From first two entries on is elsewhere, in the other stack, which becomes the default stack.
  EXPECT_EQ(gRecentCards->goBy(2), 1);
  EXPECT_EQ(gDefaultStack, other);
  EXPECT_EQ(other->currentCard, elsewhere);
  // True goes to the oldest entry, false to the newest.
  EXPECT_EQ(gRecentCards->goToEnd(true), 1);
  EXPECT_EQ(stack->currentCard, first);
  EXPECT_EQ(gDefaultStack, stack);

  // A closed stack is opened on its card.
  other->close();
  EXPECT_EQ(gRecentCards->goToEnd(false), 1);
  // The reopened stack has no style and may be changed, so it resolves to the editable mode, 1.
  EXPECT_EQ(other->getWindowMode(), 1u);
  other->close();
  stack->close();
}

TEST_F(StackWindowTest, FileReferencesResolveNextToTheStacksFile) {
  // A line is split at its comma into name and path, and the line without one is dropped, which
  // leaves three. The carriage return before a line feed does not become part of the path.
  stack->setFileReferences(
      StringRef::fromCString("Tools,tools.xk\nno comma here\nArt, art/pictures.xk\r\nAbs,/lib/abs.xk\n"));
  EXPECT_EQ(stack->fileReferenceCount, 3);
  EXPECT_TRUE(stack->flags & kStackHasFileReferences);
  ScriptValue listed;
  // The value's item delimiter stands between name and path in the listing, so a ";" replaces the
  // comma they were set with.
  listed.itemDelimiter = ';';
  stack->getFileReferences(listed);
  EXPECT_EQ(listed.getText().view(), "Tools;tools.xk\nArt; art/pictures.xk\nAbs;/lib/abs.xk");

  struct Case {
    const char* filePath;
    const char* name;
    const char* expected;  // null: no reference of the name
  };
  // Names match in either case. A relative path is joined to the folder of the stack's file; an
  // absolute one, or one for a stack whose file path is missing or has no folder, comes back as it
  // was written.
  const Case cases[] = {
      {nullptr, "tools", "tools.xk"},
      {"/home/me/stacks/main.xk", "TOOLS", "/home/me/stacks/tools.xk"},
      {"/home/me/stacks/main.xk", "art", "/home/me/stacks/ art/pictures.xk"},  // the blank stays
      {"/home/me/stacks/main.xk", "abs", "/lib/abs.xk"},
      {"main.xk", "tools", "tools.xk"},
      {"/home/me/main.xk", "none", nullptr},
  };
  for (const Case& c : cases) {
    // The copy is not freed here: it is handed over to the stack.
    stack->setFilePath(c.filePath ? duplicateCString(c.filePath) : nullptr);
    char* resolved = stack->resolveFileReference(StringRef::fromCString(c.name));
    if (c.expected) EXPECT_STREQ(resolved, c.expected) << c.name;
    else EXPECT_EQ(resolved, nullptr) << c.name;
    // The resolved path belongs to the caller. The last case gets here with null, so freeMemory
    // has to accept that.
    freeMemory(resolved);
  }
  // An empty text removes the references, and the flag has to go with them.
  stack->setFileReferences(StringRef());
  EXPECT_EQ(stack->fileReferenceCount, 0);
  EXPECT_FALSE(stack->flags & kStackHasFileReferences);
}

TEST_F(StackWindowTest, ARelativePathJoinsTheStacksFolderWhenTheFileIsThere) {
  // A writable array, because mkdtemp puts the folder's real name over the X's in place.
  char folder[] = "/tmp/xk-stackwindow-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  std::string present = std::string(folder) + "/present.txt";
  std::FILE* file = std::fopen(present.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  // The backslash is turned into a slash on setting, so the folder is found by looking for slashes
  // alone.
  stack->setFilePath(duplicateCString((std::string(folder) + "\\main.xk").c_str()));
  EXPECT_EQ(std::string(stack->filePath), std::string(folder) + "/main.xk");
  Stack* sub = addSubstack(stack, "Sub");  // a substack without a file of its own uses its owner's
  for (Stack* s : {stack, sub}) {
    // The leading "./" is dropped in joining, so the result equals the plain path of the file.
    char* joined = s->resolvePath(StringRef::fromCString("./present.txt"));
    EXPECT_EQ(std::string(joined), present);
    freeMemory(joined);
  }
  // No such file lies in the stack's folder, so the path comes back unjoined, but still as a copy
  // the caller has to free.
  char* missing = stack->resolvePath(StringRef::fromCString("missing.txt"));
  EXPECT_STREQ(missing, "missing.txt");
  freeMemory(missing);
  char* absolute = stack->resolvePath(StringRef::fromCString("/etc/hostname"));
  EXPECT_STREQ(absolute, "/etc/hostname");
  freeMemory(absolute);
  // The file goes first, since rmdir removes empty folders only.
  std::remove(present.c_str());
  rmdir(folder);
}

TEST_F(StackWindowTest, AMenuStackShowsItsItemsAndOpensWithTheChosenOneOverTheButton) {
  Stack* menu = addMainStack("Menu");
  Control* ring = nullptr;
  // Three items with their tops at 0, 20 and 40, which fill the height of 60 given below. The sum
  // is an int and has to be cast back for the narrower rectangle field.
  for (int16_t top = 0; top < 60; top = static_cast<int16_t>(top + 20)) {
    Button* item = new Button();
    item->rect = Rect{0, top, 100, 20};
    // The ring pointer starts as null and is set to the first item by the first append.
    item->appendTo(ring);
  }
  menu->buildMenuStack(ring, 100, 60);
  EXPECT_TRUE(menu->stateFlags & kNoMessages);
  EXPECT_TRUE(menu->currentCard->stateFlags & kNoMessages);
  ASSERT_NE(menu->currentCard, nullptr);
  EXPECT_EQ(menu->currentCard->next, menu->currentCard);  // the one card
  uint32_t count = 0;
  menu->currentCard->getControlNumber(kButtonType, kAnyLayer, nullptr, count, false);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(menu->rect.width, 100);
  EXPECT_EQ(menu->maxHeight, 60);
  // The buttons were made without ids, so building the menu has to give each its own.
  EXPECT_NE(ring->id, ring->nextAs<Control>()->id);

  // There are three items, so the second argument, 7, is used as the offset instead.
  menu->setMenuItemOffset(9, 7);
  EXPECT_EQ(menu->menuItemOffset, 7);  // no such item
  // The middle of the second item: its top at 20 plus half its height of 20 gives 30.
  menu->setMenuItemOffset(2, 7);
  EXPECT_EQ(menu->menuItemOffset, 30);
  const Rect button{300, 400, 120, 24};
  ASSERT_EQ(menu->openWindow(button, kWindowModeOptionMenu, nullptr, 0, 0), 1);
  // The button's centre is at 400 + 12 = 412, so the menu's top comes to 382.
  EXPECT_EQ(menu->rect.y + 30, button.y + button.height / 2);
  // Centred across the button: 300 + 60 - 50 = 310.
  EXPECT_EQ(menu->rect.x, 310);
  menu->close();
}

TEST_F(StackWindowTest, TheArrowKeysGoFromCardToCardAndThroughTheRecentCards) {
  Card* second = addCard(stack);
  Card* third = addCard(stack);
  ASSERT_EQ(stack->openWindow(stack->rect, kWindowModeEditable, nullptr, 0, 0), 1);
  struct Case {
    const char* what;
    uint32_t keysym;
    uint16_t modifiers;
    Card* expected;
  };
  // The cases build on one another: each starts on the card the one before it ended on. Left and
  // right moves are recorded as cards seen, so "up" after them goes back to third; up and down
  // walk that record.
  const Case cases[] = {
      {"right: the next card", 0xFF53, 0, second},
      {"right again", 0xFF53, 0, third},
      {"control-left: the first card", 0xFF51, 2, first},
      {"control-right: the last card", 0xFF53, 2, third},
      {"left: the previous card", 0xFF51, 0, second},
      {"up: back to the card seen before", 0xFF52, 0, third},
      {"down: forth again", 0xFF54, 0, second},
      {"control-up: the oldest card seen", 0xFF52, 2, first},
      {"control-down: the newest card seen", 0xFF54, 2, second},
  };
  for (const Case& c : cases) {
    // The modifiers are a global read by the key handling, not an argument, so they are set before
    // each key and cleared after the loop.
    gModifierKeys = c.modifiers;
    EXPECT_TRUE(stack->keyDown("", c.keysym)) << c.what;
    EXPECT_EQ(stack->currentCard, c.expected) << c.what;
  }
  gModifierKeys = 0;
  // Showing cards in turn goes from card to card, round the ring.
  stack->showCards(2);
  EXPECT_EQ(stack->currentCard, first);
  stack->showCards(0);
  EXPECT_EQ(stack->currentCard, first);
  stack->close();
}

TEST_F(StackWindowTest, ADrawerIsPlacedBesideItsParentRemembersItAndFollowsItsMoves) {
  NativeWindow parentWindow;
  stack->rect = Rect{100, 100, 300, 200};
  ASSERT_EQ(stack->openWindow(stack->rect, kWindowModeEditable, nullptr, 0, 0), 1);
  // The open above leaves the stack without a window, so one is set by hand for the drawer to find
  // as its parent's.
  stack->window = &parentWindow;
  Stack* drawer = addMainStack("Drawer");
  addCard(drawer);
  drawer->rect = Rect{0, 0, 80, 500};
  drawer->flags |= kStackFlagBit27;  // kept where it is placed, off the screen's edges or not
  ASSERT_EQ(drawer->openWindow(stack->rect, kWindowModeDrawer, stack, 4, 0), 1);
  // The drawer's own 500 is cut to the parent's 200.
  EXPECT_EQ(drawer->rect.height, 200);  // no taller than its parent
  // To the right of the parent: its left edge, its width and a gap of 18 give 418.
  EXPECT_EQ(drawer->rect.x, 100 + 300 + 18);
  EXPECT_EQ(drawer->rect.y, 100);
  EXPECT_EQ(drawer->getParentWindow(), &parentWindow);

  // The window system moved the parent: the drawer is brought up to date with it.
  platform->shownRect = Rect{10, 20, 300, 200};
  stack->syncRectWithWindow(true);
  EXPECT_EQ(stack->rect.x, 10);
  EXPECT_EQ(drawer->rect.x, 10);
  platform->shownRect = Rect{-1, -1, 0, 0};

  // The window is a local of this test, while the stack lives on until TearDown, so the pointer
  // has to be cleared before the test ends.
  stack->window = nullptr;  // no stack owns the window any more: it is forgotten
  EXPECT_EQ(drawer->getParentWindow(), nullptr);
  drawer->close();
  stack->close();
}

}  // namespace

namespace {

// Setting iconic on an open stack without a window iconifies and restores it at once, with its
// messages and the count of iconified stacks; on a closed stack it is only stored.
TEST_F(StackWindowTest, SettingIconicIconifiesAnOpenStackAndOnlyStoresItForAClosedOne) {
  // Sets the property from text, as "true" or "false"; a result of 1 means it was accepted.
  auto setIconic = [&](const char* text) {
    ScriptValue value(stack, nullptr, nullptr);
    value.setText(StringRef::fromCString(text));
    return stack->setProperty(0, kPropertyIconic, value, StringRef(), StringRef(), false);
  };
  ASSERT_EQ(stack->openWindow(stack->rect, kWindowModeAsBefore, nullptr, 0, 0), 1);
  listen(first, "card", {kMessageStackIconified, kMessageStackUniconified});
  // The count is a global over all stacks, so it is compared with its value before and not with 0.
  const uint32_t before = gIconifiedStackCount;
  EXPECT_EQ(setIconic("true"), 1);
  EXPECT_TRUE(stack->isIconified());
  EXPECT_EQ(gIconifiedStackCount, before + 1);
  EXPECT_EQ(setIconic("true"), 1);  // unchanged: nothing more
  EXPECT_EQ(gIconifiedStackCount, before + 1);
  EXPECT_EQ(setIconic("false"), 1);
  EXPECT_FALSE(stack->isIconified());
  EXPECT_EQ(gIconifiedStackCount, before);
  // One message each way, although the property was set three times: the repeated "true" sent
  // none.
  EXPECT_EQ(heard,
            (std::vector<std::string>{"card " + std::string(engineMessageName(kMessageStackIconified)),
                                      "card " + std::string(engineMessageName(kMessageStackUniconified))}));
  stack->close();
  // Emptied so that the last check covers the closed stack alone. There the state is remembered,
  // but the count and the messages belong to open stacks.
  heard.clear();
  EXPECT_EQ(setIconic("true"), 1);
  EXPECT_TRUE(stack->isIconified());
  EXPECT_EQ(gIconifiedStackCount, before);
  EXPECT_TRUE(heard.empty());
}

}  // namespace
