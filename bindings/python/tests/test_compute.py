"""tavrel32.compute: NumPy arrays of days and sites, every element bit for bit one SYUTUBOTU call,
through the library's array function and through single calls alike."""

import ctypes
import datetime as dt
import math
import os
import struct
import subprocess
import sys

import numpy as np
import pytest

import tavrel32


def bits(v):
    return struct.unpack("<Q", struct.pack("<d", v))[0]


def direct(date, lon, lat):
    """One SYUTUBOTU call with NaN in every slot beforehand."""
    age, rise, sset = (ctypes.c_double(math.nan) for _ in range(3))
    r = tavrel32.SYUTUBOTU(date, lon, lat, ctypes.byref(age), ctypes.byref(rise),
                           ctypes.byref(sset))
    return r, age.value, rise.value, sset.value


def golden_inputs():
    with open(os.environ["TAVREL32_GOLDEN"]) as f:
        rows = [line.split() for line in f if not line.startswith("#")]
    return np.array([[struct.unpack(">d", bytes.fromhex(x))[0] for x in t[1:4]] for t in rows])


def in_range(inputs):
    return (np.abs(inputs[:, 1]) <= 180) & (np.abs(inputs[:, 2]) <= 90)


@pytest.mark.parametrize("use_array_function", [True, False])
def test_every_golden_input_is_one_direct_call_bit_for_bit(use_array_function):
    inputs = golden_inputs()
    inputs = inputs[in_range(inputs)]  # the others raise (the next test)
    # The library's 0, "the default site", is the default site's own value to compute() (its 0
    # is Greenwich or the equator).
    lons = np.where(inputs[:, 1] == 0, tavrel32.DEFAULT_LONGITUDE, inputs[:, 1])
    lats = np.where(inputs[:, 2] == 0, tavrel32.DEFAULT_LATITUDE, inputs[:, 2])
    a = tavrel32.compute(inputs[:, 0], lons, lats, use_array_function=use_array_function)
    assert a.ok.shape == (len(inputs),)
    for i, (date, lon, lat) in enumerate(inputs):
        r, age, rise, sset = direct(date, lon, lat)
        assert a.ok[i] == (r == 1), i
        for got, want in ((a.moon_age[i], age), (a.sunrise_raw[i], rise), (a.sunset_raw[i], sset)):
            # NaN stays NaN where the call stored nothing.
            assert bits(got) == bits(want), (i, date, lon, lat)


def test_a_golden_site_out_of_range_raises_naming_its_coordinate():
    # The raw call takes such a site as the library's default (the golden file pins that);
    # compute() refuses it, alone or among sites in range.
    inputs = golden_inputs()
    outside = inputs[~in_range(inputs)]
    assert len(outside) > 0
    for date, lon, lat in outside:
        name = "latitude" if abs(lon) <= 180 else "longitude"
        with pytest.raises(ValueError, match=name):
            tavrel32.compute(date, lon, lat)
        with pytest.raises(ValueError, match=rf"{name} .* \(at index \(1,\)\)"):
            tavrel32.compute([date, date], [1.0, lon], [1.0, lat])


def test_the_library_has_the_array_function():
    assert tavrel32._days is not None


def test_arguments_broadcast_and_each_element_is_day():
    dates = np.array(["2020-03-20", "2020-06-21", "2020-12-21"], dtype="datetime64[D]")[:, None]
    lats = np.array([-45.0, 0.5, 35.6895, 69.65])
    a = tavrel32.compute(dates, 139.6917, lats)
    assert a.ok.shape == a.sunrise.shape == (3, 4)
    for i in range(3):
        for j in range(4):
            d = tavrel32.day(dates[i, 0].astype(dt.date), 139.6917, lats[j])
            assert a.ok[i, j] == d.ok
            assert bits(a.moon_age[i, j]) == bits(d.raw[1])
            assert bits(a.sunrise_raw[i, j]) == bits(d.raw[2])
            if d.ok:
                assert a.sunrise[i, j] == np.datetime64(d.sunrise.replace(tzinfo=None), "m")
                assert a.sunset[i, j] == np.datetime64(d.sunset.replace(tzinfo=None), "m")
            else:
                assert np.isnat(a.sunrise[i, j]) and np.isnat(a.sunset[i, j])


