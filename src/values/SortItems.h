// Sort records and their stable ordering by text, number or international text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <limits>

#include "values/StringRef.h"

// The key a numeric or date sort gives a chunk that holds no number or no date: it sorts before
// every number.
inline constexpr double kMissingSortNumber = -std::numeric_limits<double>::infinity();

// One chunk (or card) to sort: its key text (for the text kinds; the bytes belong to whoever made
// the key), its numeric key (numeric and date kinds), the chunk itself, and its place before
// the sort.
struct SortRecord {
  StringRef key;
  double number = 0;
  StringRef chunk;
  uint32_t index = 0;
};

// Orders the records stably: equal keys keep their order in both directions. Direction 11
// ascending, 12 descending; kinds 7 and 9 compare the key texts byte by byte (a shorter text
// that begins another comes first), 8 and 10 the numbers. Kind 9's keys come from
// foldInternationalKey.
void sortItems(SortRecord* records, size_t count, uint32_t direction, uint32_t kind);

// Copies a text for the international comparison: the accented letters of Windows-1252 become
// their base letters, and without case sensitivity A-Z (and the base letters) become a-z. The
// destination holds text.length bytes.
void foldInternationalKey(uint8_t* destination, StringRef text, bool caseSensitive);

// Gives the keys of the records a sort is to order, by the sort's kind and key expression.
class SortKeyMaker {
 public:
  virtual ~SortKeyMaker() = default;
  // Fills the record's key or number from its chunk (the empty text for a card, whose key
  // expression reads the current card). The key's bytes stay valid while the maker lives.
  virtual void makeKey(SortRecord& record) = 0;
};
