"""tavrel32.local_day and local_days: the dates and clock of a time zone, by the rule of
``tavrel --tz``, checked against the tool's JSON (TAVREL_EXE); and the site arguments."""

import ctypes
import datetime as dt
import json
import math
import os
import subprocess
from zoneinfo import ZoneInfo

import numpy as np
import pytest

import tavrel32


def tool_json(*args):
    exe = os.environ.get("TAVREL_EXE")
    if not exe:
        pytest.skip("TAVREL_EXE is not set")
    return json.loads(subprocess.run([exe, *args, "--json"], check=True,
                                     capture_output=True).stdout)


def same_event(ours, theirs, where):
    if theirs is None:
        assert ours is None, where
        return
    assert ours is not None, where
    want = dt.datetime.fromisoformat(theirs["time"])
    assert ours.time == want and ours.time.utcoffset() == want.utcoffset(), where
    assert ours.raw == theirs["raw"], where
    assert ours.library_day.isoformat() == theirs["libraryDay"], where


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
    # +14:00 and a fixed tzinfo that is not a zone.
    ("2020-01-01", "2020-02-15", -157.4, 1.87, ZoneInfo("Pacific/Kiritimati"),
     ["--tz", "Pacific/Kiritimati"]),
    ("2020-06-01", "2020-06-30", -177.5, -20.0, dt.timezone(dt.timedelta(hours=-12)),
     ["--utc-offset", "-12:00"]),
])
def test_local_days_are_the_tools(first, last, lon, lat, zone, tool_zone):
    a, b = dt.date.fromisoformat(first), dt.date.fromisoformat(last)
    ours = list(tavrel32.local_days(a, b, lon, lat, zone))
    theirs = tool_json(f"{first}..{last}", "--lon", str(lon), "--lat", str(lat), *tool_zone)
    assert theirs["dates"] == "local"
    assert len(ours) == len(theirs["days"]) == (b - a).days + 1
    for o, t in zip(ours, theirs["days"]):
        where = (o.date, zone)
        assert o.date.isoformat() == t["date"]
        assert o.library_day.isoformat() == t["libraryDay"], where
        assert f"{o.moon_age:.1f}" == f"{t['moonAge']:.1f}", where
        assert o.result == t["result"], where
        for kind, key in (("sunrise", "sunrise"), ("sunset", "sunset"),
                          ("other_sunrise", "otherSunrise"), ("other_sunset", "otherSunset")):
            same_event(getattr(o, kind), t[key], (where, kind))
        for e in (o.sunrise, o.sunset, o.other_sunrise, o.other_sunset):
            if e is not None:
                assert e.time.date() == o.date and e.time.tzinfo is zone


def test_the_rare_dates_of_london_1900():
    london = ZoneInfo("Europe/London")
    feb5 = tavrel32.local_day(dt.date(1900, 2, 5), -0.1276, 51.5072, london)
    assert feb5.sunset is None and feb5.sunrise is not None and feb5.result == 1
    mar20 = tavrel32.local_day(dt.date(1900, 3, 20), -0.1276, 51.5072, london)
    assert (mar20.sunset.raw, mar20.sunset.library_day) == (3.09, dt.date(1900, 3, 21))
    assert (mar20.other_sunset.raw, mar20.other_sunset.library_day) == (27.07, dt.date(1900, 3, 20))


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
