"""tavrel32.local_day and local_days: the dates and clock of a time zone, by the rule of
``tavrel --tz ZONE`` (the library's values where sound, else its solar model's), checked against
the tool's JSON (TAVREL_EXE); the computer's own zone for tz=None; and the site arguments of
every friendly function."""

import ctypes
import datetime as dt
import json
import math
import os
import pickle
import subprocess
import sys
from zoneinfo import ZoneInfo

import numpy as np
import pytest

import tavrel32


def tool_json(*args):
    """The tool's JSON by its default rule, which local_days follows: each date's crossings of
    the library's solar model, the library's value taken where one of its days gives it within
    a minute."""
    exe = os.environ.get("TAVREL_EXE")
    if not exe:
        pytest.skip("TAVREL_EXE is not set")
    return json.loads(subprocess.run([exe, *args, "--json"], check=True,
                                     capture_output=True).stdout)


def library_day(iso):
    """The tool's library day as the binding gives it: None past datetime's 9999-12-31 (and
    for the model's values, which have none)."""
    return None if iso is None or len(iso.split("-")[0]) > 4 else dt.date.fromisoformat(iso)


# The dates whose every instant datetime holds in UTC (offsets are under a day either way).
INNER_DATES = (dt.date(1, 1, 2), dt.date(9999, 12, 30))
# Days of the Gregorian calendar's 400-year cycle: a year the tool writes beyond datetime's
# (0000 east of UTC on 0001-01-01, 10000 west of it on 9999-12-31) is read 400 years inward.
DAYS_PER_400_YEARS = 146097
EPOCH = dt.datetime(1970, 1, 1)


def utc_seconds(text):
    """Seconds since 1970 of the tool's "utc" (0000-12-31T22:00:00Z, 10000-01-01T06:56:00Z)."""
    year, rest = text.split("-", 1)
    shift = 400 if int(year) < 1 else -400 if int(year) > 9999 else 0
    inward = dt.datetime.fromisoformat(f"{int(year) + shift:04d}-{rest[:-1]}")
    return (inward - EPOCH) // dt.timedelta(seconds=1) - shift // 400 * DAYS_PER_400_YEARS * 86400


def seconds_since_1970(time):
    """An aware datetime's instant, counted from its wall time and offset (its UTC instant may
    lie outside datetime's range)."""
    return ((time.replace(tzinfo=None) - EPOCH) - time.utcoffset()) // dt.timedelta(seconds=1)


def same_event(ours, theirs, where):
    """An event against the tool's: its instant to the second ("utc"; the tool's local "time"
    is rounded to the minute), the offset in force, its source, raw value and library day."""
    if theirs is None:
        assert ours is None, where
        return
    assert ours is not None, where
    assert seconds_since_1970(ours.time) == utc_seconds(theirs["utc"]), where
    assert ours.time.utcoffset() == dt.datetime.fromisoformat(theirs["time"]).utcoffset(), where
    assert ours.source == theirs["source"], where
    assert ours.raw == theirs["raw"], where
    assert ours.library_day == library_day(theirs["libraryDay"]), where


