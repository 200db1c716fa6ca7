// The flat text of arrays: round trips, and the refusal of damaged texts without reading past them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "stackfile/ArrayRecord.h"
#include "values/ArrayValue.h"

namespace {

// Builds texts of the encoded form by hand: big-endian counts and lengths.
struct Bytes {
  // Each Bytes starts with the four signature bytes, so a fragment meant to go inside another text
  // must drop them again with substr(4).
  std::string data{'x', 'k', 'A', 1};
  // Highest byte first: u32(258) appends 0, 0, 1, 2.
  Bytes& u32(uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) data += static_cast<char>((v >> shift) & 0xFF);
    return *this;
  }
  Bytes& byte(uint8_t v) {
    data += static_cast<char>(v);
    return *this;
  }
  // The length goes in front and no zero byte ends the text: text("k") appends 0, 0, 0, 1 and then
  // 'k'.
  Bytes& text(const std::string& t) {
    u32(static_cast<uint32_t>(t.size()));
    data += t;
    return *this;
  }
  StringRef ref() const { return StringRef(data.data(), static_cast<uint32_t>(data.size())); }
};

// The size is passed along instead of being searched for, so zero bytes inside a text count like
// others.
StringRef refOf(const std::string& s) { return StringRef(s.data(), static_cast<uint32_t>(s.size())); }

// The ASSERT inside this helper only leaves the helper; the calling test is marked as failed but
// goes on.
void put(ArrayValue& array, const std::string& key, const std::string& text) {
  ASSERT_TRUE(array.lookup(refOf(key), true, true)->value.setText(refOf(text)));
}

TEST(ArrayText, RoundTripKeepsOrderKindsNestingAndBytes) {
  ArrayValue array;
  // The length 4 must be given, because the literal holds a zero byte after the 'a' and would
  // otherwise end there.
  put(array, "text", std::string("a\0b\xff", 4));
  // The sum is 0.30000000000000004 as a double and not 0.3, so an encoding that rounds to fewer
  // digits fails the exact comparison below.
  array.lookup(refOf("number"), true, true)->value.setNumber(0.1 + 0.2);
  // The text "07" cannot be rebuilt from the number 7, so both halves have to be stored.
  ASSERT_TRUE(array.lookup(refOf("both"), true, true)->value.setTextAndNumber(refOf("07"), 7));
  // Added but never given a value: the element must come back as empty instead of being dropped.
  array.lookup(refOf("empty"), true, true);
  Variant& nested = array.lookup(refOf("Nested"), true, true)->value;
  ASSERT_TRUE(nested.makeArray());
  put(*nested.getArray(), "inner", "deep");

  std::string encoded;
  ASSERT_TRUE(encodeArrayText(array, encoded));
  ArrayValue decoded;
  ASSERT_TRUE(decodeArrayText(refOf(encoded), decoded));

  std::vector<std::string> keys;
  // The walk starts with nullptr and gives the elements in the order they were added, which the
  // encoding has to keep.
  for (ArrayElement* e = decoded.nextElement(nullptr); e; e = decoded.nextElement(e))
    keys.emplace_back(e->key().view());
  EXPECT_EQ(keys, (std::vector<std::string>{"text", "number", "both", "empty", "Nested"}));
  auto element = [&](const char* key) -> Variant& { return decoded.lookup(refOf(key), true, false)->value; };
  EXPECT_EQ(element("text").text.view(), std::string_view("a\0b\xff", 4));
  EXPECT_EQ(element("number").state, kValueNumber);
  EXPECT_EQ(element("number").number, 0.1 + 0.2);
  EXPECT_EQ(element("both").state, kValueTextAndNumber);
  EXPECT_EQ(element("both").text.view(), "07");
  EXPECT_EQ(element("empty").state, kValueEmpty);
  ASSERT_EQ(element("Nested").state, kValueArray);
  EXPECT_EQ(element("Nested").getArray()->lookup(refOf("inner"), true, false)->value.text.view(), "deep");

  // The empty array has a text of its own.
  ArrayValue none;
  ASSERT_TRUE(encodeArrayText(none, encoded));
  // Signature and a zero count, eight bytes in all. The string still held the first array's text,
  // so this also shows that encoding replaces its contents and does not append.
  EXPECT_EQ(encoded, Bytes().u32(0).data);
}

