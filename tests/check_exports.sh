#!/bin/sh
# Usage: check_exports.sh LIBRARY: fails unless SYUTUBOTU is the only symbol the library defines
# for dynamic linking.
set -eu
symbols=$(nm -D --defined-only "$1" | awk '{print $NF}' | sort)
if [ "$symbols" != "SYUTUBOTU" ]; then
  echo "expected exactly SYUTUBOTU to be exported, found:" >&2
  echo "$symbols" >&2
  exit 1
fi
echo "exports: $symbols"
