// The paragraph and run records: their bytes, reading them back, old forms and damaged runs.
#include <gtest/gtest.h>

#include <random>

#include "TextTestSupport.h"

namespace {

using texttest::bytesOf;
using texttest::runsOf;
using texttest::savedBytes;
using texttest::textOf;

// Saves paragraphs to bytes and reads bytes back, checking the text, the runs and how much input
// is left over. A saved paragraph starts with the byte 0x0C, which the reader does not expect, so
// the round trips cut it off first. Then come a big-endian length, the text with a closing zero,
// and run records that start with 0x0D. The later tests feed in older, cut-short, damaged and
// random records, and check that the runs read still cover the text without gaps or overlaps.
class ParagraphRecordTest : public texttest::TextTest {};

TEST_F(ParagraphRecordTest, PlainAndEmptyParagraphsAreTextAlone) {
  Paragraph* plain = make("abc");
  // The length counts the closing zero, so three letters are stored as 4. An empty text is stored
  // as length 0 with no zero behind it. A single plain run is not written at all.
  EXPECT_EQ(savedBytes(*plain), bytesOf({0x0C, 0x00, 0x04, 'a', 'b', 'c', 0x00}));
  Paragraph* empty = make("");
  EXPECT_EQ(savedBytes(*empty), bytesOf({0x0C, 0x00, 0x00}));

  Paragraph* back = read(bytesOf({0x00, 0x04, 'a', 'b', 'c', 0x00}));
  EXPECT_EQ(back->length, 3);
  EXPECT_EQ(back->runs, nullptr);  // made when first used
  EXPECT_EQ(textOf(*back), "abc");
  // Asking for the runs makes the missing one, which covers the whole text.
  EXPECT_EQ(runsOf(*back), "0+3");
  Paragraph* none = read(bytesOf({0x00, 0x00}));
  EXPECT_EQ(none->getLength(), 0);
}

TEST_F(ParagraphRecordTest, TwoByteTextIsStoredBigEndianWithItsRun) {
  const uint16_t units[] = {0x391, 0x3B2};
  std::string host(reinterpret_cast<const char*>(units), 4);
  Paragraph* greek = make(host);
  // The flag tells the writer that these four bytes are two units to be put in big-endian order.
  // It also makes the run worth a record, unlike a plain one.
  greek->firstRun()->flags |= kRunTwoByte;
  std::string bytes = savedBytes(*greek);
  EXPECT_EQ(bytes, bytesOf({0x0C, 0x00, 0x05, 0x03, 0x91, 0x03, 0xB2, 0x00, 0x0D, 0x20, 0x00, 0x00, 0x00,
                            0x00, 0x00, 0x00, 0x04}));
  // Saving must not leave the paragraph's own text swapped.
  EXPECT_EQ(textOf(*greek), host);  // the text in memory keeps host order

  // Drops the leading 0x0C, as the reader starts at the length.
  Paragraph* back = read(bytes.substr(1));
  EXPECT_EQ(textOf(*back), host);
  EXPECT_EQ(runsOf(*back), "0+4");
  EXPECT_EQ(back->firstRun()->flags, kRunTwoByte);
}

TEST_F(ParagraphRecordTest, TheVisitedFlagIsNeverWritten) {
  Paragraph* p = make("ab");
  TextRun* second = p->firstRun()->splitAt(1);
  // Set after the split, so that the first run alone carries it.
  p->firstRun()->flags |= kRunVisited;
  ASSERT_NE(second, nullptr);
  // The six bytes skipped are 0x0C, the length and "ab" with its zero. Both runs follow as 0+1 and
  // 1+1 with clear flag bytes, so the flag leaves no trace in the record.
  EXPECT_EQ(savedBytes(*p).substr(6), bytesOf({0x0D, 0, 0, 0, 0, 0, 0, 0, 1, 0x0D, 0, 0, 0, 0, 0, 1, 0, 1}));
}

TEST_F(ParagraphRecordTest, EveryAttributeRoundTrips) {
  Paragraph* p = make("plain styled tail");
  p->setStyleInRange(6, 12, kRunPropertyFontName, "DejaVu Serif", 0, 0, nullptr, nullptr, 0, false);
  p->setStyleInRange(6, 12, kRunPropertyFontSize, nullptr, 18, 0, nullptr, nullptr, 0, false);
  p->setStyleInRange(6, 12, kRunPropertyFontStyle, nullptr, 0, 0x157 | kStyleLink, nullptr, nullptr, 0,
                     false);
  Color red{0, 0xFFFF, 0x1000, 0x0200, 0};
  Color blue{0, 0, 0, 0xFFFF, 0};
  p->setStyleInRange(6, 12, kRunPropertyTextColor, nullptr, 0, 0, &red, "red", 0, false);
  p->setStyleInRange(6, 12, kRunPropertyBackColor, nullptr, 0, 0, &blue, "blue", 0, false);
  p->setStyleInRange(6, 12, kRunPropertyShift, nullptr, 0, 0, nullptr, nullptr, -3, false);
  p->setStyleInRange(6, 12, kRunPropertyLinkText, "target", 0, 0, nullptr, nullptr, 0, false);
  p->setStyleInRange(13, 17, kRunPropertyImageRef, "1234", 0, 0, nullptr, nullptr, 0, false);
  std::string bytes = savedBytes(*p);
  // The extra 0x0B starts no run, so it must be the one byte left over; a reader that took too
  // much or too little would show in the count.
  Paragraph* back = read(bytes.substr(1) + "\x0B");
  EXPECT_EQ(lastRemaining, 1u);
  EXPECT_EQ(runsOf(*back), runsOf(*p));
  // The second run is "styled", from 6 to 12; the unstyled "plain " before it is the first.
  TextRun* a = p->firstRun()->nextAs<TextRun>();
  TextRun* b = back->firstRun()->nextAs<TextRun>();
  EXPECT_EQ(b->flags, a->flags);
  ASSERT_NE(b->attributes, nullptr);
  EXPECT_EQ(b->attributes->fontIndex, a->attributes->fontIndex);
  EXPECT_EQ(b->attributes->textColor.green, 0x1000);
  EXPECT_STREQ(b->attributes->textColorName, "red");
  EXPECT_EQ(b->attributes->backColor.blue, 0xFFFF);
  EXPECT_STREQ(b->attributes->backColorName, "blue");
  EXPECT_EQ(b->attributes->shift, -3);
  EXPECT_STREQ(b->getLinkText(), "target");
  EXPECT_STREQ(back->imageRefAt(14), "1234");
  back->open();
  const char* name = nullptr;
  uint16_t size = 0, style = 0;
  ASSERT_TRUE(b->getFontAttributes(name, size, style));
  EXPECT_STREQ(name, "DejaVu Serif");
  EXPECT_EQ(size, 18);
  EXPECT_EQ(style, 0x157 | kStyleLink);
  back->close();
  // Written again, the same bytes.
  EXPECT_EQ(savedBytes(*back), bytes);
}

TEST_F(ParagraphRecordTest, OlderRunRecordsNameTheirFontAndAlwaysStoreTheBackColourName) {
  // A run of version 1.0: the font by name, size and style; a back colour whose name is stored
  // although the name flag is clear (empty here, so the flag stays clear).
  std::string record = bytesOf({0x00, 0x03, 'a',  'b',  0x00, 0x0D, 0x00, 0x02, 0x00, 0x08, 0x00, 0x06,
                                'T',  'i',  'm',  'e',  's',  0x00, 0x00, 0x0E, 0x01, 0x00, 0x00, 0x10,
                                0x00, 0x20, 0x00, 0x30, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x07});
  // Taken before reading, because a font given by name is added to the stack's table: the new
  // entry gets the old count as its index.
  uint16_t before = stack.fontCount;
  Paragraph* old = read(record, "1.0");
  // The byte left is the closing 0x07. Had the reader not taken the empty colour name's length,
  // start and length would be read two bytes too early.
  EXPECT_EQ(lastRemaining, 1u);
  TextRun* run = old->firstRun();
  EXPECT_EQ(stack.fontCount, before + 1);
  EXPECT_EQ(run->attributes->fontIndex, before);
  EXPECT_EQ(run->attributes->backColor.green, 0x20);
  EXPECT_EQ(run->flags & kRunBackColorName, 0u);

  // Between the two thresholds the font is an index, the name still always there.
  std::string named =
      bytesOf({0x00, 0x03, 'a',  'b',  0x00, 0x0D, 0x00, 0x02, 0x00, 0x08, 0x00, 0x00, 0x00, 0x10,
               0x00, 0x20, 0x00, 0x30, 0x00, 0x04, 'r',  'e',  'd',  0x00, 0x00, 0x00, 0x00, 0x02});
  Paragraph* middle = read(named, "1.5");
  EXPECT_EQ(middle->firstRun()->attributes->fontIndex, 0);
  EXPECT_STREQ(middle->firstRun()->attributes->backColorName, "red");
  // The flag bytes are the same as in the record above; the flag is set on reading because a name
  // that is not empty was found.
  EXPECT_NE(middle->firstRun()->flags & kRunBackColorName, 0u);
}

TEST_F(ParagraphRecordTest, ReadingStopsAtTheFirstByteThatIsNoRun) {
  Paragraph* p = read(bytesOf({0x00, 0x02, 'x', 0x00, 0x0C, 0x00, 0x00}));
  EXPECT_EQ(textOf(*p), "x");
  // The 0x0C of a following paragraph is not used up, so whoever reads next finds that record
  // whole.
  EXPECT_EQ(lastRemaining, 3u);
  // A run record cut short fails, keeping what was read.
  int status = 0;
  read(bytesOf({0x00, 0x02, 'x', 0x00, 0x0D, 0x00, 0x00}), "2.7", &status);
  EXPECT_NE(status, 0);
}

// Runs from a damaged file: each case's runs (start, length, two-byte) over a text of 8 bytes
// come out covering the text in order.
TEST_F(ParagraphRecordTest, DamagedRunsAreRepairedToCoverTheText) {
  struct RunSpec {
    uint16_t start, length;
    bool twoByte;
  };
  struct Case {
    const char* what;
    std::vector<RunSpec> runs;
    // The repair goes from front to back. A run past the text is cut or dropped, an overlapping
    // one starts where the last ended (3+5 after 0+6 becomes 6+2), and a gap gets a run of its
    // own. A two-byte run is rounded down to even: 0+5 becomes 0+4, and the byte left over becomes
    // 4+1.
    const char* expected;
  } cases[] = {
      {"past the text", {{0, 4, false}, {4, 60000, false}}, "0+4 4+4"},
      {"wholly past it", {{0, 8, false}, {100, 5, false}}, "0+8"},
      {"overlapping", {{0, 6, false}, {3, 5, false}}, "0+6 6+2"},
      {"a gap", {{0, 2, false}, {5, 3, false}}, "0+2 2+3 5+3"},
      {"short of the end", {{0, 3, false}}, "0+3 3+5"},
      {"odd two-byte", {{0, 5, true}, {5, 3, false}}, "0+4 4+1 5+3"},
      {"starting past the end", {{9, 2, false}}, "0+8"},
  };
  for (const Case& c : cases) {
    // The stored length 9 is eight letters and the zero, which has to be added by hand as
    // appending a literal leaves its own out.
    std::string bytes = bytesOf({0x00, 0x09}) + "abcdefgh" + std::string(1, '\0');
    for (const RunSpec& r : c.runs) {
      // Start and length are split high byte first; 60000 goes out as 0xEA 0x60.
      bytes += bytesOf({0x0D, r.twoByte ? 0x20 : 0x00, 0x00, 0x00, 0x00, r.start >> 8, r.start & 0xFF,
                        r.length >> 8, r.length & 0xFF});
    }
    Paragraph* p = read(bytes);
    EXPECT_EQ(runsOf(*p), c.expected) << c.what;
    EXPECT_EQ(textOf(*p).size(), 8u) << c.what;
    // Laid out and drawn over, nothing reads outside the text.
    p->open();
    p->layoutWrapped(font);
    p->close();
  }
}

// Random run records over random texts (a fixed seed): every paragraph read covers its text
// with its runs, in order, and lays out, hit-tests, draws its text and edits within it.
TEST_F(ParagraphRecordTest, RandomRunRecordsAlwaysCoverTheText) {
  // The fixed seed gives the same records on each run, so a failing round can be repeated by its
  // number.
  std::mt19937 rng(36);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 400; ++round) {
    int length = pick(0, 12);
    // An empty text has length 0 and no closing zero, as the writer stores it; otherwise the zero
    // is counted.
    std::string bytes = bytesOf({0x00, length ? length + 1 : 0});
    // At least a quarter of the bytes are spaces on average, to give word moves and wrapping
    // something to do, and none is zero, which closes the text.
    for (int i = 0; i < length; ++i) bytes += static_cast<char>(pick(0, 3) == 0 ? ' ' : pick(1, 255));
    if (length) bytes += '\0';
    int runs = pick(0, 4);
    for (int i = 0; i < runs; ++i) {
      // Both go up to 16 while the text has at most 12 bytes, so runs that overlap, leave gaps or
      // lie past the end all come up.
      int start = pick(0, 16), count = pick(0, 16);
      int flags = pick(0, 1) ? 0x20 : 0x00;
      bytes += bytesOf({0x0D, flags, 0, 0, 0, start >> 8, start & 0xFF, count >> 8, count & 0xFF});
    }
    Paragraph* p = read(bytes);
    // Where the next run has to start. Comparing it with each start finds gaps and overlaps, and
    // comparing it with the length after the loop finds a text not covered to its end.
    uint16_t expected = 0;
    TextRun* first = p->firstRun();
    TextRun* run = first;
    do {
      EXPECT_EQ(run->start, expected) << round;
      if (run->flags & kRunTwoByte) {
        // An odd length would cut a two-byte character in half.
        EXPECT_EQ(run->length % 2, 0) << round;
      }
      expected = static_cast<uint16_t>(run->start + run->length);
      run = run->nextAs<TextRun>();
    } while (run != first);
    EXPECT_EQ(expected, p->length) << round;
    p->open();
    p->layoutWrapped(font);
    uint16_t s = 0, e = 0;
    p->hitTest(pick(0, 100), 5, kAlignLeft, 0, s, e, true, false, font);
    EXPECT_LE(e, p->length);
    p->cursor = static_cast<uint16_t>(pick(0, p->length));
    Paragraph* removed = nullptr;
    // With any other answer nothing was removed, so there is nothing to free.
    if (p->deleteChars(pick(1, 4), removed) == 0) delete removed;
    // Without line feeds, and with at most 12 + 4 bytes, this stays in one paragraph, so there are
    // no followers to free.
    p->insertText("xy z", 4, false);
    // Laid out once more because the runs have changed since the first time.
    p->layoutWrapped(font);
    p->close();
  }
}

}  // namespace
