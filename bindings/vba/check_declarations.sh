#!/bin/sh
# Usage: check_declarations.sh Tavrel32.bas README.md: the #If VBA7 ... #End If declarations are
# the same lines in both; and Tavrel32Almanac.bas, beside Tavrel32.bas, declares what
# include/tavrel32_almanac.h and almanac/Tavrel32Almanac-x86.def, beside README.md, define
# (check_almanac_declarations.py says what it checks).
set -eu
block() { sed -n '/^#If VBA7 Then/,/^#End If/p' "$1"; }
if [ "$(block "$1")" != "$(block "$2")" ] || [ -z "$(block "$1")" ]; then
  echo "the VBA declarations in $1 and $2 differ" >&2
  exit 1
fi
echo "the declarations match"
vba=$(dirname "$1") root=$(dirname "$2")
python3 "$vba/check_almanac_declarations.py" "$vba/Tavrel32Almanac.bas" \
        "$root/include/tavrel32_almanac.h" "$root/almanac/Tavrel32Almanac-x86.def"
