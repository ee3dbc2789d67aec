#!/bin/sh
# Usage: check_sweep.sh LINUX-SWEEP WINDOWS-SWEEP.exe ARGS...: the path sweep inside the Windows
# build under wine must pass, and print exactly what the Linux build's prints for the same
# arguments: the same fallbacks for the same reasons, the same largest differences at the same
# calls. The fast path's arithmetic is its own, so every build decides alike.
set -eu
linux=$1
windows=$2
shift 2
here=$(mktemp -d)
trap 'rm -rf "$here"' EXIT
"$linux" "$@" > "$here/linux.txt"
status=0
WINEDEBUG=-all wine "$windows" "$@" 2> /dev/null | tr -d '\r' > "$here/windows.txt" || status=$?
cat "$here/windows.txt"
[ "$status" = 0 ] || { echo "the Windows sweep failed (exit $status)" >&2; exit 1; }
if ! diff "$here/linux.txt" "$here/windows.txt" >&2; then
  echo "the Windows build's fast path decided otherwise than the Linux build's" >&2
  exit 1
fi
