"""Writes the almanac fuzz target's seed corpus (fuzz/almanac_corpus), one file a case, in the
input layout almanac_fuzz.cpp describes. Run it again after changing that layout."""
import os
import struct
import sys

FIRST_DAY = -693593  # 0001-01-01 as an OLE day
# Indexes into almanac_fuzz.cpp's ListedZones.
LONDON, NEW_YORK, TOKYO, APIA, OSLO, MCMURDO, LORD_HOWE = 0, 1, 2, 3, 4, 5, 6
DELHI_OFFSET, EMPTY, LOCAL, BEYOND_14_HOURS, MISSPELT = 16, 22, 23, 24, 28
TWILIGHTS, MOON, PHASES, LIBRARY_VALUES, UNKNOWN = 1, 2, 4, 8, 0x80
ALL = TWILIGHTS | MOON | PHASES
NAN, INF = float("nan"), float("inf")


def seed(zone, first, span=0, lon=0.0, lat=0.0, options=0, state=0, slack=1, events=255,
         raw_first=False, no_dates=False, raw_lon=False, raw_lat=False, zone_text=b""):
    """zone: an index of the listed zones, "null", "raw" or "long" (then zone_text)."""
    flags = options | (0x40 if raw_first else 0) | (0x20 if no_dates else 0)
    first_bits = first & 0xFFFFFFFF if raw_first else first - FIRST_DAY
    lon_field = struct.pack("<d", lon) if raw_lon else struct.pack("<Q", round((lon + 180) * 10000))
    lat_field = struct.pack("<d", lat) if raw_lat else struct.pack("<Q", round((lat + 90) * 10000))
    mode = {"null": 254, "long": 255, "raw": 200}.get(zone, zone)
    return (bytes([flags, state, slack, events]) + struct.pack("<I", first_bits) +
            bytes([span & 0xFF, (1 if raw_lon else 0) | (2 if raw_lat else 0)]) + lon_field +
            lat_field + bytes([mode]) + zone_text)


SEEDS = {
    "LondonSpringForwardEverything": seed(LONDON, 44282, 2, -0.1276, 51.5072, ALL),
    "LondonFallBackInDelphiState": seed(LONDON, 44499, 2, -0.1276, 51.5072, ALL, state=7),
    "NewYorkAfter2037": seed(NEW_YORK, 50586, 2, -74.006, 40.7128, ALL),
    "TokyoLibraryValues": seed(TOKYO, 44002, 2, 139.6917, 35.6895, LIBRARY_VALUES),
    "ApiaSkipsADate": seed(APIA, 40906, 2, -171.76, -13.83, ALL),
    "TromsoPolarDayEverything": seed(OSLO, 44002, 2, 18.9553, 69.6492, ALL),
    "McMurdoPolarNight": seed(MCMURDO, 37062, 2, 166.6863, -77.8419, ALL),
    "Day0Is1899Dec30": seed(LONDON, 0, 2, -43.28, 27.67, MOON),
    "LordHoweHalfHourChange": seed(LORD_HOWE, 44472, 2, 159.08, -31.55, TWILIGHTS),
    "NorthPoleEdgeOfRange": seed(LOCAL, 44003, 1, 180.0, 90.0, ALL),
    "SouthPoleEdgeOfRange": seed(EMPTY, 44185, 1, -180.0, -90.0, ALL),
    "Year0001": seed(DELHI_OFFSET, FIRST_DAY, 3, 77.209, 28.6139, ALL),
    "Year9999": seed(DELHI_OFFSET, 2958462, 3, 77.209, 28.6139, ALL),
    "PastYear9999": seed(DELHI_OFFSET, 2958465, 1, 77.209, 28.6139),
    "NullZoneIsTheComputers": seed("null", 44003, 0, 13.405, 52.52, MOON),
    "OffsetBeyond14Hours": seed(BEYOND_14_HOURS, 44003),
    "MisspeltZone": seed(MISSPELT, 44003),
    "InvalidUtf8Zone": seed("raw", 44003, zone_text=b"Europe/\xc3\x28London\xff\xfe"),
    "ZoneWithANul": seed("raw", 44003, zone_text=b"Asia/Tokyo\x00garbage"),
    "LongZone": seed("long", 44003, zone_text=b"America/Argentina/"),
    "LatitudeNaN": seed(LONDON, 44003, lat=NAN, raw_lat=True),
    "LongitudeInfinite": seed(LONDON, 44003, lon=-INF, raw_lon=True),
    "LongitudeJustPast180": seed(LONDON, 44003, lon=180.00000000000003, raw_lon=True),
    "LastBeforeFirst": seed(LONDON, 44003, -3),
    "RangeTooLong": seed(LONDON, 44003, 127),
    "RawFirstDay": seed(LONDON, -2147483647, raw_first=True),
    "OneDateSlotTooFew": seed(LONDON, 44003, 2, slack=0),
    "NoDatesArray": seed(LONDON, 44003, no_dates=True),
    "UnknownOption": seed(LONDON, 44003, options=UNKNOWN),
    "ThreeEventSlotsForATwilightDay": seed(LONDON, 44003, 0, -0.1276, 51.5072, TWILIGHTS, events=3),
    "NoEventSlotsOnAPolarNight": seed(MCMURDO, 37062, 0, 166.6863, -77.8419, 0, events=0),
}

if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "almanac_corpus")
    os.makedirs(out, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
