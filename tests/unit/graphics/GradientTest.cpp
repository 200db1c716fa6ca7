// Tests of gradient records: defaults, copies, the packed byte form and the ramp text form.
#include "graphics/Gradient.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GradientTestSupport.h"
#include "stackfile/BlockStream.h"
#include "stackfile/StreamIO.h"
#include "values/ScriptValue.h"

namespace {

// Checks gradient records against hand-worked values and by sending them through inverse calls.
// Bytes go out through packGradient and back through unpackGradient, the same layout passes
// through a BlockWriter and a BlockReader, and ramp text passes through parseGradientRamp and
// formatGradientRamp. A refused binary read must leave the target as it was, whereas a failed text
// parse still hands over the stops it got. Stop arrays are copied into vectors so that one
// comparison covers count, order, offsets, colours and reciprocals; a null array with count 0
// gives an empty vector.
std::vector<GradientStop> stopsOf(const GradientStop* stops, uint32_t count) {
  return std::vector<GradientStop>(stops, stops + count);
}

// Parses a ramp text into a fresh stop array.
struct ParsedRamp {
  // The member initialisers run before this body, so the parser starts from a null array and a
  // count of 0 and allocates the array itself.
  explicit ParsedRamp(const std::string& text) {
    result = parseGradientRamp(&stops, &count, StringRef(text.data(), static_cast<uint32_t>(text.size())));
  }
  // The parser hands the array to its caller even when it answers 0, so it is freed whatever the
  // result.
  ~ParsedRamp() { freeMemory(stops); }
  std::vector<GradientStop> get() const { return stopsOf(stops, count); }

  GradientStop* stops = nullptr;
  uint8_t count = 0;
  uint8_t result = 0;
};

std::string formatRamp(const GradientStop* stops, uint32_t count) {
  ScriptValue value;
  formatGradientRamp(stops, count, value);
  return std::string(value.getText().view());
}

TEST(GradientTest, DefaultGradientForABox) {
  Gradient* g = nullptr;
  ASSERT_EQ(createDefaultGradient(&g, Rect{10, 20, 100, 50}), 1);
  GradientPtr owned(g);
  EXPECT_EQ(g->flags, uint32_t{kGradientLinear});  // normal quality, no mirror, no wrap
  EXPECT_EQ(g->repeat, 1);
  // The origin is the centre of the box: 10 + 100 / 2 = 60 and 20 + 50 / 2 = 45. The other two
  // points lie 37 to the right and 18 below, which is 3/8 of the width and height with the
  // fraction dropped.
  EXPECT_EQ(g->origin.x, 60);
  EXPECT_EQ(g->origin.y, 45);
  EXPECT_EQ(g->primary.x, 97);
  EXPECT_EQ(g->primary.y, 45);
  EXPECT_EQ(g->secondary.x, 60);
  EXPECT_EQ(g->secondary.y, 63);
  EXPECT_EQ(g->cache[0], kGradientCacheUnset);
  EXPECT_EQ(g->cache[1], kGradientCacheUnset);
  // A reciprocal is 0xFF000000 divided by the distance to the next stop, in whole numbers:
  // 0xFF000000 / 65535 = 0xFF00. The last stop has no next one and holds 0.
  EXPECT_EQ(stopsOf(g->stops, g->stopCount),
            (std::vector<GradientStop>{{0, 0xFF000000u, 0xFF00}, {0xFFFF, 0xFFFFFFFFu, 0}}));
}

TEST(GradientTest, CloneIsDeepAndResetsTheCache) {
  auto g = makeGradient(kGradientSpiral, {1, 2}, {3, 4}, {5, 6}, {{0, 1}, {30000, 2}, {65535, 3}}, 1, 7, true,
                        true);
  // Both slots start out unset, so they need other values here for the reset in the copy to show.
  g->cache[0] = 5;
  g->cache[1] = 6;
  GradientPtr copy(cloneGradient(g.get()));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->flags, g->flags);
  EXPECT_EQ(copy->repeat, 7);
  EXPECT_EQ(copy->secondary.y, 6);
  EXPECT_EQ(copy->cache[0], kGradientCacheUnset);
  EXPECT_EQ(copy->cache[1], kGradientCacheUnset);
  // Each gradient frees its own stops, so the copy must hold a separate array with equal contents.
  ASSERT_NE(copy->stops, g->stops);
  EXPECT_EQ(stopsOf(copy->stops, copy->stopCount), stopsOf(g->stops, g->stopCount));
  EXPECT_EQ(cloneGradient(nullptr), nullptr);
}

