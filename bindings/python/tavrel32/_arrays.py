"""Days and sites as NumPy arrays, :func:`tavrel32.compute` (``pip install tavrel32[numpy]``), and
a range of days as a pandas DataFrame, :func:`tavrel32.frame` (``pip install tavrel32[pandas]``)."""

from __future__ import annotations

import ctypes
import datetime as _dt
import math
from dataclasses import dataclass

import numpy as np

from . import (_LATITUDE_BOUND, _LONGITUDE_BOUND, _SMALLEST_LATITUDE, _SMALLEST_LONGITUDE,
               _out_of_range, _tavrel32, ole_date)
from ._local import _DAWNS, _DUSKS, _PHASES, ALL_TWILIGHTS, TWILIGHTS, EventKind

# OLE day of 1970-01-01, the epoch of datetime64.
_OLE_OF_UNIX_EPOCH = 25569
# Days from the day before 0001-01-01 to 1899-12-30, as the library counts them.
_DAYS_TO_OLE_EPOCH = 693594
_MS_PER_DAY = 86400000
# Days per call of the library's array function (its count is a C int).
_CHUNK = 1 << 22


@dataclass(frozen=True)
class Arrays:
    """What :func:`compute` gives, each array in the broadcast shape of its arguments.

    ``ok`` is the function's result (True for 1). ``moon_age``, ``sunrise_raw`` and
    ``sunset_raw`` are the doubles the function stored, bit for bit, NaN where it stored nothing
    (``sunrise_raw`` and ``sunset_raw`` also hold what a failed search left, as the function
    does). ``sunrise`` and ``sunset`` are those clock times as ``datetime64[m]`` on the UTC+9
    clock (naive: every one is UTC+9), NaT where ``ok`` is False.
    """

    ok: np.ndarray
    moon_age: np.ndarray
    sunrise_raw: np.ndarray
    sunset_raw: np.ndarray
    sunrise: np.ndarray
    sunset: np.ndarray


def _ole_dates(dates) -> np.ndarray:
    """OLE day numbers (float64) of datetime64 values, datetime.date objects or numbers."""
    a = np.asarray(dates)
    if a.dtype.kind == "M":
        days = np.atleast_1d(a.astype("datetime64[D]"))
        out = days.astype(np.int64).astype(np.float64) + _OLE_OF_UNIX_EPOCH
        out[np.isnat(days)] = math.nan
        return out.reshape(a.shape)
    if a.dtype.kind in "biuf":
        return a.astype(np.float64)
    if a.dtype.kind == "O":
        def one(v):
            if isinstance(v, _dt.date):
                return ole_date(v)
            if v is None:
                return math.nan
            return float(v)
        return np.vectorize(one, otypes=[np.float64])(a) if a.size else a.astype(np.float64)
    raise TypeError(f"dates must be datetime64, datetime.date or OLE day numbers, not {a.dtype}")


def _library_days(ole: np.ndarray) -> np.ndarray:
    """The calendar day the library takes from each OLE date (rounded to the millisecond, then
    floored), as days since 1970-01-01; NaN where the date is not finite."""
    with np.errstate(invalid="ignore"):
        ms = np.rint((ole.astype(np.longdouble) + _DAYS_TO_OLE_EPOCH) * _MS_PER_DAY)
        return (np.floor(ms / _MS_PER_DAY) - _DAYS_TO_OLE_EPOCH - _OLE_OF_UNIX_EPOCH).astype(
            np.float64)


def _check_range(degrees: np.ndarray, name: str, bound: float, positive: str) -> None:
    """ValueError naming the first element out of range or NaN, as :func:`tavrel32.day` raises
    for one value."""
    bad = ~((degrees >= -bound) & (degrees <= bound))
    if bad.any():
        index = tuple(int(i) for i in np.argwhere(bad)[0])
        where = f" (at index {index})" if degrees.ndim else ""
        raise _out_of_range(name, float(degrees[index]), bound, positive, where)


def _clock_times(days: np.ndarray, raw: np.ndarray, ok: np.ndarray) -> np.ndarray:
    """datetime64[m] of clock times (hours + minutes/100) on their days, NaT where not ok."""
    out = np.full(raw.shape, np.datetime64("NaT"), dtype="datetime64[m]")
    hours = np.trunc(raw[ok])
    minutes = hours * 60 + np.round((raw[ok] - hours) * 100)  # the same sign as the hours
    out[ok] = (days[ok].astype(np.int64) * 1440 + minutes.astype(np.int64)).astype("datetime64[m]")
    return out


