// The library's events on the dates of another clock. The library gives each sunrise and sunset
// for a day of UTC+9; on another clock the evening of one date can come from the library's next
// day, and at a raw time past 24:00 from the day after that. A local date takes every event the
// library's days around it give whose instant falls on it.
#pragma once

#include "tavrel/day_rows.h"
#include "tavrel/zone.h"

#include <chrono>
#include <deque>
#include <vector>

namespace tavrel_cli {

// One sunrise or sunset exactly as the library gave it, and where it falls on the clock.
struct Event {
  long libraryDay;  // the library's day (UTC+9) that gave it
  double raw;       // the library's value for that day
  std::chrono::sys_seconds instant;
  Offset offset;     // the clock's offset at that instant
  long date;         // the date on the clock, an OLE day
  long secondOfDay;  // seconds after that date's midnight on the clock
};

Event eventOf(long libraryDay, double raw, const Clock& clock);

// The library's days, from which a local date may take an event: the offsets run from -12:00
// to +14:00 and a raw time from below 0 to above 24, three days either side always reach.
constexpr long LibraryDaysAround = 3;

struct LocalDate {
  long date;  // an OLE day on the clock
  // The library's day holding this date's noon: its moon age, its result and, when the date has
  // no event, whether the Sun stayed up or down.
  DayRow main;
  // Every event of the library's days on this date, the one to show first: the one the library
  // gives within its own day (raw 0:00 to 24:00); between two such, the one from the library day
  // nearer this date's noon.
  std::vector<Event> sunrises;
  std::vector<Event> sunsets;
  // The sunset that ends the daylight begun by the shown sunrise: this date's shown sunset if it
  // comes after it, else the next date's if that date shows no sunrise before it (daylight past
  // midnight; near a polar season more than 24 hours); absent (hasNextSunset false) otherwise.
  bool hasNextSunset;
  Event nextSunset;
};

// The local dates `first` to `last` of `clock` at `site`, in order.
class LocalDates {
 public:
  LocalDates(long first, long last, const Site& site, const Clock& clock);
  bool next(LocalDate& out);

 private:
  struct Day {
    DayRow row;
    Event sunrise, sunset;  // where the row has them
  };
  long libraryDayAtNoon(long date) const;
  // The events of the window on `date`, the one to show first; `mainDay` is the date's
  // libraryDayAtNoon.
  std::vector<Event> eventsOn(long date, bool sunrise, long mainDay) const;

  const Clock& clock_;
  long next_;
  long last_;
  DayRows rows_;
  std::deque<Day> window_;
  bool exhausted_ = false;
};

}  // namespace tavrel_cli
