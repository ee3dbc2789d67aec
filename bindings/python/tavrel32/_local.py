"""The almanac of the dates of the user's own clock, through the C interface of the library
Tavrel32Almanac (``include/tavrel32_almanac.h``), as :func:`tavrel32.almanac` and
:func:`tavrel32.local_days` give it.

Each date of the clock has every sunrise and sunset that falls on it: the library's value
(SYUTUBOTU's, for one of its UTC+9 days) where one of its days gives the date's event within a
minute, else the same solar model's time to the second, marked ``"model"``; with the options, the
dawns and dusks of a twilight, the Sun's transit, the Moon's rise, transit and set and its phases.
The engine is the one ``tavrel`` runs: this module only lays its rows out as Python objects.

Instants come from the library as whole seconds since 1970-01-01 00:00 UTC with the clock's
offset at that instant; each time here is that instant on a ``datetime.timezone`` of that offset,
built from the local wall time (which lies on the date, so inside ``datetime``'s range even where
the UTC instant is not, on 0001-01-01 east of UTC).
"""

from __future__ import annotations

import ctypes
import datetime as _dt
import enum
import functools
from dataclasses import dataclass
from typing import Iterator, Literal, Optional, Sequence, Tuple

# The C interface's constants (include/tavrel32_almanac.h).
_VERSION = 1
_OK, _BAD_ZONE, _BAD_DATE, _RANGE_TOO_LONG, _BAD_COORDINATE = 0, 1, 2, 3, 4
_TOO_MANY_EVENTS, _NO_ZONE_DATABASE = 6, 7
_OPTION_TWILIGHTS, _OPTION_MOON, _OPTION_PHASES, _OPTION_LIBRARY_VALUES = 1, 2, 4, 8
# One twilight alone (each costs a search of its own), in the order of TWILIGHTS.
_OPTION_TWILIGHT = (16, 32, 64)
_SOURCE_LIBRARY = 0
_SUN_POLAR_DAY, _SUN_POLAR_NIGHT = 1, 2
_STAYS_ABOVE, _STAYS_BELOW = 1, 2
#: The longest range of one call; a longer one is asked for in blocks of this many dates.
_MAX_DATES = 36600
# Events per date that always fit, and the room a first call makes for each date of its range:
# an ordinary date has at most 13 with every option (sunrise, sunset, three dawns and three
# dusks, two transits, moonrise, moonset and a phase); a range whose events overflow that (a date
# the clock shows twice holds two days' worth) is asked for again with the room that always
# fits.
_EVENTS_PER_DATE = 64
_EVENTS_FIRST_GUESS = 16

_OLE_EPOCH_ORDINAL = _dt.date(1899, 12, 30).toordinal()
_LAST_ORDINAL = _dt.date.max.toordinal()
_UNIX_EPOCH = _dt.datetime(1970, 1, 1)


class _Date(ctypes.Structure):
    """tavrel32_almanac_date: 64 bytes under 4- and 8-byte packing alike."""

    _fields_ = [("moonAge", ctypes.c_double), ("dayLength", ctypes.c_double),
                ("date", ctypes.c_int), ("libraryDay", ctypes.c_int), ("result", ctypes.c_int),
                ("hasMoonAge", ctypes.c_int), ("sun", ctypes.c_int),
                ("twilight", ctypes.c_int * 3), ("moon", ctypes.c_int),
                ("skipped", ctypes.c_int), ("firstEvent", ctypes.c_int),
                ("eventCount", ctypes.c_int)]


class _Event(ctypes.Structure):
    """tavrel32_almanac_event: 48 bytes."""

    _fields_ = [("utc", ctypes.c_double), ("local", ctypes.c_double), ("raw", ctypes.c_double),
                ("kind", ctypes.c_int), ("offset", ctypes.c_int), ("source", ctypes.c_int),
                ("libraryDay", ctypes.c_int), ("date", ctypes.c_int), ("shown", ctypes.c_int)]


