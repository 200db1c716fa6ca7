// Finding text in a field by the find modes: where words start and end, a rejected match going
// on one byte further, matches in later paragraphs, continuing after the found text without
// wrapping, case, and the found range's whole line.
#include <string>
#include <vector>

#include "FieldDrawWorld.h"
#include "script/VocabularyCodes.h"

namespace fielddraw {
namespace {

class FieldFindTest : public FieldWorld {
 protected:
  void SetUp() override {
    FieldWorld::SetUp();
    field = addField(Rect{10, 10, 240, 100});
    card->open();
  }
  void TearDown() override {
    gFoundField = nullptr;
    FieldWorld::TearDown();
  }
  // The found ranges of successive continued searches as "start+length", "-" when one fails.
  std::string finds(const std::string& text, int mode, const std::string& pattern, int times,
                    bool caseSensitive = false) {
    setText(field, text);
    std::string out;
    for (int i = 0; i < times; ++i) {
      if (!out.empty()) out += ' ';
      if (!field->findText(0, mode, StringRef(pattern.data(), static_cast<uint32_t>(pattern.size())),
                           caseSensitive, true)) {
        out += '-';
        continue;
      }
      out += std::to_string(field->foundStart) + "+" + std::to_string(field->foundLength);
    }
    return out;
  }
  RecordingField* field = nullptr;
};

TEST_F(FieldFindTest, ModesAcceptMatchesByWhereWordsStartAndEnd) {
  struct Case {
    const char* text;
    int mode;
    const char* pattern;
    int times;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"order form", kFindNormal, "or", 2, "0+5 -"},  // to the end of the word a match starts
      {"order form", kFindWord, "or", 1, "-"},
      {"order form", kFindWhole, "or", 1, "-"},
      {"order form", kFindString, "or", 3, "0+2 7+2 -"},  // no wrap within the field
      {"order form", kFindChars, "rm", 1, "8+2"},
      {"aab ab", kFindWord, "ab", 1, "4+2"},             // the rejected match at 1 goes on
      {"x-ray, xray", kFindWord, "ray", 2, "2+3 -"},     // punctuation bounds words
      {"one\ntwo three", kFindNormal, "thr", 1, "8+5"},  // offsets count the separator
      {"one\n\ntwo", kFindString, "two", 1, "5+3"},
      {"ABC abc", kFindString, "abc", 2, "0+3 4+3"},
      {"a.b", kFindNormal, "b", 1, "2+1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(finds(c.text, c.mode, c.pattern, c.times), c.expected) << c.text << " / " << c.pattern;
  EXPECT_EQ(finds("ABC abc", kFindString, "abc", 1, true), "4+3") << "case-sensitive";
  EXPECT_EQ(gFoundField, field);
}

TEST_F(FieldFindTest, FindingWithoutRecordingOnlyAnswers) {
  setText(field, "alpha beta");
  EXPECT_TRUE(field->findText(0, kFindNormal, StringRef::fromCString("be"), false, false));
  EXPECT_EQ(field->foundLength, 0u);
  EXPECT_EQ(gFoundField, nullptr);
  EXPECT_FALSE(field->findText(0, kFindNormal, StringRef(), false, true)) << "an empty pattern";
  field->flags |= kFieldExcludedFromFind;
  EXPECT_FALSE(field->findText(0, kFindNormal, StringRef::fromCString("be"), false, true));
}

TEST_F(FieldFindTest, AnotherFieldsMatchTakesTheFoundTextAndTheWholeLineIsItsParagraph) {
  RecordingField* other = addField(Rect{10, 120, 240, 60});
  other->open();
  setText(other, "first hit");
  ASSERT_TRUE(other->findText(0, kFindNormal, StringRef::fromCString("hit"), false, true));
  EXPECT_EQ(finds("one\ntwo three\nfour", kFindNormal, "three", 1), "8+5");
  EXPECT_EQ(other->foundLength, 0u) << "the other field's found text went";
  uint32_t start = 0, end = 0;
  ASSERT_TRUE(field->getFoundRange(true, start, end));
  EXPECT_EQ(start, 4u);
  EXPECT_EQ(end, 14u) << "with the separator";
  field->clearFoundText();
  EXPECT_FALSE(field->getFoundRange(false, start, end));
  EXPECT_EQ(gFoundField, nullptr);
  other->close();
}

}  // namespace
}  // namespace fielddraw
