// Runs: character classes, line-break pairs, merging, the run typing goes into, style ranges
// and their summaries.
#include <gtest/gtest.h>

#include "TextTestSupport.h"
#include "values/CharacterClasses.h"

namespace {

using texttest::runsOf;

// Makes paragraphs from raw bytes, splits and styles their runs, and checks the run layout, the
// character and word rules and the style summaries; a second fixture at the end covers text
// conversion and moving fonts between stacks. Layouts are compared as runsOf() strings,
// start+length in bytes. Styling a range splits runs at its ends, mergeRuns() joins equal
// neighbours again, and runs of length 0 can stay to hold a style or a place for typing.
class TextRunTest : public texttest::TextTest {};

TEST_F(TextRunTest, PunctuationAndSpaceClasses) {
  struct Case {
    uint8_t byte;
    bool punctuation, space;
  } cases[] = {{'!', true, false},  {',', true, false},  {39, false, false}, {212, false, false},
               {213, false, false}, {'a', false, false}, {' ', false, true}, {9, false, true},
               {0xA0, false, true}, {0x85, true, false}};
  for (const Case& c : cases) {
    std::string text(1, static_cast<char>(c.byte));
    Paragraph* p = make(text);
    EXPECT_EQ(p->firstRun()->isPunctuationAt(p->text), c.punctuation) << int(c.byte);
    EXPECT_EQ(p->firstRun()->isSpaceAt(p->text), c.space) << int(c.byte);
  }
  // An empty run holds no character.
  Paragraph* empty = make("");
  // The text passed in does hold a space, but the run's length of 0 decides.
  EXPECT_FALSE(empty->firstRun()->isSpaceAt(" "));
}

TEST_F(TextRunTest, CharactersOfOneAndTwoByteRuns) {
  const uint16_t units[] = {0x3B1, 0x20};
  std::string text(reinterpret_cast<const char*>(units), 4);
  text += "x";
  Paragraph* p = make(text);
  TextRun* run = p->firstRun();
  // Nothing in the bytes says how wide a character is; this flag alone makes the run read them in
  // pairs. Offsets stay byte offsets, so the characters start at 0, 2 and 4.
  run->flags |= kRunTwoByte;
  EXPECT_EQ(run->charAt(0), 0x3B1);
  EXPECT_EQ(run->charAt(2), 0x20);
  EXPECT_EQ(run->charAt(4), 'x');  // the odd last byte alone
  EXPECT_EQ(run->charAt(5), -1);
  // Offset 3 is inside the character at 2 to 3: true moves on to its end, false back to its start.
  EXPECT_EQ(run->alignToChar(3, true), 4);
  EXPECT_EQ(run->alignToChar(3, false), 2);
  // Host bytes 0x80-0x9F answer their characters.
  Paragraph* euro = make("\x80");
  EXPECT_EQ(euro->firstRun()->charAt(0), 0x20AC);
}

TEST_F(TextRunTest, LineBreakPairs) {
  struct Case {
    int32_t a, b;
    bool breaks;
  } cases[] = {
      {' ', 'a', true},        {'a', ' ', false},   {'a', 'b', false},       {'-', 'a', false},
      {0x4E00, 0x4E8C, true},  {'a', 0x4E00, true}, {0x4E00, 0x3002, false},  // a full stop may not begin
      {0x300C, 0x4E00, false},                                                // an opening mark may not end
      {0x0E01, 0x0E02, true},  {0xE00, 'a', false},
  };
  // The break asked about lies between a and b, so a would end the line and b begin the next. That
  // is why a space allows a break after it but not before it.
  for (const Case& c : cases) EXPECT_EQ(isLineBreakBetween(c.a, c.b), c.breaks) << c.a << " " << c.b;
}

TEST_F(TextRunTest, WordBoundaries) {
  struct Case {
    int32_t c1, c2, c3, c4;
    bool boundary;
  } cases[] = {{'a', 'b', 'c', 'd', false}, {'a', 'b', ' ', 'd', true}, {'n', '\'', 't', -1, false},
               {'3', '.', '1', '4', false}, {-1, 'a', '.', ' ', true},  {' ', ' ', ' ', 'a', false},
               {-1, -1, 'a', 'b', true},    {'a', 'b', -1, -1, true}};
  // The boundary asked about lies between c2 and c3; c1 and c4 are context, and -1 means no
  // character. The context settles the full stop: between digits, as in 3.14, it doesn't part the
  // word, but before a space it does.
  for (const Case& c : cases)
    EXPECT_EQ(isWordBoundary(c.c1, c.c2, c.c3, c.c4), c.boundary) << char(c.c2) << char(c.c3);
}

TEST_F(TextRunTest, MergingJoinsOnlyEqualRuns) {
  Paragraph* p = make("aabbccdd");
  TextRun* a = p->firstRun();
  // splitAt takes an offset in the paragraph, not in the run, and returns the part after the
  // split, so the calls can be chained from left to right.
  a->splitAt(2)->splitAt(4)->splitAt(6);
  ASSERT_EQ(runsOf(*p), "0+2 2+2 4+2 6+2");
  Color red{0, 0xFFFF, 0, 0, 0};
  p->setStyleInRange(4, 6, kRunPropertyTextColor, nullptr, 0, 0, &red, nullptr, 0, false);
  p->mergeRuns();
  // The two plain runs at the front join. The plain run at 6 can't reach them, as the red one lies
  // between.
  EXPECT_EQ(runsOf(*p), "0+4 4+2 6+2");
  // The same colour merges; an image never does.
  p->setStyleInRange(6, 8, kRunPropertyTextColor, nullptr, 0, 0, &red, nullptr, 0, false);
  p->mergeRuns();
  EXPECT_EQ(runsOf(*p), "0+4 4+4");
  p->setStyleInRange(0, 2, kRunPropertyImageRef, "7", 0, 0, nullptr, nullptr, 0, false);
  p->setStyleInRange(2, 4, kRunPropertyImageRef, "7", 0, 0, nullptr, nullptr, 0, false);
  p->mergeRuns();
  // Both image runs carry the same reference and still stay apart, while the red run is untouched.
  EXPECT_EQ(runsOf(*p), "0+2 2+2 4+4");
}

TEST_F(TextRunTest, TypingBesideAnImageRun) {
  Paragraph* p = make("ab*");
  p->setStyleInRange(2, 3, kRunPropertyImageRef, "pic", 0, 0, nullptr, nullptr, 0, false);
  // At the boundary the plain run before the image takes the text.
  EXPECT_EQ(p->runAt(2, true), p->firstRun());
  // After an image at the end, an empty run is made for it.
  TextRun* after = p->runAt(3, true);
  EXPECT_EQ(after->getImageRef(), nullptr);
  // The new run starts at 3, the end of the text, with length 0, so the typed text won't become
  // part of the image.
  EXPECT_EQ(runsOf(*p), "0+2 2+1 3+0");

  Paragraph* q = make("*cd");
  q->setStyleInRange(0, 1, kRunPropertyImageRef, "pic", 0, 0, nullptr, nullptr, 0, false);
  TextRun* front = q->runAt(0, true);
  // firstRun() has to be asked after runAt(), which has put the new empty run in front of the
  // image.
  EXPECT_EQ(front, q->firstRun());
  EXPECT_EQ(front->getImageRef(), nullptr);
  EXPECT_EQ(runsOf(*q), "0+0 0+1 1+2");
  // An empty run left at a boundary by a style change takes what is typed there.
  Paragraph* r = make("abcd");
  Color blue{0, 0, 0, 0xFFFF, 0};
  r->setStyleInRange(2, 2, kRunPropertyTextColor, nullptr, 0, 0, &blue, nullptr, 0, false);
  // The empty range 2-2 splits the run and leaves a blue run of length 0 between the halves.
  EXPECT_EQ(runsOf(*r), "0+2 2+0 2+2");
  EXPECT_EQ(r->runAt(2, true), r->firstRun()->nextAs<TextRun>());
}

TEST_F(TextRunTest, StylingTheMiddleOfALinkKeepsBothSidesLinked) {
  Paragraph* p = make("a link here");
  p->setStyleInRange(0, 11, kRunPropertyLinkText, "dest", 0, 0, nullptr, nullptr, 0, false);
  Color green{0, 0, 0xFFFF, 0, 0};
  p->setStyleInRange(3, 6, kRunPropertyTextColor, nullptr, 0, 0, &green, nullptr, 0, false);
  EXPECT_EQ(runsOf(*p), "0+3 3+3 6+5");
  EXPECT_STREQ(p->linkTextAt(1), "dest");
  // The coloured run in the middle gives up the link; only the parts on both sides keep it.
  EXPECT_EQ(p->linkTextAt(4), nullptr);
  EXPECT_STREQ(p->linkTextAt(8), "dest");
  Color got;
  // The part after the range must not have picked up the green.
  EXPECT_FALSE(p->runAt(8, false)->getTextColor(got));
}

TEST_F(TextRunTest, StyleSummaryMarksWhatDiffers) {
  Color red{0, 0xFFFF, 0, 0, 0}, blue{0, 0, 0, 0xFFFF, 0};
  // Each case makes the halves differ in one property, and mixed must then hold just that
  // property's bit: 2 for size, 8 for text colour, 0x10 for shift.
  struct Case {
    const char* what;
    int code;
    uint16_t size;
    int16_t shift;
    const Color* second;
    uint16_t mixed;
  } cases[] = {
      {"text colour", kRunPropertyTextColor, 0, 0, &blue, 8},
      {"size", kRunPropertyFontSize, 20, 0, nullptr, 2},
      {"shift", kRunPropertyShift, 0, 4, nullptr, 0x10},
  };
  for (const Case& c : cases) {
    Paragraph* p = make("aaaabbbb");
    // In the size and shift cases the second half is made red as well, so that the colour agrees
    // and its bit stays clear.
    p->setStyleInRange(0, 4, kRunPropertyTextColor, nullptr, 0, 0, &red, nullptr, 0, false);
    if (c.code == kRunPropertyTextColor)
      p->setStyleInRange(4, 8, c.code, nullptr, 0, 0, c.second, nullptr, 0, false);
    else p->setStyleInRange(4, 8, kRunPropertyTextColor, nullptr, 0, 0, &red, nullptr, 0, false);
    if (c.code != kRunPropertyTextColor)
      p->setStyleInRange(4, 8, c.code, nullptr, c.size, 0, nullptr, nullptr, c.shift, false);
    StyleSummary summary;
    // The default font goes in before the call, for the runs that have none of their own. In the
    // size case the first half then counts as 12 against 20.
    summary.fontName = "DejaVu Sans";
    summary.size = 12;
    summary.style = kPlainTextStyle;
    EXPECT_TRUE(p->getStyleSummary(0, 8, summary)) << c.what;
    EXPECT_EQ(summary.mixed, c.mixed) << c.what;
    EXPECT_TRUE(summary.hasTextColor);
    EXPECT_EQ(summary.textColor.red, 0xFFFF) << c.what;  // the first colour met
  }
  // An empty range at a run boundary reports the run before it.
  Paragraph* q = make("aaaabbbb");
  q->setStyleInRange(0, 4, kRunPropertyShift, nullptr, 0, 0, nullptr, nullptr, 3, false);
  StyleSummary summary;
  q->getStyleSummary(4, 4, summary);
  // Position 4 lies between a run shifted by 3 and a plain one; the answer 3 shows that the
  // earlier run was taken.
  EXPECT_EQ(summary.shift, 3);
}

TEST_F(TextRunTest, FontsWithAScriptSuffixAreTwoByte) {
  // The part after the comma names the script, and it makes the font a two-byte one.
  PlatformFont* greek = platform.openFont(StringRef::fromCString("DejaVu Sans,Greek"), 12, kPlainTextStyle);
  ASSERT_NE(greek, nullptr);
  EXPECT_TRUE(greek->twoByte);
  EXPECT_EQ(greek->script, 6);
  EXPECT_STREQ(scriptName(6), "Greek");
  EXPECT_FALSE(font->twoByte);
  // A run given that font becomes two-byte when opened.
  const uint16_t units[] = {0x3B1, 0x3B2};
  Paragraph* p = make(std::string(reinterpret_cast<const char*>(units), 4));
  p->setStyleInRange(0, 4, kRunPropertyFontName, "DejaVu Sans,Greek", 0, 0, nullptr, nullptr, 0, false);
  EXPECT_NE(p->firstRun()->flags & kRunTwoByte, 0u);
  EXPECT_EQ(p->firstRun()->getEncodingKind(nullptr), 1);
  // Four bytes count as two characters once the run is two-byte.
  EXPECT_EQ(p->charCount(), 2);
}

}  // namespace

