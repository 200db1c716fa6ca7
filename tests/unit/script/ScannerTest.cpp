// Tokens, classes, positions, comments, backing up and scanning errors of the scanner.
#include "script/Scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/ErrorList.h"

namespace {

// Owns copies of both texts, so a token stays comparable after the scanner has moved on and reused
// its buffer. Equality covers all three fields, which lets a test check class, source text and
// buffer at once against an expected list.
struct Token {
  int tokenClass;
  std::string view;    // the token's text in the source (between the quotes for strings)
  std::string buffer;  // the token buffer (lower-cased words, operator runs)
  bool operator==(const Token&) const = default;
};

// Reads tokens up to the end of the first statement line (or an error).
std::vector<Token> tokensOf(Scanner& scanner, int* lastStatus = nullptr) {
  std::vector<Token> tokens;
  int tokenClass = 0;
  int status = 0;
  // Any status other than kScanToken ends the loop, so line end, text end and error look alike in
  // the returned list; a test that cares which one it was passes lastStatus.
  while ((status = scanner.nextToken(tokenClass)) == kScanToken)
    tokens.push_back({tokenClass, std::string(scanner.token.view()), scanner.tokenText()});
  if (lastStatus) *lastStatus = status;
  return tokens;
}

// The scanner lives only for this call. That is enough because the returned tokens hold their own
// strings; a test that checks lines or columns afterwards keeps its own scanner and uses the other
// overload.
std::vector<Token> tokensOf(const char* text, int* lastStatus = nullptr) {
  Scanner scanner(nullptr, nullptr, text);
  return tokensOf(scanner, lastStatus);
}

// Scanning errors go through the global gCompileErrors, so each test points it at its own list and
// resets it before that list is destroyed.
class ScannerErrors : public ::testing::Test {
 protected:
  void SetUp() override { gCompileErrors = &errors; }
  void TearDown() override { gCompileErrors = nullptr; }
  std::string errorText() { return std::string(errors.getText().text.view()); }
  ErrorList errors;
};

TEST(ScannerTest, StatementWithStringOperatorNumbersAndComment) {
  int status = 0;
  // The minus in 2E-3 belongs to the exponent, while the two adjacent minus signs after the blank
  // open a comment that yields no token.
  std::vector<Token> tokens = tokensOf("put \"a b\"&0x1F 2E-3 -- c", &status);
  std::vector<Token> expected = {
      {kTokenLetter, "put", "put"}, {kTokenQuote, "a b", ""},  {kTokenOperator, "&", "&"},
      {kTokenDigit, "0x1F", ""},    {kTokenDigit, "2E-3", ""},
  };
  EXPECT_EQ(tokens, expected);
  EXPECT_EQ(status, kScanTextEnd);  // the comment runs to the end
}

// A lone minus has the class kTokenCommentDouble, since a second one directly after it would start
// a comment; "- -x" with a blank between gives two separate tokens. Numbers and strings leave the
// buffer empty, and lower-casing leaves the bytes 0xC9 and 0xE9 as they are.
TEST(ScannerTest, TokenShapes) {
  struct Case {
    const char* text;
    std::vector<Token> tokens;
  };
  const std::string longWord(100, 'W');
  const std::string longWordLower(100, 'w');
  const Case cases[] = {
      {"1e+5 3.5e2 .5", {{kTokenDigit, "1e+5", ""}, {kTokenDigit, "3.5e2", ""}, {kTokenDigit, ".5", ""}}},
      {"3g", {{kTokenDigit, "3", ""}, {kTokenLetter, "g", "g"}}},  // g ends a number
      {"\"\"x", {{kTokenQuote, "", ""}, {kTokenLetter, "x", "x"}}},
      {"$#a $b", {{kTokenLetter, "$#", "$#"}, {kTokenLetter, "a", "a"}, {kTokenLetter, "$b", "$b"}}},
      {"MiXed \xC9t\xE9", {{kTokenLetter, "MiXed", "mixed"}, {kTokenLetter, "\xC9t\xE9", "\xC9t\xE9"}}},
      {"a<=b<>c",
       {{kTokenLetter, "a", "a"},
        {kTokenOperator, "<=", "<="},
        {kTokenLetter, "b", "b"},
        {kTokenOperator, "<>", "<>"},
        {kTokenLetter, "c", "c"}}},
      {"-1 - -x",
       {{kTokenCommentDouble, "-", "-"},
        {kTokenDigit, "1", ""},
        {kTokenCommentDouble, "-", "-"},
        {kTokenCommentDouble, "-", "-"},
        {kTokenLetter, "x", "x"}}},
      {"f(a,[b])",
       {{kTokenLetter, "f", "f"},
        {kTokenOpenParen, "(", "("},
        {kTokenLetter, "a", "a"},
        {kTokenComma, ",", ","},
        {kTokenOpenBracket, "[", "["},
        {kTokenLetter, "b", "b"},
        {kTokenCloseBracket, "]", "]"},
        {kTokenOneByte, ")", ")"}}},
      {"a /* x */ c // d", {{kTokenLetter, "a", "a"}, {kTokenLetter, "c", "c"}}},
      {"a/*/b", {{kTokenLetter, "a", "a"}, {kTokenLetter, "b", "b"}}},  // "/*/" is a whole comment
      {"x # rest", {{kTokenLetter, "x", "x"}}},
      {"a \\ ignored\n b", {{kTokenLetter, "a", "a"}, {kTokenLetter, "b", "b"}}},  // continued line
  };
  for (const Case& c : cases) EXPECT_EQ(tokensOf(c.text), c.tokens) << c.text;

  std::string text = longWord + " x";
  std::vector<Token> tokens = tokensOf(text.c_str());
  ASSERT_EQ(tokens.size(), 2u);
  EXPECT_EQ(tokens[0].buffer, longWordLower);  // grown past 64 bytes, still terminated
}

TEST(ScannerTest, LineEndsSeparatorsAndLineSkipping) {
  Scanner scanner(nullptr, nullptr, "a \"b;c\" d; e\nf");
  int tokenClass = 0;
  ASSERT_EQ(scanner.nextToken(tokenClass), kScanToken);
  // From just after "a" the skip passes the semicolon inside "b;c" and stops behind the one after
  // d, so the next token is e.
  EXPECT_EQ(scanner.skipLine(), kScanToken);  // stops at the separator outside the quotes
  EXPECT_EQ(tokensOf(scanner), (std::vector<Token>{{kTokenLetter, "e", "e"}}));
  EXPECT_EQ(scanner.line, 1);
  EXPECT_EQ(scanner.skipLine(), kScanToken);
  EXPECT_EQ(scanner.line, 2);
  EXPECT_EQ(scanner.column, 1);
  EXPECT_EQ(scanner.nextTokenSkippingLines(tokenClass), kScanToken);
  EXPECT_EQ(scanner.token.view(), "f");
  EXPECT_EQ(scanner.skipLine(), kScanTextEnd);
}

TEST(ScannerTest, LinesAndColumnsAcrossComments) {
  Scanner scanner(nullptr, nullptr, "ab /* one\ntwo */ cd\n  ef");
  int tokenClass = 0;
  ASSERT_EQ(scanner.nextToken(tokenClass), kScanToken);
  EXPECT_EQ(scanner.tokenColumn(), 1);
  ASSERT_EQ(scanner.nextToken(tokenClass), kScanToken);
  EXPECT_EQ(scanner.token.view(), "cd");
  EXPECT_EQ(scanner.line, 2);
  EXPECT_EQ(scanner.tokenColumn(), 8);
  EXPECT_EQ(scanner.column, 10);
  EXPECT_EQ(scanner.nextTokenSkippingLines(tokenClass), kScanToken);
  EXPECT_EQ(scanner.line, 3);
  EXPECT_EQ(scanner.tokenColumn(), 3);
}

TEST(ScannerTest, PushBackRereadsTheSameToken) {
  Scanner scanner(nullptr, nullptr, "one two three");
  int tokenClass = 0;
  (void)scanner.nextToken(tokenClass);
  (void)scanner.nextToken(tokenClass);
  // Both pointers are kept to show that un-reading and re-reading "two" restores the whole state,
  // including the start of the token before it, which the next pushBack depends on.
  const uint8_t* twoStart = scanner.tokenStart;
  const uint8_t* oneStart = scanner.previousTokenStart;
  scanner.pushBack();
  EXPECT_EQ(scanner.column, 5);
  (void)scanner.nextToken(tokenClass);
  EXPECT_EQ(scanner.token.view(), "two");
  EXPECT_EQ(scanner.tokenStart, twoStart);
  EXPECT_EQ(scanner.previousTokenStart, oneStart);  // not disturbed by the re-read

  scanner.pushBack();
  scanner.pushBack();  // two un-reads step back over two tokens
  (void)scanner.nextToken(tokenClass);
  EXPECT_EQ(scanner.token.view(), "one");
  EXPECT_EQ(scanner.tokenColumn(), 1);
}

TEST(ScannerTest, SavedPositionsAndValueTexts) {
  Scanner scanner(nullptr, nullptr, "a b c");
  int tokenClass = 0;
  (void)scanner.nextToken(tokenClass);
  // A copied scanner takes over the position but neither the token buffer nor the owned text, so
  // it serves as a cheap bookmark.
  Scanner saved(scanner);
  EXPECT_EQ(saved.tokenBuffer, nullptr);
  EXPECT_EQ(saved.ownedText, nullptr);
  (void)scanner.nextToken(tokenClass);
  (void)scanner.nextToken(tokenClass);
  // The bookmark was taken after "a", so although "c" was already read, the next token is "b"
  // again.
  scanner.copyPositionFrom(saved);
  (void)scanner.nextToken(tokenClass);
  EXPECT_EQ(scanner.token.view(), "b");

  const char bytes[] = {'x', ' ', 'y'};
  Scanner owned(StringRef(bytes, 3));  // not terminated: the scanner copies it
  EXPECT_EQ(owned.line, 0);
  EXPECT_EQ(tokensOf(owned), (std::vector<Token>{{kTokenLetter, "x", "x"}, {kTokenLetter, "y", "y"}}));
}

TEST(ScannerTest, EscapeModeKeepsEscapesInTheToken) {
  Scanner scanner(nullptr, nullptr, "\"a\\\"b\" c");
  // In this mode a backslash before a quote keeps the string open. The source "a\"b" is thus one
  // token of four characters, backslash included, followed by c.
  scanner.escapeMode = 1;
  std::vector<Token> tokens = tokensOf(scanner);
  ASSERT_EQ(tokens.size(), 2u);
  EXPECT_EQ(tokens[0].view, "a\\\"b");
}

TEST_F(ScannerErrors, UnclosedStringIsReportedOnItsLine) {
  Scanner scanner(nullptr, nullptr, "put 1\nput \"abc\nnext");
  int tokenClass = 0;
  int status = 0;
  while ((status = scanner.nextTokenSkippingLines(tokenClass)) == kScanToken) {}
  EXPECT_EQ(status, kScanError);
  // The fields are code, line, column and token text. Column 5 is the opening quote, and the text
  // stops at the line end, so "next" is not swallowed into the string.
  EXPECT_EQ(errorText(), "268,2,5,abc");
}

TEST_F(ScannerErrors, UnclosedBlockCommentIsReportedAtItsOpening) {
  Scanner scanner(nullptr, nullptr, "x\n  y /* never\nclosed");
  int tokenClass = 0;
  int status = 0;
  while ((status = scanner.nextTokenSkippingLines(tokenClass)) == kScanToken) {}
  EXPECT_EQ(status, kScanError);
  EXPECT_EQ(errorText(), "267,2,5");
  EXPECT_EQ(scanner.skipSpace(), kScanError);  // still at the opening; skipSpace records nothing
  EXPECT_EQ(errorText(), "267,2,5");
}

TEST_F(ScannerErrors, BadCharacter) {
  int status = 0;
  // The tokens are dropped, as only the status and the recorded error matter here.
  tokensOf("ab \x01", &status);
  EXPECT_EQ(status, kScanError);
  // The code is the same as for an unclosed comment; the position tells them apart, here column 4,
  // after "ab" and the blank.
  EXPECT_EQ(errorText(), "267,1,4");
}

}  // namespace
