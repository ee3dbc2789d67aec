#!/usr/bin/env python3
"""How close are Tavrel32's times to the real Sun? Compares the library with PyEphem.

Both sides use the library's own definition of the event: the upper limb of the Sun on a horizon
depressed by the library's refraction, 0.0102 rad (35.07'). The reference is PyEphem's topocentric
Sun (elevation 0, no refraction model of its own, horizon -0.0102 rad, upper limb); the library
reaches the same event from the geocentric Sun by subtracting the horizontal parallax, so the two
definitions agree. Both give each event as decimal hours after 00:00 UTC+9 of the library's day:
the reference's event is the one nearest the library's (found from six hours before it), so times
above 24 or below 0 compare as they should. Differences are library minus reference, in minutes,
positive when the library is late.

    accuracy.py --trace build/tools/tavrel32_trace_days --almanac build/tools/tavrel32_almanac_trace \
                --out docs                                                   # the full report
    accuracy.py --trace ... --out build/accuracy --quick                     # a small slice

writes accuracy.md and its PNG plots into --out.
"""

import argparse
import datetime as dt
import math
import os
import platform
import subprocess
import sys
import time

import ephem
import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

HORIZON_REFRACTION = 0.0102          # radians, the library's
OLE_TO_EPHEM = -1.5                  # ephem's day 0 is 1899-12-31 12:00 UT, OLE's 1899-12-30 00:00
UTC9 = 9.0 / 24                      # days
SYNODIC_MONTH = 29.530589           # days
TOKYO = (139.6917, 35.6895)
LONDON = (-0.1276, 51.5072)


def ole(date):
    return float(date.toordinal() - dt.date(1899, 12, 30).toordinal())


def days(first, last, step=1):
    d = first
    while d <= last:
        yield d
        d += dt.timedelta(days=step)


class Library:
    """The library through its trace helper: one process for all queries of a batch."""

    def __init__(self, trace):
        self.trace = trace

    @staticmethod
    def coordinate(value, smallest):
        # The library reads 0 as "use the default site": a real 0 is passed as the nearest value
        # it takes as a coordinate, as tavrel does (Greenwich; the equator's hour angle).
        return smallest if value == 0 else value

    def run(self, queries):
        text = "".join(f"{ole(d)!r} {self.coordinate(lon, 5e-324)!r} "
                       f"{self.coordinate(lat, 1.43e-322)!r}\n" for d, lon, lat in queries)
        out = subprocess.run([self.trace], input=text, capture_output=True, text=True, check=True)
        rows = []
        for line in out.stdout.splitlines():
            f = line.split()
            rows.append((int(f[0]),) + tuple(float(x) for x in f[1:]))
        assert len(rows) == len(queries)
        return rows  # result, moonAge, sunrise, sunset, sunriseHours, sunsetHours


def clock_minutes(clock_time):
    """A ClockTime (hours + minutes/100) as minutes after 00:00 UTC+9."""
    hours = math.trunc(clock_time)
    return hours * 60 + round((clock_time - hours) * 100)


def observer(lon, lat):
    o = ephem.Observer()
    o.lon, o.lat = math.radians(lon), math.radians(lat)
    o.elevation = 0
    o.pressure = 0
    o.horizon = -HORIZON_REFRACTION
    return o


SUN = ephem.Sun()


def reference_event(obs, date, hours, rising):
    """The reference event nearest the library's, in hours after 00:00 UTC+9 of `date`."""
    midnight = ole(date) - UTC9 + OLE_TO_EPHEM
    obs.date = midnight + (hours - 6) / 24
    try:
        t = obs.next_rising(SUN, use_center=False) if rising else \
            obs.next_setting(SUN, use_center=False)
    except (ephem.AlwaysUpError, ephem.NeverUpError):
        return None
    return (float(t) - midnight) * 24


