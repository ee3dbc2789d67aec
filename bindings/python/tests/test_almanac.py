"""tavrel32.almanac and almanac_frame over the library Tavrel32Almanac (TAVREL32_ALMANAC_LIBRARY):
every date and event checked against the tool's JSON (TAVREL_EXE), which runs the same engine;
the clocks it takes, its errors, ranges longer than one call, the structures' layout, and the
libraries loaded on first use."""

import ctypes
import ctypes.util
import dataclasses
import datetime as dt
import json
import math
import os
import shutil
import subprocess
import sys
import typing
from zoneinfo import ZoneInfo

import pytest

import tavrel32
from tavrel32 import EventKind, _local

UTC = dt.timezone.utc


def tool_json(*args):
    """The tool's JSON, by its default rule (the library's values where sound, else the model's)."""
    exe = os.environ.get("TAVREL_EXE")
    if not exe:
        pytest.skip("TAVREL_EXE is not set")
    return json.loads(subprocess.run([exe, *args, "--json"], check=True,
                                     capture_output=True).stdout)


def utc_instant(text):
    """The tool's "utc": 2026-11-28T06:50:00Z."""
    return dt.datetime.fromisoformat(text.replace("Z", "+00:00"))


def tool_offset(text):
    """The offset of the tool's local "time": 2026-11-28T07:50+01:00."""
    return dt.datetime.fromisoformat(text).utcoffset()


def library_day(iso):
    return None if iso is None or len(iso.split("-")[0]) > 4 else dt.date.fromisoformat(iso)


def minutes_text(length):
    """A day length as the tool writes it: whole minutes, rounded (ties to even), HH:MM."""
    if length is None:
        return None
    minutes = round(length.total_seconds() / 60)
    return f"{minutes // 60:02d}:{minutes % 60:02d}"


# Each date's first event of a kind, the tool's field and ours.
FIRSTS = [("sunrises", EventKind.SUNRISE, "sunrise"), ("sunsets", EventKind.SUNSET, "sunset"),
          ("dawns", None, "dawn"), ("noons", EventKind.SUN_TRANSIT, "noon"),
          ("dusks", None, "dusk"), ("moonrises", EventKind.MOONRISE, "moonrise"),
          ("moonTransits", EventKind.MOON_TRANSIT, "moon_transit"),
          ("moonsets", EventKind.MOONSET, "moonset")]


def same_as_the_tool(ours, theirs, zone):
    """Every field of each date and every event, against the tool's JSON for the same dates."""
    assert len(ours) == len(theirs["days"])
    for o, t in zip(ours, theirs["days"]):
        where = o.date
        assert o.date.isoformat() == t["date"]
        assert o.skipped == t["skipped"], where
        assert o.library_day == library_day(t["libraryDay"]), where
        assert (None if o.moon_age is None else f"{o.moon_age:.1f}") == \
            (None if t["moonAge"] is None else f"{t['moonAge']:.1f}"), where
        assert o.result == t["result"], where
        assert o.polar == t["polar"], where
        assert minutes_text(o.day_length) == t["dayLength"], where
        assert o.twilight == t["twilight"], where
        for kind in ("dawn", "dusk"):  # the tool's word where the date has none
            if t[kind + "s"]:
                assert o.twilight_state is None, (where, kind)
            else:
                assert o.twilight_state == {"all night": "all night", "never": "never",
                                            "-": None}[t[kind]], (where, kind)
        assert o.moon_state == t["moon"], where
        # Every event: its kind and its instant, to the second. Events at one second keep no
        # order between kinds, so both lists are compared by (instant, kind).
        mine = [(e.time.astimezone(UTC), e.kind.value) for e in o.events]
        assert mine == sorted(mine, key=lambda x: x[0]), where  # in the order they happen
        assert sorted(mine) == sorted((utc_instant(e["utc"]), e["event"].lower())
                                      for e in t["events"]), where
        for e in o.events:
            assert e.time.tzinfo.utcoffset(None) == e.time.utcoffset(), where  # a fixed offset
            if isinstance(zone, ZoneInfo):  # the library's offset is Python's zoneinfo's too
                assert e.time.astimezone(zone).utcoffset() == e.time.utcoffset(), (where, e)
        # The sunrises and sunsets: source, raw value, library day and the offset in force.
        for key, kind in (("sunrises", EventKind.SUNRISE), ("sunsets", EventKind.SUNSET)):
            events = [e for e in o.events if e.kind is kind]
            assert len(events) == len(t[key]), (where, key)
            for e, te in zip(events, t[key]):
                assert e.time.astimezone(UTC) == utc_instant(te["utc"]), (where, key)
                assert e.time.utcoffset() == tool_offset(te["time"]), (where, key)
                assert (e.source, e.raw, e.library_day) == \
                    (te["source"], te["raw"], library_day(te["libraryDay"])), (where, key)
        # The convenience attributes are the first of each kind the tool lists.
        for key, kind, attribute in FIRSTS:
            first = getattr(o, attribute)
            if kind is None:  # the twilight's dawn or dusk, named by the tool's event
                kinds = [f"{t['twilight']} {attribute}"]
            else:
                kinds = [kind.value]
            listed = [utc_instant(e["utc"]) for e in t["events"] if e["event"].lower() in kinds]
            assert (first and first.time) == (listed[0] if listed else None), (where, attribute)
            assert len(listed) == len(t[key]), (where, key)


