#!/bin/sh
# Usage: check_exports.sh LIBRARY [SYMBOL...]: fails unless the symbols named (by default
# SYUTUBOTU and tavrel32_days) are exactly those the library defines for dynamic linking.
set -eu
library=$1
shift
[ $# -gt 0 ] || set -- SYUTUBOTU tavrel32_days
want=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
symbols=$(nm -D --defined-only "$library" | awk '{print $NF}' | sort | tr '\n' ' ')
if [ "$symbols" != "$want" ]; then
  echo "expected exactly $want to be exported, found:" >&2
  echo "$symbols" >&2
  exit 1
fi
echo "exports: $symbols"
