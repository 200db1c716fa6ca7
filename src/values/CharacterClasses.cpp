// Character classes, word boundaries, line-break rules and script names, from fixed tables.
#include "values/CharacterClasses.h"

#include <algorithm>
#include <iterator>

#include "values/Charset.h"

namespace {

// Closed ranges of character codes.
struct CodeRange {
  // A single character has first equal to last. Every table of these must be ascending and
  // disjoint, because inRanges searches by first alone.
  uint32_t first, last;
};

// upper_bound finds the first range that starts above code, so only the range before it can hold
// code. In kSpaces, 0x2005 stops at 0x2028 and the range before, 0x2000-0x200A, holds it; 0x200B
// stops at the same place but lies past 0x200A.
template <size_t N>
bool inRanges(const CodeRange (&ranges)[N], uint32_t code) {
  auto it = std::upper_bound(std::begin(ranges), std::end(ranges), code,
                             [](uint32_t c, const CodeRange& r) { return c < r.first; });
  // A code below the first range has no range before it, and std::prev would step outside the
  // table without the first test.
  return it != std::begin(ranges) && code <= std::prev(it)->last;
}

constexpr CodeRange kSpaces[] = {{0x09, 0x0D},     {0x20, 0x20},     {0x85, 0x85},     {0xA0, 0xA0},
                                 {0x1680, 0x1680}, {0x2000, 0x200A}, {0x2028, 0x2029}, {0x202F, 0x202F},
                                 {0x205F, 0x205F}, {0x3000, 0x3000}};

// Punctuation and symbols (the classes the standard classification counts as punctuation).
constexpr CodeRange kPunctuation[] = {{0x21, 0x2F},     {0x3A, 0x40},     {0x5B, 0x60},     {0x7B, 0x7E},
                                      {0xA1, 0xBF},     {0xD7, 0xD7},     {0xF7, 0xF7},     {0x2010, 0x2027},
                                      {0x2030, 0x205E}, {0x20A0, 0x20CF}, {0x2100, 0x214F}, {0x2190, 0x23FF},
                                      {0x2500, 0x27BF}, {0x3001, 0x3003}, {0x3008, 0x3020}, {0x30FB, 0x30FB},
                                      {0xFE30, 0xFE4F}, {0xFF01, 0xFF0F}, {0xFF1A, 0xFF20}, {0xFF3B, 0xFF40},
                                      {0xFF5B, 0xFF65}};

constexpr CodeRange kBreakAnywhere[] = {
    {0x0E01, 0x0E7F}, {0x2E80, 0x2FFF}, {0x3000, 0x303F}, {0x3040, 0x30FF}, {0x3100, 0x31FF},
    {0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0xAC00, 0xD7AF}, {0xF900, 0xFAFF}, {0xFF00, 0xFFEF}};

// Kana count as ideographs here, but Hangul (0xAC00 and up) does not, so wordClassOf makes it
// kLetter and Hangul runs form words.
constexpr CodeRange kIdeographs[] = {{0x3040, 0x30FF}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0xF900, 0xFAFF}};

// Must stay in ascending order, since lineBreakRestrictions uses a binary search; the same holds
// for kNoEnd. The two lists share no code.
constexpr uint32_t kNoStart[] = {'!',    ')',    ',',    '.',    ':',    ';',    '?',    ']',    '}',
                                 0xBB,   0x2019, 0x201D, 0x203A, 0x3001, 0x3002, 0x3009, 0x300B, 0x300D,
                                 0x300F, 0x3011, 0x3015, 0x3017, 0x3019, 0x301B, 0x309D, 0x309E, 0x30FC,
                                 0x30FD, 0x30FE, 0xFF01, 0xFF09, 0xFF0C, 0xFF0E, 0xFF1A, 0xFF1B, 0xFF1F,
                                 0xFF3D, 0xFF5D, 0xFF61, 0xFF63, 0xFF64};
constexpr uint32_t kNoEnd[] = {'(',    '[',    '{',    0xAB,   0x2018, 0x201C, 0x2039,
                               0x3008, 0x300A, 0x300C, 0x300E, 0x3010, 0x3014, 0x3016,
                               0x3018, 0x301A, 0xFF08, 0xFF3B, 0xFF5B, 0xFF62};

// Word classes of isWordBoundary.
enum WordClass { kEnd, kSpace, kPunct, kLetter, kDigit, kIdeograph };

// The tests run from special to general, and the first match wins; a code that no test claims is a
// letter.
WordClass wordClassOf(int32_t c) {
  if (c < 0) return kEnd;
  uint32_t code = static_cast<uint32_t>(c);
  // Values below 256 are taken as host bytes, whatever text they came from: 0x93 becomes 0x201C,
  // which is punctuation, and 0x8A becomes 0x0160, a letter.
  if (code < 256) code = windows1252ToUnicode(static_cast<uint8_t>(code));
  if (code == '\'' || code == 0x2018 || code == 0x2019) return kPunct;  // joined by the caller
  if (isWideSpace(code)) return kSpace;
  if (code >= '0' && code <= '9') return kDigit;
  // Comes before the punctuation test because 0x30FB is in both tables; it ends up as kIdeograph.
  if (inRanges(kIdeographs, code)) return kIdeograph;
  // Control codes such as 0 or the unassigned byte 0x81 count as punctuation. Tab to carriage
  // return never get this far, as the space test has taken them.
  if (isWidePunctuation(code) || code < 0x20 || (code >= 0x7F && code < 0xA0)) return kPunct;
  return kLetter;
}

