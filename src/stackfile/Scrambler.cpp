// The scrambler's tables, its passes and the password hash.
#include "stackfile/Scrambler.h"

#include <array>
#include <cstring>
#include <utility>

#include "shell/Allocator.h"

namespace {

constexpr uint32_t kPrintableSize = 95;
constexpr uint32_t kByteSize = 256;

// Swap strides of the two permutation stages.
constexpr std::array<uint32_t, 6> kFirstStrides = {3, 7, 1, 12, 5, 9};
constexpr std::array<uint32_t, 6> kSecondStrides = {2, 11, 4, 6, 13, 8};

constexpr uint32_t sumOf(const std::array<uint32_t, 6>& strides) {
  uint32_t total = 0;
  for (uint32_t s : strides) total += s;
  return total;
}
constexpr uint32_t kFirstSum = sumOf(kFirstStrides);
constexpr uint32_t kSecondSum = sumOf(kSecondStrides);

// A fixed permutation of 0..n-1: a Fisher-Yates shuffle driven by a fixed linear congruential
// sequence, so the tables are the program's own and never change between builds.
template <size_t N>
constexpr std::array<uint8_t, N> makePermutation(uint32_t seed) {
  std::array<uint8_t, N> table{};
  for (uint32_t i = 0; i < N; ++i) table[i] = static_cast<uint8_t>(i);
  uint32_t state = seed;
  for (uint32_t i = N - 1; i > 0; --i) {
    state = state * 1664525u + 1013904223u;
    uint32_t j = (state >> 8) % (i + 1);
    uint8_t t = table[i];
    table[i] = table[j];
    table[j] = t;
  }
  return table;
}

template <size_t N>
constexpr std::array<uint8_t, N> invert(const std::array<uint8_t, N>& table) {
  std::array<uint8_t, N> inverse{};
  for (uint32_t i = 0; i < N; ++i) inverse[table[i]] = static_cast<uint8_t>(i);
  return inverse;
}

constexpr auto kPrintableFirst = makePermutation<kPrintableSize>(0x5A17C0DEu);
constexpr auto kPrintableSecond = makePermutation<kPrintableSize>(0x0BADF00Du);
constexpr auto kByteFirst = makePermutation<kByteSize>(0x13572468u);
constexpr auto kByteSecond = makePermutation<kByteSize>(0x2C0FFEE5u);
constexpr auto kPrintableFirstInverse = invert(kPrintableFirst);
constexpr auto kPrintableSecondInverse = invert(kPrintableSecond);
constexpr auto kByteFirstInverse = invert(kByteFirst);
constexpr auto kByteSecondInverse = invert(kByteSecond);

// Substitution of bytes [from, to) of a buffer whose byte 0 stands at `origin` in the text.
void substitute(uint8_t* b, uint32_t from, uint32_t to, uint64_t origin, const uint8_t* table, uint32_t n) {
  for (uint32_t i = from; i < to; ++i) b[i] = table[(origin + i + b[i]) % n];
}

void unsubstitute(uint8_t* b, uint32_t length, const uint8_t* inverse, uint32_t n) {
  for (uint32_t i = 0; i < length; ++i) {
    uint64_t j = inverse[b[i]];
    b[i] = static_cast<uint8_t>((j + n - i % n) % n);
  }
}

void applyKey(uint8_t* b, uint32_t from, uint32_t to, uint64_t origin, const uint8_t* key) {
  for (uint32_t i = from; i < to; ++i) b[i] ^= key[(origin + i) % kScrambleKeyLength];
}

// Forward swap pass: exchanges b[i] and b[i + s] for i = from while i + s < limit.
void swapForward(uint8_t* b, uint32_t from, uint32_t limit, uint32_t s) {
  for (uint32_t i = from; i + s < limit; ++i) std::swap(b[i], b[i + s]);
}

void swapBackward(uint8_t* b, uint32_t length, uint32_t s) {
  if (length <= s) return;
  for (uint32_t i = length - s; i-- > 0;) std::swap(b[i], b[i + s]);
}

// The scramble of bytes that follow `kept` bytes already partly scrambled by earlier calls
// (kept is 0 for the start of a text, else exactly the window). Passes of the earlier calls
// stopped where a later pass could still move their bytes; each pass now resumes where it
// stopped and, unless `final`, stops again one stride before the region the previous pass may
// still change. Answers the count of bytes that are final.
uint32_t scrambleRun(uint8_t* b, uint32_t length, uint32_t kept, uint64_t origin, const uint8_t* key,
                     bool final) {
  const bool keyed = key != nullptr;
  const uint32_t n = keyed ? kByteSize : kPrintableSize;
  const uint8_t* first = keyed ? kByteFirst.data() : kPrintableFirst.data();
  const uint8_t* second = keyed ? kByteSecond.data() : kPrintableSecond.data();

  substitute(b, kept, length, origin, first, n);
  // `remaining` is the sum of the strides after the pass at hand: where it resumes in a
  // continuation. `consumed` is the sum of the strides up to and including it.
  uint32_t remaining = kFirstSum + kSecondSum;
  uint32_t consumed = 0;
  for (uint32_t s : kFirstStrides) {
    remaining -= s;
    consumed += s;
    uint32_t from = kept ? remaining : 0;
    uint32_t limit = final ? length : length - consumed + s;
    swapForward(b, from, limit, s);
  }
  uint32_t from = kept ? kSecondSum : 0;
  uint32_t limit = final ? length : length - kFirstSum;
  if (keyed) applyKey(b, from, limit, origin, key);
  substitute(b, from, limit, origin, second, n);
  for (uint32_t s : kSecondStrides) {
    remaining -= s;
    consumed += s;
    uint32_t start = kept ? remaining : 0;
    uint32_t end = final ? length : length - consumed + s;
    swapForward(b, start, end, s);
  }
  return final ? length : length - consumed;
}

}  // namespace

