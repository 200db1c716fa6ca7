// RTF written by other programs (tests/fixtures/rtf/, made by tools/make-rtf-fixtures): the
// reader gives each file's expected text, and one hand-checked file its runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "text/RtfReader.h"
#include "values/Charset.h"

namespace {

// Reads each RTF fixture with readRtf and compares its lines with the text file of the same stem;
// for one file the runs of a paragraph are compared too. readDocument loads the bytes and passes a
// Document as the callback's data, and Document::receive fills it run by run, starting a new line
// at each null run. The fixture folder is found through XK_SOURCE_DIR, which must be defined when
// this is compiled.
const std::filesystem::path kFixtures = std::filesystem::path(XK_SOURCE_DIR) / "tests/fixtures/rtf";

std::string readFile(const std::filesystem::path& path) {
  // Binary mode keeps line ends and high bytes as they are in the file.
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The document as UTF-8 lines, a line per paragraph; the runs of every paragraph as
// "text|style|shift" items.
struct Document {
  // Both lists start with one empty paragraph, so back() is valid before the first paragraph end
  // arrives.
  std::vector<std::string> lines{""};
  std::vector<std::vector<std::string>> runs{{}};
  static void receive(void* data, const RtfRun* run) {
    auto* self = static_cast<Document*>(data);
    if (!run) {
      self->lines.emplace_back();
      self->runs.emplace_back();
      return;
    }
    std::string text;
    // The text is 16-bit units and length counts units, not bytes.
    const auto* units = static_cast<const uint16_t*>(run->text);
    for (uint32_t i = 0; i < run->length; ++i) {
      uint32_t c = units[i];
      // A surrogate pair as its one character.
      if (c >= 0xD800 && c < 0xDC00 && i + 1 < run->length)
        c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
      // Here c is a full code point: the units D83D DE00 have become 0x10000 + 0xF400 + 0x200 =
      // 0x1F600. A high unit that ends its run has no partner there and goes through alone.
      appendUtf8(text, c);
    }
    self->lines.back() += text;
    char style[16];
    std::snprintf(style, sizeof style, "%x", run->style);
    // The item has a fourth field, the font name, left empty when the run has none.
    self->runs.back().push_back(text + "|" + style + "|" + std::to_string(run->shift) + "|" +
                                (run->fontName ? run->fontName : ""));
  }
};

Document readDocument(const std::string& name, int& error) {
  const std::string rtf = readFile(kFixtures / (name + ".rtf"));
  Document document;
  error = readRtf(reinterpret_cast<const uint8_t*>(rtf.data()), static_cast<uint32_t>(rtf.size()),
                  Document::receive, &document);
  // A last paragraph end leaves an empty paragraph behind.
  while (document.lines.size() > 1 && document.lines.back().empty()) document.lines.pop_back();
  // Only the lines were trimmed, and never below one; runs keeps its empty last entry.
  return document;
}

TEST(RtfFixturesTest, FilesOfOtherProgramsGiveTheirText) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kFixtures)) {
    if (entry.path().extension() != ".rtf") continue;
    ++files;
    const std::string name = entry.path().stem().string();
    int error = -1;
    const Document document = readDocument(name, error);
    EXPECT_EQ(error, kRtfOk) << name;
    std::vector<std::string> expected;
    std::istringstream text(readFile(kFixtures / (name + ".txt")));
    // getline gives no extra line for a final line end, which matches the trimming in
    // readDocument.
    for (std::string line; std::getline(text, line);) expected.push_back(line);
    EXPECT_EQ(document.lines, expected) << name;
  }
  // Without this count a folder holding no fixtures would pass, as the loop would check nothing.
  EXPECT_GE(files, 11);
}

TEST(RtfFixturesTest, StyledRunsOfAHandCheckedFile) {
  int error = -1;
  const Document document = readDocument("pandoc-styled", error);
  ASSERT_EQ(error, kRtfOk);
  // The second paragraph is indexed below, so a shorter document has to stop the test here.
  ASSERT_GE(document.runs.size(), 2u);
  // A shift of 4 is the lowered 2 of H2O and -4 the raised 2 after x. Runs without a style report
  // 0, not the plain style bits.
  const std::vector<std::string> expected = {
      "Plain |0|0|Helvetica", "bold|57|0|Helvetica",     " |0|0|Helvetica",  "italic|155|0|Helvetica",
      " |0|0|Helvetica",      "struck|2055|0|Helvetica", " H|0|0|Helvetica", "2|0|4|Helvetica",
      "O x|0|0|Helvetica",    "2|0|-4|Helvetica",        ".|0|0|Helvetica",
  };
  EXPECT_EQ(document.runs[1], expected);
}

}  // namespace
