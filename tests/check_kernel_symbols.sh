#!/bin/sh
# Usage: check_kernel_symbols.sh NM OBJECT: fails if the object defines a global or weak function
# outside the namespace tavrel::fast::avx2. Such a function (an inline function not inlined, a
# template instantiated from a shared header) could be picked by the linker for the baseline
# build's callers too, and run AVX2 instructions on a processor without them. Data (such as the
# exception-handling runtime's weak pointer to its personality routine) runs no instruction.
set -eu
outside=$("$1" -C --defined-only "$2" | awk '$2 ~ /^[TWi]$/' |
          grep -v ' tavrel::fast::avx2::' || true)
if [ -n "$outside" ]; then
  echo "defined outside tavrel::fast::avx2:" >&2
  echo "$outside" >&2
  exit 1
fi
echo "every function of the AVX2 kernel is its own"
