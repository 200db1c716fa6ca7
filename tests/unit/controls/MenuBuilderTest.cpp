// Menus built from a button's text: levels and cascades, the items' marks, families, mnemonics and
// shortcuts, item rectangles and window sizes per look, list menus, named menu stacks, releasing
// and the search of a menu by shortcut.
#include <algorithm>
#include <cstring>
#include <string>

#include "../objects/MessageWorld.h"
#include "controls/Button.h"
#include "controls/MenuBuilder.h"
#include "objects/Card.h"
#include "objects/StackList.h"
#include "platform/FontService.h"
#include "platform/Platform.h"
#include "platform/ThemeRenderer.h"
#include "shell/Allocator.h"
#include "text/Field.h"

namespace {

// Builds menus from short texts through Button::buildMenu and checks the resulting menu stack's
// items, geometry, shortcuts and release. The helpers make a menu button on the fixture's stack
// and flatten the menu's controls into a vector or a bracketed string. The look, the held modifier
// keys, the open-stack shortcut table and the application's list of menu stacks are shared
// globals, so a test sets the look before it builds a menu and the modifiers before it searches
// for a shortcut.
constexpr uint8_t kShift = 0x1, kControl = 0x2, kAlt = 0x4;

class MenuBuilderTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    stack = addMainStack("Menus");
    stack->rect = Rect{0, 0, 400, 300};
    card = addCard(stack);
  }
  // The look is a global that outlasts the fixture, so it goes back to plain here; otherwise a
  // test that ends in look 4 or 5 would change the sizes seen by the next one.
  void TearDown() override {
    gLookCode = kLookPlain;
    MessageTest::TearDown();
  }
  // A menu button of the mode with the text, in DejaVu Sans 12, not open.
  Button* menuButton(uint8_t mode, const std::string& text, Rect r = Rect{10, 10, 120, 22}) {
    Button* b = addControl(stack, card);
    b->rect = r;
    // The style is a bit field within the flags, so the old style bits are cleared before the menu
    // style is set; or-ing alone could leave a mixture of two styles.
    b->flags = (b->flags & ~uint32_t{kStyleMask}) | kButtonStyleMenu | kHasOwnFont;
    b->fontIndex = stack->findOrAddFont("DejaVu Sans", 12, kPlainTextStyle);
    b->menuMode = mode;
    setText(b, text);
    card->addControl(b, false);
    return b;
  }
  // Takes the length from the string rather than from a terminator, and sets the has-text flag by
  // hand because the text is put straight into the button's fields. An empty string is passed on
  // in the same way, with length 0.
  static void setText(Button* b, const std::string& text) {
    EXPECT_TRUE(replaceButtonText(
        b->menuText, b->menuTextLength,
        StringRef(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()))));
    b->flags |= kButtonHasMenuText;
  }
  // Measures with the button's effective font, so the expected widths follow the font in use
  // instead of being fixed pixel counts.
  int32_t width(Button* b, const char* text) {
    return gPlatform->measureText(b->getEffectiveFont(), reinterpret_cast<const uint8_t*>(text),
                                  static_cast<uint32_t>(std::strlen(text)), false);
  }

  Stack* stack = nullptr;
  Card* card = nullptr;
};

// The item buttons of a menu stack, in order.
std::vector<Button*> itemsOf(Stack* menu) {
  std::vector<Button*> items;
  // A missing or empty menu gives an empty vector, so callers check the size before they index.
  if (!menu || !menu->controls) return items;
  Control* c = menu->controls;
  // The controls form a ring: the walk ends on coming back to the first one, and the test comes
  // last because the start already equals the end condition.
  do {
    // The cast is unchecked, so this helper is only for menus made of buttons; list menus, whose
    // first control is a field, are examined directly instead.
    items.push_back(static_cast<Button*>(c));
    c = c->nextAs<Control>();
  } while (c != menu->controls);
  return items;
}

