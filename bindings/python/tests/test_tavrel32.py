"""Tests of the Python binding against the built library (TAVREL32_LIBRARY) and the golden file
(TAVREL32_GOLDEN, the exact bits every build of the library gives)."""

import ctypes
import datetime as dt
import math
import os
import struct

import pytest

import tavrel32

UTC9 = dt.timezone(dt.timedelta(hours=9))


def at(y, mo, d, h, mi):
    return dt.datetime(y, mo, d, h, mi, tzinfo=UTC9)


@pytest.mark.parametrize("name, date, lon, lat, age, rise, sset", [
    ("Tokyo2020Jun21", dt.date(2020, 6, 21), 139.6917, 35.6895, 0.3,
     at(2020, 6, 21, 4, 26), at(2020, 6, 21, 19, 0)),
    ("Tokyo2020Dec21", dt.date(2020, 12, 21), 139.6917, 35.6895, 6.1,
     at(2020, 12, 21, 6, 47), at(2020, 12, 21, 16, 32)),
    ("DefaultSite2000Jan01", dt.date(2000, 1, 1), None, None, 24.0,
     at(2000, 1, 1, 6, 52), at(2000, 1, 1, 16, 38)),
    # 26.04 is 02:04 on the next day, UTC+9.
    ("London1900Feb12", dt.date(1900, 2, 12), -0.1276, 51.5072, 12.3,
     at(1900, 2, 12, 16, 17), at(1900, 2, 13, 2, 4)),
    # -5.28 is 5 h 28 min before the day's midnight.
    ("GrazingSunriseNegative2000Jun21", dt.date(2000, 6, 21), 10, 66.56058, 18.8,
     at(2000, 6, 20, 18, 32), None),
])
def test_worked_days(name, date, lon, lat, age, rise, sset):
    d = tavrel32.day(date, lon, lat)
    assert d.ok and d.raw[0] == 1, name
    assert d.moon_age == age
    assert d.sunrise == rise
    assert d.sunrise.utcoffset() == dt.timedelta(hours=9)
    if sset is not None:
        assert d.sunset == sset


def test_london_sunset_raw_is_26_04_and_lands_on_the_next_day():
    d = tavrel32.day(dt.date(1900, 2, 12), -0.1276, 51.5072)
    assert d.raw[3] == 26.04
    assert d.sunset.isoformat() == "1900-02-13T02:04:00+09:00"


@pytest.mark.parametrize("date, age", [(dt.date(2020, 6, 21), 0.3), (dt.date(2020, 12, 21), 6.1)])
def test_polar_day_and_night_keep_the_moon_age(date, age):
    d = tavrel32.day(date, 0, 70)
    assert not d.ok
    assert d.moon_age == age
    assert d.sunrise is None and d.sunset is None
    assert d.raw[0] == 0 and math.isnan(d.raw[2]) and math.isnan(d.raw[3])


def test_nan_through_the_raw_call_is_a_failed_day_with_nothing_stored():
    # The raw function keeps the library's rule; day() refuses NaN (test_local.py's site table).
    kept = -1234.5
    age, rise, sset = (ctypes.c_double(kept) for _ in range(3))
    r = tavrel32.SYUTUBOTU(36526.0, 0.0, math.nan, ctypes.byref(age), ctypes.byref(rise),
                           ctypes.byref(sset))
    assert r == 0 and (age.value, rise.value, sset.value) == (kept, kept, kept)


def test_misuse_raises():
    with pytest.raises(TypeError):
        tavrel32.day(36526, 0, 0)
    with pytest.raises(ValueError):
        list(tavrel32.days(dt.date(2020, 1, 2), dt.date(2020, 1, 1)))


def test_a_range_of_days_is_each_day_in_order():
    got = list(tavrel32.days(dt.date(2020, 2, 27), dt.date(2020, 3, 2), 139.6917, 35.6895))
    assert [d.date for d in got] == [dt.date(2020, 2, 27) + dt.timedelta(n) for n in range(5)]
    assert got[2].date == dt.date(2020, 2, 29)
    assert all(d == tavrel32.day(d.date, 139.6917, 35.6895) for d in got)


def bits(v):
    return struct.unpack("<Q", struct.pack("<d", v))[0]


def golden_entries():
    with open(os.environ["TAVREL32_GOLDEN"]) as f:
        for line in f:
            if line.startswith("#"):
                continue
            t = line.split()
            inputs = [struct.unpack(">d", bytes.fromhex(x))[0] for x in t[1:4]]
            outputs = [None if x in "*-" else int(x, 16) for x in t[5:8]]
            yield t[0], inputs, int(t[4]), outputs


def test_raw_values_are_the_golden_bits_through_both_the_raw_call_and_day():
    checked_by_day = 0
    for name, (date, lon, lat), result, outputs in golden_entries():
        kept = -1234.5
        age, rise, sset = (ctypes.c_double(kept) for _ in range(3))
        r = tavrel32.SYUTUBOTU(date, lon, lat, ctypes.byref(age), ctypes.byref(rise),
                               ctypes.byref(sset))
        direct = (age.value, rise.value, sset.value)
        assert r == result, name
        for want, got in zip(outputs, direct):
            if want is not None:
                assert bits(got) == want, (name, date, lon, lat)
        if not (-180 <= lon <= 180 and -90 <= lat <= 90):
            # out of range or NaN: the raw call takes the library's rule, day() refuses it
            with pytest.raises(ValueError, match="longitude" if not -180 <= lon <= 180
                               else "latitude"):
                tavrel32.day(dt.date(2000, 1, 1), lon, lat)
        elif math.isfinite(date) and date == math.floor(date) and -693593 <= date <= 2958465:
            # the library's 0, "the default site", is None to day() (its 0 is Greenwich)
            d = tavrel32.day(dt.date.fromordinal(int(date) + 693594), None if lon == 0 else lon,
                             None if lat == 0 else lat)
            assert d.raw[0] == r
            for k in range(3):
                if direct[k] != kept:
                    assert bits(d.raw[k + 1]) == bits(direct[k]), (name, k)
                else:
                    assert math.isnan(d.raw[k + 1])
            checked_by_day += 1
    assert checked_by_day > 500


@pytest.mark.parametrize("pointer_size, folder", [(4, "x86"), (8, "x64")])
def test_on_windows_the_dll_of_the_interpreters_bitness_comes_first(monkeypatch, pointer_size,
                                                                    folder):
    # The Windows wheels hold x86/Tavrel32.dll or x64/Tavrel32.dll inside the package (and the
    # almanac's library beside it).
    monkeypatch.setattr(tavrel32.sys, "platform", "win32")
    monkeypatch.setattr(tavrel32.struct, "calcsize", lambda fmt: pointer_size)
    here = os.path.dirname(os.path.abspath(tavrel32.__file__))
    for stem in ("Tavrel32", "Tavrel32Almanac"):
        assert tavrel32._beside_package(stem) == [os.path.join(here, folder, f"{stem}.dll"),
                                                  os.path.join(here, f"{stem}.dll")]
        assert tavrel32._on_the_system(stem) == [f"{stem}.dll"]
