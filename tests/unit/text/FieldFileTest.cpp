// Fields in stack files: a stack of fields with every stored setting, per-card, shared, styled
// and long flat texts and both bars is the checked-in fixture; it reads back the same and writes
// back byte for byte. Also the record's edge forms: no entries, a bar without a slot, captions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "../support/StackFileFolder.h"
#include "controls/Scrollbar.h"
#include "objects/Card.h"
#include "objects/CardData.h"
#include "objects/Group.h"
#include "objects/Stack.h"
#include "script/VocabularyCodes.h"
#include "shell/Allocator.h"
#include "stackfile/FileStream.h"
#include "stackfile/StreamIO.h"
#include "text/Field.h"
#include "text/Paragraph.h"
#include "text/TextRun.h"
#include "values/ScriptValue.h"

namespace {

// Checks that fields survive being saved and loaded, at two levels. The first test builds a stack
// in memory, compares its saved bytes with the fixture, loads the fixture into a new Application,
// reads the settings back and saves once more. The second passes single field records through
// memory streams to reach forms that a whole file does not show. Both start from buildStack and
// look fields up by the names given there, so a renamed field must be renamed in the tests too.
const std::string kFixture = XK_SOURCE_DIR "/tests/fixtures/stacks/fields.xk";

class FieldFileTest : public StackFileFolderTest {
 protected:
  // The owner must be a Group or a Card: whatever is not a group is cast to Card unchecked. A
  // group takes the field through addChild; on a card the owner, the registration and the control
  // list are set here. The member stack must exist already, as it hands out the id.
  Field* addField(const char* fieldName, BaseObject* owner) {
    Field* field = new Field();
    field->id = stack->newObjectId();
    field->setName(StringRef::fromCString(fieldName));
    field->rect = Rect{10, 10, 180, 80};
    if (owner->getType() == kGroupType) {
      static_cast<Group*>(owner)->addChild(field);
    } else {
      field->owner = owner;
      stack->registerObject(field);
      static_cast<Card*>(owner)->addControl(field, false);
    }
    return field;
  }
  // A failed ASSERT leaves only this helper, so the calling test runs on with the failure
  // recorded.
  void set(Field* field, int code, const char* text) {
    ASSERT_EQ(field->setPropertyFromText(code, StringRef::fromCString(text)), 1) << code;
  }
  // ensureText comes before the read so that the value's text is there whatever form the getter
  // left it in.
  std::string get(Field* field, int code, uint32_t cardId = 0) {
    ScriptValue value;
    EXPECT_EQ(field->getProperty(cardId, code, value, StringRef(), false), 1) << code;
    value.ensureText();
    return std::string(value.text.view());
  }
  // The field of that name among the stack's controls and their groups' children.
  static Field* find(Stack* in, const char* fieldName) {
    // The lambda gets itself as its first argument, because it cannot name itself while its own
    // type is still being deduced.
    auto search = [&](auto& self, Control* ring) -> Field* {
      Control* c = ring;
      // The controls form a ring, so the end is reached when c is back at the start. Testing at
      // the bottom lets the first control be looked at, and an empty ring skips the loop.
      if (c) do {
          if (c->getType() == kFieldType && c->name && std::strcmp(c->name, fieldName) == 0)
            return static_cast<Field*>(c);
          // A group's children are searched before the group's next sibling, and only a hit
          // returns; a miss goes on along the ring.
          if (c->getType() == kGroupType)
            if (Field* inside = self(self, static_cast<Group*>(c)->children)) return inside;
          c = c->nextAs<Control>();
        } while (c != ring);
      return nullptr;
    };
    return search(search, in->controls);
  }