@pytest.mark.parametrize("first, last, lon, lat, zone, tool_zone, twilight", [
    # Berlin: both changes of the clock; in winter the library's evening search finds the day
    # before's sunset, so the model gives it.
    ("2026-01-01", "2026-12-31", 13.405, 52.52, ZoneInfo("Europe/Berlin"),
     ["--tz", "Europe/Berlin"], "civil"),
    # Tromsø: polar night and polar day, twilights that last all night, the Moon staying up and
    # down, and a sunrise that begins a daylight past midnight.
    ("2020-01-01", "2020-12-31", 18.9553, 69.6492, ZoneInfo("Europe/Oslo"),
     ["--tz", "Europe/Oslo"], "nautical"),
    # McMurdo in its polar night, with the astronomical twilight; +12:00.
    ("2001-05-01", "2001-05-31", 166.6667, -77.85, ZoneInfo("Antarctica/McMurdo"),
     ["--tz", "Antarctica/McMurdo"], "astronomical"),
    # Tokyo: the library's own clock.
    ("2020-01-01", "2020-12-31", 139.6917, 35.6895, ZoneInfo("Asia/Tokyo"),
     ["--tz", "Asia/Tokyo"], "civil"),
    # Samoa skipped 2011-12-30 (from -10:00 to +14:00).
    ("2011-12-26", "2012-01-04", -171.76, -13.83, ZoneInfo("Pacific/Apia"),
     ["--tz", "Pacific/Apia"], "civil"),
    # ... and showed 1892-07-04 twice: each of its events twice.
    ("1892-07-02", "1892-07-06", -171.76, -13.83, ZoneInfo("Pacific/Apia"),
     ["--tz", "Pacific/Apia"], "civil"),
    # A fixed offset, as a datetime.timezone and as the library's text; no twilight.
    ("2020-06-01", "2020-06-30", -177.5, -20.0, dt.timezone(dt.timedelta(hours=-12)),
     ["--utc-offset", "-12:00"], "civil"),
    ("2020-06-01", "2020-06-30", 77.209, 28.6139, "+05:30", ["--utc-offset", "+05:30"], None),
])
def test_every_date_and_event_is_the_tools(first, last, lon, lat, zone, tool_zone, twilight):
    a, b = dt.date.fromisoformat(first), dt.date.fromisoformat(last)
    ours = tavrel32.almanac(a, b, longitude=lon, latitude=lat, tz=zone, twilight=twilight)
    options = ["--twilight", twilight] if twilight else []
    theirs = tool_json(f"{first}..{last}", "--lon", str(lon), "--lat", str(lat), *tool_zone,
                       *options, "--moon", "--phases")
    if twilight is None:  # the tool has no twilight fields then; ours are None
        for t in theirs["days"]:
            t.update(twilight=None, dawns=[], dusks=[], dawn="-", dusk="-", noons=[])
    same_as_the_tool(ours, theirs, zone)


