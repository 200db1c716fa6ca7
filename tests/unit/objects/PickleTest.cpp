// Object pickles: groups and cards written and read back against another stack, the fonts they
// carry, and pickles cut short or corrupt, which give no objects and change nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../support/EditableStack.h"
#include "../support/StackFileFolder.h"
#include "objects/Card.h"
#include "objects/ControlEntry.h"
#include "objects/DataTransfer.h"
#include "objects/Group.h"
#include "objects/Pickle.h"
#include "objects/Stack.h"
#include "objects/Tools.h"
#include "platform/FontService.h"
#include "platform/HeadlessPlatform.h"
#include "stackfile/StreamIO.h"

namespace {

StringRef bytesOf(const std::string& bytes) {
  return StringRef(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// Names, rectangles and children of a control, one line each, indented by depth.
std::string describe(const Control* control, int depth = 0) {
  std::string text = std::string(depth * 2, ' ') + (control->name ? control->name : "-") + " " +
                     std::to_string(control->rect.x) + "," + std::to_string(control->rect.y) + "," +
                     std::to_string(control->rect.width) + "," + std::to_string(control->rect.height) + "\n";
  if (control->getType() == kGroupType)
    if (Control* first = static_cast<const Group*>(control)->children) {
      Control* child = first;
      do {
        text += describe(child, depth + 1);
        child = child->nextAs<Control>();
      } while (child != first);
    }
  return text;
}

// The controls of a card through its entries.
std::vector<Control*> controlsOf(Card* card) {
  std::vector<Control*> out;
  if (ControlEntry* first = card->entries) {
    ControlEntry* e = first;
    do {
      out.push_back(e->getControl());
      e = e->nextAs<ControlEntry>();
    } while (e != first);
  }
  return out;
}

class PickleTest : public StackFileFolderTest {
 protected:
  void SetUp() override {
    StackFileFolderTest::SetUp();
    source = makeEditableStack("Source");
    target = makeEditableStack("Target");
    gDefaultStack = target;
  }
  void TearDown() override {
    for (BaseObject* object : objects) deletePickledObject(object);
    objects.clear();
    StackFileFolderTest::TearDown();
  }

  // A group on the stack's current card (a background group unless cardOnly).
  Group* addGroup(Stack* stack, const char* groupName, Rect rect, bool cardOnly = true) {
    Group* group = new Group();
    group->id = stack->newObjectId();
    group->setName(StringRef::fromCString(groupName));
    group->rect = rect;
    group->owner = stack->currentCard;
    if (!cardOnly) group->flags &= ~kGroupCardOnly;
    stack->registerObject(group);
    stack->currentCard->addControl(group, false);
    return group;
  }
  Group* addChild(Group* parent, const char* childName, Rect rect) {
    Group* child = new Group();
    child->id = parent->getStack()->newObjectId();
    child->setName(StringRef::fromCString(childName));
    child->rect = rect;
    parent->addChild(child);
    return child;
  }
  std::string pickle(BaseObject* object) {
    std::string bytes;
    EXPECT_TRUE(pickleObject(object, 0, bytes));
    return bytes;
  }
  bool read(const std::string& bytes, Stack* into) {
    for (BaseObject* object : objects) deletePickledObject(object);
    return readPickles(bytesOf(bytes), into, objects);
  }

  Stack* source = nullptr;
  Stack* target = nullptr;
  std::vector<BaseObject*> objects;
};

TEST_F(PickleTest, TwoGroupsBackToBackReadInOrderAndACutSecondGivesNone) {
  Group* first = addGroup(source, "first", Rect{10, 10, 50, 40});
  addChild(first, "inner", Rect{12, 12, 20, 20});
  Group* second = addGroup(source, "second", Rect{80, 10, 60, 30});
  const std::string both = pickle(first) + pickle(second);
  ASSERT_TRUE(read(both, target));
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(describe(static_cast<Control*>(objects[0])), describe(first));
  EXPECT_EQ(describe(static_cast<Control*>(objects[1])), describe(second));
  EXPECT_EQ(objects[0]->owner, nullptr);
  EXPECT_EQ(objects[0]->id, 0u);  // ids are dropped; the paste gives new ones

  // Every cut of the second pickle refuses the whole transfer (the first is freed: the sanitizer
  // build would report it lost otherwise).
  const size_t firstLength = pickle(first).size();
  for (size_t cut = firstLength + 1; cut < both.size(); ++cut) {
    SCOPED_TRACE(cut);
    EXPECT_FALSE(read(both.substr(0, cut), target));
    EXPECT_TRUE(objects.empty());
  }
}

TEST_F(PickleTest, AnObjectWithoutFontsWritesACountOfZero) {
  const std::string bytes = pickle(addGroup(source, "plain", Rect{0, 0, 10, 10}));
  ASSERT_GT(bytes.size(), 15u);
  EXPECT_EQ(std::memcmp(bytes.data(), kPickleSignature, kPickleSignatureLength), 0);
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
  EXPECT_EQ((uint32_t{b[8]} << 24 | uint32_t{b[9]} << 16 | uint32_t{b[10]} << 8 | b[11]), bytes.size() - 12);
  EXPECT_EQ(b[12], 0);  // the charset byte
  EXPECT_EQ(b[13], 0);  // the font count
  EXPECT_EQ(b[14], 0);
  EXPECT_EQ(b[bytes.size() - 1], 0);  // the end byte
}

TEST_F(PickleTest, FontsRemapIntoTheTargetTableAndAnUnlistedIndexBecomesZero) {
  source->findOrAddFont("Alpha", 10, kPlainTextStyle);
  const uint16_t beta = source->findOrAddFont("Beta", 12, 1);
  target->findOrAddFont("Gamma", 9, kPlainTextStyle);
  Group* outer = addGroup(source, "outer", Rect{0, 0, 100, 100});
  Group* inner = addChild(outer, "inner", Rect{5, 5, 10, 10});
  inner->flags |= kHasOwnFont;
  inner->fontIndex = beta;

  const std::string bytes = pickle(outer);
  ASSERT_TRUE(read(bytes, target));
  ASSERT_EQ(objects.size(), 1u);
  Group* copy = static_cast<Group*>(objects[0]);
  EXPECT_EQ(target->fontCount, 2);
  EXPECT_STREQ(target->fontTable[1].name, "Beta");
  EXPECT_EQ(target->fontTable[1].size, 12);
  EXPECT_EQ(copy->children->fontIndex, 1);
  EXPECT_EQ(copy->flags & kHasOwnFont, 0u);
  // Read into its own stack, the font is found where it is.
  ASSERT_TRUE(read(bytes, source));
  EXPECT_EQ(static_cast<Group*>(objects[0])->children->fontIndex, beta);
  EXPECT_EQ(source->fontCount, 2);

  // The pickle's entry names another index than the one the object holds.
  std::string unlisted = bytes;
  unlisted[15] = 0x00;
  unlisted[16] = 0x07;
  ASSERT_TRUE(read(unlisted, target));
  EXPECT_EQ(static_cast<Group*>(objects[0])->children->fontIndex, 0);
}

TEST_F(PickleTest, CorruptPicklesGiveNothingAndLeaveTheTargetAndTheCharsetAsTheyWere) {
  source->findOrAddFont("Beta", 12, 1);
  Group* group = addGroup(source, "g", Rect{0, 0, 10, 10});
  group->flags |= kHasOwnFont;
  const std::string good = pickle(group);
  // The head (12), the charset and count (3), one entry (6 and the name "Beta" with its count).
  constexpr size_t kTagAt = 15 + 6 + 2 + 5;
  ASSERT_EQ(good[kTagAt], kGroupTag);
  ASSERT_LT(good.size(), 256u + 13);
  auto patched = [&](size_t at, std::initializer_list<uint8_t> bytes) {
    std::string out = good;
    for (uint8_t b : bytes) out[at++] = static_cast<char>(b);
    return out;
  };
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"wrong signature", patched(0, {'Y'})},
      {"length past the end", patched(8, {0x00, 0x01, 0x00, 0x00})},
      {"font count past the end", patched(13, {0x7F, 0xFF})},
      {"font name past the end", patched(21, {0xFF, 0xF0})},
      {"unknown tag", patched(kTagAt, {0x63})},
      {"no end byte",
       patched(8, {0, 0, 0, static_cast<uint8_t>(good.size() - 13)}).substr(0, good.size() - 1)},
      {"shorter than a head", good.substr(0, 11)},
  };
  const uint16_t fonts = target->fontCount;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gForeignCharsetFile = 0;
    std::string bytes = c.bytes;
    bytes[12] = 1;  // asks for foreign-charset strings
    EXPECT_FALSE(read(bytes, target));
    EXPECT_TRUE(objects.empty());
    EXPECT_EQ(target->fontCount, fonts);
    EXPECT_EQ(gForeignCharsetFile, 0);
  }
  // A pickle that reads puts the switch back too.
  std::string foreign = good;
  foreign[12] = 1;
  EXPECT_TRUE(read(foreign, target));
  EXPECT_EQ(gForeignCharsetFile, 0);
}

