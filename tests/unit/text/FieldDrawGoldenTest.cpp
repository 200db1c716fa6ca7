// Fields painted headless on a card and compared with golden images: the styles (opaque,
// transparent, shadowed, scrolling and scrolled), ruled, row and column lines, list hilites,
// alignments with an indent, styled runs and links with a found box and a selection, and the
// three looks.
#include "../support/CardGolden.h"
#include "FieldDrawWorld.h"
#include "objects/Card.h"
#include "platform/ThemeRenderer.h"

namespace fielddraw {
namespace {

class FieldGoldenTest : public FieldWorld {
 protected:
  void SetUp() override {
    FieldWorld::SetUp();
    ASSERT_TRUE(card->setColorSlot(1, StringRef::fromCString("224,224,224")));
    // The bars take their tracks' colour from the card.
    ASSERT_TRUE(card->setColorSlot(6, StringRef::fromCString("208,208,208")));
  }
  void TearDown() override {
    gLookCode = kLookPlain;
    FieldWorld::TearDown();
  }
  // Sets a property of the range as a script would.
  void setRange(Field* field, int code, const char* value, uint32_t start, uint32_t end) {
    ASSERT_TRUE(field->setChunkProperty(0, code, StringRef::fromCString(value), start, end))
        << code << " " << value;
  }
  // The flags of the field's styles (the style keywords set these).
  static void makeTransparent(Field* field) {
    field->flags = (field->flags & ~uint32_t{kDrawsBorder | kFillsBackground | kShowsShadow}) | kBevelled;
  }
  static void makeShadowed(Field* field) { field->flags |= kDrawsBorder | kFillsBackground | kShowsShadow; }
  static constexpr const char* kProse =
      "Cards hold fields of text that wrap at their width.\nA second paragraph follows the first one.";
};

TEST_F(FieldGoldenTest, OpaqueTransparentShadowedAndScrollingFields) {
  Field* opaque = addField(Rect{10, 10, 140, 70});
  Field* transparent = addField(Rect{170, 10, 140, 70});
  Field* shadowed = addField(Rect{10, 100, 140, 70});
  Field* scrolling = addField(Rect{170, 100, 140, 120});
  ASSERT_TRUE(opaque->setColorSlot(1, StringRef::fromCString("255,255,255")));
  makeTransparent(transparent);
  makeShadowed(shadowed);
  card->open();
  showBar(scrolling, kPropertyVScrollbar);
  for (Field* f : {opaque, transparent, shadowed}) setText(f, kProse);
  setText(scrolling, numberedLines(30));
  // To the middle of the text.
  (void)scrolling->scrollVerticallyBy((scrolling->textHeight - scrolling->getTextRect().height) / 2, false);
  scrolling->updateScrollbars(true);
  EXPECT_TRUE(cardMatchesGolden(stack, "field-styles"));
}

TEST_F(FieldGoldenTest, RuledRowAndColumnLines) {
  Field* ruled = addField(Rect{10, 10, 140, 100}, kFieldRuledLines);
  Field* grid = addField(Rect{170, 10, 140, 100}, kFieldRowLines | kFieldColumnLines | kFieldNoWrap);
  grid->tabStops = {40, 80};
  grid->flags |= kFieldHasTabStops;
  // Without a uniform line height neither kind of line is drawn.
  Field* natural = addField(Rect{10, 130, 140, 60}, kFieldRuledLines | kFieldRowLines);
  natural->flags &= ~kFieldUniformLineHeight;
  card->open();
  setText(ruled, kProse);
  setText(grid, "a\tb\tc\none\ttwo\tthree\n1\t2\t3");
  setText(natural, kProse);
  EXPECT_TRUE(cardMatchesGolden(stack, "field-lines"));
}

TEST_F(FieldGoldenTest, PlainAndBevelledListHilites) {
  const uint32_t list = kFieldListMode | kFieldReadOnly | kFieldNoWrap;
  Field* plain = addField(Rect{10, 10, 140, 100}, list);
  Field* bevelled = addField(Rect{170, 10, 140, 100}, list | kFieldBevelledHilite);
  card->open();
  for (Field* f : {plain, bevelled}) {
    setText(f, "apples\npears\nplums\ncherries");
    f->paragraphs->nextAs<Paragraph>()->selectWhole(true);
  }
  EXPECT_TRUE(cardMatchesGolden(stack, "field-lists"));
}

TEST_F(FieldGoldenTest, AlignmentsWithAnIndent) {
  const uint32_t alignments[] = {kAlignCentre, kAlignRight, kAlignJustifyAsLeft};
  Field* fields[3];
  for (int i = 0; i < 3; ++i) {
    fields[i] = addField(Rect{10, static_cast<int16_t>(10 + i * 75), 300, 65}, alignments[i]);
    fields[i]->textIndent = 24;
  }
  card->open();
  for (Field* f : fields) setText(f, kProse);
  EXPECT_TRUE(cardMatchesGolden(stack, "field-alignment"));
}

TEST_F(FieldGoldenTest, StyledRunsLinksAFoundBoxAndASelection) {
  Field* field = addField(Rect{10, 10, 300, 140});
  card->open();
  setText(field,
          "Bold italic underlined struck boxed\nA link and some red on yellow\nfound here, selected there");
  setRange(field, kPropertyTextStyle, "bold", 0, 4);
  setRange(field, kPropertyTextStyle, "italic", 5, 11);
  setRange(field, kPropertyTextStyle, "underline", 12, 22);
  setRange(field, kPropertyTextStyle, "strikeout", 23, 29);
  setRange(field, kPropertyTextStyle, "box", 30, 35);
  setRange(field, kPropertyTextStyle, "link", 38, 42);
  setRange(field, kPropertyForegroundColor, "red", 52, 55);
  setRange(field, kPropertyBackgroundColor, "yellow", 59, 65);
  setRange(field, kPropertyTextSize, "18", 72, 76);
  // The found text and the selection as find and the pointer leave them.
  field->foundStart = 66;
  field->foundLength = 5;
  Paragraph* third = field->paragraphs->prevAs<Paragraph>();
  third->setSelection(12, 20, false, false);
  EXPECT_TRUE(cardMatchesGolden(stack, "field-runs"));
}

TEST_F(FieldGoldenTest, EachLook) {
  Field* bevelled = addField(Rect{10, 10, 140, 100});
  Field* focused = addField(Rect{170, 10, 140, 100});
  card->open();
  showBar(bevelled, kPropertyVScrollbar);
  setText(bevelled, numberedLines(12));
  setText(focused, kProse);
  focused->stateFlags |= kHasFocus;
  const struct {
    uint16_t look;
    const char* golden;
  } looks[] = {{kLookPlain, "field-look2"}, {kLookFlat, "field-look4"}, {kLookClassic, "field-look5"}};
  for (const auto& l : looks) {
    gLookCode = l.look;
    for (Field* f : {bevelled, focused}) f->layoutScrollbars();
    EXPECT_TRUE(cardMatchesGolden(stack, l.golden)) << l.golden;
  }
  focused->stateFlags &= ~uint32_t{kHasFocus};
}

}  // namespace
}  // namespace fielddraw