def test_the_skipped_date_has_no_events_but_its_library_day():
    d = tavrel32.almanac(dt.date(2011, 12, 30), longitude=-171.76, latitude=-13.83,
                         tz=ZoneInfo("Pacific/Apia"))
    assert len(d) == 1 and d[0].skipped and d[0].events == ()
    assert (d[0].library_day, d[0].moon_age, d[0].result) == (dt.date(2011, 12, 30), 5.0, 1)
    assert d[0].day_length is None and d[0].sunrise is None


def test_a_date_the_clock_shows_twice_has_two_days_of_events():
    # More events than a first call makes room for: it is asked for again with room enough.
    kwargs = dict(longitude=-171.76, latitude=-13.83, tz=ZoneInfo("Pacific/Apia"))
    day = tavrel32.ole_date(dt.date(1892, 7, 4))
    room = (_local._Event * _local._EVENTS_FIRST_GUESS)()
    status = tavrel32._almanac_library().tavrel32_almanac(
        b"Pacific/Apia", -171.76, -13.83, int(day), int(day), 7, (_local._Date * 1)(), 1, room,
        len(room), None)
    assert status == _local._TOO_MANY_EVENTS  # the first call's room is not enough
    twice = tavrel32.almanac(dt.date(1892, 7, 4), **kwargs)[0]
    assert [e.kind for e in twice.events].count(EventKind.SUNRISE) == 2
    assert {e.time.utcoffset() for e in twice.events} == {
        dt.timedelta(hours=12, minutes=33, seconds=4), -dt.timedelta(hours=11, minutes=26,
                                                                      seconds=56)}
    assert tavrel32.almanac(dt.date(1892, 7, 3), dt.date(1892, 7, 5), **kwargs)[1] == twice


def test_options_leave_out_their_events_and_states():
    kwargs = dict(longitude=18.9553, latitude=69.6492, tz="Europe/Oslo")
    full = tavrel32.almanac(dt.date(2020, 6, 1), **kwargs)[0]
    sun = tavrel32.almanac(dt.date(2020, 6, 1), twilight=None, moon=False, phases=False,
                           **kwargs)[0]
    assert full.twilight_state == "all night" and full.noon is not None
    assert {e.kind for e in full.events} >= {EventKind.MOONRISE, EventKind.SUN_TRANSIT}
    assert sun.events == () and sun.polar == "day"  # a polar day: nothing else was asked for
    assert (sun.twilight, sun.twilight_state, sun.moon_state) == (None, None, None)
    both = dict(moon=False, phases=False, **kwargs)
    depth = {t: tavrel32.almanac(dt.date(2020, 3, 1), twilight=t, **both)[0]
             for t in _local.TWILIGHTS}
    assert [depth[t].dawn.kind for t in _local.TWILIGHTS] == [
        EventKind.CIVIL_DAWN, EventKind.NAUTICAL_DAWN, EventKind.ASTRONOMICAL_DAWN]
    assert depth["civil"].dawn.time > depth["nautical"].dawn.time > \
        depth["astronomical"].dawn.time


class RecordingLibrary:
    """The almanac library with each call's options recorded."""

    def __init__(self, library):
        self.library, self.options = library, []

    def tavrel32_almanac(self, *args):
        self.options.append(args[5])
        return self.library.tavrel32_almanac(*args)

    def __getattr__(self, name):
        return getattr(self.library, name)


