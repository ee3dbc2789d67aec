// The almanac's times beyond sunrise and sunset: twilights and the Sun's transit (the library's
// solar model), moonrise, moonset and the Moon's transit, and the Moon's phases (ERFA), every one
// of each local date the request shows.
#pragma once

#include "tavrel/arguments.h"
#include "tavrel/moon_times.h"
#include "tavrel/sun_times.h"

#include <chrono>
#include <string>
#include <vector>

namespace tavrel_cli {

struct AlmanacDay {
  // with --twilight
  std::vector<std::chrono::sys_seconds> dawns, noons, dusks;
  Stays twilight;  // with neither dawn nor dusk: above (never darker) or below (never that bright)
  MoonTimes moon;  // with --moon
  std::vector<PhaseInstant> phases;  // with --phases: those on the date
};

class Almanac {
 public:
  explicit Almanac(const Request& request);
  AlmanacDay on(long date) const;
  bool any() const;
  // With --phases, every phase from the day before the first date to the day after the last.
  const std::vector<PhaseInstant>& phases() const;

 private:
  const Request& r_;
  std::vector<PhaseInstant> phases_;
};

// The instant the clock reads 00:00 on the date, or the start of the date's first stretch.
std::chrono::sys_seconds clockMidnight(long oleDay, const Clock& clock);

// An almanac time shown to the minute: the nearest minute, unless that lies on another date of
// the clock (the last half minute of a date), then the minute it is in.
std::chrono::sys_seconds shownMinute(std::chrono::sys_seconds t, const Clock& clock);

// An almanac time on the clock: "HH:MM" (see shownMinute), with the zone's abbreviation when
// `abbreviate`.
std::string almanacClockText(std::chrono::sys_seconds t, const Clock& clock, bool abbreviate);

// 2020-06-21T20:31-04:00, to the minute (see shownMinute).
std::string almanacIsoText(std::chrono::sys_seconds t, const Clock& clock);

// 2020-06-22T00:31:27Z
std::string utcText(std::chrono::sys_seconds t);

}  // namespace tavrel_cli
