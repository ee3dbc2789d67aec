// Sunrise and sunset on the dates of the user's clock. The library gives each for a day of UTC+9,
// from searches that start at 06:00 and 18:00 UTC+9: where a site's event lies near 00:00 UTC+9,
// a day's search can find the event of the evening before, or one a full sidereal turn off
// (about 3.9 minutes early), and then some date has no event of its own. So the events of a date
// are the crossings the library's own solar model has on it (every one, to the second); each
// takes the library's value where one of the library's days gives it sound: within a minute of
// the crossing and on the same date. Elsewhere the model's time stands, marked as such.
// With `libraryValuesOnly`, a date has exactly the library's values whose instants fall on it.
#pragma once

#include "almanac/crossings.h"
#include "almanac/day_rows.h"
#include "almanac/sun_times.h"
#include "almanac/zone.h"

#include <chrono>
#include <deque>
#include <map>
#include <vector>

namespace tavrel_almanac {

enum class Source { Library, Model };

// One sunrise or sunset and where it falls on the clock.
struct Event {
  Source source;
  long libraryDay;  // the library's day (UTC+9) that gave it, for a library value
  double raw;       // the library's value for that day, for a library value
  std::chrono::sys_seconds instant;
  Offset offset;     // the clock's offset at that instant
  long date;         // the date on the clock, an OLE day
  long secondOfDay;  // seconds after that date's midnight on the clock
};

Event eventOf(long libraryDay, double raw, const Clock& clock);

// The library's days, from which a local date may take an event: the offsets run from -15:57 to
// +15:13 (local mean time) and a raw time from below 0 to above 24: four days either side reach.
constexpr long LibraryDaysAround = 4;

// Why a date shows no event of a kind.
enum class Absence {
  None,        // it has one
  PolarDay,    // the Sun stays up the whole date
  PolarNight,  // it stays down
  OtherDates,  // the Sun rises and sets, but this kind falls on the dates either side
  NoSunset,    // (library values) the library's search found a sunrise, then failed
  Failed,      // (library values) the library failed without saying which way the Sun stayed
};

struct LocalDate {
  long date;     // an OLE day on the clock
  bool skipped;  // the clock never showed this date (it jumped over it)
  // The library's day holding this date's noon: its moon age and its result.
  DayRow main;
  // Every sunrise and sunset of the date in time order. With library values only: every value
  // of the library's days on the date, the one to show first: the one the library gives within
  // its own day (raw 0:00 to 24:00); between two such, the one from the library day nearer this
  // date's noon.
  std::vector<Event> sunrises;
  std::vector<Event> sunsets;
  Absence noSunrise, noSunset;
  Polar polar;  // with neither event: whether the Sun stayed up or down
  // The sunset that ends the daylight begun by the first sunrise: this date's first sunset after
  // it, else the next date's first if no sunrise of that date comes before it (daylight past
  // midnight); absent (hasNextSunset false) otherwise.
  bool hasNextSunset;
  Event nextSunset;
  // Seconds of daylight from the first sunrise to that sunset, elapsed (a change of the clock in
  // between does not count); a whole date of polar day 86400, of polar night 0; else -1.
  long dayLength;
};

// The local dates `first` to `last` of `clock` at `site`, in order.
class LocalDates {
 public:
  LocalDates(long first, long last, const Site& site, const Clock& clock,
             bool libraryValuesOnly);
  bool next(LocalDate& out);

 private:
  struct Day {
    DayRow row;
    Event sunrise, sunset;  // where the row has them
  };
  long libraryDayAtNoon(long date) const;
  void slideWindow(long date);
  const DayRow* libraryDay(long day) const;
  // The library's values of the window on `date`, the one to show first; `mainDay` is the date's
  // libraryDayAtNoon.
  std::vector<Event> libraryEventsOn(long date, bool sunrise, long mainDay) const;
  LocalDate libraryValuesOn(long date) const;
  LocalDate almanacOn(long date) const;
  const LocalDate& dateAt(long date);

  const Clock& clock_;
  SunSite site_;
  bool libraryValuesOnly_;
  long next_;
  long last_;
  DayRows rows_;
  std::deque<Day> window_;
  bool exhausted_ = false;
  std::map<long, LocalDate> made_;  // this date and the next, which the day length looks into
};

// A library value is taken for the model's crossing when it lies within this of it.
constexpr std::chrono::seconds SoundWithin{60};

}  // namespace tavrel_almanac