# Tromsø's March (each twilight crossed, and the nautical and astronomical staying all night
# by May) and McMurdo's polar night (the civil twilight never reached, the others crossed).
@pytest.mark.parametrize("first, last, lon, lat, zone", [
    ("2020-03-01", "2020-05-31", 18.9553, 69.6492, "Europe/Oslo"),
    ("2001-05-01", "2001-07-31", 166.6667, -77.85, "Antarctica/McMurdo"),
])
def test_one_twilight_alone_is_that_twilight_of_all_three(first, last, lon, lat, zone):
    a, b = dt.date.fromisoformat(first), dt.date.fromisoformat(last)
    site = dict(longitude=lon, latitude=lat, tz=zone, moon=True, phases=False)
    recorder = RecordingLibrary(tavrel32._almanac_library())
    three = list(_local.almanac_dates(recorder, a, b, twilight="all", **site))
    assert recorder.options == [1 | 2]  # all three twilights and the Moon, in one call
    twilights = {}
    for k, name in enumerate(_local.TWILIGHTS):
        recorder.options.clear()
        alone = list(_local.almanac_dates(recorder, a, b, twilight=name, **site))
        assert recorder.options == [(16, 32, 64)[k] | 2]  # one search, not three
        others = {_local._DAWNS[j] for j in range(3) if j != k} | \
                 {_local._DUSKS[j] for j in range(3) if j != k}
        for one, all_ in zip(alone, three):
            assert one.events == tuple(e for e in all_.events if e.kind not in others), one.date
            assert (one.twilight, one.twilight_state) == (name, dict(all_.twilight_states)[name])
            assert one.twilight_states == ((name, one.twilight_state),)
            assert one.dawn == all_.first(_local._DAWNS[k]) and one.noon == all_.noon
        twilights[name] = {d.twilight_state for d in alone}
    assert all(d.twilight == "all" and d.twilight_state is None for d in three)
    assert [n for n, _ in three[0].twilight_states] == list(_local.TWILIGHTS)
    assert three[0].dawn == three[0].first(EventKind.CIVIL_DAWN)  # "all": the civil one's
    # each case holds a state beside the crossings
    assert any(len(states) > 1 for states in twilights.values()), twilights
    none = list(_local.almanac_dates(recorder, a, a, twilight=None, **site))[0]
    assert (none.twilight, none.twilight_state, none.twilight_states, none.dawn) == \
        (None, None, (), None)


# One date's almanac through each way of naming the same clock.
@pytest.mark.parametrize("zones", [
    [ZoneInfo("Europe/Berlin"), "Europe/Berlin"],
    [dt.timezone(dt.timedelta(hours=5, minutes=30)), "+05:30", "UTC+05:30", "+0530"],
    [dt.timezone(dt.timedelta(hours=-3, minutes=-30)), "-03:30"],
    [UTC, dt.timezone(dt.timedelta(0)), "UTC", "Z", "+00:00"],
])
def test_each_way_of_naming_a_clock_gives_the_same_almanac(zones):
    got = [tavrel32.almanac(dt.date(2026, 3, 29), longitude=13.405, latitude=52.52, tz=z)
           for z in zones]
    assert all(g == got[0] for g in got), zones
    zone = zones[0]
    assert {e.time.utcoffset() for e in got[0][0].events} == \
        {e.time.astimezone(zone).utcoffset() for e in got[0][0].events}


class NamelessZone(dt.tzinfo):
    """A tzinfo the library cannot know: no key naming a zone of the database."""

    def utcoffset(self, d):
        return dt.timedelta(hours=1)

    def dst(self, d):
        return dt.timedelta(0)


DATE = dt.date(2020, 6, 21)
SITE = dict(longitude=13.405, latitude=52.52)


