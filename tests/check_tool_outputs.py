#!/usr/bin/env python3
"""The tool's output, format by format, against digests pinned from an earlier build.

Usage: check_tool_outputs.py TAVREL [--pin]

Each case is a long range at a site and clock in one format. The table, CSV, SVG and iCalendar
outputs must be the same bytes; JSON the same keys, in the same order, with the same values
(its spacing and the way a number is written are free), so its digest is taken of a compact
dump that keeps the key order, every number read as a float.
--pin writes the digests of the tool given instead of checking them: do it only after a change
that is meant to change the output, with the differences read and explained.

The digests hold for one version of the time zone database (the outputs name offsets and
abbreviations from it): on another the check is skipped, saying so.
"""
import hashlib
import json
import os
import pathlib
import subprocess
import sys

PINNED = pathlib.Path(__file__).with_name("tool_outputs.sha256")
SKIP = 77

# (name, arguments, extra environment). Sites: Berlin (the model's winter sunsets), Tromsø
# (polar day and night), McMurdo, New York (daylight saving over decades), the library's own
# UTC+9 days at Tokyo, Juneau (two library values on one date), clocks that skip or repeat dates,
# a zone's own place, a TZ rule, a fixed offset.
FULL = ["--twilight", "civil", "--moon", "--phases"]
BERLIN = ["--tz", "Europe/Berlin", "--lon", "13.405", "--lat", "52.52"]
TROMSO = ["--tz", "Europe/Oslo", "--lon", "18.9553", "--lat", "69.6492"]
MCMURDO = ["--tz", "Antarctica/McMurdo", "--lon", "166.6863", "--lat", "-77.8419"]
NEW_YORK = ["--tz", "America/New_York", "--lon", "-74.006", "--lat", "40.7128"]
TOKYO_DAYS = ["--utc-offset", "+09:00", "--library-days", "--lon", "139.6917", "--lat", "35.6895"]
JUNEAU = ["--tz", "America/Juneau", "--lon", "-134.4197", "--lat", "58.3019"]
FORMATS = {"table": [], "csv": ["--csv"], "json": ["--json"], "svg": ["--svg"], "ics": ["--ics"]}


def cases():
    for fmt, flag in FORMATS.items():
        yield f"berlin-2026-full-{fmt}", ["2026"] + BERLIN + FULL + flag, {}
        yield f"tromso-2019-2021-full-{fmt}", ["2019..2021"] + TROMSO + FULL + flag, {}
        yield f"tokyo-library-days-2020-{fmt}", ["2020"] + TOKYO_DAYS + flag, {}
        if fmt not in ("svg", "ics"):
            yield f"new-york-1990-2030-{fmt}", ["1990..2030"] + NEW_YORK + flag, {}
            yield f"tokyo-library-days-1950-2050-{fmt}", ["1950..2050"] + TOKYO_DAYS + flag, {}
            yield (f"mcmurdo-2000-2002-nautical-moon-{fmt}",
                   ["2000..2002"] + MCMURDO + ["--twilight", "nautical", "--moon"] + flag, {})
            yield f"juneau-2020-library-values-{fmt}", ["2020"] + JUNEAU + ["--library-values"] + flag, {}
            yield (f"sitka-1867-{fmt}",
                   ["1867-10"] + ["--tz", "America/Sitka", "--lon", "-135.33", "--lat", "57.05"]
                   + FULL + flag, {})
            yield (f"kiritimati-1994-1995-{fmt}",
                   ["1994-12..1995-01"] + ["--tz", "Pacific/Kiritimati", "--lon", "-157.4",
                                           "--lat", "1.87", "--moon"] + flag, {})
            yield f"london-zone-place-2021-{fmt}", ["2021", "--tz", "Europe/London"] + flag, {}
            yield (f"tz-rule-2026-{fmt}", ["2026", "--lon", "10", "--lat", "50"] + flag,
                   {"TZ": "CET-1CEST,M3.5.0,M10.5.0/3"})
            yield (f"delhi-offset-2020-{fmt}",
                   ["2020", "--utc-offset", "+05:30", "--lon", "77.209", "--lat", "28.6139",
                    "--twilight", "astronomical"] + flag, {})
    yield "new-york-2021-2030-svg", ["2021..2030"] + NEW_YORK + ["--svg"], {}
    yield "new-york-2021-ics", ["2021"] + NEW_YORK + FULL + ["--ics"], {}
    yield "tokyo-library-days-1950-1959-svg", ["1950..1959"] + TOKYO_DAYS + ["--svg"], {}
    yield "sitka-1867-ics", ["1867-10", "--tz", "America/Sitka", "--lon", "-135.33",
                             "--lat", "57.05", "--moon", "--ics"], {}


def digest(name, output):
    if name.endswith("-json"):
        # one number type, as JSON has: 19 and 19.0 are the same value
        value = json.loads(output, parse_int=float)
        output = json.dumps(value, separators=(",", ":"), ensure_ascii=False).encode()
    return hashlib.sha256(output).hexdigest()


def tzdata_version():
    try:
        with open("/usr/share/zoneinfo/tzdata.zi", encoding="ascii") as f:
            return f.readline().split()[-1]
    except OSError:
        return "unknown"


def main(tool, pin=False):
    version = tzdata_version()
    env = {k: v for k, v in os.environ.items() if k not in ("TZ", "SOURCE_DATE_EPOCH")}
    got = {}
    for name, args, extra in cases():
        run = subprocess.run([tool] + args, capture_output=True, env={**env, **extra})
        if run.returncode != 0:
            print(f"{name}: exit {run.returncode}: {run.stderr.decode(errors='replace')}")
            return 1
        got[name] = digest(name, run.stdout)
    if pin:
        lines = [f"tzdata {version}"] + [f"{h}  {n}" for n, h in got.items()]
        PINNED.write_text("\n".join(lines) + "\n")
        print(f"pinned {len(got)} outputs under tzdata {version}")
        return 0
    pinned_lines = PINNED.read_text().splitlines()
    pinned_version = pinned_lines[0].split()[1]
    if pinned_version != version:
        print(f"skipped: the digests are of tzdata {pinned_version}, this system has {version}")
        return SKIP
    pinned = dict(reversed(line.split("  ")) for line in pinned_lines[1:])
    failures = [n for n in got if pinned.get(n) != got[n]]
    failures += [n for n in pinned if n not in got]
    for n in failures:
        print(f"{n}: the output differs from the pinned one")
    print(f"{len(got) - len(failures)} of {len(got)} outputs as pinned")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], "--pin" in sys.argv[2:]))
