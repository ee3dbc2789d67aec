"""The library's events on the dates of the user's own clock (any ``tzinfo``).

The library gives each sunrise and sunset for a day of UTC+9. On another clock the evening of one
date can come from the library's next day, and at a raw time past 24:00 from the day after. A
local date takes every event of the library's days around it whose instant falls on it; each is
exactly a value the library gave, converted, never recomputed. This is the rule of ``tavrel --tz
--library-values``, and its JSON gives the same values and source days.

Days and instants are counted here as the library counts them, in OLE days and seconds from
1899-12-30 00:00 UTC, so that the dates at both ends of ``datetime``'s range work: the library's
days around 0001-01-01 and 9999-12-31 (it computes up to 65535-12-31) and instants whose UTC
time falls outside that range while their local time does not.
"""

from __future__ import annotations

import datetime as _dt
import math
from dataclasses import dataclass
from typing import Callable, Dict, Iterator, List, Optional, Tuple

# Offsets run from -12:00 to +14:00 and raw times from below 0 to above 24: the library's days
# three either side of a date hold every event that can fall on it.
_AROUND = 3
_UTC = _dt.timezone.utc
_SECONDS_PER_DAY = 86400
_UTC9_SECONDS = 9 * 3600
_NOON_SECONDS = 12 * 3600
_ONE_SECOND = _dt.timedelta(seconds=1)
# OLE day 0 at 00:00 UTC, from which instants are counted in seconds.
_OLE_EPOCH = _dt.datetime(1899, 12, 30, tzinfo=_UTC)
_OLE_EPOCH_ORDINAL = _OLE_EPOCH.toordinal()
_LAST_ORDINAL = _dt.date.max.toordinal()
# The instants that datetime holds on every clock (offsets are under a day either way): a day
# inside each end of its range, in seconds from the OLE epoch.
_FIRST_ON_EVERY_CLOCK = (_dt.datetime(1, 1, 2, tzinfo=_UTC) - _OLE_EPOCH) // _ONE_SECOND
_LAST_ON_EVERY_CLOCK = (_dt.datetime(9999, 12, 30, tzinfo=_UTC) - _OLE_EPOCH) // _ONE_SECOND

#: ``library_day(n)``: the library's (result, moon age, sunrise, sunset) for OLE day ``n``, NaN
#: in each slot it did not store.
LibraryDayFunction = Callable[[int], Tuple[int, float, float, float]]


@dataclass(frozen=True)
class LocalEvent:
    """A sunrise or sunset on the local clock, with what the library gave for it."""

    time: _dt.datetime                 #: aware, in the zone asked for
    raw: float                         #: the library's value (hours + minutes/100 of UTC+9)
    library_day: Optional[_dt.date]    #: the library's day (UTC+9) that gave it, None past 9999


@dataclass(frozen=True)
class LocalDay:
    """One date of the zone asked for.

    ``sunrise`` and ``sunset`` are the events that fall on the date, or None. Where two of the
    library's days give the same event on one date (it happens once a year or so at places whose
    raw times pass 24:00), the one the library gives within its own day (raw 0 to 24) is
    ``sunrise``/``sunset``, the other ``other_sunrise``/``other_sunset``. ``library_day`` is the
    library's day holding the date's noon: ``moon_age`` and ``result`` are its.

    A ``library_day`` past 9999-12-31, which ``datetime`` cannot hold, is None; it happens only
    on 9999-12-31 (the library's 10000-01-01 holds that date's noon at -03:00 and west, and can
    give its evening), and ``moon_age``, ``result`` and the times are still that day's.
    """

    date: _dt.date
    library_day: Optional[_dt.date]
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


def _date_of(day: int) -> Optional[_dt.date]:
    """The date of an OLE day, None outside datetime's range."""
    ordinal = day + _OLE_EPOCH_ORDINAL
    return _dt.date.fromordinal(ordinal) if 1 <= ordinal <= _LAST_ORDINAL else None


def _instant(day: int, raw: float) -> int:
    """Seconds from the OLE epoch of the library's clock time ``raw`` on its day ``day``."""
    hours = math.trunc(raw)
    minutes = hours * 60 + round((raw - hours) * 100)  # the same sign as the hours
    return day * _SECONDS_PER_DAY - _UTC9_SECONDS + minutes * 60


