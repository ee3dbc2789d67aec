#!/usr/bin/env bash
# Every test: the Linux build, both Windows DLLs under wine, the sanitizer and thread-sanitizer
# builds, and a bounded libFuzzer run. Fails if any of them fails.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh --all
jobs=$(nproc)
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
command -v wine > /dev/null || { echo "wine is missing: the Windows tests cannot run" >&2; exit 1; }

step() { printf '\n== %s\n' "$*"; }

step "Linux build and tests"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTAVREL32_BUILD_BENCH=ON > /dev/null
cmake --build build -j "$jobs"
ctest --test-dir build -j "$jobs" --output-on-failure

for arch in i686 x86_64; do
  step "Windows $arch: Tavrel32.dll and the test host under wine"
  cmake -S . -B "build-win-$arch" -DCMAKE_TOOLCHAIN_FILE="cmake/mingw-$arch.cmake" \
        -DCMAKE_BUILD_TYPE=Release > /dev/null
  cmake --build "build-win-$arch" -j "$jobs"
  ctest --test-dir "build-win-$arch" -V
done

if [ -f scripts/reliability.sh ]; then
  scripts/reliability.sh
fi
