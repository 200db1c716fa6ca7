// Plain stream operations, block readers and writers, and the packed tag-and-length header.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "shell/Allocator.h"
#include "stackfile/BlockStream.h"
#include "stackfile/OpenFileTable.h"
#include "stackfile/Scrambler.h"
#include "stackfile/StreamIO.h"

namespace {

using Stream = std::unique_ptr<FileStream>;

Stream writer() { return Stream(FileStream::openMemoryWriter()); }
// The size is taken at the moment of the call, so this must come after the last write to
// `written`; a later write lies beyond the reader's end.
Stream readerOf(const FileStream& written) {
  return Stream(FileStream::openMemory(written.bytes(), static_cast<uint32_t>(written.size())));
}

TEST(StreamTest, IntegersOfEveryWidthRoundTripBigEndian) {
  Stream out = writer();
  ASSERT_EQ(writeU32BigEndian(0x01020304u, out.get()), 0);
  ASSERT_EQ(writeI32BigEndian(-2, out.get()), 0);
  ASSERT_EQ(writeU16BigEndian(0xBEEF, out.get()), 0);
  ASSERT_EQ(writeI16BigEndian(-32768, out.get()), 0);
  ASSERT_EQ(writeByte(0xFF, out.get()), 0);
  ASSERT_EQ(writeSignedByte(-5, out.get()), 0);
  // Fourteen bytes in the order of the writes: 4 + 4 + 2 + 2 + 1 + 1. In two's complement -2 is FF
  // FF FF FE, -32768 is 80 00 and -5 is FB.
  const uint8_t expected[] = {1, 2, 3, 4, 0xFF, 0xFF, 0xFF, 0xFE, 0xBE, 0xEF, 0x80, 0, 0xFF, 0xFB};
  ASSERT_EQ(out->size(), sizeof expected);
  EXPECT_EQ(std::memcmp(out->bytes(), expected, sizeof expected), 0);

  Stream in = readerOf(*out);
  uint32_t u32;
  int32_t i32;
  uint16_t u16;
  int16_t i16;
  uint8_t b, sb;
  EXPECT_EQ(readU32BigEndian(u32, in.get()), 0);
  EXPECT_EQ(readI32BigEndian(i32, in.get()), 0);
  EXPECT_EQ(readU16BigEndian(u16, in.get()), 0);
  EXPECT_EQ(readI16BigEndian(i16, in.get()), 0);
  EXPECT_EQ(readByte(b, in.get()), 0);
  EXPECT_EQ(readByte(sb, in.get()), 0);
  EXPECT_EQ(u32, 0x01020304u);
  EXPECT_EQ(i32, -2);
  EXPECT_EQ(u16, 0xBEEF);
  EXPECT_EQ(i16, -32768);
  EXPECT_EQ(b, 0xFF);
  // readByte delivers an unsigned byte, here 0xFB or 251; the cast gives the sign back.
  EXPECT_EQ(static_cast<int8_t>(sb), -5);
  // All fourteen bytes are used up, so one more read has to report failure instead of delivering a
  // value.
  EXPECT_EQ(readByte(b, in.get()), kStreamReadFailed);
}

TEST(StreamTest, RawDoubleIsTheMemoryImage) {
  Stream out = writer();
  double value = 3.25;
  ASSERT_EQ(writeDoubleRaw(value, out.get()), 0);
  // Unlike the integers, which are stored big-endian on each host, the double is compared with the
  // host's own bytes, so its stored order follows the machine.
  EXPECT_EQ(std::memcmp(out->bytes(), &value, 8), 0);
  Stream in = readerOf(*out);
  double back = 0;
  EXPECT_EQ(readDoubleRaw(back, in.get()), 0);
  EXPECT_EQ(back, value);
}

TEST(StreamTest, LengthPrefixedStringsRoundTripInEveryWidth) {
  struct Case {
    int width;
    std::string text;
    bool isNull;
  };
  // The count includes the terminating zero, so the longest text is one less than the largest
  // count: 254 for one byte, 65534 for two. A count of zero stands for null, which keeps null
  // apart from the empty string, whose count is 1.
  const Case cases[] = {
      {1, "", false},
      {1, "abc", false},
      {1, std::string(254, 'x'), false},
      {2, std::string(65534, 'y'), false},
      {2, "", true},
      {4, std::string(70000, 'z'), false},
      {4, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "width " << c.width << " length " << c.text.size());
    Stream out = writer();
    ASSERT_EQ(writeLengthPrefixedString(c.isNull ? nullptr : c.text.c_str(), out.get(), c.width), 0);
    // Null takes the count alone; "abc" with a 1-byte count takes 1 + 3 + 1 = 5 bytes.
    EXPECT_EQ(out->size(), c.isNull ? uint64_t(c.width) : c.width + c.text.size() + 1);
    Stream in = readerOf(*out);
    // Starting from a pointer that is not null shows that the reader itself stores null for a zero
    // count.
    char* back = reinterpret_cast<char*>(1);
    ASSERT_EQ(readLengthPrefixedString(back, in.get(), c.width), 0);
    if (c.isNull) {
      EXPECT_EQ(back, nullptr);
    } else {
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(std::string(back), c.text);
    }
    EXPECT_TRUE(in->atEnd());
    freeMemory(back);
  }
}

TEST(StreamTest, TextTooLongForItsCountIsNotWritten) {
  for (int width : {1, 2}) {
    Stream out = writer();
    // One character more than the longest that fits: 255 characters and the terminator need a
    // count of 256, which one byte cannot hold.
    std::string text(width == 1 ? 255 : 65535, 'q');
    EXPECT_EQ(writeLengthPrefixedString(text.c_str(), out.get(), width), kStreamTooLong);
    // The length is checked before the count goes out, so a refused text leaves no stray bytes in
    // the stream.
    EXPECT_EQ(out->size(), 0u);
  }
}

TEST(StreamTest, CountsBeyondTheStreamFailWithoutReading) {
  // A 4-byte count of 4 GiB and a 2-byte count larger than the rest of the stream.
  const uint8_t huge[] = {0xFF, 0xFF, 0xFF, 0xFF, 'a', 0};
  // The count 0x0010 asks for 16 bytes where only 3 follow.
  const uint8_t short2[] = {0x00, 0x10, 'a', 'b', 0};
  char* text = nullptr;
  Stream a(FileStream::openMemory(huge, sizeof huge));
  EXPECT_EQ(readLengthPrefixedString(text, a.get(), 4), kStreamReadFailed);
  // The pointer is still null after the failure, so the caller has nothing to free.
  EXPECT_EQ(text, nullptr);
  Stream b(FileStream::openMemory(short2, sizeof short2));
  EXPECT_EQ(readLengthPrefixedString(text, b.get(), 2), kStreamReadFailed);
  EXPECT_EQ(text, nullptr);
  uint8_t* data = nullptr;
  uint32_t length = 0;
  Stream c(FileStream::openMemory(huge, sizeof huge));
  EXPECT_EQ(readNameAndBytes(text, data, length, c.get()), kStreamReadFailed);
  EXPECT_EQ(data, nullptr);
}

TEST(StreamTest, ReaderTerminatesAStringWhoseTerminatorIsMissing) {
  // The count of 4 covers the four letters and no zero. The last counted byte gives way to the
  // terminator, so "abcd" is read as "abc" and the text never runs past its counted bytes.
  const uint8_t bytes[] = {4, 'a', 'b', 'c', 'd'};
  Stream in(FileStream::openMemory(bytes, sizeof bytes));
  char* text = nullptr;
  ASSERT_EQ(readLengthPrefixedString(text, in.get(), 1), 0);
  EXPECT_STREQ(text, "abc");
  freeMemory(text);
}

TEST(StreamTest, NameAndBytesAndPrefixedBytesRoundTrip) {
  const uint8_t key[8] = {'k', 'e', 'y', 'k', 'e', 'y', 'a', 'b'};
  for (const uint8_t* transform : {static_cast<const uint8_t*>(nullptr), key}) {
    // The key is a global that these functions take no argument for, so it has to stay the same
    // from the first write to the last read of each round.
    gStreamTransformKey = transform;
    Stream out = writer();
    // The zero in the middle shows that the length comes from the stored count and not from a
    // search for a terminator.
    const uint8_t payload[] = {1, 0, 2, 0xFF};
    const uint8_t wide[] = {0x41, 0x00, 0x42, 0x00};  // "AB" in host-order two-byte text
    ASSERT_EQ(writeNameAndBytes("label", StringRef(payload, 4), out.get()), 0);
    ASSERT_EQ(writeNameAndBytes(nullptr, StringRef(), out.get()), 0);
    // The true flag marks two-byte text, whose units are turned to big-endian on writing and back
    // to host order on reading; the same flag and count width must be given on both sides.
    ASSERT_EQ(writeLengthPrefixedBytes(wide, 4, out.get(), true, 2), 0);
    ASSERT_EQ(writeLengthPrefixedBytes(payload, 4, out.get(), false, 1), 0);
    ASSERT_EQ(writeLengthPrefixedString("secret", out.get(), 2), 0);
    // The stored bytes can be foretold only without a key, and only a little-endian host has to
    // swap them.
    if (!transform && gHostIsLittleEndian) {
      // Two records of 15 and 6 bytes, the 2-byte count, then "A" stored big-endian.
      EXPECT_EQ(out->bytes()[23], 0x00);
      EXPECT_EQ(out->bytes()[24], 0x41);
    }

    Stream in = readerOf(*out);
    char* name = nullptr;
    uint8_t* data = nullptr;
    uint32_t length = 0;
    ASSERT_EQ(readNameAndBytes(name, data, length, in.get()), 0);
    EXPECT_STREQ(name, "label");
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(std::memcmp(data, payload, 4), 0);
    freeMemory(name);
    freeMemory(data);
    // `name` still holds the pointer freed above, so the reader must overwrite it even when the
    // record has no name.
    ASSERT_EQ(readNameAndBytes(name, data, length, in.get()), 0);
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(length, 0u);
    freeMemory(data);
    ASSERT_EQ(readLengthPrefixedBytes(data, length, in.get(), true, 2), 0);
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(std::memcmp(data, wide, 4), 0);
    freeMemory(data);
    ASSERT_EQ(readLengthPrefixedBytes(data, length, in.get(), false, 1), 0);
    EXPECT_EQ(std::memcmp(data, payload, 4), 0);
    freeMemory(data);
    char* text = nullptr;
    ASSERT_EQ(readLengthPrefixedString(text, in.get(), 2), 0);
    EXPECT_STREQ(text, "secret");
    freeMemory(text);
    EXPECT_TRUE(in->atEnd());
  }
  // The key outlives this test, so it is cleared for the tests that run after it in the same
  // process.
  gStreamTransformKey = nullptr;
}

TEST(StreamTest, ReadTextLineStaysInsideItsBuffer) {
  const char text[] = "first\r\nsecond line that is long\nx";
  Stream in(FileStream::openMemory(reinterpret_cast<const uint8_t*>(text), sizeof text - 1));
  char buffer[8];
  std::memset(buffer, '#', sizeof buffer);
  // The reader is told of 7 of the 8 bytes, which leaves the last '#' as a guard that shows any
  // write past the limit.
  ASSERT_EQ(readTextLine(buffer, 7, in.get()), 0);
  // Both characters of the CR LF line end are taken off.
  EXPECT_STREQ(buffer, "first");
  EXPECT_EQ(buffer[7], '#');
  ASSERT_EQ(readTextLine(buffer, 7, in.get()), 0);
  // Seven bytes hold six characters and the terminator.
  EXPECT_STREQ(buffer, "second");  // a line longer than the buffer is cut, never overrun
  EXPECT_EQ(buffer[7], '#');
}

TEST(StreamTest, PackedHeaderTakesItsShortAndLongFormsAtTheBoundaries) {
  struct Case {
    uint32_t tag, length, size;
  };
  // The short form needs a tag of at most 255 and a length of at most 8388607 (2^23 - 1). Passing
  // either limit alone brings the 8-byte form: length 8388608 with tag 255, or tag 256 with length
  // 5.
  const Case cases[] = {{0, 0, 4},   {255, 8388607, 4},  {255, 8388608, 8},
                        {256, 5, 8}, {1, 0x7FFFFFFF, 8}, {0xFFFFFF00u, 77, 8}};
  Stream out = writer();
  {
    BlockWriter w(out.get(), nullptr);
    for (const Case& c : cases) {
      EXPECT_EQ(tagAndLengthSize(c.tag, c.length), c.size);
      ASSERT_EQ(w.writeTagAndLength(c.tag, c.length), 0);
    }
    // The headers must be flushed before the stream's size is taken for the reader below.
    ASSERT_EQ(w.flush(true), 0);
  }
  Stream in = readerOf(*out);
  BlockReader reader(in.get(), static_cast<uint32_t>(out->size()), nullptr);
  for (const Case& c : cases) {
    uint32_t tag, length, size;
    ASSERT_EQ(reader.readTagAndLength(tag, length, size), 0);
    EXPECT_EQ(tag, c.tag);
    EXPECT_EQ(length, c.length);
    EXPECT_EQ(size, c.size);
  }
  // The six headers take 4 + 4 + 8 + 8 + 8 + 8 = 40 bytes; nothing may be left over once they are
  // read.
  EXPECT_EQ(reader.bytesLeft(), 0u);
}

TEST(StreamTest, BlockValuesRoundTripAcrossRefillsAndWithAKey) {
  const uint8_t key[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
  for (const uint8_t* transform : {static_cast<const uint8_t*>(nullptr), key}) {
    Stream out = writer();
    std::string big(40000, 'm');
    {
      BlockWriter w(out.get(), transform);
      ASSERT_EQ(w.writeDouble(-1.5e300), 0);
      ASSERT_EQ(w.writeFloat(0.25f), 0);
      ASSERT_EQ(w.writeCString(big.c_str()), 0);
      ASSERT_EQ(w.writeCString(nullptr), 0);
      ASSERT_EQ(w.writeU16(0xABCD), 0);
      ASSERT_EQ(w.writeU32(0x80000001u), 0);
      ASSERT_EQ(w.flush(true), 0);
    }
    // The block's closing zero byte, as the extended block writes it outside the transform.
    ASSERT_EQ(writeByte(0, out.get()), 0);
    Stream in = readerOf(*out);
    // The block length counts the closing zero byte too, so the reader must deliver that byte as
    // zero even when a key is set.
    BlockReader r(in.get(), static_cast<uint32_t>(out->size()), transform);
    double d = 0;
    // The float is read back as its bit pattern: 0.25 is 2^-2, whose biased exponent 125 gives
    // 0x3E800000.
    uint32_t f = 0;
    char* text = nullptr;
    // The null string written above must come back as null, so the pointer starts as something
    // else.
    char* empty = reinterpret_cast<char*>(1);
    uint16_t u16 = 0;
    uint32_t u32 = 0;
    uint8_t last = 1;
    ASSERT_EQ(r.readDouble(d), 0);
    ASSERT_EQ(r.readU32(f), 0);
    ASSERT_EQ(r.readCString(text), 0);
    ASSERT_EQ(r.readCString(empty), 0);
    ASSERT_EQ(r.readU16(u16), 0);
    ASSERT_EQ(r.readU32(u32), 0);
    ASSERT_EQ(r.readByte(last), 0);
    EXPECT_EQ(d, -1.5e300);
    EXPECT_EQ(f, 0x3E800000u);
    EXPECT_EQ(std::string(text), big);
    EXPECT_EQ(empty, nullptr);
    EXPECT_EQ(u16, 0xABCD);
    EXPECT_EQ(u32, 0x80000001u);
    EXPECT_EQ(last, 0);
    // Running out of the block has its own answer, apart from kStreamReadFailed for a stream that
    // falls short.
    EXPECT_EQ(r.readByte(last), kStreamEndOfBlock);
    freeMemory(text);
  }
}

TEST(StreamTest, SkipFromMarkRefusesToGoBack) {
  const uint8_t bytes[10] = {};
  Stream in(FileStream::openMemory(bytes, sizeof bytes));
  BlockReader r(in.get(), 10, nullptr);
  r.markPosition();
  // A null destination passes over the bytes without storing them.
  ASSERT_EQ(r.readBytes(nullptr, 4), 0);
  // The distance counts from the mark, not from the current position. With 4 bytes already read, 3
  // would mean going back and is refused; 6 then moves on by 2 and leaves 4 of the 10.
  EXPECT_EQ(r.skipFromMark(3), kStreamReadFailed);
  EXPECT_EQ(r.skipFromMark(6), 0);
  EXPECT_EQ(r.bytesLeft(), 4u);
}

TEST(StreamTest, BlockLongerThanTheStreamFailsAtTheFirstFill) {
  const uint8_t bytes[4] = {1, 2, 3, 4};
  const uint8_t key[8] = {'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a'};
  for (const uint8_t* transform : {static_cast<const uint8_t*>(nullptr), key}) {
    Stream in(FileStream::openMemory(bytes, sizeof bytes));
    BlockReader r(in.get(), 0x7FFFFFFF, transform);
    uint8_t b;
    // Not even the first byte is delivered, though four are there, because the block claims far
    // more than the stream holds.
    EXPECT_EQ(r.readByte(b), kStreamReadFailed);
  }
}

TEST(StreamTest, FindNamedEntrySearchesFromTheLast) {
  char first[] = "log", second[] = "log", other[] = "data";
  OpenFileEntry entries[3];
  entries[0].name = first;
  entries[1].name = other;
  entries[2].name = second;
  uint16_t index = 99;
  ASSERT_TRUE(findNamedEntry(entries, 3, "log", index));
  // Entries 0 and 2 share the name; the later one wins.
  EXPECT_EQ(index, 2);
  // Names are compared with regard to case.
  EXPECT_FALSE(findNamedEntry(entries, 3, "LOG", index));
  // The names point at local arrays, so they are detached before the entries are destroyed.
  for (OpenFileEntry& e : entries) e.name = nullptr;
}

}  // namespace
