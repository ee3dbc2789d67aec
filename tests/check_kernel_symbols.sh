#!/bin/sh
# Usage: check_kernel_symbols.sh NM OBJECT [ISA]: fails if the object defines a global or weak
# function outside the namespace tavrel::fast::ISA (avx2 unless given). Such a function (an
# inline function not inlined, a template instantiated from a shared header) could be picked by
# the linker for the baseline build's callers too, and run that set's instructions on a
# processor without them. Data (such as the exception-handling runtime's weak pointer to its
# personality routine) runs no instruction.
set -eu
isa=${3:-avx2}
outside=$("$1" -C --defined-only "$2" | awk '$2 ~ /^[TWi]$/' |
          grep -v " tavrel::fast::$isa::" || true)
if [ -n "$outside" ]; then
  echo "defined outside tavrel::fast::$isa:" >&2
  echo "$outside" >&2
  exit 1
fi
echo "every function of the $isa unit is its own"