// The checked-in pickles pin the format: a background group whose nested group has a font of
// its own, it and a card-only group back to back, the card that holds both, and their stack.
TEST_F(PickleTest, TheCheckedInPicklesReadAsTheObjectsTheyWereMadeFrom) {
  struct Case {
    const char* file;
    std::string objects;
  } cases[] = {
      {"group-with-font.xkp", "group background\n"},
      {"two-groups.xkp", "group background\ngroup own\n"},
      {"card.xkp", "card first: background own\n"},
      {"stack.xkp", "stack Seeds: first\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string bytes =
        readWholeTestFile(std::string(XK_SOURCE_DIR "/tests/fixtures/pickle/") + c.file);
    ASSERT_FALSE(bytes.empty());
    ASSERT_TRUE(read(bytes, target));
    std::string seen;
    for (BaseObject* object : objects) {
      seen += std::string(object->getTypeName()) + " " + (object->name ? object->name : "-");
      if (object->getType() == kCardType) {
        seen += ":";
        for (Control* control : controlsOf(static_cast<Card*>(object)))
          seen += std::string(" ") + control->name;
      } else if (object->getType() == kStackType) {
        seen += std::string(": ") + static_cast<Stack*>(object)->cards->name;
      }
      seen += "\n";
    }
    EXPECT_EQ(seen, c.objects);
  }
  // The nested group's font came along.
  ASSERT_TRUE(read(readWholeTestFile(XK_SOURCE_DIR "/tests/fixtures/pickle/group-with-font.xkp"), target));
  const Control* nested = static_cast<Group*>(objects[0])->children;
  ASSERT_TRUE(nested && (nested->flags & kHasOwnFont));
  ASSERT_LT(nested->fontIndex, target->fontCount);
  EXPECT_STREQ(target->fontTable[nested->fontIndex].name, "Beta");
}

// A card with a background group holding a nested group, and a group of its own.
class CardPickleTest : public PickleTest {
 protected:
  void SetUp() override {
    PickleTest::SetUp();
    background = addGroup(source, "background", Rect{0, 0, 400, 40}, false);
    addChild(background, "nested", Rect{10, 10, 30, 20});
    own = addGroup(source, "own", Rect{50, 60, 70, 80});
    source->currentCard->setName(StringRef::fromCString("first"));
  }
  // Reads the card's pickle into the stack and pastes it there; the pasted card.
  Card* pasteInto(Stack* stack) {
    gDefaultStack = stack;
    EXPECT_TRUE(read(pickle(source->currentCard), stack));
    EXPECT_EQ(objects.size(), 1u);
    if (objects.size() != 1) return nullptr;
    Card* card = static_cast<Card*>(objects[0]);
    card->placePasted();
    objects.clear();  // the stack holds it now
    return card;
  }

  Group* background = nullptr;
  Group* own = nullptr;
};

TEST_F(CardPickleTest, ACardPastedIntoAnotherStackHasNewIdsAndTheSameContents) {
  const uint32_t before = target->id;
  Card* card = pasteInto(target);
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->owner, target);
  EXPECT_GT(card->id, before);
  EXPECT_STREQ(card->name, "first");
  std::vector<Control*> controls = controlsOf(card);
  ASSERT_EQ(controls.size(), 2u);
  EXPECT_EQ(describe(controls[0]), describe(background));
  EXPECT_EQ(describe(controls[1]), describe(own));
  for (Control* control : controls) {
    ASSERT_NE(control, nullptr);
    EXPECT_GT(control->id, before);
    EXPECT_EQ(control->getStack(), target);
  }
  EXPECT_FALSE(card->isDetached());
}

