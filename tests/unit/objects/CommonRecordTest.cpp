// The common object record: which fields are written, the older format's rules, the
// extended block and the user property sets.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "objects/BaseObject.h"
#include "stackfile/FileStream.h"
#include "stackfile/StackFileHeader.h"
#include "stackfile/StreamIO.h"
#include "values/ArrayValue.h"
#include "values/Variable.h"

namespace {

// The smallest object that can be created. It adds no fields of its own, so the bytes in these
// tests are those of the common record alone.
class Probe : public BaseObject {
 public:
  ObjectType getType() const override { return kButtonType; }
};

// Sets the global format version for one block and puts the old one back on leaving it, also when
// an ASSERT returns early. Otherwise the version would carry over into later tests.
struct FormatScope {
  // The initializer reads the old version before the body overwrites it; assigned in the body
  // after that, the old value would be lost.
  explicit FormatScope(uint32_t version) : saved(gFileFormatVersion) { gFileFormatVersion = version; }
  ~FormatScope() { gFileFormatVersion = saved; }
  uint32_t saved;
};

// Uses EXPECT because ASSERT cannot return from a function with a result. After a failed save the
// caller still gets the stream, with whatever was written.
std::unique_ptr<FileStream> saved(BaseObject& object, bool extended) {
  std::unique_ptr<FileStream> out(FileStream::openMemoryWriter());
  EXPECT_EQ(object.saveCommonRecord(out.get(), false, extended), 0);
  return out;
}

// Reads the record back into a fresh object and checks that it took every byte.
void loadBack(const FileStream& written, BaseObject& into, const char* version) {
  std::unique_ptr<FileStream> in(
      FileStream::openMemory(written.bytes(), static_cast<uint32_t>(written.size())));
  // A failed ASSERT leaves only this helper; the calling test goes on and compares an object that
  // was loaded in part.
  ASSERT_EQ(into.loadCommonRecord(in.get(), version), 0);
  EXPECT_TRUE(in->atEnd());
}

// Adds or replaces one element. Only the first call makes the array, so later keys join the ones
// already there.
void setElement(Variable* set, const char* key, const char* value) {
  if (!set->value.isArray()) {
    ASSERT_TRUE(set->value.makeArray());
  }
  set->value.array->lookup(StringRef::fromCString(key), true, true)
      ->value.setText(StringRef::fromCString(value));
}

// A null set, a value that is no array and an absent key all answer "<missing>", which keeps them
// apart from an element holding empty text.
std::string elementOf(Variable* set, const char* key) {
  ArrayValue* array = set ? set->value.getArray() : nullptr;
  ArrayElement* e = array ? array->lookup(StringRef::fromCString(key), true, false) : nullptr;
  return e ? std::string(e->value.text.view()) : "<missing>";
}

// Pins the record's smallest size: 24 bytes for version 2600 and 25 for 2700. A field written
// without need, or one left out, changes the sum.
TEST(CommonRecordTest, DefaultObjectWritesOnlyTheFixedFields) {
  Probe object;
  object.id = 0x01020304;
  {
    FormatScope scope(2600);
    auto out = saved(object, false);
    // id, empty name, flags, slot mask, colour count, record word, rectangle.
    EXPECT_EQ(out->size(), 4u + 2 + 4 + 2 + 2 + 2 + 8);
    // The word starts at 14, after id (4), name count (2), flags (4), slot mask (2) and colour
    // count (2).
    EXPECT_EQ(out->bytes()[14], 0);  // the record word is 0: no flags, no patterns
    EXPECT_EQ(out->bytes()[15], 0);
  }
  FormatScope scope(2700);
  auto out = saved(object, false);
  EXPECT_EQ(out->size(), 4u + 2 + 4 + 2 + 2 + 2 + 8 + 1);  // and the reserved byte
  Probe back;
  loadBack(*out, back, "2.7");
  EXPECT_EQ(back.id, object.id);
  EXPECT_EQ(back.flags, object.flags);
}

// 70000 is more than the 65535 a 16-bit count can hold. The script flag is therefore clear in the
// written flags, while the reader still restores both the script and the flag.
TEST(CommonRecordTest, LongScriptInAnOlderFormatTravelsWithAWideCount) {
  FormatScope scope(2600);
  Probe object;
  std::string script(70000, 'x');
  ASSERT_TRUE(object.setScript(StringRef(script.data(), static_cast<uint32_t>(script.size()))));
  auto out = saved(object, false);
  // The flags follow the 4-byte id and the 2-byte count of the empty name, so they take bytes 6 to
  // 9, highest byte first.
  uint32_t flagsWritten = uint32_t{out->bytes()[6]} << 24 | uint32_t{out->bytes()[7]} << 16 |
                          uint32_t{out->bytes()[8]} << 8 | out->bytes()[9];
  EXPECT_FALSE(flagsWritten & kHasScript);
  Probe back;
  loadBack(*out, back, "2.6");
  EXPECT_TRUE(back.flags & kHasScript);
  ASSERT_NE(back.script, nullptr);
  EXPECT_EQ(std::strlen(back.script), 70001u);  // the script ends with a line feed
}

// Ink 30 comes back as 3 and blend level 50 as 100. The same two values survive in the extended
// test below, so the loss belongs to the older format.
TEST(CommonRecordTest, OlderFormatDropsWideInksAndTheBlendLevel) {
  FormatScope scope(2600);
  Probe object;
  object.ink = 30;
  object.blendLevel = 50;
  auto out = saved(object, false);
  Probe back;
  loadBack(*out, back, "2.6");
  EXPECT_EQ(back.ink, 3);
  EXPECT_EQ(back.blendLevel, 100);
}

// The numeric fields get values that differ from each other, so two fields read in the wrong order
// would show up as a mismatch.
TEST(CommonRecordTest, OptionalFieldsRoundTripInTheExtendedFormat) {
  FormatScope scope(2700);
  Probe object;
  object.setName(StringRef::fromCString("Go"));
  object.setScript(StringRef::fromCString("on mouseUp\n  beep\nend mouseUp\n"));
  // Set by hand because fontIndex is assigned directly too, without a setter that could keep the
  // two in step.
  object.flags |= kHasOwnFont;
  object.fontIndex = 3;
  object.lineHeight = 17;
  object.lineWidth = 5;
  object.shadowDistance = 9;
  object.alternateId = 12;
  object.ink = 30;
  object.blendLevel = 50;
  object.extraFlags = kEditLocked | kNoFocusBorder;
  object.hintText = duplicateCString("press here");
  // The negative x checks that the sign survives, and 300 needs both bytes of a 16-bit width.
  object.rect = Rect{-5, 7, 300, 20};
  auto out = saved(object, true);
  Probe back;
  loadBack(*out, back, "2.7");
  EXPECT_STREQ(back.name, "Go");
  // Compared with the stored script and not with the literal, since setScript may complete the
  // text with a line feed.
  EXPECT_STREQ(back.script, object.script);
  EXPECT_EQ(back.flags, object.flags);
  EXPECT_EQ(back.fontIndex, 3);
  EXPECT_EQ(back.lineHeight, 17);
  EXPECT_EQ(back.lineWidth, 5);
  EXPECT_EQ(back.shadowDistance, 9);
  EXPECT_EQ(back.alternateId, 12);
  EXPECT_EQ(back.ink, 30);
  EXPECT_EQ(back.blendLevel, 50);
  EXPECT_EQ(back.extraFlags, kEditLocked | kNoFocusBorder);
  EXPECT_STREQ(back.hintText, "press here");
  EXPECT_EQ(back.rect.x, -5);
  EXPECT_EQ(back.rect.width, 300);
}

// Runs once for each format. The default set is made first and the named one second, and the
// reader must rebuild that order: default at the head, "prefs" as its next.
TEST(CommonRecordTest, NamedPropertySetKeepsContentsAndName) {
  for (uint32_t version : {2600u, 2700u}) {
    FormatScope scope(version);
    Probe object;
    setElement(object.obtainDefaultPropertySet(), "size", "large");
    Variable* named = object.addPropertySet(StringRef::fromCString("prefs"));
    setElement(named, "volume", "11");
    // A nested array survives only through the extended block's full format.
    ASSERT_TRUE(named->value.array->lookup(StringRef::fromCString("inner"), true, true)->value.makeArray());

    // The sets are a separate part that follows the common record, so writing and reading must
    // both take the record first and the sets second.
    std::unique_ptr<FileStream> out(FileStream::openMemoryWriter());
    ASSERT_EQ(object.saveCommonRecord(out.get(), false, true), 0);
    ASSERT_EQ(object.saveCustomPropertySets(out.get()), 0);
    ASSERT_EQ(writeByte(99, out.get()), 0);  // the next record's tag

    std::unique_ptr<FileStream> in(FileStream::openMemory(out->bytes(), static_cast<uint32_t>(out->size())));
    Probe back;
    const char* text = version >= 2700 ? "2.7" : "2.6";
    ASSERT_EQ(back.loadCommonRecord(in.get(), text), 0);
    ASSERT_EQ(back.loadCustomPropertySets(in.get()), 0);
    uint8_t next = 0;
    ASSERT_EQ(readByte(next, in.get()), 0);
    EXPECT_EQ(next, 99);  // the first tag that is not a set was left for the next reader
    EXPECT_EQ(elementOf(back.userPropertySets, "size"), "large");
    ASSERT_NE(back.userPropertySets->next, nullptr);
    EXPECT_EQ(back.userPropertySets->next->name.view(), "prefs");
    EXPECT_EQ(elementOf(back.userPropertySets->next, "volume"), "11");
    ArrayElement* inner =
        back.userPropertySets->next->value.array->lookup(StringRef::fromCString("inner"), true, false);
    ASSERT_NE(inner, nullptr);
    EXPECT_TRUE(inner->value.isArray());
  }
}

// Each case changes one byte of a valid record and expects a nonzero status; which error it is
// stays open.
TEST(CommonRecordTest, DamagedCountsAndBlocksAreRefused) {
  FormatScope scope(2700);
  Probe object;
  object.setScript(StringRef::fromCString("on x\nend x\n"));
  // Written with the extended block, since two of the three cases damage it.
  auto out = saved(object, true);
  std::string good(reinterpret_cast<const char*>(out->bytes()), out->size());

  struct Case {
    const char* what;
    size_t at;
    uint8_t value;
  };
  // Offsets: id 0-3, name count 4-5, flags 6-9, slot mask 10-11, colour count 12-13, record
  // word 14-15, rectangle 16-23, extended block length 24-27; the block ends before the
  // reserved byte.
  const Case cases[] = {
      {"colour count beyond the stream", 12, 0xFF},
      {"block length beyond the stream", 24, 0x7F},
      {"block's closing byte not zero", good.size() - 2, 1},
  };
  // 0xFF in the high byte of the colour count asks for at least 65280 colours, and 0x7F in the
  // high byte of the length for at least 0x7F000000 bytes. The last case hits size - 2, because
  // size - 1 is the reserved byte.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts again from the good bytes, so that damage from one case cannot cause the refusal in
    // the next.
    std::string bad = good;
    bad[c.at] = static_cast<char>(c.value);
    std::unique_ptr<FileStream> in(FileStream::openMemory(reinterpret_cast<const uint8_t*>(bad.data()),
                                                          static_cast<uint32_t>(bad.size())));
    Probe back;
    EXPECT_NE(back.loadCommonRecord(in.get(), "2.7"), 0);
  }
}

}  // namespace
