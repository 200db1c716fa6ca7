// The button's record on its own: how menu modes and the chosen line are stored, one card's
// hilite in a pickle, the older icon and layout forms (bytes as older files hold them), the
// hover icon of the extended block, and records cut short.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "ButtonRecordSupport.h"
#include "controls/Button.h"
#include "objects/CardData.h"
#include "shell/Allocator.h"
#include "stackfile/FileStream.h"
#include "stackfile/RecordTags.h"
#include "stackfile/StreamIO.h"
#include "values/ArrayValue.h"
#include "values/Variable.h"

namespace {

// The button's record followed by an end tag.
std::string recordOf(Button& button, uint32_t options = 0) {
  // The end tag gives load something to stop at, and the length is passed along because record
  // bytes may be zero.
  std::unique_ptr<FileStream> out(FileStream::openMemoryWriter());
  EXPECT_EQ(button.save(out.get(), options), kStreamOk);
  EXPECT_EQ(writeByte(kEndTag, out.get()), kStreamOk);
  return std::string(reinterpret_cast<const char*>(out->bytes()), out->size());
}

// Reads a button record (tag first) with the version text; the answer of load, and the button.
int readRecord(const std::string& bytes, std::unique_ptr<Button>& button, const char* versionText = "2.7") {
  std::unique_ptr<FileStream> in(FileStream::openMemory(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                        static_cast<uint32_t>(bytes.size())));
  uint8_t tag = 0;
  button = std::make_unique<Button>();
  // load starts after the tag, so the tag is consumed here. A missing or wrong one is answered as
  // a read failure and not as a failed expectation, which lets the cut-short test count it.
  if (readByte(tag, in.get()) != kStreamOk || tag != kButtonTag) return kStreamReadFailed;
  const int r = button->load(in.get(), versionText);
  uint8_t next = 1;
  if (r == kStreamOk) {
    // load has to look for further tags that belong to the button; one that does not must be left
    // unread for its caller.
    EXPECT_TRUE(readByte(next, in.get()) == kStreamOk && next == kEndTag) << "stops before the next tag";
  }
  return r;
}

// A failed load is reported but still gives a button, never null, so callers can go on to their
// own checks.
std::unique_ptr<Button> readBack(const std::string& bytes, const char* versionText = "2.7") {
  std::unique_ptr<Button> button;
  EXPECT_EQ(readRecord(bytes, button, versionText), kStreamOk);
  return button;
}

std::string rectText(const Rect& r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
         std::to_string(r.height);
}

void setMenuText(Button& button, const char* text) {
  setButtonText(button.menuText, button.menuTextLength, text);
  button.flags |= kButtonHasMenuText;
}

TEST(ButtonRecordTest, ModesAboveFiveAreStoredOneLowerAndTheChosenLineOnlyForOptionAndTabsMenus) {
  struct Case {
    uint8_t mode;
    // Either a menu text or a stack name is enough for the chosen line to be stored, provided the
    // mode is option or tabs; a tabs button with neither loses it.
    bool menuText, stackName;
    uint8_t stored;
    bool historyKept;
  } cases[] = {
      {kMenuModeTabs, true, false, 1, true},     {kMenuModeOption, false, true, 8, true},
      {kMenuModeOption, false, false, 8, false}, {kMenuModePulldown, true, false, 6, false},
      {kMenuModePopup, true, false, 7, false},   {kMenuModeCascade, true, false, 9, false},
      {kMenuModeCombo, true, false, 10, false},  {5, true, false, 5, false},
      {kMenuModeTabs, false, false, 1, false},
  };
  for (const Case& c : cases) {
    Button plain;
    plain.flags |= kButtonStyleMenu;
    if (c.menuText) setMenuText(plain, "a\nb\nc\nd");
    if (c.stackName) plain.menuStackName = duplicateCString("Menu");
    const std::string before = recordOf(plain);
    // The copy carries the menu text and stack name along, so the two records can differ only
    // through the mode and the chosen line set next.
    Button chosen(plain);
    chosen.menuMode = c.mode;
    chosen.menuHistory = 4;
    const std::string after = recordOf(chosen);
    // The records differ at the mode byte, and by the two bytes of the chosen line after it.
    size_t at = 0;
    while (at < before.size() && before[at] == after[at]) ++at;
    // at is now the first differing byte, the stored mode. For an option menu, mode 9, that byte
    // is 8.
    ASSERT_LT(at, after.size()) << int{c.mode};
    EXPECT_EQ(uint8_t(after[at]), c.stored) << int{c.mode};
    EXPECT_EQ(after.size() - before.size(), c.historyKept ? 2u : 0u) << int{c.mode};
    std::unique_ptr<Button> back = readBack(after);
    EXPECT_EQ(back->menuMode, c.mode);
    // A chosen line that was not stored comes back as 1, so 4 was picked to tell the two outcomes
    // apart.
    EXPECT_EQ(back->menuHistory, c.historyKept ? 4 : 1) << int{c.mode};
  }
}

TEST(ButtonRecordTest, OneCardsHiliteGoesOutAsCardZeroAndASharedOneStaysBehind) {
  Button perCard;
  perCard.flags &= ~kButtonSharedHilite;
  (void)perCard.setHiliteState(7, 1);
  (void)perCard.setHiliteState(9, 1);
  (void)perCard.setHiliteState(9, 0);
  EXPECT_EQ(hiliteStates(*readBack(recordOf(perCard))), "7:1 9:0 ");
  // Card 7 is on and card 9 off, each written under id 0; card 8 has no entry, so nothing is
  // written for it.
  const struct {
    uint32_t cardId;
    const char* written;
  } cards[] = {{7, "0:1 "}, {9, "0:0 "}, {8, ""}};
  for (const auto& c : cards) {
    // save reads this global: 0 writes all entries, a card id only that card's. It is put back to
    // 0 right after the save, since every later recordOf would otherwise leave entries out.
    gSavedCardId = c.cardId;
    const std::string bytes = recordOf(perCard);
    gSavedCardId = 0;
    EXPECT_EQ(hiliteStates(*readBack(bytes)), c.written) << c.cardId;
  }
  EXPECT_EQ(hiliteStates(perCard), "7:1 9:0 ") << "the button's own entries are kept";

  Button shared;
  (void)shared.setHiliteState(7, 1);
  // The shared hilite was set with card id 7 but is kept under 0, and a one-card save leaves it
  // out even for card 7.
  EXPECT_EQ(hiliteStates(*readBack(recordOf(shared))), "0:1 ");
  gSavedCardId = 7;
  const std::string oneCard = recordOf(shared);
  gSavedCardId = 0;
  EXPECT_EQ(hiliteStates(*readBack(oneCard)), "");
}

// --- Records of older files, written by hand -----------------------------------------------------

struct Bytes {
  std::string s;
  Bytes& u8(unsigned v) {
    s += char(v & 0xFF);
    return *this;
  }
  // High byte first. u8 masks its argument, so the upper bits need no clearing: 2001 through u32
  // gives 00 00 07 D1.
  Bytes& u16(unsigned v) { return u8(v >> 8).u8(v); }
  Bytes& u32(uint32_t v) { return u16(v >> 16).u16(v); }
  Bytes& text(const char* t) {  // a 16-bit count (length + 1), the text and a zero; 0 for none
    if (!t) return u16(0);
    // "old" becomes 00 04, the three letters and 00, because the count includes the closing zero.
    u16(static_cast<unsigned>(std::strlen(t) + 1));
    s += t;
    return u8(0);
  }
};

// storedMode is the byte as the file has it, so above five it is one less than the mode in memory:
// 6 is pulldown and 9 is cascade.
struct OlderButton {
  uint32_t flags;
  const char* menuStackName = nullptr;
  uint8_t storedMode = 0;
  uint32_t normalIcon = 0, hilitedIcon = 0;
};

// A button record as a file of version 1.x holds it: the common record without the blend level,
// the icon part of one or two ids, default margins, no label; then one hilite of card 5.
std::string olderRecord(const OlderButton& b) {
  // The order of these calls is the record's layout, and a field moved or dropped shifts
  // everything after it. The default-margins flag is always added because no margins are written.
  Bytes r;
  r.u8(kButtonTag).u32(2001).text("old").u32(b.flags | kButtonDefaultMargins);
  r.u16(0).u16(0).u16(0);             // no colours or patterns, no record flags
  r.u16(10).u16(10).u16(88).u16(32);  // x, y, width, height
  r.u32(b.normalIcon);
  // The normal id is always present, but the hilited one only with the icon flag, so a reader has
  // to go by the flag to find the next field.
  if (b.flags & kButtonHasIcons) r.u32(b.hilitedIcon);
  r.text(b.menuStackName).u8(0x21).u8(b.storedMode);  // family 2, menu mouse button 1
  r.text(nullptr).u16(0).u8(0).u8(0);                 // no shortcut text, key, modifiers, mnemonic
  r.u8(kButtonStateTag).u32(5).u8(1);
  r.u8(kEndTag);
  return r.s;
}

TEST(ButtonRecordTest, TheOlderIconPartGivesTheNormalAndTheHilitedSlot) {
  std::unique_ptr<Button> both = readBack(olderRecord({kButtonHasIcons, nullptr, 0, 201, 202}), "1.5");
  ASSERT_NE(both->icons, nullptr);
  EXPECT_EQ(both->getIconId(kIconNormal), 201u);
  EXPECT_EQ(both->getIconId(kIconHilited), 202u);
  EXPECT_EQ(both->getIconId(kIconArmed), 0u);
  EXPECT_EQ(both->family, 2);
  EXPECT_EQ(hiliteStates(*both), "5:1 ");
  EXPECT_EQ(both->rect.width, 88) << "the layout of 1.5 is the current one";

  // After loading, the flag follows the ids and not the stored bit: id 203 without the flag turns
  // it on, while the flag with two zero ids is turned off and leaves no block.
  std::unique_ptr<Button> normalOnly = readBack(olderRecord({0, nullptr, 0, 203, 0}), "1.5");
  EXPECT_TRUE(normalOnly->flags & kButtonHasIcons);
  EXPECT_EQ(normalOnly->getIconId(kIconNormal), 203u);
  std::unique_ptr<Button> none = readBack(olderRecord({kButtonHasIcons, nullptr, 0, 0, 0}), "1.5");
  EXPECT_FALSE(none->flags & kButtonHasIcons);
  EXPECT_EQ(none->icons, nullptr);
}

TEST(ButtonRecordTest, TheOlderLayoutTakesTheRingOutAndFlagsMenusAndArmingAnew) {
  const uint32_t style = kButtonStyleMenu;
  // With the default flag a ring of 4 comes off each side: 10,10,88,32 becomes 14,14,80,24. Focus
  // alone takes off the focus border, and with auto-arm the rectangle stays but the background is
  // filled. A menu of stored mode 6 loses arming and focus, while mode 9 has both, though focus
  // was not in its stored flags.
  const struct {
    OlderButton stored;
    Rect rect;
    uint32_t set, cleared;
  } cases[] = {
      {{kButtonDefault | kTakesFocus}, Rect{14, 14, 80, 24}, 0, 0},
      {{kTakesFocus}, insetRect(Rect{10, 10, 88, 32}, gFocusBorderWidth), 0, 0},
      {{kTakesFocus | kButtonAutoArm}, Rect{10, 10, 88, 32}, kFillsBackground, 0},
      {{kButtonAutoArm, "Menu", 6},
       Rect{10, 10, 88, 32},
       style | kFillsBackground,
       kButtonAutoArm | kTakesFocus},
      {{kButtonAutoArm, "Menu", 9},
       Rect{10, 10, 88, 32},
       style | kFillsBackground | kButtonAutoArm | kTakesFocus,
       0},
  };
  for (const auto& c : cases) {
    std::unique_ptr<Button> b = readBack(olderRecord(c.stored), "1.0");
    EXPECT_EQ(rectText(b->rect), rectText(c.rect)) << c.stored.flags;
    EXPECT_EQ(b->flags & c.set, c.set) << c.stored.flags;
    EXPECT_EQ(b->flags & c.cleared, 0u) << c.stored.flags;
    EXPECT_EQ(b->getIconId(kIconNormal), 0u);
  }
}

// A button with everything the record holds.
void fillButton(Button& b) {
  b.setName(StringRef::fromCString("full"));
  b.flags |= kButtonHasLabel | kButtonHasLabelWidth | kButtonHasMenuListLines | kButtonStyleMenu;
  setButtonText(b.label, b.labelLength, "Label");
  b.labelWidth = 30;
  b.leftMargin = 9;
  b.menuStackName = duplicateCString("Menu");
  setMenuText(b, "one\ntwo");
  b.menuMode = kMenuModeOption;
  b.menuHistory = 2;
  b.menuListLines = 7;
  setButtonText(b.acceleratorText, b.acceleratorTextLength, "Alt+X");
  b.acceleratorKey = 'x';
  b.acceleratorModifiers = 4;
  b.mnemonicIndex = 1;
  b.icons = static_cast<uint32_t*>(allocateMemory(kIconWords * sizeof(uint32_t)));
  // Slot n holds 300 + n, so an id read back tells which slot it came from: 305 is the visited
  // icon and 306 the hover icon. Slot 0 stays 0.
  for (int slot = 0; slot < kIconWords; ++slot) b.icons[slot] = slot ? 300u + slot : 0u;
  Variable* set = b.addPropertySet(StringRef::fromCString("extra"));
  EXPECT_TRUE(set->value.makeArray());
  set->value.array->lookup(StringRef::fromCString("k"), true, true)
      ->value.setText(StringRef::fromCString("v"));
  // Cleared so that the two hilites become separate entries for cards 4 and 6.
  b.flags &= ~kButtonSharedHilite;
  (void)b.setHiliteState(4, 1);
  (void)b.setHiliteState(6, 1);
}

TEST(ButtonRecordTest, TheHoverIconTravelsInTheExtendedBlockAndOnlyAHoverIconMakesAnIconBlock) {
  Button full;
  fillButton(full);
  std::unique_ptr<Button> back = readBack(recordOf(full));
  EXPECT_EQ(back->getIconId(kIconHover), 306u);
  EXPECT_EQ(back->getIconId(kIconVisited), 305u);
  // Saving the loaded button again compares every stored field at once, including those not
  // checked by name.
  EXPECT_EQ(recordOf(*back), recordOf(full));

  // The caller may ask for the block: a button without icons still reads back without them.
  Button plain;
  // Option 2 asks for the extended block even though this button has nothing to put in it, so the
  // block alone must not create icons on loading.
  const std::string withBlock = recordOf(plain, 2);
  EXPECT_GT(withBlock.size(), recordOf(plain).size());
  std::unique_ptr<Button> plainBack = readBack(withBlock);
  EXPECT_EQ(plainBack->icons, nullptr);
  EXPECT_FALSE(plainBack->flags & kButtonHasIcons);
}

TEST(ButtonRecordTest, EveryRecordCutShortFailsToLoad) {
  Button full;
  fillButton(full);
  const std::string bytes = recordOf(full);
  // Runs from the tag alone up to everything but the end tag. In that last case the button's own
  // data is complete, yet load must still fail, because it finds no tag after it.
  for (size_t length = 1; length < bytes.size(); ++length) {
    std::unique_ptr<Button> partial;
    EXPECT_NE(readRecord(bytes.substr(0, length), partial), kStreamOk) << length;
  }
}

TEST(ButtonRecordTest, ACharacterShortcutOfAForeignFileIsTranslated) {
  Button b;
  b.acceleratorKey = 0x8A;  // Mac Roman's a-umlaut
  const std::string bytes = recordOf(b);
  // Set only around the load: the record above was written with the key unchanged, and later tests
  // must not have their characters translated. 0x8A then becomes 0xE4, the same letter in Latin-1.
  gForeignCharsetFile = 1;
  std::unique_ptr<Button> back = readBack(bytes);
  gForeignCharsetFile = 0;
  EXPECT_EQ(back->acceleratorKey, 0xE4);
}

}  // namespace
