// The almanac's C interface (include/tavrel32_almanac.h): checks what it is given, runs the
// engine for the dates, and lays the rows and events out in the caller's arrays. Nothing the
// engine throws crosses it.
#include "tavrel32_almanac.h"

#include "almanac/almanac.h"
#include "almanac/calendar.h"
#include "almanac/local_dates.h"
#include "almanac/zone.h"

#include "export/fp_guard.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace tavrel_almanac {
namespace {

using std::chrono::sys_seconds;

double unixSeconds(sys_seconds t) { return static_cast<double>(t.time_since_epoch().count()); }

// An instant as the clock reads it, as an OLE Automation date and time: the day's number, and the
// time of day as a fraction counting away from zero, so that before 1899-12-30 (negative days)
// the value is the day less the fraction, as VBA and Excel read it (-1.25 is 1899-12-29 06:00).
double oleLocal(sys_seconds t, int offset) {
  const DateAndSecond local = dateAndSecond(oleSecondsOf(t) + offset);
  const double fraction = local.second / 86400.0;
  return local.date < 0 ? local.date - fraction : local.date + fraction;
}

// The clock a zone string names, or a status.
int clockOf(const char* zone, Clock& out) {
  const std::string text = zone == nullptr ? "" : zone;
  std::string error;
  if (text.empty() || text == "local") {
    Clock::computerZone(out, error);  // UTC, as the C library takes it, when nothing names one
    return TAVREL32_ALMANAC_OK;
  }
  int minutes;
  const std::string offset = text.rfind("UTC", 0) == 0 && text.size() > 3 ? text.substr(3) : text;
  if (text == "UTC" || parseUtcOffset(offset, minutes)) {
    out = Clock::fixedOffset(text == "UTC" ? 0 : minutes);
    return TAVREL32_ALMANAC_OK;
  }
  if (Clock::ofZone(text, out, error)) return TAVREL32_ALMANAC_OK;
  return error.rfind("cannot read", 0) == 0 ? TAVREL32_ALMANAC_NO_ZONE_DATABASE
                                            : TAVREL32_ALMANAC_BAD_ZONE;
}

int sunState(const LocalDate& d) {
  const Absence a = !d.sunrises.empty() ? d.noSunset : d.noSunrise;
  switch (a) {
    case Absence::PolarDay: return d.sunsets.empty() ? TAVREL32_SUN_POLAR_DAY : 0;
    case Absence::PolarNight: return d.sunsets.empty() ? TAVREL32_SUN_POLAR_NIGHT : 0;
    case Absence::NoSunset: return TAVREL32_SUN_NO_SUNSET;
    case Absence::Failed: return TAVREL32_SUN_FAILED;
    default: return TAVREL32_SUN_RISES_OR_SETS;
  }
}

int stateOf(Stays s) {
  return s == Stays::Above ? TAVREL32_STAYS_ABOVE
         : s == Stays::Below ? TAVREL32_STAYS_BELOW
                             : TAVREL32_CROSSES;
}

tavrel32_almanac_event momentOf(int kind, sys_seconds t, const Clock& clock) {
  const int offset = clock.at(t).seconds;
  return {unixSeconds(t), oleLocal(t, offset), 0, kind, offset, TAVREL32_SOURCE_MODEL, 0};
}

tavrel32_almanac_event eventOf(int kind, const Event& e) {
  const bool library = e.source == Source::Library;
  return {unixSeconds(e.instant),
          oleLocal(e.instant, e.offset.seconds),
          library ? e.raw : 0,
          kind,
          e.offset.seconds,
          library ? TAVREL32_SOURCE_LIBRARY : TAVREL32_SOURCE_MODEL,
          library ? static_cast<int>(e.libraryDay) : 0};
}

constexpr int KnownOptions = TAVREL32_ALMANAC_TWILIGHTS | TAVREL32_ALMANAC_MOON |
                             TAVREL32_ALMANAC_PHASES | TAVREL32_ALMANAC_LIBRARY_VALUES;

const long FirstOleDay = oleDayOf({MinYear, 1, 1});
const long LastOleDay = oleDayOf({MaxYear, 12, 31});

int almanac(const char* zone, double longitude, double latitude, int first, int last, int options,
            tavrel32_almanac_date* dates, int dateCapacity, tavrel32_almanac_event* events,
            int eventCapacity, int* eventCount) {
  if (dates == nullptr || events == nullptr || (options & ~KnownOptions) != 0) {
    return TAVREL32_ALMANAC_BAD_ARGUMENT;
  }
  if (first < FirstOleDay || last > LastOleDay || last < first) return TAVREL32_ALMANAC_BAD_DATE;
  const long count = static_cast<long>(last) - first + 1;
  if (count > TAVREL32_ALMANAC_MAX_DATES) return TAVREL32_ALMANAC_RANGE_TOO_LONG;
  if (dateCapacity < count || eventCapacity < 0) return TAVREL32_ALMANAC_BAD_ARGUMENT;
  if (!(std::fabs(longitude) <= 180) || !(std::fabs(latitude) <= 90)) {
    return TAVREL32_ALMANAC_BAD_COORDINATE;  // also NaN
  }
  Clock clock;
  if (const int status = clockOf(zone, clock); status != TAVREL32_ALMANAC_OK) return status;

  const Site site{longitude, latitude, false, ""};
  const bool libraryValues = (options & TAVREL32_ALMANAC_LIBRARY_VALUES) != 0;
  const bool twilights = (options & TAVREL32_ALMANAC_TWILIGHTS) != 0;
  const bool moon = (options & TAVREL32_ALMANAC_MOON) != 0;
  const bool phases = (options & TAVREL32_ALMANAC_PHASES) != 0;
  // One almanac for each twilight's depth; the first also takes the transit, the Moon and the
  // phases, which do not depend on the depth.
  std::vector<Almanac> almanacs;
  const Twilight kinds[3] = {Twilight::Civil, Twilight::Nautical, Twilight::Astronomical};
  for (int k = 0; k < (twilights ? 3 : 1); ++k) {
    almanacs.emplace_back(first, last, site, clock,
                          AlmanacKinds{twilights, kinds[k], k == 0 && moon, k == 0 && phases, k == 0});
  }
  std::vector<tavrel32_almanac_date> rows;
  std::vector<tavrel32_almanac_event> all;
  rows.reserve(static_cast<std::size_t>(count));
  LocalDates local(first, last, site, clock, libraryValues);
  for (LocalDate d; local.next(d);) {
    tavrel32_almanac_date row{};
    row.date = static_cast<int>(d.date);
    row.libraryDay = static_cast<int>(d.main.oleDay);
    row.result = d.main.result;
    row.hasMoonAge = d.main.haveMoonAge ? 1 : 0;
    row.moonAge = d.main.haveMoonAge ? d.main.moonAge : 0;
    row.skipped = d.skipped ? 1 : 0;
    row.sun = d.skipped ? TAVREL32_SUN_RISES_OR_SETS : sunState(d);
    row.dayLength = static_cast<double>(d.dayLength);
    std::vector<tavrel32_almanac_event> day;
    for (const Event& e : d.sunrises) day.push_back(eventOf(TAVREL32_EVENT_SUNRISE, e));
    for (const Event& e : d.sunsets) day.push_back(eventOf(TAVREL32_EVENT_SUNSET, e));
    for (int k = 0; k < static_cast<int>(almanacs.size()); ++k) {
      const AlmanacDay a = almanacs[k].on(d.date);
      if (twilights) {
        row.twilight[k] = stateOf(a.twilight);
        for (sys_seconds t : a.dawns) day.push_back(momentOf(TAVREL32_EVENT_CIVIL_DAWN + 2 * k, t, clock));
        for (sys_seconds t : a.dusks) day.push_back(momentOf(TAVREL32_EVENT_CIVIL_DUSK + 2 * k, t, clock));
        if (k == 0) {
          for (sys_seconds t : a.noons) day.push_back(momentOf(TAVREL32_EVENT_SUN_TRANSIT, t, clock));
        }
      }
      if (k == 0 && moon) {
        row.moon = stateOf(a.moon.stays);
        for (sys_seconds t : a.moon.rises) day.push_back(momentOf(TAVREL32_EVENT_MOONRISE, t, clock));
        for (sys_seconds t : a.moon.transits) {
          day.push_back(momentOf(TAVREL32_EVENT_MOON_TRANSIT, t, clock));
        }
        for (sys_seconds t : a.moon.sets) day.push_back(momentOf(TAVREL32_EVENT_MOONSET, t, clock));
      }
      if (k == 0) {
        for (const PhaseInstant& p : a.phases) {
          day.push_back(momentOf(TAVREL32_EVENT_NEW_MOON + static_cast<int>(p.phase), p.instant, clock));
        }
      }
    }
    std::stable_sort(day.begin(), day.end(),
                     [](const auto& x, const auto& y) { return x.utc < y.utc; });
    row.firstEvent = static_cast<int>(all.size());
    row.eventCount = static_cast<int>(day.size());
    all.insert(all.end(), day.begin(), day.end());
    if (all.size() > static_cast<std::size_t>(eventCapacity)) return TAVREL32_ALMANAC_TOO_MANY_EVENTS;
    rows.push_back(row);
  }
  std::copy(rows.begin(), rows.end(), dates);
  std::copy(all.begin(), all.end(), events);
  if (eventCount != nullptr) *eventCount = static_cast<int>(all.size());
  return TAVREL32_ALMANAC_OK;
}

}  // namespace
}  // namespace tavrel_almanac

