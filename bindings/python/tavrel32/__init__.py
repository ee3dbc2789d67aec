"""Tavrel32 for Python: the Moon's age and the times of sunrise and sunset for one day at one site.

Times are clock times of the fixed zone UTC+9 whatever the site. ``SYUTUBOTU`` is the library's own
function through ctypes; :func:`day` and :func:`days` give the same results as dates and times,
:func:`local_day` and :func:`local_days` on the dates and clock of any time zone, and
:func:`compute` as NumPy arrays for many days and sites at once.

    >>> import datetime, tavrel32
    >>> d = tavrel32.day(datetime.date(2020, 6, 21), 139.6917, 35.6895)
    >>> d.moon_age, d.sunrise.strftime("%H:%M"), d.sunset.strftime("%H:%M")
    (0.3, '04:26', '19:00')
    >>> from zoneinfo import ZoneInfo  # Python 3.9+; any tzinfo works
    >>> ny = tavrel32.local_day(datetime.date(2020, 6, 21), -74.006, 40.7128,
    ...                         ZoneInfo("America/New_York"))
    >>> ny.sunset.time.isoformat(), ny.sunset.raw, ny.sunset.library_day.isoformat()
    ('2020-06-21T20:31:00-04:00', 9.31, '2020-06-22')

On Python 3.8, ``backports.zoneinfo`` (from PyPI) gives the same ``ZoneInfo``, or a fixed
offset does: ``datetime.timezone(datetime.timedelta(hours=-4))``. ``tz=None`` is the computer's
own zone. The friendly functions refuse a coordinate out of range (longitude -180 to 180,
latitude -90 to 90) or NaN with ValueError; ``SYUTUBOTU`` takes it as the library does.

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

from . import _local
from ._local import LocalDay, LocalEvent

__all__ = ["SYUTUBOTU", "UTC9", "Day", "day", "days", "LocalDay", "LocalEvent", "local_day",
           "local_days", "compute", "frame", "clock_time_to_datetime", "ole_date",
           "DEFAULT_LONGITUDE", "DEFAULT_LATITUDE"]
__version__ = "2.0.0"

#: The library's time zone: UTC+9, whatever the site.
UTC9 = _dt.timezone(_dt.timedelta(hours=9), "UTC+9")

#: The library's default site, 139°33'25.8"E 35°59'50.9"N, in degrees.
DEFAULT_LONGITUDE = 139.55716666666666667
DEFAULT_LATITUDE = 35.997472222222222222

# The library reads a coordinate of exactly 0 as "use the default site". A 0 asked for is the
# Greenwich meridian or the equator: it is passed as the nearest value the library takes as a
# real coordinate (for the latitude, the smallest whose radians are not 0), far below a minute
# of difference in any time.
_SMALLEST_LONGITUDE = 5e-324
_SMALLEST_LATITUDE = 1.43e-322


# The bounds of a site's coordinates, degrees either way of 0: the library's own and the tool's.
_LONGITUDE_BOUND = 180.0
_LATITUDE_BOUND = 90.0


def _coordinate(value: Optional[float], name: str, bound: float, default: float,
                positive: str) -> float:
    """A coordinate as asked for, None as the default site's; out of range (or NaN) is misuse.
    The library would take the default site's value instead, which the caller did not ask for."""
    if value is None:
        return default
    degrees = float(value)
    if not -bound <= degrees <= bound:
        raise _out_of_range(name, degrees, bound, positive)
    return degrees


def _out_of_range(name: str, degrees: float, bound: float, positive: str,
                  where: str = "") -> ValueError:
    """The error for a coordinate out of range, worded as the tool words it."""
    return ValueError(f"{name} {degrees!r}{where} is out of range: expected degrees from "
                      f"{-bound:g} to {bound:g} ({positive} positive)")