// The tree of a menu as text: item names, a cascade's submenu in brackets after it.
std::string treeOf(Stack* menu) {
  std::string out;
  for (Button* item : itemsOf(menu)) {
    if (!out.empty()) out += ' ';
    out += item->name ? item->name : "";
    // Recurses only into cascades that have a window, so an item a holding b and c, followed by d,
    // reads "a[b c] d".
    if (item->menuMode == kMenuModeCascade && item->menuWindow) out += "[" + treeOf(item->menuWindow) + "]";
  }
  return out;
}

// A line can go at most one level deeper than the line before it, but may come back up by several.
// In "a, two tabs b, two tabs c", b opens level 1 under a, and the same two tabs then let c open
// level 2 under b, giving a[b[c]].
TEST_F(MenuBuilderTest, TabsNestItemsIntoCascadesOneLevelAtATime) {
  const struct {
    const char* text;
    const char* tree;
  } cases[] = {
      {"a\n\tb\n\tc\nd", "a[b c] d"},    {"a\n\t\tb\nc", "a[b] c"},  // two tabs after none open one level
      {"a\n\t\tb\n\t\tc", "a[b[c]]"},    {"\ta\nb", "a b"},          // no item above: no level opens
      {"a\n\tb\n\t\tc\nd", "a[b[c]] d"}, {"a\n\tb\n\t\tc\n\td", "a[b[c] d]"},
  };
  for (const auto& c : cases) {
    Button* b = menuButton(kMenuModePulldown, c.text);
    ASSERT_TRUE(b->buildMenu()) << c.text;
    EXPECT_EQ(treeOf(b->menuWindow), c.tree) << c.text;
    for (Button* item : itemsOf(b->menuWindow)) {
      if (item->menuMode != kMenuModeCascade) continue;
      EXPECT_EQ(item->getStyle(), kButtonStyleMenu);
      // The submenu's owner is the cascade item, not the top button, which is how a nested menu
      // leads back to its parent.
      EXPECT_EQ(item->menuWindow->owner, item);
      EXPECT_TRUE(item->menuWindow->isMenuStack);
    }
  }
}

// Line n carries n - 1 tabs, so each line asks for one level more than the last. The first 30
// lines fill levels 0 to 29 with one item each, and the remaining ten share level 30.
TEST_F(MenuBuilderTest, NestingPastTheDeepestLevelStaysThere) {
  std::string text;
  for (int depth = 0; depth < 40; ++depth) text += std::string(static_cast<size_t>(depth), '\t') + "x\n";
  Button* b = menuButton(kMenuModePulldown, text);
  ASSERT_TRUE(b->buildMenu());
  Stack* menu = b->menuWindow;
  int levels = 1;
  for (;;) {
    const std::vector<Button*> items = itemsOf(menu);
    Button* cascade = nullptr;
    // Each menu above the deepest has a single item, a cascade, so following it descends one
    // level; a menu without a cascade is the bottom and ends the loop.
    for (Button* item : items)
      if (item->menuMode == kMenuModeCascade) cascade = item;
    if (!cascade) {
      EXPECT_EQ(items.size(), 40u - kMenuDeepestLevel);  // lines 31 to 40 all at level 30
      break;
    }
    menu = cascade->menuWindow;
    ++levels;
  }
  // The count includes the top menu at level 0, hence one more than the deepest level number.
  EXPECT_EQ(levels, kMenuDeepestLevel + 1);
}

