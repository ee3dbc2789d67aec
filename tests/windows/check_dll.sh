#!/bin/sh
# Usage: check_dll.sh OBJDUMP DLL: exactly one export, SYUTUBOTU, at ordinal 1, and imports from
# KERNEL32.dll and msvcrt.dll only.
set -eu
dump=$("$1" -p "$2")
echo "$dump" | awk '/^The Export Tables/ {on = 1} on {print} on && /^\[Ordinal\/Name Pointer\]/ {names = 1}
                   names && /^$/ {exit}'
fail() { echo "$*" >&2; exit 1; }
echo "$dump" | grep -q '^Ordinal Base[[:space:]]*1$' || fail "ordinal base is not 1"
entries=$(echo "$dump" | grep -c 'Export RVA$' || true)
[ "$entries" = 1 ] || fail "expected one exported function, found $entries"
echo "$dump" | grep 'Export RVA$' | grep -q '+base\[ *1\]' || fail "the export is not ordinal 1"
names=$(echo "$dump" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' |
        sed -n 's/^[[:space:]]*\[ *[0-9]*\] //p')
[ "$names" = "SYUTUBOTU" ] || fail "exported names: $names"
imports=$(echo "$dump" | sed -n 's/^[[:space:]]*DLL Name: //p' | sort | tr '\n' ' ')
echo "imports: $imports"
[ "$imports" = "KERNEL32.dll msvcrt.dll " ] || fail "unexpected imports: $imports"
