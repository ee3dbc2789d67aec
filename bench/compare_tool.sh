#!/usr/bin/env bash
# Usage: bench/compare_tool.sh BASELINE-REF [benchmark flags...]: builds tavrel at the git
# revision BASELINE-REF (in build-baseline/, from a worktree) and this tree's build/ with the
# benchmarks, then times a century at Tokyo as CSV through both tools side by side in one run
# (interleaved repetitions, medians) with the library's own benchmarks beside them.
set -euo pipefail
cd "$(dirname "$0")/.."
ref=$1
shift
worktree=build-baseline/src
rm -rf build-baseline
git worktree prune
git worktree add --detach "$worktree" "$ref" > /dev/null
trap 'git worktree remove --force "$worktree" > /dev/null 2>&1 || true' EXIT
cmake -S "$worktree" -B build-baseline/build -DCMAKE_BUILD_TYPE=Release \
      -DTAVREL32_BUILD_TESTS=OFF > /dev/null
cmake --build build-baseline/build -j "$(nproc)" --target tavrel > /dev/null
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTAVREL32_BUILD_BENCH=ON > /dev/null
cmake --build build -j "$(nproc)" --target tavrel tavrel32_bench > /dev/null
build/bench/tavrel32_bench --tool="$PWD/build/tools/tavrel" \
      --baseline_tool="$PWD/build-baseline/build/tools/tavrel" \
      --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
      --benchmark_report_aggregates_only=true "$@"