TEST(GradientTest, PackedFormRoundTrip) {
  auto g =
      makeGradient(kGradientRadial, {-2, 300}, {4, -5}, {-32768, 32767},
                   {{0, 0x11223344u}, {0x8000, 0x80FF0000u}, {0xFFFF, 0xFFFFFFFFu}}, 1, 200, true, false);
  int size = 0;
  uint8_t* bytes = packGradient(g.get(), &size);
  ASSERT_NE(bytes, nullptr);
  // 15 bytes of header (flags, repeat, stop count, three points of 4 bytes) and 6 bytes for each
  // stop.
  ASSERT_EQ(size, 15 + 3 * 6);
  EXPECT_EQ(uint32_t(size), gradientStreamSize(g.get()));
  const std::vector<uint8_t> head(bytes, bytes + 21);
  // Byte 0 holds the kind in bits 4-7, quality in bits 2-3, mirror in bit 1 and wrap in bit 0, so
  // 0x46 is kind 4, quality 1, mirror on, wrap off. Numbers are stored high byte first: 0xFF 0xFE
  // is -2 and 0x01 0x2C is 300. The last six bytes are the first stop, offset before colour.
  EXPECT_EQ(head, (std::vector<uint8_t>{0x46, 200,  3,    0xFF, 0xFE, 0x01, 0x2C, 0x00, 0x04, 0xFF, 0xFB,
                                        0x80, 0x00, 0x7F, 0xFF, 0x00, 0x00, 0x11, 0x22, 0x33, 0x44}));

  Gradient* target = nullptr;
  ASSERT_EQ(createDefaultGradient(&target, Rect{0, 0, 8, 8}), 1);
  GradientPtr owned(target);
  target->flags |= 0xABCD00u;  // bits 8-31 are kept
  target->cache[0] = 9;
  int used = 0;
  ASSERT_EQ(unpackGradient(target, bytes, static_cast<uint32_t>(size), &used), 1);
  EXPECT_EQ(used, size);
  EXPECT_EQ(target->flags,
            0xABCD00u | uint32_t{kGradientRadial} | 1u << kGradientQualityShift | kGradientMirrorFlag);
  EXPECT_EQ(target->repeat, 200);
  EXPECT_EQ(target->origin.x, -2);
  EXPECT_EQ(target->origin.y, 300);
  EXPECT_EQ(target->secondary.x, -32768);
  EXPECT_EQ(target->secondary.y, 32767);
  EXPECT_EQ(target->cache[0], kGradientCacheUnset);
  EXPECT_EQ(stopsOf(target->stops, target->stopCount), stopsOf(g->stops, g->stopCount));  // reciprocals too
  freeMemory(bytes);

  // Byte 0 of 0x49: kind 4, quality 2, mirror off, wrap on.
  const uint8_t flagsOnly[15] = {0x49, 1, 0};
  // A stop count of 0 is valid: the header alone is enough, and the three stops read before must
  // go.
  ASSERT_EQ(unpackGradient(target, flagsOnly, sizeof flagsOnly, &used), 1);
  EXPECT_EQ(target->kind(), 4u);
  EXPECT_EQ(target->quality(), 2u);
  EXPECT_FALSE(target->mirror());
  EXPECT_TRUE(target->wrap());
  EXPECT_EQ(target->stopCount, 0);
  EXPECT_EQ(used, 15);
}

