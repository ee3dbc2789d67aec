"""The accuracy report's sections on tavrel's almanac beyond the library's function: twilights and
the Sun's transit (the library's solar model), moonrise, moonset and the Moon's transit, and the
Moon's phases (ERFA), each against PyEphem. Used by accuracy.py."""

import datetime as dt
import subprocess

import ephem
import numpy as np

UNIX_EPOCH_EPHEM = ephem.Date(dt.datetime(1970, 1, 1))
JST = dt.timedelta(hours=9)
TWILIGHTS = (("civil", 6), ("nautical", 12), ("astronomical", 18))


def to_ephem(unix):
    return ephem.Date(UNIX_EPOCH_EPHEM + unix / 86400)


def to_unix(d):
    return (float(d) - float(UNIX_EPOCH_EPHEM)) * 86400


def unix_of(date, hours_jst):
    """Unix seconds of `hours_jst` hours after 00:00 UTC+9 of `date`."""
    t = dt.datetime(date.year, date.month, date.day, tzinfo=dt.timezone(JST))
    return int(t.timestamp()) + int(hours_jst * 3600)


class Almanac:
    """The tool's almanac times through its trace helper, one process a batch."""

    def __init__(self, trace):
        self.trace = trace

    def run(self, lines, per_line=1):
        out = subprocess.run([self.trace], input="".join(lines), capture_output=True, text=True,
                             check=True).stdout.splitlines()
        assert len(out) == len(lines) * per_line or per_line == 0, (len(out), len(lines))
        return out


def stats(diffs_minutes, same):
    a = np.array(diffs_minutes, dtype=float)
    if len(a) == 0:
        return "| 0 | n/a | n/a | n/a | n/a |"
    worst = a[np.argmax(np.abs(a))]
    return (f"| {len(a)} | {same / len(a) * 100:.1f} % | {a.mean():+.2f} min | "
            f"{np.abs(a).mean():.2f} min | {worst:+.2f} min |")


def mean_abs_and_worst(diffs_minutes):
    a = np.array(diffs_minutes, dtype=float)
    if len(a) == 0:
        return ["n/a", "n/a"]
    return [f"{np.abs(a).mean():.2f}", f"{a[np.argmax(np.abs(a))]:+.2f}"]


def sun_observer(lon, lat, depth):
    o = ephem.Observer()
    o.lon, o.lat = str(lon), str(lat)
    o.elevation = 0
    o.pressure = 0  # the twilights are geometric altitudes
    o.horizon = str(-depth)
    return o


def reference_sun(obs, kind, ours):
    """PyEphem's crossing nearest ours (searched from six hours before it)."""
    obs.date = to_ephem(ours - 6 * 3600)
    sun = ephem.Sun()
    try:
        if kind == "dawn":
            return to_unix(obs.next_rising(sun, use_center=True))
        if kind == "dusk":
            return to_unix(obs.next_setting(sun, use_center=True))
        return to_unix(obs.next_transit(sun))
    except (ephem.AlwaysUpError, ephem.NeverUpError):
        return None


def sun_differences(almanac, dates, lon, lat, depth, kind):
    hour = {"dawn": 6, "transit": 12, "dusk": 18}[kind]
    lines = [f"sun {kind} {depth} {unix_of(d, hour)} {lon} {lat}\n" for d in dates]
    obs = sun_observer(lon, lat, depth)
    diffs, same, none = [], 0, 0
    for line in almanac.run(lines):
        if line in ("allday", "never"):
            none += 1
            continue
        ours = int(line)
        ref = reference_sun(obs, kind, ours)
        if ref is None:
            none += 1
            continue
        diffs.append((ours - ref) / 60)
        same += round(ours / 60) == round(ref / 60)
    return diffs, same, none


def section_twilight(almanac, first, last, step, lats, md):
    dates = [first + dt.timedelta(days=k) for k in range(0, (last - first).days + 1, step)]
    lon, lat = 139.6917, 35.6895
    md.append(f"## Twilights and the Sun's transit, Tokyo {first} to {last}\n")
    md.append(f"Every {step} days; `tavrel --twilight` (the library's solar model and its kind of "
              "search, the Sun's centre at a geometric altitude) against PyEphem's centre at the "
              "same altitude with no refraction. These are not the library's values. Unrounded "
              "minutes, tool minus reference; 'same printed minute' rounds both.\n")
    md.append("| event | days | same printed minute | mean difference | mean absolute | worst |")
    md.append("|---|---|---|---|---|---|")
    head = {}
    for name, depth in TWILIGHTS:
        for kind in ("dawn", "dusk"):
            diffs, same, _ = sun_differences(almanac, dates, lon, lat, depth, kind)
            md.append(f"| {name} {kind} " + stats(diffs, same))
            head[(name, kind)] = diffs
    diffs, same, _ = sun_differences(almanac, dates, lon, lat, 6, "transit")
    md.append("| transit (noon) " + stats(diffs, same))
    head["transit"] = diffs
    md.append("")
    md.append(f"### Civil twilight by latitude, {lats[0]} to {lats[-1]}, {first.year}\n")
    year = [dt.date(first.year, 1, 1) + dt.timedelta(days=k) for k in range(0, 365, step)]
    md.append("| latitude | dawn mean abs | dawn worst | dusk mean abs | dusk worst | "
              "no twilight (either side) |")
    md.append("|---|---|---|---|---|---|")
    for la in lats:
        cells, nones = [], 0
        for kind in ("dawn", "dusk"):
            diffs, _, none = sun_differences(almanac, year, 139.7, la, 6, kind)
            nones += none
            cells += mean_abs_and_worst(diffs)
        md.append(f"| {la} | " + " | ".join(cells) + f" | {nones} |")
    md.append("")
    return head


