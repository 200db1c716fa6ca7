// Fields: their per-card texts through opening and closing on cards, the card-state hand-over
// of cut and pasted cards, and the text store's whole texts and ranges.
#include <gtest/gtest.h>

#include <string>

#include "../objects/MessageWorld.h"
#include "controls/Button.h"
#include "controls/Scrollbar.h"
#include "objects/CardData.h"
#include "objects/Group.h"
#include "script/VocabularyCodes.h"
#include "text/Field.h"
#include "text/Paragraph.h"
#include "text/TextRun.h"
#include "values/ScriptValue.h"

namespace {

class FieldTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    stack = addMainStack("Stack");
    first = addCard(stack);
    second = addCard(stack);
    stack->currentCard = first;
    group = new Group();
    group->id = stack->newObjectId();
    group->owner = first;
    stack->registerObject(group);
    first->addControl(group, false);
    second->addControl(group, false);
    field = new Field();
    field->id = stack->newObjectId();
    field->rect = Rect{10, 10, 200, 100};
    group->addChild(field);
  }
  std::string text(uint32_t cardId = 0) {
    ScriptValue value;
    EXPECT_EQ(field->getPlainText(cardId, value), 1);
    return std::string(value.getText().view());
  }
  std::string range(uint32_t start, uint32_t end) {
    ScriptValue value;
    EXPECT_EQ(field->getTextRange(0, start, end, value), 1);
    return std::string(value.getText().view());
  }
  void put(const char* bytes, uint32_t cardId = 0) {
    ASSERT_EQ(field->setText(cardId, StringRef::fromCString(bytes), false), 1);
  }
  // Goes to the card as navigation does: the field opens for it before closing for the other.
  void goTo(Card* card) {
    stack->currentCard = card;
    field->open();
    field->close();
  }
  int paragraphCount() {
    int n = 0;
    Paragraph* p = field->paragraphs;
    if (p) do {
        ++n;
        p = p->nextAs<Paragraph>();
      } while (p != field->paragraphs);
    return n;
  }

  Stack* stack = nullptr;
  Card* first = nullptr;
  Card* second = nullptr;
  Group* group = nullptr;
  Field* field = nullptr;
};

TEST_F(FieldTest, ABackgroundFieldKeepsEachCardsTextAcrossCardChanges) {
  field->open();
  put("first card");
  put("second card", second->id);
  EXPECT_EQ(text(), "first card");
  goTo(second);
  EXPECT_EQ(field->openCount, 1);
  EXPECT_EQ(text(), "second card");
  EXPECT_EQ(field->cardTexts->getCardId(), second->id);
  goTo(first);
  EXPECT_EQ(text(), "first card");
  EXPECT_EQ(text(second->id), "second card");
  field->close();
  EXPECT_EQ(field->paragraphs, nullptr);
  EXPECT_EQ(text(first->id), "first card");
  // A field that never had an entry for a card opens it empty.
  Card* third = addCard(stack);
  third->addControl(group, false);
  stack->currentCard = third;
  field->open();
  EXPECT_EQ(text(), "");
  EXPECT_EQ(paragraphCount(), 1);
}

// The shown text's first paragraph may change while open (a sort relinks the paragraphs);
// closing stores the new first one back.
TEST_F(FieldTest, ClosingStoresTheShownTextsNewFirstParagraphBack) {
  field->open();
  put("b\na");
  field->paragraphs = field->paragraphs->nextAs<Paragraph>();
  field->close();
  EXPECT_EQ(text(first->id), "a\nb");
}

TEST_F(FieldTest, WithAVerticalBarEachCardReturnsToItsScrollPosition) {
  ASSERT_EQ(field->setPropertyFromText(kPropertyVScrollbar, StringRef::fromCString("true")), 1);
  std::string lines;
  for (int i = 0; i < 60; ++i) lines += "line\n";
  put(lines.c_str(), first->id);
  put(lines.c_str(), second->id);
  field->open();
  field->scrollY = 40;  // as a scroll leaves it
  goTo(second);
  EXPECT_EQ(field->scrollY, 0);
  field->scrollY = 15;
  goTo(first);
  EXPECT_EQ(field->scrollY, 40);
  EXPECT_EQ(field->topParagraphY, field->topMargin - 40);
  goTo(second);
  EXPECT_EQ(field->scrollY, 15);
}

