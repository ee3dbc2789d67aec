"""Usage: check_almanac.py TAVREL: tavrel's almanac beyond the library's function against PyEphem:
civil dawn and dusk, the Sun's transit, moonrise, moonset and the Moon's transit at Tokyo on
chosen days, each within a minute of PyEphem's time rounded to the minute (the accuracy report
finds them within half a minute unrounded); a day without moonrise lists its events in the
order they happen; the phases of 2024 within a minute of PyEphem's."""

import datetime as dt
import json
import subprocess
import sys

import ephem

TAVREL = sys.argv[1]
TOKYO = ("139.6917", "35.6895")
JST = dt.timezone(dt.timedelta(hours=9))
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


def tool(*args):
    clock = [] if "--tz" in args else ["--utc-offset", "+09:00"]  # the dates of UTC+9
    out = subprocess.run([TAVREL, *args, *clock, "--json"], check=True,
                         capture_output=True).stdout
    return json.loads(out)["days"]


def aware(iso):
    return dt.datetime.fromisoformat(iso)


def ephem_time(d):
    return ephem.Date(d).datetime().replace(tzinfo=dt.timezone.utc)


def observer(date, horizon="0", pressure=1010):
    o = ephem.Observer()
    o.lon, o.lat = TOKYO
    o.elevation = 0
    o.pressure = pressure
    o.horizon = horizon
    o.date = ephem.Date(dt.datetime(date.year, date.month, date.day, tzinfo=JST)
                        .astimezone(dt.timezone.utc).replace(tzinfo=None))
    return o


def reference(date):
    """PyEphem's events of the UTC+9 date, each the first of its kind from 00:00 UTC+9."""
    end = dt.datetime(date.year, date.month, date.day, tzinfo=JST) + dt.timedelta(days=1)
    out = {}
    for name, fn in (("civil dawn", "next_rising"), ("civil dusk", "next_setting"),
                     ("sun transit", "next_transit")):
        o = observer(date, "-6", 0)
        out[name] = ephem_time(getattr(o, fn)(ephem.Sun(), **(
            {"use_center": True} if fn != "next_transit" else {})))
    for name, fn in (("moonrise", "next_rising"), ("moonset", "next_setting"),
                     ("moon transit", "next_transit")):
        t = ephem_time(getattr(observer(date), fn)(ephem.Moon()))
        if t < end:
            out[name] = t
    return out


def check_chosen_days():
    dates = [dt.date(1990, 3, 21), dt.date(1995, 6, 21), dt.date(2000, 1, 1),
             dt.date(2005, 9, 23), dt.date(2010, 12, 22), dt.date(2015, 4, 4),
             dt.date(2020, 6, 21), dt.date(2024, 1, 26), dt.date(2024, 7, 15),
             dt.date(2030, 11, 3)]
    for date in dates:
        day = tool(date.isoformat(), "--lon", TOKYO[0], "--lat", TOKYO[1], "--twilight",
                   "civil", "--moon")[0]
        ref = reference(date)
        ours = {"civil dawn": day["dawn"], "civil dusk": day["dusk"], "sun transit": day["noon"],
                "moonrise": day["moonrise"], "moonset": day["moonset"],
                "moon transit": day["moonTransit"]}
        for name, iso in ours.items():
            if name not in ref:
                check(iso is None, f"{date} {name}: the tool gives {iso}, PyEphem none that day")
                continue
            check(iso is not None, f"{date} {name}: the tool gives none, PyEphem {ref[name]}")
            if iso is None:
                continue
            rounded = (ref[name] + dt.timedelta(seconds=30)).replace(second=0, microsecond=0)
            gap = abs((aware(iso) - rounded).total_seconds())
            check(gap <= 60, f"{date} {name}: {iso} against PyEphem {ref[name]}")


def check_day_without_moonrise():
    days = tool("2024-01", "--lon", TOKYO[0], "--lat", TOKYO[1], "--twilight", "civil", "--moon")
    without = [d for d in days if d["moonrise"] is None]
    check(len(without) == 1, f"January 2024 at Tokyo: one date without moonrise, not "
                             f"{[d['date'] for d in without]}")
    for d in without:
        date = dt.date.fromisoformat(d["date"])
        ref = reference(date)
        check("moonrise" not in ref, f"{date}: PyEphem has a moonrise")
        names = [e["event"] for e in d["events"]]
        check("moonrise" not in names, f"{date}: no moonrise among the events {names}")
        times = [aware(e["time"]) for e in d["events"]]
        check(times == sorted(times), f"{date}: the events in the order they happen: {names}")
        ref["sunrise"] = aware(d["sunrise"]["time"])
        ref["sunset"] = aware(d["sunset"]["time"])
        order = [k for k, _ in sorted(ref.items(), key=lambda kv: kv[1])]
        check(names == order, f"{date}: the almanac's order {order}, the tool's {names}")


def check_phases_2024():
    days = tool("2024", "--lon", TOKYO[0], "--lat", TOKYO[1], "--tz", "Asia/Tokyo", "--phases")
    ours = [(p["phase"], aware(p["time"])) for d in days for p in d["phases"]]
    refs = []
    for name, fn in (("New Moon", ephem.next_new_moon), ("First quarter", ephem.next_first_quarter_moon),
                     ("Full Moon", ephem.next_full_moon), ("Last quarter", ephem.next_last_quarter_moon)):
        t = ephem.Date("2023/12/31 15:00")
        while True:
            t = fn(t)
            when = ephem_time(t)
            if when >= dt.datetime(2024, 12, 31, 15, tzinfo=dt.timezone.utc):
                break
            refs.append((name, when))
            t = ephem.Date(t + 1)
    refs.sort(key=lambda x: x[1])
    check(len(ours) == len(refs) >= 48, f"2024: {len(ours)} phases, PyEphem {len(refs)}")
    for (a, ta), (b, tb) in zip(ours, refs):
        check(a == b and abs((ta - tb).total_seconds()) <= 60, f"2024: {a} {ta} against {b} {tb}")


check_chosen_days()
check_day_without_moonrise()
check_phases_2024()
for f in failures:
    print("FAILED:", f)
if not failures:
    print("almanac: twilights, transits, the Moon and its phases within a minute of PyEphem")
sys.exit(1 if failures else 0)