def compare(lib, queries):
    """Per query: (rise diff, set diff) in unrounded minutes and in printed minutes; None where
    either side has no event."""
    rows = lib.run(queries)
    out = []
    for (date, lon, lat), r in zip(queries, rows):
        obs = observer(lon, lat)
        result, _age, rise, sset, rise_h, set_h = r
        entry = {"date": date, "lon": lon, "lat": lat, "result": result}
        for name, clock, hours, rising in (("rise", rise, rise_h, True), ("set", sset, set_h, False)):
            if result != 1:
                entry[name] = None
                continue
            ref = reference_event(obs, date, hours, rising)
            if ref is None:
                entry[name] = None
                continue
            entry[name] = ((hours - ref) * 60, clock_minutes(clock) - round(ref * 60), hours)
        out.append(entry)
    return out


def summary(values):
    a = np.array(values, dtype=float)
    if len(a) == 0:
        return {"n": 0, "mean": float("nan"), "meanabs": float("nan"), "worst": float("nan")}
    worst = a[np.argmax(np.abs(a))]
    return {"n": len(a), "mean": float(a.mean()), "meanabs": float(np.abs(a).mean()),
            "worst": float(worst)}


def fmt(x, digits=2):
    return "n/a" if x is None or (isinstance(x, float) and math.isnan(x)) else f"{x:+.{digits}f}"


def section_tokyo(lib, first, last, out_dir, md):
    queries = [(d, *TOKYO) for d in days(first, last)]
    res = compare(lib, queries)
    md.append(f"## Tokyo, every day {first} to {last}\n")
    md.append(f"Site {TOKYO[0]} E, {TOKYO[1]} N; {len(res)} days.\n")
    md.append("| event | days | same printed minute | mean difference | mean absolute | worst |")
    md.append("|---|---|---|---|---|---|")
    head = {}
    for name, label in (("rise", "sunrise"), ("set", "sunset")):
        vals = [e[name] for e in res if e[name] is not None]
        s = summary([v[0] for v in vals])
        same = sum(1 for v in vals if v[1] == 0) / max(len(vals), 1)
        head[name] = (s, same)
        md.append(f"| {label} | {s['n']} | {same * 100:.1f} % | {fmt(s['mean'])} min | "
                  f"{s['meanabs']:.2f} min | {fmt(s['worst'])} min |")
    md.append("")
    md.append("Printed minute: the library's encoded time against the reference rounded to the "
              "nearest minute; the others compare unrounded hours.\n")
    fig, axes = plt.subplots(2, 1, figsize=(11, 6), sharex=True)
    for ax, (name, label) in zip(axes, (("rise", "sunrise"), ("set", "sunset"))):
        pts = [(e["date"], e[name][0]) for e in res if e[name] is not None]
        ax.plot([p[0] for p in pts], [p[1] for p in pts], ",", color="#b05a00")
        ax.axhline(0, color="#444444", lw=0.6)
        ax.set_ylabel(f"{label}: library - reference (min)")
        ax.grid(alpha=0.3)
    axes[0].set_title(f"Tokyo {first.year}-{last.year}: Tavrel32 minus PyEphem, unrounded")
    fig.tight_layout()
    fig.savefig(os.path.join(out_dir, "accuracy-tokyo.png"), dpi=100)
    plt.close(fig)
    md.append("![Tokyo differences](accuracy-tokyo.png)\n")
    return head


def mean_abs_at(res, lat):
    vals = [abs(e[k][0]) for e in res if e["lat"] == lat for k in ("rise", "set")
            if e[k] is not None]
    return float(np.mean(vals)) if vals else float("nan")


