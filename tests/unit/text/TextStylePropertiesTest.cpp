// The text forms of alignment, font, line height, size and style.
#include <gtest/gtest.h>

#include <string>

#include "script/ErrorList.h"
#include "text/TextStyleProperties.h"
#include "values/ScriptValue.h"

namespace {

// Feeds texts to parseTextStyleProperty and checks the numbers it writes to its outputs, then
// hands results to formatTextStyleProperty and compares the words that come back. Both tests walk
// a table of cases. Refusals are read from gRuntimeErrors, which the fixture replaces with a list
// of its own for the length of a test and puts back afterwards.
class TextStylePropertiesTest : public testing::Test {
 protected:
  void SetUp() override {
    saved = gRuntimeErrors;
    gRuntimeErrors = new ErrorList();
  }
  void TearDown() override {
    // The test's list is deleted while the global still points to it; the saved list is only put
    // back.
    delete gRuntimeErrors;
    gRuntimeErrors = saved;
  }
  std::string errors() { return std::string(gRuntimeErrors->getText().text.view()); }
  ErrorList* saved = nullptr;
};

TEST_F(TextStylePropertiesTest, StyleWordsRoundTrip) {
  struct Case {
    const char* text;
    uint16_t style;
    const char* formatted;
  };
  // Plain is 0x55, and bold adds 0x2 and italic 0x100, so "Bold, Italic" gives 0x157. Condensed
  // replaces a digit instead of adding a bit: 0x55 becomes 0x35.
  const Case cases[] = {
      {"", 0x55, "plain"},
      {"plain", 0x55, "plain"},
      {"bold", 0x57, "bold"},
      {"Bold, Italic", 0x157, "bold,italic"},
      {"underline,bold", 0x1057, "bold,underline"},
      {"box,threedbox", 0x855, "threedbox"},  // one box excludes the other
      {"threedbox,box", 0x455, "box"},
      {"bold,plain,italic", 0x155, "italic"},  // plain starts again
      {"condensed,oblique,link", 0x4235, "oblique,link,condensed"},
      {"group", 0x4055, "link"},  // the old word is read as link
  };
  for (const Case& c : cases) {
    ScriptValue value;
    value.setCString(c.text);
    uint32_t flags = 0;
    StringRef name;
    uint16_t height = 0, size = 0, style = 0;
    ASSERT_EQ(parseTextStyleProperty(kPropertyTextStyle, value, flags, name, height, size, style), 1)
        << c.text;
    EXPECT_EQ(style, c.style) << c.text;
    ScriptValue out;
    formatTextStyleProperty(kPropertyTextStyle, out, 0, nullptr, 0, 0, style);
    out.ensureText();
    EXPECT_EQ(std::string(out.text.view()), c.formatted) << c.text;
  }
}

TEST_F(TextStylePropertiesTest, AlignmentSizeHeightAndErrors) {
  struct Case {
    int code;
    const char* text;
    int ok;
    const char* error;  // the first error's code, when it fails
  };
  const Case cases[] = {
      {kPropertyTextAlign, "right", 1, ""},     {kPropertyTextAlign, "", 1, ""},
      {kPropertyTextAlign, "middle", 0, "342"}, {kPropertyTextHeight, "16", 1, ""},
      {kPropertyTextHeight, "tall", 0, "362"},  {kPropertyTextSize, "", 1, ""},
      {kPropertyTextSize, "70000", 0, "363"},   {kPropertyTextStyle, "bold,shiny", 0, "346"},
  };
  for (const Case& c : cases) {
    gRuntimeErrors->clear();
    ScriptValue value;
    value.setCString(c.text);
    uint32_t flags = 0x600;
    StringRef name;
    // Height and size start at 9, so the 0 expected for an empty size must come from the parser.
    uint16_t height = 9, size = 9, style = 0;
    EXPECT_EQ(parseTextStyleProperty(c.code, value, flags, name, height, size, style), c.ok) << c.text;
    // An accepted text expects "", which holds only while the list has no text at all.
    EXPECT_EQ(errors().substr(0, 3), std::string(c.error).substr(0, 3)) << c.text;
    if (c.ok && c.code == kPropertyTextAlign) {
      ScriptValue out;
      // The alignment travels in flags alone; the other arguments are zero or null here.
      formatTextStyleProperty(kPropertyTextAlign, out, flags, nullptr, 0, 0, 0);
      out.ensureText();
      EXPECT_EQ(std::string(out.text.view()), c.text[0] ? c.text : "left");
    }
    if (c.ok && c.code == kPropertyTextSize) {
      EXPECT_EQ(size, 0);  // empty gives 0
    }
  }
}

}  // namespace
