#include "tavrel/local_dates.h"

#include "tavrel/calendar.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <tuple>

namespace tavrel_cli {
namespace {

constexpr long SecondsPerDay = 86400;

// Seconds since the OLE epoch pass 2^31 in 1968: 64 bits, whatever the size of long.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// The shown event first (see LocalDate).
void order(std::vector<Event>& events, long mainDay) {
  const auto key = [mainDay](const Event& e) {
    const bool withinItsDay = e.raw >= 0 && e.raw < 24;
    return std::make_tuple(!withinItsDay, std::labs(e.libraryDay - mainDay), e.libraryDay);
  };
  std::sort(events.begin(), events.end(),
            [&](const Event& a, const Event& b) { return key(a) < key(b); });
}

}  // namespace

Event eventOf(long libraryDay, double raw, const Clock& clock) {
  const std::chrono::sys_seconds instant = instantOf(libraryDay, raw);
  Event e{libraryDay, raw, instant, clock.at(instant), 0, 0};
  const std::int64_t local =
      static_cast<std::int64_t>((instant - sysDaysOf(0)).count()) + e.offset.seconds;
  const std::int64_t date = floorDiv(local, SecondsPerDay);
  e.date = static_cast<long>(date);
  e.secondOfDay = static_cast<long>(local - date * SecondsPerDay);
  return e;
}

LocalDates::LocalDates(long first, long last, const Site& site, const Clock& clock)
    : clock_(clock),
      next_(first),
      last_(last),
      rows_(first - LibraryDaysAround, last + LibraryDaysAround, site) {}

long LocalDates::libraryDayAtNoon(long date) const {
  using namespace std::chrono;
  const sys_seconds noonUtc = sys_seconds{sysDaysOf(date)} + hours{12};
  const sys_seconds noon = noonUtc - seconds{clock_.at(noonUtc).seconds};
  // seconds since the OLE epoch on the library's clock
  const std::int64_t onLibraryClock =
      static_cast<std::int64_t>((noon - sysDaysOf(0)).count()) + LibraryUtcOffsetMinutes * 60;
  return static_cast<long>(floorDiv(onLibraryClock, SecondsPerDay));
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
    d.hasSunrise = d.row.haveSunrise;
    d.hasSunset = d.row.haveSunset;
    if (d.hasSunrise) d.sunrise = eventOf(d.row.oleDay, d.row.sunrise, clock_);
    if (d.hasSunset) d.sunset = eventOf(d.row.oleDay, d.row.sunset, clock_);
    window_.push_back(d);
  }
  out.date = date;
  out.sunrises = eventsOn(date, true);
  out.sunsets = eventsOn(date, false);
  const long mainDay = libraryDayAtNoon(date);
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
      const std::vector<Event> sets = eventsOn(date + 1, false);
      const std::vector<Event> rises = eventsOn(date + 1, true);
      if (!sets.empty() && (rises.empty() || rises.front().instant > sets.front().instant)) {
        out.hasNextSunset = true;
        out.nextSunset = sets.front();
      }
    }
  }
  return true;
}

std::vector<Event> LocalDates::eventsOn(long date, bool sunrise) const {
  std::vector<Event> events;
  for (const Day& d : window_) {
    const bool has = sunrise ? d.hasSunrise : d.hasSunset;
    const Event& e = sunrise ? d.sunrise : d.sunset;
    if (has && e.date == date) events.push_back(e);
  }
  order(events, libraryDayAtNoon(date));
  return events;
}

}  // namespace tavrel_cli
