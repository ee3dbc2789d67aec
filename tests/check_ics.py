"""Usage: check_ics.py TAVREL: tavrel --ics writes an iCalendar file (RFC 5545) that a real parser
(python3-icalendar) reads back to the instants of the tool's CSV, through its own VTIMEZONE, and
that a real calendar program (khal) imports with the same times; the same request gives the same
bytes."""

import csv
import datetime as dt
import io
import os
import subprocess
import sys
import tempfile
import zoneinfo

import icalendar

TAVREL = sys.argv[1]
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


def run(*args, env=None):
    return subprocess.run([TAVREL, *args], check=True, capture_output=True, env=env).stdout


def csv_instants(*args):
    """{(date, kind): aware datetime} of the shown events of the tool's CSV."""
    rows = csv.DictReader(io.StringIO(run(*args, "--csv").decode()))
    out = {}
    for row in rows:
        for kind in ("sunrise", "sunset"):
            if row[kind]:
                out[(row["date"], kind)] = dt.datetime.fromisoformat(row[kind])
    return out


def vtimezone_to_utc(cal, tzid, local):
    """The instant of a local time by the file's own VTIMEZONE: the last observance begun before
    it (its onset read on the clock before it) gives the offset."""
    for tz in cal.walk("VTIMEZONE"):
        if str(tz["TZID"]) != tzid:
            continue
        best = None
        for obs in tz.subcomponents:
            onset = obs.decoded("DTSTART")
            offset_to = obs.decoded("TZOFFSETTO")
            if onset <= local and (best is None or onset > best[0]):
                best = (onset, offset_to)
        return (local - best[1]).replace(tzinfo=dt.timezone.utc)
    raise KeyError(tzid)


def events(cal):
    for ev in cal.walk("VEVENT"):
        yield ev, str(ev["SUMMARY"]), ev.get("CATEGORIES")


def check_file_form(raw, name):
    check(raw.endswith(b"END:VCALENDAR\r\n"), f"{name}: ends with END:VCALENDAR and CRLF")
    check(b"\n" not in raw.replace(b"\r\n", b""), f"{name}: every line ends in CRLF")
    lines = raw.split(b"\r\n")
    check(all(len(line) <= 75 for line in lines), f"{name}: no line longer than 75 octets")
    for line in lines:
        try:
            line.decode("utf-8")
        except UnicodeDecodeError:
            check(False, f"{name}: a fold splits a UTF-8 character: {line!r}")
    cal = icalendar.Calendar.from_ical(raw)
    uids = [str(ev["UID"]) for ev in cal.walk("VEVENT")]
    check(len(uids) == len(set(uids)), f"{name}: UIDs are unique")
    check(all("DTSTAMP" in ev for ev in cal.walk("VEVENT")), f"{name}: every event has DTSTAMP")
    return cal


def check_zone_feed():
    args = ("2021", "--tz", "Europe/London")
    raw = run(*args, "--ics")
    cal = check_file_form(raw, "London")
    check(raw == run(*args, "--ics"), "London: the same request gives the same bytes")
    stamped = run(*args, "--ics", env=dict(os.environ, SOURCE_DATE_EPOCH="1700000000"))
    check(b"DTSTAMP:20231114T221320Z" in stamped, "London: DTSTAMP from SOURCE_DATE_EPOCH")
    want = csv_instants(*args)
    london = zoneinfo.ZoneInfo("Europe/London")
    seen = 0
    for ev, summary, _ in events(cal):
        kind = "sunrise" if summary.startswith("Sunrise") else "sunset" if summary.startswith(
            "Sunset") else None
        if kind is None:
            continue
        start = ev["DTSTART"]
        check(start.params.get("TZID") == "Europe/London", "London: DTSTART has TZID")
        local = start.dt.replace(tzinfo=None)
        instant = vtimezone_to_utc(cal, "Europe/London", local)
        key = (local.date().isoformat(), kind)
        check(key in want and want[key] == instant,
              f"London: {kind} {local} is {instant}, the CSV says {want.get(key)}")
        check(instant.astimezone(london).replace(tzinfo=None) == local,
              f"London: {local} agrees with zoneinfo")
        check(summary.endswith(local.strftime("%H:%M")), f"London: summary {summary}")
        seen += 1
    check(seen == len(want) == 730, f"London: {seen} sunrises and sunsets, CSV {len(want)}")
    moons = [s for _, s, _ in events(cal) if s.endswith("Moon")]
    check(12 <= moons.count("New Moon") <= 13 and 12 <= moons.count("Full Moon") <= 13,
          f"London: new and full Moons {moons}")
    changes = [obs for tz in cal.walk("VTIMEZONE") for obs in tz.subcomponents][1:]
    check([(str(o["TZNAME"]), o.decoded("DTSTART")) for o in changes] ==
          [("BST", dt.datetime(2021, 3, 28, 1, 0)), ("GMT", dt.datetime(2021, 10, 31, 2, 0))],
          f"London: the clock's changes {[(str(o['TZNAME']), o.decoded('DTSTART')) for o in changes]}")