TEST(GradientTest, PackedFormRefusesShortBuffers) {
  auto g = makeGradient(kGradientLinear, {1, 1}, {2, 2}, {3, 3}, {{0, 1}, {65535, 2}});
  int size = 0;
  uint8_t* bytes = packGradient(g.get(), &size);
  Gradient* target = nullptr;
  createDefaultGradient(&target, Rect{0, 0, 8, 8});
  GradientPtr owned(target);
  int used = -1;
  // Two stops need 15 + 2 * 6 = 27 bytes. 0 and 14 cut the header short, 15 has no stops and 26
  // lacks the last byte.
  for (uint32_t length : {0u, 14u, 15u, 26u}) {
    EXPECT_EQ(unpackGradient(target, bytes, length, &used), 0) << length;
    EXPECT_EQ(used, -1);
    EXPECT_EQ(target->kind(), uint32_t{kGradientLinear});
    // The packed colour here is 2, so the default's white shows that no stop was replaced.
    EXPECT_EQ(target->stops[1].colour, 0xFFFFFFFFu);
  }
  EXPECT_EQ(unpackGradient(target, bytes, 27, &used), 1);
  freeMemory(bytes);
  EXPECT_EQ(packGradient(nullptr, &size), nullptr);
  EXPECT_EQ(size, 0);
}

TEST(GradientTest, StreamFormMatchesThePackedForm) {
  auto g = makeGradient(kGradientXY, {-7, 8}, {900, -1000}, {3, 4}, {{0, 0xFF102030u}, {40000, 0x01020304u}},
                        0, 5, false, true);
  std::unique_ptr<FileStream> out(FileStream::openMemoryWriter());
  {
    BlockWriter writer(out.get(), nullptr);
    ASSERT_EQ(writeGradient(g.get(), writer), 0);
    ASSERT_EQ(writer.flush(true), 0);
  }
  int size = 0;
  uint8_t* packed = packGradient(g.get(), &size);
  ASSERT_EQ(out->size(), gradientStreamSize(g.get()));
  EXPECT_EQ(std::vector<uint8_t>(out->bytes(), out->bytes() + size),
            std::vector<uint8_t>(packed, packed + size));
  freeMemory(packed);

  Gradient* target = nullptr;
  ASSERT_EQ(createDefaultGradient(&target, Rect{0, 0, 8, 8}), 1);
  GradientPtr owned(target);
  // A block that ends inside the stops fails and leaves the gradient as it was.
  {
    std::unique_ptr<FileStream> in(FileStream::openMemory(out->bytes(), static_cast<uint32_t>(out->size())));
    // The stream holds all 27 bytes but the block is limited to 26, so the failure comes from the
    // block's end and not from the stream's.
    BlockReader reader(in.get(), static_cast<uint32_t>(out->size()) - 1, nullptr);
    EXPECT_EQ(readGradient(target, reader), kStreamEndOfBlock);
    EXPECT_EQ(target->kind(), uint32_t{kGradientLinear});
    EXPECT_EQ(target->stops[1].offset, 0xFFFFu);
    // 4 is the centre of the 8 x 8 box; the packed origin has -7.
    EXPECT_EQ(target->origin.x, 4);
  }
  std::unique_ptr<FileStream> in(FileStream::openMemory(out->bytes(), static_cast<uint32_t>(out->size())));
  BlockReader reader(in.get(), static_cast<uint32_t>(out->size()), nullptr);
  ASSERT_EQ(readGradient(target, reader), 0);
  EXPECT_EQ(target->flags, g->flags);
  EXPECT_EQ(target->repeat, 5);
  EXPECT_EQ(target->origin.x, -7);
  EXPECT_EQ(target->primary.y, -1000);
  EXPECT_EQ(target->secondary.y, 4);
  EXPECT_EQ(stopsOf(target->stops, target->stopCount), stopsOf(g->stops, g->stopCount));
}