def prototypes(library: ctypes.CDLL) -> ctypes.CDLL:
    """Sets the prototypes of the library's three functions; OSError when its structures are
    not those declared here (another version of the interface)."""
    library.tavrel32_almanac.argtypes = [
        ctypes.c_char_p, ctypes.c_double, ctypes.c_double, ctypes.c_int, ctypes.c_int,
        ctypes.c_int, ctypes.POINTER(_Date), ctypes.c_int, ctypes.POINTER(_Event), ctypes.c_int,
        ctypes.POINTER(ctypes.c_int)]
    library.tavrel32_almanac.restype = ctypes.c_int
    library.tavrel32_almanac_status_text.argtypes = [ctypes.c_int]
    library.tavrel32_almanac_status_text.restype = ctypes.c_char_p
    library.tavrel32_almanac_layout.argtypes = [ctypes.POINTER(ctypes.c_int)] * 2
    library.tavrel32_almanac_layout.restype = ctypes.c_int
    date_size, event_size = ctypes.c_int(), ctypes.c_int()
    version = library.tavrel32_almanac_layout(ctypes.byref(date_size), ctypes.byref(event_size))
    ours = (_VERSION, ctypes.sizeof(_Date), ctypes.sizeof(_Event))
    if (version, date_size.value, event_size.value) != ours:
        raise OSError(f"the Tavrel32Almanac library {library._name} has interface version "
                      f"{version} with structures of {date_size.value} and {event_size.value} "
                      f"bytes; this module reads version {ours[0]}, {ours[1]} and {ours[2]}")
    return library


class EventKind(str, enum.Enum):
    """What happens at an event; each value is its name in ``tavrel``'s JSON, in lower case."""

    SUNRISE = "sunrise"
    SUNSET = "sunset"
    CIVIL_DAWN = "civil dawn"              #: the Sun's centre 6 degrees below the horizon
    CIVIL_DUSK = "civil dusk"
    NAUTICAL_DAWN = "nautical dawn"        #: 12 degrees
    NAUTICAL_DUSK = "nautical dusk"
    ASTRONOMICAL_DAWN = "astronomical dawn"  #: 18 degrees
    ASTRONOMICAL_DUSK = "astronomical dusk"
    SUN_TRANSIT = "sun transit"            #: noon: the Sun's upper meridian passage
    MOONRISE = "moonrise"
    MOON_TRANSIT = "moon transit"
    MOONSET = "moonset"
    NEW_MOON = "new moon"
    FIRST_QUARTER = "first quarter"
    FULL_MOON = "full moon"
    LAST_QUARTER = "last quarter"


# The C interface numbers the kinds from 1 in this order.
_KINDS = (None,) + tuple(EventKind)
_PHASES = (EventKind.NEW_MOON, EventKind.FIRST_QUARTER, EventKind.FULL_MOON,
           EventKind.LAST_QUARTER)
_DAWNS = (EventKind.CIVIL_DAWN, EventKind.NAUTICAL_DAWN, EventKind.ASTRONOMICAL_DAWN)
_DUSKS = (EventKind.CIVIL_DUSK, EventKind.NAUTICAL_DUSK, EventKind.ASTRONOMICAL_DUSK)
#: The twilights, in the order the C interface keeps their states.
TWILIGHTS = ("civil", "nautical", "astronomical")
#: The ``twilight`` that asks for the three at once.
ALL_TWILIGHTS = "all"

Source = Literal["library", "model"]
Polar = Literal["day", "night"]
TwilightName = Literal["civil", "nautical", "astronomical"]
#: What ``almanac(twilight=...)`` takes besides None: one twilight, or "all" for the three.
TwilightChoice = Literal["civil", "nautical", "astronomical", "all"]
TwilightState = Literal["all night", "never"]
MoonState = Literal["up", "down"]


