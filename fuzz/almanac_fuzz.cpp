// Fuzz target: tavrel32_almanac through the shared library, on zone strings from the input's
// bytes (names of the database, offsets, invalid UTF-8, long strings, NULL), any dates and
// ranges, coordinates from raw bits (NaN, infinities) or across their range to its edges, any
// options, small capacities, called from a host floating-point state chosen by the input.
// Checks invariants, not only survival; any violation aborts:
// - the status is one the header defines, and is never an escaped exception (8) or a missing
//   database (7: the system's zoneinfo is there);
// - a refusal's reason holds of the request (a bad coordinate is out of range, too many events
//   means fewer slots than the bound per date, ...), and a request with no reason to refuse
//   succeeds;
// - on success the count fits the capacity, date i is first + i, each date's events follow the
//   last date's in the order they happen, on that date as the clock reads it, every field in
//   its range, and nothing is written past what the call reports;
// - on any other status nothing is stored at all;
// - the caller's floating-point state comes back unchanged.
//
// The input: a 27-byte head, then the bytes of a zone string.
//   0      options: bits 0-3 the known options; bit 7 adds an unknown one; bit 6 takes `first`
//          as raw bits; bit 5 passes no dates array
//   1      the host floating-point state
//   2      the dates array's slack: capacity = dates - 1 + (byte % 4), so 0 is one too few
//   3      the events array's capacity; 255: TAVREL32_ALMANAC_EVENTS_PER_DATE per date
//   4-7    first: a day of 0001-01-01..9999-12-31, or raw (bit 6 of byte 0)
//   8      the range: 127 for one date past the longest range, else last = first + (int8 % 8)
//   9      bit 0: longitude from raw bits, bit 1: latitude from raw bits
//   10-17  longitude: raw bits, or -180 + (bits % 3600001) / 10000, reaching both edges
//   18-25  latitude: raw bits, or -90 + (bits % 1800001) / 10000
//   26     the zone: below 128 a listed zone; 254 NULL; 255 the rest of the input repeated to a
//          long string; else the rest of the input as it is
#include "tavrel32_almanac.h"

#include "fp_state.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr std::size_t HeadSize = 27;
// Days as OLE day numbers: 0001-01-01 and 9999-12-31.
constexpr std::int32_t FirstDay = -693593;
constexpr std::int32_t LastDay = 2958465;
constexpr int KnownOptions = TAVREL32_ALMANAC_TWILIGHTS | TAVREL32_ALMANAC_MOON |
                             TAVREL32_ALMANAC_PHASES | TAVREL32_ALMANAC_LIBRARY_VALUES |
                             TAVREL32_ALMANAC_CIVIL | TAVREL32_ALMANAC_NAUTICAL |
                             TAVREL32_ALMANAC_ASTRONOMICAL;
constexpr int UnknownOption = 128;
// A long zone string: long enough to cross any fixed buffer, short enough that the search for
// the nearest names (a few letters apart from each of the database's) stays fast.
constexpr std::size_t LongZoneLength = 1500;
// A clock reading is less than a day away from UTC (local mean times reached ±15:56).
constexpr int MaxOffsetSeconds = 86400;
constexpr unsigned char Untouched = 0xA5;

struct ListedZone {
  const char* name;
  bool valid;
};
// Zones of the database (with their changes, skipped dates, polar sites' zones), links, the
// offsets the header names and a few just outside them, the computer's clock.
const ListedZone ListedZones[] = {
    {"Europe/London", true},      {"America/New_York", true},  {"Asia/Tokyo", true},
    {"Pacific/Apia", true},       {"Europe/Oslo", true},       {"Antarctica/McMurdo", true},
    {"Australia/Lord_Howe", true}, {"Asia/Kolkata", true},     {"Pacific/Kiritimati", true},
    {"America/St_Johns", true},   {"Europe/Dublin", true},     {"Africa/Casablanca", true},
    {"US/Eastern", true},         {"Etc/GMT+12", true},        {"UTC", true},
    {"Z", true},                  {"+05:30", true},            {"-05:00", true},
    {"+0545", true},              {"UTC+09:00", true},         {"+14:00", true},
    {"-14:00", true},             {"", true},                  {"local", true},
    {"+14:01", false},            {"-14:30", false},           {"+5:3", false},
    {"UTC+", false},              {"Europe/Londn", false},     {"europe/london", false},
    {"Europe/London/", false},    {"../../etc/passwd", false},
};
constexpr int ListedZoneCount = sizeof ListedZones / sizeof ListedZones[0];

