// Menu text parsing: one table of lines and the item each gives, and the split into lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/Button.h"
#include "controls/MenuTextParser.h"
#include "platform/Keysyms.h"

namespace {

// Bit values compared directly with item.modifiers, so they must match the bits the parser sets.
// They combine by or: shift with control is 3.
constexpr uint8_t kShift = 1, kControl = 2, kAlt = 4;

// One table row: the line and mode go in, the rest is what must come out. Rows are filled by
// position, so a field added or moved here shifts the columns of the whole table.
struct LineCase {
  const char* line;
  uint8_t mode;
  const char* text;
  uint16_t depth;
  bool disabled, radio, hilited;
  // Either a character code such as 'O' or a keysym such as kKeyF1; 0 when the line gives no
  // usable accelerator.
  uint32_t key;
  uint8_t modifiers;
  // Position in the finished text counted from 1, with 0 for none. "Save &As &x" gives 6, the A of
  // "Save As &x"; the second & stays as text.
  uint8_t mnemonic;
  const char* tag;  // null = none
};

// The mode decides which syntax counts. Pulldown reads leading tabs as depth, while option and
// combo keep the tab in the text.
constexpr uint8_t P = kMenuModePulldown, O = kMenuModeOption, U = kMenuModePopup, C = kMenuModeCombo;

// Prefixes are peeled from the left: "\t!c(a" gives depth 1, then hilited, then disabled, leaving
// "a". A doubled or escaped syntax character stands for itself, and a lone & or backslash at the
// end stays. After the slash a bare O implies control, modifiers may be words or signs, and in
// "^^" the second sign is the key. An unknown key name gives neither key nor modifiers, yet the
// slash part still leaves the text. Option mode keeps !c, & and / as text but still handles the
// backslash and the parenthesis.
const LineCase kLines[] = {
    // line, mode, text, depth, disabled, radio, hilited, key, modifiers, mnemonic, tag
    {"\t\tSub", P, "Sub", 2, false, false, false, 0, 0, 0, nullptr},
    {"\ta\tb", P, "a\tb", 1, false, false, false, 0, 0, 0, nullptr},
    {"\ta", O, "\ta", 0, false, false, false, 0, 0, 0, nullptr},
    {"\ta", C, "\ta", 0, false, false, false, 0, 0, 0, nullptr},
    {"!cTicked", P, "Ticked", 0, false, false, true, 0, 0, 0, nullptr},
    {"!nUnticked", P, "Unticked", 0, false, false, false, 0, 0, 0, nullptr},
    {"!rOn", P, "On", 0, false, true, true, 0, 0, 0, nullptr},
    {"!xOff", P, "Off", 0, false, true, false, 0, 0, 0, nullptr},
    {"!c!rTwice", P, "!rTwice", 0, false, false, true, 0, 0, 0, nullptr},
    {"!", P, "!", 0, false, false, false, 0, 0, 0, nullptr},
    {"!!a", P, "!a", 0, false, false, false, 0, 0, 0, nullptr},
    {"((a", P, "(a", 0, false, false, false, 0, 0, 0, nullptr},
    {"(a", P, "a", 0, true, false, false, 0, 0, 0, nullptr},
    {"\t!c(a", P, "a", 1, true, false, true, 0, 0, 0, nullptr},
    {"&File", P, "File", 0, false, false, false, 0, 0, 1, nullptr},
    {"Save &As &x", P, "Save As &x", 0, false, false, false, 0, 0, 6, nullptr},
    {"Tom && Jerry", P, "Tom & Jerry", 0, false, false, false, 0, 0, 0, nullptr},
    {"a&", P, "a&", 0, false, false, false, 0, 0, 0, nullptr},
    {"a\\/b", P, "a/b", 0, false, false, false, 0, 0, 0, nullptr},
    {"a//b", P, "a/b", 0, false, false, false, 0, 0, 0, nullptr},
    {"a\\", P, "a\\", 0, false, false, false, 0, 0, 0, nullptr},
    {"Open/O", P, "Open", 0, false, false, false, 'O', kControl, 0, nullptr},
    {"Open/O", U, "Open", 0, false, false, false, 0, 0, 0, nullptr},
    {"Tab/O", kMenuModeTabs, "Tab", 0, false, false, false, 'O', kControl, 0, nullptr},
    {"Save/shift ctrl s", P, "Save", 0, false, false, false, 's', kShift | kControl, 0, nullptr},
    {"Go/SHIFT ALT 1", P, "Go", 0, false, false, false, '1', kAlt, 0, nullptr},
    {"Go/shift F1", P, "Go", 0, false, false, false, kKeyF1, kShift, 0, nullptr},
    {"Go/#^F1", P, "Go", 0, false, false, false, kKeyF1, kShift | kControl, 0, nullptr},
    {"Go/^^", P, "Go", 0, false, false, false, '^', kControl, 0, nullptr},
    {"Go/shiftx", P, "Go", 0, false, false, false, 0, 0, 0, nullptr},
    {"Go/alt", P, "Go", 0, false, false, false, 0, 0, 0, nullptr},
    {"Go/ctrl NoSuchKey", P, "Go", 0, false, false, false, 0, 0, 0, nullptr},
    {"Item/|tag", P, "Item", 0, false, false, false, 0, 0, 0, "tag"},
    {"Item/|a|b", P, "Item", 0, false, false, false, 0, 0, 0, "b"},
    {"Item/O|b", P, "Item", 0, false, false, false, 'O', kControl, 0, "b"},
    {"Item/|tag", U, "Item", 0, false, false, false, 0, 0, 0, "tag"},
    {"Item/x|", P, "Item", 0, false, false, false, 0, 0, 0, nullptr},
    {"!c&a/b\\c((d", O, "!c&a/bc(d", 0, false, false, false, 0, 0, 0, nullptr},
    {"(x", O, "x", 0, true, false, false, 0, 0, 0, nullptr},
    {"a\\&b", O, "a&b", 0, false, false, false, 0, 0, 0, nullptr},
    {"", P, "", 0, false, false, false, 0, 0, 0, nullptr},
};

TEST(MenuTextParserTest, LinesGiveTheirItems) {
  for (const LineCase& c : kLines) {
    // The checks below don't stop the loop, so the trace tells which row a failure belongs to.
    SCOPED_TRACE(std::string("line \"") + c.line + "\" mode " + std::to_string(c.mode));
    const MenuItem item = parseMenuLine(StringRef::fromCString(c.line), false, c.mode);
    EXPECT_EQ(item.text, c.text);
    EXPECT_EQ(item.depth, c.depth);
    EXPECT_EQ(item.disabled, c.disabled);
    EXPECT_EQ(item.radio, c.radio);
    EXPECT_EQ(item.hilited, c.hilited);
    EXPECT_EQ(item.key, c.key);
    EXPECT_EQ(item.modifiers, c.modifiers);
    EXPECT_EQ(item.mnemonic, c.mnemonic);
    // Checked apart from the tag text, because the next check treats an absent tag and an empty
    // one alike.
    EXPECT_EQ(item.hasTag, c.tag != nullptr);
    EXPECT_EQ(item.tag, c.tag ? c.tag : "");
    EXPECT_EQ(item.mode, c.mode);
  }
}

TEST(MenuTextParserTest, NamedKeyKeepsTheNameAsWritten) {
  // The lower-case name still finds the keysym, while keyName keeps the case of the source.
  const MenuItem item = parseMenuLine(StringRef::fromCString("Help/f1"), false, kMenuModePulldown);
  EXPECT_EQ(item.key, kKeyF1);
  EXPECT_EQ(item.keyName, "f1");
}

// Records what the parser feeds, one summary line per call.
class RecordingSink : public MenuItemSink {
 public:
  // Shows the order of the calls; the nth "item" here belongs to the nth entry of items.
  std::vector<std::string> calls;
  std::vector<MenuItem> items;
  void begin() override { calls.push_back("begin"); }
  void addItem(const MenuItem& item) override {
    calls.push_back("item");
    // Stores a copy, so the tests can read the items after the parse has returned.
    items.push_back(item);
  }
  void finish(bool hasTags) override { calls.push_back(hasTags ? "finish tags" : "finish"); }
};

// Empty text gives no item and a final newline adds none, but an empty line between two others is
// an item of its own.
TEST(MenuTextParserTest, TextSplitsIntoLinesInOrder) {
  const struct {
    const char* text;
    std::vector<std::string> calls;
  } cases[] = {
      {"", {"begin", "finish"}},
      {"a\n", {"begin", "item", "finish"}},
      {"a\n\nb/|t", {"begin", "item", "item", "item", "finish tags"}},
  };
  for (const auto& c : cases) {
    RecordingSink sink;
    // Popup mode ignores accelerators but still reads tags, so "b/|t" makes finish report them.
    parseMenuText(StringRef::fromCString(c.text), sink, false, kMenuModePopup);
    EXPECT_EQ(sink.calls, c.calls) << c.text;
  }
}

// Two-byte text in host-order units.
std::string twoByteText(const std::u16string& units) {
  // The length is passed explicitly because units below 256 hold a zero byte, which would end a C
  // string early.
  return std::string(reinterpret_cast<const char*>(units.data()), units.size() * 2);
}

TEST(MenuTextParserTest, TwoByteMenuKeepsItsCharacters) {
  // Characters outside any 8-bit set, and units whose low byte is a syntax character.
  const std::u16string source = u"\t!c&\u0416\u4e2d/\u0141|\u0126\u012f\n(\u2126";
  // Kept in a named variable because the StringRef below is built from its pointer and must not
  // outlive it.
  const std::string text = twoByteText(source);
  RecordingSink sink;
  // The length is in bytes: 14 units make 28.
  parseMenuText(StringRef(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size())),
                sink, true, kMenuModePulldown);
  // Stops the test here on a wrong count, since the lines below index both items.
  ASSERT_EQ(sink.items.size(), 2u);
  const MenuItem& first = sink.items[0];
  EXPECT_TRUE(first.twoByte);
  EXPECT_EQ(first.depth, 1);
  EXPECT_TRUE(first.hilited);
  EXPECT_EQ(first.mnemonic, 1);
  EXPECT_EQ(first.text, twoByteText(u"\u0416\u4e2d"));
  // The whole unit is the key; its low byte alone, 0x41, would be the letter A.
  EXPECT_EQ(first.key, 0x141u);
  EXPECT_EQ(first.modifiers, kControl);
  // The low bytes of these units are 0x26 and 0x2F, the codes of & and /, so a parser looking at
  // single bytes would split the tag.
  EXPECT_EQ(first.tag, twoByteText(u"\u0126\u012f"));
  EXPECT_EQ(sink.items[1].text, twoByteText(u"\u2126"));
  EXPECT_TRUE(sink.items[1].disabled);
  // Only the first line has a tag, so the flag covers the whole text and not just the last line.
  EXPECT_EQ(sink.calls.back(), "finish tags");
}

}  // namespace
