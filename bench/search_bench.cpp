// Times linearSearch against std::find on the same runs of integers. Run it
// on the release build; bench/ratios.sh runs it and compares the two.
//
// Each benchmark is named search/<routine>/<length>/<position of the value>/
// <copy>, a position of -1 meaning that the value is absent.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iostream>
#include <numeric>
#include <utility>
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

// Where a routine lies in memory changes its time: an exact copy of
// std::find, timed against std::find, came out up to a quarter faster or a
// tenth slower. So each routine is timed in several copies, each at an
// address of its own, and bench/ratios.sh pools their times. A copy is the
// routine compiled into a function of its own (flattened).
constexpr int kCopies = 8;

// GCC's noipa keeps a copy from being inlined and from being folded with an
// identical one; Clang folds no functions, so noinline does there.
#if defined(__clang__)
#define LINEARSEARCH_COPY __attribute__((flatten, noinline))
#elif defined(__GNUC__)
#define LINEARSEARCH_COPY __attribute__((flatten, noipa))
#else
#define LINEARSEARCH_COPY
#endif

template <Search routine, int copy>
LINEARSEARCH_COPY std::int32_t
placedCopy(const std::int32_t *run, std::int32_t count, std::int32_t value) {
  return routine(run, count, value);
}

template <Search routine, int... copy>
constexpr std::array<Search, kCopies>
placed(std::integer_sequence<int, copy...> /*copies*/) {
  return {&placedCopy<routine, copy>...};
}

void search(benchmark::State &state,
            const std::array<Search, kCopies> &copies) {
  const auto length = static_cast<std::int32_t>(state.range(0));
  const auto at = state.range(1);
  const Search routine = copies.at(static_cast<std::size_t>(state.range(2)));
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
  for (std::int64_t copy = 0; copy < kCopies; ++copy) {
    for (std::int64_t at = 0; at < 5; ++at)
      b->Args({5, at, copy});
    b->Args({5, -1, copy});
    b->Args({64, 63, copy});
    b->Args({4096, -1, copy});
    b->Args({1 << 20, -1, copy});
  }
}

const auto linearSearchCopies =
    placed<&linearSearch>(std::make_integer_sequence<int, kCopies>());
const auto findCopies =
    placed<&findSearch>(std::make_integer_sequence<int, kCopies>());

BENCHMARK_CAPTURE(search, linearSearch, linearSearchCopies)->Apply(shapes);
BENCHMARK_CAPTURE(search, std_find, findCopies)->Apply(shapes);

} // namespace
