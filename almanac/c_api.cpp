// The almanac's C interface (include/tavrel32_almanac.h): checks what it is given, runs the
// engine for the dates, and lays the rows and events out in the caller's arrays. Nothing the
// engine throws crosses it.
#include "tavrel32_almanac.h"

#include "almanac/almanac.h"
#include "almanac/calendar.h"
#include "almanac/day_rows.h"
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

// Whole seconds of the years 1 to 9999 lie far below 2^53, so the double is exact and sorting
// events by it loses nothing.
double unixSeconds(sys_seconds t) { return static_cast<double>(t.time_since_epoch().count()); }

// An instant as the clock reads it, as an OLE Automation date and time: the day's number, and the
// time of day as a fraction counting away from zero, so that before 1899-12-30 (negative days)
// the value is the day less the fraction, as VBA and Excel read it (-1.25 is 1899-12-29 06:00).
double oleLocal(sys_seconds t, int offset) {
  // For 1899-12-29 06:00 at offset 0 the count is -64800 seconds; dateAndSecond floors it to day
  // -1 with 21600 seconds left, a fraction of 0.25, and -1 - 0.25 gives -1.25. Adding the fraction
  // on a negative day would give -0.75 instead.
  const DateAndSecond local = dateAndSecond(oleSecondsOf(t) + offset);
  const double fraction = local.second / 86400.0;
  return local.date < 0 ? local.date - fraction : local.date + fraction;
}

// The clock a zone string names, or a status.
int clockOf(const char* zone, Clock& out) {
  // A null pointer must not reach std::string's constructor; it counts as an empty text, which
  // means the computer's zone.
  const std::string text = zone == nullptr ? "" : zone;
  std::string error;
  if (text.empty() || text == "local") {
    Clock::computerZone(out, error);  // UTC, as the C library takes it, when nothing names one
    return TAVREL32_ALMANAC_OK;
  }
  int minutes;
  // "UTC+05:30" is parsed as "+05:30", while a bare "+05:30" goes through as it is. The size test
  // keeps plain "UTC" whole, and the next line matches it by itself. Only the offset parser sees
  // the shortened text: the zone and rule lookups below get the full one.
  const std::string offset = text.rfind("UTC", 0) == 0 && text.size() > 3 ? text.substr(3) : text;
  if (text == "UTC" || parseUtcOffset(offset, minutes)) {
    out = Clock::fixedOffset(text == "UTC" ? 0 : minutes);
    return TAVREL32_ALMANAC_OK;
  }
  if (Clock::ofZone(text, out, error)) return TAVREL32_ALMANAC_OK;
  // The start of the error text decides both whether a rule is tried and which status comes back,
  // so the wording "cannot read" in the message of Clock::ofZone is part of this contract. A text
  // that is merely unknown to the database still gets its chance as a rule.
  if (error.rfind("cannot read", 0) != 0 && Clock::ofRule(text, out)) return TAVREL32_ALMANAC_OK;
  return error.rfind("cannot read", 0) == 0 ? TAVREL32_ALMANAC_NO_ZONE_DATABASE
                                            : TAVREL32_ALMANAC_BAD_ZONE;
}

// With a sunrise on the date, the reason for a missing sunset counts; without one, the reason for
// the missing sunrise. A polar reason stands only if the date has no sunset either: a date with a
// sunset but no sunrise gives 0 even where the sunrise is missing because of polar day.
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

// The values are given by position, so they must follow the field order of the C structure. The
// shown flag and the date stay zero here: whoever adds the event to the day sets the flag, and
// almanac() sets the date after sorting.
tavrel32_almanac_event momentOf(int kind, sys_seconds t, const Clock& clock) {
  const int offset = clock.at(t).seconds;
  return {unixSeconds(t), oleLocal(t, offset), 0, kind, offset, TAVREL32_SOURCE_MODEL, 0, 0, 0};
}

// Unlike momentOf, this takes the offset the event already carries and asks no clock. The raw
// value and the library's day are filled in only for an event of the library; one from the model
// gets zeros there.
tavrel32_almanac_event eventOf(int kind, const Event& e) {
  const bool library = e.source == Source::Library;
  return {unixSeconds(e.instant),
          oleLocal(e.instant, e.offset.seconds),
          library ? e.raw : 0,
          kind,
          e.offset.seconds,
          library ? TAVREL32_SOURCE_LIBRARY : TAVREL32_SOURCE_MODEL,
          library ? static_cast<int>(e.libraryDay) : 0,
          0,
          0};
}

