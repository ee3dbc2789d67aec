#!/usr/bin/env bash
# Every test: the Linux build (gcc, and clang for the same bits) with every binding, both Windows
# DLLs and tavrel.exe under wine, the packages, the sanitizer and thread-sanitizer builds, and a
# bounded libFuzzer run. Fails if any fails.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh --all
scripts/fetch_sources.sh
jobs=$(nproc)
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
command -v wine > /dev/null || { echo "wine is missing: the Windows tests cannot run" >&2; exit 1; }

step() { printf '\n== %s\n' "$*"; }

step "Linux build and tests"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTAVREL32_BUILD_BENCH=ON -DTAVREL32_REQUIRE_HOST_TOOLS=ON > /dev/null
cmake --build build -j "$jobs"
ctest --test-dir build -j "$jobs" --output-on-failure
build/tests/tavrel32_linux_results build/linux-results.txt

step "Linux build with clang: the same bits"
# (the almanac against its peers once is enough: the gcc build checks it)
CC=clang CXX=clang++ cmake -S . -B build-clang -DCMAKE_BUILD_TYPE=Release -DTAVREL32_PEER_TESTS=OFF > /dev/null
cmake --build build-clang -j "$jobs"
ctest --test-dir build-clang -j "$jobs" --output-on-failure
build-clang/tests/tavrel32_linux_results build-clang/linux-results.txt
cmp build/linux-results.txt build-clang/linux-results.txt

for arch in i686 x86_64; do
  step "Windows $arch: Tavrel32.dll and the test host under wine"
  cmake -S . -B "build-win-$arch" -DCMAKE_TOOLCHAIN_FILE="cmake/mingw-$arch.cmake" \
        -DCMAKE_BUILD_TYPE=Release \
        -DTAVREL32_LINUX_RESULTS="$PWD/build/linux-results.txt" > /dev/null
  cmake --build "build-win-$arch" -j "$jobs"
  ctest --test-dir "build-win-$arch" -V
done

step "Packages: the Windows zip, the .deb, the .tar.gz, the Python wheels and sdist, the NuGet package, installed and used"
scripts/package.sh dist
tests/package/check_packages.sh dist

step "AddressSanitizer and UndefinedBehaviorSanitizer (float-cast-overflow on): every Linux test"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DTAVREL32_SANITIZE=address,undefined > /dev/null
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan -j "$jobs" --output-on-failure

step "ThreadSanitizer: concurrent calls in different floating-point states, and the almanac library on many threads"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVREL32_SANITIZE=thread > /dev/null
cmake --build build-tsan -j "$jobs" --target tavrel32_library_tests tavrel32_almanac_c_tests
TSAN_OPTIONS=halt_on_error=1 build-tsan/tests/tavrel32_library_tests --gtest_filter='Concurrency.*'
TSAN_OPTIONS=halt_on_error=1 build-tsan/tests/tavrel32_almanac_c_tests --gtest_filter='AlmanacC.ManyThreadsAtOnce'

step "libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer, ${FUZZ_SECONDS:-60} s: SYUTUBOTU, the almanac, then tavrel-serve's query reading, a third each"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DTAVREL32_LIBFUZZER=ON -DTAVREL32_SANITIZE=address,undefined \
      -DTAVREL32_BUILD_TESTS=OFF > /dev/null
cmake --build build-fuzz -j "$jobs" --target syutubotu_fuzzer almanac_fuzzer serve_query_fuzzer
fuzz_seconds=$(( (${FUZZ_SECONDS:-60} + 2) / 3 ))
for target in syutubotu almanac serve_query; do
  corpus=fuzz/corpus  # SYUTUBOTU's seeds; the almanac's, in their own layout, beside them
  if [ "$target" = almanac ]; then corpus=fuzz/almanac_corpus; fi
  if [ "$target" = serve_query ]; then corpus=fuzz/serve_corpus; fi  # query strings
  rm -rf "build-fuzz/$target-corpus" && mkdir -p "build-fuzz/$target-corpus"
  cp "$corpus"/* "build-fuzz/$target-corpus/"
  status=0
  "build-fuzz/fuzz/${target}_fuzzer" -max_total_time="$fuzz_seconds" -print_final_stats=1 \
        -artifact_prefix="build-fuzz/$target-" "build-fuzz/$target-corpus" > "build-fuzz/$target-fuzz.log" 2>&1 || status=$?
  grep -E 'stat::number_of_executed_units|DONE' "build-fuzz/$target-fuzz.log" || true
  if [ "$status" -ne 0 ]; then
    tail -n 40 "build-fuzz/$target-fuzz.log"
    echo "the $target fuzzer found a failing input (exit $status; see build-fuzz/$target-*)" >&2
    exit 1
  fi
done

printf '\nAll tests passed.\n'