TEST_F(FieldTest, ExtentsAndPagesComeFromTheLaidOutText) {
  auto get = [&](int code) {
    ScriptValue value;
    EXPECT_EQ(field->getProperty(0, code, value, StringRef(), false), 1);
    value.ensureText();
    return std::string(value.text.view());
  };
  EXPECT_EQ(get(kPropertyFormattedHeight), "0");
  EXPECT_EQ(get(kPropertyPageHeights), "");
  field->open();
  const std::string one = get(kPropertyPageHeights);
  EXPECT_GT(std::stoi(one), 0);  // an empty field: one page of its one line
  EXPECT_EQ(one.find('\n'), std::string::npos);
  std::string lines;
  for (int i = 0; i < 30; ++i) lines += "line\n";
  put(lines.c_str());
  const std::string pages = get(kPropertyPageHeights);
  int total = 0, count = 0;
  for (size_t at = 0; at < pages.size(); ++count) {
    size_t end = pages.find('\n', at);
    if (end == std::string::npos) end = pages.size();
    const int height = std::stoi(pages.substr(at, end - at));
    EXPECT_LE(height, field->getAvailableTextHeight());
    total += height;
    at = end + 1;
  }
  EXPECT_GT(count, 1);
  EXPECT_EQ(total, field->textHeight);
  EXPECT_EQ(std::stoi(get(kPropertyFormattedHeight)), field->rect.height + field->topMargin +
                                                          field->bottomMargin + field->textHeight -
                                                          field->getAvailableTextHeight() - 6);
}

TEST_F(FieldTest, ASharedTextShowsOnEveryCard) {
  field->flags |= kFieldSameTextOnAllCards;
  field->open();
  put("everywhere");
  goTo(second);
  EXPECT_EQ(text(), "everywhere");
  EXPECT_EQ(text(first->id), "everywhere");
  EXPECT_EQ(field->cardTexts->getCardId(), 0u);
  EXPECT_TRUE(field->cardTexts->isAlone());
}

TEST_F(FieldTest, CardStatesMoveWithCutAndPastedCards) {
  field->open();
  put("kept");
  put("taken", second->id);
  // A copy leaves the text; a take unlinks it; restoring gives it to another card.
  auto* copy = static_cast<CardData*>(field->takeCardState(second->id, true));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(text(second->id), "taken");
  delete copy;
  CardData* saved = static_cast<CardData*>(field->takeCardState(second->id, false));
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(text(second->id), "");
  field->restoreCardState(&saved, 777);
  EXPECT_EQ(saved, nullptr);
  EXPECT_EQ(text(777), "taken");
  // Taking the shown card's text empties the shown text; restoring it shows it again.
  CardData* shown = static_cast<CardData*>(field->takeCardState(first->id, false));
  EXPECT_EQ(field->paragraphs, nullptr);
  field->restoreCardState(&shown, first->id);
  EXPECT_EQ(text(), "kept");
  EXPECT_EQ(field->cardTexts->getCardId(), first->id);
  // A shared-text field keeps its text when a card's empty entry comes back.
  field->flags |= kFieldSameTextOnAllCards;
  put("shared");
  CardData* empty = static_cast<CardData*>(field->takeCardState(first->id, false));
  field->restoreCardState(&empty, first->id);
  EXPECT_EQ(text(second->id), "shared");
}

TEST_F(FieldTest, SetTextCutsAtLineFeedsOrAtPairsInParagraphMode) {
  field->open();
  put("a\nb");
  EXPECT_EQ(paragraphCount(), 2);
  EXPECT_EQ(text(), "a\nb");
  put("a\n");
  EXPECT_EQ(paragraphCount(), 2);
  EXPECT_EQ(text(), "a\n");
  put("");
  EXPECT_EQ(paragraphCount(), 1);
  ASSERT_EQ(field->setText(0, StringRef::fromCString("a\nb\n\nc"), true), 1);
  EXPECT_EQ(text(), "a b\nc");
  // A line longer than a paragraph holds goes on in the next paragraph, nothing dropped.
  std::string longLine(70000, 'x');
  put(longLine.c_str());
  EXPECT_EQ(paragraphCount(), 2);
  EXPECT_EQ(field->paragraphs->getLength(), 65533);
  EXPECT_EQ(field->getTotalLength(), 70000u + 2);
}

TEST_F(FieldTest, RangesCountOneSeparatorPerParagraph) {
  field->open();
  struct Case {
    uint32_t start, end;
    const char* insert;
    const char* result;
  } cases[] = {
      {2, 4, "", "abd"},   // from the separator into the next paragraph
      {1, 3, "", "acd"},   // across the separator
      {2, 3, "", "abcd"},  // just the separator
      {0, 0, "x\ny", "x\nyab\ncd"},
      {5, 5, "!", "ab\ncd!"},   // at the end
      {9, 20, "!", "ab\ncd!"},  // past the end: clamped
      {0, 5, "", ""},
      {1, 4, "Z", "aZd"},
  };
  for (const Case& c : cases) {
    put("ab\ncd");
    ASSERT_EQ(field->replaceRange(0, c.start, c.end, StringRef::fromCString(c.insert)), 1);
    EXPECT_EQ(text(), c.result) << c.start << ".." << c.end;
  }
  put("ab\ncd\nef");
  EXPECT_EQ(range(1, 4), "b\nc");
  EXPECT_EQ(range(3, 3), "");
  EXPECT_EQ(range(6, 100), "ef");
  EXPECT_EQ(field->getTotalLength(), 9u);
  put("ab\ncd");
  EXPECT_TRUE(field->deleteRange(2, 4));
  EXPECT_EQ(text(), "abd");
  put("ab\ncd\nef");
  // Wholly covered paragraphs go with their separators.
  ASSERT_EQ(field->replaceRange(0, 1, 7, StringRef::fromCString("-")), 1);
  EXPECT_EQ(text(), "a-f");
  // Another card's text changes without touching the shown one.
  ASSERT_EQ(field->replaceRange(second->id, 0, 0, StringRef::fromCString("there")), 1);
  EXPECT_EQ(text(second->id), "there");
  EXPECT_EQ(text(), "a-f");
}