  // The stack the fixture holds: two cards sharing a background field with a text on each and
  // both bars; a card field with every stored flag, margins, indent, tab stops and a caption; a
  // shared text; every run attribute; a flat text past the flat record's length.
  void buildStack() {
    // Ids are handed out in the order of creation, so moving or inserting a step gives the later
    // objects other ids and can upset the comparison with the fixture.
    stack = new Stack();
    stack->setName(StringRef::fromCString("Fields"));
    gApplication->addStack(stack);
    stack->owner = gApplication;
    gDefaultStack = stack;
    for (int i = 0; i < 2; ++i) {
      Card* card = new Card();
      card->id = stack->newObjectId();
      card->owner = stack;
      card->rect = Rect{0, 0, 400, 300};
      card->appendTo(stack->cards);
    }
    Card* first = stack->cards;
    Card* second = first->nextAs<Card>();
    stack->currentCard = first;
    Group* background = new Group();
    background->id = stack->newObjectId();
    background->setName(StringRef::fromCString("background"));
    background->owner = first;
    // Cleared because this one group goes on both cards below; its fields exist once and are
    // reached from either card.
    background->flags &= ~kGroupCardOnly;
    stack->registerObject(background);
    first->addControl(background, false);
    second->addControl(background, false);

    Field* notes = addField("notes", background);
    set(notes, kPropertyVScrollbar, "true");
    set(notes, kPropertyHScrollbar, "true");
    // The card's id picks the entry, so the two calls leave two texts in one field.
    ASSERT_EQ(notes->setText(first->id, StringRef::fromCString("first card\nsecond line"), false), 1);
    ASSERT_EQ(notes->setText(second->id, StringRef::fromCString("second card"), false), 1);

    Field* settings = addField("settings", first);
    // The fixture test reads these back from a list of its own, so a flag added here needs adding
    // there to be checked.
    for (int code :
         {kPropertyVGrid, kPropertyHGrid, kPropertyAutoTab, kPropertyDontSearch, kPropertyFixedLineHeight,
          kPropertyLockText, kPropertyShowLines, kPropertyMultipleHilites, kPropertyNonContiguousHilites,
          kPropertyToggleHilites, kPropertyThreeDHilite, kPropertyAutoHilite, kPropertyShadow})
      set(settings, code, "true");
    set(settings, kPropertyClickSelects, "false");
    set(settings, kPropertyTextAlign, "right");
    set(settings, kPropertyMargins, "1,2,3,4");
    set(settings, kPropertyFirstIndent, "-7");
    set(settings, kPropertyTabStops, "20,10,90");
    set(settings, kPropertyLabel, "A caption");
    ASSERT_EQ(settings->setText(0, StringRef::fromCString("a\tb\tc"), false), 1);

    Field* list = addField("list", first);
    set(list, kPropertyListBehavior, "true");
    set(list, kPropertyStyle, "transparent");
    ASSERT_EQ(list->setText(0, StringRef::fromCString("one\ntwo\nthree"), false), 1);

    Field* shared = addField("shared", background);
    set(shared, kPropertySharedText, "true");
    ASSERT_EQ(shared->setText(0, StringRef::fromCString("on every card"), false), 1);

    Field* styled = addField("styled", first);
    ASSERT_EQ(styled->setText(0, StringRef::fromCString("plain styled linked tail"), false), 1);
    // Ranges are start and end offsets with the end left out: 6 to 12 is "styled", 13 to 19
    // "linked" and 20 to 24 "tail". Each call sets one attribute and passes null or 0 for the
    // others, and the calls on one range add up on the same run.
    Paragraph* p = styled->paragraphsOfCard(0);
    Color red{0, 0xFFFF, 0x1000, 0x0200, 0};
    Color blue{0, 0, 0, 0xFFFF, 0};
    p->setStyleInRange(6, 12, kRunPropertyFontName, "DejaVu Serif", 0, 0, nullptr, nullptr, 0, false);
    p->setStyleInRange(6, 12, kRunPropertyFontSize, nullptr, 18, 0, nullptr, nullptr, 0, false);
    p->setStyleInRange(6, 12, kRunPropertyFontStyle, nullptr, 0, 0x157, nullptr, nullptr, 0, false);
    p->setStyleInRange(6, 12, kRunPropertyTextColor, nullptr, 0, 0, &red, "red", 0, false);
    p->setStyleInRange(6, 12, kRunPropertyBackColor, nullptr, 0, 0, &blue, "blue", 0, false);
    p->setStyleInRange(6, 12, kRunPropertyShift, nullptr, 0, 0, nullptr, nullptr, -3, false);
    p->setStyleInRange(13, 19, kRunPropertyFontStyle, nullptr, 0, kStyleLink, nullptr, nullptr, 0, false);
    p->setStyleInRange(13, 19, kRunPropertyLinkText, "target", 0, 0, nullptr, nullptr, 0, false);
    p->setStyleInRange(20, 24, kRunPropertyImageRef, "1234", 0, 0, nullptr, nullptr, 0, false);

    // A flat text as a file of an older kind gives it: lines joined, one entry, past 254 bytes.
    Field* flat = addField("flat", first);
    std::string longText(300, 'x');
    longText[150] = '\n';
    // The entry is made by hand and hung on cardTexts, going round setText, so that the field
    // holds flat text when it is saved.
    CardData* entry = new CardData(first->id);
    entry->setFlatText(duplicateCString(longText.c_str()));
    entry->appendTo(flat->cardTexts);

    // No entries at all.
    addField("empty", first);
  }