def _call_each(dates, lons, lats, ages, rises, sets, results) -> None:
    """SYUTUBOTU day by day, for a library without the array function."""
    one_site = lons.size == 1
    syutubotu = _tavrel32().SYUTUBOTU
    for i in range(dates.size):
        age, rise, sset = (ctypes.c_double(math.nan) for _ in range(3))
        s = 0 if one_site else i
        results[i] = syutubotu(dates[i], lons[s], lats[s], ctypes.byref(age), ctypes.byref(rise),
                               ctypes.byref(sset))
        ages[i], rises[i], sets[i] = age.value, rise.value, sset.value


def _call_batches(dates, lons, lats, ages, rises, sets, results) -> None:
    """tavrel32_days over the arrays, a chunk of days at a time."""
    one_site = lons.size == 1

    def at(a, start):
        return a[start:].ctypes.data_as(ctypes.c_void_p)

    for start in range(0, dates.size, _CHUNK):
        count = min(_CHUNK, dates.size - start)
        site = 0 if one_site else start
        _tavrel32().tavrel32_days(count, at(dates, start), at(lons, site), at(lats, site), 1 if one_site else count,
              at(ages, start), at(rises, start), at(sets, start), at(results, start))


def compute(dates, longitude, latitude, *, use_array_function: bool = True) -> Arrays:
    """The library's outputs for every element of ``dates``, ``longitude`` and ``latitude``
    broadcast together (NumPy rules): dates as ``datetime64``, ``datetime.date`` objects or OLE
    day numbers; degrees as for :func:`tavrel32.day` (0 is the Greenwich meridian or the
    equator; any element out of range, or NaN, raises ValueError naming it). NaN, NaT and
    out-of-range dates give ``ok`` False, not an exception.

    Each element is bit for bit what one ``SYUTUBOTU`` call gives. The library's array function
    ``tavrel32_days`` does the work where the library has it (``use_array_function=False`` calls
    ``SYUTUBOTU`` for each element instead).
    """
    ole = _ole_dates(dates)
    lon = np.asarray(longitude, dtype=np.float64)
    lat = np.asarray(latitude, dtype=np.float64)
    _check_range(lon, "longitude", _LONGITUDE_BOUND, "east")
    _check_range(lat, "latitude", _LATITUDE_BOUND, "north")
    # 0 is passed as the nearest coordinate the library does not read as "the default site"
    lon = np.where(lon == 0, _SMALLEST_LONGITUDE, lon)
    lat = np.where(lat == 0, _SMALLEST_LATITUDE, lat)
    try:
        shape = np.broadcast_shapes(ole.shape, lon.shape, lat.shape)
    except ValueError:
        raise ValueError(f"dates {ole.shape}, longitude {lon.shape} and latitude {lat.shape} do "
                         "not broadcast together") from None
    flat_dates = np.ascontiguousarray(np.broadcast_to(ole, shape), dtype=np.float64).ravel()
    if lon.size == 1 and lat.size == 1:
        lons, lats = lon.reshape(1).copy(), lat.reshape(1).copy()
    else:
        lons = np.ascontiguousarray(np.broadcast_to(lon, shape), dtype=np.float64).ravel()
        lats = np.ascontiguousarray(np.broadcast_to(lat, shape), dtype=np.float64).ravel()
    n = flat_dates.size
    ages, rises, sets = (np.full(n, math.nan) for _ in range(3))
    results = np.zeros(n, dtype=np.intc)
    if n:
        has_array_function = hasattr(_tavrel32(), "tavrel32_days")
        call = _call_batches if use_array_function and has_array_function else _call_each
        call(flat_dates, lons, lats, ages, rises, sets, results)
    ok = results == 1
    days = _library_days(flat_dates)
    return Arrays(
        ok=ok.reshape(shape),
        moon_age=ages.reshape(shape),
        sunrise_raw=rises.reshape(shape),
        sunset_raw=sets.reshape(shape),
        sunrise=_clock_times(days, rises, ok).reshape(shape),
        sunset=_clock_times(days, sets, ok).reshape(shape),
    )


def frame(first, last, longitude, latitude):
    """Every day from ``first`` to ``last`` (both included; dates or ``datetime64``) at one site,
    as a pandas ``DataFrame`` indexed by date: the columns of :func:`compute`."""
    import pandas as pd

    start, end = np.datetime64(first, "D"), np.datetime64(last, "D")
    if end < start:
        raise ValueError("last is before first")
    dates = np.arange(start, end + np.timedelta64(1, "D"), dtype="datetime64[D]")
    a = compute(dates, longitude, latitude)
    return pd.DataFrame(
        {"ok": a.ok, "moon_age": a.moon_age, "sunrise": a.sunrise, "sunset": a.sunset,
         "sunrise_raw": a.sunrise_raw, "sunset_raw": a.sunset_raw},
        index=pd.Index(dates, name="date"))



