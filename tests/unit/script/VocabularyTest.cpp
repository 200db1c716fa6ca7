// The vocabulary's own checks, keyword lookups through the scanner, the listings, the named
// constants and the engine message names.
#include <gtest/gtest.h>

#include <string>

#include "script/EngineMessages.h"
#include "script/Keywords.h"
#include "script/NamedConstants.h"
#include "script/Scanner.h"
#include "values/ScriptValue.h"

namespace {

TEST(VocabularyTest, PassesItsOwnChecks) {
  // Each problem comes back as one string, and an empty vector means that the checks passed.
  std::vector<std::string> problems = findVocabularyProblems();
  std::string all;
  // Joined one per line so that a failure prints all the problems at once.
  for (const std::string& problem : problems) all += problem + "\n";
  EXPECT_TRUE(problems.empty()) << all;
}

TEST(VocabularyTest, WordsByCategoryKindAndCode) {
  struct Case {
    int category;
    const char* word;
    int kind;
    int code;
  };
  // Kind and code are written as expected from the table. "with" has kind 0 and is told apart by
  // its code 7, while "an" has 0 for both, so for that word being found is what counts.
  const Case cases[] = {
      {kCategoryStatement, "put", kWordStatement, 79},
      {kCategoryStatement, "end", kWordEnd, 0},
      {kCategoryStatement, "modal", kWordStatement, 60},
      {kCategoryExpression, "the", kWordArticle, 0},
      {kCategoryExpression, "abs", kWordFunction, 1},
      {kCategoryExpression, "is", kWordBinaryOperator, 21},
      {kCategoryExpression, "-", kWordPrefixOrBinary, 11},
      {kCategoryExpression, "cards", kWordPlural, 45},
      {kCategoryExpression, "name", kWordProperty, 194},
      {kCategoryExpression, "second", kWordObject, 11},
      {kCategoryScriptLevel, "function", kWordHandler, 2},
      {kCategoryScriptLevel, "global", kWordDeclaration, 43},
      {kCategoryTypeWord, "an", 0, 0},
      {kCategoryPreposition, "with", 0, 7},
  };
  for (const Case& c : cases) {
    const KeywordEntry* entry = findKeyword(c.category, c.word);
    // Stops the test on a missing word, because the next lines read through the pointer.
    ASSERT_NE(entry, nullptr) << c.word;
    EXPECT_EQ(entry->kind, c.kind) << c.word;
    EXPECT_EQ(entry->code, c.code) << c.word;
  }
  EXPECT_EQ(findKeyword(kCategoryExpression, "nosuchword"), nullptr);
  // "the" is an expression word, so this shows that a lookup stays within the category it is
  // given.
  EXPECT_EQ(findKeyword(kCategoryVisualEffect, "the"), nullptr);
  // The count is one past the last category, so it must answer null without reading beyond the
  // tables.
  EXPECT_EQ(findKeyword(kKeywordCategoryCount, "the"), nullptr);
}

TEST(VocabularyTest, ScannerLookupsFollowTheTokenClass) {
  // Words are found whatever their case; a quoted string or number is never a keyword.
  Scanner scanner(nullptr, nullptr, "PUT \"put\" 12 put");
  int tokenClass = 0;
  const KeywordEntry* entry = nullptr;
  (void)scanner.nextToken(tokenClass);
  // lookupKeyword works on the token already read, here PUT, and finds the lower-case entry "put".
  EXPECT_EQ(scanner.lookupKeyword(kCategoryStatement, entry), kScanToken);
  (void)scanner.nextToken(tokenClass);
  // This token also spells put, but its quotes make it a string, so the token class rules it out.
  EXPECT_EQ(scanner.lookupKeyword(kCategoryStatement, entry), kScanNotFound);
  // expectKeyword reads the next token itself. On a mismatch it puts the token back, which is why
  // the nextToken call below gets 12 again.
  EXPECT_EQ(scanner.expectKeyword(kCategoryStatement, kWordStatement, 0), kScanNotFound);  // 12
  (void)scanner.nextToken(tokenClass);
  EXPECT_EQ(scanner.token.view(), "12");
  // With 12 now consumed, the next token is the unquoted put, whose kind and code 79 both match.
  EXPECT_EQ(scanner.expectKeyword(kCategoryStatement, kWordStatement, 79), kScanToken);
  // Running out of text has its own result, separate from a word that does not match.
  EXPECT_EQ(scanner.expectKeyword(kCategoryStatement, kWordStatement, 0), kScanTextEnd);
}

TEST(VocabularyTest, ExpectKeywordMatchesKindAndCode) {
  Scanner scanner(nullptr, nullptr, "with of");
  // Code 0 accepts any code of the kind; a wrong kind is un-read and read again next time.
  EXPECT_EQ(scanner.expectKeyword(kCategoryPreposition, 0, 0), kScanToken);
  // The kind is right here and just the code differs, 9 against 8, so a nonzero code must match
  // exactly.
  EXPECT_EQ(scanner.expectKeyword(kCategoryExpression, kWordOf, 9), kScanNotFound);  // "of" is 8
  EXPECT_EQ(scanner.expectKeyword(kCategoryExpression, kWordIn, 0), kScanNotFound);
  int tokenClass = 0;
  (void)scanner.nextToken(tokenClass);
  // After two failed expectations "of" is still the next token, so neither of them consumed it.
  EXPECT_EQ(scanner.token.view(), "of");
}

TEST(VocabularyTest, Listings) {
  ScriptValue out;
  listCommandWords(out);
  std::string text(out.getText().view());
  EXPECT_EQ(text.substr(0, 11), "accept\nadd\n");
  // The line breaks on both sides make this a search for a whole line; "end" inside a longer word
  // would not count.
  EXPECT_EQ(text.find("\nend\n"), std::string::npos);  // structure words are not commands
  EXPECT_NE(text.find("\nput\n"), std::string::npos);

  // The same value is used for each listing. The text starting with "abs" below shows that a
  // listing replaces the old contents and does not add to them.
  listKeywordsOfKind(out, kWordFunction);
  text = std::string(out.getText().view());
  EXPECT_EQ(text.substr(0, 9), "abs\nacos\n");
  EXPECT_EQ(text.find("\nname\n"), std::string::npos);

  listConstantNames(out);
  text = std::string(out.getText().view());
  EXPECT_EQ(text.substr(0, 6), "arrow\n");
  // The last name has no line break after it, so a listing can be split on line breaks without
  // giving an empty last item.
  EXPECT_EQ(text.substr(text.size() - 5), "\nzero");
}

TEST(VocabularyTest, NamedConstants) {
  const NamedConstant* pi = findNamedConstant("pi");
  // Findings are asserted before use, since the checks that follow read through the pointer.
  ASSERT_NE(pi, nullptr);
  EXPECT_DOUBLE_EQ(pi->number, 3.141592653589793);
  const NamedConstant* text = findNamedConstant("quote");
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text->text, "\"");
  // A constant that is text holds gNoNumber as its number, which marks it as having no numeric
  // value.
  EXPECT_EQ(text->number, gNoNumber);
  // A zero byte reads as an empty C string, so "null" and "empty" cannot be told apart by their
  // characters alone; this call does it.
  EXPECT_TRUE(isZeroByteConstant(findNamedConstant("null")));
  EXPECT_FALSE(isZeroByteConstant(findNamedConstant("empty")));
  EXPECT_EQ(findNamedConstant("Quote"), nullptr);  // lookups take the scanner's lower-cased words
}

TEST(VocabularyTest, EngineMessageNamesAreStableConstants) {
  EXPECT_STREQ(engineMessageName(kMessageStartupNotice), "startUp");
  EXPECT_STREQ(engineMessageName(kMessageShutdownNotice), "shutDown");
  EXPECT_STREQ(engineMessageName(kMessageTraceDoneNotice), "traceDone");
  // The text does not follow from the enumerator's name, so a new message needs its text looked up
  // and not derived.
  EXPECT_STREQ(engineMessageName(kMessageInstanceCheckMessage), "relaunch");
  // On two char pointers EXPECT_EQ compares addresses, not characters, so equal text in two
  // buffers would fail.
  EXPECT_EQ(engineMessageName(kMessageIdleTick), engineMessageName(kMessageIdleTick));  // one pointer
  // The count is one past the last message and gives an empty string, not null.
  EXPECT_STREQ(engineMessageName(kEngineMessageCount), "");
  EXPECT_EQ(engineMessageText(kMessagePointerPressed).view(), "mouseDown");
}

}  // namespace
