// The resources of a HyperCard stack: icons, cursors and sampled sounds, and the others logged.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ImportTestSupport.h"

using namespace import_test;

namespace {

// One resource to be written into a made-up fork. The type must have exactly four characters,
// since it is copied unpadded into a map entry of fixed size, and an empty name is written as no
// name at all.
struct Resource {
  std::string type;
  int16_t id;
  std::string name;
  std::vector<uint8_t> data;
};

// Writes the low `width` bytes of the value, highest first, as the Macintosh formats want them:
// 0x8051 with a width of 2 gives 0x80, 0x51. Higher bytes are dropped without notice.
void append(std::vector<uint8_t>& bytes, uint32_t value, int width) {
  for (int i = width - 1; i >= 0; --i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A resource fork in the standard layout: header, data, then the map with its type list,
// reference lists and names. Resources of one type must be given together.
std::vector<uint8_t> resourceFork(const std::vector<Resource>& resources) {
  std::vector<uint8_t> data;
  std::vector<uint32_t> dataOffsets;
  for (const Resource& r : resources) {
    // The offset is counted from the start of the data area and points at the length word, not at
    // the first byte after it.
    dataOffsets.push_back(static_cast<uint32_t>(data.size()));
    append(data, static_cast<uint32_t>(r.data.size()), 4);
    data.insert(data.end(), r.data.begin(), r.data.end());
  }
  // The types are kept in the order of their first appearance beside the counts, because the map
  // would hand them back sorted, while the reference lists below are written in the order given.
  std::vector<std::string> types;
  std::map<std::string, int> counts;
  for (const Resource& r : resources) {
    if (!counts.count(r.type)) types.push_back(r.type);
    ++counts[r.type];
  }
  std::vector<uint8_t> names;
  std::vector<uint8_t> references;
  for (size_t i = 0; i < resources.size(); ++i) {
    const Resource& r = resources[i];
    append(references, static_cast<uint16_t>(r.id), 2);
    if (r.name.empty()) {
      append(references, 0xFFFF, 2);
    } else {
      // Points at the length byte in front of the name, counted from the start of the name list.
      // That one byte limits a name to 255 characters.
      append(references, static_cast<uint32_t>(names.size()), 2);
      names.push_back(static_cast<uint8_t>(r.name.size()));
      names.insert(names.end(), r.name.begin(), r.name.end());
    }
    append(references, dataOffsets[i], 4);  // attributes 0, then the 24-bit offset
    append(references, 0, 4);
  }
  std::vector<uint8_t> map(24, 0);
  // Size of the type list: a count of 2 bytes and 8 for each type. The reference lists begin right
  // behind it.
  uint32_t typeList = 2 + 8 * static_cast<uint32_t>(types.size());
  // The 24 bytes before and the two offsets written here make 28, which is where the type list
  // starts. The second offset, to the names, skips the type list and the 12 bytes of each
  // reference.
  append(map, 28, 2);
  append(map, 28 + typeList + static_cast<uint32_t>(references.size()), 2);
  // Counts are stored less one in this format, so two types are written as 1; the same holds for
  // the resources of a type below.
  append(map, static_cast<uint32_t>(types.size()) - 1, 2);
  for (const std::string& type : types) {
    map.insert(map.end(), type.begin(), type.end());
    append(map, static_cast<uint32_t>(counts[type]) - 1, 2);
    append(map, 0, 2);
  }
  map.insert(map.end(), references.begin(), references.end());
  map.insert(map.end(), names.begin(), names.end());
  std::vector<uint8_t> fork;
  append(fork, 256, 4);
  append(fork, 256 + static_cast<uint32_t>(data.size()), 4);
  append(fork, static_cast<uint32_t>(data.size()), 4);
  append(fork, static_cast<uint32_t>(map.size()), 4);
  // The four header numbers take 16 bytes. The rest is filled up to 256, where the header has just
  // said the data begins.
  fork.resize(256, 0);
  fork.insert(fork.end(), data.begin(), data.end());
  fork.insert(fork.end(), map.begin(), map.end());
  return fork;
}

// Clears the log first, so the checks that follow see messages of this fork alone. The view does
// not own the bytes, so the fork has to live through the call.
void readResources(ImportedStack& stack, const std::vector<uint8_t>& fork) {
  resetImportState();
  stack.parseResources(ByteView(fork.data(), static_cast<uint32_t>(fork.size())));
}

// A sampled sound: format 1 (one modifier, one buffer command) or 2, four samples.
std::vector<uint8_t> sound(int format, uint32_t rate, int8_t baseNote, uint8_t encoding = 0) {
  std::vector<uint8_t> bytes;
  append(bytes, static_cast<uint32_t>(format), 2);
  uint32_t header;
  if (format == 1) {
    append(bytes, 1, 2);
    append(bytes, 5, 2);
    append(bytes, 0, 4);
    // Place of the sound header, counted from the start of the resource: format 1 has 2 + 2 + 2 +
    // 4 bytes so far, format 2 has 2 + 2, and both get 2 for the command count and 8 for the
    // command. That gives 20 and 14. A field added above must be counted here too.
    header = 20;
  } else {
    append(bytes, 0, 2);
    header = 14;
  }
  append(bytes, 1, 2);
  // The buffer command with its high bit set, which says that its last operand is an offset within
  // the resource, here the header's.
  append(bytes, 0x8051, 2);
  append(bytes, 0, 2);
  append(bytes, header, 4);
  append(bytes, 0, 4);     // sample pointer
  append(bytes, 4, 4);     // sample count
  append(bytes, rate, 4);  // 16.16
  append(bytes, 0, 4);
  append(bytes, 0, 4);
  bytes.push_back(encoding);
  bytes.push_back(static_cast<uint8_t>(baseNote));
  for (uint8_t s : {0x00, 0x7F, 0x80, 0xFF}) bytes.push_back(s);
  return bytes;
}

// Neighbouring bytes differ by 13, so a byte or row copied from the wrong place shows up in the
// checks. Values wrap at 256 and repeat after 256 bytes.
std::vector<uint8_t> pattern(size_t count, uint8_t seed) {
  std::vector<uint8_t> bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 13);
  return bytes;
}

}  // namespace

TEST(ImportedResourcesTest, HomeIconsAndTheResourcesNotUsed) {
  XK_REQUIRE_HYPERCARD_FIXTURES();
  std::vector<uint8_t> fork = readBytes(preview("Home.rsrc"));
  ImportedStack stack("Home");
  readResources(stack, fork);
  ASSERT_EQ(stack.icons.size(), 9u);
  for (size_t i = 0; i < stack.icons.size(); ++i) {
    const ImportedBitmap& icon = *stack.icons[i];
    // Nine icons take 9 * 32 = 288 pixels, so they all stay in the first row of the sheet.
    EXPECT_EQ(icon.rect.x, static_cast<int>(32 * i)) << i;
    EXPECT_EQ(icon.rect.y, 0) << i;
    EXPECT_EQ(icon.rect.width, 32);
    ASSERT_NE(icon.image, nullptr);
    EXPECT_EQ(icon.image->width, 32);
    EXPECT_EQ(icon.mask, nullptr);
  }
  EXPECT_TRUE(stack.cursors.empty());
  EXPECT_TRUE(stack.sounds.empty());
  EXPECT_TRUE(logHas("resource XFCN 500 \"FontExists\" not used")) << gImportLog;
  EXPECT_TRUE(logHas("resource ftag 0 \"\" not used")) << gImportLog;
  EXPECT_TRUE(logHas("resource vers 1 \"\" not used")) << gImportLog;
}

TEST(ImportedResourcesTest, CursorsAndIconsOnTheirSheets) {
  // The image and the mask take 32 bytes each, and the two words of the hot spot bring the
  // resource to 68, the least a cursor needs. The vertical word comes first.
  std::vector<uint8_t> cursor = pattern(64, 1);
  append(cursor, 3, 2);  // vertical
  append(cursor, 5, 2);  // horizontal
  std::vector<Resource> resources = {
      {"CURS", 128, "arrow", cursor},
      {"CURS", 129, "short", std::vector<uint8_t>(67, 0)},
  };
  for (int i = 0; i < 17; ++i)
    resources.push_back({"ICON", static_cast<int16_t>(1000 + i), "", pattern(128, 9)});
  resources.push_back({"ICON", 2000, "small", std::vector<uint8_t>(127, 0)});
  ImportedStack stack("made");
  readResources(stack, resourceFork(resources));

  ASSERT_EQ(stack.cursors.size(), 1u);
  const ImportedBitmap& arrow = *stack.cursors[0];
  EXPECT_EQ(arrow.id, 128u);
  EXPECT_EQ(arrow.name, "arrow");
  EXPECT_EQ(arrow.hotSpotX, 5);
  EXPECT_EQ(arrow.hotSpotY, 3);
  ASSERT_NE(arrow.image, nullptr);
  ASSERT_NE(arrow.mask, nullptr);
  // Row 15, byte 1 is the last of the 32 image bytes, two to a row. The rows are found through
  // bytesPerRow because the bitmap may pad them. The mask must begin at byte 32, right behind the
  // image.
  EXPECT_EQ(arrow.image->data[arrow.image->bytesPerRow * 15 + 1], cursor[31]);
  EXPECT_EQ(arrow.mask->data[0], cursor[32]);
  EXPECT_TRUE(logHas("cursor 129 \"short\": 67 bytes, under 68; skipped")) << gImportLog;

  // Sixteen icons to a sheet row of 512; the seventeenth starts the next row.
  ASSERT_EQ(stack.icons.size(), 17u);
  EXPECT_EQ(stack.icons[15]->rect.x, 480);
  EXPECT_EQ(stack.icons[16]->rect.x, 0);
  EXPECT_EQ(stack.icons[16]->rect.y, 32);
  // An icon row has 4 bytes, so row 31, byte 3 is byte 127, the last one.
  EXPECT_EQ(stack.icons[3]->image->data[4 * 31 + 3], pattern(128, 9)[127]);
  EXPECT_TRUE(logHas("icon 2000 \"small\": 127 bytes, under 128; skipped")) << gImportLog;
}

TEST(ImportedResourcesTest, SampledSoundsOfBothFormats) {
  const uint32_t rate = 0x56EE8BA3;  // 22254.545 samples per second
  std::vector<Resource> resources = {
      {"snd ", 1, "one", sound(1, rate, 60)},
      {"snd ", 2, "two", sound(2, rate, 72)},
      {"snd ", 3, "packed", sound(1, rate, 60, 0xFE)},
      {"snd ", 4, "cut", std::vector<uint8_t>(30, 0)},
  };
  // Makes the first word 1, so the zeros read as a format-1 sound with no modifiers and no
  // commands, and nothing leads to a sound header. It must stay the last of the list, as back()
  // picks it.
  resources.back().data[1] = 1;
  ImportedStack stack("sounds");
  readResources(stack, resourceFork(resources));
  // The packed sound, which has another encoding byte, and the cut one are left out, but both are
  // logged below.
  ASSERT_EQ(stack.sounds.size(), 2u);
  const ImportedSound& one = *stack.sounds[0];
  EXPECT_EQ(one.resourceId, 1);
  EXPECT_EQ(one.name, "one");
  EXPECT_EQ(one.rate, 22254);
  EXPECT_EQ(one.sampleCount, 4u);
  // Each sample has its top bit flipped, from unsigned with silence at 0x80 to signed with silence
  // at 0: 0x00 becomes 0x80 and 0x7F becomes 0xFF.
  EXPECT_EQ(one.samples, (std::vector<uint8_t>{0x80, 0xFF, 0x00, 0x7F}));
  const ImportedSound& two = *stack.sounds[1];
  EXPECT_EQ(two.rate, 11127);  // an octave above note 60: half the rate
  EXPECT_EQ(two.samples, one.samples);
  EXPECT_TRUE(logHas("sound 3 \"packed\"")) << gImportLog;
  EXPECT_TRUE(logHas("sound 4 \"cut\"")) << gImportLog;
  EXPECT_GE(gImportLastId, 2u);
}

TEST(ImportedResourcesTest, MapsAndDataOutsideTheForkAreSkipped) {
  std::vector<uint8_t> fork =
      resourceFork({{"ICON", 1, "", pattern(128, 0)}, {"ICON", 2, "", pattern(128, 1)}});
  // The second resource's data offset points past the fork.
  std::vector<uint8_t> far = fork;
  // The map follows the header and two data entries of 4 + 128 bytes, at 520. Its type list starts
  // 28 further on and takes 2 + 8 bytes for the one type, so the references begin at 558.
  size_t references = 256 + 2 * (4 + 128) + 28 + 2 + 8;
  // A reference has 12 bytes: id, name offset, one byte of attributes, a 24-bit data offset and
  // four more bytes. Byte 5 of the second is the top of its offset, which goes from 132 to
  // 0x7F0084.
  far[references + 12 + 5] = 0x7F;
  ImportedStack stack("far");
  readResources(stack, far);
  // One bad reference costs that resource alone; the first icon is still read.
  EXPECT_EQ(stack.icons.size(), 1u);
  EXPECT_TRUE(logHas("resource ICON 2 \"\": its data reaches past the fork; skipped")) << gImportLog;

  // A map that lies past the fork's end reads nothing.
  std::vector<uint8_t> cut(fork.begin(), fork.begin() + 300);
  ImportedStack none("cut");
  readResources(none, cut);
  EXPECT_TRUE(none.icons.empty());
  EXPECT_TRUE(logHas("the map lies outside the fork")) << gImportLog;
}
