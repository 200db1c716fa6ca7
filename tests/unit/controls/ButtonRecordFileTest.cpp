// Buttons in stack files: a stack of buttons of every style and menu mode, with labels, icons, a
// hover icon, menu texts, shortcuts, families and per-card hilites, is the checked-in fixture; it
// reads back the same and writes back byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "../support/StackFileFolder.h"
#include "ButtonRecordSupport.h"
#include "controls/Button.h"
#include "images/Image.h"
#include "objects/Card.h"
#include "objects/CardData.h"
#include "objects/Group.h"
#include "objects/Pickle.h"
#include "objects/Stack.h"
#include "shell/Allocator.h"
#include "values/ArrayValue.h"
#include "values/Variable.h"

namespace {

// Builds one stack of buttons in memory and checks it against files: saved, it must equal the
// fixture, and the fixture, loaded into a new application, must describe and save the same. The
// other tests start from the same buildStack and cover purged hilites, a deleted icon image and
// pickles. Object ids are handed out as buildStack runs and end up in the saved bytes, so adding
// or reordering objects there changes both fixtures. The tests work on the globals gApplication
// and gDefaultStack.
const std::string kFixture = XK_SOURCE_DIR "/tests/fixtures/stacks/buttons.xk";
const std::string kCardPickle = XK_SOURCE_DIR "/tests/fixtures/pickle/buttons-card.xkp";

// Everything the record keeps of a button, as one line.
std::string describe(const Button& b) {
  // An absent text shows as "-" and an empty one as nothing, so the two stay distinguishable in
  // the comparison; only a null name is shown as empty.
  std::string d = std::string(b.name ? b.name : "") + " flags=" + std::to_string(b.flags) +
                  " rect=" + std::to_string(b.rect.x) + "," + std::to_string(b.rect.y) + "," +
                  std::to_string(b.rect.width) + "," + std::to_string(b.rect.height);
  d += " label=" + (b.label ? std::string(b.label, b.labelLength) : "-");
  d += " width=" + std::to_string(b.labelWidth);
  for (int16_t m : {b.leftMargin, b.rightMargin, b.topMargin, b.bottomMargin}) d += " m" + std::to_string(m);
  d += " stack=" + std::string(b.menuStackName ? b.menuStackName : "-");
  d += " menu=" + (b.menuText ? std::string(b.menuText, b.menuTextLength) : "-");
  d += " family=" + std::to_string(b.family) + " mouse=" + std::to_string(b.menuMouseButton);
  d += " mode=" + std::to_string(b.menuMode) + " history=" + std::to_string(b.menuHistory);
  d += " lines=" + std::to_string(b.menuListLines);
  d += " keys=" + (b.acceleratorText ? std::string(b.acceleratorText, b.acceleratorTextLength) : "-");
  d += " key=" + std::to_string(b.acceleratorKey) + " mods=" + std::to_string(b.acceleratorModifiers);
  d += " mnemonic=" + std::to_string(b.mnemonicIndex) + " icons=";
  // Goes through getIconId and not the icons array, which is null for a button without icons.
  for (int slot = kIconArmed; slot <= kIconHover; ++slot) d += std::to_string(b.getIconId(slot)) + ",";
  // The hilites are listed in ring order, so a changed order counts as a difference even when the
  // values agree.
  d += " states=" + hiliteStates(b);
  return d;
}

// Calls the function with every button of the stack's controls and their groups' children.
template <class Function>
void forEachButton(Stack* stack, Function&& function) {
  // A lambda cannot name itself, so it receives itself as self to descend into groups; the
  // explicit void return type is what lets it call itself before its body is complete.
  auto walk = [&](auto& self, Control* ring) -> void {
    // The controls form a ring: a null start means none, and the walk ends on coming back to the
    // start. The function must therefore not unlink or delete the button it is given.
    if (Control* c = ring) do {
        if (c->getType() == kButtonType) function(static_cast<Button*>(c));
        if (c->getType() == kGroupType) self(self, static_cast<Group*>(c)->children);
        c = c->nextAs<Control>();
      } while (c != ring);
  };
  walk(walk, stack->controls);
}

Button* findButton(Stack* stack, const char* buttonName) {
  Button* found = nullptr;
  forEachButton(stack, [&](Button* b) {
    // With equal names the last one met wins, and strcmp needs a name that is not null; buildStack
    // names every button, each differently.
    if (std::strcmp(b->name, buttonName) == 0) found = b;
  });
  return found;
}

std::map<std::string, std::string> describeAll(Stack* stack) {
  std::map<std::string, std::string> all;
  // Keyed by name, so two buttons of one name would collapse into one entry and hide a difference.
  forEachButton(stack, [&](Button* b) { all[b->name] = describe(*b); });
  return all;
}

class ButtonRecordFileTest : public StackFileFolderTest {
 protected:
  Button* add(const char* buttonName, uint32_t styleFlags, BaseObject* owner) {
    Button* b = new Button();
    b->id = stack->newObjectId();
    b->setName(StringRef::fromCString(buttonName));
    // Assigned, not added to the constructor's flags, so the saved flags depend on this line and
    // the caller's styleFlags alone.
    b->flags = kVisible | kButtonShowLabel | kButtonAutoHilite | kButtonSharedHilite | styleFlags;
    // Five buttons to a row, by the running count: the seventh has count 6, so column 1 and row 1,
    // at x 100 and y 40.
    b->rect = Rect{int16_t(10 + 90 * (count % 5)), int16_t(10 + 30 * (count / 5)), 80, 24};
    ++count;
    if (owner->getType() == kGroupType) {
      static_cast<Group*>(owner)->addChild(b);
    } else {
      // On a card the owner and the registration are set here, before addControl; for a group,
      // addChild is the only call made.
      b->owner = owner;
      stack->registerObject(b);
      static_cast<Card*>(owner)->addControl(b, false);
    }
    return b;
  }

