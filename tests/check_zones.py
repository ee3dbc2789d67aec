"""Usage: check_zones.py PROBE TAVREL: the tool's clock against Python's zoneinfo, which reads
the same system zoneinfo and applies each file's footer past its listed transitions, over
2037-2100 (the seam of Debian's files in 2037 included) for zones of every kind: both
hemispheres, half-hour and 45-minute offsets, Lord Howe's half-hour saving, negative saving
(Dublin, Casablanca's listed Ramadan breaks), Troll's two hours, zones that gave up saving,
transition times past 24:00 or before 00:00, a link's name.

- PROBE (tavrel_zone_probe, Clock itself): every change of Clock::changes, its instant to the
  second, offset, abbreviation and daylight flag, equals zoneinfo's (found by stepping an hour
  at a time and bisecting to the second); Clock::at equals zoneinfo's reading on either side
  of each change and at instants spread over the years.
- TAVREL: `tavrel 2038..2100 --tz ZONE --json`: every string in it shaped like a local time
  with its offset ("2038-07-01T05:29-04:00") carries zoneinfo's offset at that instant (within
  a minute of a change, where the shown minute is rounded, the offset on either side). The
  walk looks at every string value, whatever its field."""

import datetime as dt
import json
import multiprocessing
import re
import subprocess
import sys
import zoneinfo

PROBE, TAVREL = sys.argv[1], sys.argv[2]
FIRST = int(dt.datetime(2037, 1, 1, tzinfo=dt.timezone.utc).timestamp())
LAST = int(dt.datetime(2101, 1, 1, tzinfo=dt.timezone.utc).timestamp())
HOUR = 3600
# Every 9 days, 7 hours, 13 minutes and 1 second: each time of day and day of the week.
SAMPLE_STEP = 803581
# A change is never closer than this to the next one in these zones (the step of the scan).
SCAN_STEP = HOUR

ZONES = [
    "America/New_York", "America/Los_Angeles", "America/St_Johns", "America/Havana",
    "America/Sao_Paulo", "America/Asuncion", "America/Santiago", "America/Nuuk",
    "Pacific/Easter", "Europe/London", "Europe/Berlin", "Europe/Dublin", "Europe/Moscow",
    "Africa/Casablanca", "Africa/Cairo", "Asia/Tehran", "Asia/Jerusalem", "Asia/Gaza",
    "Asia/Kolkata", "Asia/Kathmandu", "Asia/Tokyo", "Antarctica/Troll", "Australia/Sydney",
    "Australia/Adelaide", "Australia/Lord_Howe", "Pacific/Auckland", "Pacific/Chatham",
    "Pacific/Apia", "Pacific/Kiritimati", "US/Eastern",
]

LOCAL_TIME = re.compile(r"(\d{4})-(\d\d)-(\d\d)T(\d\d):(\d\d)(?::(\d\d))?([+-])(\d\d):(\d\d)(?::(\d\d))?")


def reading(tz, t):
    """(offset in seconds, abbreviation, daylight) at the instant t (seconds since 1970)."""
    d = dt.datetime.fromtimestamp(t, tz)
    return int(d.utcoffset().total_seconds()), d.tzname(), bool(d.dst())


def zoneinfo_changes(tz):
    """[(t, reading)] where the offset or the abbreviation changes, in (FIRST, LAST)."""
    out = []
    before = reading(tz, FIRST)
    t = FIRST
    while t + SCAN_STEP < LAST:
        after = reading(tz, t + SCAN_STEP)
        if after[:2] != before[:2]:
            lo, hi = t, t + SCAN_STEP  # reading(lo) is `before`, reading(hi) is not
            while hi - lo > 1:
                mid = (lo + hi) // 2
                if reading(tz, mid)[:2] == before[:2]:
                    lo = mid
                else:
                    hi = mid
            out.append((hi, reading(tz, hi)))
        before = after
        t += SCAN_STEP
    return out


