#!/bin/sh
# Usage: check_declarations.sh Tavrel32.bas README.md: the #If VBA7 ... #End If declarations are
# the same lines in both.
set -eu
block() { sed -n '/^#If VBA7 Then/,/^#End If/p' "$1"; }
if [ "$(block "$1")" != "$(block "$2")" ] || [ -z "$(block "$1")" ]; then
  echo "the VBA declarations in $1 and $2 differ" >&2
  exit 1
fi
echo "the declarations match"