def _column_zone(tz, dates) -> _dt.tzinfo:
    """The zone of an almanac frame's time columns: ``tz`` itself when it is a tzinfo; the zone
    a name names, where Python's zoneinfo knows it; else (an offset's text, the computer's
    zone) the one offset every event of the frame has, or UTC when they have several."""
    if isinstance(tz, _dt.tzinfo):
        return tz
    if isinstance(tz, str):
        try:
            from zoneinfo import ZoneInfo
            return ZoneInfo(tz)
        except (ImportError, LookupError, ValueError):  # not a zone Python knows by that name
            pass
    offsets = {e.time.utcoffset() for d in dates for e in d.events}
    return _dt.timezone(offsets.pop()) if len(offsets) == 1 else _dt.timezone.utc


def almanac_frame(dates, tz, *, twilight, moon, phases):
    """The dates of :func:`tavrel32.almanac` as a pandas ``DataFrame`` indexed by date (naive
    ``datetime64``, as :func:`frame`): ``library_day``, ``moon_age`` (NaN where none),
    ``result``, ``polar``, ``skipped``, ``day_length`` (``timedelta64``, NaT where none), and
    each date's first ``sunrise`` and ``sunset`` with their ``sunrise_source`` and
    ``sunset_source``; with a twilight ``dawn``, ``noon``, ``dusk`` and ``twilight_state``
    (with ``twilight="all"``: ``noon`` and, for each of civil, nautical and astronomical,
    ``civil_dawn``, ``civil_dusk`` and ``civil_state``, and so on);
    with the Moon ``moonrise``, ``moon_transit``, ``moonset`` and ``moon_state``; with the
    phases ``phase`` (an :class:`EventKind`'s value, or None) and ``phase_time``. Every time
    column is timezone-aware (NaT where the date has no such event), in ``tz`` when it is a
    tzinfo or a zone Python's zoneinfo knows, else in the one offset all the events have, else
    in UTC; a date's further events of a kind are in :func:`tavrel32.almanac`'s ``events``.
    pandas holds times from 1677 to 2262 only (nanoseconds)."""
    import pandas as pd

    zone = _column_zone(tz, dates)

    def times(kinds):
        instants = []
        for d in dates:
            e = d.first(*kinds)
            instants.append(math.nan if e is None else e.time.timestamp())
        return pd.to_datetime(np.array(instants), unit="s", utc=True).tz_convert(zone)

    def source(e):
        return None if e is None else e.source

    index = pd.DatetimeIndex(np.array([d.date for d in dates], dtype="datetime64[D]"), name="date")
    columns = {
        "library_day": pd.to_datetime(np.array(
            [np.datetime64("NaT") if d.library_day is None else d.library_day for d in dates],
            dtype="datetime64[D]")),
        "moon_age": np.array([math.nan if d.moon_age is None else d.moon_age for d in dates]),
        "result": np.array([d.result for d in dates], dtype=np.intc),
        "polar": [d.polar for d in dates],
        "skipped": np.array([d.skipped for d in dates], dtype=bool),
        "day_length": pd.to_timedelta(np.array(
            [math.nan if d.day_length is None else d.day_length.total_seconds() for d in dates]),
            unit="s"),
        "sunrise": times([EventKind.SUNRISE]),
        "sunrise_source": [source(d.sunrise) for d in dates],
        "sunset": times([EventKind.SUNSET]),
        "sunset_source": [source(d.sunset) for d in dates],
    }
    if twilight == ALL_TWILIGHTS:
        columns.update(noon=times([EventKind.SUN_TRANSIT]))
        for k, name in enumerate(TWILIGHTS):
            columns[f"{name}_dawn"] = times([_DAWNS[k]])
            columns[f"{name}_dusk"] = times([_DUSKS[k]])
            columns[f"{name}_state"] = [dict(d.twilight_states)[name] for d in dates]
    elif twilight:
        k = TWILIGHTS.index(twilight)
        columns.update(dawn=times([_DAWNS[k]]), noon=times([EventKind.SUN_TRANSIT]),
                       dusk=times([_DUSKS[k]]), twilight_state=[d.twilight_state for d in dates])
    if moon:
        columns.update(moonrise=times([EventKind.MOONRISE]),
                       moon_transit=times([EventKind.MOON_TRANSIT]),
                       moonset=times([EventKind.MOONSET]),
                       moon_state=[d.moon_state for d in dates])
    if phases:
        columns.update(phase=[d.phases[0].kind.value if d.phases else None for d in dates],
                       phase_time=times(_PHASES))
    return pd.DataFrame(columns, index=index)
