/*
 * Turns the answers of the almanac library's C interface into rows that the report writers pull
 * one at a time. Two readers, one for the dates of a clock and one for the library's own days,
 * fetch a block, hand it out row by row and fetch the next when it runs out. A block of dates also
 * holds the date after it, so that a daylight running past midnight can be matched with its
 * sunset. Conversion therefore comes first and the matching second. A failed library call becomes
 * an exception that leaves through next().
 */
#include "tavrel/rows.h"

#include "almanac/calendar.h"
#include "almanac/library_time.h"
#include "tavrel32_almanac.h"

#include <algorithm>
#include <stdexcept>

namespace tavrel_cli {
namespace {

using std::chrono::seconds;
using std::chrono::sys_seconds;

// Dates per call of the almanac library: its arrays then take about 3 MB, and a century is
// some 25 calls, whose own cost vanishes beside the searches.
constexpr long DatesPerCall = 1024;

// These bounds clamp the extra days that fill() asks for around a block, so a request touching
// either end of the calendar does not reach outside it.
const long FirstDate = tavrel_almanac::oleDayOf({tavrel_almanac::MinYear, 1, 1});
const long LastDate = tavrel_almanac::oleDayOf({tavrel_almanac::MaxYear, 12, 31});

// Seconds from 1970-01-01 to an instant the library gives as a double of whole seconds.
sys_seconds instantAt(double unixSeconds) { return sys_seconds{seconds{static_cast<long long>(unixSeconds)}}; }

// The status text becomes the exception's message, which main prints before it exits with 1.
void check(int status) {
  if (status != TAVREL32_ALMANAC_OK) throw std::runtime_error(tavrel32_almanac_status_text(status));
}

// The values are matched to LibraryDay by position, so their order has to follow its members. A
// polar code other than day or night becomes None.
LibraryDay libraryDayOf(const tavrel32_almanac_library_day& d) {
  return {d.day,
          d.result,
          d.hasMoonAge != 0,
          d.moonAge,
          d.hasSunrise != 0,
          d.hasSunset != 0,
          d.sunrise,
          d.sunset,
          d.polar == TAVREL32_SUN_POLAR_DAY     ? Polar::Day
          : d.polar == TAVREL32_SUN_POLAR_NIGHT ? Polar::Night
                                                : Polar::None};
}

Stays staysOf(int state) {
  return state == TAVREL32_STAYS_ABOVE   ? Stays::Above
         : state == TAVREL32_STAYS_BELOW ? Stays::Below
                                         : Stays::Crosses;
}

// The table is indexed by twilightKind and must keep the order of the Twilight enum. At most one
// twilight is asked for, which lets rowOf collect dawns and dusks without noting their kind.
int optionsOf(const RowRequest& r) {
  static constexpr int Twilights[3] = {TAVREL32_ALMANAC_CIVIL, TAVREL32_ALMANAC_NAUTICAL,
                                       TAVREL32_ALMANAC_ASTRONOMICAL};
  return (r.twilight ? Twilights[static_cast<int>(r.twilightKind)] : 0) |
         (r.moon ? TAVREL32_ALMANAC_MOON : 0) | (r.phases ? TAVREL32_ALMANAC_PHASES : 0) |
         (r.libraryValues ? TAVREL32_ALMANAC_LIBRARY_VALUES : 0);
}

// A sunrise or sunset of the library's answer on the clock: a library value at its own instant,
// a model's at the minute it is shown.
Event sunEventOf(const tavrel32_almanac_event& e, const Clock& clock) {
  if (e.source == TAVREL32_SOURCE_LIBRARY) return eventOf(e.libraryDay, e.raw, clock);
  const sys_seconds t = instantAt(e.utc);
  // Offset, date and second of day are read at the shown minute, but the event keeps the unrounded
  // t. Near midnight the date thus agrees with the printed time, and findNextSunset can still
  // compare exact instants.
  const ClockReading shown = readingOf(clock, shownMinute(t, clock));
  return {Source::Model, 0, 0, t, shown.offset, shown.date, shown.secondOfDay};
}

// Where a date of the library's values alone has none of a kind, what its library day says: the
// Sun stayed up or down (or the library failed), or the event fell on another date.
Absence libraryAbsenceOfSunrise(const LibraryDay& m) {
  // Without a sunrise the polar state gives the reason, and Failed remains when there is none. If
  // the library did find one, it must lie on another date, since this date's list is empty.
  if (m.result != 1 && !m.haveSunrise) {
    return m.polar == Polar::Day     ? Absence::PolarDay
           : m.polar == Polar::Night ? Absence::PolarNight
                                     : Absence::Failed;
  }
  return Absence::OtherDates;
}

Absence libraryAbsenceOfSunset(const LibraryDay& m) {
  if (m.result == 1) return Absence::OtherDates;
  // This test must come before the polar ones: a day that had its sunrise but no sunset is
  // reported as NoSunset, whatever its polar state.
  if (m.haveSunrise) return Absence::NoSunset;
  return m.polar == Polar::Day     ? Absence::PolarDay
         : m.polar == Polar::Night ? Absence::PolarNight
                                   : Absence::Failed;
}

Absence absenceOf(int sun) {
  return sun == TAVREL32_SUN_POLAR_DAY     ? Absence::PolarDay
         : sun == TAVREL32_SUN_POLAR_NIGHT ? Absence::PolarNight
                                           : Absence::OtherDates;
}

// Builds one row from a date's record and its slice of the shared event array. The libraryDays
// vector is empty unless library values were asked for.
DateRow rowOf(const tavrel32_almanac_date& d, const tavrel32_almanac_event* events,
              const RowRequest& r, const std::vector<LibraryDay>& libraryDays) {
  const Clock& clock = *r.clock;
  DateRow row{};
  row.date = d.date;
  row.skipped = d.skipped != 0;
  // A stand-alone record without sunrise or sunset, kept when the library's days were not fetched
  // or do not include this one.
  row.main = {d.libraryDay, d.result, d.hasMoonAge != 0, d.moonAge, false, false, 0, 0,
              Polar::None};
  // the library's days run one a day from the first: the date's is found by its number
  if (!libraryDays.empty()) {
    // With days fetched from 44999 on, library day 45000 gives index 1. The range test keeps a
    // number outside the fetched span from indexing past the vector.
    const long at = d.libraryDay - libraryDays.front().oleDay;
    if (at >= 0 && at < static_cast<long>(libraryDays.size())) row.main = libraryDays[at];
  }
  row.dayLength = static_cast<long>(d.dayLength);
  row.twilight = staysOf(d.twilight[static_cast<int>(r.twilightKind)]);
  row.moon = staysOf(d.moon);
  for (int i = d.firstEvent; i < d.firstEvent + d.eventCount; ++i) {
    const tavrel32_almanac_event& e = events[i];
    const sys_seconds t = instantAt(e.utc);
    switch (e.kind) {
      case TAVREL32_EVENT_SUNRISE:
      case TAVREL32_EVENT_SUNSET: {
        // The shown event has to be at the front, because findNextSunset adds the day length to
        // the first sunrise.
        std::vector<Event>& list = e.kind == TAVREL32_EVENT_SUNRISE ? row.sunrises : row.sunsets;
        // the shown one first, the others after it in time order
        list.insert(e.shown != 0 ? list.begin() : list.end(), sunEventOf(e, clock));
        break;
      }
      case TAVREL32_EVENT_SUN_TRANSIT: row.noons.push_back(t); break;
      case TAVREL32_EVENT_MOONRISE: row.moonrises.push_back(t); break;
      case TAVREL32_EVENT_MOON_TRANSIT: row.moonTransits.push_back(t); break;
      case TAVREL32_EVENT_MOONSET: row.moonsets.push_back(t); break;
      case TAVREL32_EVENT_NEW_MOON:
      case TAVREL32_EVENT_FIRST_QUARTER:
      case TAVREL32_EVENT_FULL_MOON:
      case TAVREL32_EVENT_LAST_QUARTER:
        // The subtraction needs the four phase codes to be consecutive and in the order of Phase:
        // new moon gives 0, last quarter 3.
        row.phases.push_back({static_cast<Phase>(e.kind - TAVREL32_EVENT_NEW_MOON), t});
        break;
      default:  // a twilight's dawn (odd kinds from civil dawn on) or dusk
        ((e.kind - TAVREL32_EVENT_CIVIL_DAWN) % 2 == 0 ? row.dawns : row.dusks).push_back(t);
    }
  }
  // None stands for a date that has its event, and also for a skipped date when the model's values
  // are used.
  row.noSunrise = row.noSunset = Absence::None;
  row.polar = Polar::None;
  if (r.libraryValues) {
    if (row.sunrises.empty()) row.noSunrise = libraryAbsenceOfSunrise(row.main);
    if (row.sunsets.empty()) row.noSunset = libraryAbsenceOfSunset(row.main);
    row.polar = row.main.polar;
  } else if (!row.skipped) {
    if (row.sunrises.empty()) row.noSunrise = absenceOf(d.sun);
    if (row.sunsets.empty()) row.noSunset = absenceOf(d.sun);
    row.polar = d.sun == TAVREL32_SUN_POLAR_DAY     ? Polar::Day
                : d.sun == TAVREL32_SUN_POLAR_NIGHT ? Polar::Night
                                                    : Polar::None;
  }
  return row;
}

// The sunset that ends the daylight begun by the date's shown sunrise, at the day length's
// instant: on the date itself or the next.
void findNextSunset(DateRow& row, const DateRow* after) {
  row.hasNextSunset = false;
  // A negative day length means there is no daylight to close, so the row stays without a next
  // sunset.
  if (row.sunrises.empty() || row.dayLength < 0) return;
  // A sunrise at 20:00 with a day length of 43200 seconds ends at 08:00 on the next date, so that
  // sunset is found in the following row's list.
  const sys_seconds end = row.sunrises.front().instant + seconds{row.dayLength};
  const std::vector<Event>* both[2] = {&row.sunsets, after ? &after->sunsets : nullptr};
  for (const std::vector<Event>* sets : both) {
    if (sets == nullptr) continue;
    for (const Event& e : *sets) {
      // The match is exact to the second; a sunset at any other instant is passed over.
      if (e.instant == end) {
        row.hasNextSunset = true;
        row.nextSunset = e;
        return;
      }
    }
  }
}

}  // namespace

const char* twilightName(Twilight t) {
  return t == Twilight::Civil ? "civil" : t == Twilight::Nautical ? "nautical" : "astronomical";
}

// Degrees of the Sun below the horizon.
double twilightDepth(Twilight t) {
  return t == Twilight::Civil ? 6 : t == Twilight::Nautical ? 12 : 18;
}

const char* phaseName(Phase p) {
  switch (p) {
    case Phase::New: return "New Moon";
    case Phase::FirstQuarter: return "First quarter";
    case Phase::Full: return "Full Moon";
    default: return "Last quarter";
  }
}

Event eventOf(long libraryDay, double raw, const Clock& clock) {
  const sys_seconds instant = tavrel_almanac::instantOf(libraryDay, raw);
  const ClockReading local = readingOf(clock, instant);
  return {Source::Library, libraryDay, raw, instant, local.offset, local.date, local.secondOfDay};
}

// Compares the Moon's age on two successive days. A fall, such as 29.1 to 0.6, marks the new moon;
// reaching 14.7 from below, such as 14.2 to 15.2, marks the full moon.
AgeMark ageMark(double before, double after) {
  if (after < before) return AgeMark::NewMoon;
  if (before < 14.7 && after >= 14.7) return AgeMark::FullMoon;
  return AgeMark::None;
}

// With blockLast_ set before the first day, no row counts as available and the first next()
// fetches a block.
DateRows::DateRows(const RowRequest& request)
    : request_(request), next_(request.firstDay), blockLast_(request.firstDay - 1) {}

bool DateRows::next(DateRow& out) {
  // a block's last row may be the date after it, there for the day length's sunset only
  if (at_ >= block_.size() || block_[at_].date > blockLast_) fill();
  // Still nothing after fill() means the request is exhausted; the block stays empty, so later
  // calls return false as well.
  if (at_ >= block_.size() || block_[at_].date > blockLast_) return false;
  out = block_[at_++];
  return true;
}

void DateRows::fill() {
  block_.clear();
  at_ = 0;
  if (next_ > request_.lastDay) return;
  const long first = next_;
  const long last = std::min(first + DatesPerCall - 1, request_.lastDay);
  // From 45000 the block ends at 46023 and 46024 is asked for too, 1025 dates in all. At the
  // calendar's last date there is no extra one.
  const long lastAsked = std::min(last + 1, LastDate);
  const long count = lastAsked - first + 1;
  std::vector<tavrel32_almanac_date> dates(static_cast<std::size_t>(count));
  std::vector<tavrel32_almanac_event> events(
      static_cast<std::size_t>(count * TAVREL32_ALMANAC_EVENTS_PER_DATE));
  int stored = 0;
  check(tavrel32_almanac(request_.zone.c_str(), request_.site.longitude, request_.site.latitude,
                         static_cast<int>(first), static_cast<int>(lastAsked), optionsOf(request_),
                         dates.data(), static_cast<int>(dates.size()), events.data(),
                         static_cast<int>(events.size()), &stored));
  if (request_.libraryValues) {
    // One more day on each side lets rowOf find a date's library day when its number falls just
    // outside the block.
    libraryDays_ = libraryDaysOf(std::max(first - 1, FirstDate), std::min(lastAsked + 1, LastDate),
                                 request_.site);
  }
  for (const tavrel32_almanac_date& d : dates) {
    block_.push_back(rowOf(d, events.data(), request_, libraryDays_));
  }
  // This needs a pass of its own, since a row's sunset may be in the row after it, which has to be
  // built first.
  for (std::size_t i = 0; i < block_.size(); ++i) {
    findNextSunset(block_[i], i + 1 < block_.size() ? &block_[i + 1] : nullptr);
  }
  // The bound is last, not lastAsked: the extra date is held back here and fetched again as the
  // first of the next block, where its own following date is at hand.
  blockLast_ = last;
  next_ = last + 1;
}

// Both ends are included, so first equal to last gives one day.
std::vector<LibraryDay> libraryDaysOf(long first, long last, const Site& site) {
  std::vector<tavrel32_almanac_library_day> days(static_cast<std::size_t>(last - first + 1));
  check(tavrel32_almanac_library_days(site.longitude, site.latitude, static_cast<int>(first),
                                      static_cast<int>(last), days.data(),
                                      static_cast<int>(days.size())));
  std::vector<LibraryDay> out;
  out.reserve(days.size());
  for (const tavrel32_almanac_library_day& d : days) out.push_back(libraryDayOf(d));
  return out;
}

LibraryDays::LibraryDays(long first, long last, const Site& site)
    : next_(first), last_(last), site_(site) {}

bool LibraryDays::next(LibraryDay& out) {
  // True at the start too, when block and position are both empty, so the first call fetches.
  if (at_ == block_.size()) {
    block_.clear();
    at_ = 0;
    if (next_ > last_) return false;
    // Up to 4096 days a block: from 45000 the last is 49095, or the end of the span if that comes
    // sooner.
    const long last = std::min(next_ + DatesPerCall * 4 - 1, last_);
    block_ = libraryDaysOf(next_, last, site_);
    next_ = last + 1;
  }
  out = block_[at_++];
  return true;
}

}  // namespace tavrel_cli
