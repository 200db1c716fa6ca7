// Sort records and their stable ordering by text, number or international text.
#include "values/SortItems.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "script/VocabularyCodes.h"

namespace {

// The base letter of each Windows-1252 byte (the byte itself when it has none).
constexpr std::array<uint8_t, 256> makeBaseLetters() {
  std::array<uint8_t, 256> base{};
  for (int i = 0; i < 256; ++i) base[i] = static_cast<uint8_t>(i);
  auto span = [&base](int from, int to, char letter) {
    for (int i = from; i <= to; ++i) base[i] = static_cast<uint8_t>(letter);
  };
  base[0x8A] = 'S';
  base[0x8E] = 'Z';
  base[0x9A] = 's';
  base[0x9E] = 'z';
  base[0x9F] = 'Y';
  span(0xC0, 0xC5, 'A');
  base[0xC7] = 'C';
  span(0xC8, 0xCB, 'E');
  span(0xCC, 0xCF, 'I');
  base[0xD1] = 'N';
  span(0xD2, 0xD6, 'O');
  base[0xD8] = 'O';
  span(0xD9, 0xDC, 'U');
  base[0xDD] = 'Y';
  span(0xE0, 0xE5, 'a');
  base[0xE7] = 'c';
  span(0xE8, 0xEB, 'e');
  span(0xEC, 0xEF, 'i');
  base[0xF1] = 'n';
  span(0xF2, 0xF6, 'o');
  base[0xF8] = 'o';
  span(0xF9, 0xFC, 'u');
  base[0xFD] = 'y';
  base[0xFF] = 'y';
  return base;
}

constexpr std::array<uint8_t, 256> kBaseLetters = makeBaseLetters();

bool textBefore(StringRef a, StringRef b) {
  const uint32_t common = std::min(a.length, b.length);
  const int order = common ? std::memcmp(a.pointer, b.pointer, common) : 0;
  return order < 0 || (order == 0 && a.length < b.length);
}

}  // namespace

void sortItems(SortRecord* records, size_t count, uint32_t direction, uint32_t kind) {
  const bool descending = direction == kSortDescending;
  if (kind == kSortNumeric || kind == kSortDateTime) {
    std::stable_sort(records, records + count, [descending](const SortRecord& a, const SortRecord& b) {
      return descending ? b.number < a.number : a.number < b.number;
    });
    return;
  }
  // Texts are ordered through small entries: the first sixteen bytes of the key as two
  // big-endian numbers (zeros past its end) decide unless they are equal, so most comparisons
  // read neither the key nor the record.
  struct Entry {
    uint64_t high, low;
    const SortRecord* record;
  };
  auto bytesAt = [](StringRef key, uint32_t from) {
    uint64_t value = 0;
    for (uint32_t b = from; b < from + 8; ++b) value = (value << 8) | (b < key.length ? key.pointer[b] : 0);
    return value;
  };
  std::vector<Entry> entries(count);
  for (size_t i = 0; i < count; ++i) {
    const StringRef key = records[i].key;
    entries[i] = Entry{bytesAt(key, 0), bytesAt(key, 8), &records[i]};
  }
  auto before = [](const Entry& a, const Entry& b) {
    if (a.high != b.high) return a.high < b.high;
    if (a.low != b.low) return a.low < b.low;
    return textBefore(a.record->key, b.record->key);
  };
  std::stable_sort(entries.begin(), entries.end(), [descending, &before](const Entry& a, const Entry& b) {
    return descending ? before(b, a) : before(a, b);
  });
  std::vector<SortRecord> sorted(count);
  for (size_t i = 0; i < count; ++i) sorted[i] = *entries[i].record;
  std::copy(sorted.begin(), sorted.end(), records);
}

void foldInternationalKey(uint8_t* destination, StringRef text, bool caseSensitive) {
  for (uint32_t i = 0; i < text.length; ++i) {
    const uint8_t base = kBaseLetters[text.pointer[i]];
    destination[i] = caseSensitive ? base : foldCaseChar(base);
  }
}
