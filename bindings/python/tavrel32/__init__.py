"""Tavrel32 for Python: the Moon's age and the times of sunrise and sunset for one day at one site,
and the almanac of the dates of any clock.

The library's times are clock times of the fixed zone UTC+9 whatever the site. ``SYUTUBOTU`` is
its own function through ctypes; :func:`day` and :func:`days` give the same results as dates and
times, and :func:`compute` as NumPy arrays for many days and sites at once. :func:`almanac`
gives the dates of a clock (a zone, an offset, or the computer's own) through the library
Tavrel32Almanac, the engine of the ``tavrel`` tool: every sunrise and sunset of each date, its
twilight, the Sun's transit, the Moon and its phases; :func:`local_day` and :func:`local_days`
its sunrise and sunset alone, :func:`almanac_frame` a pandas DataFrame of it.

    >>> import datetime, tavrel32
    >>> d = tavrel32.day(datetime.date(2020, 6, 21), 139.6917, 35.6895)
    >>> d.moon_age, d.sunrise.strftime("%H:%M"), d.sunset.strftime("%H:%M")
    (0.3, '04:26', '19:00')
    >>> from zoneinfo import ZoneInfo  # Python 3.9+
    >>> ny = tavrel32.local_day(datetime.date(2020, 6, 21), -74.006, 40.7128,
    ...                         ZoneInfo("America/New_York"))
    >>> ny.sunset.time.isoformat(), ny.sunset.source, ny.sunset.raw, str(ny.sunset.library_day)
    ('2020-06-21T20:31:00-04:00', 'library', 9.31, '2020-06-22')
    >>> berlin = tavrel32.almanac(datetime.date(2026, 11, 28), longitude=13.405, latitude=52.52,
    ...                           tz="Europe/Berlin")[0]
    >>> berlin.sunset.time.isoformat(), berlin.sunset.source
    ('2026-11-28T15:58:34+01:00', 'model')

A clock is a ``zoneinfo.ZoneInfo`` (on Python 3.8 ``backports.zoneinfo``'s), a zone's name, an
offset ("+05:30", or a ``datetime.timezone``), or None for the computer's own zone; the library's
copy of the time zone database gives every offset. The friendly functions refuse a coordinate
out of range (longitude -180 to 180, latitude -90 to 90) or NaN with ValueError; ``SYUTUBOTU``
takes it as the library does.

Each library is loaded on first use (importing the package never fails): ``TAVREL32_LIBRARY``
or ``TAVREL32_ALMANAC_LIBRARY`` (a path to the file), else inside this package, where the wheels
put it (``x86/`` or ``x64/Tavrel32.dll`` for the interpreter's bitness, or ``Tavrel32.dll``;
``libTavrel32.so.1``; the same for ``Tavrel32Almanac``), else the system's own search. A library
found nowhere is an OSError of the first call that needs it, naming every place it looked.
"""

from __future__ import annotations

import ctypes
import ctypes.util
import datetime as _dt
import functools
import math
import os
import struct
import sys
from dataclasses import dataclass
from typing import Iterator, List, Optional, Tuple, Union

from . import _local
from ._local import (AlmanacDate, AlmanacEvent, EventKind, LocalDay, LocalEvent, TwilightChoice)

__all__ = ["SYUTUBOTU", "UTC9", "Day", "day", "days", "LocalDay", "LocalEvent", "local_day",
           "local_days", "almanac", "almanac_frame", "AlmanacDate", "AlmanacEvent", "EventKind",
           "compute", "frame", "clock_time_to_datetime", "ole_date", "DEFAULT_LONGITUDE",
           "DEFAULT_LATITUDE"]
__version__ = "2.0.0"

#: A clock: a tzinfo (``zoneinfo.ZoneInfo``, ``datetime.timezone``), a zone's name or an offset,
#: or None for the computer's own zone.
Zone = Optional[Union[_dt.tzinfo, str]]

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


# Where each library is looked for: the file its environment variable names, else the files
# beside this package (where the wheels put them), else the system's search for its names.
_HERE = os.path.dirname(os.path.abspath(__file__))


def _beside_package(stem: str) -> List[str]:
    """The files of the library ``stem`` inside this package: on Windows ``x64/`` or ``x86/``
    for the interpreter's bitness, then the package's own folder."""
    if sys.platform == "win32":
        bitness = "x64" if struct.calcsize("P") == 8 else "x86"
        return [os.path.join(_HERE, bitness, f"{stem}.dll"), os.path.join(_HERE, f"{stem}.dll")]
    return [os.path.join(_HERE, f"lib{stem}.so.1"), os.path.join(_HERE, f"lib{stem}.so")]