// A date's events of a kind, the first of them the one shown (the engine lists them so).
void addAll(std::vector<tavrel32_almanac_event>& day, int kind, const std::vector<Event>& events) {
  for (std::size_t i = 0; i < events.size(); ++i) {
    day.push_back(eventOf(kind, events[i]));
    day.back().shown = i == 0 ? 1 : 0;
  }
}

void addAll(std::vector<tavrel32_almanac_event>& day, int kind,
            const std::vector<sys_seconds>& times, const Clock& clock) {
  for (std::size_t i = 0; i < times.size(); ++i) {
    day.push_back(momentOf(kind, times[i], clock));
    day.back().shown = i == 0 ? 1 : 0;
  }
}

// The position in this array is the index k that almanac() also uses for its kinds, for
// row.twilight and for the event numbers, so the order from civil to astronomical must be the same
// in all of them.
constexpr int TwilightOptions[3] = {TAVREL32_ALMANAC_CIVIL, TAVREL32_ALMANAC_NAUTICAL,
                                    TAVREL32_ALMANAC_ASTRONOMICAL};

// A bit outside this mask makes almanac() refuse the whole call, so a new option has no effect
// until it is added here.
constexpr int KnownOptions = TAVREL32_ALMANAC_TWILIGHTS | TAVREL32_ALMANAC_MOON |
                             TAVREL32_ALMANAC_PHASES | TAVREL32_ALMANAC_LIBRARY_VALUES |
                             TAVREL32_ALMANAC_CIVIL | TAVREL32_ALMANAC_NAUTICAL |
                             TAVREL32_ALMANAC_ASTRONOMICAL;

// These come to -693593 and 2958465, so both ends fit an int, and dates beyond them are refused
// before any calendar arithmetic is done on them.
const long FirstOleDay = oleDayOf({MinYear, 1, 1});
const long LastOleDay = oleDayOf({MaxYear, 12, 31});