  Stack* stack = nullptr;
};

// The fixture is what the stack above writes; XK_UPDATE_FIXTURES=1 writes it anew.
TEST_F(FieldFileTest, TheFixtureIsTheStackOfFieldsAndWritesBackByteForByte) {
  buildStack();
  const std::string written = path("fields.xk");
  ASSERT_EQ(gApplication->saveStackFile(stack, StringRef::fromCString(written.c_str())), 0) << result();
  // Setting the variable to anything, even 0, updates the fixture, as only its presence is tested.
  // The copy is made before the comparison, so the rest of the test runs against the new file.
  if (std::getenv("XK_UPDATE_FIXTURES")) writeWholeTestFile(kFixture, readWholeTestFile(written));
  EXPECT_EQ(readWholeTestFile(written), readWholeTestFile(kFixture));

  // A new Application makes the load start without the stack just saved. Pointers into the old
  // stack must not be used from here on, so gDefaultStack is cleared and stack is set to the
  // loaded one.
  delete gApplication;
  gApplication = new Application();
  gDefaultStack = nullptr;
  Stack* loaded = nullptr;
  // Opens the checked-in fixture and not the file just written, so the checks below are about the
  // stored bytes.
  ASSERT_EQ(gApplication->openStackFile(StringRef::fromCString(kFixture.c_str()), loaded), 0) << result();
  ASSERT_NE(loaded, nullptr);
  stack = loaded;
  Card* first = loaded->cards;
  Card* second = first->nextAs<Card>();
  Field* notes = find(loaded, "notes");
  ASSERT_NE(notes, nullptr);
  EXPECT_EQ(get(notes, kPropertyText, first->id), "first card\nsecond line");
  EXPECT_EQ(get(notes, kPropertyText, second->id), "second card");
  EXPECT_NE(notes->verticalBar, nullptr);
  EXPECT_NE(notes->horizontalBar, nullptr);
  EXPECT_EQ(notes->verticalBar->owner, notes);

  Field* settings = find(loaded, "settings");
  ASSERT_NE(settings, nullptr);
  // kPropertyDontWrap is expected here although buildStack never sets it: its value is a default
  // or follows from another setting.
  for (int code :
       {kPropertyVGrid, kPropertyHGrid, kPropertyAutoTab, kPropertyDontSearch, kPropertyDontWrap,
        kPropertyFixedLineHeight, kPropertyLockText, kPropertyShowLines, kPropertyMultipleHilites,
        kPropertyNonContiguousHilites, kPropertyToggleHilites, kPropertyThreeDHilite, kPropertyAutoHilite})
    EXPECT_EQ(get(settings, code), "true") << code;
  EXPECT_EQ(get(settings, kPropertyClickSelects), "false");
  EXPECT_EQ(get(settings, kPropertyStyle), "shadow");
  EXPECT_EQ(get(settings, kPropertyTextAlign), "right");
  EXPECT_EQ(get(settings, kPropertyMargins), "1,2,3,4");
  EXPECT_EQ(get(settings, kPropertyFirstIndent), "-7");
  // Set as "20,10,90": 10 lies below the stop before it and comes back as 20 + 10 = 30, while 90
  // lies past 30 and stays.
  EXPECT_EQ(get(settings, kPropertyTabStops), "20,30,90");
  EXPECT_EQ(get(settings, kPropertyLabel), "A caption");
  EXPECT_EQ(get(settings, kPropertyText), "a\tb\tc");
  EXPECT_EQ(get(find(loaded, "list"), kPropertyListBehavior), "true");
  EXPECT_EQ(get(find(loaded, "list"), kPropertyStyle), "transparent");
  // Stored with card id 0 and read with the second card's id, which shows that the text is shared.
  EXPECT_EQ(get(find(loaded, "shared"), kPropertyText, second->id), "on every card");

  Field* styled = find(loaded, "styled");
  ASSERT_NE(styled, nullptr);
  Paragraph* p = styled->paragraphsOfCard(0);
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p->linkTextAt(14), "target");
  EXPECT_STREQ(p->imageRefAt(21), "1234");
  // Offset 7 lies inside "styled", so this one run has to carry the font, style, shift and both
  // colours together.
  TextRun* run = p->runAt(7, false);
  ASSERT_NE(run->attributes, nullptr);
  const char* fontName = nullptr;
  uint16_t size = 0, style = 0;
  // A run keeps its font as an index, which has to be looked up in the loaded stack's own table.
  loaded->getFontSpec(run->attributes->fontIndex, fontName, size, style);
  EXPECT_STREQ(fontName, "DejaVu Serif");
  EXPECT_EQ(size, 18);
  EXPECT_EQ(style, 0x157);
  EXPECT_EQ(run->attributes->shift, -3);
  EXPECT_STREQ(run->attributes->textColorName, "red");
  EXPECT_STREQ(run->attributes->backColorName, "blue");