TEST_F(MenuBuilderTest, ItemsTakeMarksFamiliesMnemonicsAndShortcuts) {
  Button* b =
      menuButton(kMenuModePulldown,
                 "!cTicked\n!rOn\n!xOff\n-\n!xOther\n(Gone\n&File/O\nSave/^#s\nHelp/F1|help\nPlain/@7\n"
                 "Wide\ttext/shift z");
  b->openCount = 1;  // shortcuts are entered for the open button's stack
  ASSERT_TRUE(b->buildMenu());
  // The button was never really opened, so the count is put back before the menu is examined and
  // released.
  b->openCount = 0;
  const std::vector<Button*> items = itemsOf(b->menuWindow);
  ASSERT_EQ(items.size(), 11u);
  EXPECT_EQ(items[0]->getStyle(), kButtonStyleCheckBox);  // a menu with marks is one of check boxes
  EXPECT_TRUE(items[0]->getHilite(0));
  EXPECT_EQ(items[1]->getStyle(), kButtonStyleRadio);
  EXPECT_TRUE(items[1]->getHilite(0));
  EXPECT_EQ(items[2]->getStyle(), kButtonStyleRadio);
  EXPECT_FALSE(items[2]->getHilite(0));
  // The radio items on both sides of the on/off difference share one family, which makes them a
  // single group of choices.
  EXPECT_EQ(items[1]->getFamily(), items[2]->getFamily());
  EXPECT_EQ(items[3]->menuItemKind, kMenuItemKindSeparator);
  EXPECT_EQ(items[3]->flags, kMenuSeparatorFlags);
  EXPECT_EQ(items[3]->rect.height, 2);
  EXPECT_NE(items[4]->getFamily(), items[2]->getFamily());  // a separator starts a new family
  EXPECT_TRUE(items[5]->flags & kDisabled);
  EXPECT_FALSE(items[6]->flags & kDisabled);
  // The index counts from 1, so the "&" before F gives 1, and 0 is left to mean no mnemonic. The
  // "&" itself does not appear in the label.
  EXPECT_EQ(items[6]->mnemonicIndex, 1);
  EXPECT_EQ(std::string(items[6]->label, items[6]->labelLength), "File");
  // Only leading tabs nest an item; a tab inside the line becomes a space in the name.
  EXPECT_EQ(std::string(items[10]->name), "Wide text");

  const struct {
    size_t item;
    const char* text;
    uint16_t key;
    uint8_t modifiers;
  } shortcuts[] = {
      {6, "Ctrl+O", 'O', kControl},
      {7, "Ctrl+Shift+s", 's', kControl | kShift},
      {8, "F1", 0xFFBE, 0},  // a named key needs no modifier
      {9, "Alt+7", '7', kAlt},
  };
  for (const auto& s : shortcuts) {
    Button* item = items[s.item];
    EXPECT_EQ(std::string(item->acceleratorText, item->acceleratorTextLength), s.text) << s.item;
    EXPECT_EQ(item->acceleratorKey, s.key) << s.item;
    EXPECT_EQ(item->acceleratorModifiers, s.modifiers) << s.item;
    // The lookup takes just the key and reads the modifiers from this global, so it has to be set
    // before each search.
    gModifierKeys = s.modifiers;
    EXPECT_EQ(gOpenStacks->findShortcut(s.key), b) << s.item;  // entered for the top button
  }
  EXPECT_EQ(items[10]->acceleratorText, nullptr);  // shift alone is no shortcut
  gModifierKeys = kControl;
  // The shortcut was written with a capital O, yet the lower-case key finds it too: letter case
  // does not matter, and Shift counts only as a modifier.
  EXPECT_EQ(gOpenStacks->findShortcut('o'), b);
  // Text after "|" is the item's tag and becomes its name, while the label keeps the text that is
  // shown.
  EXPECT_EQ(std::string(items[8]->name), "help");
  EXPECT_EQ(std::string(items[8]->label, items[8]->labelLength), "Help");
  // A single tag, here on Help, marks every item of the menu and the button itself as using tags.
  for (Button* item : items) EXPECT_EQ(item->menuUsesTags, 1);
  EXPECT_EQ(b->menuUsesTags, 1);

  b->releaseMenu(false);
  EXPECT_EQ(b->menuWindow, nullptr);
  // Control is still held from the search above, so finding nothing means that the entry was
  // removed with the menu.
  EXPECT_EQ(gOpenStacks->findShortcut('o'), nullptr);
  EXPECT_EQ(gApplication->menuStacks, nullptr);
}