// The text is the signature and the stack file's full format, as a text written by hand holds it.
TEST(ArrayText, TheEncodingIsTheSignatureAndTheFullFormat) {
  std::ifstream file(std::string(XK_SOURCE_DIR) + "/tests/fixtures/array_text/nested.bin", std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string fixture((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // A fixture that cannot be opened reads as empty, so the test stops here and not at a confusing
  // difference in bytes.
  ASSERT_FALSE(fixture.empty());
  ArrayValue array;
  // The elements must be added in the fixture's order, since the texts are compared byte for byte.
  put(array, "a", "x");
  ASSERT_TRUE(array.lookup(refOf("both"), true, true)->value.setTextAndNumber(refOf("07"), 7));
  Variant& nested = array.lookup(refOf("n"), true, true)->value;
  ASSERT_TRUE(nested.makeArray());
  nested.getArray()->lookup(refOf("k"), true, true)->value.setNumber(1.5);
  std::string encoded;
  ASSERT_TRUE(encodeArrayText(array, encoded));
  EXPECT_EQ(encoded, fixture);
}

TEST(ArrayText, EveryShortenedTextIsRefused) {
  ArrayValue array;
  put(array, "key", "value");
  Variant& nested = array.lookup(refOf("n"), true, true)->value;
  ASSERT_TRUE(nested.makeArray());
  put(*nested.getArray(), "k", "v");
  std::string encoded;
  ASSERT_TRUE(encodeArrayText(array, encoded));
  for (size_t length = 0; length < encoded.size(); ++length) {
    // A copy of exactly that length, so that the sanitizer sees any read past it.
    const std::string shortened = encoded.substr(0, length);
    // A std::string keeps a zero byte behind its last character, which would hide a read one byte
    // too far; the vector's block has none.
    std::vector<uint8_t> exact(shortened.begin(), shortened.end());
    ArrayValue decoded;
    EXPECT_FALSE(decodeArrayText(StringRef(exact.data(), static_cast<uint32_t>(exact.size())), decoded))
        << length;
    // A refusal leaves nothing half decoded, even where the cut falls in "n" and the element "key"
    // before it was whole.
    EXPECT_EQ(decoded.count(), 0u) << length;
  }
}

TEST(ArrayText, DamagedTextsAreRefused) {
  std::string nestedTooDeep = Bytes().data;
  // One level is ten bytes without the signature: count 1, key length 1, the key 'k' and kind 4
  // for a nested array.
  for (int depth = 0; depth < 70; ++depth) nestedTooDeep += Bytes().u32(1).text("k").byte(4).data.substr(4);
  // The innermost array is empty and complete, so the depth of the nesting is the only reason left
  // to refuse this text.
  nestedTooDeep += Bytes().u32(0).data.substr(4);
  // Each text with a signature departs from a valid one at a single place, so that one check
  // cannot stand in for another. The cut number, for instance, has a good count, key and kind, but
  // four bytes where a double takes eight.
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"no signature", "plain text"},
      {"other version", std::string("xkA\x02", 4) + std::string(4, '\0')},
      {"a count beyond the bytes", Bytes().u32(0xFFFFFFFF).data},
      {"a key length beyond the bytes", Bytes().u32(1).u32(0xFFFFFFF0).data + "k"},
      {"a text length beyond the bytes", Bytes().u32(1).text("k").byte(1).u32(0x7FFFFFFF).data + "v"},
      {"an unknown kind", Bytes().u32(1).text("k").byte(9).data},
      {"a number cut short", Bytes().u32(1).text("k").byte(2).data + "1234"},
      {"bytes after the array", Bytes().u32(0).data + "x"},
      {"nesting past the limit", nestedTooDeep},
  };
  for (const Case& c : cases) {
    ArrayValue decoded;
    EXPECT_FALSE(decodeArrayText(refOf(c.text), decoded)) << c.what;
    EXPECT_EQ(decoded.count(), 0u) << c.what;
  }
}

}  // namespace