// Compares the value as given, before the mapping to Unicode that wordClassOf makes.
bool isApostrophe(int32_t c) { return c == '\'' || c == 212 || c == 213 || c == 0x2018 || c == 0x2019; }

// Whether c joins the characters before and after it into one word.
bool joins(int32_t before, int32_t c, int32_t after) {
  // A missing neighbour (-1) has class kEnd, so an apostrophe or a full stop at either end of the
  // text joins nothing.
  WordClass b = wordClassOf(before), a = wordClassOf(after);
  if (isApostrophe(c)) return b == kLetter && a == kLetter;
  // The '.' in "3.14" joins, while the one in "a.b" or "3.b" does not.
  if (c == '.' || c == ',') return b == kDigit && a == kDigit;
  return false;
}

// kIdeograph is left out on purpose of the rule that words run on: each ideograph then gets a
// boundary on both sides.
bool isWordClass(WordClass k) { return k == kLetter || k == kDigit; }

struct ScriptEntry {
  int code;
  const char* name;
};
// Both lookups compare the fields and never index by code, so the order of entries does not matter
// to them.
constexpr ScriptEntry kScripts[] = {{0, "Roman"},
                                    {1, "Japanese"},
                                    {2, "Chinese"},
                                    {3, "Korean"},
                                    {4, "Arabic"},
                                    {5, "Hebrew"},
                                    {6, "Greek"},
                                    {7, "Cyrillic"},
                                    {8, "RightLeft"},
                                    {9, "Devanagari"},
                                    {10, "Gurmukhi"},
                                    {11, "Gujarati"},
                                    {12, "Oriya"},
                                    {13, "Bengali"},
                                    {14, "Tamil"},
                                    {15, "Telugu"},
                                    {16, "Kannada"},
                                    {17, "Malayalam"},
                                    {18, "Sinhalese"},
                                    {19, "Burmese"},
                                    {20, "Khmer"},
                                    {21, "Thai"},
                                    {22, "Laotian"},
                                    {23, "Georgian"},
                                    {24, "Armenian"},
                                    {25, "SimpleChinese"},
                                    {26, "Tibetan"},
                                    {27, "Mongolian"},
                                    {28, "Unicode"},
                                    {29, "Ethiopic"},
                                    {30, "CentralEuroRoman"},
                                    {31, "Vietnamese"},
                                    {32, "ExtendedArabic"}};

}  // namespace

uint32_t codePointOfHostChar(uint8_t byte) {
  return byte >= 0x80 && byte <= 0x9F ? windows1252ToUnicode(byte) : byte;
}

// The mapping matters for 0x85: as a host byte it is 0x2026 and no space, while isWideSpace(0x85)
// is true.
bool isHostSpace(uint8_t byte) { return isWideSpace(windows1252ToUnicode(byte)); }

// Byte 0x80 maps to 0x20AC and is punctuation here, though isWidePunctuation(0x80) is false.
bool isHostPunctuation(uint8_t byte) { return isWidePunctuation(windows1252ToUnicode(byte)); }

bool isWideSpace(uint32_t code) { return inRanges(kSpaces, code); }

bool isWidePunctuation(uint32_t code) { return inRanges(kPunctuation, code); }

// The outer characters c1 and c4 serve only to decide whether c2 or c3 is a joining character. In
// "don't" the gap before the apostrophe is closed by joins(c2, c3, c4), and the gap after it by
// joins(c1, c2, c3), so both tests are needed.
bool isWordBoundary(int32_t c1, int32_t c2, int32_t c3, int32_t c4) {
  if (c2 < 0 || c3 < 0) return true;
  WordClass a = wordClassOf(c2), b = wordClassOf(c3);
  // A joining character between two word characters stays inside the word.
  if (joins(c1, c2, c3) && isWordClass(b)) return false;
  if (joins(c2, c3, c4) && isWordClass(a)) return false;
  // Letters and digits mix freely in a word, so "a1" has no boundary inside.
  if (isWordClass(a) && isWordClass(b)) return false;
  // A run of white space is not divided, whereas "!!" or two ideographs reach the last return and
  // are.
  if (a == kSpace && b == kSpace) return false;
  return true;
}

// Takes Unicode codes, not host bytes. 0x3001 gives kNoLineStart, 0x300C gives kNoLineEnd, and 'A'
// gives 0, no restriction.
uint8_t lineBreakRestrictions(uint32_t code) {
  uint8_t bits = 0;
  if (std::binary_search(std::begin(kNoStart), std::end(kNoStart), code)) bits |= kNoLineStart;
  if (std::binary_search(std::begin(kNoEnd), std::end(kNoEnd), code)) bits |= kNoLineEnd;
  return bits;
}

// The first range starts at 0xE01, so the comparison only spares lower codes the search.
bool allowsBreakAnywhere(uint32_t code) { return code >= 0xE01 && inRanges(kBreakAnywhere, code); }

// The answer points at a string literal: it stays valid and must not be freed.
const char* scriptName(int script) {
  for (const ScriptEntry& entry : kScripts)
    if (entry.code == script) return entry.name;
  return nullptr;
}

int scriptCodeOfName(StringRef name) {
  for (const ScriptEntry& entry : kScripts)
    if (name.equalsNoCase(StringRef::fromCString(entry.name))) return entry.code;
  // Failure is -1 because 0 is a real code, that of "Roman".
  return -1;
}