@pytest.mark.parametrize("call, error, message", [
    (lambda: tavrel32.almanac(DATE, tz="Mars/Olympus", **SITE), ValueError,
     r"neither a zone of the time zone database nor an offset.*: 'Mars/Olympus'"),
    (lambda: tavrel32.almanac(DATE, tz="+14:30", **SITE), ValueError, "'\\+14:30'"),
    (lambda: tavrel32.almanac(DATE, tz=dt.timezone(dt.timedelta(hours=-15)), **SITE),
     ValueError, "'-15:00'"),
    (lambda: tavrel32.almanac(DATE, tz=dt.timezone(dt.timedelta(hours=1, seconds=30)), **SITE),
     ValueError, "not a whole number of minutes"),
    (lambda: tavrel32.almanac(DATE, tz=NamelessZone(), **SITE), ValueError,
     "names no zone of the time zone database"),
    (lambda: tavrel32.almanac(DATE, tz="Europe/Berlin\0", **SITE), ValueError, "NUL"),
    (lambda: tavrel32.almanac(DATE, tz=1, **SITE), TypeError, "tz must be"),
    (lambda: tavrel32.almanac(DATE, DATE - dt.timedelta(1), tz="UTC", **SITE), ValueError,
     r"the last comes before the first: 2020-06-21 to 2020-06-20"),
    (lambda: tavrel32.almanac(44003, tz="UTC", **SITE), TypeError, "first must be a datetime.date"),
    (lambda: tavrel32.almanac(DATE, "2020-06-22", tz="UTC", **SITE), TypeError, "last must be"),
    (lambda: tavrel32.almanac(DATE, tz="UTC", longitude=180.5, latitude=0), ValueError,
     r"a coordinate is out of range .*: longitude 180\.5, latitude 0"),
    (lambda: tavrel32.almanac(DATE, tz="UTC", longitude=0, latitude=-90.5), ValueError,
     r"a coordinate is out of range .*latitude -90\.5"),
    (lambda: tavrel32.almanac(DATE, tz="UTC", longitude=math.nan, latitude=0), ValueError,
     "not a number: longitude nan"),
    (lambda: tavrel32.almanac(DATE, tz="UTC", longitude=0, latitude=math.inf), ValueError,
     "latitude inf"),
    (lambda: tavrel32.almanac(DATE, tz="UTC", twilight="golden", **SITE), ValueError,
     "twilight 'golden': expected one of civil, nautical, astronomical, all or None"),
    (lambda: tavrel32.almanac(DATE, tz="UTC", twilight="Civil", **SITE), ValueError,
     "twilight 'Civil'"),
])
def test_misuse_raises_with_the_librarys_sentence(call, error, message):
    with pytest.raises(error, match=message):
        call()


def test_the_bounds_of_the_site_and_of_the_dates_are_taken():
    for lon, lat in ((180.0, 90.0), (-180.0, -90.0), (0.0, 0.0)):
        assert len(tavrel32.almanac(DATE, tz="UTC", longitude=lon, latitude=lat)) == 1
    ends = tavrel32.almanac(dt.date(9999, 12, 31), tz="-12:00", longitude=-177.5, latitude=-20)
    assert ends[0].library_day is None  # the library's 10000-01-01 holds its noon
    assert ends[0].sunset.time.date() == dt.date(9999, 12, 31)
    start = tavrel32.almanac(dt.date(1, 1, 1), tz="+14:00", longitude=-157.4, latitude=1.87)
    assert start[0].sunrise.time.date() == dt.date(1, 1, 1)  # its UTC instant is year 0


def test_a_range_in_blocks_is_what_one_call_gives(monkeypatch):
    # Tromsø into the polar day: day lengths past midnight look into the next date, which at a
    # block's end lies in the next block.
    a, b = dt.date(2020, 5, 10), dt.date(2020, 6, 5)
    kwargs = dict(longitude=18.9553, latitude=69.6492, tz=ZoneInfo("Europe/Oslo"))
    whole = tavrel32.almanac(a, b, **kwargs)
    assert any(d.day_length and d.day_length > dt.timedelta(hours=20) for d in whole)
    for size in (1, 2, 7):
        monkeypatch.setattr(_local, "_MAX_DATES", size)
        assert tavrel32.almanac(a, b, **kwargs) == whole, size


def test_a_range_longer_than_the_library_takes_in_one_call():
    count = _local._MAX_DATES + 3
    a = dt.date(1950, 1, 1)
    b = a + dt.timedelta(count - 1)
    kwargs = dict(longitude=13.405, latitude=52.52, tz="Europe/Berlin", twilight=None,
                  moon=False, phases=False)
    dates = tavrel32.almanac(a, b, **kwargs)
    assert [d.date for d in dates[::10000]] == [a + dt.timedelta(n) for n in range(0, count, 10000)]
    assert len(dates) == count and dates[-1].date == b
    seam = a + dt.timedelta(_local._MAX_DATES)
    assert dates[_local._MAX_DATES - 2:_local._MAX_DATES + 2] == tavrel32.almanac(
        seam - dt.timedelta(2), seam + dt.timedelta(1), **kwargs)