// Rows and events are built in local vectors and copied out only at the very end, so a call that
// is refused, runs out of room or throws leaves the caller's arrays and eventCount as they were.
int almanac(const char* zone, double longitude, double latitude, int first, int last, int options,
            tavrel32_almanac_date* dates, int dateCapacity, tavrel32_almanac_event* events,
            int eventCapacity, int* eventCount) {
  if (dates == nullptr || events == nullptr || (options & ~KnownOptions) != 0) {
    return TAVREL32_ALMANAC_BAD_ARGUMENT;
  }
  if (first < FirstOleDay || last > LastOleDay || last < first) return TAVREL32_ALMANAC_BAD_DATE;
  // Both ends count: 100 to 102 is 3 dates. The check above makes the count at least 1.
  const long count = static_cast<long>(last) - first + 1;
  if (count > TAVREL32_ALMANAC_MAX_DATES) return TAVREL32_ALMANAC_RANGE_TOO_LONG;
  // The number of dates is known now, so their room is checked before any work; the number of
  // events is not, so theirs is checked as they come in. An event capacity of 0 is accepted and
  // suffices if no date has an event.
  if (dateCapacity < count || eventCapacity < 0) return TAVREL32_ALMANAC_BAD_ARGUMENT;
  // Any comparison with NaN is false, so the negated form refuses it, where fabs(longitude) > 180
  // would let it through.
  if (!(std::fabs(longitude) <= 180) || !(std::fabs(latitude) <= 90)) {
    return TAVREL32_ALMANAC_BAD_COORDINATE;  // also NaN
  }
  // Each Almanac keeps a reference to this clock, so it is declared ahead of them and must not
  // move or go away while they are in use.
  Clock clock;
  if (const int status = clockOf(zone, clock); status != TAVREL32_ALMANAC_OK) return status;

  const Site site{longitude, latitude, false, ""};
  const bool libraryValues = (options & TAVREL32_ALMANAC_LIBRARY_VALUES) != 0;
  const bool moon = (options & TAVREL32_ALMANAC_MOON) != 0;
  const bool phases = (options & TAVREL32_ALMANAC_PHASES) != 0;
  // One almanac for each twilight's depth asked for (or one without twilight); the first also
  // takes the transit, the Moon and the phases, which do not depend on the depth.
  const Twilight kinds[3] = {Twilight::Civil, Twilight::Nautical, Twilight::Astronomical};
  std::vector<int> depths;  // indices into kinds and dates[].twilight
  // The general option selects all three depths, and a single one adds its own: nautical alone
  // gives depths = {1}. From here on, i counts almanacs and depths[i] says which depth each one
  // has.
  for (int k = 0; k < 3; ++k) {
    if ((options & (TAVREL32_ALMANAC_TWILIGHTS | TwilightOptions[k])) != 0) depths.push_back(k);
  }
  std::vector<Almanac> almanacs;
  // At least one almanac is made, so that the Moon and the phases have one to come from when no
  // twilight is asked for. Its kind is then kinds[0], which goes unused because twilight is false.
  for (std::size_t i = 0; i < std::max<std::size_t>(depths.size(), 1); ++i) {
    const bool twilight = !depths.empty();
    almanacs.emplace_back(first, last, site, clock,
                          AlmanacKinds{twilight, kinds[twilight ? depths[i] : 0], i == 0 && moon,
                                       i == 0 && phases, i == 0});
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
    // A skipped date has no stretch of time in which the Sun could stay up or down, so its reasons
    // for a missing sunrise or sunset are not consulted.
    row.sun = d.skipped ? TAVREL32_SUN_RISES_OR_SETS : sunState(d);
    row.dayLength = static_cast<double>(d.dayLength);
    std::vector<tavrel32_almanac_event> day;
    addAll(day, TAVREL32_EVENT_SUNRISE, d.sunrises);
    addAll(day, TAVREL32_EVENT_SUNSET, d.sunsets);
    for (std::size_t i = 0; i < almanacs.size(); ++i) {
      const AlmanacDay a = almanacs[i].on(d.date);
      if (!depths.empty()) {
        const int k = depths[i];
        // Only the depths asked for are written; the others keep the zero from row{}.
        row.twilight[k] = stateOf(a.twilight);
        // This counts on dawn and dusk taking turns in the event numbers, in order of depth: k = 1
        // lands on the civil dawn's number plus 2, k = 2 on that plus 4.
        addAll(day, TAVREL32_EVENT_CIVIL_DAWN + 2 * k, a.dawns, clock);
        addAll(day, TAVREL32_EVENT_CIVIL_DUSK + 2 * k, a.dusks, clock);
        if (i == 0) addAll(day, TAVREL32_EVENT_SUN_TRANSIT, a.noons, clock);
      }
      if (i == 0 && moon) {
        row.moon = stateOf(a.moon.stays);
        addAll(day, TAVREL32_EVENT_MOONRISE, a.moon.rises, clock);
        addAll(day, TAVREL32_EVENT_MOON_TRANSIT, a.moon.transits, clock);
        addAll(day, TAVREL32_EVENT_MOONSET, a.moon.sets, clock);
      }
      if (i == 0) {
        for (std::size_t j = 0; j < a.phases.size(); ++j) {
          const PhaseInstant& p = a.phases[j];
          // The engine's phase values must run in the same order as the event numbers that start
          // at the new Moon.
          day.push_back(momentOf(TAVREL32_EVENT_NEW_MOON + static_cast<int>(p.phase), p.instant, clock));
          day.back().shown = 1;  // each phase is its own kind, once a date at most
        }
      }
    }
    // Sorting by UTC keeps the order in which things happen even where the clock is put back and
    // local times repeat. The shown flags were set before, so they travel with their events, and
    // events at the same second stay in the order they were added.
    std::stable_sort(day.begin(), day.end(),
                     [](const auto& x, const auto& y) { return x.utc < y.utc; });
    for (tavrel32_almanac_event& e : day) e.date = row.date;
    // Taken before the day is appended, this is the index of its first event: with 5 events on the
    // first date and 6 on the second, the rows hold 0 and 5, then 5 and 6. A date without events
    // has a count of 0 and an index that belongs to the next event, if there is one.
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

// Makes the same range and coordinate checks as almanac() but takes no zone: the rows are the
// library's own days, passed on without being sorted into local dates.
int libraryDays(double longitude, double latitude, int first, int last,
                tavrel32_almanac_library_day* days, int capacity) {
  if (days == nullptr) return TAVREL32_ALMANAC_BAD_ARGUMENT;
  if (first < FirstOleDay || last > LastOleDay || last < first) return TAVREL32_ALMANAC_BAD_DATE;
  const long count = static_cast<long>(last) - first + 1;
  if (count > TAVREL32_ALMANAC_MAX_DATES) return TAVREL32_ALMANAC_RANGE_TOO_LONG;
  if (capacity < count) return TAVREL32_ALMANAC_BAD_ARGUMENT;
  if (!(std::fabs(longitude) <= 180) || !(std::fabs(latitude) <= 90)) {
    return TAVREL32_ALMANAC_BAD_COORDINATE;  // also NaN
  }
  std::vector<tavrel32_almanac_library_day> out;
  out.reserve(static_cast<std::size_t>(count));
  DayRows rows(first, last, Site{longitude, latitude, false, ""});
  for (DayRow r; rows.next(r);) {
    tavrel32_almanac_library_day d{};
    d.day = static_cast<int>(r.oleDay);
    d.result = r.result;
    d.hasMoonAge = r.haveMoonAge ? 1 : 0;
    d.hasSunrise = r.haveSunrise ? 1 : 0;
    d.hasSunset = r.haveSunset ? 1 : 0;
    // A missing value is written as 0, which could also be a real one, so a reader has to look at
    // the matching flag first.
    d.moonAge = r.haveMoonAge ? r.moonAge : 0;
    d.sunrise = r.haveSunrise ? r.sunrise : 0;
    d.sunset = r.haveSunset ? r.sunset : 0;
    d.polar = r.polar == Polar::Day     ? TAVREL32_SUN_POLAR_DAY
              : r.polar == Polar::Night ? TAVREL32_SUN_POLAR_NIGHT
                                        : TAVREL32_SUN_RISES_OR_SETS;
    out.push_back(d);
  }
  std::copy(out.begin(), out.end(), days);
  return TAVREL32_ALMANAC_OK;
}

// Runs `call` with the caller's floating-point environment kept aside and given back (the
// engine's extended arithmetic needs its 64-bit precision and masked exceptions); nothing it
// throws crosses the interface.
template <typename Call>
int guarded(Call call) {
  // The catch takes everything, so control always reaches leaveCallFpEnv with a status set. An
  // early return or a throw outside the try would hand the caller the engine's floating-point
  // settings.
  tavrel::CallerFpEnv saved;
  tavrel::enterCallFpEnv(saved);
  int status;
  try {
    status = call();
  } catch (...) {
    status = TAVREL32_ALMANAC_INTERNAL_ERROR;
  }
  tavrel::leaveCallFpEnv(saved);
  return status;
}

}  // namespace
}  // namespace tavrel_almanac