@dataclass(frozen=True)
class AlmanacEvent:
    """One event of a date.

    ``time`` is its instant on the clock asked for: an aware ``datetime`` whose tzinfo is the
    fixed offset in force at that instant (``time.astimezone(zone)`` puts it in a zone object).
    Sunrises and sunsets have a ``source``: ``"library"``, the library's own value for one of
    its UTC+9 days, which ``raw`` (hours + minutes/100 of UTC+9) and ``library_day`` give; or
    ``"model"``, the library's solar model to the second where none of its days gives this
    date's event within a minute (``raw`` and ``library_day`` None). Every other kind is the
    model's (twilights, transits, phases) or ERFA's Moon's, with ``source`` ``"model"``.
    ``library_day`` is also None for the library's 10000-01-01, past ``datetime``'s range.
    """

    kind: EventKind
    time: _dt.datetime
    source: Source
    raw: Optional[float]
    library_day: Optional[_dt.date]


#: The name :func:`tavrel32.local_day` gives its events.
LocalEvent = AlmanacEvent


@dataclass(frozen=True)
class AlmanacDate:
    """One date of the clock asked for, with its events in the order they happen.

    ``library_day`` is the library's UTC+9 day holding the date's noon; ``moon_age`` (None when
    the library stored none) and ``result`` (SYUTUBOTU's: 1, or 0 on a polar day or night) are
    that day's. ``polar`` is ``"day"`` or ``"night"`` when the Sun stays up or down the whole
    date, else None. ``twilight`` names the twilight whose dawns and dusks ``events`` holds
    (None: none asked for; ``"all"``: the three); ``twilight_state`` is ``"all night"`` when the
    sky never gets darker than it all date, ``"never"`` when it never gets that bright, None when
    the Sun crosses its depth (or no twilight, or "all", was asked for); ``twilight_states``
    pairs each twilight asked for with its state, civil to astronomical. ``moon_state`` is
    ``"up"`` or ``"down"`` when the Moon stays so all date, else None. ``skipped`` dates are
    those the clock jumped over (Samoa's 2011-12-30): they have no events. ``day_length`` runs
    from the date's first sunrise to the sunset that ends that daylight (on this date or the
    next); 24 hours on a polar day, 0 on a polar night, None where the date has no sunrise or
    the daylight has no end in sight.
    """

    date: _dt.date
    library_day: Optional[_dt.date]
    moon_age: Optional[float]
    result: int
    polar: Optional[Polar]
    twilight: Optional[TwilightChoice]
    twilight_state: Optional[TwilightState]
    twilight_states: Tuple[Tuple[TwilightName, Optional[TwilightState]], ...]
    moon_state: Optional[MoonState]
    skipped: bool
    day_length: Optional[_dt.timedelta]
    events: Tuple[AlmanacEvent, ...]

    def first(self, *kinds: EventKind) -> Optional[AlmanacEvent]:
        """The date's first event of any of ``kinds``, or None."""
        return next((e for e in self.events if e.kind in kinds), None)

    @property
    def sunrise(self) -> Optional[AlmanacEvent]:
        return self.first(EventKind.SUNRISE)

    @property
    def sunset(self) -> Optional[AlmanacEvent]:
        return self.first(EventKind.SUNSET)

    @property
    def dawn(self) -> Optional[AlmanacEvent]:
        """The first dawn of the date's ``twilight`` (with "all", the civil one; the others are
        ``first(EventKind.NAUTICAL_DAWN)`` and ``first(EventKind.ASTRONOMICAL_DAWN)``)."""
        return self.first(_DAWNS[_shown_twilight(self.twilight)])

    @property
    def dusk(self) -> Optional[AlmanacEvent]:
        """The first dusk of the date's ``twilight`` (with "all", the civil one)."""
        return self.first(_DUSKS[_shown_twilight(self.twilight)])

    @property
    def noon(self) -> Optional[AlmanacEvent]:
        """The Sun's transit (asked for with a twilight)."""
        return self.first(EventKind.SUN_TRANSIT)

    @property
    def moonrise(self) -> Optional[AlmanacEvent]:
        return self.first(EventKind.MOONRISE)

    @property
    def moon_transit(self) -> Optional[AlmanacEvent]:
        return self.first(EventKind.MOON_TRANSIT)

    @property
    def moonset(self) -> Optional[AlmanacEvent]:
        return self.first(EventKind.MOONSET)

    @property
    def phases(self) -> Tuple[AlmanacEvent, ...]:
        """The Moon's phases on the date (at most one)."""
        return tuple(e for e in self.events if e.kind in _PHASES)