@pytest.mark.parametrize("first, last, lon, lat, zone, tool_zone", [
    # New York's evenings from the library's next day.
    ("2020-06-01", "2020-07-31", -74.006, 40.7128, ZoneInfo("America/New_York"),
     ["--tz", "America/New_York"]),
    # London 1900: a date without a sunset (Feb 5) and one with two (Mar 20).
    ("1900-02-01", "1900-03-31", -0.1276, 51.5072, ZoneInfo("Europe/London"),
     ["--tz", "Europe/London"]),
    # London across both changes of the clock.
    ("2021-03-20", "2021-11-05", -0.1276, 51.5072, ZoneInfo("Europe/London"),
     ["--tz", "Europe/London"]),
    # Tromsø into its polar day: a sunrise with no sunset, sunsets after midnight.
    ("2019-05-10", "2019-06-05", 18.9553, 69.6492, ZoneInfo("Europe/Oslo"),
     ["--tz", "Europe/Oslo"]),
    # Tromsø into and out of its polar night, and out of its polar day.
    ("2020-11-15", "2021-01-31", 18.9553, 69.6492, ZoneInfo("Europe/Oslo"),
     ["--tz", "Europe/Oslo"]),
    ("2020-07-15", "2020-08-05", 18.9553, 69.6492, ZoneInfo("Europe/Oslo"),
     ["--tz", "Europe/Oslo"]),
    # Berlin's winter: the library's evening search finds the day before's sunset for weeks, so
    # the model gives those dates' sunsets; the clock goes back on 2026-10-25.
    ("2026-10-20", "2027-02-28", 13.405, 52.52, ZoneInfo("Europe/Berlin"),
     ["--tz", "Europe/Berlin"]),
    # Samoa showed 1892-07-04 twice (from +12:33:04 to -11:26:56): two sunrises and sunsets.
    ("1892-07-01", "1892-07-07", -171.76, -13.83, ZoneInfo("Pacific/Apia"),
     ["--tz", "Pacific/Apia"]),
    # Sydney across its change of the clock, south of the equator; a zone given by name.
    ("2021-03-25", "2021-04-10", 151.2093, -33.8688, "Australia/Sydney",
     ["--tz", "Australia/Sydney"]),
    # +14:00 and a fixed tzinfo that is not a zone.
    ("2020-01-01", "2020-02-15", -157.4, 1.87, ZoneInfo("Pacific/Kiritimati"),
     ["--tz", "Pacific/Kiritimati"]),
    ("2020-06-01", "2020-06-30", -177.5, -20.0, dt.timezone(dt.timedelta(hours=-12)),
     ["--utc-offset", "-12:00"]),
])
def test_local_days_are_the_tools(first, last, lon, lat, zone, tool_zone):
    same_as_the_tool(first, last, lon, lat, zone, tool_zone)


def same_as_the_tool(first, last, lon, lat, zone, tool_zone, library_values=False):
    """local_days from first to last compared value for value with the tool's; its JSON (with
    library_values, the tool's --library-values)."""
    a, b = dt.date.fromisoformat(first), dt.date.fromisoformat(last)
    ours = list(tavrel32.local_days(a, b, lon, lat, zone, library_values=library_values))
    theirs = tool_json(f"{first}..{last}", "--lon", str(lon), "--lat", str(lat), *tool_zone,
                       *(["--library-values"] if library_values else []))
    assert len(ours) == (b - a).days + 1 and ours[0].date == a
    same_local_days(ours, theirs, zone, library_values)
    return theirs


def same_local_days(ours, theirs, zone, library_values):
    """LocalDays against the tool's JSON for the same dates, value for value."""
    assert (theirs["dates"], theirs["values"]) == \
        ("local", "library" if library_values else "almanac")
    assert len(ours) == len(theirs["days"])
    for o, t in zip(ours, theirs["days"]):
        where = (o.date, zone)
        assert o.date.isoformat() == t["date"]
        assert o.library_day == library_day(t["libraryDay"]), where
        assert f"{o.moon_age:.1f}" == f"{t['moonAge']:.1f}", where
        assert o.result == t["result"], where
        assert len(t["sunrises"]) <= 2 and len(t["sunsets"]) <= 2, where  # all of them here
        for kind, key in (("sunrise", "sunrise"), ("sunset", "sunset"),
                          ("other_sunrise", "otherSunrise"), ("other_sunset", "otherSunset")):
            same_event(getattr(o, kind), t[key], (where, kind))
        for e in (o.sunrise, o.sunset, o.other_sunrise, o.other_sunset):
            if e is not None:
                assert e.time.date() == o.date, where
                # the library's offset is Python's too, where datetime holds the UTC instant
                if isinstance(zone, dt.tzinfo) and INNER_DATES[0] <= o.date <= INNER_DATES[1]:
                    assert e.time.astimezone(zone).utcoffset() == e.time.utcoffset(), where