def _site(longitude: Optional[float], latitude: Optional[float]) -> Tuple[float, float, float, float]:
    """(longitude, latitude) as asked for, with None as the default site's, and as passed.
    Raises ValueError for a coordinate out of range or NaN."""
    lon = _coordinate(longitude, "longitude", _LONGITUDE_BOUND, DEFAULT_LONGITUDE, "east")
    lat = _coordinate(latitude, "latitude", _LATITUDE_BOUND, DEFAULT_LATITUDE, "north")
    return (lon, lat, _SMALLEST_LONGITUDE if lon == 0 else lon,
            _SMALLEST_LATITUDE if lat == 0 else lat)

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

    ``ok`` is the function's result (``result``, 1); on a polar day or night it is False,
    ``moon_age`` is still set and ``sunrise`` and ``sunset`` are None. ``sunrise_raw`` and
    ``sunset_raw`` are the doubles the function stored, bit for bit (NaN where it stored nothing;
    on a failed day also what a failed search left).
    """

    date: _dt.date
    longitude: float
    latitude: float
    ok: bool
    moon_age: Optional[float]
    sunrise: Optional[_dt.datetime]
    sunset: Optional[_dt.datetime]
    result: int
    sunrise_raw: float
    sunset_raw: float

    @property
    def raw(self) -> Tuple[int, float, float, float]:
        """The result and the three outputs as the function returned them."""
        age = math.nan if self.moon_age is None else self.moon_age
        return (self.result, age, self.sunrise_raw, self.sunset_raw)


def day(date: _dt.date, longitude: Optional[float] = None,
        latitude: Optional[float] = None) -> Day:
    """The Moon's age, sunrise and sunset on ``date`` (UTC+9) at the site, in degrees east
    (-180 to 180) and north (-90 to 90). A coordinate left out (None) is the library's default
    site's; 0 is the Greenwich meridian or the equator. One out of range, or NaN, raises
    ValueError (the library would silently take the default site's; ``SYUTUBOTU`` still
    does)."""
    if not isinstance(date, _dt.date):
        raise TypeError(f"date must be a datetime.date, not {type(date).__name__}")
    if isinstance(date, _dt.datetime):
        date = date.date()
    lon, lat, passed_lon, passed_lat = _site(longitude, latitude)
    result, age, rise, sset = _call(ole_date(date), passed_lon, passed_lat)
    ok = result == 1
    return Day(
        date=date,
        longitude=lon,
        latitude=lat,
        ok=ok,
        moon_age=None if math.isnan(age) else age,
        sunrise=clock_time_to_datetime(date, rise) if ok else None,
        sunset=clock_time_to_datetime(date, sset) if ok else None,
        result=result,
        sunrise_raw=rise,
        sunset_raw=sset,
    )


def _call(date: float, longitude: float, latitude: float) -> Tuple[int, float, float, float]:
    """SYUTUBOTU's result and outputs, NaN in each slot it did not store."""
    age, rise, sset = (ctypes.c_double(math.nan) for _ in range(3))
    result = SYUTUBOTU(date, longitude, latitude,
                       ctypes.byref(age), ctypes.byref(rise), ctypes.byref(sset))
    return result, age.value, rise.value, sset.value


def days(first: _dt.date, last: _dt.date, longitude: Optional[float] = None,
         latitude: Optional[float] = None) -> Iterator[Day]:
    """Every day from ``first`` to ``last``, both included. Misuse (the coordinates of
    :func:`day`, ``last`` before ``first``) raises here, not at the first day."""
    _site(longitude, latitude)
    if last < first:
        raise ValueError("last is before first")
    return (day(first + _dt.timedelta(days=n), longitude, latitude)
            for n in range((last - first).days + 1))


def local_days(first: _dt.date, last: _dt.date, longitude: Optional[float],
               latitude: Optional[float], tz: Optional[_dt.tzinfo]) -> Iterator[LocalDay]:
    """Every date from ``first`` to ``last`` of the zone ``tz`` (a ``zoneinfo.ZoneInfo`` or any
    tzinfo), each with the sunrise and sunset the library's days give on it, as aware datetimes
    in ``tz`` with their raw values and source days: the rule of ``tavrel --tz ZONE
    --library-values``. A date may have no sunrise or sunset (None) where the library's days
    around it give those of the dates before and after. Every date from 0001-01-01 to
    9999-12-31 works.

    ``tz=None`` is the computer's own zone, as ``datetime.astimezone()`` takes it (``TZ``, or
    the system's setting): each time then carries a fixed ``datetime.timezone`` of the offset
    in force at its instant. The coordinates are those of :func:`day`; misuse raises here, not
    at the first date."""
    _, _, passed_lon, passed_lat = _site(longitude, latitude)
    return _local.local_days(first, last, tz,
                             lambda n: _call(float(n), passed_lon, passed_lat))


def local_day(date: _dt.date, longitude: Optional[float], latitude: Optional[float],
              tz: Optional[_dt.tzinfo]) -> LocalDay:
    """:func:`local_days` for one date (``tz=None``: the computer's own zone)."""
    return next(iter(local_days(date, date, longitude, latitude, tz)))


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
