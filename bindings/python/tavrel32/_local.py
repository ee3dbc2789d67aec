"""The library's events on the dates of the user's own clock (any ``tzinfo``).

The library gives each sunrise and sunset for a day of UTC+9. On another clock the evening of one
date can come from the library's next day, and at a raw time past 24:00 from the day after. A
local date takes every event of the library's days around it whose instant falls on it; each is
exactly a value the library gave, converted, never recomputed. This is the rule of ``tavrel
--tz``, and its JSON gives the same values and source days.
"""

from __future__ import annotations

import datetime as _dt
import math
from dataclasses import dataclass
from typing import Iterator, List, Optional

# Offsets run from -12:00 to +14:00 and raw times from below 0 to above 24: the library's days
# three either side of a date hold every event that can fall on it.
_AROUND = 3
_UTC = _dt.timezone.utc
_UTC9_OFFSET = _dt.timedelta(hours=9)


@dataclass(frozen=True)
class LocalEvent:
    """A sunrise or sunset on the local clock, with what the library gave for it."""

    time: _dt.datetime        #: aware, in the zone asked for
    raw: float                #: the library's value (hours + minutes/100 of UTC+9)
    library_day: _dt.date     #: the library's day (UTC+9) that gave it


@dataclass(frozen=True)
class LocalDay:
    """One date of the zone asked for.

    ``sunrise`` and ``sunset`` are the events that fall on the date, or None. Where two of the
    library's days give the same event on one date (it happens once a year or so at places whose
    raw times pass 24:00), the one the library gives within its own day (raw 0 to 24) is
    ``sunrise``/``sunset``, the other ``other_sunrise``/``other_sunset``. ``library_day`` is the
    library's day holding the date's noon: ``moon_age`` and ``result`` are its.
    """

    date: _dt.date
    library_day: _dt.date
    moon_age: Optional[float]
    result: int
    sunrise: Optional[LocalEvent]
    sunset: Optional[LocalEvent]
    other_sunrise: Optional[LocalEvent]
    other_sunset: Optional[LocalEvent]


def _is_clock_time(v: float) -> bool:
    """An encoded clock time (hours + minutes/100), not the unencoded hours a failed search
    leaves in its slot."""
    if math.isnan(v):
        return False
    hours = math.trunc(v)
    minutes = round((v - hours) * 100)
    return abs(minutes) < 60 and abs(v - (hours + minutes / 100)) < 1e-12


def _instant(day: _dt.date, raw: float) -> _dt.datetime:
    hours = math.trunc(raw)
    minutes = hours * 60 + round((raw - hours) * 100)  # the same sign as the hours
    return _dt.datetime(day.year, day.month, day.day, tzinfo=_UTC) - _UTC9_OFFSET + \
        _dt.timedelta(minutes=minutes)


def _noon_day(date: _dt.date, tz: _dt.tzinfo) -> _dt.date:
    """The library's day holding the date's noon: 12:00 less the offset in force at 12:00 UTC."""
    utc_noon = _dt.datetime(date.year, date.month, date.day, 12, tzinfo=_UTC)
    noon = utc_noon - utc_noon.astimezone(tz).utcoffset()
    return (noon + _UTC9_OFFSET).date()


def _shown_first(events: List[LocalEvent], main: _dt.date) -> List[LocalEvent]:
    return sorted(events, key=lambda e: (not 0 <= e.raw < 24, abs((e.library_day - main).days),
                                         e.library_day))


def local_days(first: _dt.date, last: _dt.date, longitude, latitude, tz: _dt.tzinfo,
               library_days) -> Iterator[LocalDay]:
    """``library_days(first, last)`` gives the library's ``Day`` objects from ``first`` to
    ``last``, in order."""
    if last < first:
        raise ValueError("last is before first")
    one = _dt.timedelta(days=1)
    around = _AROUND * one
    lo = first - around if first - _dt.date.min >= around else _dt.date.min
    hi = last + around if _dt.date.max - last >= around else _dt.date.max
    source = {d.date: d for d in library_days(lo, hi)}
    by_date = {}
    for d in source.values():
        result, _, rise, sset = d.raw
        # A sunrise on a day whose sunset search failed is still given: the library encoded it
        # before the sunset search began.
        kinds = [("sunrise", rise, result == 1 or _is_clock_time(rise)),
                 ("sunset", sset, result == 1)]
        for kind, raw, given in kinds:
            if given:
                time = _instant(d.date, raw).astimezone(tz)
                by_date.setdefault((time.date(), kind), []).append(
                    LocalEvent(time, raw, d.date))
    date = first
    while date <= last:
        main = _noon_day(date, tz)
        rises = _shown_first(by_date.get((date, "sunrise"), []), main)
        sets = _shown_first(by_date.get((date, "sunset"), []), main)
        m = source[main]
        yield LocalDay(date=date, library_day=main, moon_age=m.moon_age, result=m.raw[0],
                       sunrise=rises[0] if rises else None, sunset=sets[0] if sets else None,
                       other_sunrise=rises[1] if len(rises) > 1 else None,
                       other_sunset=sets[1] if len(sets) > 1 else None)
        date += one
