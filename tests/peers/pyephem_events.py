"""PyEphem's events at one site over a span, for check_almanac_peers.py: the same structure as
astronomy_engine_events.js writes.

PyEphem 4.1's own rising and setting search (next_rising, next_setting) can loop for ever at high
latitudes (its issues #232, #258 and #266: the Moon at 72 N, the Sun at 69 N), so the crossings of
PyEphem's altitudes are found here by crossings.py; the transits are PyEphem's next_transit and
next_antitransit. The definitions are PyEphem's:
  sunrise and sunset: its defaults, pressure 1010 mbar, 15 degrees C, horizon 0, the upper limb,
    which next_rising reaches with the centre at unrefract(1010, 15, -radius) below the
    geometric horizon: about 53', refraction taken at the centre's apparent altitude (-16');
  moonrise and moonset: the upper limb on a horizon lowered by a fixed 34' (pressure 0, horizon
    -0:34), the tool's own definition and Astronomy Engine's;
  twilights: the centre at -6, -12, -18 degrees, no refraction.
Altitudes are topocentric (elevation 0) and geometric; instants are unix seconds.
"""

import math

import ephem

from crossings import crossings

UNIX_EPOCH = ephem.Date("1970/1/1")   # PyEphem's day count at 1970-01-01 00:00 UT
SECONDS_PER_DAY = 86400
PRESSURE = 1010                       # mbar, PyEphem's default, for sunrise and sunset
TEMPERATURE = 15                      # degrees C, PyEphem's default
MOON_REFRACTION = 34 / 60             # degrees the Moon's horizon is lowered by
TWILIGHT_DEPTHS = {"civil": 6, "nautical": 12, "astronomical": 18}  # degrees below the horizon
# The altitude's slope is at most the Earth's turn times cos(latitude) (the azimuth's sine at
# most 1), plus the body's own motion in declination and, for the Moon, the change of its
# parallax and semi-diameter with altitude and distance. Degrees per hour.
EARTH_TURN = 15.05
SUN_OWN_MOTION = 0.05
MOON_OWN_MOTION = 0.6
SAMPLE_STEP = 7200                    # seconds between samples of the altitudes
STEP_AFTER_EVENT = 1.0 / 1440         # days: a transit is searched on from a minute after one


def unix_of(date):
    return (float(date) - UNIX_EPOCH) * SECONDS_PER_DAY


def date_of(unix):
    return ephem.Date(unix / SECONDS_PER_DAY + UNIX_EPOCH)


def observer(longitude, latitude):
    o = ephem.Observer()
    o.lon, o.lat = math.radians(longitude), math.radians(latitude)
    o.elevation = 0
    o.pressure = 0
    o.temp = TEMPERATURE
    return o


def transits(o, search, body, first, last):
    """Every instant in [first, last) of o.next_transit or o.next_antitransit."""
    out = []
    t, end = date_of(first), date_of(last)
    while True:
        t = getattr(o, search)(body, start=t)
        if t >= end:
            return out
        out.append(unix_of(t))
        t = ephem.Date(t + STEP_AFTER_EVENT)


def sun_altitude(o, sun, unix):
    o.date = date_of(unix)
    sun.compute(o)
    return math.degrees(sun.alt)


class Heights:
    """How far, in degrees, the Sun and the Moon stand above the altitude of each crossing at
    the site: zero at the event, positive after a rise, dawn or before a set, dusk."""

    def __init__(self, longitude, latitude):
        self.o = observer(longitude, latitude)
        self.sun_body, self.moon_body = ephem.Sun(), ephem.Moon()

    def sun(self, u):
        """[the limb's, then each twilight's] at unix seconds u."""
        o, sun = self.o, self.sun_body
        o.date = date_of(u)
        sun.compute(o)
        h = math.degrees(sun.alt)
        # PyEphem's own target for the centre: the limb at the refracted horizon.
        limb = math.degrees(ephem.unrefract(PRESSURE, TEMPERATURE, -sun.radius))
        return [h - limb] + [h + d for d in TWILIGHT_DEPTHS.values()]

    def moon(self, u):
        o, moon = self.o, self.moon_body
        o.date = date_of(u)
        moon.compute(o)
        return [math.degrees(moon.alt + moon.radius) + MOON_REFRACTION]

    def of(self, kind):
        """The function of unix seconds for one event kind ("civil dawn", "moonset"), or None
        for a transit."""
        if kind in ("moonrise", "moonset"):
            return lambda u: self.moon(u)[0]
        for i, name in enumerate(TWILIGHT_DEPTHS):
            if kind.startswith(name + " "):
                return lambda u: self.sun(u)[1 + i]
        if kind in ("sunrise", "sunset"):
            return lambda u: self.sun(u)[0]
        return None


def events(longitude, latitude, first, last, altitudes_at=()):
    heights = Heights(longitude, latitude)
    o, sun, moon = heights.o, heights.sun_body, heights.moon_body
    turn = EARTH_TURN * math.cos(math.radians(latitude))
    sun_slope = (turn + SUN_OWN_MOTION) / 3600
    moon_slope = (turn + MOON_OWN_MOTION) / 3600
    count = 1 + len(TWILIGHT_DEPTHS)
    suns = crossings(heights.sun, count, first, last, SAMPLE_STEP, [sun_slope] * count)
    (moons,) = crossings(heights.moon, 1, first, last, SAMPLE_STEP, [moon_slope])
    ups = lambda found, rising: [u for u, r in found if r == rising]
    out = {"sunrise": ups(suns[0], True), "sunset": ups(suns[0], False),
           "moonrise": ups(moons, True), "moonset": ups(moons, False),
           "sun transit": transits(o, "next_transit", sun, first, last),
           "moon transit": transits(o, "next_transit", moon, first, last)}
    for kind, found in zip(TWILIGHT_DEPTHS, suns[1:]):
        out[f"{kind} dawn"] = ups(found, True)
        out[f"{kind} dusk"] = ups(found, False)
    antitransits = transits(o, "next_antitransit", sun, first, last)
    return {
        "events": out,
        "sunTransits": [[u, sun_altitude(o, sun, u)] for u in out["sun transit"]],
        "sunAntitransits": [[u, sun_altitude(o, sun, u)] for u in antitransits],
        "sunAltitudes": [sun_altitude(o, sun, u) for u in altitudes_at],
    }
