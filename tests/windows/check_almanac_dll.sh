#!/bin/sh
# Usage: check_almanac_dll.sh OBJDUMP DLL: Tavrel32Almanac.dll exports exactly its four
# functions, undecorated, at ordinals 1 to 4; imports only Windows' own DLLs (the C++ runtime,
# the date library and ERFA are inside: a host needs no other file); and has no aligned 32-byte
# vector move (a host's stack is not aligned to 32 bytes).
set -eu
dump=$("$1" -p "$2")
fail() { echo "$*" >&2; exit 1; }
echo "$dump" | grep -q '^Ordinal Base[[:space:]]*1$' || fail "ordinal base is not 1"
ordinals=$(echo "$dump" | sed -n 's/.*+base\[ *\([0-9]*\)\].*Export RVA$/\1/p' | tr '\n' ' ')
[ "$ordinals" = "1 2 3 4 " ] || fail "exported ordinals: $ordinals"
# Each name with the index of the function it points to.
names=$(echo "$dump" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' |
        sed -n 's/^[[:space:]]*\[ *\([0-9]*\)\] \(.*\)$/\1:\2/p' | sort | tr '\n' ' ')
want="0:tavrel32_almanac 1:tavrel32_almanac_status_text 2:tavrel32_almanac_layout 3:tavrel32_almanac_library_days "
[ "$names" = "$want" ] || fail "exported names by index: $names"
imports=$(echo "$dump" | sed -n 's/^[[:space:]]*DLL Name: //p' | sort -f | tr '\n' ' ')
echo "exports: $names"
echo "imports: $imports"
# The date library finds a user's folders through ole32 and shell32.
[ "$imports" = "KERNEL32.dll msvcrt.dll ole32.dll SHELL32.dll " ] || fail "unexpected imports: $imports"
aligned=$("$1" -d "$2" | grep -c 'vmovap[sd].*ymm' || true)
[ "$aligned" = 0 ] || fail "$aligned aligned 32-byte vector moves"
