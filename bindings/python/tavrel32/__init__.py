"""Tavrel32 for Python: the Moon's age and the times of sunrise and sunset for one day at one site.

Times are clock times of the fixed zone UTC+9 whatever the site. ``SYUTUBOTU`` is the library's own
function through ctypes; :func:`day` and :func:`days` give the same results as dates and times,
and :func:`compute` as NumPy arrays for many days and sites at once.

    >>> import datetime, tavrel32
    >>> d = tavrel32.day(datetime.date(2020, 6, 21), 139.6917, 35.6895)
    >>> d.moon_age, d.sunrise.strftime("%H:%M"), d.sunset.strftime("%H:%M")
    (0.3, '04:26', '19:00')

The library is found through the environment variable ``TAVREL32_LIBRARY`` (a path to the file),
then inside this package, where the wheels put it (``x86/`` or ``x64/Tavrel32.dll`` for the
interpreter's bitness, or ``Tavrel32.dll``; ``libTavrel32.so.1``), then by the system's own
search.
"""

from __future__ import annotations

import ctypes
import ctypes.util
import datetime as _dt
import math
import os
import struct
import sys
from dataclasses import dataclass
from typing import Iterator, Optional, Tuple

__all__ = ["SYUTUBOTU", "UTC9", "Day", "day", "days", "compute", "frame",
           "clock_time_to_datetime", "ole_date"]
__version__ = "1.1.0"

#: The library's time zone: UTC+9, whatever the site.
UTC9 = _dt.timezone(_dt.timedelta(hours=9), "UTC+9")

_OLE_EPOCH_ORDINAL = _dt.date(1899, 12, 30).toordinal()


def _candidates() -> Iterator[str]:
    here = os.path.dirname(os.path.abspath(__file__))
    if sys.platform == "win32":
        bitness = "x64" if struct.calcsize("P") == 8 else "x86"
        yield os.path.join(here, bitness, "Tavrel32.dll")
        yield os.path.join(here, "Tavrel32.dll")
        yield "Tavrel32.dll"
    else:
        yield os.path.join(here, "libTavrel32.so.1")
        yield os.path.join(here, "libTavrel32.so")
        found = ctypes.util.find_library("Tavrel32")
        if found:
            yield found
        yield "libTavrel32.so.1"


def _load() -> ctypes.CDLL:
    loader = ctypes.WinDLL if sys.platform == "win32" else ctypes.CDLL  # stdcall on 32-bit Windows
    explicit = os.environ.get("TAVREL32_LIBRARY")
    if explicit:
        return loader(explicit)
    errors = []
    for path in _candidates():
        if os.path.isabs(path) and not os.path.exists(path):
            continue
        try:
            return loader(path)
        except OSError as e:
            errors.append(f"{path}: {e}")
    raise OSError("cannot load the Tavrel32 library; set TAVREL32_LIBRARY to its path\n  "
                  + "\n  ".join(errors))


_library = _load()

#: ``SYUTUBOTU(date, longitude, latitude, byref(moon_age), byref(sunrise), byref(sunset))`` with
#: an OLE Automation date and degrees; returns 1, or 0 when there is no sunrise or sunset or an
#: argument is not a number or out of range.
SYUTUBOTU = _library.SYUTUBOTU
SYUTUBOTU.argtypes = [ctypes.c_double, ctypes.c_double, ctypes.c_double,
                      ctypes.POINTER(ctypes.c_double), ctypes.POINTER(ctypes.c_double),
                      ctypes.POINTER(ctypes.c_double)]
SYUTUBOTU.restype = ctypes.c_int

# ``tavrel32_days``, the library's function for many days in one call (from 1.1.0; None in an
# older library): count, the dates, the longitudes and latitudes, the site count (1 or count),
# then the moon ages, sunrises, sunsets and results, each a pointer to its first element.
_days = getattr(_library, "tavrel32_days", None)
if _days is not None:
    _days.argtypes = [ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p,
                      ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p,
                      ctypes.c_void_p]
    _days.restype = ctypes.c_int


