// Fuzz target: a pattern and a subject (the input cut at its first zero byte) through the
// matcher, directly and through the cache of compiled patterns.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzEngine.h"
#include "functions/RegexMatcher.h"
#include "shell/Allocator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<StringRef> parts = splitFuzzInput(data, size, 2);
  char* pattern = static_cast<char*>(allocateMemory(parts[0].length + 1));
  if (!pattern) return 0;
  std::memcpy(pattern, parts[0].pointer, parts[0].length);
  pattern[parts[0].length] = 0;
  if (RegexMatcher* matcher = compileRegex(pattern)) {
    (void)matchRegex(matcher, parts[1].pointer, parts[1].length);
    freeRegex(matcher);
  }
  // The cache takes the copy; a hit on a later run must match the same way.
  if (RegexMatcher* cached = findCachedRegex(pattern))
    (void)matchRegex(cached, parts[1].pointer, parts[1].length);
  return 0;
}
