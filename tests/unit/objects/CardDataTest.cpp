// Per-card control states: values, copies, the flat-text split and the stream records.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controls/Button.h"
#include "objects/CardData.h"
#include "shell/Allocator.h"
#include "stackfile/FileStream.h"
#include "stackfile/StreamIO.h"
#include "text/Field.h"
#include "text/Paragraph.h"

namespace {

// Paragraphs form a ring, so the walk ends on coming back to the first, and do-while visits a ring
// of one. An empty paragraph may have no text pointer. Calling this on flat data also converts it
// to paragraphs for good.
std::string paragraphsOf(CardData& data) {
  std::string joined;
  Paragraph* first = data.getParagraphs();
  Paragraph* p = first;
  do {
    if (p != first) joined += '|';
    joined.append(p->getText() ? p->getText() : "", p->getLength());
    p = p->nextAs<Paragraph>();
  } while (p != first);
  return joined;
}

// Writes the records and reads them back into new entries for the control.
std::string written(const CardData& data, uint8_t tag, uint32_t onlyCardId) {
  std::unique_ptr<FileStream> out(FileStream::openMemoryWriter());
  // A card id of 0 writes the entry whatever its card; any other id writes it only when it
  // matches. A mismatch still counts as success and leaves the stream empty.
  EXPECT_EQ(data.save(tag, out.get(), onlyCardId), kStreamOk);
  return std::string(reinterpret_cast<const char*>(out->bytes()), out->size());
}

// Splitting drops blank lines, so "a\n\nb" gives two paragraphs, but a text with nothing in it
// still gives one empty paragraph. The card id must survive the change of form.
TEST(CardDataTest, FlatTextSplitsIntoParagraphsAtLineFeeds) {
  struct Case {
    const char* flat;
    const char* paragraphs;
  } cases[] = {{"a\n\nb", "a|b"}, {"", ""}, {"\n\n", ""}, {"\nline\n", "line"}, {"one", "one"}};
  for (const Case& c : cases) {
    CardData data(5);
    // The entry is given a heap copy made for it, since a literal could not be handed over.
    data.setFlatText(duplicateCString(c.flat));
    data.setCardId(7);
    EXPECT_TRUE(data.isFlat());
    EXPECT_EQ(data.getCardId(), 7u);
    EXPECT_EQ(paragraphsOf(data), c.paragraphs) << c.flat;
    EXPECT_FALSE(data.isFlat());
    EXPECT_EQ(data.getCardId(), 7u);
  }
}

TEST(CardDataTest, CopiesOwnTheirValues) {
  CardData flat(3);
  flat.setFlatText(duplicateCString("x\ny"));
  CardData flatCopy(flat);
  CardData rings(flat);
  // This turns rings into paragraphs while flat and flatCopy stay flat, so the copies below cover
  // both forms.
  EXPECT_EQ(paragraphsOf(rings), "x|y");
  CardData ringCopy(rings);
  EXPECT_EQ(paragraphsOf(ringCopy), "x|y");
  EXPECT_NE(ringCopy.getParagraphs(), rings.getParagraphs());
  EXPECT_STREQ(flatCopy.getFlatText(), "x\ny");
  EXPECT_NE(flatCopy.getFlatText(), flat.getFlatText());
  CardData hilite(4);
  hilite.setHilite(true);
  CardData hiliteCopy(hilite);
  EXPECT_TRUE(hiliteCopy.getHilite());
}

TEST(CardDataTest, ButtonStateForOneCardOnlyWritesAndReadsBack) {
  CardData one(1), two(2);
  one.setHilite(false);
  two.setHilite(true);
  EXPECT_EQ(written(one, kButtonStateTag, 2), "");
  std::string bytes = written(one, kButtonStateTag, 0) + written(two, kButtonStateTag, 2);
  // Each record is the tag 9, the card id in four bytes with the highest first, and one byte for
  // the hilite. The length 12 is given because the text contains zero bytes.
  EXPECT_EQ(bytes, std::string("\x09\0\0\0\x01\x00\x09\0\0\0\x02\x01", 12));

  Button button;
  std::unique_ptr<FileStream> in(FileStream::openMemory(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                        static_cast<uint32_t>(bytes.size())));
  uint8_t tag = 0;
  CardData readOne, readTwo;
  // The tag is read by the caller; load starts at the card id behind it and is told which control
  // the record belongs to.
  ASSERT_EQ(readByte(tag, in.get()), kStreamOk);
  ASSERT_EQ(readOne.load(in.get(), &button, "2.7"), kStreamOk);
  ASSERT_EQ(readByte(tag, in.get()), kStreamOk);
  ASSERT_EQ(readTwo.load(in.get(), &button, "2.7"), kStreamOk);
  EXPECT_EQ(readOne.getCardId(), 1u);
  EXPECT_FALSE(readOne.getHilite());
  EXPECT_EQ(readTwo.getCardId(), 2u);
  EXPECT_TRUE(readTwo.getHilite());
}

// Flat texts up to 254 characters keep the flat record; longer ones (including blank lines)
// go out as paragraphs and come back whole.
TEST(CardDataTest, FieldTextsOfEveryLengthComeBackWhole) {
  // 120 + 2 + 178 + 1 = 301 characters, above the limit for a flat record, with a blank line
  // inside and a line feed at the end.
  std::string longText(120, 'a');
  longText += "\n\n" + std::string(178, 'b') + "\n";
  ASSERT_EQ(longText.size(), 301u);
  for (const std::string& text : {std::string("short\ntext"), std::string(254, 'z'), longText}) {
    CardData data(2);
    data.setFlatText(duplicateCString(text.c_str()));
    // The extra byte 7 plays the tag of the next record, so a load that reads too far or stops too
    // early is noticed.
    std::string bytes = written(data, kFieldStateTag, 0) + std::string("\x07", 1);
    Field field;
    std::unique_ptr<FileStream> in(FileStream::openMemory(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                          static_cast<uint32_t>(bytes.size())));
    uint8_t tag = 0;
    ASSERT_EQ(readByte(tag, in.get()), kStreamOk);
    EXPECT_EQ(tag, kFieldStateTag);
    CardData read;
    ASSERT_EQ(read.load(in.get(), &field, "2.7"), kStreamOk) << text.size();
    EXPECT_EQ(read.getCardId(), 2u);
    // 254 characters are still written flat, and 301 go out as paragraphs.
    EXPECT_EQ(read.isFlat(), text.size() <= kMaxFlatRecordText);
    std::string back;
    if (read.isFlat()) {
      back = read.getFlatText();
    } else {
      Paragraph* first = read.getParagraphs();
      Paragraph* p = first;
      do {
        // Joining by line feeds restores the long text from four paragraphs, the second and last
        // being empty. Saving keeps such blank lines, unlike the split done by getParagraphs.
        if (p != first) back += '\n';
        back.append(p->getText() ? p->getText() : "", p->getLength());
        p = p->nextAs<Paragraph>();
      } while (p != first);
    }
    EXPECT_EQ(back, text);
    // The record after the paragraphs is left for the next reader.
    ASSERT_EQ(readByte(tag, in.get()), kStreamOk);
    EXPECT_EQ(tag, 7);
  }
}

// A field text whose paragraph carries style runs is read with them and written back the same.
TEST(CardDataTest, StyledParagraphsReadAndWriteBack) {
  // Card 3: "ab", a run shifted by 2 over "a" and a plain run over "b", then the next tag.
  const uint8_t bytes[] = {0, 0, 0, 3, kParagraphTag, 0, 3, 'a', 'b', 0, kTextRunTag, 0, 1, 0, 0, 0, 2,
                           0, 0, 0, 1, kTextRunTag,   0, 0, 0,   0,   0, 1,           0, 1, 7};
  // The bytes begin with the card id, as the state tag would already have been read. The text
  // length 3 counts 'a', 'b' and the closing zero.
  Field field;
  std::unique_ptr<FileStream> in(FileStream::openMemory(bytes, sizeof bytes));
  CardData read;
  ASSERT_EQ(read.load(in.get(), &field, "2.7"), kStreamOk);
  // What remains is the final 7, so load stopped exactly behind the second run.
  EXPECT_EQ(in->remaining(), 1u);
  Paragraph* p = read.getParagraphs();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::string(p->getText(), p->getLength()), "ab");
  // The writer puts the state tag 0x0B in front, which the input lacked, and the final 7 belongs
  // to no part of the record, hence one byte fewer.
  EXPECT_EQ(written(read, kFieldStateTag, 0),
            std::string("\x0B", 1) + std::string(reinterpret_cast<const char*>(bytes), sizeof bytes - 1));
}

TEST(CardDataTest, CutShortRecordsFail) {
  // The paragraph announces 9 bytes of text but a single one follows, so load has to report
  // failure instead of keeping a partial text.
  const uint8_t bytes[] = {0, 0, 0, 2, kParagraphTag, 0, 9, 'a'};
  Field field;
  std::unique_ptr<FileStream> in(FileStream::openMemory(bytes, sizeof bytes));
  CardData read;
  EXPECT_NE(read.load(in.get(), &field, "2.7"), kStreamOk);
}

}  // namespace
