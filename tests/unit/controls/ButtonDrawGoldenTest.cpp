// Buttons painted headless on a card in looks 2, 4 and 5 and compared with golden images: every
// style plain, hilited, disabled and focused, a default button, an icon above its label, tabs
// with a disabled tab and the pulldown, option, combo and cascade frames; and where a check
// box's label starts.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "../objects/MessageWorld.h"
#include "../support/CardGolden.h"
#include "controls/Button.h"
#include "controls/ButtonMarks.h"
#include "images/Image.h"
#include "objects/Card.h"
#include "platform/FontService.h"
#include "platform/Platform.h"
#include "platform/ThemeRenderer.h"
#include "shell/Allocator.h"

namespace {

// The flags each style keyword sets, with the style code.
constexpr uint32_t kStandard = 0xE0000260, kTransparent = 0x200, kOpaque = 0x60000240, kShadow = 0xE00002E0,
                   kRoundRect = 0x40000261, kOval = 0x40000006, kRectangle = 0xE0000267, kCheckBox = 3,
                   kRadio = 4, kMenu = 0x20000265;

class ButtonDrawTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    ASSERT_TRUE(createMarkImages());
  }
  void TearDown() override {
    if (card && card->openCount) card->close();
    destroyMarkImages();
    gLookCode = kLookPlain;
    MessageTest::TearDown();
  }
  void makeCard(uint16_t look, int16_t width, int16_t height) {
    gLookCode = look;
    stack = addMainStack("Buttons");
    stack->rect = Rect{0, 0, static_cast<uint16_t>(width), static_cast<uint16_t>(height)};
    card = addCard(stack);
    card->setSize(width, height);
    ASSERT_TRUE(card->setColorSlot(kFillSlot, StringRef::fromCString("224,224,224")));
  }
  // A button on the card with the flags of a style keyword (which clears the style, border,
  // fill, shadow and alignment bits first), named as its label.
  Button* addButton(const Rect& r, uint32_t styleFlags, const char* name) {
    Button* b = addControl(stack, card);
    b->rect = r;
    b->flags = (b->flags & ~uint32_t{0x6E7}) | styleFlags | kHasOwnFont;
    if ((styleFlags & kStyleMask) == kButtonStyleRadio) b->flags &= ~kButtonSharedHilite;
    b->fontIndex = stack->findOrAddFont("DejaVu Sans", 12, kPlainTextStyle);
    b->setName(StringRef::fromCString(name));
    card->addControl(b, false);
    return b;
  }
  static void setMenu(Button* b, uint8_t mode, const char* text, uint16_t chosen) {
    const auto length = static_cast<uint32_t>(std::strlen(text));
    b->menuText = static_cast<char*>(allocateMemory(length + 1));
    std::memcpy(b->menuText, text, length + 1);
    b->menuTextLength = static_cast<uint16_t>(length);
    b->flags |= kButtonHasMenuText;
    b->menuMode = mode;
    b->menuHistory = chosen;
    (void)b->updateLabelFromMenu();
  }
  // Gives the (open) button the focus, its rectangle grown as receiving the focus grows it.
  static void focus(Button* b) {
    const int32_t before = b->getFocusBorderWidth();
    b->stateFlags |= kHasFocus;
    b->rect = insetRect(b->rect, before - b->getFocusBorderWidth());
  }

  // Every style in four columns (plain, hilited, disabled, focused), then the default button,
  // the menus and an icon button.
  void buildEveryStyle() {
    const struct {
      uint32_t flags;
      const char* name;
    } styles[] = {{kStandard, "Standard"}, {kTransparent, "Clear"}, {kOpaque, "Opaque"},
                  {kShadow, "Shadow"},     {kRoundRect, "Round"},   {kOval, "Oval"},
                  {kRectangle, "Rect"},    {kCheckBox, "Check"},    {kRadio, "Radio"}};
    Button* grid[9][4];
    for (int row = 0; row < 9; ++row)
      for (int column = 0; column < 4; ++column)
        grid[row][column] = addButton(
            Rect{static_cast<int16_t>(10 + column * 100), static_cast<int16_t>(10 + row * 30), 90, 22},
            styles[row].flags, styles[row].name);
    grid[0][0]->mnemonicIndex = 2;  // the "t" underlined (not in look 4)
    for (auto& row : grid) row[2]->flags |= kDisabled;
    Button* ring = addButton(Rect{14, 289, 82, 18}, kStandard, "Default");
    ring->flags |= kButtonDefault;
    Button* pulldown = addButton(Rect{110, 285, 90, 22}, kMenu, "File");
    setMenu(pulldown, kMenuModePulldown, "Open\nClose", 1);
    Button* option = addButton(Rect{210, 285, 90, 22}, kMenu, "Option");
    setMenu(option, kMenuModeOption, "Apple\nPear", 2);
    Button* combo = addButton(Rect{310, 285, 90, 22}, kMenu, "Combo");
    setMenu(combo, kMenuModeCombo, "One\nTwo", 1);
    Button* cascade = addButton(Rect{10, 320, 90, 22}, kMenu | kButtonAutoArm, "More");
    setMenu(cascade, kMenuModeCascade, "Sub", 1);
    Button* tabs = addButton(Rect{110, 315, 290, 70}, kMenu, "Tabs");
    setMenu(tabs, kMenuModeTabs, "One\nTwo\n(Three\nFour", 2);
    // A centred icon sits above its label.
    auto* picture = addControl<Image>(stack, card);
    ASSERT_TRUE(picture->setStoredBytes(StringRef(kRadioMarkGifs[2].bytes, kRadioMarkGifs[2].size)));
    picture->flags &= ~kVisible;
    card->addControl(picture, false);
    Button* icon = addButton(Rect{10, 350, 90, 40}, kTransparent, "Icon");
    icon->icons = static_cast<uint32_t*>(allocateMemory(kIconWords * sizeof(uint32_t)));
    std::memset(icon->icons, 0, kIconWords * sizeof(uint32_t));
    icon->icons[kIconNormal] = picture->id;
    icon->flags |= kButtonShowIcon | kButtonHasIcons;
    card->open();
    for (auto& row : grid) {
      row[1]->setHilite(0, 1);
      focus(row[3]);
    }
  }

  Stack* stack = nullptr;
  Card* card = nullptr;
};