def test_results_are_frozen_dataclasses_with_type_hints():
    d = tavrel32.almanac(dt.date(2026, 11, 28), tz="Europe/Berlin", **SITE)[0]
    local = tavrel32.local_day(dt.date(2026, 11, 28), 13.405, 52.52, "Europe/Berlin")
    for value in (d, d.events[0], local, local.sunrise):
        assert dataclasses.is_dataclass(value)
        field = dataclasses.fields(value)[0].name
        with pytest.raises(dataclasses.FrozenInstanceError):
            setattr(value, field, None)
        hash(value)  # frozen, with tuples for lists: usable as keys
    hints = typing.get_type_hints(tavrel32.AlmanacDate)
    assert hints["day_length"] == typing.Optional[dt.timedelta]
    assert hints["events"] == typing.Tuple[tavrel32.AlmanacEvent, ...]
    assert typing.get_args(hints["polar"]) == (typing.Literal["day", "night"], type(None))
    assert typing.get_type_hints(tavrel32.AlmanacEvent)["kind"] is EventKind
    assert typing.get_type_hints(tavrel32.LocalDay)["sunrise"] == \
        typing.Optional[tavrel32.LocalEvent]
    assert isinstance(d.sunrise.time, dt.datetime) and d.sunrise.time.tzinfo is not None
    assert d.sunset.source == "model" and d.sunset.raw is None and d.sunset.library_day is None
    assert (d.sunrise.source, d.sunrise.raw, d.sunrise.library_day) == \
        ("library", 15.5, dt.date(2026, 11, 28))
    assert d.sunrise.kind == "sunrise"  # an EventKind is its string too


def test_the_structures_have_the_librarys_layout():
    library = tavrel32._almanac_library()
    size_date, size_event = ctypes.c_int(), ctypes.c_int()
    version = library.tavrel32_almanac_layout(ctypes.byref(size_date), ctypes.byref(size_event))
    assert (version, size_date.value, size_event.value) == (1, 64, 48)
    assert (ctypes.sizeof(_local._Date), ctypes.sizeof(_local._Event)) == (64, 48)
    # Every field where the header puts it: the doubles first, then the ints in its order.
    assert [(n, getattr(_local._Date, n).offset) for n, _ in _local._Date._fields_] == [
        ("moonAge", 0), ("dayLength", 8), ("date", 16), ("libraryDay", 20), ("result", 24),
        ("hasMoonAge", 28), ("sun", 32), ("twilight", 36), ("moon", 48), ("skipped", 52),
        ("firstEvent", 56), ("eventCount", 60)]
    assert [(n, getattr(_local._Event, n).offset) for n, _ in _local._Event._fields_] == [
        ("utc", 0), ("local", 8), ("raw", 16), ("kind", 24), ("offset", 28), ("source", 32),
        ("libraryDay", 36), ("date", 40), ("shown", 44)]


# The almanac's frame: one row per date, its time columns timezone-aware.
def test_the_frame_has_a_row_per_date_and_the_first_events_in_aware_columns():
    pd = pytest.importorskip("pandas")
    a, b = dt.date(2026, 3, 27), dt.date(2026, 3, 31)  # Berlin's clock goes forward on the 29th
    berlin = ZoneInfo("Europe/Berlin")
    f = tavrel32.almanac_frame(a, b, tz=berlin, **SITE)
    dates = tavrel32.almanac(a, b, tz=berlin, **SITE)
    assert list(f.index) == [pd.Timestamp(d.date) for d in dates] and f.index.name == "date"
    for column, attribute in [("sunrise", "sunrise"), ("sunset", "sunset"), ("dawn", "dawn"),
                              ("noon", "noon"), ("dusk", "dusk"), ("moonrise", "moonrise"),
                              ("moon_transit", "moon_transit"), ("moonset", "moonset")]:
        assert str(f[column].dt.tz) == "Europe/Berlin", column
        for d, got in zip(dates, f[column]):
            want = getattr(d, attribute)
            if want is None:
                assert got is pd.NaT, (column, d.date)
            else:
                assert got.to_pydatetime() == want.time, (column, d.date)
                assert got.utcoffset() == want.time.utcoffset(), (column, d.date)
    assert f["moon_transit"].isna().sum() == 1  # 2026-03-31 has none
    assert list(f["sunrise_source"]) == [d.sunrise.source for d in dates]
    assert list(f["day_length"]) == [pd.Timedelta(d.day_length) for d in dates]
    assert list(f["moon_age"]) == [d.moon_age for d in dates]
    assert list(f["library_day"]) == [pd.Timestamp(d.library_day) for d in dates]
    assert list(f.columns) == [
        "library_day", "moon_age", "result", "polar", "skipped", "day_length", "sunrise",
        "sunrise_source", "sunset", "sunset_source", "dawn", "noon", "dusk", "twilight_state",
        "moonrise", "moon_transit", "moonset", "moon_state", "phase", "phase_time"]
    sun = tavrel32.almanac_frame(a, b, tz=berlin, twilight=None, moon=False, phases=False, **SITE)
    assert list(sun.columns) == list(f.columns[:10])


