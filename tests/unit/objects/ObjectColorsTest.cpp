// Colour and pattern slots of objects: setting, removing and inheriting them, the colour a slot
// draws with, the look colours and the effective text style.
#include <string>

#include "MessageWorld.h"
#include "graphics/RecordingDrawContext.h"
#include "objects/LookColors.h"

namespace {

StringRef text(const char* t) { return StringRef::fromCString(t); }

// A colour of 24-bit components with its true-colour pixel value.
void setRgb(Color& color, uint32_t rgb) {
  // Multiplying by 257 spreads 8 bits over 16, so 0xFF becomes 0xFFFF and 0x80 becomes 0x8080.
  color.red = static_cast<uint16_t>(((rgb >> 16) & 0xFF) * 257);
  color.green = static_cast<uint16_t>(((rgb >> 8) & 0xFF) * 257);
  color.blue = static_cast<uint16_t>((rgb & 0xFF) * 257);
  color.pixel = rgb;
  color.flags = 7;
}

// The 24-bit colour a slot draws with through setDrawColor, as recorded by a rectangle fill;
// "pattern" when the slot gave a pattern.
template <class Context = RecordingDrawContext>
std::string drawnColor(BaseObject* object, int slot, bool highlighted = false, bool fromOwner = false) {
  Rect area{0, 0, 10, 10};
  Context context(&area);
  // Setting the draw colour is checked through its effect: the fill below leaves a record that
  // carries the colour or pattern in force.
  object->setDrawColor(&context, slot,
                       (highlighted ? kColorHighlighted : kColorPlain) |
                           (fromOwner ? kColorFromOwnerWhenOpaque : kColorPlain));
  context.fillRect(&area);
  const DrawRecord* last = context.rootGroup()->last;
  if (last->fill->kind != kFillSolid) return "pattern";
  char hex[8];
  std::snprintf(hex, sizeof hex, "%06X", last->fill->color.pixel & 0xFFFFFF);
  return hex;
}

class ObjectColorsTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    stack = addMainStack("Colours");
    card = addCard(stack);
    button = addControl(stack, card);
  }
  void TearDown() override {
    // The base TearDown resets the look only after deleting the objects, so it is put back here
    // first.
    gLookCode = 2;  // the start-up look
    MessageTest::TearDown();
  }
  // Returns 0, besides failing the test, when the slot has no pattern to report.
  uint32_t shownPattern(BaseObject* object, int slot) {
    uint32_t id = 0;
    EXPECT_TRUE(object->getPatternSlotId(slot, id));
    return id;
  }
  Stack* stack;
  Card* card;
  Button* button;
};

TEST_F(ObjectColorsTest, SlotsArePackedInSlotOrder) {
  ASSERT_TRUE(button->setColorSlot(5, text("#00FF00")));
  ASSERT_TRUE(button->setColorSlot(1, text("red")));
  ASSERT_TRUE(button->setColorSlot(3, text("0,0,255")));
  // Bits 1, 3 and 5 are set: 0x02 + 0x08 + 0x20 = 0x2A. The colours below stand in slot order
  // although slot 5 was set first.
  EXPECT_EQ(button->slotMask, 0x2A);
  ASSERT_EQ(button->colorCount, 3);
  EXPECT_EQ(button->colors[0].pixel, 0xFF0000u);
  EXPECT_EQ(button->colors[1].pixel, 0x0000FFu);
  EXPECT_EQ(button->colors[2].pixel, 0x00FF00u);
  EXPECT_STREQ(button->colorNames[0], "red");
  EXPECT_EQ(button->colorNames[1], nullptr) << "a colour given as numbers keeps no name";
  uint16_t index = 0;
  EXPECT_TRUE(button->findColorSlot(5, index));
  EXPECT_EQ(index, 2);
  EXPECT_FALSE(button->findColorSlot(4, index));
  EXPECT_EQ(index, 2) << "the index an unset slot would take";

  // An empty text removes the slot's colour. Bit 3 goes, 0x2A becoming 0x22, and slot 5 moves from
  // entry 2 to entry 1, so an index kept from before the removal no longer fits.
  ASSERT_TRUE(button->setColorSlot(3, text("")));
  EXPECT_EQ(button->slotMask, 0x22);
  ASSERT_EQ(button->colorCount, 2);
  EXPECT_EQ(button->colors[1].pixel, 0x00FF00u) << "the gap is closed";
}