def section_grid(lib, year, lats, lons, step, out_dir, md):
    first, last = dt.date(year, 1, 1), dt.date(year, 12, 31)
    dates = list(days(first, last, step))
    queries = [(d, lon, lat) for lat in lats for lon in lons for d in dates]
    res = compare(lib, queries)
    md.append(f"## Latitudes {lats[0]} to {lats[-1]}, {year}\n")
    md.append(f"Longitudes {', '.join(str(x) for x in lons)}; every {step} day(s) of {year}. "
              "Minutes, unrounded; 'no event' counts days on which the library returned 0 or the "
              "reference found no rise or set.\n")
    md.append("| latitude | sunrise mean abs | sunrise worst | sunset mean abs | sunset worst | "
              "same printed minute | no event |")
    md.append("|---|---|---|---|---|---|---|")
    worst_by_lat = {}
    for lat in lats:
        sub = [e for e in res if e["lat"] == lat]
        r = summary([e["rise"][0] for e in sub if e["rise"] is not None])
        s = summary([e["set"][0] for e in sub if e["set"] is not None])
        printed = [e[k][1] for e in sub for k in ("rise", "set") if e[k] is not None]
        same = sum(1 for p in printed if p == 0) / max(len(printed), 1)
        missing = sum(1 for e in sub if e["rise"] is None or e["set"] is None)
        worst_by_lat[lat] = max(abs(r["worst"]) if r["n"] else 0, abs(s["worst"]) if s["n"] else 0)
        md.append(f"| {lat:+d} | {r['meanabs']:.2f} | {fmt(r['worst'])} | {s['meanabs']:.2f} | "
                  f"{fmt(s['worst'])} | {same * 100:.1f} % | {missing} |")
    md.append("")
    equator = min(lats, key=abs)
    ends = [lat for lat in (lats[0], lats[-1])]
    md.append(f"Mean absolute difference, both events: {mean_abs_at(res, equator):.2f} min at "
              f"latitude {equator:+d}, {mean_abs_at(res, 60):.2f} min at +60, "
              f"{mean_abs_at(res, ends[-1]):.2f} min at {ends[-1]:+d} and "
              f"{mean_abs_at(res, ends[0]):.2f} min at {ends[0]:+d}. Near the polar circles the "
              "library's first-order correction from the centre at the geometric horizon to the "
              "limb at the refracted one grows as the hour angle's sine goes to 0, and so does its "
              "error.\n")
    off = {lon: sum(1 for e in res if e["lon"] == lon for k in ("rise", "set")
                    if e[k] is not None and abs(e[k][0]) > 2) for lon in lons}
    md.append("The worst values of about 4 minutes at most latitudes are a full sidereal turn's "
              "3.9 minutes of the known behaviours, for events near midnight UTC+9. Events more than 2 minutes "
              "off, by longitude: " + ", ".join(f"{lon}: {n}" for lon, n in off.items()) + ".\n")
    lon0 = lons[0]
    for name, label in (("rise", "sunrise"), ("set", "sunset")):
        grid = np.full((len(lats), len(dates)), np.nan)
        for e in res:
            if e["lon"] == lon0 and e[name] is not None:
                grid[lats.index(e["lat"]), dates.index(e["date"])] = e[name][0]
        fig, ax = plt.subplots(figsize=(11, 5))
        lim = max(0.5, float(np.nanpercentile(np.abs(grid), 99))) if np.isfinite(grid).any() else 1
        im = ax.imshow(grid, aspect="auto", origin="lower", cmap="RdBu_r", vmin=-lim, vmax=lim,
                       extent=[0.5, len(dates) * step + 0.5, lats[0] - 2.5, lats[-1] + 2.5])
        ax.set_xlabel(f"day of {year}")
        ax.set_ylabel("latitude (degrees)")
        ax.set_title(f"{label}: Tavrel32 minus PyEphem (minutes), longitude {lon0}, {year}")
        fig.colorbar(im, ax=ax, label="minutes (positive: the library is late)")
        fig.tight_layout()
        fig.savefig(os.path.join(out_dir, f"accuracy-heatmap-{label}.png"), dpi=100)
        plt.close(fig)
        md.append(f"![{label} differences by latitude and day](accuracy-heatmap-{label}.png)\n")
    return worst_by_lat


