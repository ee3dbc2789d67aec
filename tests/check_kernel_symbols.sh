#!/bin/sh
# Usage: check_kernel_symbols.sh NM OBJECT: fails if the object defines a global or weak symbol
# outside the namespace tavrel::fast::avx2. Such a symbol (an inline function not inlined, a
# template instantiated from a shared header) could be picked by the linker for the baseline
# build's callers too, and run AVX2 instructions on a processor without them.
set -eu
outside=$("$1" -C --defined-only "$2" | awk '$2 ~ /^[A-Z]$/ && $2 != "U"' |
          grep -v ' tavrel::fast::avx2::' || true)
if [ -n "$outside" ]; then
  echo "defined outside tavrel::fast::avx2:" >&2
  echo "$outside" >&2
  exit 1
fi
echo "every symbol of the AVX2 kernel is its own"
