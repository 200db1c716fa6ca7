// The named code lists against the vocabulary table: every code a word carries has a name, every
// statement, function and operator name is reached by a word, and the lists agree with the
// object, ordinal and handler enums that share their values.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "objects/MessageState.h"
#include "objects/ObjectType.h"
#include "objects/Stack.h"
#include "script/Keywords.h"
#include "script/VocabularyCodes.h"

namespace {

// Keeps only the code of each name and code pair and adds a comma, so a whole list macro expands
// into a vector initializer; the comma left after the last entry is legal there.
#define XK_TEST_CODE(name, code) code,
const std::vector<int> kStatementCodes = {XK_STATEMENT_CODES(XK_TEST_CODE)};
const std::vector<int> kFunctionCodes = {XK_FUNCTION_CODES(XK_TEST_CODE)};
const std::vector<int> kOperatorCodes = {XK_OPERATOR_CODES(XK_TEST_CODE)};
const std::vector<int> kPropertyCodes = {XK_PROPERTY_CODES(XK_TEST_CODE)};
#undef XK_TEST_CODE

// Scans the category's table from the start and needs kind and code to match in the same entry.
// The code alone would not do: in the expression category both "-" and "second" carry 11, one as
// an operator and one as an object word.
bool hasWord(int category, std::set<int> kinds, int code) {
  const KeywordEntry* entries = keywordTable(category);
  for (uint16_t i = 0; i < keywordCount(category); ++i)
    if (kinds.count(entries[i].kind) && entries[i].code == code) return true;
  return false;
}

// The operator list does not say which kind a code belongs to, so a word of any of these four
// kinds counts as reaching it.
const std::set<int> kOperatorKinds = {kWordPrefixOperator, kWordBinaryOperator, kWordPrefixOrBinary,
                                      kWordOpenParen};

TEST(VocabularyCodesTest, EveryCodedWordHasAName) {
  // Statement, function, operator and property words are named from their own lists.
  for (int category = 0; category < kKeywordCategoryCount; ++category) {
    const KeywordEntry* entries = keywordTable(category);
    for (uint16_t i = 0; i < keywordCount(category); ++i) {
      const KeywordEntry& entry = entries[i];
      // Code 0 stands for a word with no code of its own, such as "end" or "the". wordCodeName
      // answers null for "end", so without this skip such words would fail the test.
      if (entry.code == 0) continue;
      // The kind goes in with the code because it picks the list that the name is taken from.
      EXPECT_NE(wordCodeName(category, entry.kind, entry.code), nullptr)
          << "category " << category << ": " << entry.name << " code " << entry.code;
    }
  }
}

TEST(VocabularyCodesTest, EveryStatementFunctionAndOperatorNameIsReached) {
  // The check now runs the other way, from the lists to the table, and catches a named code that
  // no word carries any more.
  for (int code : kStatementCodes)
    EXPECT_TRUE(hasWord(kCategoryStatement, {kWordStatement}, code)) << codeName(CodeList::kStatement, code);
  for (int code : kFunctionCodes)
    EXPECT_TRUE(hasWord(kCategoryExpression, {kWordFunction}, code)) << codeName(CodeList::kFunction, code);
  for (int code : kOperatorCodes)
    EXPECT_TRUE(hasWord(kCategoryExpression, kOperatorKinds, code)) << codeName(CodeList::kOperator, code);
  // The sizes are fixed on purpose: adding or removing a statement, function or operator name
  // means changing its count here. The property list has no count and no reach check, because some
  // of its names belong to no word.
  EXPECT_EQ(kStatementCodes.size(), 128u);
  EXPECT_EQ(kFunctionCodes.size(), 240u);
  EXPECT_EQ(kOperatorCodes.size(), 29u);
}

TEST(VocabularyCodesTest, ListsHaveOneNamePerCode) {
  // Pointers let the loop visit the four vectors without copying them.
  for (const std::vector<int>* list : {&kStatementCodes, &kFunctionCodes, &kOperatorCodes, &kPropertyCodes}) {
    // A set drops repeats, so a code listed under two names makes it smaller than the vector:
    // codes 5, 6, 5 would give 2 against 3.
    const std::set<int> distinct(list->begin(), list->end());
    EXPECT_EQ(distinct.size(), list->size());
  }
  // Every property word's code is named; the names beyond the words are the forms and the
  // codes the objects use.
  EXPECT_STREQ(codeName(CodeList::kProperty, kPropertyItemDelimiter), "kPropertyItemDelimiter");
  // A long form has the base property's code plus kPropertyLong, and that sum needs its own entry
  // in the list.
  EXPECT_STREQ(codeName(CodeList::kProperty, kPropertyName + kPropertyLong), "kPropertyLongName");
  EXPECT_STREQ(codeName(CodeList::kStatement, 79), "kStatementPut");
  EXPECT_STREQ(wordCodeName(kCategoryExpression, kWordFunction, kFunctionUrlDecode), "kFunctionUrlDecode");
  // Plural and object words have no list of the four above; their kind leads to the chunk and
  // ordinal names instead.
  EXPECT_STREQ(wordCodeName(kCategoryExpression, kWordPlural, kChunkLine), "kChunkLine");
  EXPECT_STREQ(wordCodeName(kCategoryExpression, kWordObject, kOrdinalWordFirst), "kOrdinalWordFirst");
  // A code without a name gives null and not an empty string, which is what the first test relies
  // on to notice a gap.
  EXPECT_EQ(codeName(CodeList::kStatement, 129), nullptr);
  // A list value that matches no enumerator must also answer null.
  EXPECT_EQ(codeName(static_cast<CodeList>(1000), 1), nullptr);
  EXPECT_EQ(wordCodeName(kCategoryStatement, kWordEnd, 0), nullptr);
}

TEST(VocabularyCodesTest, SharedValuesAgree) {
  // Both members are int, so constants from separate enums can sit in one table and be compared by
  // value. A new constant that shares its value with another enum needs a row here, or a later
  // change to one side goes unnoticed.
  const std::vector<std::pair<int, int>> pairs = {
      {kObjectStack, kStackType},
      {kObjectAudioClip, kAudioClipType},
      {kObjectVideoClip, kVideoClipType},
      {kObjectCard, kCardType},
      {kObjectGroup, kGroupType},
      {kObjectControl, kAnyControlType},
      {kObjectButton, kButtonType},
      {kObjectScrollbar, kScrollbarType},
      {kObjectPlayer, kPlayerType},
      {kObjectImage, kImageType},
      {kObjectGraphic, kGraphicType},
      {kObjectEps, kEpsObjectType},
      {kObjectMagnifier, kMagnifierViewType},
      {kObjectColorPalette, kColorPaletteType},
      {kObjectField, kFieldType},
      {kObjectWidget, kType59ControlType},
      {kOrdinalWordThis, kOrdinalThis},
      {kOrdinalWordFirst, kOrdinalFirst},
      {kOrdinalWordTenth, kOrdinalTenth},
      {kOrdinalWordLast, kOrdinalLast},
      {kOrdinalWordNext, kOrdinalNext},
      {kOrdinalWordPrevious, kOrdinalPrevious},
      {kOrdinalWordMiddle, kOrdinalMiddle},
      {kOrdinalWordAny, kOrdinalAny},
      {kHandlerWordOn, kMessageHandler},
      {kHandlerWordFunction, kFunctionHandler},
      {kHandlerWordGetProp, kGetterHandler},
      {kHandlerWordSetProp, kSetterHandler},
  };
  // No message is attached, so a mismatch shows just the two numbers and the row has to be found
  // from them.
  for (const auto& [named, shared] : pairs) EXPECT_EQ(named, shared);
}

}  // namespace
