// The words scripts use for gradient keys, kinds and qualities.
#pragma once

#include <cstdint>

#include "values/StringRef.h"

// These words belong to the script language; they move into its vocabulary table once that
// exists, and this table then goes. Every lookup ignores ASCII case and matches whole words.

// The key word of a key number 0-8 (see GradientKey); the empty text for other numbers.
StringRef gradientKeyWord(uint32_t key);
// The key number of a word, or -1 when the word names no key.
int findGradientKey(StringRef word);

// The word of a kind 0-9; the empty text for kinds 10-15 and above, which have no name.
StringRef gradientKindWord(uint32_t kind);
// The kind of a word (kind 0 has a second spelling), or -1 when the word names no kind.
int findGradientKind(StringRef word);

// The word of quality 0 or 1; the empty text for any other quality.
StringRef gradientQualityWord(uint32_t quality);
// The quality of a word, or -1 when the word names no quality.
int findGradientQuality(StringRef word);