TEST_F(MenuBuilderTest, OnlyPulldownsEnterShortcutsAndOptionMenusKeepTheirSyntaxAsText) {
  Button* popup = menuButton(kMenuModePopup, "Open/O");
  ASSERT_TRUE(popup->buildMenu());
  EXPECT_EQ(itemsOf(popup->menuWindow)[0]->acceleratorText, nullptr);
  gModifierKeys = kControl;
  EXPECT_EQ(gOpenStacks->findShortcut('o'), nullptr);
  Button* option = menuButton(kMenuModeOption, "&A/B\n!x");
  ASSERT_TRUE(option->buildMenu());
  const std::vector<Button*> items = itemsOf(option->menuWindow);
  // In an option menu "&" and "/" are ordinary characters, so the whole line becomes the name and
  // no mnemonic is taken from it.
  EXPECT_EQ(std::string(items[0]->name), "&A/B");
  EXPECT_EQ(items[0]->mnemonicIndex, 0);
  EXPECT_EQ(items[1]->getStyle(), kButtonStyleCheckBox);  // a line beginning with "!" still marks
}

TEST_F(MenuBuilderTest, ItemRectanglesAndWindowSizesFollowTheLook) {
  const char* text = "Open/O\n-\nQuit";
  struct Case {
    uint16_t look;
    int16_t inset;
  } cases[] = {{kLookPlain, 2}, {kLookFlat, 1}, {kLookClassic, 2}};
  for (const Case& c : cases) {
    gLookCode = c.look;
    Button* b = menuButton(kMenuModePulldown, text);
    ASSERT_TRUE(b->buildMenu());
    // The widest name and the shortcut text are measured separately and added, so the column for
    // shortcuts also widens items such as Quit that have none.
    const int32_t itemWidth = std::max(width(b, "Open"), width(b, "Quit")) + width(b, "Ctrl+O") + 12 +
                              b->leftMargin + b->rightMargin;
    const int16_t height = static_cast<int16_t>(16 + gMenuItemSpacing);  // 12 points: 16 high
    const std::vector<Button*> items = itemsOf(b->menuWindow);
    ASSERT_EQ(items.size(), 3u);
    const int16_t x = c.inset;
    // The separator takes 6 pixels in all: 2 above, 2 for itself and 2 below. With an inset of 2
    // and an item height of 20, the separator is at y 24, the last item at 28, and the window is 2
    // + 40 + 6 + 2 = 50 high.
    const Rect expected[] = {
        {x, x, static_cast<uint16_t>(itemWidth), static_cast<uint16_t>(height)},
        {x, static_cast<int16_t>(x + height + 2), static_cast<uint16_t>(itemWidth), 2},
        {x, static_cast<int16_t>(x + height + 6), static_cast<uint16_t>(itemWidth),
         static_cast<uint16_t>(height)},
    };
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(items[i]->rect.x, expected[i].x) << c.look << " " << i;
      EXPECT_EQ(items[i]->rect.y, expected[i].y) << c.look << " " << i;
      EXPECT_EQ(items[i]->rect.width, expected[i].width) << c.look << " " << i;
      EXPECT_EQ(items[i]->rect.height, expected[i].height) << c.look << " " << i;
    }
    EXPECT_EQ(b->menuWindow->rect.width, 2 * x + itemWidth) << c.look;
    EXPECT_EQ(b->menuWindow->rect.height, x + 2 * height + 6 + x) << c.look;
    // The card must be as wide as the window, since the items are laid out on the card.
    EXPECT_EQ(b->menuWindow->currentCard->rect.width, b->menuWindow->rect.width);
  }
}