def _on_the_system(stem: str) -> List[str]:
    """The names the system's own search (PATH, ld.so's cache and paths) finds ``stem`` by."""
    if sys.platform == "win32":
        return [f"{stem}.dll"]
    found = ctypes.util.find_library(stem)
    return ([found] if found else []) + [f"lib{stem}.so.1"]


def _load(stem: str, variable: str) -> ctypes.CDLL:
    """The library ``stem`` (Tavrel32, Tavrel32Almanac) from the file ``variable`` names, else
    beside this package, else from the system. OSError names every place it looked."""
    loader = ctypes.WinDLL if sys.platform == "win32" else ctypes.CDLL  # stdcall on 32-bit Windows
    explicit = os.environ.get(variable)
    if explicit:
        try:
            return loader(explicit)
        except OSError as e:
            raise OSError(f"cannot load the {stem} library from {variable}={explicit}: {e}") from None
    tried = [f"{variable}: not set"]
    for path in _beside_package(stem):
        if not os.path.exists(path):
            tried.append(f"beside the package: {path}: no such file")
            continue
        try:
            return loader(path)
        except OSError as e:
            tried.append(f"beside the package: {path}: {e}")
    for name in _on_the_system(stem):
        try:
            return loader(name)
        except OSError as e:
            tried.append(f"the system: {name}: {e}")
    raise OSError(f"cannot load the {stem} library; set {variable} to its path. Looked in:\n  "
                  + "\n  ".join(tried))


# Each library is loaded on its first use, so that importing the package never fails: a missing
# library is an error of the first call that needs it. The cache keeps the loaded one (a failure
# is not kept: the next call looks again).
@functools.lru_cache(maxsize=None)
def _tavrel32() -> ctypes.CDLL:
    """libTavrel32 (TAVREL32_LIBRARY), its functions' prototypes set."""
    library = _load("Tavrel32", "TAVREL32_LIBRARY")
    library.SYUTUBOTU.argtypes = [ctypes.c_double, ctypes.c_double, ctypes.c_double,
                                  ctypes.POINTER(ctypes.c_double),
                                  ctypes.POINTER(ctypes.c_double),
                                  ctypes.POINTER(ctypes.c_double)]
    library.SYUTUBOTU.restype = ctypes.c_int
    # tavrel32_days (from 1.1.0): count, the dates, the longitudes and latitudes, the site count
    # (1 or count), then the moon ages, sunrises, sunsets and results, each a pointer to its
    # first element.
    days_function = getattr(library, "tavrel32_days", None)
    if days_function is not None:
        days_function.argtypes = [ctypes.c_int] + [ctypes.c_void_p] * 3 + [ctypes.c_int] + \
            [ctypes.c_void_p] * 4
        days_function.restype = ctypes.c_int
    return library


@functools.lru_cache(maxsize=None)
def _almanac_library() -> ctypes.CDLL:
    """libTavrel32Almanac (TAVREL32_ALMANAC_LIBRARY), its prototypes set and its structures'
    sizes checked against this module's."""
    return _local.prototypes(_load("Tavrel32Almanac", "TAVREL32_ALMANAC_LIBRARY"))


def __getattr__(name: str):
    # SYUTUBOTU, the library itself and its array function, loaded on first use.
    if name == "SYUTUBOTU":
        return _tavrel32().SYUTUBOTU
    if name == "_library":
        return _tavrel32()
    if name == "_days":  # tavrel32_days, None in a library older than 1.1.0
        return getattr(_tavrel32(), "tavrel32_days", None)
    raise AttributeError(f"module {__name__!r} has no attribute {name!r}")