TEST_F(FieldTest, ButtonsSetFieldsUpAsMenuListsAndEditableText) {
  Field list;
  list.flags |= kFieldRuledLines | kShowsShadow;
  list.setUpAsMenuList(StringRef::fromCString("One\nTwo\nThree"), 18, true, false);
  EXPECT_EQ(list.flags, kDrawsBorder | kFillsBackground | kBevelled | kVisible | kTakesFocus | kFieldNoWrap |
                            kFieldUniformLineHeight | kFieldReadOnly | kFieldSameTextOnAllCards |
                            kFieldListMode | kFieldHiliteFollowsPointer | kFieldVerticalBar);
  ASSERT_NE(list.verticalBar, nullptr);
  EXPECT_EQ(list.topMargin, 6);
  EXPECT_EQ(list.bottomMargin, 6);
  EXPECT_EQ(list.lineWidth, 0);
  EXPECT_TRUE(list.stateFlags & kFieldIsMenuList);
  ScriptValue value;
  ASSERT_EQ(list.getPlainText(0, value), 1);
  EXPECT_EQ(value.getText().view(), "One\nTwo\nThree");
  // The menu-list bit survives opening.
  list.owner = first;
  list.open();
  EXPECT_TRUE(list.stateFlags & kFieldIsMenuList);
  list.close();

  Button button;
  button.id = 77;
  button.setName(StringRef::fromCString("combo"));
  button.owner = first;
  Field text;
  text.setUpAsButtonText(&button, StringRef::fromCString("typed"), false);
  EXPECT_EQ(text.id, 77u);
  EXPECT_STREQ(text.name, "combo");
  EXPECT_EQ(text.owner, first);
  EXPECT_EQ(text.flags, kDrawsBorder | kFillsBackground | kBevelled | kVisible | kTakesFocus |
                            kFieldAdvanceOnReturn | kFieldNoWrap | kFieldUniformLineHeight |
                            kFieldSameTextOnAllCards);
  ASSERT_EQ(text.getPlainText(0, value), 1);
  EXPECT_EQ(value.getText().view(), "typed");
}

TEST_F(FieldTest, TextsOfCardsThatDoNotHoldTheFieldArePruned) {
  put("one", first->id);
  put("two", second->id);
  put("gone", 999);  // a card the stack does not know counts as the current card, which holds it
  Card* other = addCard(stack);
  put("elsewhere", other->id);
  field->pruneCardTexts();
  int entries = 0;
  CardData* e = field->cardTexts;
  do {
    ++entries;
    EXPECT_NE(e->getCardId(), other->id);
    e = e->nextAs<CardData>();
  } while (e != field->cardTexts);
  EXPECT_EQ(entries, 3);
  // A shared-text field keeps only the shared text.
  field->flags |= kFieldSameTextOnAllCards;
  put("shared");
  field->pruneCardTexts();
  EXPECT_TRUE(field->cardTexts->isAlone());
  EXPECT_EQ(field->cardTexts->getCardId(), 0u);
}

TEST_F(FieldTest, FontsOfEveryCardsTextAreRemappedIntoAnotherStack) {
  put("styled", first->id);
  put("other", second->id);
  for (uint32_t card : {first->id, second->id}) {
    Paragraph* p = field->paragraphsOfCard(card);
    p->setStyleInRange(0, 3, kRunPropertyFontName, "DejaVu Serif", 0, 0, nullptr, nullptr, 0, false);
    p->setStyleInRange(0, 3, kRunPropertyFontSize, nullptr, 20, 0, nullptr, nullptr, 0, false);
  }
  Stack* target = addMainStack("Target");
  // Entries the target's table already has push the font to another index there.
  target->findOrAddFont("DejaVu Sans", 9, 0);
  target->findOrAddFont("DejaVu Sans", 11, 0);
  Card* there = addCard(target);
  (void)group->removeChild(field, false);
  field->owner = there;
  field->remapFontToStack(stack);
  for (uint32_t card : {first->id, second->id}) {
    TextRun* run = field->paragraphsOfCard(card)->firstRun();
    ASSERT_NE(run->attributes, nullptr);
    const char* fontName = nullptr;
    uint16_t size = 0, style = 0;
    target->getFontSpec(run->attributes->fontIndex, fontName, size, style);
    EXPECT_STREQ(fontName, "DejaVu Serif");
    EXPECT_EQ(size, 20);
  }
  delete field;
}

}  // namespace