def test_the_frame_of_all_three_twilights_has_each_ones_columns():
    pd = pytest.importorskip("pandas")
    a, b = dt.date(2020, 3, 20), dt.date(2020, 5, 10)  # Tromsø: the darker twilights end
    site = dict(longitude=18.9553, latitude=69.6492, tz="Europe/Oslo", moon=False, phases=False)
    f = tavrel32.almanac_frame(a, b, twilight="all", **site)
    assert list(f.columns[10:]) == ["noon"] + [f"{n}_{c}" for n in _local.TWILIGHTS
                                               for c in ("dawn", "dusk", "state")]
    for name in _local.TWILIGHTS:
        alone = tavrel32.almanac_frame(a, b, twilight=name, **site)
        for column in ("dawn", "dusk"):
            pd.testing.assert_series_equal(f[f"{name}_{column}"], alone[column],
                                           check_names=False)
        assert list(f[f"{name}_state"]) == list(alone["twilight_state"])
    # the darker twilights stop being reached first: the three columns differ
    assert len({tuple(f[f"{n}_state"]) for n in _local.TWILIGHTS}) == 3


def test_the_frames_polar_states_phases_and_missing_values():
    pytest.importorskip("pandas")
    f = tavrel32.almanac_frame(dt.date(2020, 12, 28), dt.date(2021, 1, 6), longitude=18.9553,
                               latitude=69.6492, tz="Europe/Oslo")
    assert set(f["polar"]) == {"night"} and f["sunrise"].isna().all()
    assert set(f["day_length"]) == {dt.timedelta(0)}
    assert list(f["phase"].dropna()) == ["full moon", "last quarter"]  # Dec 30 and Jan 6
    assert str(f["phase_time"].dt.tz) == "Europe/Oslo"


@pytest.mark.parametrize("tz, env_tz, want", [
    ("+05:30", None, "UTC+05:30"),              # an offset's text: that offset
    ("Asia/Tokyo", None, "Asia/Tokyo"),          # a name Python's zoneinfo knows: that zone
    (None, "Asia/Tokyo", "UTC+09:00"),           # the computer's zone with one offset
    (None, "Europe/Berlin", "UTC"),              # ... with two: UTC
])
def test_the_frames_time_zone(tz, env_tz, want, monkeypatch):
    pytest.importorskip("pandas")
    if env_tz:
        monkeypatch.setenv("TZ", env_tz)
    f = tavrel32.almanac_frame(dt.date(2026, 3, 27), dt.date(2026, 3, 31), tz=tz, **SITE)
    assert str(f["sunrise"].dt.tz) == want


def run_python(code, env, cwd):
    return subprocess.run([sys.executable, "-c", code], env=env, cwd=cwd, capture_output=True,
                          text=True)


@pytest.fixture
def lone_package(tmp_path):
    """A copy of the package with no library beside it, and an environment naming none."""
    here = os.path.dirname(tavrel32.__file__)
    shutil.copytree(here, tmp_path / "tavrel32", ignore=shutil.ignore_patterns("*.so*", "*.dll"))
    env = {k: v for k, v in os.environ.items()
           if k not in ("TAVREL32_LIBRARY", "TAVREL32_ALMANAC_LIBRARY", "LD_LIBRARY_PATH")}
    env["PYTHONPATH"] = str(tmp_path)
    return tmp_path, env


