/*
 * Turns a run of library days into sunrises, sunsets and day lengths for the dates of a clock.
 * Rows flow from rows_ into a sliding window of days, from which each date is built, either from
 * the library's values alone or from model crossings matched against them. Finished dates are kept
 * in made_, because a day length may need the date after. The window and made_ both drop what lies
 * behind the current date, so dates can be asked for in rising order only.
 */
#include "almanac/local_dates.h"

#include "almanac/calendar.h"
#include "almanac/date_spans.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <tuple>

namespace tavrel_almanac {
namespace {

using std::chrono::sys_seconds;

// The library's value to show first (see LocalDate).
void order(std::vector<Event>& events, long mainDay) {
  // Tuples compare left to right and false sorts before true, so a raw of 5.30 from a neighbouring
  // day comes ahead of 24.10 from the main day. The last element settles a tie in distance in
  // favour of the earlier day.
  const auto key = [mainDay](const Event& e) {
    const bool withinItsDay = e.raw >= 0 && e.raw < 24;
    return std::make_tuple(!withinItsDay, std::labs(e.libraryDay - mainDay), e.libraryDay);
  };
  std::stable_sort(events.begin(), events.end(),
                   [&](const Event& a, const Event& b) { return key(a) < key(b); });
}

// A model's crossing, to the second; shown on the clock to the minute (see shownMinute).
Event modelEvent(sys_seconds t, const Clock& clock) {
  // The instant keeps its seconds, while offset, date and second of day are those of the shown
  // minute. The library day of 0 and the NaN raw are placeholders, so check the source before
  // using them.
  const ClockReading local = readingOf(clock, shownMinute(t, clock));
  return {Source::Model, 0, std::numeric_limits<double>::quiet_NaN(), t, local.offset, local.date,
          local.secondOfDay};
}

// What the library's day holding the date says when the date has none of its values of a kind.
Absence libraryAbsenceOfSunrise(const LocalDate& d) {
  if (!d.sunrises.empty()) return Absence::None;
  const DayRow& m = d.main;
  // A result of 0 with a sunrise means that only the sunset search failed: that sunrise lies on
  // another date, so the answer is OtherDates.
  if (m.result != 1 && !m.haveSunrise) {
    return m.polar == Polar::Day     ? Absence::PolarDay
           : m.polar == Polar::Night ? Absence::PolarNight
                                     : Absence::Failed;
  }
  return Absence::OtherDates;
}

Absence libraryAbsenceOfSunset(const LocalDate& d) {
  if (!d.sunsets.empty()) return Absence::None;
  const DayRow& m = d.main;
  if (m.result == 1) return Absence::OtherDates;
  // Tested before polar, which a failed sunset search may have set even though the day has a
  // sunrise.
  if (m.haveSunrise) return Absence::NoSunset;
  return m.polar == Polar::Day     ? Absence::PolarDay
         : m.polar == Polar::Night ? Absence::PolarNight
                                   : Absence::Failed;
}

}  // namespace

Event eventOf(long libraryDay, double raw, const Clock& clock) {
  // Raw 5.30 is 330 minutes; less the 540 of UTC+9 that is -210, or 20:30 UTC on the day before
  // libraryDay.
  const sys_seconds instant = instantOf(libraryDay, raw);
  const ClockReading local = readingOf(clock, instant);
  return {Source::Library, libraryDay, raw, instant, local.offset, local.date, local.secondOfDay};
}

// The rows reach one day further at the end because next() also builds the date after last. The
// clock is held by reference and must outlive this object.
LocalDates::LocalDates(long first, long last, const Site& site, const Clock& clock,
                       bool libraryValuesOnly)
    : clock_(clock),
      site_{site.longitude, site.latitude},
      libraryValuesOnly_(libraryValuesOnly),
      next_(first),
      last_(last),
      rows_(first - LibraryDaysAround, last + 1 + LibraryDaysAround, site) {}

long LocalDates::libraryDayAtNoon(long date) const {
  using namespace std::chrono;
  const sys_seconds noonUtc = sys_seconds{sysDaysOf(date)} + hours{12};
  // The offset in force at 12:00 UTC stands for the one at local noon. At UTC-10 noon is 22:00
  // UTC, which is 07:00 in UTC+9 on the following day, so the library day is date + 1.
  const sys_seconds noon = noonUtc - seconds{clock_.at(noonUtc).seconds};
  return dateAndSecond(oleSecondsOf(noon) + LibraryUtcOffsetMinutes * 60).date;
}

void LocalDates::slideWindow(long date) {
  while (!window_.empty() && window_.front().row.oleDay < date - LibraryDaysAround) {
    window_.pop_front();
  }
  // Filling to one day past the reach of this date lets dateAt(date + 1) work from the same
  // window.
  while (!exhausted_ &&
         (window_.empty() || window_.back().row.oleDay < date + 1 + LibraryDaysAround)) {
    Day d{};
    if (!rows_.next(d.row)) {
      exhausted_ = true;
      break;
    }
    if (d.row.haveSunrise) d.sunrise = eventOf(d.row.oleDay, d.row.sunrise, clock_);
    if (d.row.haveSunset) d.sunset = eventOf(d.row.oleDay, d.row.sunset, clock_);
    window_.push_back(d);
  }
}

// Null when the day is outside the window. The pointer dies when slideWindow drops the day, so
// callers copy the row at once.
const DayRow* LocalDates::libraryDay(long day) const {
  for (const Day& d : window_) {
    if (d.row.oleDay == day) return &d.row;
  }
  return nullptr;
}

std::vector<Event> LocalDates::libraryEventsOn(long date, bool sunrise, long mainDay) const {
  std::vector<Event> events;
  for (const Day& d : window_) {
    const bool has = sunrise ? d.row.haveSunrise : d.row.haveSunset;
    const Event& e = sunrise ? d.sunrise : d.sunset;
    // The flag must be tested first: an event the row lacks is zeroed, and its date of 0 is a
    // valid OLE day.
    if (has && e.date == date) events.push_back(e);
  }
  order(events, mainDay);
  return events;
}

LocalDate LocalDates::libraryValuesOn(long date) const {
  LocalDate d{};
  d.date = date;
  const long mainDay = libraryDayAtNoon(date);
  if (const DayRow* row = libraryDay(mainDay)) d.main = *row;
  d.sunrises = libraryEventsOn(date, true, mainDay);
  d.sunsets = libraryEventsOn(date, false, mainDay);
  d.skipped = spansOf(date, clock_).empty();
  // Both reasons are worked out from the lists and the main row, so those must be filled by now.
  d.noSunrise = libraryAbsenceOfSunrise(d);
  d.noSunset = libraryAbsenceOfSunset(d);
  d.polar = d.main.polar;
  return d;
}

LocalDate LocalDates::almanacOn(long date) const {
  LocalDate d{};
  d.date = date;
  const long mainDay = libraryDayAtNoon(date);
  if (const DayRow* row = libraryDay(mainDay)) d.main = *row;
  // Set before the early return, so a skipped date gives no reason for its empty lists.
  d.noSunrise = d.noSunset = Absence::None;
  d.polar = Polar::None;
  const std::vector<Span> spans = spansOf(date, clock_);
  d.skipped = spans.empty();
  if (d.skipped) return d;
  const std::vector<Crossing> crossings = sunCrossings(spans, site_, RiseAndSet);
  // Each crossing takes the library's value where a day of the library gives it soundly.
  std::vector<Event> library[2] = {libraryEventsOn(date, true, mainDay),
                                   libraryEventsOn(date, false, mainDay)};
  std::vector<bool> used[2] = {std::vector<bool>(library[0].size()),
                               std::vector<bool>(library[1].size())};
  for (const Crossing& c : crossings) {
    const int kind = c.rising ? 0 : 1;
    Event e = modelEvent(c.at, clock_);
    for (std::size_t i = 0; i < library[kind].size(); ++i) {
      const Event& candidate = library[kind][i];
      const auto apart = candidate.instant > c.at ? candidate.instant - c.at
                                                  : c.at - candidate.instant;
      // A value serves one crossing at most, and exactly 60 s apart still counts. For a crossing
      // at 05:29:40, a value of 05:30 is 20 s off and replaces it; one 3.9 minutes early is not
      // taken, and the model's time stays.
      if (!used[kind][i] && apart <= SoundWithin) {
        used[kind][i] = true;
        e = candidate;
        break;
      }
    }
    (c.rising ? d.sunrises : d.sunsets).push_back(e);
  }
  // With no crossing the Sun keeps to one side of the horizon all date, so a single sample decides
  // which.
  if (crossings.empty()) {
    d.polar = sunAbove(middleOf(spans), site_, RiseAndSet) >= 0 ? Polar::Day : Polar::Night;
  }
  const Absence both = d.polar == Polar::Day     ? Absence::PolarDay
                       : d.polar == Polar::Night ? Absence::PolarNight
                                                 : Absence::OtherDates;
  if (d.sunrises.empty()) d.noSunrise = both;
  if (d.sunsets.empty()) d.noSunset = both;
  return d;
}

const LocalDate& LocalDates::dateAt(long date) {
  auto it = made_.find(date);
  if (it == made_.end()) {
    // References into a map survive later insertions, so building the next date does not disturb
    // one already returned.
    it = made_.emplace(date, libraryValuesOnly_ ? libraryValuesOn(date) : almanacOn(date)).first;
  }
  return it->second;
}

bool LocalDates::next(LocalDate& out) {
  if (next_ > last_) return false;
  const long date = next_++;
  slideWindow(date);
  made_.erase(made_.begin(), made_.lower_bound(date));
  // A copy, so the day length fields set below never reach the kept date.
  out = dateAt(date);
  out.hasNextSunset = false;
  out.nextSunset = Event{};
  out.dayLength = -1;
  // A date with a sunset but no sunrise keeps a day length of -1.
  if (out.sunrises.empty()) {
    if (out.sunsets.empty() && out.noSunrise == Absence::PolarDay) out.dayLength = 86400;
    if (out.sunsets.empty() && out.noSunrise == Absence::PolarNight) out.dayLength = 0;
    return true;
  }
  // The shown (first) sunrise; with the library's values alone, the one it prefers.
  const Event& rise = out.sunrises.front();
  for (const Event& set : out.sunsets) {
    // An earlier sunset ends daylight begun the date before. With sunsets at 00:10 and 23:50 and
    // sunrise at 02:30, the first is passed over and the length is 21 h 20 min, 76800 s.
    if (set.instant > rise.instant) {
      out.hasNextSunset = true;
      out.nextSunset = set;
      out.dayLength = (set.instant - rise.instant).count();
      return true;
    }
    if (libraryValuesOnly_) break;  // its shown sunset only, as the library's days give them
  }
  // past midnight: the next date's first sunset, if no sunrise of that date comes before it
  const LocalDate& after = dateAt(date + 1);
  // If the next date's sunrise comes first, its sunset closes that later daylight, and this date
  // keeps -1.
  if (!after.sunsets.empty() &&
      (after.sunrises.empty() || after.sunrises.front().instant > after.sunsets.front().instant)) {
    out.hasNextSunset = true;
    out.nextSunset = after.sunsets.front();
    out.dayLength = (out.nextSunset.instant - rise.instant).count();
  }
  return true;
}

}  // namespace tavrel_almanac