def test_dates_as_datetime64_date_objects_and_ole_numbers_agree():
    days = [dt.date(1900, 2, 12) + dt.timedelta(days=k) for k in range(40)]
    as_dates = tavrel32.compute(days, -0.1276, 51.5072)
    as_numbers = tavrel32.compute([tavrel32.ole_date(d) for d in days], -0.1276, 51.5072)
    as_datetime64 = tavrel32.compute(np.array(days, dtype="datetime64[D]"), -0.1276, 51.5072)
    for other in (as_numbers, as_datetime64):
        assert np.array_equal(as_dates.sunset_raw, other.sunset_raw)
        assert np.array_equal(as_dates.sunset, other.sunset)
    # 26.04 on 1900-02-12 is 02:04 on the next day, UTC+9.
    assert as_dates.sunset_raw[0] == 26.04
    assert as_dates.sunset[0] == np.datetime64("1900-02-13T02:04")


def test_a_negative_time_falls_on_the_day_before():
    a = tavrel32.compute(np.datetime64("2000-06-21"), 10, 66.56058)
    assert a.ok and a.sunrise_raw == -5.28
    assert a.sunrise == np.datetime64("2000-06-20T18:32")


def test_bad_dates_give_not_ok_and_no_exception():
    a = tavrel32.compute([math.nan, -1e9, 1e9, np.inf], 0, 0)
    assert list(a.ok) == [False, False, False, False]
    assert np.isnan(a.moon_age).all() and np.isnat(a.sunrise).all()
    nat = tavrel32.compute(np.array(["NaT", "2000-01-01"], dtype="datetime64[D]"), 0, 0)
    assert list(nat.ok) == [False, True]
    polar = tavrel32.compute(np.datetime64("2020-06-21"), 0, 70)
    assert not polar.ok and polar.moon_age == 0.3


def test_shapes_that_do_not_broadcast_name_their_shapes():
    with pytest.raises(ValueError, match=r"\(3,\).*\(4,\)"):
        tavrel32.compute(np.zeros(3) + 36526, np.zeros(4), 0)


def test_empty_input_gives_empty_arrays():
    a = tavrel32.compute(np.array([], dtype="datetime64[D]"), 0, 0)
    assert a.ok.shape == (0,) and a.sunrise.shape == (0,)


def test_frame_is_a_dataframe_of_the_days_indexed_by_date():
    import pandas as pd
    f = tavrel32.frame(dt.date(2020, 6, 20), np.datetime64("2020-06-22"), 139.6917, 35.6895)
    assert isinstance(f, pd.DataFrame)
    assert list(f.index) == list(pd.to_datetime(["2020-06-20", "2020-06-21", "2020-06-22"]))
    assert list(f.columns) == ["ok", "moon_age", "sunrise", "sunset", "sunrise_raw", "sunset_raw"]
    assert f.loc["2020-06-21", "sunrise_raw"] == 4.26
    assert f.loc["2020-06-21", "sunrise"] == pd.Timestamp("2020-06-21 04:26")
    with pytest.raises(ValueError):
        tavrel32.frame(dt.date(2020, 6, 22), dt.date(2020, 6, 21), 0, 0)


def test_day_and_days_work_without_numpy():
    # NumPy is optional: blocked, the module still imports, day() works and compute says why.
    code = ("import sys; sys.modules['numpy'] = None\n"
            "import datetime, tavrel32\n"
            "assert tavrel32.day(datetime.date(2020, 6, 21), 139.6917, 35.6895).raw[2] == 4.26\n"
            "try:\n"
            "    tavrel32.compute([36526], 0, 0)\n"
            "except ImportError as e:\n"
            "    assert 'numpy' in str(e)\n"
            "else:\n"
            "    raise SystemExit('compute worked without NumPy')\n")
    subprocess.run([sys.executable, "-c", code], check=True, env=os.environ.copy())