def test_import_never_fails_and_the_first_call_names_where_it_looked(lone_package):
    root, env = lone_package
    if ctypes.util.find_library("Tavrel32Almanac") or ctypes.util.find_library("Tavrel32"):
        pytest.skip("the system has a Tavrel32 library installed")
    code = ("import datetime, tavrel32\n"
            "for call in (lambda: tavrel32.almanac(datetime.date(2020, 6, 21), longitude=0,\n"
            "                                      latitude=0, tz='UTC'),\n"
            "             lambda: tavrel32.day(datetime.date(2020, 6, 21))):\n"
            "    try:\n"
            "        call()\n"
            "    except OSError as e:\n"
            "        print(e)\n"
            "        print('--')\n")
    out = run_python(code, env, root)
    assert out.returncode == 0, out.stderr
    almanac, day, _ = out.stdout.split("--\n")
    assert almanac.startswith("cannot load the Tavrel32Almanac library; set "
                              "TAVREL32_ALMANAC_LIBRARY to its path")
    assert "TAVREL32_ALMANAC_LIBRARY: not set" in almanac
    assert f"beside the package: {root / 'tavrel32' / 'libTavrel32Almanac.so.1'}: no such file" \
        in almanac
    assert "the system: libTavrel32Almanac.so.1: " in almanac
    assert day.startswith("cannot load the Tavrel32 library; set TAVREL32_LIBRARY")


def test_a_library_named_by_its_variable_is_that_file_or_an_error(lone_package, tmp_path):
    root, env = lone_package
    missing = str(tmp_path / "nowhere" / "libTavrel32Almanac.so.1")
    code = ("import datetime, tavrel32\n"
            "print(tavrel32.day(datetime.date(2020, 6, 21), 139.6917, 35.6895).raw)\n"
            "tavrel32.almanac(datetime.date(2020, 6, 21), longitude=0, latitude=0, tz='UTC')\n")
    env_missing = dict(env, TAVREL32_LIBRARY=os.environ["TAVREL32_LIBRARY"],
                       TAVREL32_ALMANAC_LIBRARY=missing)
    out = run_python(code, env_missing, root)
    # Each library alone: the day works without the almanac's library.
    assert out.stdout == "(1, 0.3, 4.26, 19.0)\n"
    assert f"OSError: cannot load the Tavrel32Almanac library from TAVREL32_ALMANAC_LIBRARY=" \
           f"{missing}: " in out.stderr


def test_the_library_beside_the_package_is_found(lone_package):
    root, env = lone_package
    shutil.copy(os.environ["TAVREL32_ALMANAC_LIBRARY"], root / "tavrel32" / "libTavrel32Almanac.so.1")
    code = ("import datetime, os, tavrel32\n"
            "d = tavrel32.almanac(datetime.date(2020, 6, 21), longitude=139.6917,\n"
            "                     latitude=35.6895, tz='Asia/Tokyo')[0]\n"
            "assert os.path.dirname(tavrel32._almanac_library()._name) == "
            "os.path.dirname(tavrel32.__file__)\n"
            "print(d.sunrise.time.isoformat(), d.sunrise.source)\n")
    out = run_python(code, env, root)
    assert out.returncode == 0, out.stderr
    assert out.stdout == "2020-06-21T04:26:00+09:00 library\n"


def test_the_frame_without_pandas_says_what_it_needs():
    code = ("import sys; sys.modules['pandas'] = None\n"
            "import datetime, tavrel32\n"
            "assert tavrel32.almanac(datetime.date(2020, 6, 21), longitude=0, latitude=0,\n"
            "                        tz='UTC')\n"
            "try:\n"
            "    tavrel32.almanac_frame(datetime.date(2020, 6, 21), longitude=0, latitude=0,\n"
            "                           tz='UTC')\n"
            "except ImportError as e:\n"
            "    assert 'pip install tavrel32[pandas]' in str(e), e\n"
            "else:\n"
            "    raise SystemExit('almanac_frame worked without pandas')\n")
    subprocess.run([sys.executable, "-c", code], check=True, env=os.environ.copy())