# The first and last dates datetime holds. East of UTC (Tokyo, +14:00) the first date's
# morning is before 0001-01-01 00:00 UTC; west of it (New York, -12:00) the last date's noon and
# evening come from the library's 10000-01-01, past datetime; at +14:00 the instant of 12:00 UTC
# on 9999-12-31, whose offset picks the date's library day, is on 10000-01-01 of that clock.
@pytest.mark.parametrize("first, last, lon, lat, zone, tool_zone", [
    ("0001-01-01", "0001-01-04", 139.6917, 35.6895, ZoneInfo("Asia/Tokyo"),
     ["--tz", "Asia/Tokyo"]),
    ("0001-01-01", "0001-01-04", -157.4, 1.87, dt.timezone(dt.timedelta(hours=14)),
     ["--utc-offset", "+14:00"]),
    ("0001-01-01", "0001-01-04", -177.5, -20.0, dt.timezone(dt.timedelta(hours=-12)),
     ["--utc-offset", "-12:00"]),
    ("9999-12-28", "9999-12-31", -74.006, 40.7128, ZoneInfo("America/New_York"),
     ["--tz", "America/New_York"]),
    ("9999-12-28", "9999-12-31", -177.5, -20.0, dt.timezone(dt.timedelta(hours=-12)),
     ["--utc-offset", "-12:00"]),
    ("9999-12-28", "9999-12-31", -157.4, 1.87, ZoneInfo("Pacific/Kiritimati"),
     ["--tz", "Pacific/Kiritimati"]),
    ("9999-12-28", "9999-12-31", -157.4, 1.87, dt.timezone(dt.timedelta(hours=14)),
     ["--utc-offset", "+14:00"]),
])
def test_the_first_and_last_dates_are_the_tools(first, last, lon, lat, zone, tool_zone):
    same_as_the_tool(first, last, lon, lat, zone, tool_zone)


# The library's values alone (tavrel --library-values): dates with none of a kind and dates
# with two, the shown one first, where its days' searches find another date's event.
@pytest.mark.parametrize("first, last, lon, lat, zone, tool_zone", [
    # London 1900: Feb 5 has no sunset, Mar 20 two (raw 3.09 of Mar 21 and 27.07 of Mar 20).
    ("1900-02-01", "1900-03-31", -0.1276, 51.5072, ZoneInfo("Europe/London"),
     ["--tz", "Europe/London"]),
    # New York 2021, both changes of the clock: each evening from the library's next day.
    ("2021-01-01", "2021-12-31", -74.006, 40.7128, ZoneInfo("America/New_York"),
     ["--tz", "America/New_York"]),
    # Tromsø into its polar day and out of its polar night.
    ("2019-05-10", "2019-06-05", 18.9553, 69.6492, ZoneInfo("Europe/Oslo"),
     ["--tz", "Europe/Oslo"]),
    ("2020-11-15", "2021-01-31", 18.9553, 69.6492, "Europe/Oslo", ["--tz", "Europe/Oslo"]),
    # Berlin's winter evenings, whose library values are the day before's sunsets.
    ("2026-10-20", "2027-02-28", 13.405, 52.52, ZoneInfo("Europe/Berlin"),
     ["--tz", "Europe/Berlin"]),
    # Kiritimati skipped 1994-12-31 (from -10:00 to +14:00).
    ("1994-12-25", "1995-01-05", -157.4, 1.87, ZoneInfo("Pacific/Kiritimati"),
     ["--tz", "Pacific/Kiritimati"]),
])
def test_library_values_are_the_tools(first, last, lon, lat, zone, tool_zone):
    theirs = same_as_the_tool(first, last, lon, lat, zone, tool_zone, library_values=True)
    # The cases hold dates where the rule matters: one with two of a kind, one with none.
    counts = {len(t[k]) for t in theirs["days"] if not t["polar"] and not t["skipped"]
              for k in ("sunrises", "sunsets")}
    if "Europe/London" in tool_zone:
        assert counts == {0, 1, 2}, counts


def test_library_values_give_the_shown_value_first_and_the_other_after():
    london = ZoneInfo("Europe/London")
    feb5 = tavrel32.local_day(dt.date(1900, 2, 5), -0.1276, 51.5072, london, library_values=True)
    assert feb5.sunset is None and feb5.other_sunset is None
    assert feb5.sunrise.raw == 16.33
    mar20 = tavrel32.local_day(dt.date(1900, 3, 20), -0.1276, 51.5072, london,
                               library_values=True)
    # both from the library: Mar 21's 3.09 (within its day, so the one a one-line view shows)
    # first, though it happens two minutes after Mar 20's own 27.07 (past its 24:00)
    assert (mar20.sunset.raw, mar20.sunset.library_day) == (3.09, dt.date(1900, 3, 21))
    assert (mar20.other_sunset.raw, mar20.other_sunset.library_day) == \
        (27.07, dt.date(1900, 3, 20))
    assert {mar20.sunset.source, mar20.other_sunset.source} == {"library"}
    # by default the model's one sunset of the date instead
    assert tavrel32.local_day(dt.date(1900, 3, 20), -0.1276, 51.5072, london).sunset.source == \
        "model"