TEST_F(ButtonDrawTest, EveryStyleAndMenuFrameInLook2) {
  makeCard(kLookPlain, 410, 400);
  buildEveryStyle();
  EXPECT_TRUE(cardMatchesGolden(stack, "button-look2"));
}

TEST_F(ButtonDrawTest, EveryStyleAndMenuFrameInLook4) {
  makeCard(kLookFlat, 410, 400);
  buildEveryStyle();
  EXPECT_TRUE(cardMatchesGolden(stack, "button-look4"));
}

TEST_F(ButtonDrawTest, EveryStyleAndMenuFrameInLook5) {
  makeCard(kLookClassic, 410, 400);
  buildEveryStyle();
  EXPECT_TRUE(cardMatchesGolden(stack, "button-look5"));
}

// The first column at or right of `from` in the rows of the rectangle that has a dark pixel
// (a glyph of the label), or -1.
int firstDarkColumn(const Bitmap& bits, const Rect& r, int from) {
  for (int x = from; x < rectRight(r); ++x)
    for (int y = r.y; y < rectBottom(r); ++y) {
      const uint32_t pixel = reinterpret_cast<const uint32_t*>(bits.data + y * bits.bytesPerRow)[x];
      if (((pixel >> 16) & 0xFF) < 0x60 && ((pixel >> 8) & 0xFF) < 0x60 && (pixel & 0xFF) < 0x60) return x;
    }
  return -1;
}

TEST_F(ButtonDrawTest, ALeftAlignedCheckBoxLabelStartsTheMarkAndTheLeftMarginFurtherRight) {
  const struct {
    uint16_t look;
    int16_t leftMargin;
    int shift;  // look 5 moves the first line one pixel left
  } cases[] = {{kLookPlain, 4, 0}, {kLookPlain, 10, 0}, {kLookFlat, 4, 0}, {kLookClassic, 4, -1}};
  for (const auto& c : cases) {
    for (bool marksOnlyWhenHilited : {false, true}) {
      SCOPED_TRACE(std::to_string(c.look) + " margin " + std::to_string(c.leftMargin) +
                   (marksOnlyWhenHilited ? " marks only when hilited" : ""));
      makeCard(c.look, 200, 70);
      // A left-aligned transparent button shows where the label starts without the mark.
      Button* reference = addButton(Rect{10, 5, 150, 22}, kTransparent & ~uint32_t{kAlignmentMask}, "Hx");
      Button* box = addButton(Rect{10, 40, 150, 22}, kCheckBox, "Hx");
      for (Button* b : {reference, box}) b->leftMargin = c.leftMargin;
      if (marksOnlyWhenHilited) box->flags |= kButtonMarksOnlyWhenHilited;
      card->open();
      Pixmap picture = gPlatform->createPixmap(200, 70, 0, 0);
      ASSERT_NE(picture, nullptr);
      ASSERT_TRUE(stack->paintCardInto(picture, card->rect));
      const Rect mark = markBox(box->rect, box->leftMargin);
      const int plainStart = firstDarkColumn(picture->bits, reference->rect, reference->rect.x);
      const int boxed = firstDarkColumn(picture->bits, box->rect, box->rect.x);
      const int labelStart = firstDarkColumn(picture->bits, box->rect, rectRight(mark) + 1);
      EXPECT_EQ(labelStart - plainStart, c.leftMargin + kMarkSize + c.shift);
      // The empty box is drawn only without marksOnlyWhenHilited.
      EXPECT_EQ(boxed == labelStart, marksOnlyWhenHilited) << boxed;
      gPlatform->destroyPixmap(picture);
      card->close();
    }
  }
}