extern "C" {

TAVREL32_API int TAVREL32_CALL tavrel32_almanac(const char* zone, double longitude,
                                                double latitude, int first, int last,
                                                int options, tavrel32_almanac_date* dates,
                                                int dateCapacity, tavrel32_almanac_event* events,
                                                int eventCapacity, int* eventCount) {
  return tavrel_almanac::guarded([&] {
    return tavrel_almanac::almanac(zone, longitude, latitude, first, last, options, dates,
                                   dateCapacity, events, eventCapacity, eventCount);
  });
}

TAVREL32_API int TAVREL32_CALL tavrel32_almanac_library_days(double longitude, double latitude,
                                                             int first, int last,
                                                             tavrel32_almanac_library_day* days,
                                                             int capacity) {
  return tavrel_almanac::guarded([&] {
    return tavrel_almanac::libraryDays(longitude, latitude, first, last, days, capacity);
  });
}

// The texts are string literals: they last as long as the library is loaded, and the caller must
// not free them.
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

// A caller that declares the structures in another language can compare these sizes with its own
// before passing arrays. Either pointer may be null, and the version is returned regardless.
TAVREL32_API int TAVREL32_CALL tavrel32_almanac_layout(int* dateSize, int* eventSize) {
  if (dateSize != nullptr) *dateSize = static_cast<int>(sizeof(tavrel32_almanac_date));
  if (eventSize != nullptr) *eventSize = static_cast<int>(sizeof(tavrel32_almanac_event));
  return TAVREL32_ALMANAC_VERSION;
}

}  // extern "C"