#: ``SYUTUBOTU(date, longitude, latitude, byref(moon_age), byref(sunrise), byref(sunset))`` with
#: an OLE Automation date and degrees; returns 1, or 0 when there is no sunrise or sunset or an
#: argument is not a number or out of range. The library's own function, loaded on first use
#: (the attribute is resolved by the module's ``__getattr__``).
SYUTUBOTU: ctypes._CFuncPtr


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
    result = _tavrel32().SYUTUBOTU(date, longitude, latitude,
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


def almanac(first: _dt.date, last: Optional[_dt.date] = None, *, longitude: float,
            latitude: float, tz: Zone, twilight: Optional[TwilightChoice] = "civil",
            moon: bool = True, phases: bool = True) -> List[AlmanacDate]:
    """The almanac of every date from ``first`` to ``last`` (both included; ``last=None`` is
    ``first`` alone) on the clock ``tz`` at the site (degrees east, -180 to 180, and north,
    -90 to 90; 0 is the Greenwich meridian or the equator), as ``tavrel --tz ZONE --twilight
    civil --moon --phases`` gives it: one :class:`AlmanacDate` per date, each with all its
    events in the order they happen (:class:`AlmanacEvent`: kind, time, source, raw,
    library_day).

    ``tz`` is a ``zoneinfo.ZoneInfo`` (or any tzinfo whose ``key`` names a zone of the time zone
    database), a zone's name ("Europe/Berlin"), an offset ("+05:30", "UTC"), a fixed
    ``datetime.timezone`` (whole minutes, -14:00 to +14:00), or None for the computer's own
    zone (``TZ``, else the system's setting; UTC when neither names one). The library's own
    copy of the database gives every offset.

    Sunrises and sunsets are the library's values where one of its UTC+9 days gives the
    date's event within a minute, else its solar model's, to the second (``source``).
    ``twilight`` ("civil", "nautical", "astronomical", "all" for the three, or None for none)
    adds that twilight's dawns and dusks and the Sun's transit; the library searches for the
    twilights asked for alone, so one costs a third of the three. ``moon`` the Moon's rises,
    transits and sets;
    ``phases`` its four phases. Every date from 0001-01-01 to 9999-12-31 works; a range longer
    than the library takes in one call (about a century) is asked for in blocks.

    ValueError, with the library's sentence, for a zone it does not know, ``last`` before
    ``first`` or a coordinate out of range or NaN; TypeError for dates that are not
    ``datetime.date``. OSError when the library Tavrel32Almanac cannot be loaded (it names
    every place it looked: ``TAVREL32_ALMANAC_LIBRARY``, this package's folder, the system).
    """
    return list(_local.almanac_dates(_almanac_library(), first, last, longitude, latitude, tz,
                                     twilight, moon, phases))


def local_days(first: _dt.date, last: _dt.date, longitude: Optional[float],
               latitude: Optional[float], tz: Zone, *,
               library_values: bool = False) -> Iterator[LocalDay]:
    """Every date from ``first`` to ``last`` of the clock ``tz`` (as :func:`almanac` takes it),
    each with its sunrise and sunset: the rule of ``tavrel --tz ZONE``, the library's value
    where one of its days gives the date's event within a minute, else its solar model's to
    the second (each event's ``source``). A date has no sunrise or sunset (None) on a polar
    day or night, on a date the clock skipped, and where the Sun's crossing passes the date by
    near a polar circle. Every date from 0001-01-01 to 9999-12-31 works.

    Each time is an aware ``datetime`` with the fixed offset in force at its instant
    (``time.astimezone(zone)`` puts it in a zone object). The coordinates are those of
    :func:`day` (None is the library's default site's); misuse raises here, not at the first
    date.

    ``library_values=True`` gives the library's values alone (``tavrel --library-values``, and
    the rule of tavrel32 1.2.0), each on the date its instant falls on, with no date's event
    filled in by the model: a date may then have two of a kind or none. ``sunrise`` and
    ``sunset`` are then the ones a one-line view shows (the library's value within its own
    UTC+9 day; of two such, the one from the day nearer the date's noon), ``other_sunrise``
    and ``other_sunset`` the others."""
    lon, lat, _, _ = _site(longitude, latitude)
    return _local.local_days(_almanac_library(), first, last, lon, lat, tz,
                             library_values=bool(library_values))


def local_day(date: _dt.date, longitude: Optional[float], latitude: Optional[float],
              tz: Zone, *, library_values: bool = False) -> LocalDay:
    """:func:`local_days` for one date (``tz=None``: the computer's own zone)."""
    return next(iter(local_days(date, date, longitude, latitude, tz,
                                library_values=library_values)))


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


def almanac_frame(first: _dt.date, last: Optional[_dt.date] = None, *, longitude: float,
                  latitude: float, tz: Zone, twilight: Optional[TwilightChoice] = "civil",
                  moon: bool = True, phases: bool = True):
    """:func:`almanac` as a pandas ``DataFrame``, one row per date indexed by date, each date's
    first event of each kind in a timezone-aware column; see :func:`tavrel32._arrays.almanac_frame`.
    Needs pandas (``pip install tavrel32[pandas]``)."""
    try:
        from . import _arrays
        import pandas  # noqa: F401
    except ImportError as e:
        raise ImportError("tavrel32.almanac_frame needs NumPy and pandas: "
                          "pip install tavrel32[pandas]") from e
    dates = almanac(first, last, longitude=longitude, latitude=latitude, tz=tz,
                    twilight=twilight, moon=moon, phases=phases)
    return _arrays.almanac_frame(dates, tz, twilight=twilight, moon=moon, phases=phases)
