// Compiled regular expressions over PCRE2, the cache of the last 20 patterns and the last error text.
#include "functions/RegexMatcher.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#include <pcre2posix.h>

#include <cstring>
#include <new>

#include "shell/Allocator.h"

namespace {

char gRegexErrorText[kRegexErrorSize];
char* gRegexCachePatterns[kRegexCacheSlots];
RegexMatcher* gRegexCacheMatchers[kRegexCacheSlots];
uint32_t gRegexCompileCount = 0;

// The POSIX-style text of a wrapper error code, without an offset, cut to 99 characters.
void setErrorText(int code) { pcre2_regerror(code, nullptr, gRegexErrorText, sizeof gRegexErrorText); }

// The wrapper code of a pattern that failed to compile: the wrapper compiles it once more and
// maps the failure to its own code (REG_BADPAT when it compiles there after all).
int posixCodeOfPattern(const char* pattern) {
  regex_t compiled;
  const int code = pcre2_regcomp(&compiled, pattern, 0);
  if (code == 0) {
    pcre2_regfree(&compiled);
    return REG_BADPAT;
  }
  return code;
}

}  // namespace

const char* lastRegexError() { return gRegexErrorText; }

RegexMatcher* compileRegex(const char* pattern) {
  void* block = allocateMemory(sizeof(RegexMatcher));
  if (!block) {
    setErrorText(REG_ESPACE);
    return nullptr;
  }
  RegexMatcher* matcher = new (block) RegexMatcher();
  ++gRegexCompileCount;
  int error = 0;  // the wrapper gives the text
  PCRE2_SIZE offset = 0;
  matcher->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED, 0, &error,
                                &offset, nullptr);
  if (!matcher->code) {
    setErrorText(posixCodeOfPattern(pattern));
    freeRegex(matcher);
    return nullptr;
  }
  // Machine code for the pattern where the host allows it; the match falls back to the
  // interpreter otherwise, with the same results.
  (void)pcre2_jit_compile(matcher->code, PCRE2_JIT_COMPLETE);
  matcher->matchData = pcre2_match_data_create(kRegexPairs, nullptr);
  if (!matcher->matchData) {
    setErrorText(REG_ESPACE);
    freeRegex(matcher);
    return nullptr;
  }
  return matcher;
}

int matchRegex(RegexMatcher* matcher, const uint8_t* subject, uint32_t length) {
  const int result = pcre2_match(matcher->code, subject, length, 0, 0, matcher->matchData, nullptr);
  if (result < 0) {
    for (auto& pair : matcher->pairs) pair[0] = pair[1] = -1;
    if (result == PCRE2_ERROR_NOMATCH) return 0;
    int code = REG_ASSERT;
    if (result == PCRE2_ERROR_NOMEMORY || result == PCRE2_ERROR_HEAPLIMIT) code = REG_ESPACE;
    if (result == PCRE2_ERROR_NULL || result == PCRE2_ERROR_BADOPTION || result == PCRE2_ERROR_BADMAGIC)
      code = REG_INVARG;
    setErrorText(code);
    return 0;
  }
  // 0: more groups than the pairs hold, all of which are filled.
  const int filled = result == 0 ? kRegexPairs : result;
  const PCRE2_SIZE* vector = pcre2_get_ovector_pointer(matcher->matchData);
  for (int i = 0; i < kRegexPairs; ++i) {
    const bool set = i < filled && vector[2 * i] != PCRE2_UNSET;
    matcher->pairs[i][0] = set ? static_cast<int32_t>(vector[2 * i]) : -1;
    matcher->pairs[i][1] = set ? static_cast<int32_t>(vector[2 * i + 1]) : -1;
  }
  return 1;
}

void freeRegex(RegexMatcher* matcher) {
  if (!matcher) return;
  pcre2_match_data_free(matcher->matchData);
  pcre2_code_free(matcher->code);
  matcher->~RegexMatcher();
  freeMemory(matcher);
}

RegexMatcher* findCachedRegex(char* pattern) {
  for (int slot = 0; slot < kRegexCacheSlots; ++slot) {
    if (!gRegexCachePatterns[slot] || std::strcmp(gRegexCachePatterns[slot], pattern) != 0) continue;
    if (!gRegexCacheMatchers[slot]) break;
    freeMemory(pattern);
    return gRegexCacheMatchers[slot];
  }
  freeMemory(gRegexCachePatterns[kRegexCacheSlots - 1]);
  freeRegex(gRegexCacheMatchers[kRegexCacheSlots - 1]);
  std::memmove(gRegexCachePatterns + 1, gRegexCachePatterns, (kRegexCacheSlots - 1) * sizeof(char*));
  std::memmove(gRegexCacheMatchers + 1, gRegexCacheMatchers, (kRegexCacheSlots - 1) * sizeof(RegexMatcher*));
  gRegexCachePatterns[0] = pattern;
  gRegexCacheMatchers[0] = compileRegex(pattern);
  return gRegexCacheMatchers[0];
}

uint32_t regexCompileCountForTesting() { return gRegexCompileCount; }

const char* regexCacheSlotForTesting(int slot) {
  return slot >= 0 && slot < kRegexCacheSlots ? gRegexCachePatterns[slot] : nullptr;
}

void clearRegexCacheForTesting() {
  for (int slot = 0; slot < kRegexCacheSlots; ++slot) {
    freeMemory(gRegexCachePatterns[slot]);
    freeRegex(gRegexCacheMatchers[slot]);
    gRegexCachePatterns[slot] = nullptr;
    gRegexCacheMatchers[slot] = nullptr;
  }
}