def test_the_last_date_west_of_utc_takes_the_librarys_10000_01_01():
    ny = ZoneInfo("America/New_York")
    d = tavrel32.local_day(dt.date(9999, 12, 31), -74.006, 40.7128, ny)
    assert d.library_day is None and d.moon_age == 0.1 and d.result == 1  # that day's
    assert (d.sunset.time.isoformat(), d.sunset.raw, d.sunset.library_day) == \
        ("9999-12-31T17:11:00-05:00", 7.11, None)
    assert d.sunrise.library_day == dt.date(9999, 12, 31)
    first = tavrel32.local_day(dt.date(1, 1, 1), 139.6917, 35.6895, ZoneInfo("Asia/Tokyo"))
    assert first.sunrise.time.utcoffset() == dt.timedelta(hours=9, minutes=18, seconds=59)
    assert first.sunrise.time < dt.datetime(1, 1, 1, 9, 18, 59, tzinfo=ZoneInfo("Asia/Tokyo"))


def as_text(days):
    """Every value of LocalDay objects as text, each time with its offset."""
    def event(e):
        return None if e is None else [e.time.isoformat(), e.source, e.raw, str(e.library_day)]
    return [[str(d.date), str(d.library_day), d.moon_age, d.result, event(d.sunrise),
             event(d.sunset), event(d.other_sunrise), event(d.other_sunset)] for d in days]


# tz=None in a process whose TZ is the zone gives what the zone gives: across a change of the
# clock (north and south) and at +14:00 on the last dates, whatever the machine's own zone.
@pytest.mark.parametrize("zone, first, last, lon, lat", [
    ("America/New_York", "2021-11-01", "2021-11-10", -74.006, 40.7128),
    ("Australia/Sydney", "2021-03-30", "2021-04-08", 151.2093, -33.8688),
    ("Pacific/Kiritimati", "9999-12-28", "9999-12-31", -157.4, 1.87),
])
def test_tz_none_is_the_computers_own_zone(zone, first, last, lon, lat):
    code = ("import datetime as dt, pickle, sys, tavrel32\n"
            "a, b = (dt.date.fromisoformat(v) for v in sys.argv[1:3])\n"
            "lon, lat = float(sys.argv[3]), float(sys.argv[4])\n"
            "days = list(tavrel32.local_days(a, b, lon, lat, None))\n"
            "sys.stdout.buffer.write(pickle.dumps(days))\n")
    out = subprocess.run([sys.executable, "-c", code, first, last, str(lon), str(lat)],
                         env=dict(os.environ, TZ=zone), check=True, capture_output=True).stdout
    a, b = dt.date.fromisoformat(first), dt.date.fromisoformat(last)
    want = as_text(tavrel32.local_days(a, b, lon, lat, ZoneInfo(zone)))
    assert as_text(pickle.loads(out)) == want
    offsets = {e[0][-6:] for d in want for e in d[4:6] if e}
    assert len(offsets) == (1 if zone == "Pacific/Kiritimati" else 2), offsets


def test_the_model_fills_in_what_the_librarys_days_miss_in_london_1900():
    # With the library's values alone, Feb 5 has no sunset (its days give Feb 4's and Feb 6's)
    # and Mar 20 two (raw 3.09 of Mar 21 and 27.07 of Mar 20, each minutes off the Sun's
    # crossing); by the tool's rule each date has the one sunset the model finds on it.
    london = ZoneInfo("Europe/London")
    feb5 = tavrel32.local_day(dt.date(1900, 2, 5), -0.1276, 51.5072, london)
    assert (feb5.sunrise.source, feb5.sunrise.raw, feb5.sunrise.library_day) == \
        ("library", 16.33, dt.date(1900, 2, 5))
    assert (feb5.sunset.source, feb5.sunset.raw, feb5.sunset.library_day) == ("model", None, None)
    assert feb5.sunset.time.isoformat() == "1900-02-05T16:56:49+00:00"
    mar20 = tavrel32.local_day(dt.date(1900, 3, 20), -0.1276, 51.5072, london)
    assert mar20.sunset.time.isoformat() == "1900-03-20T18:12:58+00:00"
    assert mar20.sunset.source == "model" and mar20.other_sunset is None


