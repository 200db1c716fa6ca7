// The best time of a piece of work over a benchmark's iterations, for side-by-side comparisons.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>

// Runs the work once per iteration of the state; its best time in nanoseconds.
template <typename Work>
double bestOf(benchmark::State& state, Work work) {
  double best = std::numeric_limits<double>::infinity();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    work();
    best = std::min(
        best, std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}
