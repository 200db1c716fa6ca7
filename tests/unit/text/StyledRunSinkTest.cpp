// The styled-run sink and plain-text import: runs, colours, two-byte pieces, full paragraphs.
#include <string>
#include <vector>

#include "TextTestSupport.h"
#include "text/StyledRunSink.h"
#include "values/ScriptValue.h"

namespace {

// Checks how imported plain text, imported RTF and single runs passed to appendStyledRun end up as
// a ring of paragraphs with styled runs. Each test hands its ring to keep(), and TearDown destroys
// the kept rings before the base fixture goes. paragraphsOf() lays a ring out as a vector so that
// its paragraphs can be counted and indexed.
class StyledRunSinkTest : public texttest::TextTest {
 protected:
  void TearDown() override {
    for (Paragraph* r : rings_) Field::destroyParagraphs(r);
    texttest::TextTest::TearDown();
  }
  Paragraph* keep(Paragraph* ring) {
    rings_.push_back(ring);
    return ring;
  }
  static std::vector<Paragraph*> paragraphsOf(Paragraph* ring) {
    std::vector<Paragraph*> all;
    Paragraph* p = ring;
    // The end condition already holds at the start, so the test has to come after the step; a ring
    // of one paragraph links to itself and still gives one entry.
    do {
      all.push_back(p);
      p = p->nextAs<Paragraph>();
    } while (p != ring);
    return all;
  }
  std::vector<Paragraph*> rings_;
};

// The units are copied as bytes in the machine's own order. Such text holds zero bytes, so callers
// must pass its length along.
std::string wide(const std::u16string& text) {
  return std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
}

TEST_F(StyledRunSinkTest, SixteenBitLinesBecomeParagraphsOfOneAndTwoByteRuns) {
  const std::string text = wide(u"caf\u00e9 \u03b2\u03b3!\nsecond\n");
  Paragraph* ring =
      keep(importPlainText(&field, StringRef(text.data(), static_cast<uint32_t>(text.size())), true));
  const auto all = paragraphsOf(ring);
  ASSERT_EQ(all.size(), 3u);  // the trailing line feed gives an empty third paragraph
  EXPECT_EQ(all[2]->getLength(), 0);
  EXPECT_EQ(texttest::textOf(*all[1]), "second");
  Paragraph* p = all[0];
  // Items are start+length in bytes. "café " takes 5 one-byte characters, the two Greek letters
  // take 4 bytes, and "!" is again a single byte at 9.
  EXPECT_EQ(texttest::runsOf(*p), "0+5 5+4 9+1");
  TextRun* greek = p->firstRun()->nextAs<TextRun>();
  EXPECT_TRUE(greek->flags & kRunTwoByte);
  const char* name = nullptr;
  uint16_t size = 0, style = 0;
  ASSERT_TRUE(greek->getFontAttributes(name, size, style));
  EXPECT_STREQ(name, "DejaVu Sans,Unicode");
  EXPECT_FALSE(p->firstRun()->flags & (kRunTwoByte | kRunOwnFont));
  EXPECT_TRUE(hasTwoByteText(&field, ring, nullptr));
  // The end paragraph is not looked at: the ring's first paragraph has two-byte text, yet as the
  // end it doesn't count. copyPlainText below does include its last paragraph.
  EXPECT_FALSE(hasTwoByteText(&field, all[1], ring));
  // Back as 16-bit text, and as one-byte text with '?' for what the host set lacks.
  ScriptValue value;
  ASSERT_TRUE(field.copyPlainText(value, ring, all[2], true));
  EXPECT_EQ(std::string(value.getText().view()), text);
  ASSERT_TRUE(field.copyPlainText(value, ring, all[1], false));
  EXPECT_EQ(std::string(value.getText().view()),
            "caf\xE9 ?"
            "?!\nsecond");
}

TEST_F(StyledRunSinkTest, RunsTakeTheirAttributes) {
  Paragraph* ring = keep(makeSinkParagraph(&field));
  const std::u16string units = u"red";
  RtfRun run;
  // The lowest byte is red, so this is red 0x12, green 0x34, blue 0x56. Each byte is doubled to
  // fill 16 bits, 0x12 becoming 0x1212, and so 0xFF would reach the full 0xFFFF.
  run.textColor = 0x00563412;
  run.backColor = 0x00000080;
  run.fontName = "DejaVu Serif";
  run.size = 18;
  // Bold and italic together: 0x57 and 0x155 combined.
  run.style = 0x157;
  run.shift = -4;
  run.text = units.data();
  // Counted in 16-bit units, not bytes.
  run.length = 3;
  ASSERT_TRUE(appendStyledRun(ring, &run));
  TextRun* r = ring->firstRun();
  Color color;
  ASSERT_TRUE(r->getTextColor(color));
  EXPECT_EQ(color.red, 0x1212);
  EXPECT_EQ(color.green, 0x3434);
  EXPECT_EQ(color.blue, 0x5656);
  ASSERT_TRUE(r->getBackColor(color));
  EXPECT_EQ(color.red, 0x8080);
  const char* name = nullptr;
  uint16_t size = 0, style = 0;
  ASSERT_TRUE(r->getFontAttributes(name, size, style));
  EXPECT_STREQ(name, "DejaVu Serif");
  EXPECT_EQ(size, 18);
  EXPECT_EQ(style, 0x157);
  int16_t shift = 0;
  ASSERT_TRUE(r->getShift(shift));
  EXPECT_EQ(shift, -4);
}

TEST_F(StyledRunSinkTest, AFullParagraphGoesOnInANewOne) {
  // 70,000 one-byte characters, then two-byte ones that meet the limit at an odd room.
  const std::u16string latin(70001, u'x');
  const std::u16string greek(40000, u'\u03b2');
  Paragraph* ring = keep(makeSinkParagraph(&field));
  RtfRun run;
  run.text = latin.data();
  run.length = static_cast<uint32_t>(latin.size());
  ASSERT_TRUE(appendStyledRun(ring, &run));
  run.text = greek.data();
  run.length = static_cast<uint32_t>(greek.size());
  ASSERT_TRUE(appendStyledRun(ring, &run));
  uint64_t bytes = 0;
  for (Paragraph* p : paragraphsOf(ring)) {
    EXPECT_LE(p->getLength(), kSinkParagraphLimit);
    bytes += p->getLength();
  }
  // Nothing is lost or cut at the paragraph borders: 70,001 single bytes and 40,000 letters of two
  // bytes.
  EXPECT_EQ(bytes, 70001u + 80000u);
  EXPECT_EQ(paragraphsOf(ring).size(), 3u);
  EXPECT_EQ(ring->getLength(), kSinkParagraphLimit);
}

TEST_F(StyledRunSinkTest, AReadingErrorKeepsWhatWasRead) {
  int error = 0;
  const std::string rtf = "first\\par {\\b second} }third";
  // The ring comes back in spite of the error, which is reported through the last argument, so it
  // must be kept and destroyed as usual.
  Paragraph* ring =
      keep(importRtfText(&field, StringRef(rtf.data(), static_cast<uint32_t>(rtf.size())), error));
  EXPECT_EQ(error, kRtfUnbalancedGroup);
  const auto all = paragraphsOf(ring);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(texttest::textOf(*all[0]), "first");
  // The space between the two closing braces is text and was read before the stray one stopped the
  // reader.
  EXPECT_EQ(texttest::textOf(*all[1]), "second ");
}

}  // namespace
