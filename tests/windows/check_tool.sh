#!/usr/bin/env bash
# Usage: check_tool.sh LINUX-TAVREL TAVREL.EXE: the Windows tool under wine prints what the Linux
# tool prints for the same arguments (line endings aside), exits 2 on bad input, and its site
# line reads correctly in a Japanese console (code page 932).
set -uo pipefail
linux=$1 exe=$2
export WINEDEBUG=-all
failed=0
fail() { echo "FAILED: $*"; failed=1; }

for args in "2020-06" "2020-06-21 --lon 139.6917 --lat 35.6895 --csv" \
            "1900-02-10..1900-02-14 --lon -0.1276 --lat 51.5072 --json" \
            "2020-12-20..2020-12-22 --lat 70" "2000-06-21 --lon 10 --lat 66.56058 --csv" \
            "--help"; do
  # shellcheck disable=SC2086
  want=$("$linux" $args)
  # shellcheck disable=SC2086
  got=$(wine "$exe" $args | tr -d '\r')
  [ "$want" = "$got" ] || fail "tavrel $args differs from the Linux tool"
done

for args in "2020-13-01" "--lat 91" "--bogus" "2020-06-01..2020-05-01"; do
  # shellcheck disable=SC2086
  wine "$exe" $args > /dev/null 2>&1
  status=$?
  [ "$status" = 2 ] || fail "tavrel $args exits $status, not 2"
done

# A console, not a pipe: wine behind a pseudo-terminal, with the console set to code page 932.
# Bytes written as UTF-8 would be read as Shift-JIS there and arrive garbled.
console=$(cd "$(dirname "$exe")" && timeout 120 script -q -c \
          "wine cmd /c 'chcp 932 >nul & $(basename "$exe") 2020-06-21'" /dev/null | tr -d '\r')
case "$console" in
  *"Site 139°33'25.8\"E 35°59'50.9\"N"*) ;;
  *) fail "the site line is not readable in a code page 932 console: $(echo "$console" | head -c 120 | od -c | head -3)" ;;
esac

[ "$failed" = 0 ] && echo "tavrel.exe: the Linux tool's output, exit 2 on bad input, readable in code page 932"
exit "$failed"