extern "C" {

TAVREL32_API int TAVREL32_CALL tavrel32_almanac(const char* zone, double longitude,
                                                double latitude, int first, int last,
                                                int options, tavrel32_almanac_date* dates,
                                                int dateCapacity, tavrel32_almanac_event* events,
                                                int eventCapacity, int* eventCount) {
  // The caller's floating-point environment is kept aside for the call and given back: the
  // engine's extended arithmetic needs its 64-bit precision and masked exceptions.
  tavrel::CallerFpEnv saved;
  tavrel::enterCallFpEnv(saved);
  int status;
  try {
    status = tavrel_almanac::almanac(zone, longitude, latitude, first, last, options, dates,
                                     dateCapacity, events, eventCapacity, eventCount);
  } catch (...) {
    status = TAVREL32_ALMANAC_INTERNAL_ERROR;
  }
  tavrel::leaveCallFpEnv(saved);
  return status;
}

TAVREL32_API const char* TAVREL32_CALL tavrel32_almanac_status_text(int status) {
  switch (status) {
    case TAVREL32_ALMANAC_OK: return "done";
    case TAVREL32_ALMANAC_BAD_ZONE:
      return "the zone is neither a zone of the time zone database nor an offset such as +05:30";
    case TAVREL32_ALMANAC_BAD_DATE:
      return "the dates lie outside 0001-01-01 to 9999-12-31, or the last comes before the first";
    case TAVREL32_ALMANAC_RANGE_TOO_LONG:
      return "more dates than one call takes (TAVREL32_ALMANAC_MAX_DATES): ask in blocks";
    case TAVREL32_ALMANAC_BAD_COORDINATE:
      return "a coordinate is out of range (longitude -180 to 180, latitude -90 to 90) or not a "
             "number";
    case TAVREL32_ALMANAC_BAD_ARGUMENT:
      return "an array is missing, an array is smaller than the dates, or an option is unknown";
    case TAVREL32_ALMANAC_TOO_MANY_EVENTS: return "the events do not fit in the array given";
    case TAVREL32_ALMANAC_NO_ZONE_DATABASE: return "the time zone database cannot be read";
    case TAVREL32_ALMANAC_INTERNAL_ERROR: return "the almanac failed (out of memory)";
    default: return "unknown status";
  }
}

TAVREL32_API int TAVREL32_CALL tavrel32_almanac_layout(int* dateSize, int* eventSize) {
  if (dateSize != nullptr) *dateSize = static_cast<int>(sizeof(tavrel32_almanac_date));
  if (eventSize != nullptr) *eventSize = static_cast<int>(sizeof(tavrel32_almanac_event));
  return TAVREL32_ALMANAC_VERSION;
}

}  // extern "C"
