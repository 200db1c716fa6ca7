// RTF export: what a field's paragraphs write, the sink reading it back, and unrtf reading it.
#include <cstdio>
#include <fstream>
#include <string>

#include "TextTestSupport.h"
#include "text/RtfReader.h"
#include "text/StyledRunSink.h"
#include "values/ScriptValue.h"

namespace {

// Imports plain text into rings of paragraphs, styles ranges of them, and checks the RTF that the
// field writes, first as literal strings and then through the external unrtf program. Tests get a
// ring from ring() and pass its first paragraph to exported(), which exports round to the last.
// Each ring is also noted in rings_, and TearDown destroys it before the base fixture goes.
// Offsets in the style calls are half-open character positions in the paragraph's text.
class RtfExportTest : public texttest::TextTest {
 protected:
  // A ring of paragraphs of the field, one a line of the text.
  Paragraph* ring(const std::string& text) {
    Paragraph* first = importPlainText(&field, StringRef::fromCString(text.c_str()), false);
    rings_.push_back(first);
    return first;
  }
  void TearDown() override {
    for (Paragraph* r : rings_) Field::destroyParagraphs(r);
    texttest::TextTest::TearDown();
  }
  // The ring is circular, so the paragraph before the first is the last one and the pair covers
  // the whole text. The check is an EXPECT because gtest's ASSERT macros need a function returning
  // void.
  std::string exported(Paragraph* first) {
    ScriptValue value;
    EXPECT_TRUE(field.exportRtf(value, first, first->prevAs<Paragraph>()));
    return std::string(value.getText().view());
  }
  std::vector<Paragraph*> rings_;
};

TEST_F(RtfExportTest, PlainTextWritesNoTablesAndEscapes) {
  // Empty text still gives one empty paragraph, so only the header and the closing brace are left.
  EXPECT_EQ(exported(ring("")), "{\\rtf1\\ansi \n}");
  // Braces, the backslash, the tab and bytes from 0x80 come out as hex escapes. The \par stands
  // before every paragraph but the first, so the last one ends without it.
  EXPECT_EQ(exported(ring("a{b}\\c\t\xE9\x80\nsecond\nthird")),
            "{\\rtf1\\ansi \na\\'7bb\\'7d\\'5cc\\'09\\'e9\\'80\n\\par second\n\\par third}");
}

TEST_F(RtfExportTest, GroupsTablesAndToggles) {
  Paragraph* p = ring("big red bold struck 123");
  Color red;
  red.red = 0xFFFF;
  // Size 18 is written as \fs28, which is (18 - 4) * 2; the reader's tests show the way back, N /
  // 2 + 4.
  p->setStyleInRange(0, 3, kRunPropertyFontSize, nullptr, 18, 0, nullptr, nullptr, 0, false);
  p->setStyleInRange(4, 7, kRunPropertyTextColor, nullptr, 0, 0, &red, nullptr, 0, false);
  p->setStyleInRange(4, 7, kRunPropertyFontName, "DejaVu Serif", 0, 0, nullptr, nullptr, 0, false);
  // Style 0x57 is bold and 0x2055 is struck out; both share the bits 0x55 and add one of their
  // own. These come out as toggles with an explicit end, while size, font, colour and shift are
  // closed by their group.
  p->setStyleInRange(8, 12, kRunPropertyFontStyle, nullptr, 0, 0x57, nullptr, nullptr, 0, false);
  p->setStyleInRange(13, 19, kRunPropertyFontStyle, nullptr, 0, 0x2055, nullptr, nullptr, 0, false);
  // A positive shift lowers the text, hence \dn.
  p->setStyleInRange(20, 23, kRunPropertyShift, nullptr, 0, 0, nullptr, nullptr, 2, false);
  const std::string rtf = exported(p);
  EXPECT_NE(rtf.find("{\\fs28 big}"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("{\\f1 \\cf5 red}"), std::string::npos) << rtf;  // a preset colour
  EXPECT_NE(rtf.find("\\b bold\\b0 "), std::string::npos) << rtf;
  // The strikeout's end is delimited, so the digits after it stay text.
  EXPECT_NE(rtf.find("\\strike struck\\strike0  {\\dn 123}"), std::string::npos) << rtf;
  EXPECT_NE(
      rtf.find("{\\fonttbl{\\f0\\fnil \\fcharset0 DejaVu Sans;}{\\f1\\fnil \\fcharset0 DejaVu Serif;}}"),
      std::string::npos)
      << rtf;
  EXPECT_NE(rtf.find("{\\colortbl\\red0\\green0\\blue0;\\red0\\green0\\blue255;"), std::string::npos) << rtf;
}

// Gives 300 single characters a colour and a font each, so that both tables must hold far more
// than one byte can index.
TEST_F(RtfExportTest, TheTablesGrowPastTheirOldLimits) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "x ";
  Paragraph* p = ring(text);
  for (uint16_t i = 0; i < 300; ++i) {
    Color color;
    // The loop number is spread over two components to keep the colours distinct. The last, 299 =
    // 0x12B, has red 0x2B = 43 and green 1, the entry looked for below.
    color.red = static_cast<uint16_t>((i & 0xFF) << 8);
    color.green = static_cast<uint16_t>((i >> 8) << 8);
    p->setStyleInRange(static_cast<uint16_t>(2 * i), static_cast<uint16_t>(2 * i + 1), kRunPropertyTextColor,
                       nullptr, 0, 0, &color, nullptr, 0, false);
    // This string hides the fixture's own font inside the loop.
    const std::string font = "Font " + std::to_string(i);
    p->setStyleInRange(static_cast<uint16_t>(2 * i), static_cast<uint16_t>(2 * i + 1), kRunPropertyFontName,
                       font.c_str(), 0, 0, nullptr, nullptr, 0, false);
  }
  const std::string rtf = exported(p);
  // No run may refer to a font or colour by the index -1.
  EXPECT_EQ(rtf.find("-1"), std::string::npos);
  EXPECT_NE(rtf.find("{\\f300\\fnil \\fcharset0 Font 299;}"), std::string::npos);
  EXPECT_NE(rtf.find("\\red43\\green1\\blue0;"), std::string::npos);
  // Font 0 is the default, so the 300 new ones end at 300. Of the colours 297 are new, and the
  // last of them at 312 puts the first at 16, after the presets.
  EXPECT_NE(rtf.find("{\\f300 \\cf312 x}"), std::string::npos);  // three colours were preset
}

// What unrtf makes of our export of accented Latin text with toggles.
std::string runUnrtf(const std::string& rtf, const char* mode) {
  const std::string path = testing::TempDir() + "xk-rtf-export.rtf";
  // The unnamed stream is closed at the end of this statement, so the file is complete before
  // unrtf opens it.
  std::ofstream(path, std::ios::binary) << rtf;
  const std::string command = std::string("unrtf ") + mode + " " + path + " 2>/dev/null";
  std::string out;
  // When the pipe can't be opened, or unrtf isn't installed, the result is empty and the callers'
  // searches fail; the test is not skipped.
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
    pclose(pipe);
  }
  // pclose has waited for unrtf to end, so nothing reads the file any more.
  std::remove(path.c_str());
  return out;
}

