// Times linearSearch against std::find on the same runs of integers. Run it
// on the release build; bench/ratios.sh runs it and compares the two.
//
// Each benchmark is named search/<routine>/<length>/<position of the value>,
// a position of -1 meaning that the value is absent.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <numeric>
#include <vector>

// The program's main is renamed, as in the unit tests, to time the very
// routine that ships.
#define main linearsearchMain
#include "linearsearch.cpp" // NOLINT(bugprone-suspicious-include): the program
#undef main

namespace {

using Search = std::int32_t (*)(const std::int32_t *, std::int32_t,
                                std::int32_t);

// std::find behind linearSearch's interface.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): that interface
std::int32_t findSearch(const std::int32_t *run, std::int32_t count,
                        std::int32_t value) {
  const std::int32_t *end = run + std::max(count, 0);
  const std::int32_t *match = std::find(run, end, value);
  return match == end ? -1 : static_cast<std::int32_t>(match - run);
}

void search(benchmark::State &state, Search routine) {
  const auto length = static_cast<std::int32_t>(state.range(0));
  const auto at = state.range(1);
  std::vector<std::int32_t> run(static_cast<std::size_t>(length));
  std::iota(run.begin(), run.end(), 1);
  const std::int32_t value = at < 0 ? 0 : run[static_cast<std::size_t>(at)];
  for (auto _ : state) {
    // Hiding the routine from the optimiser makes every call an indirect
    // one, so neither routine gains from being inlined into the loop.
    benchmark::DoNotOptimize(routine);
    benchmark::DoNotOptimize(routine(run.data(), length, value));
  }
}

void shapes(benchmark::internal::Benchmark *b) {
  for (std::int64_t at = 0; at < 5; ++at)
    b->Args({5, at});
  b->Args({5, -1});
  b->Args({64, 63});
  b->Args({4096, -1});
  b->Args({1 << 20, -1});
}

BENCHMARK_CAPTURE(search, linearSearch, &linearSearch)->Apply(shapes);
BENCHMARK_CAPTURE(search, std_find, &findSearch)->Apply(shapes);

} // namespace
