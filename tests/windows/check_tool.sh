#!/usr/bin/env bash
# Usage: check_tool.sh LINUX-TAVREL TAVREL.EXE: the Windows tool under wine prints what the Linux
# tool prints for the same arguments (line endings aside), exits 2 on bad input, and its site
# line reads correctly in a Japanese console (code page 932). The almanac's twilights, Moon and
# phases (ERFA built from Debian's source for mingw-w64) come out the same to the minute. Its time zones come from the
# database's text shipped in tzdata\ beside it, the Linux tool's from the system's zoneinfo: the
# two agree from 1970 on (before that the system's copy also holds the database's older
# histories, "backzone", which the text reader does not take).
set -uo pipefail
linux=$1 exe=$2
export WINEDEBUG=-all
failed=0
fail() { echo "FAILED: $*"; failed=1; }

# The library's own rows name its clock: the tool's default is the computer's, which wine and
# this machine may set apart.
lib="--utc-offset +09:00 --library-days"
for args in "2020-06 $lib" "2020-06-21 --lon 139.6917 --lat 35.6895 --csv $lib" \
            "1900-02-10..1900-02-14 --lon -0.1276 --lat 51.5072 --json $lib" \
            "2020-12-20..2020-12-22 --lat 70 $lib" "2000-06-21 --lon 10 --lat 66.56058 --csv $lib" \
            "--help" "1970..2030 --tz Europe/London --csv" \
            "1970..2030 --tz America/New_York --json" "2021 --tz Australia/Sydney" \
            "2000..2030 --tz Europe/Oslo --lon 18.9553 --lat 69.6492" \
            "2021 --tz Europe/London --svg" "2021 --tz Europe/Dublin --library-days --csv" \
            "1990..2030 --tz Asia/Kolkata --csv" "2020 --tz US/Eastern" \
            "2020 --tz Pacific/Kiritimati --csv" \
            "2020 --tz Europe/London --twilight civil --moon --phases --csv" \
            "2020 --lon 18.9553 --lat 69.6492 --tz Europe/Oslo --twilight nautical --moon --json" \
            "1990..1999 --lon 139.6917 --lat 35.6895 --tz Asia/Tokyo --twilight astronomical --moon --phases" \
            "2038..2040 --tz America/New_York --json" "2026 --tz Europe/Berlin --lon 13.405 --lat 52.52 --csv"; do
  # shellcheck disable=SC2086
  want=$("$linux" $args)
  # shellcheck disable=SC2086
  got=$(wine "$exe" $args | tr -d '\r')
  [ "$want" = "$got" ] || fail "tavrel $args differs from the Linux tool"
done

# Past 2037 the database's rules go on: New York keeps daylight time in July 2038 (the text
# reader applies each rule to every year; the Linux tool reads the compiled files' footers).
got=$(wine "$exe" 2038-07-01 --tz America/New_York | tr -d '\r')
case "$got" in
  *"(EDT, UTC-04:00)"*"2038-07-01  Thu   29.4  05:29 "*) ;;
  *) fail "tavrel.exe 2038-07-01 --tz America/New_York is not on EDT: $got" ;;
esac

# The computer's zone: TZ when set, a zone (with the C library's colon) or a rule, read as the
# Linux tool reads it; without TZ the zone of Windows' settings (wine's), by CLDR's names in
# tzdata\windowsZones.xml, without a warning.
for tz in Asia/Tokyo :Europe/Berlin JST-9 "CET-1CEST,M3.5.0,M10.5.0/3"; do
  for args in "2021-03-28 --lon 13.405 --lat 52.52" "2040-10-28 --lon 13.405 --lat 52.52 --tz local"; do
    # shellcheck disable=SC2086
    want=$(TZ=$tz "$linux" $args 2>&1)
    # shellcheck disable=SC2086
    got=$(TZ=$tz wine "$exe" $args 2>&1 | tr -d '\r')
    [ "$want" = "$got" ] || fail "TZ=$tz tavrel $args differs from the Linux tool: $got"
  done
done
out=$(env -u TZ wine "$exe" 2021-03-28 --lon 13.405 --lat 52.52 2>/tmp/tavrel-exe-err.$$ | tr -d '\r')
err=$(tr -d '\r' < /tmp/tavrel-exe-err.$$)
rm -f /tmp/tavrel-exe-err.$$
[ -z "$err" ] || fail "without TZ tavrel.exe warns: $err"
case "$out" in
  *"Dates and times of "*/*" ("*) ;;
  *) fail "without TZ tavrel.exe names no zone of the database: $(echo "$out" | head -n 1)" ;;
esac

# The iCalendar feed: the same bytes, CR LF included.
for args in "2021 --tz Europe/London --ics" "2021 --lon 18.9553 --lat 69.6492 --utc-offset +01:00 --ics" \
            "2024 --tz Asia/Tokyo --moon --phases --twilight civil --ics"; do
  # shellcheck disable=SC2086
  cmp -s <("$linux" $args) <(wine "$exe" $args) || fail "tavrel $args: not the Linux tool's bytes"
done

for args in "2020-13-01" "--lat 91" "--bogus" "2020-06-01..2020-05-01" "--tz Europe/Londn"; do
  # shellcheck disable=SC2086
  err=$(wine "$exe" $args 2>&1 > /dev/null | tr -d '\r')
  status=$?
  # shellcheck disable=SC2086
  want=$("$linux" $args 2>&1 > /dev/null)
  [ "$status" = 2 ] || fail "tavrel $args exits $status, not 2"
  [ "$err" = "$want" ] || fail "tavrel $args says '$err', not '$want'"
done

# From a folder whose name is not ASCII (a user's own folder), the database beside it is found.
accented=$(mktemp -d)/Zoë
mkdir -p "$accented"
cp -r "$exe" "$(dirname "$exe")/tzdata" "$accented/"
got=$(wine "$accented/$(basename "$exe")" 2021-03-28 --tz Europe/London | tr -d '\r')
[ "$got" = "$("$linux" 2021-03-28 --tz Europe/London)" ] ||
  fail "tavrel --tz in a folder named Zoë: $got"
rm -rf "$(dirname "$accented")"

# Without its database the tool says where it looked, in one line.
moved=$(mktemp -d)
cp "$exe" "$moved/"
err=$(wine "$moved/$(basename "$exe")" --tz Europe/London 2>&1 > /dev/null | tr -d '\r')
status=$?
rm -rf "$moved"
[ "$status" = 2 ] || fail "without tzdata\\ tavrel --tz exits $status, not 2"
case "$err" in
  "tavrel: cannot read the time zone database in "*tzdata) ;;
  *) fail "without tzdata\\ tavrel --tz says: $err" ;;
esac

# A console, not a pipe: wine behind a pseudo-terminal, with the console set to code page 932.
# Bytes written as UTF-8 would be read as Shift-JIS there and arrive garbled.
console=$(cd "$(dirname "$exe")" && timeout 120 script -q -c \
          "wine cmd /c 'chcp 932 >nul & $(basename "$exe") 2020-06-21 --utc-offset +09:00'" /dev/null | tr -d '\r')
case "$console" in
  *"Site 139°33'25.8\"E 35°59'50.9\"N"*) ;;
  *) fail "the site line is not readable in a code page 932 console: $(echo "$console" | head -c 120 | od -c | head -3)" ;;
esac

[ "$failed" = 0 ] && echo "tavrel.exe: the Linux tool's output (time zones too), exit 2 on bad input, readable in code page 932"
exit "$failed"
