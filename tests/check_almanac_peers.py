"""Usage: check_almanac_peers.py TAVREL PEERS_DIR [--sites A,B] [--years 2000..2030] [--jobs N]
                                [--markdown FILE]

tavrel's almanac on local dates against two peers nobody here wrote, PyEphem and Astronomy
Engine (node, from PEERS_DIR/node_modules), at six sites from 40.7 N to 77.8 S over 2000 to 2030:

1. Every twilight dawn and dusk, Sun transit, moonrise, moonset and Moon transit of both peers on
   a local date has an event of the same kind in the tool within two minutes, and every event of
   the tool has the peers' within two minutes (nothing lost, nothing invented). Where the peers
   differ from each other by more than two minutes, or one has an event the other lacks, the
   case is counted and listed, not failed.
2. No row contradicts itself or the peers: a state word (polar day or night, the Moon up or down,
   a twilight all night or never) beside an event of that kind; a list field or a first-of-date
   field that differs from the events; an event off its date; a twilight word against the Sun's
   highest and lowest altitude on the date in both peers.
3. Sunrise and sunset (the library's values, or the model's where the library gives none on
   the date within a minute of it) within the tolerance of the site's latitude band
   against each peer (measured: docs/accuracy.md, "Sunrise and sunset at six sites against two
   peers"; --markdown writes that section's table).

Prints a summary per site and kind; exits 1 on a failure, listing the first ones.
"""

import argparse
import bisect
import datetime as dt
import json
import multiprocessing
import os
import shutil
import subprocess
import sys
import tempfile
from zoneinfo import ZoneInfo

PEERS_SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "peers")
sys.path.insert(0, PEERS_SOURCE)
import pyephem_events  # noqa: E402
import tool_json  # noqa: E402

SITES = [  # name, longitude, latitude, zone
    ("New York", -74.006, 40.7128, "America/New_York"),
    ("London", -0.1276, 51.5072, "Europe/London"),
    ("Berlin", 13.405, 52.52, "Europe/Berlin"),
    ("Reykjavik", -21.9426, 64.1466, "Atlantic/Reykjavik"),
    ("Tromsø", 18.9553, 69.6492, "Europe/Oslo"),
    ("McMurdo", 166.6863, -77.8419, "Antarctica/McMurdo"),
]
TWILIGHTS = {"civil": 6, "nautical": 12, "astronomical": 18}  # the centre's depth, degrees
PYEPHEM, ENGINE = "PyEphem", "Astronomy Engine"
PEERS = (PYEPHEM, ENGINE)
MOON_KINDS = ("moonrise", "moon transit", "moonset")
EVENT_KINDS = ([f"{k} {e}" for k in TWILIGHTS for e in ("dawn", "dusk")] + ["sun transit"]
               + list(MOON_KINDS))
