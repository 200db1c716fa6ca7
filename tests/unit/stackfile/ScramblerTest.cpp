// The scrambler: both modes are reversible, and the streaming transform equals the whole one.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "shell/Allocator.h"
#include "stackfile/Scrambler.h"

namespace {

std::vector<uint8_t> randomBytes(std::mt19937& random, size_t length, bool printable) {
  std::vector<uint8_t> bytes(length);
  // Printable means 32 to 126: 32 plus a remainder from 0 to 94.
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(printable ? 32 + random() % 95 : random() % 256);
  return bytes;
}

TEST(ScramblerTest, UnscrambleRestoresRandomTextsInBothModes) {
  // The fixed seed gives the same sequence on each run, so a failing round can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    // Odd rounds use a key and arbitrary bytes, even rounds no key and printable text.
    bool keyed = round % 2;
    uint8_t key[8];
    for (uint8_t& k : key) k = static_cast<uint8_t>('a' + random() % 26);
    // The first 40 rounds take the lengths 0 to 39 in turn, the even ones without a key and the
    // odd ones with one; later rounds take random lengths below 3000.
    size_t length = round < 40 ? static_cast<size_t>(round) : random() % 3000;
    std::vector<uint8_t> text = randomBytes(random, length, !keyed);
    StringRef view(text.data(), static_cast<uint32_t>(text.size()));
    uint8_t* scrambled = scrambleText(view, keyed ? key : nullptr);
    ASSERT_NE(scrambled, nullptr);
    // The result is one byte longer than the text and ends in a zero.
    EXPECT_EQ(scrambled[length], 0);
    if (!keyed) {
      // Without a key, printable text must stay printable.
      for (size_t i = 0; i < length; ++i) ASSERT_TRUE(scrambled[i] >= 32 && scrambled[i] <= 126);
    }
    // Short texts are left out: an empty one, for example, has nothing that could differ.
    if (length > 16) {
      EXPECT_NE(std::memcmp(scrambled, text.data(), length), 0);
    }
    // Works in place, and the length it takes includes the final zero, hence the 1 added.
    unscrambleText(scrambled, keyed ? key : nullptr, static_cast<uint32_t>(length + 1));
    // The data pointer of an empty vector may be null, which memcmp must not be given.
    if (length) {
      EXPECT_EQ(std::memcmp(scrambled, text.data(), length), 0) << "round " << round;
    }
    freeMemory(scrambled);
  }
}

TEST(ScramblerTest, DifferentKeysGiveDifferentBytes) {
  const char text[] = "the same text under two keys";
  const uint8_t a[8] = {'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a'};
  // Differs from the first key in its last byte only, so a key byte left unused at the end would
  // show.
  const uint8_t b[8] = {'a', 'a', 'a', 'a', 'a', 'a', 'a', 'b'};
  uint8_t* x = scrambleText(StringRef::fromCString(text), a);
  uint8_t* y = scrambleText(StringRef::fromCString(text), b);
  // The final zero of the text is left out of the comparison.
  EXPECT_NE(std::memcmp(x, y, sizeof text - 1), 0);
  freeMemory(x);
  freeMemory(y);
}

TEST(ScramblerTest, StreamingInRandomCutsEqualsScramblingWhole) {
  std::mt19937 random(11);
  const uint8_t key[8] = {'q', 'w', 'e', 'r', 't', 'y', 'u', 'i'};
  for (int round = 0; round < 60; ++round) {
    size_t length = random() % 5000;
    std::vector<uint8_t> text = randomBytes(random, length, false);
    uint8_t* whole = scrambleText(StringRef(text.data(), static_cast<uint32_t>(length)), key);

    // Feed the text in random pieces, as a block writer does: the kept-back bytes stay at
    // the start of the buffer and new bytes follow them.
    std::vector<uint8_t> out, buffer;
    // Carried from call to call; a stream starts with 0, and resetting it between pieces would
    // break the match with the whole.
    uint32_t state = 0;
    size_t fed = 0;
    while (fed < length) {
      // Every third round feeds pieces of 1 to 8 bytes, the others up to 400. With small pieces it
      // takes at least three passes to get beyond 20 bytes, a length that is still held back when
      // not final.
      size_t piece = 1 + random() % (round % 3 == 0 ? 8 : 400);
      if (piece > length - fed) piece = length - fed;
      buffer.insert(buffer.end(), text.begin() + fed, text.begin() + fed + piece);
      fed += piece;
      // Answers how many bytes at the front are finished. Only those may leave the buffer; the
      // rest must be offered again, unchanged, in front of the next piece.
      uint32_t done = transformBlock(state, key, buffer.data(), static_cast<uint32_t>(buffer.size()), false);
      out.insert(out.end(), buffer.begin(), buffer.begin() + done);
      buffer.erase(buffer.begin(), buffer.begin() + done);
    }
    // The final call has to finish whatever is left, however short.
    uint32_t done = transformBlock(state, key, buffer.data(), static_cast<uint32_t>(buffer.size()), true);
    EXPECT_EQ(done, buffer.size());
    out.insert(out.end(), buffer.begin(), buffer.end());
    ASSERT_EQ(out.size(), length);
    if (length) {
      EXPECT_EQ(std::memcmp(out.data(), whole, length), 0) << "round " << round;
    }
    freeMemory(whole);
  }
}

TEST(ScramblerTest, ShortPieceThatIsNotFinalIsLeftAlone) {
  uint8_t buffer[20] = {1, 2, 3};
  uint8_t copy[20];
  std::memcpy(copy, buffer, sizeof buffer);
  uint32_t state = 0;
  const uint8_t key[8] = {'k', 'k', 'k', 'k', 'k', 'k', 'k', 'k'};
  EXPECT_EQ(transformBlock(state, key, buffer, sizeof buffer, false), 0u);
  EXPECT_EQ(std::memcmp(buffer, copy, sizeof buffer), 0);
  // The state must not move either, or the same bytes offered again with more behind them would
  // come out differently.
  EXPECT_EQ(state, 0u);
}

TEST(ScramblerTest, PasswordHashIsEightLowerCaseLetters) {
  // The last password has bytes above 127, which are negative where char is signed; a remainder
  // taken from them unconverted could fall below 'a'.
  const char* passwords[] = {"", "a", "ab", "open sesame", "\xFF\x80\x01"};
  for (const char* password : passwords) {
    char* hash = derivePasswordHash(StringRef::fromCString(password), "cardstack");
    ASSERT_NE(hash, nullptr);
    // An ASSERT, because the loop below reads eight characters.
    ASSERT_EQ(std::strlen(hash), 8u);
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(hash[i] >= 'a' && hash[i] <= 'z') << password;
    freeMemory(hash);
  }
  char* a = derivePasswordHash(StringRef::fromCString("one"), "cardstack");
  char* b = derivePasswordHash(StringRef::fromCString("two"), "cardstack");
  // The same password as the first with another salt, so that the salt is shown to count as well.
  char* c = derivePasswordHash(StringRef::fromCString("one"), "othersalt");
  EXPECT_STRNE(a, b);
  EXPECT_STRNE(a, c);
  freeMemory(a);
  freeMemory(b);
  freeMemory(c);
}

}  // namespace