def iso(t):
    return dt.datetime.fromtimestamp(t, dt.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")


def probe(zone, instants):
    text = "".join(f"{t}\n" for t in instants)
    out = subprocess.run([PROBE, zone, str(FIRST), str(LAST)], input=text.encode(), check=True,
                         capture_output=True).stdout.decode()
    changes, at = [], []
    for line in out.splitlines():
        kind, t, offset, abbreviation, daylight = line.split()
        entry = (int(t), (int(offset), abbreviation, daylight == "1"))
        (changes if kind == "change" else at).append(entry)
    return changes, at


def check_clock(zone, tz, failures):
    ours_changes, _ = probe(zone, [])
    theirs = zoneinfo_changes(tz)
    if ours_changes != theirs:
        ours_set, theirs_set = set(ours_changes), set(theirs)
        for t, r in sorted(ours_set - theirs_set)[:3]:
            failures.append(f"{zone}: change at {iso(t)} to {r}, not zoneinfo's")
        for t, r in sorted(theirs_set - ours_set)[:3]:
            failures.append(f"{zone}: zoneinfo's change at {iso(t)} to {r} missing")
        if ours_set == theirs_set:
            failures.append(f"{zone}: changes out of order")
    if not theirs and tz.utcoffset(dt.datetime(2038, 1, 1)) != tz.utcoffset(dt.datetime(2038, 7, 1)):
        failures.append(f"{zone}: no change found")  # the scan itself is broken
    instants = [t + d for t, _ in theirs for d in (-1, 0, 1)]
    instants += range(FIRST, LAST, SAMPLE_STEP)
    _, ours_at = probe(zone, instants)
    wrong = [(t, r) for t, r in ours_at if r != reading(tz, t)]
    for t, r in wrong[:3]:
        failures.append(f"{zone}: at {iso(t)} {r}, zoneinfo {reading(tz, t)}")
    if len(ours_at) != len(instants):
        failures.append(f"{zone}: the probe read {len(ours_at)} of {len(instants)} instants")


def strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for v in value.values():
            yield from strings(v)
    elif isinstance(value, list):
        for v in value:
            yield from strings(v)


def check_tool(zone, tz, failures):
    out = subprocess.run([TAVREL, "2038..2100", "--tz", zone, "--json"], check=True,
                         capture_output=True).stdout
    seen = 0
    for s in strings(json.loads(out)):
        m = LOCAL_TIME.fullmatch(s)
        if not m:
            continue
        seen += 1
        year, month, day, hour, minute, second, sign, oh, om, os_ = m.groups()
        shown = (int(oh) * 3600 + int(om) * 60 + int(os_ or 0)) * (-1 if sign == "-" else 1)
        local = dt.datetime(int(year), int(month), int(day), int(hour), int(minute),
                            int(second or 0), tzinfo=dt.timezone.utc)
        t = int(local.timestamp()) - shown
        actual = reading(tz, t)[0]
        around = {reading(tz, t + e)[0] for e in (-60, 60)}  # two offsets: a change is near
        if shown != actual and not (len(around) == 2 and shown in around):
            failures.append(f"{zone}: tavrel shows {s}, zoneinfo's offset there is {actual} s")
            break  # the first shows the fault
    if seen == 0:
        failures.append(f"{zone}: no local time in tavrel's JSON")


def check_zone(zone):
    tz = zoneinfo.ZoneInfo(zone)
    failures = []
    check_clock(zone, tz, failures)
    check_tool(zone, tz, failures)
    return failures


if __name__ == "__main__":
    with multiprocessing.Pool() as pool:
        results = pool.map(check_zone, ZONES)
    failures = [f for r in results for f in r]
    for f in failures:
        print("FAILED:", f)
    if not failures:
        print(f"{len(ZONES)} zones over 2037-2100: Clock's changes and readings and tavrel's "
              "local times are zoneinfo's")
    sys.exit(1 if failures else 0)