TEST_F(RtfExportTest, UnrtfReadsTheTextAndTheToggles) {
  // The literal is split after \xE7 because a, d and e are hex digits too and would be taken into
  // the escape.
  Paragraph* p = ring(
      "Caf\xE9 cr\xE8me bold italic under struck\nna\xEFve fa\xE7"
      "ade");
  p->setStyleInRange(11, 15, kRunPropertyFontStyle, nullptr, 0, 0x57, nullptr, nullptr, 0, false);
  p->setStyleInRange(16, 22, kRunPropertyFontStyle, nullptr, 0, 0x155, nullptr, nullptr, 0, false);
  p->setStyleInRange(23, 28, kRunPropertyFontStyle, nullptr, 0, 0x1055, nullptr, nullptr, 0, false);
  p->setStyleInRange(29, 35, kRunPropertyFontStyle, nullptr, 0, 0x2055, nullptr, nullptr, 0, false);
  const std::string rtf = exported(p);
  const std::string text = runUnrtf(rtf, "--text");
  // unrtf writes Latin-1.
  EXPECT_NE(text.find("Caf\xE9 cr\xE8me bold italic under struck\nna\xEFve fa\xE7"
                      "ade"),
            std::string::npos)
      << text;
  const std::string html = runUnrtf(rtf, "--html");
  EXPECT_NE(html.find("Caf&eacute; cr&egrave;me <b>bold</b> <i>italic</i> <u>under</u> <s>struck</s>"),
            std::string::npos)
      << html;
  EXPECT_NE(html.find("na&iuml;ve fa&ccedil;ade"), std::string::npos) << html;
}

}  // namespace
