#!/bin/sh
# Usage: check_exports.sh LIBRARY: fails unless SYUTUBOTU and tavrel32_days are the only symbols
# the library defines for dynamic linking.
set -eu
symbols=$(nm -D --defined-only "$1" | awk '{print $NF}' | sort | tr '\n' ' ')
if [ "$symbols" != "SYUTUBOTU tavrel32_days " ]; then
  echo "expected exactly SYUTUBOTU and tavrel32_days to be exported, found:" >&2
  echo "$symbols" >&2
  exit 1
fi
echo "exports: $symbols"