  std::string longText(300, 'x');
  longText[150] = '\n';
  EXPECT_EQ(get(find(loaded, "flat"), kPropertyText), longText);
  Field* empty = find(loaded, "empty");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(get(empty, kPropertyText), "");

  const std::string again = path("again.xk");
  // Saving what was loaded catches settings that load drops or changes without any of the checks
  // above reading them.
  ASSERT_EQ(gApplication->saveStackFile(loaded, StringRef::fromCString(again.c_str())), 0) << result();
  EXPECT_EQ(readWholeTestFile(again), readWholeTestFile(kFixture));
}

// The record of one field, written and read back through a memory stream.
std::string recordOf(Field& field, uint32_t options = 0) {
  std::unique_ptr<FileStream> out(FileStream::openMemoryWriter());
  EXPECT_EQ(field.save(out.get(), options), kStreamOk);
  // The end tag gives readRecord something to find after the record, and it is the single last
  // byte that the extra bar is later put in front of.
  EXPECT_EQ(writeByte(kEndTag, out.get()), kStreamOk);
  return std::string(reinterpret_cast<const char*>(out->bytes()), out->size());
}

// The tag is read here because load starts after it. The caller owns the returned field.
Field* readRecord(const std::string& bytes) {
  std::unique_ptr<FileStream> in(FileStream::openMemory(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                        static_cast<uint32_t>(bytes.size())));
  uint8_t tag = 0;
  EXPECT_EQ(readByte(tag, in.get()), kStreamOk);
  EXPECT_EQ(tag, kFieldTag);
  Field* field = new Field();
  EXPECT_EQ(field->load(in.get(), "2.7"), kStreamOk);
  uint8_t next = 1;
  EXPECT_EQ(readByte(next, in.get()), kStreamOk);
  EXPECT_EQ(next, kEndTag);  // the record stops before the next tag
  return field;
}

TEST_F(FieldFileTest, RecordFormsOfEntriesBarsAndOneCardsText) {
  buildStack();
  // A field without entries writes no tag-11 record.
  Field* empty = find(stack, "empty");
  const std::string bare = recordOf(*empty);
  std::unique_ptr<Field> bareBack(readRecord(bare));
  EXPECT_EQ(bareBack->cardTexts, nullptr);
  // Nor does one whose only text is the empty text that opening a card makes.
  stack->currentCard = stack->cards;
  empty->open();
  empty->close();
  // An entry does exist now, so the equal bytes below show that save leaves out the empty text,
  // not that there was nothing to write.
  EXPECT_NE(empty->cardTexts, nullptr);
  EXPECT_EQ(recordOf(*empty), bare);
  // A bar record with no slot left is read and dropped, and the record ends where it should.
  Field* notes = find(stack, "notes");
  // This record already holds both bars, so they take both slots and the vertical bar added a
  // third time finds none free.
  std::string withBars = recordOf(*notes);
  std::unique_ptr<FileStream> bar(FileStream::openMemoryWriter());
  ASSERT_EQ(notes->verticalBar->save(bar.get(), 0), kStreamOk);
  const std::string extraBar(reinterpret_cast<const char*>(bar->bytes()), bar->size());
  // size() - 1 is the place just before the end tag, which keeps the extra bar inside the field's
  // record.
  withBars.insert(withBars.size() - 1, extraBar);
  std::unique_ptr<Field> back(readRecord(withBars));
  EXPECT_NE(back->verticalBar, nullptr);
  EXPECT_NE(back->horizontalBar, nullptr);
  EXPECT_EQ(back->barThickness, static_cast<int16_t>(back->verticalBar->rect.width));
  // With one card named, only its text goes out, as the text of card id 0.
  const uint32_t secondId = stack->cards->nextAs<Card>()->id;
  // A global that save looks at, so it goes back to 0 straight after; otherwise later saves would
  // be limited to this card too.
  gSavedCardId = secondId;
  const std::string oneCard = recordOf(*notes);
  gSavedCardId = 0;
  std::unique_ptr<Field> pasted(readRecord(oneCard));
  ASSERT_NE(pasted->cardTexts, nullptr);
  // One entry alone means that the first card's text stayed behind.
  EXPECT_TRUE(pasted->cardTexts->isAlone());
  EXPECT_EQ(pasted->cardTexts->getCardId(), 0u);
  // Gives the entry of card id 0 a real card's id, here an arbitrary one, under which the text
  // must then be found.
  pasted->stampCardTexts(4242);
  EXPECT_EQ(get(pasted.get(), kPropertyText, 4242), "second card");
}

}  // namespace
