#!/bin/sh
# Usage: compare_almanac.sh CC HOST.C INCLUDE-DIR LINUX-LIBRARY HOST.EXE WORK-DIR: builds the
# almanac host for Linux with CC, and requires that its `print` lines from the Linux library be
# the lines HOST.EXE prints from Tavrel32Almanac.dll beside it under wine: the same statuses,
# dates, states, instants, offsets and doubles to 17 digits. The Linux library reads the
# system's zoneinfo, the DLL the database's text in tzdata\; from 1970 on the two agree.
set -eu
cc=$1 source=$2 include=$3 library=$4 exe=$5 work=$6
[ -f "$library" ] || { echo "no Linux library at $library: build the Linux tree first" >&2; exit 1; }
mkdir -p "$work"
"$cc" -std=c11 -Wall -Wextra -O1 -I "$include" -o "$work/almanac_host" "$source" -ldl -lm
"$work/almanac_host" print "$library" > "$work/linux.txt"
(cd "$(dirname "$exe")" && WINEDEBUG=-all wine "$exe" print) | tr -d '\r' > "$work/windows.txt"
if ! cmp -s "$work/linux.txt" "$work/windows.txt"; then
  diff "$work/linux.txt" "$work/windows.txt" | head -n 40
  echo "Tavrel32Almanac.dll differs from the Linux library ($work/linux.txt, $work/windows.txt)" >&2
  exit 1
fi
echo "$(grep -c '^    kind' "$work/linux.txt") events on $(grep -c '^  date' "$work/linux.txt") dates: the Linux library's, field for field"