def _shown_twilight(twilight: Optional[str]) -> int:
    """The index in TWILIGHTS of the twilight ``dawn`` and ``dusk`` give: the one asked for, or
    civil for "all" (and for none, where there are no dawns)."""
    return TWILIGHTS.index(twilight) if twilight in TWILIGHTS else 0


def twilights_of(twilight) -> Tuple[TwilightName, ...]:
    """The twilights ``almanac(twilight=...)`` asks for; ValueError for anything else."""
    if twilight is None:
        return ()
    if twilight == ALL_TWILIGHTS:
        return TWILIGHTS
    if twilight in TWILIGHTS:
        return (twilight,)
    raise ValueError(f"twilight {twilight!r}: expected one of {', '.join(TWILIGHTS)}, "
                     f"{ALL_TWILIGHTS} or None")


@dataclass(frozen=True)
class LocalDay:
    """One date of the zone asked for: its sunrise and sunset.

    ``sunrise`` and ``sunset`` are the date's first of each (None where it has none: a polar
    day or night, or at a pole's edge a date the Sun's crossing passes by); on the rare date
    with two of a kind (a date the clock shows twice, or daylight that begins and ends twice),
    ``other_sunrise``/``other_sunset`` are the second. Each is an :class:`AlmanacEvent` with its
    ``source``. With ``library_values=True`` they are the library's values alone, each on the
    date its instant falls on: ``sunrise`` is then the one a one-line view shows (the library's
    value within its own UTC+9 day; of two, the one from the day nearer the date's noon) and
    ``other_sunrise`` the other, if any. ``library_day`` is the library's day holding the
    date's noon: ``moon_age`` and ``result`` are its. A ``library_day`` past 9999-12-31, which
    ``datetime`` cannot hold, is None; it happens only on 9999-12-31 west of UTC, where the
    values are still that day's.
    """

    date: _dt.date
    library_day: Optional[_dt.date]
    moon_age: Optional[float]
    result: int
    sunrise: Optional[AlmanacEvent]
    sunset: Optional[AlmanacEvent]
    other_sunrise: Optional[AlmanacEvent]
    other_sunset: Optional[AlmanacEvent]


def zone_name(tz) -> str:
    """The clock as the C interface names it: "local" for None (the computer's zone), a string
    as given (a zone of the time zone database, an offset such as "+05:30", "UTC", "local"), a
    tzinfo's ``key`` (``zoneinfo.ZoneInfo``), a ``datetime.timezone``'s offset. ValueError for a
    tzinfo that names no zone (the library's own database decides every offset); TypeError for
    anything that is not a clock."""
    if tz is None:
        return "local"
    if isinstance(tz, str):
        if "\0" in tz:
            raise ValueError(f"the zone name {tz!r} holds a NUL character")
        return tz
    if isinstance(tz, _dt.timezone):
        seconds = tz.utcoffset(None) // _dt.timedelta(seconds=1)
        if seconds % 60:
            raise ValueError(f"the offset of {tz!r} is not a whole number of minutes, as the "
                             "library's offsets are")
        minutes = abs(seconds) // 60
        return f"{'-' if seconds < 0 else '+'}{minutes // 60:02d}:{minutes % 60:02d}"
    key = getattr(tz, "key", None)
    if isinstance(key, str) and key:
        return key
    if isinstance(tz, _dt.tzinfo):
        raise ValueError(f"the tzinfo {tz!r} names no zone of the time zone database (it has no "
                         "key): pass a zoneinfo.ZoneInfo, a zone's name, a datetime.timezone, "
                         "or None for the computer's zone")
    raise TypeError(f"tz must be a tzinfo, a zone's name or None, not {type(tz).__name__}")