def check_fixed_offset_and_polar_feed():
    args = ("2021", "--lon", "18.9553", "--lat", "69.6492", "--utc-offset", "+01:00")
    cal = check_file_form(run(*args, "--ics"), "Tromso")
    check(not cal.walk("VTIMEZONE"), "Tromso: a fixed offset writes UTC times, no VTIMEZONE")
    want = csv_instants(*args)
    got = {}
    for ev, summary, _ in events(cal):
        if summary.startswith(("Sunrise", "Sunset")):
            start = ev.decoded("DTSTART")
            check(start.tzinfo is not None and start.utcoffset() == dt.timedelta(0),
                  f"Tromso: {summary} in UTC")
            local = start + dt.timedelta(hours=1)
            got[(local.date().isoformat(), summary.split()[0].lower())] = start
    check(got == want, "Tromso: the instants of the CSV")
    polar = sorted((s, ev.decoded("DTSTART"), ev.decoded("DTEND"))
                   for ev, s, _ in events(cal) if s.startswith("Polar"))
    rows = list(csv.DictReader(io.StringIO(run(*args, "--csv").decode())))
    days = {r["date"] for r in rows if r["polar"] == "day" and not r["sunrise"] and not r["sunset"]}
    nights = {r["date"] for r in rows if r["polar"] == "night" and not r["sunrise"]
              and not r["sunset"]}
    spanned = {"Polar day": set(), "Polar night": set()}
    for s, first, end in polar:
        d = first
        while d < end:
            spanned[s].add(d.isoformat())
            d += dt.timedelta(days=1)
    check(spanned["Polar day"] == days and spanned["Polar night"] == nights and days and nights,
          f"Tromso: polar runs {polar}")


def check_khal_import():
    """khal imports the London feed; shown on a New York calendar, each time is moved by the
    zones' difference of that day."""
    with tempfile.TemporaryDirectory() as home:
        caldir = os.path.join(home, "cal")
        os.makedirs(caldir)
        config = os.path.join(home, "config")
        with open(config, "w") as f:
            f.write(f"[calendars]\n[[sun]]\npath = {caldir}\n[locale]\n"
                    "local_timezone = America/New_York\ndefault_timezone = America/New_York\n"
                    "timeformat = %H:%M\ndateformat = %Y-%m-%d\nlongdateformat = %Y-%m-%d\n"
                    "datetimeformat = %Y-%m-%d %H:%M\nlongdatetimeformat = %Y-%m-%d %H:%M\n")
        feed = os.path.join(home, "london.ics")
        with open(feed, "wb") as f:
            f.write(run("2021-03-27..2021-03-29", "--tz", "Europe/London", "--ics"))
        env = dict(os.environ, XDG_DATA_HOME=os.path.join(home, "data"),
                   XDG_CONFIG_HOME=home, HOME=home)
        subprocess.run(["khal", "-c", config, "import", "--batch", "-a", "sun", feed], check=True,
                       env=env, capture_output=True, timeout=120)
        listed = subprocess.run(["khal", "-c", config, "list", "--format", "{start} {title}",
                                 "2021-03-27", "3d"], check=True, env=env, capture_output=True,
                                timeout=120).stdout.decode()
        # London 06:45 BST on Mar 28 is 01:45 in New York (EDT since Mar 14); 05:47 GMT on
        # Mar 27 is 01:47 EDT.
        for line in ("2021-03-27 01:47 Sunrise 05:47", "2021-03-28 01:45 Sunrise 06:45",
                     "2021-03-28 14:28 Sunset 19:28", "2021-03-29 Full Moon"):
            check(line in listed, f"khal lists '{line}':\n{listed}")


def check_rule_clock_feed():
    """A clock given as a TZ rule (commas and a slash in its name) still gives a file a parser
    reads, each event at the CSV's instant."""
    rule = "CET-1CEST,M3.5.0,M10.5.0/3"
    env = dict(os.environ, TZ=rule)
    args = ("2021-03-27..2021-03-29", "--lon", "13.405", "--lat", "52.52")
    cal = icalendar.Calendar.from_ical(run(*args, "--ics", env=env))
    want = {}
    for row in csv.DictReader(io.StringIO(run(*args, "--csv", env=env).decode())):
        for kind in ("sunrise", "sunset"):
            want[(row["date"], kind)] = dt.datetime.fromisoformat(row[kind])
    got = {}
    for ev in cal.walk("VEVENT"):
        summary = str(ev["SUMMARY"])
        if summary.startswith(("Sunrise", "Sunset")):
            start = ev.decoded("DTSTART")
            got[(start.date().isoformat(), summary.split()[0].lower())] = start
    check(got == want, f"a TZ rule's feed: {sorted(got.items())[:2]} against {sorted(want.items())[:2]}")


check_zone_feed()
check_fixed_offset_and_polar_feed()
check_rule_clock_feed()
check_khal_import()
for f in failures:
    print("FAILED:", f)
if not failures:
    print("iCalendar: parsed back to the CSV's instants through its VTIMEZONE, imported by khal")
sys.exit(1 if failures else 0)