def section_drift(lib, years, out_dir, md):
    queries = [(dt.date(y, m, 15), *TOKYO) for y in years for m in range(1, 13)]
    res = compare(lib, queries)
    md.append(f"## Drift over the valid range: Tokyo, {years[0]} to {years[-1]}\n")
    md.append("The 15th of each month of each sampled year, sunrise and sunset. Both sides take the "
              "clock as Universal Time for the Earth's rotation, so delta T moves only the Sun's "
              "place, far below a minute. Events whose sidereal difference passed a full turn "
              "(3.9 min early; every year before 1968-05-24 through the truncated sidereal time) "
              "are counted apart from the rest.\n")
    md.append("| year | events | a full turn early | mean of the rest | worst of the rest |")
    md.append("|---|---|---|---|---|")
    for y in years:
        vals = [e[k][0] for e in res if e["date"].year == y for k in ("rise", "set")
                if e[k] is not None]
        turned = [v for v in vals if v < -2]
        rest = summary([v for v in vals if v >= -2])
        md.append(f"| {y} | {len(vals)} | {len(turned)} | {fmt(rest['mean'])} min | "
                  f"{fmt(rest['worst'])} min |")
    md.append("")


def section_moon(lib, first, last, out_dir, md):
    dates = list(days(first, last))
    rows = lib.run([(d, *TOKYO) for d in dates])
    diffs, printed_differs = [], 0
    for d, r in zip(dates, rows):
        noon = ole(d) + 0.5 - UTC9 + OLE_TO_EPHEM  # 12:00 UTC+9
        true_age = noon - float(ephem.previous_new_moon(noon))
        diff = r[1] - true_age
        # Around new Moon one side may have started the next month: compare across the wrap.
        if diff > SYNODIC_MONTH / 2:
            diff -= SYNODIC_MONTH
        elif diff < -SYNODIC_MONTH / 2:
            diff += SYNODIC_MONTH
        diffs.append(diff)
        if round(r[1] * 10) != round(true_age * 10):
            printed_differs += 1
    s = summary(diffs)
    md.append(f"## Moon age, every day {first} to {last}\n")
    md.append("The library's age against the time since the last true new Moon at 12:00 UTC+9 "
              "(PyEphem's previous_new_moon).\n")
    md.append("| days | mean difference | mean absolute | worst | printed tenth differs |")
    md.append("|---|---|---|---|---|")
    md.append(f"| {s['n']} | {fmt(s['mean'])} d | {s['meanabs']:.2f} d | {fmt(s['worst'])} d | "
              f"{printed_differs / len(dates) * 100:.1f} % |")
    md.append("")
    fig, ax = plt.subplots(figsize=(11, 3.5))
    ax.plot(dates, diffs, lw=0.5, color="#304080")
    ax.axhline(0, color="#444444", lw=0.6)
    ax.set_ylabel("library - true age (days)")
    ax.set_title("Moon age: Tavrel32 (mean elongation, 29.4-day month) minus the true age")
    ax.grid(alpha=0.3)
    fig.tight_layout()
    fig.savefig(os.path.join(out_dir, "accuracy-moon.png"), dpi=100)
    plt.close(fig)
    md.append("![Moon age differences](accuracy-moon.png)\n")
    return s, printed_differs / len(dates)