def _ole_day(date, name: str) -> int:
    if not isinstance(date, _dt.date):
        raise TypeError(f"{name} must be a datetime.date, not {type(date).__name__}")
    return date.toordinal() - _OLE_EPOCH_ORDINAL


def _date_of(day: int) -> Optional[_dt.date]:
    """The date of an OLE day, None outside datetime's range (the library's 10000-01-01)."""
    ordinal = day + _OLE_EPOCH_ORDINAL
    return _dt.date.fromordinal(ordinal) if 1 <= ordinal <= _LAST_ORDINAL else None


@functools.lru_cache(maxsize=None)
def _fixed_zone(offset: int) -> _dt.timezone:
    return _dt.timezone(_dt.timedelta(seconds=offset))


def _event(e: _Event) -> AlmanacEvent:
    library = e.source == _SOURCE_LIBRARY
    local = _UNIX_EPOCH + _dt.timedelta(seconds=e.utc + e.offset)  # the wall time: on the date
    return AlmanacEvent(kind=_KINDS[e.kind], time=local.replace(tzinfo=_fixed_zone(e.offset)),
                        source="library" if library else "model",
                        raw=e.raw if library else None,
                        library_day=_date_of(e.libraryDay) if library else None)


def _state(value: int, above: str, below: str) -> Optional[str]:
    return above if value == _STAYS_ABOVE else below if value == _STAYS_BELOW else None


def _almanac_date(d: _Date, events: Sequence[_Event], twilight: Optional[str]) -> AlmanacDate:
    states = tuple((name, _state(d.twilight[TWILIGHTS.index(name)], "all night", "never"))
                   for name in twilights_of(twilight))
    return AlmanacDate(
        date=_date_of(d.date),
        library_day=_date_of(d.libraryDay),
        moon_age=d.moonAge if d.hasMoonAge else None,
        result=d.result,
        polar="day" if d.sun == _SUN_POLAR_DAY else "night" if d.sun == _SUN_POLAR_NIGHT else None,
        twilight=twilight,
        twilight_state=states[0][1] if len(states) == 1 else None,
        twilight_states=states,
        moon_state=_state(d.moon, "up", "down"),
        skipped=bool(d.skipped),
        day_length=None if d.dayLength < 0 else _dt.timedelta(seconds=d.dayLength),
        events=tuple(_event(e) for e in events[d.firstEvent:d.firstEvent + d.eventCount]))


def _status_error(library: ctypes.CDLL, status: int, zone: str, longitude: float,
                  latitude: float, first: int, last: int) -> Exception:
    """The exception for a status: ValueError for what the caller gave, with the library's
    sentence and the value it refused."""
    text = library.tavrel32_almanac_status_text(status).decode("utf-8", "replace")
    if status == _BAD_ZONE:
        return ValueError(f"{text}: {zone!r}")
    if status == _BAD_DATE:
        return ValueError(f"{text}: {_date_of(first)} to {_date_of(last)}")
    if status == _BAD_COORDINATE:
        return ValueError(f"{text}: longitude {longitude!r}, latitude {latitude!r}")
    if status == _NO_ZONE_DATABASE:
        return OSError(text)
    return RuntimeError(f"tavrel32_almanac: {text} (status {status})")


def _block(library: ctypes.CDLL, zone: str, longitude: float, latitude: float, first: int,
           last: int, options: int) -> Tuple[ctypes.Array, ctypes.Array]:
    """One call of the C interface for the dates first..last (OLE days, at most _MAX_DATES):
    its dates and events. Raises for any status but OK."""
    count = max(last - first + 1, 1)  # a range the library refuses still has room for its check
    name = zone.encode("utf-8")
    stored = ctypes.c_int(0)
    for per_date in (_EVENTS_FIRST_GUESS, _EVENTS_PER_DATE):
        dates = (_Date * count)()
        events = (_Event * (count * per_date))()
        status = library.tavrel32_almanac(name, longitude, latitude, first, last, options,
                                          dates, count, events, len(events),
                                          ctypes.byref(stored))
        if status != _TOO_MANY_EVENTS:
            break
    if status != _OK:
        raise _status_error(library, status, zone, longitude, latitude, first, last)
    return dates, events