TEST_F(ObjectColorsTest, ColourAndPatternOfOneSlotReplaceEachOther) {
  ASSERT_TRUE(button->setPatternSlot(1, text("7")));
  ASSERT_TRUE(button->setColorSlot(1, text("red")));
  EXPECT_EQ(button->slotMask, 0x2);
  ASSERT_TRUE(button->setPatternSlot(1, text("7")));
  // A slot's pattern bit lies eight above its colour bit: slot 1 is 0x2 as a colour and 0x200 as a
  // pattern. Setting one clears the other, so a slot never has both here.
  EXPECT_EQ(button->slotMask, 0x200);
  EXPECT_EQ(button->colorCount, 0);
  EXPECT_EQ(button->patternCount, 1);
}

TEST_F(ObjectColorsTest, PatternIdsStoredAndShown) {
  struct Case {
    const char* given;
    uint32_t stored, shown;
  };
  // Small ids are stored 136 higher and shown without that offset: 5 becomes 141 and 135 becomes
  // 271. 200 is stored as given but falls in the shifted range, so it shows as 200 - 136 = 64,
  // while 400 lies beyond it and shows unchanged.
  const Case cases[] = {{"5", 141, 5}, {"200", 200, 64}, {"400", 400, 400}, {"135", 271, 135}};
  // Each pass replaces the pattern of slot 2, so entry 0 stays the one to look at.
  for (const Case& c : cases) {
    ASSERT_TRUE(button->setPatternSlot(2, text(c.given))) << c.given;
    EXPECT_EQ(button->patternIds[0], c.stored) << c.given;
    EXPECT_EQ(shownPattern(button, 2), c.shown) << c.given;
  }
}

TEST_F(ObjectColorsTest, SettingAllSlotsFromLines) {
  // Occupies all eight slots, 0-6 with colours and 7 with a pattern, so that the short list has
  // something to clear in each slot it does not name.
  for (int n = 0; n < 7; ++n) ASSERT_TRUE(button->setColorSlot(n, text("gray")));
  ASSERT_TRUE(button->setPatternSlot(7, text("3")));
  ASSERT_TRUE(button->setAllColors(text("red\n0,255,0\nblue")));
  EXPECT_EQ(button->slotMask, 0x07) << "lines 1-3 set slots 0-2; slots 3-7 and every pattern go";
  ASSERT_EQ(button->colorCount, 3);
  EXPECT_EQ(button->colors[1].pixel, 0x00FF00u);
  EXPECT_STREQ(button->colorNames[2], "blue");

  ASSERT_TRUE(button->setAllPatterns(text("1\n\n300")));
  // 0x100 and 0x400 are the patterns of slots 0 and 2; the remaining 0x002 is the green of slot 1,
  // which the empty line left alone.
  EXPECT_EQ(button->slotMask, 0x502) << "patterns replace the colours of their slots; an empty line clears "
                                        "only the pattern";
  EXPECT_EQ(shownPattern(button, 0), 1u);
  EXPECT_EQ(shownPattern(button, 2), 300u);
}

TEST_F(ObjectColorsTest, TextsThatDoNotReadFail) {
  ASSERT_TRUE(button->setColorSlot(1, text("red")));
  EXPECT_FALSE(button->setColorSlot(1, text("no such colour")));
  EXPECT_EQ(button->colors[0].pixel, 0xFF0000u) << "the slot keeps its colour";
  EXPECT_FALSE(button->setPatternSlot(1, text("seven")));
  EXPECT_EQ(button->slotMask, 0x2) << "a failed pattern leaves the colour";
  EXPECT_FALSE(button->setAllColors(text("red\nnot a colour")));
  // The first line, red, reads well and would have set bit 0. The mask staying 0x2 shows that the
  // whole list is read before a slot changes.
  EXPECT_EQ(button->slotMask, 0x2) << "a failed list changes nothing";
  EXPECT_FALSE(button->setAllPatterns(text("1\nx")));
  // One entry for each failed call, in call order. The colour list's entry carries the first line
  // of the list, the pattern list's the line that did not read.
  EXPECT_EQ(runtimeErrors(), "343,0,0,no such colour\n359,0,0,seven\n344,0,0,red\n359,0,0,x");
}