TEST_F(CardPickleTest, ACardPastedIntoItsOwnStackAndEveryControlTakeNewIds) {
  std::vector<uint32_t> old = {source->currentCard->id, background->id, own->id};
  Card* card = pasteInto(source);
  ASSERT_NE(card, nullptr);
  std::vector<Control*> controls = controlsOf(card);
  ASSERT_EQ(controls.size(), 2u);
  EXPECT_NE(controls[0], background);  // the background is copied, not shared
  for (uint32_t id : {card->id, controls[0]->id, controls[1]->id})
    for (uint32_t was : old) EXPECT_NE(id, was);
  EXPECT_EQ(describe(controls[0]), describe(background));
}

TEST_F(CardPickleTest, ACardTakesTheFontItShowedIntoAnotherStack) {
  source->findOrAddFont("Alpha", 10, kPlainTextStyle);
  source->flags |= kHasOwnFont;
  source->fontIndex = source->findOrAddFont("Beta", 14, 1);
  Card* card = pasteInto(target);
  ASSERT_NE(card, nullptr);
  ASSERT_TRUE(card->flags & kHasOwnFont);
  ASSERT_LT(card->fontIndex, target->fontCount);
  EXPECT_STREQ(target->fontTable[card->fontIndex].name, "Beta");
  EXPECT_EQ(target->fontTable[card->fontIndex].size, 14);
  // In its own stack it shows the stack's font without one of its own.
  Card* again = pasteInto(source);
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(again->flags & kHasOwnFont);
  // A duplicate into another stack takes the font as well.
  gDefaultStack = target;
  Card* duplicate = source->currentCard->duplicate(true, true);
  gDefaultStack = source;
  ASSERT_NE(duplicate, nullptr);
  ASSERT_TRUE(duplicate->flags & kHasOwnFont);
  EXPECT_EQ(duplicate->fontIndex, card->fontIndex);
}