const uint32_t kScrambleWindow = kFirstSum + kSecondSum;

uint8_t* scrambleText(StringRef text, const uint8_t* key) {
  if (text.length == 0xFFFFFFFFu) return nullptr;
  uint8_t* b = static_cast<uint8_t*>(allocateMemory(text.length + 1));
  if (!b) return nullptr;
  copyBytes(b, text.pointer, text.length);
  b[text.length] = 0;
  if (!key)
    for (uint32_t i = 0; i < text.length; ++i) b[i] = static_cast<uint8_t>(b[i] - 32);
  scrambleRun(b, text.length, 0, 0, key, true);
  if (!key)
    for (uint32_t i = 0; i < text.length; ++i) b[i] = static_cast<uint8_t>(b[i] + 32);
  return b;
}

void unscrambleText(uint8_t* b, const uint8_t* key, uint32_t count) {
  if (count == 0 || !b) return;
  const uint32_t length = count - 1;
  const bool keyed = key != nullptr;
  const uint32_t n = keyed ? kByteSize : kPrintableSize;
  if (!keyed)
    for (uint32_t i = 0; i < length; ++i) b[i] = static_cast<uint8_t>(b[i] - 32);
  for (auto s = kSecondStrides.rbegin(); s != kSecondStrides.rend(); ++s) swapBackward(b, length, *s);
  unsubstitute(b, length, keyed ? kByteSecondInverse.data() : kPrintableSecondInverse.data(), n);
  if (keyed) applyKey(b, 0, length, 0, key);
  for (auto s = kFirstStrides.rbegin(); s != kFirstStrides.rend(); ++s) swapBackward(b, length, *s);
  unsubstitute(b, length, keyed ? kByteFirstInverse.data() : kPrintableFirstInverse.data(), n);
  if (!keyed)
    for (uint32_t i = 0; i < length; ++i) b[i] = static_cast<uint8_t>(b[i] + 32);
}

uint8_t* scrambleCString(const char* text) { return scrambleText(StringRef::fromCString(text), nullptr); }

void unscrambleCString(char* text) {
  if (!text) return;
  unscrambleText(reinterpret_cast<uint8_t*>(text), nullptr, static_cast<uint32_t>(std::strlen(text)) + 1);
}

uint32_t transformBlock(uint32_t& state, const uint8_t* key, uint8_t* buffer, uint32_t count, bool final) {
  if (!key) return 0;
  if (!final && count <= kScrambleWindow) return 0;
  // After the first call that gave out bytes, the buffer starts with the window kept back.
  uint32_t kept = state == 0 ? 0 : kScrambleWindow;
  if (kept > count) kept = count;
  uint64_t origin = state;
  uint32_t done = scrambleRun(buffer, count, kept, origin, key, final);
  state += done;
  return done;
}

char* derivePasswordHash(StringRef password, const char* seed) {
  char* hash = static_cast<char*>(allocateMemory(kScrambleKeyLength + 1));
  if (!hash) return nullptr;
  uint8_t block[kScrambleKeyLength];
  for (uint32_t i = 0; i < kScrambleKeyLength; ++i) block[i] = static_cast<uint8_t>(0x3D + 29 * i);
  size_t seedLength = seed ? std::strlen(seed) : 0;
  for (uint32_t step = 0; step < 45 && seedLength; ++step)
    block[step % kScrambleKeyLength] ^= static_cast<uint8_t>(seed[step % 9 < seedLength ? step % 9 : 0]);
  uint32_t a = password.length % 2 == 0 ? password.length + 1 : password.length;
  for (uint32_t step = 0; step < kScrambleKeyLength * a; ++step) {
    uint32_t at = step % a;
    uint8_t byte = at < password.length ? password.pointer[at] : 0;
    block[step % kScrambleKeyLength] ^= static_cast<uint8_t>(byte * 37);
  }
  for (uint32_t i = 0; i < kScrambleKeyLength; ++i) {
    uint8_t c = block[i];
    while (!isAsciiLower(c)) c = static_cast<uint8_t>(c - 23);
    hash[i] = static_cast<char>(c);
  }
  hash[kScrambleKeyLength] = '\0';
  return hash;
}
