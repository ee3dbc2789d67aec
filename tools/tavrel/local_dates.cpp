/*
 * Turns the library's days, each in UTC+9, into the dates of another clock. LocalDates::next
 * advances one date a call over a sliding window of library days, dropping those too old, reading
 * further ones from rows_ and placing their events on the clock with eventOf. It then picks out
 * the date's sunrises and sunsets by their clock date and pairs the shown sunrise with the sunset
 * that ends its daylight. The window only moves forward, so dates come in ascending order.
 */
#include "tavrel/local_dates.h"

#include "tavrel/calendar.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <tuple>

namespace tavrel_cli {
namespace {

// The shown event first (see LocalDate).
void order(std::vector<Event>& events, long mainDay) {
  const auto key = [mainDay](const Event& e) {
    const bool withinItsDay = e.raw >= 0 && e.raw < 24;
    // False sorts before true, so raw times from 0 up to but not including 24 come first. The
    // library day itself breaks a last tie, such as days 99 and 101 around main day 100, where 99
    // wins.
    return std::make_tuple(!withinItsDay, std::labs(e.libraryDay - mainDay), e.libraryDay);
  };
  std::sort(events.begin(), events.end(),
            [&](const Event& a, const Event& b) { return key(a) < key(b); });
}

}  // namespace

Event eventOf(long libraryDay, double raw, const Clock& clock) {
  const std::chrono::sys_seconds instant = instantOf(libraryDay, raw);
  const ClockReading local = readingOf(clock, instant);
  return {libraryDay, raw, instant, local.offset, local.date, local.secondOfDay};
}

LocalDates::LocalDates(long first, long last, const Site& site, const Clock& clock)
    : clock_(clock),
      next_(first),
      last_(last),
      rows_(first - LibraryDaysAround, last + LibraryDaysAround, site) {}

long LocalDates::libraryDayAtNoon(long date) const {
  using namespace std::chrono;
  const sys_seconds noonUtc = sys_seconds{sysDaysOf(date)} + hours{12};
  // Local noon is found with the offset in force at 12:00 UTC. At UTC-5 it is 17:00 UTC, which is
  // 02:00 in UTC+9, so the library day is date + 1.
  const sys_seconds noon = noonUtc - seconds{clock_.at(noonUtc).seconds};
  return dateAndSecond(oleSecondsOf(noon) + LibraryUtcOffsetMinutes * 60).date;
}

bool LocalDates::next(LocalDate& out) {
  if (next_ > last_) return false;
  const long date = next_++;
  while (!window_.empty() && window_.front().row.oleDay < date - LibraryDaysAround) {
    window_.pop_front();
  }
  while (!exhausted_ && (window_.empty() || window_.back().row.oleDay < date + LibraryDaysAround)) {
    Day d{};
    if (!rows_.next(d.row)) {
      exhausted_ = true;
      break;
    }
    if (d.row.haveSunrise) d.sunrise = eventOf(d.row.oleDay, d.row.sunrise, clock_);
    if (d.row.haveSunset) d.sunset = eventOf(d.row.oleDay, d.row.sunset, clock_);
    window_.push_back(d);
  }
  const long mainDay = libraryDayAtNoon(date);
  out.date = date;
  out.sunrises = eventsOn(date, true, mainDay);
  out.sunsets = eventsOn(date, false, mainDay);
  for (const Day& d : window_) {
    if (d.row.oleDay == mainDay) out.main = d.row;
  }
  out.hasNextSunset = false;
  out.nextSunset = Event{};
  if (!out.sunrises.empty()) {
    const Event& rise = out.sunrises.front();
    if (!out.sunsets.empty() && out.sunsets.front().instant > rise.instant) {
      out.hasNextSunset = true;
      out.nextSunset = out.sunsets.front();
    } else {
      // past midnight: the next date's sunset, if no sunrise of that date comes before it
      const long nextMainDay = libraryDayAtNoon(date + 1);
      // The window already reaches past date + 1, so the next date can be looked up without
      // advancing rows_ or next_.
      const std::vector<Event> sets = eventsOn(date + 1, false, nextMainDay);
      const std::vector<Event> rises = eventsOn(date + 1, true, nextMainDay);
      if (!sets.empty() && (rises.empty() || rises.front().instant > sets.front().instant)) {
        out.hasNextSunset = true;
        out.nextSunset = sets.front();
      }
    }
  }
  return true;
}

std::vector<Event> LocalDates::eventsOn(long date, bool sunrise, long mainDay) const {
  std::vector<Event> events;
  for (const Day& d : window_) {
    const bool has = sunrise ? d.row.haveSunrise : d.row.haveSunset;
    const Event& e = sunrise ? d.sunrise : d.sunset;
    if (has && e.date == date) events.push_back(e);
  }
  order(events, mainDay);
  return events;
}

}  // namespace tavrel_cli