TEST_F(MenuBuilderTest, MarksCascadesAndFlatOptionMenusWidenTheMenu) {
  Button* checks = menuButton(kMenuModePulldown, "!cA\nB");
  ASSERT_TRUE(checks->buildMenu());
  const int32_t plain = width(checks, "A") + 12 + 2 * gDefaultMargin;
  // The unmarked item B is checked on purpose: one marked item adds a default margin and 13 pixels
  // to every item, so that the rows stay aligned.
  EXPECT_EQ(itemsOf(checks->menuWindow)[1]->rect.width,
            std::max(width(checks, "A"), width(checks, "B")) + 12 + 2 * gDefaultMargin + gDefaultMargin + 13);

  Button* cascade = menuButton(kMenuModePulldown, "A\n\tSub");
  ASSERT_TRUE(cascade->buildMenu());
  const std::vector<Button*> top = itemsOf(cascade->menuWindow);
  EXPECT_EQ(top[0]->rect.width, width(cascade, "A") + 16 + 12 + 2 * gDefaultMargin);
  // A submenu is measured from its own items, so it does not inherit the 16 extra pixels that its
  // parent cascade gets.
  EXPECT_EQ(itemsOf(top[0]->menuWindow)[0]->rect.width, width(cascade, "Sub") + 12 + 2 * gDefaultMargin);

  Button* markedCascade = menuButton(kMenuModePulldown, "!cA\nB\n\tC");
  ASSERT_TRUE(markedCascade->buildMenu());
  // The room for marks goes into the left margin, even on a cascade that has no mark itself: its
  // usual margin plus another margin and 13.
  EXPECT_EQ(itemsOf(markedCascade->menuWindow)[1]->leftMargin, 2 * gDefaultMargin + 13);

  gLookCode = kLookFlat;
  Button* option = menuButton(kMenuModeOption, "A", Rect{0, 0, 200, 20});
  ASSERT_TRUE(option->buildMenu());
  // In look 4 the option menu's width comes from the button: 200 - 20 - 12 = 168. The comparison
  // below confirms that the text alone would need less, so the button's width is what decided.
  EXPECT_EQ(itemsOf(option->menuWindow)[0]->rect.width, 200 - 20 - 12);
  EXPECT_LT(plain, 200 - 20 - 12);
}

// The list's window is as wide as the button and 16 pixels high per visible line plus 4. Three
// lines give 52; seven lines are cut to five, which gives 84 and a scroll bar. The newline at the
// end of the first text adds no line.
TEST_F(MenuBuilderTest, ComboBoxesAndClassicOptionMenusGetAListThatScrollsPastItsLines) {
  const struct {
    uint16_t look;
    uint8_t mode;
    const char* text;
    bool scrolls;
    uint16_t lines;
    int16_t inset;
  } cases[] = {
      {kLookPlain, kMenuModeCombo, "1\n2\n3\n", false, 3, 2},
      {kLookFlat, kMenuModeCombo, "1\n2\n3\n4\n5\n6\n7", true, 5, 1},
      {kLookClassic, kMenuModeOption, "1\n2", false, 2, 1},
  };
  for (const auto& c : cases) {
    gLookCode = c.look;
    Button* b = menuButton(c.mode, c.text);
    ASSERT_TRUE(b->buildMenu()) << c.text;
    Stack* menu = b->menuWindow;
    ASSERT_NE(menu->controls, nullptr);
    ASSERT_EQ(menu->controls->getType(), kFieldType);
    const uint16_t height = static_cast<uint16_t>(c.lines * 16 + 4);
    EXPECT_EQ(menu->rect.width, b->rect.width);
    EXPECT_EQ(menu->rect.height, height) << c.text;
    EXPECT_EQ(menu->controls->rect.x, c.inset);
    EXPECT_EQ(menu->controls->rect.height, height - 2 * c.inset);
    // The button's state flag and the field's scroll bar have to agree, so both are compared with
    // the same expectation.
    EXPECT_EQ((b->stateFlags & kButtonMenuScrolls) != 0, c.scrolls) << c.text;
    EXPECT_EQ(static_cast<Field*>(menu->controls)->verticalBar != nullptr, c.scrolls) << c.text;
  }
  gLookCode = kLookPlain;
  Button* option = menuButton(kMenuModeOption, "1\n2");
  ASSERT_TRUE(option->buildMenu());
  EXPECT_EQ(option->menuWindow->controls->getType(), kButtonType);  // items outside look 5
}