LIMB_KINDS = ("sunrise", "sunset")
EVENT_TOLERANCE = 120    # seconds: an event and its peer's agree within two minutes
# Events of one kind from the three sources closer than this are one event: two crossings of one
# kind by one body are many hours apart, and every source's error is far below an hour.
SAME_EVENT = 3600        # seconds
# Where the Sun's or the Moon's path is nearly level with a crossing's altitude, two minutes
# are a tiny change of altitude: there an event of the tool that misses the peers' by more, or
# that one side has and the other lacks, is listed as grazing, not failed, if PyEphem's body
# stands within GRAZING degrees of the crossing's altitude at the tool's instant (or, for an
# event the tool lacks, at the middle of the dip or peak it bounds with its opposite crossing).
# Where the path is level the tool's events stand within 0.008 degrees of PyEphem's altitude
# (2000-2030, the six sites); where it is not, 0.02 degrees is a fraction of a minute.
GRAZING = 0.02           # degrees
GRAZING_PAIR = 3 * 3600  # seconds: a dip or peak longer than this is not grazing
# A sunrise (sunset) of the library and one of a peer closer than this are one event: the
# library's largest error, near the polar circles where the Sun's path meets the horizon at a
# grazing angle, is about an hour; two sunrises are a day apart.
LIMB_PAIRING = 3 * 3600  # seconds
# A twilight's word ("all night", "never", "-", a time) contradicts the peers' Sun only by more
# than a grazing dip or peak: a date whose Sun comes within GRAZING of the depth may have it
# either way.
ALTITUDE_MARGIN = GRAZING
# Sunrise and sunset against each peer, minutes, by latitude band and by where the tool's value
# comes from: the largest difference measured at the band's sites over 2000-2030 (New York;
# London and Berlin; Reykjavik; Tromsø; McMurdo), rounded up with a fifth or more to spare
# (docs/accuracy.md). The library's values are minutes rounded from its low-precision model
# (half a minute of rounding, more in time where the Sun climbs slowly); the model's, the same
# model to the second, differ most from PyEphem, whose horizon for the Sun's centre is 2' lower
# (about 53' down against the library's 51'), which near the polar days and nights, where the
# Sun moves almost level, is a quarter of an hour.
LIMB_TOLERANCE = [  # (smallest |latitude| of the band, {source: minutes})
    (0, {"library": 1.0, "model": 0.5}),
    (45, {"library": 1.5, "model": 0.5}),
    (60, {"library": 2.5, "model": 1.5}),
    (66.5, {"library": 2.5, "model": 16}),
    (75, {"library": 3.0, "model": 16}),
]
# A sunrise or sunset that both peers lack, or both have and the tool lacks, grazes if PyEphem's
# limb stands within this of its horizon, degrees: the three horizons for the Sun's centre lie
# within 3' of each other (PyEphem's about 53' down, the library's 51', Astronomy Engine's 50').
LIMB_GRAZING = 0.05
LISTED = 12              # disagreements listed per site and kind
FIRST_FAILURES = 4       # failures listed per site and kind of fault


def arguments():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("tavrel")
    p.add_argument("peers", help="the folder for node_modules/astronomy-engine, installed there "
                                 "by npm ci from tests/peers/package-lock.json if missing")
    p.add_argument("--node", default="node")
    p.add_argument("--npm", default="npm")
    p.add_argument("--sites", type=lambda s: s.split(","), help="a comma-separated subset")
    p.add_argument("--years", default="2000..2030",
                   type=lambda s: tuple(int(y) for y in s.split("..")))
    p.add_argument("--jobs", type=int, default=os.cpu_count())
    p.add_argument("--markdown", help="write the sunrise and sunset table here")
    return p.parse_args()


def limb_tolerance(latitude):
    return [m for lo, m in LIMB_TOLERANCE if abs(latitude) >= lo][-1]


# --- Dates and instants -------------------------------------------------------------------------

def midnights(first, last, zone):
    """Unix seconds of 00:00 on each date from `first` to the day after `last`."""
    out, d = [], first
    while d <= last + dt.timedelta(days=1):
        out.append(dt.datetime.combine(d, dt.time(0), tzinfo=zone).timestamp())
        d += dt.timedelta(days=1)
    return out


def stamp(unix, zone):
    """A local time to the second, for messages."""
    return dt.datetime.fromtimestamp(round(unix), zone).isoformat() if unix is not None else "none"


def clusters(sources, gap=SAME_EVENT):
    """Groups instants of named sources ({name: [unix]}) into events: sorted, split where two
    neighbours are more than `gap` apart. Each event is {name: [unix, ...]}."""
    out, last = [], None
    for u, name in sorted((u, name) for name, us in sources.items() for u in us):
        if last is None or u - last > gap:
            out.append({})
        out[-1].setdefault(name, []).append(u)
        last = u
    return out