// Pixels of the rectangle that differ from the colour.
int countUnlike(const Bitmap& bits, const Rect& r, uint32_t rgb) {
  int n = 0;
  for (int y = r.y; y < rectBottom(r); ++y)
    for (int x = r.x; x < rectRight(r); ++x)
      n += (reinterpret_cast<const uint32_t*>(bits.data + y * bits.bytesPerRow)[x] & 0xFFFFFF) != rgb;
  return n;
}

TEST_F(ButtonDrawTest, SeparatorsShowNoLabelAndAChosenLineBeyondTheTabsRaisesNoTab) {
  makeCard(kLookPlain, 200, 150);
  Button* item = addButton(Rect{10, 5, 150, 22}, kRectangle, "Hx");
  Button* separator = addButton(Rect{10, 30, 150, 22}, kRectangle, "Hx");
  separator->menuItemKind = 2;
  Button* chosen = addButton(Rect{10, 60, 150, 36}, kMenu, "Tabs");
  setMenu(chosen, kMenuModeTabs, "One\nTwo", 2);
  Button* beyond = addButton(Rect{10, 105, 150, 36}, kMenu, "Tabs");
  setMenu(beyond, kMenuModeTabs, "One\nTwo", 3);
  card->open();
  Pixmap picture = gPlatform->createPixmap(200, 150, 0, 0);
  ASSERT_NE(picture, nullptr);
  ASSERT_TRUE(stack->paintCardInto(picture, card->rect));
  EXPECT_NE(firstDarkColumn(picture->bits, insetRect(item->rect, 3), item->rect.x + 3), -1);
  EXPECT_EQ(firstDarkColumn(picture->bits, insetRect(separator->rect, 3), separator->rect.x + 3), -1);
  // A front tab reaches the top row of the button; tabs standing back start two pixels lower.
  const uint32_t cardColor = 0xE0E0E0;
  EXPECT_GT(
      countUnlike(picture->bits, Rect{chosen->rect.x, chosen->rect.y, chosen->rect.width, 1}, cardColor), 0);
  EXPECT_EQ(
      countUnlike(picture->bits, Rect{beyond->rect.x, beyond->rect.y, beyond->rect.width, 2}, cardColor), 0);
  EXPECT_GT(countUnlike(picture->bits,
                        Rect{beyond->rect.x, static_cast<int16_t>(beyond->rect.y + 2), beyond->rect.width, 1},
                        cardColor),
            0);
  gPlatform->destroyPixmap(picture);
}

// The rows of the rectangle that hold a dark pixel.
std::vector<int> darkRows(const Bitmap& bits, const Rect& r) {
  std::vector<int> rows;
  for (int y = r.y; y < rectBottom(r); ++y)
    if (firstDarkColumn(bits, Rect{r.x, static_cast<int16_t>(y), r.width, 1}, r.x) != -1) rows.push_back(y);
  return rows;
}

TEST_F(ButtonDrawTest, LabelLinesStandOneLineHeightApartAndTheShortcutTextSitsAtTheRight) {
  makeCard(kLookPlain, 200, 80);
  Button* b = addButton(Rect{10, 5, 150, 60}, kTransparent, "Lines");
  b->label = static_cast<char*>(allocateMemory(4));
  std::memcpy(b->label, "H\nH", 4);
  b->labelLength = 3;
  b->flags |= kButtonHasLabel;
  b->acceleratorText = static_cast<char*>(allocateMemory(2));
  std::memcpy(b->acceleratorText, "K", 2);
  b->acceleratorTextLength = 1;
  card->open();
  const char* fontName = nullptr;
  uint16_t size = 0, style = 0;
  PlatformFont* font = nullptr;
  const int lineHeight = b->getEffectiveTextStyle(fontName, size, style, font);
  Pixmap picture = gPlatform->createPixmap(200, 80, 0, 0);
  ASSERT_NE(picture, nullptr);
  EXPECT_TRUE(stack->paintCardInto(picture, card->rect));
  // The two lines, centred: the rows of each "H" are the same, one line height lower.
  const Rect middle{static_cast<int16_t>(b->rect.x + 50), b->rect.y, 50, b->rect.height};
  const std::vector<int> rows = darkRows(picture->bits, middle);
  const int first = rows.empty() ? 0 : rows.front();
  const int glyphHeight = static_cast<int>(
      std::count_if(rows.begin(), rows.end(), [&](int y) { return y < first + lineHeight; }));
  EXPECT_GT(glyphHeight, 5);
  EXPECT_EQ(rows.size(), 2u * static_cast<size_t>(glyphHeight));
  if (rows.size() > static_cast<size_t>(glyphHeight)) {
    EXPECT_EQ(rows[static_cast<size_t>(glyphHeight)], first + lineHeight);
  }
  // The shortcut text ends at the right margin, on each line.
  const int right = rectRight(b->rect) - b->rightMargin;
  const Rect end{static_cast<int16_t>(right - 12), b->rect.y, 12, b->rect.height};
  EXPECT_EQ(darkRows(picture->bits, end), rows);
  EXPECT_EQ(
      firstDarkColumn(picture->bits, Rect{static_cast<int16_t>(right), b->rect.y, 10, b->rect.height}, right),
      -1);
  gPlatform->destroyPixmap(picture);
}

}  // namespace
