"""tavrel's JSON on local dates, read into instants, for check_almanac_peers.py.

A row of "days" is one local date. Its events come from the "events" list (every event of the
date in time order, each with "utc" to the second, or only "time", local to the minute, in
older output), and, where present, from the per-kind lists ("dawns", "moonrises", ...); the
first of each kind also stands alone ("dawn", "moonrise", ...).
"""

import datetime as dt

# The per-kind list fields and the single first-of-date field of each event kind; the twilight
# kinds take their prefix from the row's "twilight".
SUN_FIELDS = {"sunrise": ("sunrises", "sunrise"), "sunset": ("sunsets", "sunset")}
TWILIGHT_FIELDS = {"dawn": ("dawns", "dawn"), "dusk": ("dusks", "dusk")}
OTHER_FIELDS = {"sun transit": ("noons", "noon"), "moonrise": ("moonrises", "moonrise"),
                "moon transit": ("moonTransits", "moonTransit"),
                "moonset": ("moonsets", "moonset")}
# The states a twilight field holds in place of a time.
TWILIGHT_STATES = ("all night", "never", "-")


def unix_of_iso(text):
    """An ISO time with an offset or Z, as unix seconds."""
    return dt.datetime.fromisoformat(text.replace("Z", "+00:00")).timestamp()


def event_instant(e):
    """Unix seconds of an event (an object or an ISO string), and whether to the second: its
    "utc" where given, else its local "time", to the minute."""
    if isinstance(e, str):
        return unix_of_iso(e), False
    if e.get("utc"):
        return unix_of_iso(e["utc"]), True
    return unix_of_iso(e["time"]), False


def event_text(e):
    """The local time an event shows, to the minute."""
    return e if isinstance(e, str) else e["time"]


def field_kinds(row):
    """{event kind: (list field, first field)} for this row."""
    kinds = dict(SUN_FIELDS)
    if row.get("twilight"):
        for k, v in TWILIGHT_FIELDS.items():
            kinds[f"{row['twilight']} {k}"] = v
        kinds["sun transit"] = OTHER_FIELDS["sun transit"]
    if "moonrise" in row:
        for k in ("moonrise", "moon transit", "moonset"):
            kinds[k] = OTHER_FIELDS[k]
    return kinds


def row_events(row):
    """{event kind: [event object, ...]} of the row's "events" list, in its order."""
    out = {}
    for e in row.get("events", []):
        out.setdefault(e["event"], []).append(e)
    return out


def row_instants(row):
    """{event kind: [unix seconds, ...]} of the row's "events" list, in its order."""
    return {k: [event_instant(e)[0] for e in es] for k, es in row_events(row).items()}


def list_field(row, name):
    """The local times of a per-kind list field, or None where the output has no such field."""
    if name not in row:
        return None
    return [event_text(e) for e in row[name]]


def first_field(row, name):
    """The local time of a first-of-date field; None for null or a twilight state word."""
    v = row.get(name)
    if v is None or v in TWILIGHT_STATES:
        return None
    return event_text(v)


def sun_limb_events(row, kind):
    """The row's sunrises or sunsets as (unix seconds, source) with source "library" or "model"
    ("library" where the output does not say)."""
    plural, single = SUN_FIELDS[kind]
    objs = row.get(plural)
    if objs is None:
        objs = [row[single]] if row.get(single) else []
    return [(event_instant(o)[0], o.get("source") or "library") for o in objs]
