// Compiled regular expressions over PCRE2, the cache of the last 20 patterns and the last error text.
#pragma once
#include <cstdint>

struct pcre2_real_code_8;
struct pcre2_real_match_data_8;

// The captured pairs a match reports: pair 0 is the whole match, pairs 1-49 the groups in the
// order of their opening parentheses.
inline constexpr int kRegexPairs = 50;
// The size of the last-error buffer: at most 99 characters and the terminating zero byte.
inline constexpr int kRegexErrorSize = 100;
// How many compiled patterns the cache keeps.
inline constexpr int kRegexCacheSlots = 20;

// A compiled pattern with its match data and the pairs of the last match: byte offsets into the
// subject, end exclusive; -1 and -1 for a group that took no part or that the pattern lacks.
struct RegexMatcher {
  pcre2_real_code_8* code = nullptr;
  pcre2_real_match_data_8* matchData = nullptr;
  int32_t pairs[kRegexPairs][2];
};

// The text of the last compile or match failure (zero-terminated); a success leaves it as it was.
const char* lastRegexError();
// Compiles a zero-terminated pattern without options (case-sensitive, no multi-line mode; the
// pattern may set options itself). A new matcher from the program's allocator, or null with the
// POSIX-style text of the failure (no offset) in the last-error text.
RegexMatcher* compileRegex(const char* pattern);
// Matches over length bytes of the subject (zero bytes included) from its start and fills the
// pairs. 1 on a match; 0 on no match (the error text untouched) or on a failure of the match
// (the error text set).
int matchRegex(RegexMatcher* matcher, const uint8_t* subject, uint32_t length);
// Frees a matcher; null is ignored.
void freeRegex(RegexMatcher* matcher);
// The matcher of a pattern: takes ownership of the zero-terminated copy (from allocateMemory).
// A cached matcher when an earlier slot holds the same bytes (a hit keeps its place); otherwise
// the oldest slot goes, the copy becomes the newest with its freshly compiled matcher, and the
// answer is that matcher, or null when the pattern does not compile (the slot then holds null,
// and the next use compiles again). The cache owns its matchers; a matcher stays valid until a
// later lookup evicts it.
RegexMatcher* findCachedRegex(char* pattern);

// Test hooks: how many patterns the cache compiled so far, the pattern text in a slot (null when
// empty), and emptying the cache.
uint32_t regexCompileCountForTesting();
const char* regexCacheSlotForTesting(int slot);
void clearRegexCacheForTesting();