TEST_F(ObjectColorsTest, OwnersColoursShowThroughUnsetSlots) {
  ASSERT_TRUE(stack->setColorSlot(1, text("blue")));
  ASSERT_TRUE(button->setColorSlot(1, text("red")));
  EXPECT_EQ(drawnColor(button, 1), "FF0000");
  ASSERT_TRUE(button->setColorSlot(1, text("")));
  EXPECT_EQ(drawnColor(button, 1), "0000FF") << "the stack's colour through the card";
  // The search goes from the button to the card to the stack and stops at the nearest one that has
  // the slot, whether as a pattern or as a colour, so the card's pattern hides the stack's blue.
  ASSERT_TRUE(card->setPatternSlot(1, text("12")));
  EXPECT_EQ(drawnColor(button, 1), "pattern");
  ASSERT_TRUE(card->setPatternSlot(1, text("")));
  ASSERT_TRUE(card->setColorSlot(1, text("0,128,0")));
  card->colors[0].pixel = 0xFFFFFFFFu;  // an unset pixel value does not count
  EXPECT_EQ(drawnColor(button, 1), "0000FF");
}

TEST_F(ObjectColorsTest, DefaultsOfEachSlot) {
  // The windowless layer draws black on white, grey when disabled, on a white fill.
  struct Case {
    int slot;
    bool highlighted;
    const char* color;
  };
  const Case cases[] = {
      {0, false, "000000"}, {1, false, "FFFFFF"}, {2, false, "808080"},
      {3, false, "000000"}, {4, false, "FFFFFF"}, {5, false, "000000"},
      {6, false, "000000"}, {7, false, "808080"}, {1, true, "808080"},  // highlighted fill is the highlight
      {4, true, "000000"},                                              // the bevels swap
  };
  for (const Case& c : cases)
    EXPECT_EQ(drawnColor(button, c.slot, c.highlighted), c.color)
        << "slot " << c.slot << " " << c.highlighted;
  // The same unset slot gave 808080 on the button, so this default depends on the object's type.
  EXPECT_EQ(drawnColor(card, 2), "3399FF") << "the highlight of objects that are not buttons";
  // Set only after the table, whose first row expects the enabled black for slot 0.
  button->flags |= kDisabled;
  EXPECT_EQ(drawnColor(button, 0), "808080") << "disabled text is grey";
}

TEST_F(ObjectColorsTest, OpaqueObjectsCanStartAtTheirOwner) {
  gLookCode = 5;
  ASSERT_TRUE(card->setColorSlot(0, text("red")));
  // Neither the button, the card nor the stack has slot 1 set here, so there is no object's colour
  // to find.
  EXPECT_EQ(drawnColor(button, 1, false, true), "FFFFFF") << "the context's back colour";
  EXPECT_EQ(drawnColor(button, 0, false, true), "FF0000") << "the owner's colour";
  ASSERT_TRUE(button->setColorSlot(0, text("blue")));
  EXPECT_EQ(drawnColor(button, 0, false, true), "0000FF") << "its own colour still comes first";
  gLookCode = 2;
  // The button has no colour in slot 1 at this point; clearing an unset slot succeeds as well.
  ASSERT_TRUE(button->setColorSlot(1, text("")));
  // In look 2 the usual search applies: the button has nothing in slot 1, so the card's 0,128,0 is
  // drawn, which is 008000.
  ASSERT_TRUE(card->setColorSlot(1, text("0,128,0")));
  EXPECT_EQ(drawnColor(button, 1, false, true), "008000") << "look 2 never starts at the owner";
}

// A one-bit context drawing black on black.
class MonochromeContext : public RecordingDrawContext {
 public:
  using RecordingDrawContext::RecordingDrawContext;
  uint16_t getDepth() override { return 1; }
};

TEST_F(ObjectColorsTest, MonochromeTextStaysVisibleOnItsFill) {
  // Must come before the draws it is meant for, as each drawnColor call builds its own context.
  // The platform is made anew for each test, so the colour needs no restoring.
  setRgb(platform->defaultBackColor, 0x000000);
  ASSERT_TRUE(button->setColorSlot(0, text("red")));  // not used at one bit per pixel
  // Black text on the black fill would vanish, so the pixel moves from 0 to 1. Slot 1 is the fill
  // and is not adjusted.
  EXPECT_EQ(drawnColor<MonochromeContext>(button, 0), "000001") << "the pixel next to black";
  EXPECT_EQ(drawnColor<MonochromeContext>(button, 1), "000000") << "the fill itself stays";
  setRgb(platform->defaultBackColor, 0xFFFFFF);
  EXPECT_EQ(drawnColor<MonochromeContext>(button, 0), "000000") << "black on white is kept";
}