TEST_F(MenuBuilderTest, WithoutTextOrAsTabsThereIsNoWindow) {
  Button* none = menuButton(kMenuModePulldown, "");
  EXPECT_FALSE(none->buildMenu());
  Button* tabs = menuButton(kMenuModeTabs, "A\nB");
  EXPECT_FALSE(tabs->buildMenu());
  // A tabs button still reports its lines, although it gets no menu window.
  EXPECT_EQ(tabs->getMenuLineCount(), 2u);
  EXPECT_EQ(tabs->menuWindow, nullptr);
  Button* push = menuButton(kMenuModePulldown, "A");
  // The mode stays pulldown and the text stays set; clearing the style bits alone is enough to
  // refuse a menu.
  push->flags &= ~uint32_t{kStyleMask};
  EXPECT_FALSE(push->buildMenu());
}

TEST_F(MenuBuilderTest, TwoByteMenusNameItemsInHostTextAndKeepTheirLabels) {
  // "Ж/O" and "-" in 16-bit units.
  const uint16_t units[] = {0x0416, '/', 'O', '\n', '-'};
  // The size is given in bytes, 10 for the five units, because 16-bit text has zero bytes inside
  // that would end a C string early.
  std::string text(reinterpret_cast<const char*>(units), sizeof units);
  Button* b = menuButton(kMenuModePulldown, "");
  MenuBuilder builder(b, kMenuItemFlags);
  // The parser is driven directly with a builder, with its two-byte argument set to true; the
  // button's own text stays empty and only receives the resulting menu window.
  parseMenuText(StringRef(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size())),
                builder, true, kMenuModePulldown);
  const std::vector<Button*> items = itemsOf(b->menuWindow);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(std::string(items[0]->name), "?");  // outside the host set
  // Label lengths count bytes, so one 16-bit character has length 2. It is read with a copy
  // because the label is a byte pointer with no promised alignment.
  ASSERT_EQ(items[0]->labelLength, 2);
  uint16_t label;
  std::memcpy(&label, items[0]->label, 2);
  EXPECT_EQ(label, 0x0416);
  ASSERT_EQ(items[0]->acceleratorTextLength, 12);  // "Ctrl+O" in 16-bit units
  uint16_t last;
  std::memcpy(&last, items[0]->acceleratorText + 10, 2);
  EXPECT_EQ(last, 'O');
  EXPECT_EQ(items[1]->menuItemKind, kMenuItemKindSeparator);
}

TEST_F(MenuBuilderTest, ShortcutsAreFoundThroughCascadesByTheHeldModifiers) {
  // More has an empty shortcut before its tag, so it can't match itself, but its tag still forms
  // part of the path to Deep.
  Button* b = menuButton(kMenuModePulldown, "Open/O\nMore/|more\n\tDeep/^#D|deep\n(Off/K");
  ASSERT_TRUE(b->buildMenu());
  const struct {
    uint16_t key;
    uint16_t held;
    const char* text;  // null: not found
    bool disabled;
  } cases[] = {
      {'o', kControl, "Open", false},  {'O', kControl, "Open", false},
      {'o', 0, nullptr, false},        {'d', kControl | kShift, "more|deep", false},
      {'d', kControl, nullptr, false}, {'k', kControl, "Off", true},
  };
  for (const auto& c : cases) {
    gModifierKeys = c.held;
    // Both outputs are reset for each case, so a search that finds nothing can't pass on the
    // previous result.
    char* text = nullptr;
    bool disabled = false;
    // A match deep in a cascade returns the names from the top down, joined by "|", as in
    // "more|deep". A disabled item is still found and is reported through the flag, leaving the
    // caller to decide what to do. The caller owns the returned text and frees it.
    EXPECT_EQ(b->menuWindow->findMenuItemByShortcut(c.key, text, disabled), c.text != nullptr) << c.key;
    EXPECT_EQ(text ? std::string(text) : "", c.text ? c.text : "") << c.key;
    EXPECT_EQ(disabled, c.disabled) << c.key;
    freeMemory(text);
  }
}