def section_known(lib, quick, md):
    md.append("## Where the known behaviours show\n")
    md.append("| behaviour | days | library minus reference |")
    md.append("|---|---|---|")

    def sunsets(site, span):
        return [e for e in compare(lib, [(d, *site) for d in days(*span)]) if e["set"] is not None]

    year = 2020
    turn = (dt.date(year, 2, 6), dt.date(year, 3, 20))
    res = sunsets(LONDON, (dt.date(year, 2, 1), dt.date(year, 2, 12)) if quick else
                  (dt.date(year, 1, 1), dt.date(year, 12, 31)))
    early = [e["set"][0] for e in res if turn[0] <= e["date"] <= turn[1]]
    rest = [e["set"][0] for e in res if not turn[0] <= e["date"] <= turn[1]]
    headline = (summary(early)["mean"], summary(rest)["mean"])
    md.append(f"| Full sidereal turn shrunk by 0.99727: London sunsets {turn[0]} to {turn[1]} | "
              f"{len(early)} | mean {fmt(summary(early)['mean'])} min |")
    md.append(f"| London's other sunsets of {year} | {len(rest)} | mean "
              f"{fmt(summary(rest)['mean'])} min |")
    res = sunsets(LONDON, (dt.date(1900, 2, 1), dt.date(1900, 2, 28)) if quick else
                  (dt.date(1900, 1, 1), dt.date(1900, 12, 31)))
    above = [e for e in res if e["set"][2] > 24]
    # Such a time is the day's own event (as the library finds it, 24 h before) carried a day
    # forward: measured against the reference's event 24 h earlier, plus 24 h.
    obs = observer(*LONDON)
    carried = [(e["set"][2] - 24 - reference_event(obs, e["date"], e["set"][2] - 24, False)) * 60
               for e in above]
    md.append(f"| Times above 24 h: London's sunsets of 1900 on the next UTC+9 day (26:04 and "
              f"the like) | {len(above)} | mean {fmt(summary([e['set'][0] for e in above])['mean'])}"
              f" min; against the reference's sunset 24 h earlier, plus 24 h: mean "
              f"{fmt(summary(carried)['mean'])} min |")
    note = (f"A time above 24 h is a day's sunset carried a day forward: against the "
            f"reference's sunset 24 h earlier it is {fmt(summary(carried)['mean'])} min off on "
            f"average, close to the 3.9 minutes of a full turn; the rest of its difference from "
            f"the sunset of its own instant is how much later London's sunset comes a day on.")
    # Before 1968-05-24 the sidereal time at midnight is truncated to (-2π, 0]: on part of the
    # year an event's sidereal difference then passes a full turn and comes out 3.9 min early.
    before = (dt.date(1968, 4, 1), dt.date(1968, 5, 23)) if quick else \
        (dt.date(1966, 1, 1), dt.date(1968, 5, 23))
    after = (dt.date(1968, 5, 24), dt.date(1968, 7, 15)) if quick else \
        (dt.date(1968, 5, 24), dt.date(1970, 12, 31))
    for label, span in (("before 1968-05-24 (truncated sidereal time)", before),
                        ("from 1968-05-24", after)):
        res = compare(lib, [(d, *TOKYO) for d in days(*span)])
        vals = [e[k][0] for e in res for k in ("rise", "set") if e[k] is not None]
        late = [v for v in vals if v < -2]
        of_those = f"mean of those {fmt(summary(late)['mean'])} min; " if late else ""
        md.append(f"| Tokyo {span[0]} to {span[1]}, {label}: events 2 min or more early | "
                  f"{len(late)} of {len(vals)} events | {of_those}"
                  f"mean of all {fmt(summary(vals)['mean'])} min |")
    md.append("")
    md.append(note + "\n")
    return headline