[[noreturn]] void fail(const char* what, int status, const char* zone, double lon, double lat,
                       int first, int last, int options) {
  std::fprintf(stderr,
               "invariant broken: %s (status %d; zone \"%.80s\", longitude %a, latitude %a, "
               "dates %d..%d, options %d)\n",
               what, status, zone == nullptr ? "(null)" : zone, lon, lat, first, last, options);
  std::abort();
}

template <class T>
T read(const std::uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

bool untouched(const void* p, std::size_t size) {
  const auto* b = static_cast<const unsigned char*>(p);
  for (std::size_t i = 0; i < size; ++i) {
    if (b[i] != Untouched) return false;
  }
  return true;
}

bool inRange(int v, int low, int high) { return v >= low && v <= high; }

// The library's own days for the same site and dates: a status for each bad input, nothing
// stored on a refusal, SYUTUBOTU's flags and states in their ranges.
void fuzzLibraryDays(double lon, double lat, std::int32_t first, std::int32_t last, int capacity,
                    bool noDays, const HostFpState& host) {
  const std::int64_t count = std::int64_t(last) - first + 1;
  const bool datesBad = first < FirstDay || last > LastDay || last < first;
  const bool rangeTooLong = !datesBad && count > TAVREL32_ALMANAC_MAX_DATES;
  const bool argumentBad = noDays || (!datesBad && !rangeTooLong && capacity < count);
  const bool coordinateBad = !(std::fabs(lon) <= 180) || !(std::fabs(lat) <= 90);
  std::unique_ptr<tavrel32_almanac_library_day[]> days(new tavrel32_almanac_library_day[capacity]);
  std::memset(days.get(), Untouched, sizeof(tavrel32_almanac_library_day) * capacity);
  FpRegs before, after;
  const int status = callAsHost(host.regs, before, after, [&] {
    return tavrel32_almanac_library_days(lon, lat, first, last, noDays ? nullptr : days.get(),
                                         capacity);
  });
  auto check = [&](bool ok, const char* what) {
    if (!ok) fail(what, status, "(library days)", lon, lat, first, last, 0);
  };
  check(after == before, "the caller's floating-point state changed (library days)");
  const bool anyReason = datesBad || rangeTooLong || argumentBad || coordinateBad;
  check(anyReason == (status != TAVREL32_ALMANAC_OK), "library days: a status without its reason");
  switch (status) {
    case TAVREL32_ALMANAC_OK: break;
    case TAVREL32_ALMANAC_BAD_DATE: check(datesBad, "library days: good dates refused"); break;
    case TAVREL32_ALMANAC_RANGE_TOO_LONG: check(rangeTooLong, "library days: a short range refused"); break;
    case TAVREL32_ALMANAC_BAD_COORDINATE: check(coordinateBad, "library days: good coordinates refused"); break;
    case TAVREL32_ALMANAC_BAD_ARGUMENT: check(argumentBad, "library days: a good array refused"); break;
    default: check(false, "library days: an unexpected status");
  }
  if (status != TAVREL32_ALMANAC_OK) {
    check(untouched(days.get(), sizeof(tavrel32_almanac_library_day) * capacity),
          "library days: a refusal stored something");
    return;
  }
  check(untouched(days.get() + count, sizeof(tavrel32_almanac_library_day) * (capacity - count)),
        "library days: a day stored past the range");
  for (std::int64_t i = 0; i < count; ++i) {
    const tavrel32_almanac_library_day& d = days[i];
    check(d.day == first + i, "library days: day i is not first + i");
    check(inRange(d.result, 0, 1) && inRange(d.hasMoonAge, 0, 1) && inRange(d.hasSunrise, 0, 1) &&
              inRange(d.hasSunset, 0, 1) && d.hasSunset == d.result &&
              (d.result == 0 || d.hasSunrise == 1),
          "library days: a flag out of place");
    check(inRange(d.polar, TAVREL32_SUN_RISES_OR_SETS, TAVREL32_SUN_POLAR_NIGHT) &&
              (d.result == 0 || d.polar == TAVREL32_SUN_RISES_OR_SETS),
          "library days: a polar state out of place");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < HeadSize) return 0;
  // the four first options from data[0], the single twilights from bits 2 to 4 of data[9]
  const int options = (data[0] & 0x0F) | (((data[9] >> 2) & 7) << 4) |
                      ((data[0] & 0x80) != 0 ? UnknownOption : 0);
  const bool rawFirst = (data[0] & 0x40) != 0;
  const bool noDates = (data[0] & 0x20) != 0;
  int stateCount = 0;
  const HostFpState& host = hostFpStates(&stateCount)[data[1] % stateCount];

  const std::uint32_t firstBits = read<std::uint32_t>(data + 4);
  const std::int32_t first =
      rawFirst ? static_cast<std::int32_t>(firstBits)
               : static_cast<std::int32_t>(FirstDay + firstBits % std::uint32_t(LastDay - FirstDay + 1));
  const std::int64_t lastWide =
      data[8] == 127 ? std::int64_t(first) + TAVREL32_ALMANAC_MAX_DATES
                     : std::int64_t(first) + static_cast<std::int8_t>(data[8]) % 8;
  if (lastWide > INT32_MAX || lastWide < INT32_MIN) return 0;  // not an int the call can take
  const std::int32_t last = static_cast<std::int32_t>(lastWide);
  const std::int64_t count = std::int64_t(last) - first + 1;

  const std::uint64_t lonBits = read<std::uint64_t>(data + 10);
  const std::uint64_t latBits = read<std::uint64_t>(data + 18);
  const double lon = (data[9] & 1) != 0 ? read<double>(data + 10)
                                         : -180 + static_cast<double>(lonBits % 3600001) / 10000;
  const double lat = (data[9] & 2) != 0 ? read<double>(data + 18)
                                         : -90 + static_cast<double>(latBits % 1800001) / 10000;

  std::string text;
  const char* zone = nullptr;
  bool zoneValid = false;  // surely a clock: a listed good zone, or the computer's
  bool zoneKnown = true;   // whether zoneValid decides the zone's fate
  const std::string rest(reinterpret_cast<const char*>(data + HeadSize), size - HeadSize);
  if (data[26] < 128) {
    const ListedZone& z = ListedZones[data[26] % ListedZoneCount];
    zone = z.name;
    zoneValid = z.valid;
  } else if (data[26] == 254) {
    zoneValid = true;  // NULL: the computer's clock
  } else {
    text = rest;
    while (data[26] == 255 && !rest.empty() && text.size() < LongZoneLength) text += rest;
    zone = text.c_str();  // up to its first NUL, as a host's string would end
    zoneKnown = false;
  }

  const bool datesBad = first < FirstDay || last > LastDay || last < first;
  const bool rangeTooLong = !datesBad && count > TAVREL32_ALMANAC_MAX_DATES;
  const int dateCapacity =
      static_cast<int>((count > 0 && count <= TAVREL32_ALMANAC_MAX_DATES ? count : 1) - 1 +
                       data[2] % 4);
  const int eventCapacity =
      data[3] == 255 && count > 0 && count <= TAVREL32_ALMANAC_MAX_DATES
          ? static_cast<int>(count) * TAVREL32_ALMANAC_EVENTS_PER_DATE
          : data[3];
  const bool argumentBad = noDates || (options & ~KnownOptions) != 0 ||
                           (!datesBad && !rangeTooLong && dateCapacity < count);
  const bool coordinateBad = !(std::fabs(lon) <= 180) || !(std::fabs(lat) <= 90);
  const bool eventsMayNotFit =
      !(count > 0 && eventCapacity >= count * TAVREL32_ALMANAC_EVENTS_PER_DATE);

  // Arrays of exactly their capacity (AddressSanitizer sees a write past either), filled with
  // a byte no stored field is made of alone.
  std::unique_ptr<tavrel32_almanac_date[]> dates(new tavrel32_almanac_date[dateCapacity]);
  std::unique_ptr<tavrel32_almanac_event[]> events(new tavrel32_almanac_event[eventCapacity]);
  std::memset(dates.get(), Untouched, sizeof(tavrel32_almanac_date) * dateCapacity);
  std::memset(events.get(), Untouched, sizeof(tavrel32_almanac_event) * eventCapacity);
  int eventCount;
  std::memset(&eventCount, Untouched, sizeof eventCount);

  fuzzLibraryDays(lon, lat, first, last, dateCapacity, noDates, host);

  FpRegs before, after;
  const int status = callAsHost(host.regs, before, after, [&] {
    return tavrel32_almanac(zone, lon, lat, first, last, options, noDates ? nullptr : dates.get(),
                            dateCapacity, events.get(), eventCapacity, &eventCount);
  });
  auto check = [&](bool ok, const char* what) {
    if (!ok) fail(what, status, zone, lon, lat, first, last, options);
  };

  check(after == before, "the caller's floating-point state changed");
  check(inRange(status, TAVREL32_ALMANAC_OK, TAVREL32_ALMANAC_INTERNAL_ERROR),
        "a status the header does not define");
  check(status != TAVREL32_ALMANAC_INTERNAL_ERROR, "an exception escaped the engine");
  check(status != TAVREL32_ALMANAC_NO_ZONE_DATABASE, "the system's zoneinfo was not read");
  check(std::strcmp(tavrel32_almanac_status_text(status), "unknown status") != 0,
        "a status without its text");

  // Each refusal's reason holds of the request; a request without any succeeds.
  switch (status) {
    case TAVREL32_ALMANAC_BAD_ZONE: check(!zoneKnown || !zoneValid, "a good zone refused"); break;
    case TAVREL32_ALMANAC_BAD_DATE: check(datesBad, "good dates refused"); break;
    case TAVREL32_ALMANAC_RANGE_TOO_LONG: check(rangeTooLong, "a short range refused"); break;
    case TAVREL32_ALMANAC_BAD_COORDINATE: check(coordinateBad, "good coordinates refused"); break;
    case TAVREL32_ALMANAC_BAD_ARGUMENT: check(argumentBad, "good arrays and options refused"); break;
    case TAVREL32_ALMANAC_TOO_MANY_EVENTS:
      check(eventsMayNotFit, "events did not fit in the bound per date");
      break;
    default: break;
  }
  const bool anyReason = datesBad || rangeTooLong || argumentBad || coordinateBad ||
                         (zoneKnown && !zoneValid);
  if (anyReason) check(status != TAVREL32_ALMANAC_OK, "a bad request succeeded");
  if (!anyReason && zoneKnown && !eventsMayNotFit) {
    check(status == TAVREL32_ALMANAC_OK, "a good request with room for every event refused");
  }

  if (status != TAVREL32_ALMANAC_OK) {
    check(untouched(dates.get(), sizeof(tavrel32_almanac_date) * dateCapacity) &&
              untouched(events.get(), sizeof(tavrel32_almanac_event) * eventCapacity) &&
              untouched(&eventCount, sizeof eventCount),
          "a refusal stored something");
    return 0;
  }

  check(inRange(eventCount, 0, eventCapacity), "more events than the capacity");
  check(untouched(dates.get() + count, sizeof(tavrel32_almanac_date) * (dateCapacity - count)),
        "a date stored past the range");
  check(untouched(events.get() + eventCount,
                  sizeof(tavrel32_almanac_event) * (eventCapacity - eventCount)),
        "an event stored past the count");
  int next = 0;
  for (std::int64_t i = 0; i < count; ++i) {
    const tavrel32_almanac_date& d = dates[i];
    check(d.date == first + i, "date i is not first + i");
    check(d.firstEvent == next && d.eventCount >= 0 && d.firstEvent + d.eventCount <= eventCount,
          "a date's events do not follow the last date's");
    check(inRange(d.result, 0, 1) && inRange(d.hasMoonAge, 0, 1) && inRange(d.skipped, 0, 1),
          "a date's flag is neither 0 nor 1");
    check(d.hasMoonAge == 1 ? std::isfinite(d.moonAge) : d.moonAge == 0, "a moon age out of place");
    check(std::abs(d.libraryDay - d.date) <= 1, "the library's day far from the date's noon");
    check(inRange(d.sun, TAVREL32_SUN_RISES_OR_SETS, TAVREL32_SUN_FAILED) &&
              inRange(d.moon, TAVREL32_CROSSES, TAVREL32_STAYS_BELOW) &&
              inRange(d.twilight[0], TAVREL32_CROSSES, TAVREL32_STAYS_BELOW) &&
              inRange(d.twilight[1], TAVREL32_CROSSES, TAVREL32_STAYS_BELOW) &&
              inRange(d.twilight[2], TAVREL32_CROSSES, TAVREL32_STAYS_BELOW),
          "a date's state out of its range");
    check(d.dayLength == -1 || (d.dayLength >= 0 && d.dayLength <= 2 * 86400),
          "a day length out of its range");
    check(d.skipped == 0 || d.eventCount == 0, "a skipped date has events");
    int shownOf[TAVREL32_EVENT_LAST_QUARTER + 1] = {};
    for (int k = d.firstEvent; k < d.firstEvent + d.eventCount; ++k) {
      const tavrel32_almanac_event& e = events[k];
      check(e.date == d.date, "an event listed under another date");
      check(inRange(e.shown, 0, 1), "shown is neither 0 nor 1");
      if (inRange(e.kind, TAVREL32_EVENT_SUNRISE, TAVREL32_EVENT_LAST_QUARTER)) {
        shownOf[e.kind] += e.shown;
        check(shownOf[e.kind] <= 1, "two events of a kind shown");
      }
      check(inRange(e.kind, TAVREL32_EVENT_SUNRISE, TAVREL32_EVENT_LAST_QUARTER), "an unknown kind");
      check(k == d.firstEvent || events[k - 1].utc <= e.utc, "a date's events out of order");
      check(std::isfinite(e.utc) && e.utc == std::trunc(e.utc), "an instant not a whole second");
      check(std::abs(e.offset) < MaxOffsetSeconds, "an offset of a day or more");
      // an OLE date's day: before 1899-12-30 the value is the day less the time of day
      const double day = e.local < 0 ? std::ceil(e.local) : std::floor(e.local);
      check(day == d.date, "an event off its date");
      const double fraction = std::fabs(e.local - day);  // the time of day, counted from 00:00
      check(std::fabs(((day + fraction) - 25569) * 86400 - (e.utc + e.offset)) < 0.01,
            "local is not the instant on the clock");
      if (e.source == TAVREL32_SOURCE_LIBRARY) {
        check(e.kind == TAVREL32_EVENT_SUNRISE || e.kind == TAVREL32_EVENT_SUNSET,
              "a library value that is not a sunrise or sunset");
        // SYUTUBOTU's value for its UTC+9 day, near the date: the instant is that day's 00:00
        // UTC+9 plus the value's hours and minutes.
        check(std::abs(e.libraryDay - d.date) <= 2 && std::isfinite(e.raw) && std::fabs(e.raw) < 48,
              "a library value far from its date");
        const double H = std::trunc(e.raw), M = std::round((e.raw - H) * 100);
        check(e.utc == (e.libraryDay - 25569.0) * 86400 - 9 * 3600 + H * 3600 + M * 60,
              "a library value at another instant");
      } else {
        check(e.source == TAVREL32_SOURCE_MODEL && e.raw == 0 && e.libraryDay == 0,
              "a computed event with a library value");
      }
    }
    next += d.eventCount;
  }
  check(next == eventCount, "the dates' events are not the count");
  return 0;
}