TEST_F(ObjectColorsTest, EffectiveTextStyleAndLineHeight) {
  card->fontIndex = stack->findOrAddFont("DejaVu Serif", 12, 85);
  // The card needs this flag for its own font to count; the stack, without it, gives the default
  // size below.
  card->flags |= kHasOwnFont;
  const char* fontName = nullptr;
  uint16_t size = 0, style = 0;
  PlatformFont* font = nullptr;
  // The return value is the line height: 16 for this font at size 12, and 18 for the default size
  // 14. The name, size, style and font come back through the arguments.
  EXPECT_EQ(card->getEffectiveTextStyle(fontName, size, style, font), 16);
  EXPECT_STREQ(fontName, "DejaVu Serif");
  EXPECT_EQ(size, 12);
  EXPECT_NE(font, nullptr);
  EXPECT_EQ(card->getEffectiveFont(), font);
  // Changes the card alone: the button still takes the card's font but gets the height of that
  // font, 16, not 30.
  card->lineHeight = 30;
  EXPECT_EQ(button->getEffectiveTextStyle(fontName, size, style, font), 16)
      << "an explicit line height is not inherited";
  EXPECT_EQ(size, 12);
  EXPECT_EQ(button->getEffectiveFont(), card->getEffectiveFont());
  EXPECT_EQ(stack->getEffectiveTextStyle(fontName, size, style, font), 18) << "the default size 14";
  EXPECT_EQ(style, 85);
  // With no owner to ask, the style comes from gDefaultStack, which addMainStack set to this
  // test's stack, hence 18 again.
  Button loose;  // no owner: the default stack's style
  loose.owner = nullptr;
  EXPECT_EQ(loose.getEffectiveTextStyle(fontName, size, style, font), 18);
}

// A layer whose window system has its own colour record.
class SystemColorsPlatform : public RecordingPlatform {
 public:
  const Color* getSystemColors() override { return colors; }
  uintptr_t makeColorMap(int depth, int count, const Color*) override {
    ++maps;
    // The value encodes its arguments so that the test can read them back: 3208 stands for depth
    // 32 and 8 colours.
    return static_cast<uintptr_t>(depth * 100 + count);
  }
  Color colors[6];
  int maps = 0;
};

TEST(LookColorsTest, RefreshTakesTheWindowSystemsColours) {
  SystemColorsPlatform system;
  Platform* saved = gPlatform;
  // The platform lives on this function's stack, so the global must be put back before returning.
  // The checks are EXPECTs, which carry on after a failure and so reach the restoring lines; a
  // failed ASSERT would return before them.
  gPlatform = &system;
  Color kept[kLookColorCount];
  for (int i = 0; i < kLookColorCount; ++i) kept[i] = gLookColors[i];
  // Gives each entry its own red: 0x110000 for entry 0 up to 0x660000 for entry 5.
  for (int i = 0; i < 6; ++i) setRgb(system.colors[i], 0x110000u * (i + 1));
  refreshLookColors();
  // The second refresh is deliberate: the count of maps must still be 1 after it.
  refreshLookColors();
  EXPECT_EQ(gLookColors[0].pixel, kept[0].pixel) << "entry 0 is the look's own";
  // System colours land one entry higher: system entry 0 goes to look entry 1, and entry 4 to look
  // entry 5. The last, 0x660000, turns up as the colour of slot 7 below.
  EXPECT_EQ(gLookColors[1].pixel, 0x110000u);
  EXPECT_EQ(gLookColors[5].pixel, 0x550000u);
  EXPECT_EQ(system.maps, 1) << "the colour map is made once";
  EXPECT_EQ(gLookColorMap, 3208u);
  {
    // Has no owner and no slots of its own, so the draw falls through to the default. The block
    // ends its life before the look colours are freed.
    BaseObject plain;
    EXPECT_EQ(drawnColor(&plain, 7), "660000") << "the focus colour";
  }
  // Runs while the platform that made the colour map is still installed. The saved colours go back
  // afterwards, since later tests share these globals.
  freeLookColors();
  for (int i = 0; i < kLookColorCount; ++i) gLookColors[i] = kept[i];
  gPlatform = saved;
}

}  // namespace