def _blocks(first: int, last: int) -> Iterator[Tuple[int, int]]:
    """first..last (OLE days) in ranges of at most _MAX_DATES; first..last itself when it is
    empty, for the library to refuse."""
    start = first
    while True:
        end = min(last, start + _MAX_DATES - 1)
        yield start, end
        if end >= last:
            return
        start = end + 1


def _rows(library: ctypes.CDLL, first: _dt.date, last: Optional[_dt.date], longitude: float,
          latitude: float, tz, options: int) -> Iterator[Tuple[_Date, Sequence[_Event]]]:
    """Each date of the range with the events of its block, a block of the library's at a time.
    Every check (arguments, the library's own) runs on the call, before the first date."""
    zone = zone_name(tz)
    a = _ole_day(first, "first")
    b = a if last is None else _ole_day(last, "last")
    lon, lat = float(longitude), float(latitude)
    blocks = _blocks(a, b)
    first_block = _block(library, zone, lon, lat, *next(blocks), options)

    def rows() -> Iterator[Tuple[_Date, Sequence[_Event]]]:
        block = first_block
        while block is not None:
            dates, events = block
            for d in dates:
                yield d, events
            following = next(blocks, None)
            block = None if following is None else _block(library, zone, lon, lat, *following,
                                                          options)

    return rows()


def almanac_dates(library: ctypes.CDLL, first: _dt.date, last: Optional[_dt.date],
                  longitude: float, latitude: float, tz, twilight: Optional[str], moon: bool,
                  phases: bool) -> Iterator[AlmanacDate]:
    """The dates of :func:`tavrel32.almanac`. Every check runs on the call."""
    asked = twilights_of(twilight)
    options = ((_OPTION_TWILIGHTS if twilight == ALL_TWILIGHTS
                else sum(_OPTION_TWILIGHT[TWILIGHTS.index(t)] for t in asked))
               | (_OPTION_MOON if moon else 0) | (_OPTION_PHASES if phases else 0))
    rows = _rows(library, first, last, longitude, latitude, tz, options)
    return (_almanac_date(d, events, twilight) for d, events in rows)


def _shown_first(events: Sequence[_Event], kind: int) -> Sequence[_Event]:
    """The events of one kind, the one a one-line view shows first, then the others in the
    order they happen."""
    mine = [e for e in events if e.kind == kind]
    return sorted(mine, key=lambda e: not e.shown)  # stable: the rest keep their order


def _local_day(d: _Date, events: Sequence[_Event]) -> LocalDay:
    mine = events[d.firstEvent:d.firstEvent + d.eventCount]
    rises = [_event(e) for e in _shown_first(mine, _KINDS.index(EventKind.SUNRISE))]
    sets = [_event(e) for e in _shown_first(mine, _KINDS.index(EventKind.SUNSET))]
    return LocalDay(date=_date_of(d.date), library_day=_date_of(d.libraryDay),
                    moon_age=d.moonAge if d.hasMoonAge else None, result=d.result,
                    sunrise=rises[0] if rises else None, sunset=sets[0] if sets else None,
                    other_sunrise=rises[1] if len(rises) > 1 else None,
                    other_sunset=sets[1] if len(sets) > 1 else None)


def local_days(library: ctypes.CDLL, first: _dt.date, last: _dt.date, longitude: float,
               latitude: float, tz, library_values: bool = False) -> Iterator[LocalDay]:
    """The dates of :func:`tavrel32.local_days`: the almanac's sunrises and sunsets alone, or
    with ``library_values`` the library's values alone on the dates they fall on."""
    rows = _rows(library, first, last, longitude, latitude, tz,
                 _OPTION_LIBRARY_VALUES if library_values else 0)
    return (_local_day(d, events) for d, events in rows)