  // Two cards sharing a background with a per-card and a shared button; on the first card every
  // style and look, every menu mode, and buttons with icons (one of them a real image), a label
  // with its width, margins, mnemonic, shortcut and default ring, and property sets.
  void buildStack() {
    stack = new Stack();
    stack->setName(StringRef::fromCString("Buttons"));
    gApplication->addStack(stack);
    stack->owner = gApplication;
    gDefaultStack = stack;
    for (int i = 0; i < 2; ++i) {
      Card* card = new Card();
      card->id = stack->newObjectId();
      card->owner = stack;
      card->rect = Rect{0, 0, 480, 360};
      card->appendTo(stack->cards);
    }
    first = stack->cards;
    second = first->nextAs<Card>();
    stack->currentCard = first;
    Group* background = new Group();
    background->id = stack->newObjectId();
    background->setName(StringRef::fromCString("background"));
    background->owner = first;
    // The flag has to go because the same group is added to both cards below.
    background->flags &= ~kGroupCardOnly;
    stack->registerObject(background);
    first->addControl(background, false);
    second->addControl(background, false);

    Button* perCard = add("per card", kButtonStyleCheckBox, background);
    // Without the shared flag each card id gets a hilite entry of its own; with it, as for the
    // next button, there is a single entry under card id 0.
    perCard->flags &= ~kButtonSharedHilite;
    perCard->family = 3;
    (void)perCard->setHiliteState(first->id, 1);
    (void)perCard->setHiliteState(second->id, 1);
    (void)perCard->setHiliteState(first->id, 0);  // card 1's entry stays, off, ahead of card 2's
    Button* shared = add("shared", kButtonStyleCheckBox, background);
    (void)shared->setHiliteState(0, 1);

    const std::pair<const char*, uint32_t> styles[] = {
        {"standard", 0xE0000260}, {"transparent", 0x200},    {"shadow", 0xE00002E0}, {"opaque", 0x60000240},
        {"round", 0x40000261},    {"style two", 0xE0000262}, {"check box", 3},       {"radio", 4},
        {"oval", 0x40000006},     {"rectangle", 0xE0000267},
    };
    for (const auto& [styleName, styleFlags] : styles) {
      Button* b = add(styleName, styleFlags, first);
      if (b->getStyle() == kButtonStyleRadio) b->flags &= ~kButtonSharedHilite;
    }

    // setButtonText fills only the text and its length, so the flag that marks a menu text is
    // given by hand; the same goes for the list lines and label flags below.
    const uint32_t menu = 0x20000265 | kButtonHasMenuText;
    Button* tabs = add("tabs", menu, first);
    tabs->menuMode = kMenuModeTabs;
    setButtonText(tabs->menuText, tabs->menuTextLength, "One\nTwo\n(Three");
    tabs->menuHistory = 2;
    Button* pulldown = add("pulldown", menu, first);
    pulldown->menuMode = kMenuModePulldown;
    setButtonText(pulldown->menuText, pulldown->menuTextLength, "Open/O\nClose\n-\nQuit/Q");
    pulldown->menuMouseButton = 3;
    Button* popup = add("popup", menu | kButtonHasMenuListLines, first);
    popup->menuMode = kMenuModePopup;
    setButtonText(popup->menuText, popup->menuTextLength, "a\nb");
    popup->menuListLines = 8;
    Button* option = add("option", menu, first);
    option->menuMode = kMenuModeOption;
    setButtonText(option->menuText, option->menuTextLength, "Red\nGreen\nBlue");
    option->menuHistory = 3;
    Button* cascade = add("cascade", 0x20000265, first);
    cascade->menuMode = kMenuModeCascade;
    cascade->menuStackName = duplicateCString("Submenu");
    Button* combo = add("combo", menu | kButtonHasLabel, first);
    combo->menuMode = kMenuModeCombo;
    setButtonText(combo->menuText, combo->menuTextLength, "first\nsecond");
    setButtonText(combo->label, combo->labelLength, "typed");
    // Modes up to five are stored unchanged and higher ones one lower, so this covers a low mode
    // other than tabs.
    Button* unnamedMode = add("mode three", 0x20000265, first);
    unnamedMode->menuMode = 3;

    Image* picture = new Image();
    picture->id = stack->newObjectId();
    picture->setName(StringRef::fromCString("picture"));
    picture->rect = Rect{400, 300, 32, 32};
    picture->owner = first;
    stack->registerObject(picture);
    first->addControl(picture, false);
    Button* iconic = add("icons", kButtonShowIcon | kButtonHasIcons, first);
    iconic->icons = static_cast<uint32_t*>(allocateMemory(kIconWords * sizeof(uint32_t)));
    // The index is the slot: slot 4, the normal icon, holds the id of the real image made above,
    // which ADeletedIconImageIsNoLongerShown looks up. Slot 0 stays 0.
    const uint32_t ids[kIconWords] = {0, 101, 102, 103, picture->id, 105, 106};
    std::memcpy(iconic->icons, ids, sizeof ids);

    Button* labelled =
        add("labelled", 0xE0000260 | kButtonHasLabel | kButtonHasLabelWidth | kButtonDefault, first);
    setButtonText(labelled->label, labelled->labelLength, "Press me");
    labelled->labelWidth = 40;
    // Four different values, so that two margins swapped in saving or loading would show.
    labelled->leftMargin = 1, labelled->rightMargin = 2, labelled->topMargin = 3, labelled->bottomMargin = 4;
    labelled->mnemonicIndex = 2;
    setButtonText(labelled->acceleratorText, labelled->acceleratorTextLength, "Ctrl+K");
    labelled->acceleratorKey = 'k';
    labelled->acceleratorModifiers = 2;
    // The older record packs the family into the upper four bits of a byte, where 15 is the
    // largest value that fits.
    labelled->family = 15;
    Button* named = add("named key", 0xE0000260, first);
    named->acceleratorKey = 0xFF0D;  // a keysym: Return
    named->acceleratorModifiers = 5;

    // Property sets with elements bring the extended block without a hover icon.
    Button* sets = add("sets", 0xE0000260, first);
    Variable* set = sets->obtainDefaultPropertySet();
    // ASSERT_TRUE returns from the function it stands in, so buildStack must stay void.
    ASSERT_TRUE(set->value.makeArray());
    // The element does not exist yet; the lookup is asked to create it, and its result is used at
    // once without a null check.
    set->value.array->lookup(StringRef::fromCString("colour"), true, true)
        ->value.setText(StringRef::fromCString("teal"));
    Variable* layout = sets->addPropertySet(StringRef::fromCString("layout"));
    ASSERT_TRUE(layout->value.makeArray());
    layout->value.array->lookup(StringRef::fromCString("gap"), true, true)->value.setNumber(6);
  }

