#!/bin/sh
# Usage: check_dll.sh OBJDUMP DLL: exactly two exports, SYUTUBOTU at ordinal 1 and tavrel32_days
# at ordinal 2, imports from KERNEL32.dll and msvcrt.dll only, and no aligned 32-byte vector
# move (a host's stack is not aligned to 32 bytes).
set -eu
dump=$("$1" -p "$2")
echo "$dump" | awk '/^The Export Tables/ {on = 1} on {print} on && /^\[Ordinal\/Name Pointer\]/ {names = 1}
                   names && /^$/ {exit}'
fail() { echo "$*" >&2; exit 1; }
echo "$dump" | grep -q '^Ordinal Base[[:space:]]*1$' || fail "ordinal base is not 1"
entries=$(echo "$dump" | grep -c 'Export RVA$' || true)
[ "$entries" = 2 ] || fail "expected two exported functions, found $entries"
echo "$dump" | grep 'Export RVA$' | sed -n 1p | grep -q '+base\[ *1\]' || fail "no export at ordinal 1"
echo "$dump" | grep 'Export RVA$' | sed -n 2p | grep -q '+base\[ *2\]' || fail "no export at ordinal 2"
# Each name with the ordinal it points to: SYUTUBOTU at 1, tavrel32_days at 2.
names=$(echo "$dump" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' |
        sed -n 's/^[[:space:]]*\[ *\([0-9]*\)\] \(.*\)$/\1:\2/p' | tr '\n' ' ')
[ "$names" = "0:SYUTUBOTU 1:tavrel32_days " ] || fail "exported names by index: $names"
imports=$(echo "$dump" | sed -n 's/^[[:space:]]*DLL Name: //p' | sort | tr '\n' ' ')
echo "imports: $imports"
[ "$imports" = "KERNEL32.dll msvcrt.dll " ] || fail "unexpected imports: $imports"
aligned=$("$1" -d "$2" | grep -c 'vmovap[sd].*ymm' || true)
[ "$aligned" = 0 ] || fail "$aligned aligned 32-byte vector moves"
