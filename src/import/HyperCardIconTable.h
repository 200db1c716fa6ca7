// The HyperCard icon ids that have a counterpart among the system's own icons.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

// A HyperCard icon id and the built-in icon (an image id of the built-in set) drawn for it.
struct HyperCardIconPair {
  uint32_t hyperCardId;
  uint32_t builtInId;
};

// The pairs, in HyperCard id order (docs/hypercard-icons.md lists them).
std::span<const HyperCardIconPair> hyperCardIconPairs();
