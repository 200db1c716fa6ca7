// The words scripts use for gradient keys, kinds and qualities.
#include "graphics/GradientWords.h"

namespace {

// Translates between gradient numbers and script words by position: a word's index in its table is
// its number, so the key table has to keep the order of GradientKey. The word functions index a
// table and the find functions scan the same one, which keeps both directions in step.
constexpr const char* kKeyWords[] = {"type",    "ramp",   "from",   "to",  "via",
                                     "quality", "mirror", "repeat", "wrap"};
constexpr const char* kKindWords[] = {"none",    "horizontal", "vertical", "linear", "radial",
                                      "conical", "diamond",    "spiral",   "xy",     "sqrtxy"};
// The second spelling of kind 0.
constexpr const char* kNoKindWord = "off";
constexpr const char* kQualityWords[] = {"normal", "good"};

template <uint32_t N>
StringRef wordAt(const char* const (&words)[N], uint32_t index) {
  return index < N ? StringRef::fromCString(words[index]) : StringRef();
}

template <uint32_t N>
int findWord(const char* const (&words)[N], StringRef word) {
  for (uint32_t i = 0; i < N; ++i)
    if (word.equalsNoCase(StringRef::fromCString(words[i]))) return static_cast<int>(i);
  return -1;
}

}  // namespace

StringRef gradientKeyWord(uint32_t key) { return wordAt(kKeyWords, key); }
int findGradientKey(StringRef word) { return findWord(kKeyWords, word); }

StringRef gradientKindWord(uint32_t kind) { return wordAt(kKindWords, kind); }
// Both spellings give 0, but gradientKindWord(0) answers "none", so "off" does not survive a round
// trip through the number.
int findGradientKind(StringRef word) {
  if (word.equalsNoCase(StringRef::fromCString(kNoKindWord))) return 0;
  return findWord(kKindWords, word);
}

StringRef gradientQualityWord(uint32_t quality) { return wordAt(kQualityWords, quality); }
int findGradientQuality(StringRef word) { return findWord(kQualityWords, word); }
