#!/usr/bin/env bash
# Builds the library and the tavrel tool, then shows the library's current month at the default
# site, on its own clock, UTC+9. Arguments, if any, go to tavrel instead (see ./run.sh --help).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build -j "$(nproc)" --target tavrel > /dev/null
if [ $# -eq 0 ]; then
  set -- "$(TZ=UTC-9 date +%Y-%m)" --utc-offset +09:00 --library-days
fi
exec build/tools/tavrel "$@"
