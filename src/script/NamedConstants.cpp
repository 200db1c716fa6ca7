// Lookup of the built-in named constants.
#include "script/NamedConstants.h"

#include <cstring>

// Finds a built-in constant by halving the range [low, high) of the table, whose order must agree
// with strcmp. With five names the first probe is index 2; a null name finds nothing.
const NamedConstant* findNamedConstant(const char* name) {
  const NamedConstant* constants = namedConstantTable();
  uint16_t low = 0;
  uint16_t high = namedConstantCount();
  if (!name) return nullptr;
  while (low < high) {
    const uint16_t middle = static_cast<uint16_t>(low + (high - low) / 2);
    const int order = std::strcmp(name, constants[middle].name);
    if (order == 0) return &constants[middle];
    if (order < 0) high = middle;
    else low = static_cast<uint16_t>(middle + 1);
  }
  return nullptr;
}
