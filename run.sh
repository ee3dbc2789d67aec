#!/usr/bin/env bash
# Builds the library and the tavrel tool, then shows the current month (UTC+9) at the default
# site. Arguments, if any, go to tavrel instead (see ./run.sh --help).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build -j "$(nproc)" --target tavrel > /dev/null
if [ $# -eq 0 ]; then
  set -- "$(TZ=UTC-9 date +%Y-%m)"
fi
exec build/tools/tavrel "$@"
