// The almanac's times beyond the library's: twilights and the Sun's transit (the library's solar
// model), moonrise, moonset and the Moon's transit, and the Moon's phases (ERFA), for each local
// date the request shows.
#pragma once

#include "tavrel/arguments.h"
#include "tavrel/moon_times.h"
#include "tavrel/sun_times.h"

#include <chrono>
#include <string>
#include <vector>

namespace tavrel_cli {

struct MoonTime {
  bool found;  // false: no such crossing on the date
  std::chrono::sys_seconds instant;
};

struct AlmanacDay {
  SunTime dawn, noon, dusk;            // with --twilight
  MoonTime moonrise, moonTransit, moonset;  // with --moon
  std::vector<PhaseInstant> phases;    // with --phases: those on the date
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

// The instant the clock reads 00:00 on the date.
std::chrono::sys_seconds clockMidnight(long oleDay, const Clock& clock);

// An almanac time on the clock: "HH:MM" (to the nearest minute), with the zone's abbreviation
// when `abbreviate`.
std::string almanacClockText(std::chrono::sys_seconds t, const Clock& clock, bool abbreviate);

// 2020-06-21T20:31-04:00, to the nearest minute.
std::string almanacIsoText(std::chrono::sys_seconds t, const Clock& clock);

// What a table cell or CSV field shows of a twilight or transit: its time, or why there is none.
std::string sunTimeText(const SunTime& t, SunCrossing crossing, const Clock& clock,
                        bool abbreviate, bool iso);

}  // namespace tavrel_cli