def ole_date(date: _dt.date) -> float:
    """The OLE Automation day number of a date (days since 1899-12-30)."""
    if isinstance(date, _dt.datetime):
        date = date.date()
    return float(date.toordinal() - _OLE_EPOCH_ORDINAL)


def clock_time_to_datetime(date: _dt.date, clock_time: float) -> _dt.datetime:
    """The UTC+9 date and time of a clock time (hours + minutes/100) of the library's day.

    A clock time above 24 or below 0 falls on the next or the previous day: 26.04 on 1900-02-12
    is 1900-02-13 02:04+09:00.
    """
    hours = math.trunc(clock_time)
    minutes = round((clock_time - hours) * 100)  # the same sign as the hours
    midnight = _dt.datetime(date.year, date.month, date.day, tzinfo=UTC9)
    return midnight + _dt.timedelta(minutes=hours * 60 + minutes)


@dataclass(frozen=True)
class Day:
    """One day at one site.

    ``ok`` is the function's result; on a polar day or night it is False, ``moon_age`` is still
    set and ``sunrise`` and ``sunset`` are None. ``raw`` is the result and the three outputs
    exactly as the function returned them (NaN where it stored nothing).
    """

    date: _dt.date
    longitude: float
    latitude: float
    ok: bool
    moon_age: Optional[float]
    sunrise: Optional[_dt.datetime]
    sunset: Optional[_dt.datetime]
    raw: Tuple[int, float, float, float]


def day(date: _dt.date, longitude: float = 0.0, latitude: float = 0.0) -> Day:
    """The Moon's age, sunrise and sunset on ``date`` (UTC+9) at the site, in degrees east and
    north. A coordinate of 0 or out of range takes the library's default site for that one."""
    if not isinstance(date, _dt.date):
        raise TypeError(f"date must be a datetime.date, not {type(date).__name__}")
    if isinstance(date, _dt.datetime):
        date = date.date()
    age, rise, sset = (ctypes.c_double(math.nan) for _ in range(3))
    result = SYUTUBOTU(ole_date(date), float(longitude), float(latitude),
                       ctypes.byref(age), ctypes.byref(rise), ctypes.byref(sset))
    ok = result == 1
    return Day(
        date=date,
        longitude=float(longitude),
        latitude=float(latitude),
        ok=ok,
        moon_age=None if math.isnan(age.value) else age.value,
        sunrise=clock_time_to_datetime(date, rise.value) if ok else None,
        sunset=clock_time_to_datetime(date, sset.value) if ok else None,
        raw=(result, age.value, rise.value, sset.value),
    )


def days(first: _dt.date, last: _dt.date, longitude: float = 0.0,
         latitude: float = 0.0) -> Iterator[Day]:
    """Every day from ``first`` to ``last``, both included."""
    if last < first:
        raise ValueError("last is before first")
    for n in range((last - first).days + 1):
        yield day(first + _dt.timedelta(days=n), longitude, latitude)


def compute(dates, longitude, latitude, **options):
    """The library's outputs as NumPy arrays for dates and sites that broadcast together; see
    :func:`tavrel32._arrays.compute`. Needs NumPy (``pip install tavrel32[numpy]``)."""
    try:
        from . import _arrays
    except ImportError as e:
        raise ImportError("tavrel32.compute needs NumPy: pip install tavrel32[numpy]") from e
    return _arrays.compute(dates, longitude, latitude, **options)


def frame(first, last, longitude, latitude):
    """Every day from ``first`` to ``last`` at one site as a pandas ``DataFrame`` indexed by date;
    see :func:`tavrel32._arrays.frame`. Needs pandas (``pip install tavrel32[pandas]``)."""
    try:
        from . import _arrays
        import pandas  # noqa: F401
    except ImportError as e:
        raise ImportError("tavrel32.frame needs NumPy and pandas: pip install tavrel32[pandas]") from e
    return _arrays.frame(first, last, longitude, latitude)