  Stack* stack = nullptr;
  Card* first = nullptr;
  Card* second = nullptr;
  int count = 0;
};

// The fixture is what the stack above writes; XK_UPDATE_FIXTURES=1 writes it anew.
TEST_F(ButtonRecordFileTest, TheFixtureIsTheStackOfButtonsAndWritesBackByteForByte) {
  buildStack();
  const std::string written = path("buttons.xk");
  ASSERT_EQ(gApplication->saveStackFile(stack, StringRef::fromCString(written.c_str())), 0) << result();
  // Runs before the comparison, so with the variable set the fixture is replaced first and the
  // next check compares the file with its own copy.
  if (std::getenv("XK_UPDATE_FIXTURES")) writeWholeTestFile(kFixture, readWholeTestFile(written));
  EXPECT_EQ(readWholeTestFile(written), readWholeTestFile(kFixture));
  const std::map<std::string, std::string> built = describeAll(stack);
  // The ids are copied out now because the cards go with the application deleted next; stack,
  // first and second must not be used after that.
  const uint32_t firstId = first->id, secondId = second->id;

  delete gApplication;
  gApplication = new Application();
  // It still points at the stack of the old application.
  gDefaultStack = nullptr;
  Stack* loaded = nullptr;
  ASSERT_EQ(gApplication->openStackFile(StringRef::fromCString(kFixture.c_str()), loaded), 0) << result();
  ASSERT_NE(loaded, nullptr);
  // Taken before the getHilite calls below, which reorder the hilite ring that the descriptions
  // list.
  const std::map<std::string, std::string> read = describeAll(loaded);
  // Equal counts, together with the lookup of every built name, rule out extra buttons as well as
  // missing ones.
  ASSERT_EQ(read.size(), built.size());
  for (const auto& [buttonName, description] : built) EXPECT_EQ(read.at(buttonName), description);

  // Read from the file: the mode stored one lower, the chosen lines, the per-card hilites.
  const auto find = [&](const char* buttonName) { return findButton(loaded, buttonName); };
  EXPECT_EQ(find("cascade")->menuMode, kMenuModeCascade);
  EXPECT_EQ(find("option")->menuHistory, 3);
  EXPECT_EQ(find("tabs")->menuHistory, 2);
  Button* perCard = find("per card");
  // Reading a hilite moves its entry to the front: card 1's is read last, as opening it did.
  EXPECT_TRUE(perCard->getHilite(secondId));
  // Must come after the question for card 2. The ring starts as card 1, card 2; reading card 2
  // makes it 2, 1, and reading card 1 makes it 1, 2 again, which the byte comparison after the
  // second save relies on.
  EXPECT_FALSE(perCard->getHilite(firstId));
  EXPECT_TRUE(find("shared")->getHilite(secondId));
  EXPECT_EQ(find("sets")->icons, nullptr) << "no hover icon, no icon block";

  const std::string again = path("again.xk");
  ASSERT_EQ(gApplication->saveStackFile(loaded, StringRef::fromCString(again.c_str())), 0) << result();
  EXPECT_EQ(readWholeTestFile(again), readWholeTestFile(kFixture));
}

TEST_F(ButtonRecordFileTest, HilitesOfCardsWithoutTheButtonArePurged) {
  buildStack();
  Card* third = new Card();
  third->id = stack->newObjectId();
  third->owner = stack;
  third->appendTo(stack->cards);
  Button* perCard = findButton(stack, "per card");
  (void)perCard->setHiliteState(third->id, 1);  // the third card does not hold the background
  (void)perCard->setHiliteState(99999, 1);      // no card has that id
  Button* shared = findButton(stack, "shared");
  // The flag is lifted only long enough to plant an entry for card 2 beside the shared one under
  // id 0, as a leftover the purge has to find.
  shared->flags &= ~kButtonSharedHilite;
  (void)shared->setHiliteState(second->id, 1);
  shared->flags |= kButtonSharedHilite;
  // Besides unused groups this drops stale hilites: card 3 exists but does not hold the button,
  // 99999 names no card, and a shared button keeps only its entry for id 0.
  stack->purgeUnusedGroups();
  EXPECT_EQ(hiliteStates(*perCard), std::to_string(first->id) + ":0 " + std::to_string(second->id) + ":1 ");
  EXPECT_EQ(hiliteStates(*shared), "0:1 ");
}

TEST_F(ButtonRecordFileTest, ADeletedIconImageIsNoLongerShown) {
  buildStack();
  Button* iconic = findButton(stack, "icons");
  Image* picture =
      static_cast<Image*>(stack->findObjectById(kImageType, iconic->getIconId(kIconNormal), false));
  ASSERT_NE(picture, nullptr);
  // Opening is what sets iconImage and ties the button to the image, so it has to come before the
  // delete.
  iconic->open();
  ASSERT_EQ(iconic->iconImage, picture);
  delete picture;
  EXPECT_EQ(iconic->iconImage, nullptr);
  iconic->close();  // leaves no listener list it is no longer on
}

TEST_F(ButtonRecordFileTest, PicklesOfAButtonAndOfItsCardReadBack) {
  buildStack();
  std::string bytes;
  // The card id picks whose hilite goes into the pickle; card 1's entry, which is off, must not
  // appear.
  ASSERT_TRUE(pickleObject(findButton(stack, "per card"), second->id, bytes));
  std::vector<BaseObject*> objects;
  ASSERT_TRUE(readPickles(StringRef(bytes.data(), static_cast<uint32_t>(bytes.size())), stack, objects));
  ASSERT_EQ(objects.size(), 1u);
  ASSERT_EQ(objects[0]->getType(), kButtonType);
  EXPECT_EQ(hiliteStates(*static_cast<Button*>(objects[0])), "0:1 ") << "card 2's hilite, as card id 0";
  deletePickledObject(objects[0]);

  // The card's pickle, with every button of the first card, seeds the pickle fuzzer;
  // XK_UPDATE_FIXTURES=1 writes it anew.
  ASSERT_TRUE(pickleObject(first, first->id, bytes));
  if (std::getenv("XK_UPDATE_FIXTURES")) writeWholeTestFile(kCardPickle, bytes);
  EXPECT_EQ(bytes, readWholeTestFile(kCardPickle));
  // Drops the pointer just freed, so that the count and objects[0] below speak of the second
  // reading alone.
  objects.clear();
  ASSERT_TRUE(readPickles(StringRef(bytes.data(), static_cast<uint32_t>(bytes.size())), stack, objects));
  ASSERT_EQ(objects.size(), 1u);
  deletePickledObject(objects[0]);
}

}  // namespace