def _nearest_on_clock(t: int, tz: Optional[_dt.tzinfo]) -> Tuple[_dt.datetime, int]:
    """The instant ``t``, or where datetime cannot hold it on every clock the nearest instant it
    can (a day inside its range), on the clock of ``tz``; and that instant."""
    near = min(max(t, _FIRST_ON_EVERY_CLOCK), _LAST_ON_EVERY_CLOCK)
    return (_OLE_EPOCH + _dt.timedelta(seconds=near)).astimezone(tz), near


def _on_clock(t: int, tz: Optional[_dt.tzinfo]) -> Optional[_dt.datetime]:
    """The instant ``t`` on the clock of ``tz``; None where its local date is outside datetime's
    range, where nobody can ask for it.

    Within a day of either end of that range the offset is the one in force a day or two inward:
    no zone of the time zone database changes its clock in the first or the last ten days of
    the range (years 1 and 9999).
    """
    local, near = _nearest_on_clock(t, tz)
    if near == t:
        return local
    try:
        return local + _dt.timedelta(seconds=t - near)
    except OverflowError:
        return None


def _noon_day(date: int, tz: Optional[_dt.tzinfo]) -> int:
    """The library's day holding the date's noon: 12:00 less the offset in force at 12:00 UTC,
    read on the UTC+9 clock."""
    utc_noon = date * _SECONDS_PER_DAY + _NOON_SECONDS
    offset = _nearest_on_clock(utc_noon, tz)[0].utcoffset() // _ONE_SECOND
    return (utc_noon - offset + _UTC9_SECONDS) // _SECONDS_PER_DAY


def _shown_first(events: List[Tuple[LocalEvent, int]], main: int) -> List[LocalEvent]:
    """A date's events of one kind, the one to show first: within its own day (raw 0 to 24), then
    from the library's day nearer the date's noon, then the earlier library day."""
    ordered = sorted(events, key=lambda e: (not 0 <= e[0].raw < 24, abs(e[1] - main), e[1]))
    return [e for e, _ in ordered]


def local_days(first: _dt.date, last: _dt.date, tz: Optional[_dt.tzinfo],
               library_day: LibraryDayFunction) -> Iterator[LocalDay]:
    """Every date from ``first`` to ``last`` on the clock of ``tz`` (None: the computer's own
    zone, as ``datetime.astimezone`` takes it), from the library's values ``library_day``
    gives."""
    if last < first:
        raise ValueError("last is before first")
    return _local_days(first.toordinal() - _OLE_EPOCH_ORDINAL,
                       last.toordinal() - _OLE_EPOCH_ORDINAL, tz, library_day)


def _local_days(first: int, last: int, tz: Optional[_dt.tzinfo],
                library_day: LibraryDayFunction) -> Iterator[LocalDay]:
    # Days before 0001-01-01 are asked for too: the library fails on them and gives nothing.
    source = {n: library_day(n) for n in range(first - _AROUND, last + _AROUND + 1)}
    by_date: Dict[Tuple[_dt.date, str], List[Tuple[LocalEvent, int]]] = {}
    for n, (result, _, rise, sset) in source.items():
        # A sunrise on a day whose sunset search failed is still given: the library encoded it
        # before the sunset search began.
        kinds = [("sunrise", rise, result == 1 or _is_clock_time(rise)),
                 ("sunset", sset, result == 1)]
        for kind, raw, given in kinds:
            time = _on_clock(_instant(n, raw), tz) if given else None
            if time is not None:
                by_date.setdefault((time.date(), kind), []).append(
                    (LocalEvent(time, raw, _date_of(n)), n))
    for n in range(first, last + 1):
        date = _date_of(n)
        main = _noon_day(n, tz)
        rises = _shown_first(by_date.get((date, "sunrise"), []), main)
        sets = _shown_first(by_date.get((date, "sunset"), []), main)
        result, age, _, _ = source[main]
        yield LocalDay(date=date, library_day=_date_of(main),
                       moon_age=None if math.isnan(age) else age, result=result,
                       sunrise=rises[0] if rises else None, sunset=sets[0] if sets else None,
                       other_sunrise=rises[1] if len(rises) > 1 else None,
                       other_sunset=sets[1] if len(sets) > 1 else None)