def moon_observer(lon, lat):
    o = ephem.Observer()
    o.lon, o.lat = str(lon), str(lat)
    o.elevation = 0
    o.pressure = 1010  # PyEphem's refraction, about 34' at the horizon, as the tool's
    return o


def reference_moon(obs, kind, start, end):
    obs.date = to_ephem(start)
    moon = ephem.Moon()
    try:
        t = {"rise": obs.next_rising, "set": obs.next_setting,
             "transit": obs.next_transit}[kind](moon)
    except (ephem.AlwaysUpError, ephem.NeverUpError):
        return None
    t = to_unix(t)
    return t if t < end else None


def moon_differences(almanac, dates, lon, lat, kind):
    spans = [(unix_of(d, 0), unix_of(d, 24)) for d in dates]
    lines = [f"moon {kind} {a} {b} {lon} {lat}\n" for a, b in spans]
    obs = moon_observer(lon, lat)
    diffs, same, both_none, disagree = [], 0, 0, 0
    for (a, b), line in zip(spans, almanac.run(lines)):
        ref = reference_moon(obs, kind, a, b)
        if line == "none" or ref is None:
            if line == "none" and ref is None:
                both_none += 1
            else:
                # one side just inside the day, the other just outside: count it apart
                disagree += 1
            continue
        ours = int(line)
        diffs.append((ours - ref) / 60)
        same += round(ours / 60) == round(ref / 60)
    return diffs, same, both_none, disagree


def section_moon_times(almanac, first, last, step, lats, md):
    dates = [first + dt.timedelta(days=k) for k in range(0, (last - first).days + 1, step)]
    md.append(f"## Moonrise, moonset and the Moon's transit, Tokyo {first} to {last}\n")
    md.append(f"Every {step} days, within each UTC+9 day; `tavrel --moon` (ERFA's eraMoon98, "
              "precession-nutation IAU 2000B, Greenwich sidereal time; the upper limb on the "
              "refracted horizon, 34', with the Moon's parallax and semi-diameter) against "
              "PyEphem (topocentric, its refraction at 1010 hPa, upper limb). Not the library's "
              "values. Unrounded minutes, tool minus reference. The tool takes the almanacs' "
              "34' of refraction at the horizon; PyEphem computes it at the Moon's true altitude "
              "there, about 36.6', so its moonrise comes a little earlier and its moonset a "
              "little later: most of the mean differences.\n")
    md.append("| event | days | same printed minute | mean difference | mean absolute | worst | "
              "none on both | none on one side only |")
    md.append("|---|---|---|---|---|---|---|---|")
    head = {}
    for kind, label in (("rise", "moonrise"), ("transit", "transit"), ("set", "moonset")):
        diffs, same, both, one = moon_differences(almanac, dates, 139.6917, 35.6895, kind)
        md.append(f"| {label} " + stats(diffs, same) + f" {both} | {one} |")
        head[kind] = diffs
    md.append("")
    md.append(f"### By latitude, {first.year}\n")
    year = [dt.date(first.year, 1, 1) + dt.timedelta(days=k) for k in range(0, 365, step)]
    md.append("| latitude | moonrise mean abs | moonrise worst | moonset mean abs | moonset worst "
              "| none on one side only |")
    md.append("|---|---|---|---|---|---|")
    for la in lats:
        cells, ones = [], 0
        for kind in ("rise", "set"):
            diffs, _, _, one = moon_differences(almanac, year, 139.7, la, kind)
            ones += one
            cells += mean_abs_and_worst(diffs)
        md.append(f"| {la} | " + " | ".join(cells) + f" | {ones} |")
    md.append("")
    return head