namespace {

class ParagraphTextTest : public texttest::TextTest {};

TEST_F(ParagraphTextTest, TextConvertedAndWithLineBreaks) {
  const uint16_t omega = 0x3A9;
  std::string text = "ab";
  text.append(reinterpret_cast<const char*>(&omega), 2);
  Paragraph* p = make(text);
  // splitAt returns the later part, so only the two bytes of the omega are marked two-byte and
  // "ab" stays a one-byte run.
  p->firstRun()->splitAt(2)->flags |= kRunTwoByte;
  uint8_t out[16] = {};
  // To two-byte text the one-byte run is converted; to one-byte text the two-byte run is.
  ASSERT_EQ(p->copyTextConverted(out, sizeof out, true), 6u);
  const uint16_t* units = reinterpret_cast<const uint16_t*>(out);
  EXPECT_EQ(units[0], 'a');
  EXPECT_EQ(units[1], 'b');
  EXPECT_EQ(units[2], omega);
  // The result counts bytes: three units made 6 above, and here three single bytes make 3.
  ASSERT_EQ(p->copyTextConverted(out, sizeof out, false), 3u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 3), "ab?");  // no host form for omega
  // Only the room given is written, whole characters only.
  std::memset(out, 0, sizeof out);
  // A third unit would need bytes 4 and 5, but only byte 4 is left of the room. The copy stops at
  // 4 bytes, and the cleared buffer shows that byte 4 wasn't touched.
  ASSERT_EQ(p->copyTextConverted(out, 5, true), 4u);
  EXPECT_EQ(out[4], 0);

