// The scripts' random number generator.
#include "script/ScriptRandom.h"

#include <random>

namespace {

std::mt19937_64& generator() {
  static std::mt19937_64 engine{std::random_device{}()};
  return engine;
}

}  // namespace

double randomFraction() {
  // The top 53 bits give every double of [0, 1) on an even grid; 1 itself never comes.
  return static_cast<double>(generator()() >> 11) * 0x1.0p-53;
}

void seedScriptRandom(uint64_t seed) { generator().seed(seed); }