TEST_F(MenuBuilderTest, ANamedMenuStackServesUntilItGoes) {
  Stack* named = addMainStack("Choices");
  Card* namedCard = addCard(named);
  Button* item = addControl(named, namedCard);
  item->acceleratorKey = 'q';
  item->acceleratorModifiers = kControl;
  namedCard->addControl(item, false);

  Button* b = menuButton(kMenuModePulldown, "");
  b->menuStackName = duplicateCString("Choices");
  b->open();
  // The button uses the named stack itself rather than a copy, so the stack is shared and is not
  // the button's to delete.
  EXPECT_EQ(b->menuWindow, named);
  gModifierKeys = kControl;
  // The item itself is found here, unlike a menu built from text, where the lookup gives the top
  // button.
  EXPECT_EQ(gOpenStacks->findShortcut('q'), item);  // entered for the button's stack on open
  b->close();
  EXPECT_EQ(gOpenStacks->findShortcut('q'), nullptr);
  EXPECT_EQ(b->menuWindow, nullptr);
  // Closing gives up the button's claim on the stack, so the client count is back at zero while
  // the stack lives on.
  EXPECT_EQ(named->menuClientCount, 0);

  ASSERT_TRUE(b->buildMenu());
  // The stack leaves the application's list before it is deleted, so the list never points at
  // freed memory and the name can no longer be found.
  gApplication->removeStack(named);
  delete named;  // the menu-stack-gone operation
  // Deleting the stack clears the pointer in the button that was using it; without that the button
  // would keep a dangling menu window.
  EXPECT_EQ(b->menuWindow, nullptr);
  EXPECT_FALSE(b->buildMenu());  // the name finds nothing now

  freeMemory(b->menuStackName);
  b->menuStackName = duplicateCString("Nowhere");
  EXPECT_FALSE(b->buildMenu());
  // A name that matches no stack is not a script error: building just returns false.
  EXPECT_EQ(runtimeErrors(), "");
}

TEST_F(MenuBuilderTest, ReleasingKeepsAShownMenuAndCascadeMenusGoWithTheirItems) {
  Button* b = menuButton(kMenuModePulldown, "A\n\tB\n\t\tC");
  ASSERT_TRUE(b->buildMenu());
  b->stateFlags |= kButtonMenuShown;
  // With true, a release leaves a menu alone while its shown flag is set, so the window is not
  // deleted while it is in use.
  b->releaseMenu(true);
  EXPECT_NE(b->menuWindow, nullptr);
  b->stateFlags &= ~kButtonMenuShown;
  int stacks = 0;
  // The list is a ring, so the walk stops when it returns to the head; the test for a zero count
  // lets the first step through, where the head equals itself. The top menu and the submenus of A
  // and B are all on this one list, hence 3.
  for (Stack* s = gApplication->menuStacks; s && (stacks == 0 || s != gApplication->menuStacks);
       s = s->nextAs<Stack>())
    ++stacks;
  EXPECT_EQ(stacks, 3);
  b->releaseMenu(false);
  EXPECT_EQ(b->menuWindow, nullptr);
  EXPECT_EQ(gApplication->menuStacks, nullptr);  // the submenus went with their items
}

}  // namespace
