// The rows the tool's writers render: each date of the clock with its events, or each of the
// library's own days, as the almanac library's C interface gives them (one call a block of
// dates). The writers build no data of their own: what a date shows is decided here once, from
// the library's answer (the events, their sources, the states, the day length).
#pragma once

#include "almanac/site.h"
#include "almanac/zone.h"

#include <chrono>
#include <string>
#include <vector>

namespace tavrel_cli {

using tavrel_almanac::Clock;
using tavrel_almanac::ClockReading;
using tavrel_almanac::Offset;
using tavrel_almanac::Site;

enum class Twilight { Civil, Nautical, Astronomical };
const char* twilightName(Twilight t);  // "civil"
double twilightDepth(Twilight t);      // degrees below the horizon: 6, 12, 18

enum class Source { Library, Model };

// A sunrise or sunset and where it falls on the clock (a model's to the minute shown).
struct Event {
  Source source;
  long libraryDay;  // for a library value, the library's day (UTC+9) that gave it
  double raw;       // for a library value, its value for that day
  std::chrono::sys_seconds instant;
  Offset offset;     // the clock's offset at the instant shown
  long date;         // the date on the clock, an OLE day
  long secondOfDay;  // seconds after that date's midnight on the clock
};

// An event at a value the library gave for its day, on `clock`.
Event eventOf(long libraryDay, double raw, const Clock& clock);

// Why the library failed a day: the way its failed search found the Sun.
enum class Polar { None, Day, Night };

// One of the library's days, as SYUTUBOTU gives it.
struct LibraryDay {
  long oleDay;
  int result;
  bool haveMoonAge;
  double moonAge;
  bool haveSunrise;  // a final sunrise: it succeeded, or only its sunset failed
  bool haveSunset;
  double sunrise;  // hours + minutes/100 of UTC+9
  double sunset;
  Polar polar;  // for a failed day, which way the Sun stayed
};

// Why a date shows no event of a kind.
enum class Absence {
  None,        // it has one
  PolarDay,    // the Sun stays up the whole date
  PolarNight,  // it stays down
  OtherDates,  // the Sun rises and sets, but this kind falls on the dates either side
  NoSunset,    // (library values) the library's search found a sunrise, then failed
  Failed,      // (library values) the library failed without saying which way the Sun stayed
};

// Whether the Sun (a twilight) or the Moon stays on one side of its altitude all date.
enum class Stays { Crosses, Above, Below };

enum class Phase { New, FirstQuarter, Full, LastQuarter };
const char* phaseName(Phase p);  // "New Moon"

struct PhaseInstant {
  Phase phase;
  std::chrono::sys_seconds instant;
};

// A date of the clock, with what was asked for.
struct DateRow {
  long date;     // an OLE day on the clock
  bool skipped;  // the clock never showed this date
  LibraryDay main;  // the library's day holding the date's noon (its moon age and result)
  // Every sunrise and sunset of the date: the one to show first, then the others in time order.
  std::vector<Event> sunrises, sunsets;
  Absence noSunrise, noSunset;
  Polar polar;  // with neither event (or with the library's values, its day's): up or down
  // The sunset ending the daylight the first sunrise begins (on this date or the next), and the
  // seconds between them; a polar day 86400, a polar night 0; else -1.
  bool hasNextSunset;
  Event nextSunset;
  long dayLength;
  // With --twilight, every dawn, noon (the Sun's transit) and dusk; with --moon every moonrise,
  // transit and moonset; with --phases the phases on the date.
  std::vector<std::chrono::sys_seconds> dawns, noons, dusks;
  Stays twilight;  // with neither dawn nor dusk: never darker (above) or never that bright
  std::vector<std::chrono::sys_seconds> moonrises, moonTransits, moonsets;
  Stays moon;
  std::vector<PhaseInstant> phases;
};

// What the rows are asked for.
struct RowRequest {
  long firstDay, lastDay;  // OLE days, inclusive
  Site site;
  const Clock* clock;
  std::string zone;  // the clock as the almanac library names it ("Europe/Berlin", "+05:30")
  bool libraryValues = false;
  bool twilight = false;
  Twilight twilightKind = Twilight::Civil;
  bool moon = false;
  bool phases = false;
};

// The dates of a request in order, a block at a time from the almanac library. Throws
// std::runtime_error with the library's sentence if it refuses (the arguments were checked).
class DateRows {
 public:
  explicit DateRows(const RowRequest& request);
  bool next(DateRow& out);

 private:
  void fill();
  RowRequest request_;
  long next_;       // the first date not yet asked for
  long blockLast_;  // the block's last date; block_ also holds the date after it, if any
  std::vector<DateRow> block_;
  std::size_t at_ = 0;
  std::vector<LibraryDay> libraryDays_;  // with the library's values alone: the block's days
};

// The library's own days first to last at a site, a block at a time.
class LibraryDays {
 public:
  LibraryDays(long first, long last, const Site& site);
  bool next(LibraryDay& out);

 private:
  long next_, last_;
  Site site_;
  std::vector<LibraryDay> block_;
  std::size_t at_ = 0;
};

// The library's days first to last, all at once.
std::vector<LibraryDay> libraryDaysOf(long first, long last, const Site& site);

// What the library's moon age marks between two consecutive dates: a new Moon where the age starts
// a new month, a full Moon where it first passes half of the library's 29.4-day month.
enum class AgeMark { None, NewMoon, FullMoon };
AgeMark ageMark(double before, double after);

}  // namespace tavrel_cli