def percentile(values, q):
    """The nearest-rank q-th percentile of the values."""
    if not values:
        return None
    s = sorted(values)
    return s[min(len(s) - 1, max(0, -(-len(s) * q // 100) - 1))]


# --- Running the tool and the peers -------------------------------------------------------------

def start_tool(tavrel, site, first, last, twilight):
    _, lon, lat, zone = site
    out = tempfile.TemporaryFile()
    p = subprocess.Popen([tavrel, f"{first}..{last}", "--lon", repr(lon), "--lat", repr(lat),
                          "--tz", zone, "--twilight", twilight, "--moon", "--json"],
                         stdout=out, stderr=subprocess.PIPE)
    return p, out


def finish_tool(started):
    p, out = started
    _, err = p.communicate()
    if p.returncode != 0:
        raise RuntimeError(f"tavrel exited {p.returncode}: {err.decode()}")
    out.seek(0)
    return json.load(out)["days"]


def install_engine(peers_dir, npm):
    """Astronomy Engine in peers_dir/node_modules at the version of the lock file, by npm ci
    (from the npm registry, or npm's cache) unless it is there already."""
    lock_file = os.path.join(PEERS_SOURCE, "package-lock.json")
    with open(lock_file) as f:
        wanted = json.load(f)["packages"]["node_modules/astronomy-engine"]["version"]
    installed = os.path.join(peers_dir, "node_modules", "astronomy-engine", "package.json")
    if os.path.exists(installed):
        with open(installed) as f:
            if json.load(f)["version"] == wanted:
                return
    os.makedirs(peers_dir, exist_ok=True)
    for name in ("package.json", "package-lock.json"):
        shutil.copyfile(os.path.join(PEERS_SOURCE, name), os.path.join(peers_dir, name))
    subprocess.run([npm, "ci", "--no-audit", "--no-fund"], cwd=peers_dir, check=True,
                   stdout=subprocess.DEVNULL)


def start_engine(node, peers_dir, site, span, altitudes_at):
    _, lon, lat, _ = site
    script = os.path.join(PEERS_SOURCE, "astronomy_engine_events.js")
    out = tempfile.TemporaryFile()
    p = subprocess.Popen([node, script, peers_dir], stdin=subprocess.PIPE, stdout=out,
                         stderr=subprocess.PIPE)
    request = {"longitude": lon, "latitude": lat, "from": span[0], "to": span[1],
               "altitudesAt": altitudes_at}
    p.stdin.write(json.dumps(request).encode())
    p.stdin.close()
    return p, out


def finish_engine(started):
    p, out = started
    err = p.stderr.read()
    if p.wait() != 0:
        raise RuntimeError(f"node exited {p.returncode}: {err.decode()}")
    out.seek(0)
    return json.load(out)


# --- One site -----------------------------------------------------------------------------------

class Site:
    """What one site's check finds: failures by kind of fault, the peers' disagreements, the
    differences from each peer."""

    def __init__(self, site):
        self.name, _, self.latitude, zone = site
        self.zone = ZoneInfo(zone)
        self.failures = {}   # fault -> ["...", ...]
        self.disagreements = {k: [] for k in EVENT_KINDS}
        self.counts = {k: 0 for k in EVENT_KINDS + list(LIMB_KINDS)}
        self.diffs = {k: {p: [] for p in PEERS} for k in EVENT_KINDS}
        self.heights = {k: [] for k in EVENT_KINDS}   # |PyEphem's altitude above the event's|
        self.grazing = {k: [] for k in EVENT_KINDS}
        self.limb = {}       # (kind, peer, source) -> [tool minus peer, seconds]
        self.unmatched = {}  # (kind, the peer that lacks it or has it alone) -> ["...", ...]
        self.limb_grazing = []
        self.limb_heights = {}  # (kind, source) -> [PyEphem's limb above its horizon, arcmin]

    def fail(self, fault, what):
        self.failures.setdefault(fault, []).append(what)


def check_site(job):
    tavrel, node, peers_dir, site, first_year, last_year = job
    s = Site(site)
    first, last = dt.date(first_year, 1, 1), dt.date(last_year, 12, 31)
    bounds = midnights(first, last, s.zone)
    # The peers' events a day either side as well, for the tool's events near the range's ends.
    span = (bounds[0] - 86400, bounds[-1] + 86400)
    engine = start_engine(node, peers_dir, site, span, bounds)
    tools = {k: start_tool(tavrel, site, first, last, k) for k in TWILIGHTS}
    peers = {PYEPHEM: pyephem_events.events(site[1], site[2], span[0], span[1], bounds)}
    runs = {k: finish_tool(t) for k, t in tools.items()}
    peers[ENGINE] = finish_engine(engine)

    check_runs_agree(s, runs)
    for k, run in runs.items():
        for row in run:
            check_row(s, row, k)
        check_twilight_words(s, run, k, bounds, peers)
    tool = tool_events(runs)
    heights = pyephem_events.Heights(site[1], site[2])
    for kind in EVENT_KINDS:
        check_events(s, kind, tool[kind], {p: peers[p]["events"][kind] for p in PEERS}, bounds,
                     heights.of(kind), peers[PYEPHEM]["events"].get(opposite(kind), []))
    for kind in LIMB_KINDS:
        check_limb(s, kind, runs["civil"], {p: peers[p]["events"][kind] for p in PEERS}, bounds,
                   heights.of(kind), peers[PYEPHEM]["events"][opposite(kind)])
    return s


def tool_events(runs):
    """{kind: [unix]} over all dates: each twilight from its own run, the rest from civil's."""
    out = {k: [] for k in EVENT_KINDS}
    for twilight, run in runs.items():
        for row in run:
            for kind, us in tool_json.row_instants(row).items():
                if kind.startswith(twilight + " ") or (twilight == "civil" and kind in out):
                    out[kind].extend(us)
    return out


def check_runs_agree(s, runs):
    """The Sun's limb, its transit and the Moon do not depend on the twilight asked for."""
    shared = LIMB_KINDS + ("sun transit",) + MOON_KINDS
    civil = runs["civil"]
    for k, run in runs.items():
        if [r["date"] for r in run] != [r["date"] for r in civil]:
            s.fail("runs differ", f"--twilight {k} gives other dates than civil")
            continue
        for a, b in zip(civil, run):
            ea, eb = tool_json.row_events(a), tool_json.row_events(b)
            for kind in shared:
                if ea.get(kind, []) != eb.get(kind, []):
                    s.fail("runs differ", f"{a['date']} {kind}: --twilight {k} gives "
                                          f"{eb.get(kind)}, civil {ea.get(kind)}")


def check_row(s, row, twilight):
    """One date's row against itself: its events on its date and in time order, each list and
    first-of-date field the same times as the events, and its state words."""
    date = row["date"]
    events = tool_json.row_events(row)
    instants = [tool_json.event_instant(e)[0] for e in row.get("events", [])]
    if instants != sorted(instants):
        s.fail("row", f"{date}: events out of time order")
    for e in row.get("events", []):
        u, exact = tool_json.event_instant(e)
        on = dt.datetime.fromtimestamp(u, s.zone)
        # A time only to the minute is rounded: 23:59:40 may read as 00:00 of the next date.
        rounded_up = not exact and on.time() == dt.time(0) and \
            on.date() == dt.date.fromisoformat(date) + dt.timedelta(days=1)
        if on.date().isoformat() != date and not rounded_up:
            s.fail("row", f"{date}: {e['event']} at {stamp(u, s.zone)}, off the date")
    if row.get("skipped") and events:
        s.fail("row", f"{date}: a date the clock skips has events {sorted(events)}")
    for kind, (plural, single) in tool_json.field_kinds(row).items():
        listed = [tool_json.event_text(e) for e in events.get(kind, [])]
        whole = tool_json.list_field(row, plural)
        if whole is not None and whole != listed:
            s.fail("row", f"{date} {plural}: {whole}, the events {listed}")
        one = tool_json.first_field(row, single)
        if one != (listed[0] if listed else None):
            s.fail("row", f"{date} {single}: {row.get(single)!r}, the events {listed}")
    state_words(s, row, events, twilight)


def state_words(s, row, events, twilight):
    date = row["date"]
    sun = events.get("sunrise", []) + events.get("sunset", [])
    if row.get("polar") in ("day", "night") and sun:
        s.fail("state", f"{date}: polar {row['polar']} beside a sunrise or sunset")
    if "polar" in row and row["polar"] is None and not sun:
        s.fail("state", f"{date}: polar null without a sunrise or sunset")
    if "moon" in row:
        moon = events.get("moonrise", []) + events.get("moonset", [])
        if row["moon"] in ("up", "down") and moon:
            s.fail("state", f"{date}: the Moon {row['moon']} beside a moonrise or moonset")
        if row["moon"] is None and not moon:
            s.fail("state", f"{date}: moon null without a moonrise or moonset")
    dawns = events.get(f"{twilight} dawn", [])
    dusks = events.get(f"{twilight} dusk", [])
    words = {f: row.get(f) for f in ("dawn", "dusk")}
    for f, own, other in (("dawn", dawns, dusks), ("dusk", dusks, dawns)):
        w = words[f]
        if w in ("all night", "never") and (own or other):
            s.fail("state", f"{date}: {twilight} {f} {w!r} beside a {twilight} dawn or dusk")
        if w == "-" and (own or not other):
            s.fail("state", f"{date}: {twilight} {f} '-' with {len(own)} {f}s and "
                            f"{len(other)} of the other")
    if all(w in ("all night", "never") for w in words.values()) and words["dawn"] != words["dusk"]:
        s.fail("state", f"{date}: {twilight} dawn {words['dawn']!r}, dusk {words['dusk']!r}")


def sun_range(peer, bounds, i):
    """The Sun's lowest and highest altitude on the date from bounds[i] to bounds[i + 1] in the
    peer: at its ends and at the culminations between (altitude is monotonic between them).
    The culminations are sorted."""
    a, b = bounds[i], bounds[i + 1]
    ends = [peer["sunAltitudes"][i], peer["sunAltitudes"][i + 1]]

    def within(culminations):
        lo = bisect.bisect_left(culminations, [a])
        hi = bisect.bisect_left(culminations, [b])
        return [h for _, h in culminations[lo:hi]]
    return (min(ends + within(peer["sunAntitransits"])),
            max(ends + within(peer["sunTransits"])))


def check_twilight_words(s, run, twilight, bounds, peers):
    """Each date's twilight words against the Sun's altitudes in both peers: "all night" needs
    the Sun above the depth all date, "never" below it, "-" and a time a crossing. `bounds`
    begin at the run's first date."""
    depth = -TWILIGHTS[twilight]
    for culminations in ("sunTransits", "sunAntitransits"):
        for p in PEERS:
            peers[p][culminations].sort()
    first = dt.date.fromisoformat(run[0]["date"]) if run else None
    for row in run:
        i = (dt.date.fromisoformat(row["date"]) - first).days  # the date's index in bounds
        contradicted = []
        for p in PEERS:
            low, high = sun_range(peers[p], bounds, i)
            for f in ("dawn", "dusk"):
                w = row.get(f)
                if w == "all night":
                    bad = low < depth - ALTITUDE_MARGIN
                elif w == "never":
                    bad = high > depth + ALTITUDE_MARGIN
                else:  # "-" or a time: the Sun crosses the depth on the date
                    bad = low > depth + ALTITUDE_MARGIN or high < depth - ALTITUDE_MARGIN
                if bad:
                    contradicted.append((p, f, w, low, high))
        if {c[0] for c in contradicted} == set(PEERS):
            p, f, w, low, high = contradicted[0]
            s.fail("altitude", f"{row['date']}: {twilight} {f} {w!r}, the Sun from {low:.3f} to "
                   f"{high:.3f} degrees in {p}")


def on_dates(instants, bounds):
    return [u for u in instants if bounds[0] <= u < bounds[-1]]


def nearest(sorted_list, u):
    i = bisect.bisect_left(sorted_list, u)
    near = [sorted_list[j] for j in (i - 1, i) if 0 <= j < len(sorted_list)]
    return min(near, key=lambda v: abs(v - u)) if near else None


def opposite(kind):
    """The crossing that pairs with this one in a grazing dip or peak."""
    for a, b in (("dawn", "dusk"), ("moonrise", "moonset"), ("sunrise", "sunset")):
        if kind.endswith(a):
            return kind[:-len(a)] + b
        if kind.endswith(b):
            return kind[:-len(b)] + a
    return None


def check_events(s, kind, tool, peer_events, bounds, height, opposites):
    """Check 1 for one kind: the tool's events and the peers' on the dates, event by event.
    `height(u)` is PyEphem's altitude above the crossing's (None for a transit); `opposites`
    PyEphem's events of the opposite kind, which pair with these in a grazing dip."""
    # The peers' events just outside the dates count only as partners of the tool's.
    sources = {"tool": tool, **{p: on_dates(v, bounds) for p, v in peer_events.items()}}
    s.counts[kind] = len(tool)
    def at_height(u):
        return height is not None and abs(height(u)) <= GRAZING

    def grazing(what):
        s.grazing[kind].append(f"{kind}: {what}")

    for c in clusters(sources):
        t = c.get("tool", [])
        pe, ae = c.get(PYEPHEM, []), c.get(ENGINE, [])
        if len(t) > 1:
            s.fail("twice", f"{kind} twice: {[stamp(u, s.zone) for u in t]}")
        if not pe and not ae:
            partner = {p: nearest(v, t[0]) for p, v in peer_events.items()}
            if any(v is not None and abs(v - t[0]) <= SAME_EVENT for v in partner.values()):
                continue  # a peer has it just outside the dates
            if at_height(t[0]):
                grazing(f"the tool {stamp(t[0], s.zone)}, neither peer crosses; "
                        f"{PYEPHEM} {height(t[0]):+.4f} deg from it there")
            else:
                s.fail("invented", f"{kind} at {stamp(t[0], s.zone)}: neither peer has one")
            continue
        agree = pe and ae and abs(pe[0] - ae[0]) <= EVENT_TOLERANCE
        if not agree:
            s.disagreements[kind].append(
                f"{kind}: {PYEPHEM} {stamp(pe[0] if pe else None, s.zone)}, {ENGINE} "
                f"{stamp(ae[0] if ae else None, s.zone)}, "
                f"tool {stamp(t[0] if t else None, s.zone)}")
            continue
        if not t:
            pair = nearest(opposites, pe[0])
            depth = None
            if height is not None and pair is not None and abs(pair - pe[0]) < GRAZING_PAIR:
                depth = height((pair + pe[0]) / 2)
            if depth is not None and abs(depth) <= GRAZING:
                grazing(f"both peers {stamp(pe[0], s.zone)}, the tool none; the dip "
                        f"{depth:+.4f} deg past it")
            else:
                s.fail("lost", f"{kind} at {stamp(pe[0], s.zone)} in both peers: the tool has "
                               f"none")
            continue
        d = {PYEPHEM: t[0] - pe[0], ENGINE: t[0] - ae[0]}
        for p in PEERS:
            s.diffs[kind][p].append(abs(d[p]))
        if height is not None:
            s.heights[kind].append(abs(height(t[0])))
        if max(abs(x) for x in d.values()) <= EVENT_TOLERANCE:
            continue
        what = f"{kind} at {stamp(t[0], s.zone)}: " + ", ".join(
            f"{p} {stamp(t[0] - x, s.zone)} ({x / 60:+.1f} min)" for p, x in d.items())
        if at_height(t[0]):
            grazing(f"{what}; {PYEPHEM} {height(t[0]):+.4f} deg from it there")
        else:
            s.fail("off", what)


def check_limb(s, kind, rows, peer_events, bounds, height, opposites):
    """Check 3 for one kind: each of the tool's sunrises (sunsets) against each peer's, within
    the band's tolerance. One that a peer lacks is listed; one that both lack, or both have and
    the tool lacks, fails unless it grazes: PyEphem's limb within LIMB_GRAZING of its horizon at
    the tool's instant (or at the middle of the peers' dip or peak)."""
    tool = [e for row in rows for e in tool_json.sun_limb_events(row, kind)]
    source_of = dict(tool)
    s.counts[kind] = len(tool)
    tolerance = limb_tolerance(s.latitude)
    sources = {"tool": [u for u, _ in tool],
               **{p: on_dates(v, bounds) for p, v in peer_events.items()}}
    for c in clusters(sources, LIMB_PAIRING):
        t = c.get("tool", [])
        have = {p: c[p][0] for p in PEERS if c.get(p)}
        if len(t) > 1:
            s.fail("twice", f"{kind} twice: {[stamp(u, s.zone) for u in t]}")
        if t:
            source = source_of[t[0]]
            s.limb_heights.setdefault((kind, source), []).append(height(t[0]) * 60)
            for p, v in have.items():
                d = t[0] - v
                s.limb.setdefault((kind, p, source), []).append(d)
                if abs(d) > tolerance[source] * 60:
                    s.fail("limb", f"{kind} ({source}) at {stamp(t[0], s.zone)}: {p} "
                                   f"{stamp(v, s.zone)} ({d / 60:+.1f} min, tolerance "
                                   f"{tolerance[source]})")
        if t and len(have) == len(PEERS):
            continue
        if t and have:
            missing = [p for p in PEERS if p not in have]
            s.unmatched.setdefault((kind, missing[0]), []).append(
                f"{kind} at {stamp(t[0], s.zone)}: {missing[0]} has none")
            continue
        if not t and len(have) == 1:
            (p, v), = have.items()
            s.unmatched.setdefault((kind, p), []).append(
                f"{kind} at {stamp(v, s.zone)} in {p} alone")
            continue
        if t:
            partner = [nearest(v, t[0]) for v in peer_events.values()]
            if any(v is not None and abs(v - t[0]) <= LIMB_PAIRING for v in partner):
                continue  # a peer has it just outside the dates
            depth, what = height(t[0]), f"{kind} at {stamp(t[0], s.zone)}: neither peer has one"
        else:
            v = have[PYEPHEM]
            pair = nearest(opposites, v)
            depth = height((pair + v) / 2) if pair is not None and \
                abs(pair - v) < GRAZING_PAIR else None
            what = f"{kind} at {stamp(v, s.zone)} in both peers: the tool has none"
        if depth is not None and abs(depth) <= LIMB_GRAZING:
            s.limb_grazing.append(f"{what}; {PYEPHEM}'s limb {depth:+.3f} deg from its horizon")
        else:
            s.fail("limb lost" if not t else "limb invented", what)


# --- The report ---------------------------------------------------------------------------------

def minutes(seconds):
    return "-" if seconds is None else f"{seconds / 60:.2f}"


def limb_heights(r, kind, source):
    """The range of PyEphem's limb above its own horizon at the tool's instants, arcminutes."""
    h = r.limb_heights.get((kind, source), [])
    return f"{min(h):+.1f}' to {max(h):+.1f}'" if h else "-"


def largest_and_p99(diffs):
    a = [abs(x) for x in diffs]
    return f"{minutes(max(a) if a else None)} {minutes(percentile(a, 99))}"


def summary(results):
    """The events' table (check 1) and sunrise and sunset's (check 3), minutes."""
    lines = [f"{'site':<10} {'event':<18} {'count':>6}  {PYEPHEM + ' max p99':>16}  "
             f"{'Engine max p99':>14}  {'altitude':>8}  {'peers differ':>12}  {'grazing':>7}"]
    for r in results:
        for kind in EVENT_KINDS:
            h = r.heights[kind]
            lines.append(f"{r.name:<10} {kind:<18} {r.counts[kind]:>6}  "
                         f"{largest_and_p99(r.diffs[kind][PYEPHEM]):>16}  "
                         f"{largest_and_p99(r.diffs[kind][ENGINE]):>14}  "
                         f"{(f'{max(h):.4f}' if h else '-'):>8}  "
                         f"{len(r.disagreements[kind]):>12}  {len(r.grazing[kind]):>7}")
    lines += ["", f"{'site':<10} {'event':<8} {'source':<8} {'count':>6}  "
                  f"{PYEPHEM + ' max p99':>16}  {'Engine max p99':>14}  {'tolerance':>9}  "
                  f"{'one peer':>8}  {'limb in PyEphem':>15}"]
    for r in results:
        for kind in LIMB_KINDS:
            for source in sorted({src for (k, _, src) in r.limb if k == kind}):
                d = {p: r.limb.get((kind, p, source), []) for p in PEERS}
                only = "/".join(str(len(r.unmatched.get((kind, p), []))) for p in PEERS)
                lines.append(f"{r.name:<10} {kind:<8} {source:<8} {len(d[PYEPHEM]):>6}  "
                             f"{largest_and_p99(d[PYEPHEM]):>16}  "
                             f"{largest_and_p99(d[ENGINE]):>14}  "
                             f"{limb_tolerance(r.latitude)[source]:>9}  {only:>8}  "
                             f"{limb_heights(r, kind, source):>15}")
    return "\n".join(lines)


EVENT_GROUPS = [  # the rows of the events' table in docs/accuracy.md
    ("twilights", [k for k in EVENT_KINDS if k.endswith(("dawn", "dusk"))]),
    ("sun transit", ["sun transit"]),
    ("moonrise and moonset", ["moonrise", "moonset"]),
    ("moon transit", ["moon transit"]),
]


def markdown(results):
    """The tables of docs/accuracy.md's section: sunrise and sunset per site (its latitude band),
    event and source, the largest, 99th-percentile and mean difference from each peer, tool minus
    peer, in minutes; then the other events, the largest and 99th-percentile |difference|."""
    out = ["| site | latitude | event | source | events | PyEphem largest | p99 | mean "
           "| Astronomy Engine largest | p99 | mean | tolerance | one peer only "
           "| limb in PyEphem |",
           "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"]
    for r in results:
        for kind in LIMB_KINDS:
            for i, source in enumerate(sorted({src for (k, _, src) in r.limb if k == kind})):
                cells = []
                for p in PEERS:
                    d = r.limb.get((kind, p, source), [])
                    a = [abs(x) for x in d]
                    cells += [minutes(max(a)), minutes(percentile(a, 99)),
                              f"{sum(d) / len(d) / 60:+.2f}"]
                # Counted for the kind, both sources, on its first row.
                only = " / ".join(str(len(r.unmatched.get((kind, p), []))) for p in PEERS) \
                    if i == 0 else ""
                out.append(f"| {r.name} | {r.latitude:+.1f} | {kind} | {source} | "
                           f"{len(r.limb.get((kind, PYEPHEM, source), []))} | "
                           + " | ".join(cells) + f" | {limb_tolerance(r.latitude)[source]} | "
                           f"{only} | {limb_heights(r, kind, source)} |")
    out += ["", "| site | events | count | PyEphem largest | p99 | Astronomy Engine largest | p99 "
                "| grazing | peers differ |", "|---|---|---|---|---|---|---|---|---|"]
    for r in results:
        for name, kinds in EVENT_GROUPS:
            d = {p: [x for k in kinds for x in r.diffs[k][p]] for p in PEERS}
            out.append(f"| {r.name} | {name} | {sum(r.counts[k] for k in kinds)} | "
                       + " | ".join(f"{minutes(max(d[p]))} | {minutes(percentile(d[p], 99))}"
                                    for p in PEERS)
                       + f" | {sum(len(r.grazing[k]) for k in kinds)} | "
                         f"{sum(len(r.disagreements[k]) for k in kinds)} |")
    return "\n".join(out) + "\n"


def print_cases(title, results, field):
    cases = [(r, k, d) for r in results for k in EVENT_KINDS for d in getattr(r, field)[k]]
    print(f"\n{title}: {len(cases)}")
    for r in results:
        for k in EVENT_KINDS:
            found = getattr(r, field)[k]
            for d in found[:LISTED]:
                print(f"  {r.name}: {d}")
            if len(found) > LISTED:
                print(f"  {r.name}: ... {len(found) - LISTED} more of {k}")


def main():
    args = arguments()
    sites = [x for x in SITES if not args.sites or x[0] in args.sites]
    first, last = args.years
    install_engine(args.peers, args.npm)
    jobs = [(args.tavrel, args.node, args.peers, site, first, last) for site in sites]
    with multiprocessing.Pool(min(args.jobs, len(jobs))) as pool:
        results = pool.map(check_site, jobs)
    print(f"tavrel's almanac against {PYEPHEM} and {ENGINE}, {first}-{last}: largest and "
          f"99th-percentile |tool - peer| in minutes, tolerance {EVENT_TOLERANCE / 60:.0f}; "
          f"altitude: the largest of PyEphem's body from the event's altitude at the tool's "
          f"instant, degrees")
    print(summary(results))
    print_cases(f"The peers differ by more than {EVENT_TOLERANCE / 60:.0f} min, or one lacks the "
                f"event", results, "disagreements")
    print_cases(f"Grazing (within {GRAZING} deg of the altitude, past "
                f"{EVENT_TOLERANCE / 60:.0f} min)", results, "grazing")
    print("\nSunrise and sunset that one peer lacks or has alone:")
    for r in results:
        for (k, p), v in sorted(r.unmatched.items()):
            print(f"  {r.name}: {len(v)} {k}s, {p}; e.g. {v[:2]}")
    print(f"\nSunrise and sunset grazing (PyEphem's limb within {LIMB_GRAZING} deg), that both "
          f"peers lack or only they have:")
    for r in results:
        for g in r.limb_grazing[:LISTED]:
            print(f"  {r.name}: {g}")
    if args.markdown:
        with open(args.markdown, "w") as f:
            f.write(markdown(results))
    failed = [r for r in results if r.failures]
    if failed:
        print("\nFAILED: " + ", ".join(f"{r.name} {sum(len(v) for v in r.failures.values())}"
                                        for r in failed))
        for r in failed:
            for fault, found in sorted(r.failures.items()):
                print(f"  {r.name}, {fault}: {len(found)}")
                for f in found[:FIRST_FAILURES]:
                    print(f"    {f}")
        sys.exit(1)
    print("\nalmanac: every event within the tolerance of both peers; no row contradicts them")


if __name__ == "__main__":
    main()