// The windowless binding keeps the clipboard in the process.
class ClipboardPasteTest : public PickleTest {
 protected:
  void SetUp() override {
    PickleTest::SetUp();
    gPlatform = &platform;
    clipboard = new DataTransfer(DataTransfer::kClipboard);
    gClipboard = clipboard;
    savedTool = gCurrentTool;
    gCurrentTool = kToolPointer;
  }
  void TearDown() override {
    gCurrentTool = savedTool;
    gClipboard = nullptr;
    delete clipboard;
    gPlatform = nullptr;
    PickleTest::TearDown();
  }
  HeadlessPlatform platform;
  DataTransfer* clipboard = nullptr;
  uint16_t savedTool = 0;
};

TEST_F(ClipboardPasteTest, CopyThenPasteGivesEqualObjects) {
  Group* group = addGroup(source, "copied", Rect{20, 30, 100, 50});
  addChild(group, "child", Rect{25, 35, 10, 10});
  clipboard->clear();
  const std::string bytes = pickle(group);
  ASSERT_TRUE(clipboard->setData(kTransferObjects, bytesOf(bytes)));
  ASSERT_TRUE(clipboard->commit());
  ASSERT_TRUE(clipboard->open());
  EXPECT_TRUE(clipboard->hasObjects());
  EXPECT_FALSE(clipboard->hasText());
  clipboard->close();

  BaseObject* pasted = nullptr;
  ASSERT_TRUE(gApplication->paste(pasted, false));
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(pasted->owner, target->currentCard);
  EXPECT_NE(pasted->id, 0u);
  EXPECT_EQ(describe(static_cast<Control*>(pasted)), describe(group));
  EXPECT_EQ(pickle(pasted), bytes);
  // A pasted stack opens as a new stack, renamed while its name is taken.
  const std::string stackPickle = readWholeTestFile(XK_SOURCE_DIR "/tests/fixtures/pickle/stack.xkp");
  for (const char* expected : {"Seeds", "Copy of Seeds", "Copy 2 of Seeds"}) {
    clipboard->clear();
    ASSERT_TRUE(clipboard->setData(kTransferObjects, bytesOf(stackPickle)));
    ASSERT_TRUE(gApplication->paste(pasted, false));
    ASSERT_EQ(pasted->getType(), kStackType);
    EXPECT_STREQ(pasted->name, expected);
    EXPECT_EQ(gApplication->findStack(StringRef::fromCString(expected)), pasted);
  }
  // Another tool than the pointer pastes nothing.
  gCurrentTool = kToolBrowse;
  EXPECT_FALSE(gApplication->paste(pasted, false));
}

}  // namespace