TEST(GradientTest, RampTextParsing) {
  struct Case {
    const char* name;
    const char* text;
    uint8_t result;
    std::vector<GradientStop> stops;
  };
  // Offsets are scaled by 65535 and cut down, so 0.5 becomes 32767, while colour parts are
  // rounded, so 12.6 becomes 13. Out-of-range values are clamped: 1.5 gives 65535, 300 gives 255
  // and -4 gives 0. A missing alpha means 255. Stops are sorted by offset before the reciprocals
  // are worked out, and a distance of 0 gives 0 instead of a division by zero.
  const Case cases[] = {
      {"two lines, alpha on the second",
       "0,255,0,0\n1,0,0,255,128",
       1,
       {{0, 0xFFFF0000u, 0xFF00}, {65535, 0x800000FFu, 0}}},
      {"out of order",
       "0.5,1,2,3\n0.2,4,5,6",
       1,
       {{13107, 0xFF040506u, 0xFF000000u / (32767 - 13107)}, {32767, 0xFF010203u, 0}}},
      {"clamped", "1.5,300,-4,12.6\n-1,0,0,0,999", 1, {{0, 0xFF000000u, 0xFF00}, {65535, 0xFFFF000Du, 0}}},
      {"same offsets keep no reciprocal",
       "0,1,1,1\n0,2,2,2\n1,3,3,3",
       1,
       {{0, 0xFF010101u, 0}, {0, 0xFF020202u, 0xFF00}, {65535, 0xFF030303u, 0}}},
      {"spaces and carriage returns",
       " 0.25 , 9, 8 ,7\r\n\n0.75,1,2,3,4\r\n",
       1,
       {{16383, 0xFF090807u, 0xFF000000u / 32768}, {49151, 0x04010203u, 0}}},
      {"empty", "", 1, {}},
      // A missing item fails, yet the stops read are kept (missing parts read as 0).
      {"line cut short", "0,10,20\n1,1,2,3", 0, {{0, 0xFF0A1400u, 0xFF00}, {65535, 0xFF010203u, 0}}},
      {"not a number", "0,x,20,30", 0, {{0, 0xFF00141Eu, 0}}},
      {"offset missing", "red,1,2,3", 0, {{0, 0xFF010203u, 0}}},
  };
  for (const Case& c : cases) {
    ParsedRamp ramp(c.text);
    EXPECT_EQ(ramp.result, c.result) << c.name;
    EXPECT_EQ(ramp.get(), c.stops) << c.name;
  }
}

TEST(GradientTest, RampTextReadsAtMost255Stops) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += std::to_string(i / 299.0) + ",1,2,3\n";
  // This line would fail if it were parsed, so a result of 1 shows that reading stops once the 255
  // stops are full.
  text += "garbage";
  ParsedRamp ramp(text);
  EXPECT_EQ(ramp.result, 1);
  ASSERT_EQ(ramp.count, 255);
  // The expected offset goes through the same six-decimal text as the input, since 254 / 299.0
  // itself could scale to another whole number.
  EXPECT_EQ(ramp.stops[254].offset, static_cast<uint32_t>(std::stod(std::to_string(254 / 299.0)) * 65535.0));

  // An array given on entry is reused and grown.
  auto* stops = static_cast<GradientStop*>(allocateMemory(sizeof(GradientStop)));
  // The count tells the parser that one stop is already there. It is replaced, not added to, so
  // two lines give two stops.
  uint8_t count = 1;
  EXPECT_EQ(parseGradientRamp(&stops, &count, StringRef("0,1,2,3\n1,4,5,6", 15)), 1);
  EXPECT_EQ(stopsOf(stops, count),
            (std::vector<GradientStop>{{0, 0xFF010203u, 0xFF00}, {65535, 0xFF040506u, 0}}));
  freeMemory(stops);
}

TEST(GradientTest, RampTextFormatting) {
  auto g = makeGradient(kGradientLinear, {0, 0}, {1, 0}, {0, 1},
                        {{0, 0xFFFF0000u}, {13107, 0xFF0A0B0Cu}, {32767, 0x00FFFFFFu}, {65535, 0x800000FFu}});
  // Alpha is written only when it is not 255. 32767 / 65535 is just under 0.5 yet is written as
  // 0.5, because parsing cuts 32767.5 back down to 32767.
  EXPECT_EQ(formatRamp(g->stops, g->stopCount), "0,255,0,0\n0.2,10,11,12\n0.5,255,255,255,0\n1,0,0,255,128");
  EXPECT_EQ(formatRamp(g->stops, 0), "");

  // Every offset reads back as itself.
  for (uint32_t offset = 0; offset <= 65535; ++offset) {
    const GradientStop stop{offset, 0xFFFFFFFFu, 0};
    const std::string text = formatRamp(&stop, 1);
    ParsedRamp ramp(text);
    ASSERT_EQ(ramp.count, 1) << text;
    ASSERT_EQ(ramp.stops[0].offset, offset) << text;
  }
}

}  // namespace