  // The narrow field has to be set before the layout, which wraps to its width.
  field.rect.width = 30;
  Paragraph* wrapped = make("one two three four");
  wrapped->layoutWrapped(font);
  uint16_t length = 0;
  char* broken = wrapped->getTextWithLineBreaks(length);
  ASSERT_NE(broken, nullptr);
  std::string withBreaks(broken, length);
  // The caller owns the returned buffer, so it is released here, after the text has been copied
  // out.
  freeMemory(broken);
  // As long as the source text: a line feed takes the place of the space at each break, so nothing
  // is added.
  EXPECT_EQ(withBreaks.size(), 18u);
  EXPECT_EQ(withBreaks.back(), 'r');
  EXPECT_NE(withBreaks.find('\n'), std::string::npos);
  EXPECT_EQ(withBreaks.find(' '), std::string::npos);  // each line ended at its space
}

TEST_F(ParagraphTextTest, FontsMoveToAnotherStacksTable) {
  Paragraph* p = make("styled");
  p->setStyleInRange(0, 6, kRunPropertyFontSize, nullptr, 30, 0, nullptr, nullptr, 0, false);
  Stack other;
  // Takes index 0 of the new table, so the moved font must land at 1 and an index merely carried
  // over can't pass by being 0.
  other.findOrAddFont("Other", 9, kPlainTextStyle);
  field.owner = &other;
  // The field already belongs to the new stack, and the argument is the old one, in whose table
  // the runs' font indexes still have their meaning.
  p->remapFonts(&stack);
  const char* name = nullptr;
  uint16_t size = 0, style = 0;
  other.getFontSpec(p->firstRun()->attributes->fontIndex, name, size, style);
  EXPECT_STREQ(name, "DejaVu Sans");
  EXPECT_EQ(size, 30);
  EXPECT_EQ(p->firstRun()->attributes->fontIndex, 1);
  // The other stack is a local and ends with this test, while the field lives on into TearDown and
  // must not point to it.
  field.owner = &stack;
}

}  // namespace
