// The random numbers that scripts draw (the random function and its kin).
#pragma once
#include <cstdint>

// A number in [0, 1) from the scripts' own generator, seeded once from the system's entropy
// source on first use. This generator serves scripts only: keys, salts and anything secret
// must never come from it, and it from nothing secret.
double randomFraction();
// Restarts the scripts' generator from a seed, so that a run can be repeated.
void seedScriptRandom(uint64_t seed);
