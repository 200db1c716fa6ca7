// The kinds of contents of script values and variants.
#pragma once
#include <cstdint>

// Which forms of a value are valid. Kind 2 has a number whose text has not been made yet;
// kind 3 has both forms, consistent with each other.
enum ValueKind : uint32_t {
  kValueEmpty = 0,
  kValueText = 1,
  kValueNumber = 2,
  kValueTextAndNumber = 3,
  kValueArray = 4,
};
