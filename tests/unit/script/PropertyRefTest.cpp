// Reading property phrases: adjectives and the function forms they make, the number property of
// a kind of object or chunk, keys and parentheses, and the compile errors of each.
#include <gtest/gtest.h>

#include <string>

#include "script/ErrorList.h"
#include "script/PropertyRef.h"
#include "script/Scanner.h"

namespace {

// Runs the property parser alone: the scanner gets neither an object nor a script, so the tests
// look only at the fields filled in the node, the token left over and the recorded errors.
class PropertyRefTest : public ::testing::Test {
 protected:
  void SetUp() override { gCompileErrors = &errors; }
  // The global points at a member of the fixture and must not outlive it.
  void TearDown() override { gCompileErrors = nullptr; }

  // Parses the phrase that follows the article.
  int parse(const char* text, PropertyRef& node, int article = 1) {
    // The text starts after "the"; article only tells the parser whether that word was read. The
    // following token is fetched after parsing, which shows where the parser stopped. next is
    // empty when no plain token follows.
    errors.clear();
    Scanner scanner(nullptr, nullptr, text);
    const int status = node.parse(scanner, article ? kAfterArticle : kNoArticle);
    int tokenClass = 0;
    next = scanner.nextToken(tokenClass) == kScanToken ? std::string(scanner.token.view()) : std::string();
    return status;
  }
  // Keeps the part before the first comma of each error line and joins these with spaces, so
  // "114,1,2\n442,1,2" becomes "114 442". The tests thus do not depend on positions.
  std::string errorCodes() {
    std::string codes;
    std::string text(errors.getText().text.view());
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      // The last line has no newline; ending it at the text size puts start past the end and stops
      // the loop.
      if (end == std::string::npos) end = text.size();
      if (!codes.empty()) codes += ' ';
      codes += text.substr(start, text.find(',', start) - start);
      start = end + 1;
    }
    return codes;
  }

  ErrorList errors;
  std::string next;  // the token after the phrase
};

TEST_F(PropertyRefTest, AdjectivesMakeFunctionForms) {
  struct Case {
    const char* text;
    uint32_t code;
    uint32_t function;
  };
  // For these forms propertyCode carries the adjectives and functionCode the function. "long time"
  // gives 3 and "long system date" 2003, so both words stay readable in one number. A fresh node
  // per case keeps one phrase's fields out of the next.
  const Case cases[] = {
      {"long time", 3, 217},
      {"short date", 1, 42},
      {"internet date", 4, 42},
      {"english date", 1006, 42},
      {"system date", 2007, 42},
      {"long system date", 2003, 42},
      {"abbreviated english monthnames", 1002, 121},
      {"long seconds", 3, 174},
      {"working screenrect", 1008, 169},
      {"working screenrects", 1003, 169},
  };
  for (const Case& c : cases) {
    PropertyRef node;
    EXPECT_EQ(parse(c.text, node), 1) << c.text << " " << errorCodes();
    EXPECT_EQ(node.propertyCode, c.code) << c.text;
    EXPECT_EQ(node.functionCode, c.function) << c.text;
  }
}

TEST_F(PropertyRefTest, GlobalPropertiesEndAtTheirWordOrTheirKey) {
  // A global property needs no "of", so object stays null, and "effective" sets its own flag
  // without changing the property code.
  PropertyRef effective;
  ASSERT_EQ(parse("effective lockscreen", effective), 1);
  EXPECT_EQ(effective.propertyCode, 34u);
  EXPECT_EQ(effective.effective, 1);
  EXPECT_EQ(effective.object, nullptr);

  PropertyRef keyed;
  ASSERT_EQ(parse("clipboarddata[\"text\"] & 1", keyed), 1);
  EXPECT_NE(keyed.key, nullptr);

  PropertyRef tool;
  EXPECT_EQ(parse("tool()", tool), 1);
  EXPECT_EQ(tool.propertyCode, 143u);
}

TEST_F(PropertyRefTest, TheNumberOfAKindOfObjectOrChunk) {
  struct Case {
    const char* text;
    uint32_t counted;
    uint32_t prefix;
    const char* next;
  };
  // A layer word before the kind goes into countPrefix, 45 for card and 44 for bg, while "marked
  // cards" has a counted code of its own, 46 instead of 45.
  const Case cases[] = {
      {"number of cards", 45, 0, ""},
      {"number of card buttons", 49, 45, ""},
      {"number of bg fields", 58, 44, ""},
      {"number of marked cards", 46, 0, ""},
      {"number of groups into x", 47, 0, "into"},  // ends before a word that is no of-word
      {"number (cards) + 1", 45, 0, "+"},
      {"number (cards", 45, 0, ""},  // the closing parenthesis may be left out
  };
  for (const Case& c : cases) {
    PropertyRef node;
    ASSERT_EQ(parse(c.text, node), 1) << c.text << " " << errorCodes();
    EXPECT_EQ(node.propertyCode, 203u);
    EXPECT_EQ(node.countedCode, c.counted) << c.text;
    EXPECT_EQ(node.countPrefix, c.prefix) << c.text;
    EXPECT_EQ(next, c.next) << c.text;
    ASSERT_NE(node.object, nullptr) << c.text;  // the default stack or card
  }
}

TEST_F(PropertyRefTest, CompileErrors) {
  struct Case {
    const char* text;
    const char* errors;
  };
  // Cards and groups may stand without "of", but lines and words may not. "clipboarddata[" records
  // two codes because the key expression fails first and the property after it; in "dragdata[1"
  // the key is read and only the bracket is missing.
  const Case cases[] = {
      {"", "295"},
      {"of", "296"},
      {"long", "146"},
      {"long 5", "145"},
      {"long lockscreen", "292"},
      {"long sqrt", "144"},
      {"internet time", "122"},
      {"long screenrects", "122"},
      {"number of lines", "293"},
      {"number of words 5", "298"},
      {"number of", "294"},
      {"tool(", "125"},
      {"clipboarddata[", "114 442"},
      {"dragdata[1", "443"},
  };
  for (const Case& c : cases) {
    PropertyRef node;
    EXPECT_EQ(parse(c.text, node), 0) << c.text;
    EXPECT_EQ(errorCodes(), c.errors) << c.text;
  }
}

TEST_F(PropertyRefTest, APlainNameNeedsTheArticleAndTheOfWord) {
  // Without them the words are no property phrase and no error is recorded: the expression
  // parser reads them another way.
  PropertyRef withoutOf;
  EXPECT_EQ(parse("colour", withoutOf), 0);
  EXPECT_EQ(errorCodes(), "");
  PropertyRef withoutArticle;
  EXPECT_EQ(parse("colour of x", withoutArticle, 0), 0);
  EXPECT_EQ(errorCodes(), "");
  // An opened bracket settles that this is a property with a key, so leaving it unclosed is
  // recorded as an error instead of failing silently.
  PropertyRef keyed;
  EXPECT_EQ(parse("colour[\"k\"", keyed), 0);
  EXPECT_EQ(errorCodes(), "291");
}

}  // namespace