def direct(date, lon, lat):
    age, rise, sset = (ctypes.c_double(math.nan) for _ in range(3))
    r = tavrel32.SYUTUBOTU(tavrel32.ole_date(date), lon, lat, ctypes.byref(age),
                           ctypes.byref(rise), ctypes.byref(sset))
    return r, age.value, rise.value, sset.value


def test_none_is_the_default_site_and_zero_is_greenwich_and_the_equator():
    date = dt.date(2020, 3, 20)
    default = tavrel32.day(date)
    assert default.raw == direct(date, 0, 0)  # the library's own default
    assert (default.longitude, default.latitude) == (tavrel32.DEFAULT_LONGITUDE,
                                                     tavrel32.DEFAULT_LATITUDE)
    zero = tavrel32.day(date, 0, 0)
    assert zero.raw == direct(date, 5e-324, 1.43e-322)
    assert (zero.longitude, zero.latitude) == (0.0, 0.0)
    assert zero.sunrise_raw == 15.04  # 06:04 at the equator on Greenwich, in UTC+9
    half = tavrel32.day(date, None, 0)  # a coordinate left out keeps the default site's
    assert half.raw == direct(date, tavrel32.DEFAULT_LONGITUDE, 1.43e-322)
    a = tavrel32.compute(np.datetime64("2020-03-20"), 0, 0)
    assert (a.sunrise_raw, a.sunset_raw) == (zero.sunrise_raw, zero.sunset_raw)


def test_raw_values_have_the_same_names_as_in_the_arrays_and_the_tool():
    d = tavrel32.day(dt.date(1900, 2, 12), -0.1276, 51.5072)
    a = tavrel32.compute(np.datetime64("1900-02-12"), -0.1276, 51.5072)
    assert (d.result, d.sunrise_raw, d.sunset_raw) == (1, a.sunrise_raw, a.sunset_raw)
    assert d.sunset_raw == 26.04


DATE = dt.date(2020, 6, 21)
UTC = dt.timezone.utc

# Each friendly function with a site (longitude, latitude).
FRIENDLY = {
    "day": lambda lon, lat: tavrel32.day(DATE, lon, lat),
    "days": lambda lon, lat: tavrel32.days(DATE, DATE, lon, lat),  # raises before iterating
    "local_day": lambda lon, lat: tavrel32.local_day(DATE, lon, lat, UTC),
    "local_days": lambda lon, lat: tavrel32.local_days(DATE, DATE, lon, lat, UTC),
    "compute": lambda lon, lat: tavrel32.compute(np.datetime64(DATE), lon, lat),
    "compute, one of three": lambda lon, lat: tavrel32.compute(
        np.datetime64(DATE), [10.0, lon, 20.0], np.array([[30.0], [lat]])),
}


# The tool's bounds, both included; NaN and the infinities are outside. The raw SYUTUBOTU takes
# such a coordinate as the library's default site's (the golden file holds those cases).
@pytest.mark.parametrize("function", FRIENDLY)
@pytest.mark.parametrize("lon, lat, name, bounds", [
    (181.0, 35.0, "longitude", "-180 to 180"),
    (-180.0001, 35.0, "longitude", "-180 to 180"),
    (math.inf, 35.0, "longitude", "-180 to 180"),
    (math.nan, 35.0, "longitude", "-180 to 180"),
    (139.0, 91.0, "latitude", "-90 to 90"),
    (139.0, -90.0001, "latitude", "-90 to 90"),
    (139.0, -math.inf, "latitude", "-90 to 90"),
    (139.0, math.nan, "latitude", "-90 to 90"),
])
def test_a_coordinate_out_of_range_raises_naming_it_and_its_range(function, lon, lat, name,
                                                                  bounds):
    with pytest.raises(ValueError, match=rf"^{name} .*expected degrees from {bounds}"):
        FRIENDLY[function](lon, lat)


@pytest.mark.parametrize("function", FRIENDLY)
def test_the_bounds_themselves_are_sites(function):
    for lon, lat in ((180.0, 90.0), (-180.0, -90.0)):
        FRIENDLY[function](lon, lat)
    pole = tavrel32.day(DATE, 180.0, 90.0)
    assert pole.result == 0 and pole.moon_age == 0.3  # the pole fails; the default site would not
    assert tavrel32.day(DATE, -180.0, 45.0).raw == direct(DATE, -180.0, 45.0)
