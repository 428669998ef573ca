#!/usr/bin/env bash
# Runs the search benchmark and prints, for every shape of run, the median
# time of linearSearch, that of std::find, and their ratio (below 1 means
# that linearSearch is faster).
#
# usage: bench/ratios.sh [BENCHMARK [BENCHMARK-OPTION...]]
#
# BENCHMARK defaults to the release build's,
# build/release/bench/linearsearch_bench, which is built where Google
# Benchmark is installed.

set -euo pipefail

bench=${1:-build/release/bench/linearsearch_bench}
shift $(($# > 0 ? 1 : 0))
if [ ! -x "$bench" ]; then
  echo "ratios.sh: no benchmark at $bench (install Google Benchmark, then build the release preset)" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A process's branch predictors and caches can favour one routine for the
# whole run, by up to half the time of a short search. So the benchmark runs
# as several processes, each with many short repetitions in random order,
# and the median is taken over all of their repetitions.
for process in $(seq 20); do
  if ! "$bench" --benchmark_repetitions=3 --benchmark_min_time=0.01 \
    --benchmark_enable_random_interleaving=true --benchmark_format=csv \
    --benchmark_time_unit=ns "$@" >>"$work/times.csv" 2>"$work/errors"; then
    echo "ratios.sh: $bench failed:" >&2
    cat "$work/errors" >&2
    exit 1
  fi
done

awk -F, '
    $1 ~ /^"search\// && $1 !~ /_(mean|median|stddev|cv)"$/ {
      gsub(/"/, "", $1)
      # search/<routine>/<length>/<position>/<copy>: the copies are pooled
      split($1, name, "/")
      print name[3] "/" name[4], name[2], $4
    }' "$work/times.csv" |
  sort -k1,1 -k2,2 -k3,3g |
  awk '
    function flush() {
      if (n > 0)
        median[key] = n % 2 ? times[(n + 1) / 2] : (times[n / 2] + times[n / 2 + 1]) / 2
      n = 0
    }
    { if ($1 SUBSEP $2 != key) { flush(); key = $1 SUBSEP $2; shapes[$1] = 1 }
      times[++n] = $3 }
    END {
      flush()
      for (s in shapes) {
        if (!((s, "linearSearch") in median) || !((s, "std_find") in median)) {
          print "ratios.sh: " s " was not timed with both routines" > "/dev/stderr"
          failed = 1
          continue
        }
        printf "%-12s %11.2f ns %11.2f ns %7.2f\n", s, median[s, "linearSearch"],
          median[s, "std_find"], median[s, "linearSearch"] / median[s, "std_find"]
      }
      exit failed
    }' >"$work/table"
if [ ! -s "$work/table" ]; then
  echo "ratios.sh: $bench timed no search" >&2
  exit 1
fi
printf "%-12s %14s %14s %7s\n" "length/at" "linearSearch" "std::find" "ratio"
sort -t/ -k1,1n -k2,2n "$work/table"