def section_phases(almanac, first, last, md):
    a, b = unix_of(first, 0), unix_of(last, 24)
    out = almanac.run([f"phases {a} {b}\n"], per_line=0)
    refs = (ephem.next_new_moon, ephem.next_first_quarter_moon, ephem.next_full_moon,
            ephem.next_last_quarter_moon)
    names = ("new Moon", "first quarter", "full Moon", "last quarter")
    diffs = {k: [] for k in range(4)}
    for line in out:
        if line == "end":
            break
        k, t = (int(x) for x in line.split())
        ref = to_unix(refs[k](to_ephem(t - 5 * 86400)))
        diffs[k].append((t - ref) / 60)
    md.append(f"## The Moon's phases, {first} to {last}\n")
    md.append("`tavrel --phases` (ERFA: eraMoon98 and eraEpv00 on the ecliptic of date, eraEcm06, "
              "the Sun's aberration) against PyEphem's next_new_moon and the like. Minutes, tool "
              "minus reference.\n")
    md.append("| phase | count | mean difference | mean absolute | worst |")
    md.append("|---|---|---|---|---|")
    allv = []
    for k in range(4):
        v = np.array(diffs[k])
        allv += list(v)
        md.append(f"| {names[k]} | {len(v)} | {v.mean():+.2f} min | {np.abs(v).mean():.2f} min | "
                  f"{v[np.argmax(np.abs(v))]:+.2f} min |")
    md.append("")
    return np.array(allv)


def headline(twilight, moon, phases):
    def worst(v):
        a = np.array(v)
        return abs(a).max() if len(a) else float("nan")
    civil = twilight[("civil", "dawn")] + twilight[("civil", "dusk")]
    return [
        f"- `tavrel --twilight` (not the library's values): civil dawn and dusk at Tokyo within "
        f"{worst(civil):.2f} min of PyEphem (mean absolute {np.abs(civil).mean():.2f} min), the "
        f"Sun's transit within {worst(twilight['transit']):.2f} min.",
        f"- `tavrel --moon`: moonrise within {worst(moon['rise']):.2f} min, moonset within "
        f"{worst(moon['set']):.2f} min, transit within {worst(moon['transit']):.2f} min at "
        f"Tokyo; `--phases` within {worst(phases):.2f} min.",
    ]


def section_search_bounds(md):
    """What the search for a date's crossings can miss, derived (no measurement): the altitude
    above an event's altitude is sampled `step` apart, a change of sign refined, and a turning
    point between three samples located; an appearance is lost only where the altitude turns
    twice within two samples."""
    md.append("## What the search for a date's crossings can miss\n")
    md.append(
        "Each quantity (the Sun's or the Moon's height above the altitude of the event) is "
        "sampled over the date, a sample beyond each end, and every change of sign is refined to "
        "the second. Where three samples in a row turn, the turning point is found by golden-"
        "section search and, if it lies across zero, both crossings either side are refined: a "
        "grazing appearance of any length between samples is found (the tests place two-minute "
        "appearances between samples, on one and next to either end). The search is skipped "
        "only when the middle sample lies farther from zero than the sum of its differences to "
        "its neighbours, twice the most a parabola through the three can turn beyond it.\n")
    md.append(
        "An appearance can be lost only where the height turns twice within two samples. Near a "
        "pole the height is the declination's slow drift plus a small daily swing, "
        "h(H) = δ′·H/ω + A·cos H with A = cos φ cos δ; it turns where sin H = δ′/(Aω), twice a "
        "day while δ′ < Aω, the two turns 2u apart in hour angle with cos u = δ′/(Aω), and the "
        "height between them differs by 2A(u cos u − sin u) ≈ (2/3)·A·u³. Two turns within two "
        "samples means u < sω (s the step), so the deepest appearance that can hide is "
        "(2/3)·(δ′/ω)·(sω)³, and only where A ≈ δ′/ω, that is cos φ ≈ δ′/ω:\n")
    md.append("| body | step | fastest δ′ | ω | cos φ where it can happen | deepest appearance lost |")
    md.append("|---|---|---|---|---|---|")
    for body, step_h, rate_deg, omega in (("Sun", 1.0, 0.3985, 2 * np.pi),
                                          ("Moon", 1 / 3, 7.4, 2 * np.pi * (1.00274 - 13.2 / 360))):
        rate = np.radians(rate_deg)             # rad per day
        s = step_h / 24                         # days
        k = rate / omega                        # the swing's amplitude where turns pair up
        depth = 2 / 3 * k * (s * omega) ** 3    # rad
        md.append(f"| {body} | {step_h * 60:.0f} min | {rate_deg}°/day | {omega:.3f} rad/day | "
                  f"{k:.4f} (within {90 - np.degrees(np.arccos(k)):.2f}° of a pole) | "
                  f"{np.degrees(depth) * 3600:.1f}″ |")
    md.append("")
    md.append(
        "Everywhere else the turning points are the transits, half a day apart, and no "
        "appearance is lost however short. At the poles themselves the swing vanishes and the "
        "height is the declination alone, which turns twice a year (the Sun) or twice a month "
        "(the Moon): each crossing is a change of sign between samples.\n")