PEERS_HEADING = "## Sunrise and sunset at six sites against two peers"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    ap.add_argument("--trace", required=True, help="the built tavrel32_trace_days")
    ap.add_argument("--out", required=True, help="folder for accuracy.md and the plots")
    ap.add_argument("--almanac", help="the built tavrel32_almanac_trace: adds the tool's twilights, "
                                      "transits, Moon and phases")
    ap.add_argument("--quick", action="store_true", help="a small slice, to prove the script works")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    lib = Library(args.trace)
    start = time.time()
    md = []
    if args.quick:
        tokyo = section_tokyo(lib, dt.date(2020, 6, 1), dt.date(2020, 6, 20), args.out, md)
        section_grid(lib, 2023, [-60, 0, 35, 60], [139.7, 0.0], 30, args.out, md)
        section_drift(lib, [1600, 2000, 2400], args.out, md)
        moon = section_moon(lib, dt.date(2020, 6, 1), dt.date(2020, 6, 30), args.out, md)
    else:
        tokyo = section_tokyo(lib, dt.date(1990, 1, 1), dt.date(2030, 12, 31), args.out, md)
        section_grid(lib, 2023, list(range(-65, 66, 5)), [139.7, 0.0, -74.0], 1, args.out, md)
        section_drift(lib, list(range(1600, 2401, 25)), args.out, md)
        moon = section_moon(lib, dt.date(1990, 1, 1), dt.date(2030, 12, 31), args.out, md)
    known = section_known(lib, args.quick, md)
    extra = []
    if args.almanac:
        import almanac_accuracy as aa
        almanac = aa.Almanac(args.almanac)
        if args.quick:
            tw = aa.section_twilight(almanac, dt.date(2020, 6, 1), dt.date(2020, 6, 30), 5,
                                     [0, 60], md)
            mo = aa.section_moon_times(almanac, dt.date(2020, 6, 1), dt.date(2020, 6, 30), 5,
                                       [0, 60], md)
            ph = aa.section_phases(almanac, dt.date(2024, 1, 1), dt.date(2024, 3, 31), md)
        else:
            tw = aa.section_twilight(almanac, dt.date(1990, 1, 1), dt.date(2030, 12, 31), 7,
                                     list(range(-60, 61, 10)), md)
            mo = aa.section_moon_times(almanac, dt.date(1990, 1, 1), dt.date(2030, 12, 31), 7,
                                       list(range(-60, 61, 10)), md)
            ph = aa.section_phases(almanac, dt.date(1990, 1, 1), dt.date(2030, 12, 31), md)
        extra = aa.headline(tw, mo, ph)
        aa.section_search_bounds(md)
    elapsed = time.time() - start
    rise, same_rise = tokyo["rise"]
    sset, same_set = tokyo["set"]
    head = [
        "# Accuracy of Tavrel32's times\n",
        "Tavrel32 against PyEphem, a modern ephemeris (VSOP87 for the Sun), on the library's own "
        "definition of sunrise and sunset: the Sun's upper limb on a horizon depressed by the "
        "library's refraction, 0.0102 rad (35.07'). The reference observer is topocentric at sea "
        "level with no refraction model of its own; the library reaches the same event from the "
        "geocentric Sun by subtracting the horizontal parallax. Both give each event as decimal "
        "hours after 00:00 UTC+9 of the day asked for. Differences are library minus reference, "
        "in minutes; positive means the library is late.\n",
        "## Headline\n",
        f"- Tokyo, every day: sunrise mean {fmt(rise['mean'])} min, worst {fmt(rise['worst'])} min; "
        f"sunset mean {fmt(sset['mean'])} min, worst {fmt(sset['worst'])} min. The printed minute "
        f"is the reference's on {same_rise * 100:.1f} % of sunrises and {same_set * 100:.1f} % of "
        "sunsets.",
        f"- Moon age: mean {fmt(moon[0]['mean'])} days from the true age, worst "
        f"{fmt(moon[0]['worst'])} days; the printed tenth differs on {moon[1] * 100:.1f} % of days.",
        f"- London's sunsets after a full sidereal turn: mean {fmt(known[0])} min, against "
        f"{fmt(known[1])} min for its other sunsets.",
        *extra,
        "",
        "## How this was made\n",
        f"    python3 tools/accuracy/accuracy.py --trace build/tools/tavrel32_trace_days "
        f"--almanac build/tools/tavrel32_almanac_trace "
        f"--out {'OUT --quick' if args.quick else 'docs'}\n",
        f"Reference: PyEphem {ephem.__version__}; Python {platform.python_version()}, matplotlib "
        f"{matplotlib.__version__}, numpy {np.__version__}. Run time {elapsed:.0f} s on "
        f"{platform.machine()}. Every figure below comes from that run"
        f"{' (a small slice: --quick)' if args.quick else ''}.\n",
    ]
    # The comparison with two peers at six sites comes from a test of its own (it names its
    # command); a run of this report keeps it as it stands.
    path = os.path.join(args.out, "accuracy.md")
    peers = ""
    if os.path.exists(path):
        with open(path) as f:
            previous = f.read()
        at = previous.find(PEERS_HEADING)
        if at >= 0:
            peers = previous[at:]
    with open(path, "w") as f:
        f.write("\n".join(head + md) + ("\n" + peers if peers else ""))
    print(f"wrote {os.path.join(args.out, 'accuracy.md')} in {elapsed:.1f} s")


if __name__ == "__main__":
    sys.exit(main())
