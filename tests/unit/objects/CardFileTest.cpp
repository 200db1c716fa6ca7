// Cards in stack files: a stack of cards with marks and control entries saves, loads back the
// same and saves again byte for byte; the card reader's version rule and its end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "../support/StackFileFolder.h"
#include "objects/Card.h"
#include "objects/ControlEntry.h"
#include "objects/Stack.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"
#include "stackfile/FileStream.h"
#include "stackfile/StackFileHeader.h"
#include "stackfile/StreamIO.h"
#include "values/Variable.h"

namespace {

using CardFileTest = StackFileFolderTest;

// Takes cards through a save and a load, first as whole stack files and then as single records in
// memory. The whole-file tests reduce each card to a plain summary that holds copies, so a stack
// can still be compared after the application it was added to is gone. Equal summaries show that
// the main contents survive, and equal bytes from two saves also cover what the summary leaves
// out. The record test calls the card's own save and load, with the global format version switched
// for the write alone.
struct CardSummary {
  uint32_t id;
  std::string name;
  bool marked;
  std::string entries;
  bool operator==(const CardSummary&) const = default;
};

// Both lists are rings, so a walk ends when it comes back to the head. An empty list has a null
// head, which the do-while loops would follow, hence the check before each.
std::vector<CardSummary> summarize(Stack* stack) {
  std::vector<CardSummary> cards;
  Card* c = stack->cards;
  if (c) do {
      // A std::string must not be built from a null pointer, so a card without a name is
      // summarized with an empty one.
      CardSummary s{c->id, c->name ? c->name : "", c->isMarked(), ""};
      ControlEntry* e = c->entries;
      if (e) do {
          s.entries += std::to_string(e->getId()) + " ";
          e = e->nextAs<ControlEntry>();
        } while (e != c->entries);
      cards.push_back(s);
      c = c->nextAs<Card>();
    } while (c != stack->cards);
  return cards;
}

TEST_F(CardFileTest, CardsSaveLoadBackTheSameAndSaveAgainIdentically) {
  Stack* stack = new Stack();
  stack->setName(StringRef::fromCString("Cards"));
  gApplication->addStack(stack);
  stack->owner = gApplication;
  const char* names[] = {"first", "second", "third"};
  uint32_t controlIds[] = {2001, 2002, 2003};
  for (int i = 0; i < 3; ++i) {
    Card* card = new Card();
    card->setName(StringRef::fromCString(names[i]));
    card->id = 1002 + static_cast<uint32_t>(i) * 7;
    card->owner = stack;
    card->setMarked(i != 1);
    card->setScript(StringRef::fromCString(i == 2 ? "on openCard\nend openCard" : ""));
    card->rect = Rect{0, 0, 320, 240};
    // Entries name controls by id; the first card names none.
    for (int k = 0; k < i + 1 && i > 0; ++k) {
      ControlEntry* entry = new ControlEntry();
      // For i = 1 this picks 2002 2003, for i = 2 it picks 2003 2001 2002. The last list is not in
      // id order, so a load that sorted the entries would be noticed.
      entry->setId(controlIds[(k + i) % 3]);
      entry->setOwner(card);
      entry->appendTo(card->entries);
    }
    card->appendTo(stack->cards);
  }
  stack->currentCard = stack->cards;
  std::vector<CardSummary> before = summarize(stack);

  std::string first = folder + "/cards.xk";
  ASSERT_EQ(gApplication->saveStackFile(stack, StringRef::fromCString(first.c_str())), 0) << result();
  // The load goes into a new application that has never held this stack, so what is compared below
  // has to come from the file.
  delete gApplication;
  gApplication = new Application();
  Stack* loaded = nullptr;
  ASSERT_EQ(gApplication->openStackFile(StringRef::fromCString(first.c_str()), loaded), 0) << result();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(summarize(loaded), before);
  EXPECT_EQ(loaded->currentCard, loaded->cards);
  // In a ring the card before the head is the last one, here "third".
  EXPECT_EQ(loaded->cards->prevAs<Card>()->rect.height, 240);
  // The script was set without a final line break and comes back with one.
  EXPECT_STREQ(loaded->cards->prevAs<Card>()->script, "on openCard\nend openCard\n");

  std::string second = folder + "/again.xk";
  ASSERT_EQ(gApplication->saveStackFile(loaded, StringRef::fromCString(second.c_str())), 0) << result();
  EXPECT_EQ(readWholeTestFile(second), readWholeTestFile(first));
}

// The checked-in file pins the card layout: it reads as the stack above and writes back the
// same bytes.
TEST_F(CardFileTest, FixtureWithCardsReadsAndWritesBackByteForByte) {
  std::string fixture = XK_SOURCE_DIR "/tests/fixtures/stacks/cards.xk";
  Stack* loaded = nullptr;
  ASSERT_EQ(gApplication->openStackFile(StringRef::fromCString(fixture.c_str()), loaded), 0) << result();
  std::vector<CardSummary> expected = {{1002, "first", true, ""},
                                       {1009, "second", false, "2002 2003 "},
                                       {1016, "third", true, "2003 2001 2002 "}};
  EXPECT_EQ(summarize(loaded), expected);
  std::string copy = folder + "/copy.xk";
  ASSERT_EQ(gApplication->saveStackFile(loaded, StringRef::fromCString(copy.c_str())), 0) << result();
  EXPECT_EQ(readWholeTestFile(copy), readWholeTestFile(fixture));
}

// Cards written for an older format fill their background (the real flags stay in memory);
// reading stops before the first record that is not an entry, and a cut-short entry fails.
TEST_F(CardFileTest, CardRecordFollowsTheFormatVersionAndStopsAtTheNextRecord) {
  for (uint32_t format : {2700u, 2600u}) {
    Card source;
    // The flag is cleared on the source, so a loaded card that has it can only have got it on the
    // way through the record.
    source.flags &= ~kFillsBackground;
    source.rect = Rect{0, 30, 50, 60};
    source.id = 1010;
    ControlEntry* entry = new ControlEntry();
    entry->setId(4242);
    entry->appendTo(source.entries);
    // The format is a global: it is switched for the write and put back, so that the loads below
    // and later tests do not depend on it.
    uint32_t savedFormat = gFileFormatVersion;
    gFileFormatVersion = format;
    std::unique_ptr<FileStream> out(FileStream::openMemoryWriter());
    ASSERT_EQ(source.save(out.get(), 0), kStreamOk);
    // This lone tag plays the next record of a file. load has to leave it unread, which the
    // readByte after the load checks.
    ASSERT_EQ(writeByte(kCardTag, out.get()), kStreamOk);
    gFileFormatVersion = savedFormat;
    EXPECT_FALSE(source.flags & kFillsBackground);
    std::string bytes(reinterpret_cast<const char*>(out->bytes()), out->size());
    const char* version = format == 2700 ? "2.7" : "2.6";

    std::unique_ptr<FileStream> in(FileStream::openMemory(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                          static_cast<uint32_t>(bytes.size())));
    uint8_t tag = 0;
    // save writes the tag, but load starts behind it, so the caller has to read it first.
    ASSERT_EQ(readByte(tag, in.get()), kStreamOk);
    ASSERT_EQ(tag, kCardTag);
    Card card;
    ASSERT_EQ(card.load(in.get(), version), kStreamOk);
    EXPECT_EQ(card.id, 1010u);
    // The source's y of 30 does not come back: the loaded card sits at y 0.
    EXPECT_EQ(card.rect.y, 0);
    EXPECT_EQ((card.flags & kFillsBackground) != 0, format < 2700) << version;
    ASSERT_NE(card.entries, nullptr);
    EXPECT_EQ(card.entries->getId(), 4242u);
    ASSERT_EQ(readByte(tag, in.get()), kStreamOk);
    EXPECT_EQ(tag, kCardTag);

    // Three bytes less takes away the extra tag and the last two bytes of the card's own record,
    // so the data ends inside that record.
    std::unique_ptr<FileStream> cut(FileStream::openMemory(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                           static_cast<uint32_t>(bytes.size() - 3)));
    ASSERT_EQ(readByte(tag, cut.get()), kStreamOk);
    Card shortCard;
    EXPECT_NE(shortCard.load(cut.get(), version), kStreamOk);
    // The entry that could not be read in full is not left on the card.
    EXPECT_EQ(shortCard.entries, nullptr);
  }
}

}  // namespace
