// The almanac's times beyond sunrise and sunset: twilights and the Sun's transit (the library's
// solar model), moonrise, moonset and the Moon's transit, and the Moon's phases (ERFA), every one
// of each local date asked for.
#pragma once

#include "almanac/moon_times.h"
#include "almanac/site.h"
#include "almanac/sun_times.h"
#include "almanac/zone.h"

#include <chrono>
#include <vector>

namespace tavrel_almanac {

// What to compute beyond sunrise and sunset.
struct AlmanacKinds {
  bool twilight = false;
  Twilight twilightKind = Twilight::Civil;
  bool moon = false;
  bool phases = false;
  bool transit = true;  // with twilight, the Sun's transit too (it is the same for every depth)
  bool any() const { return twilight || moon || phases; }
};

struct AlmanacDay {
  // with twilight
  std::vector<std::chrono::sys_seconds> dawns, noons, dusks;
  Stays twilight;  // with neither dawn nor dusk: above (never darker) or below (never that bright)
  MoonTimes moon;  // with moon
  std::vector<PhaseInstant> phases;  // with phases: those on the date
};

// The almanac of the dates `first` to `last` (OLE days) of `clock` at `site`.
class Almanac {
 public:
  Almanac(long first, long last, const Site& site, const Clock& clock, const AlmanacKinds& kinds);
  AlmanacDay on(long date) const;
  bool any() const { return kinds_.any(); }
  // With phases, every phase from the day before the first date to the day after the last.
  const std::vector<PhaseInstant>& phases() const { return phases_; }

 private:
  Site site_;
  const Clock& clock_;
  AlmanacKinds kinds_;
  std::vector<PhaseInstant> phases_;
};

// What the library's moon age marks between two consecutive dates: a new Moon where the age starts
// a new month, a full Moon where it first passes half of the library's 29.4-day month.
enum class AgeMark { None, NewMoon, FullMoon };
AgeMark ageMark(double before, double after);

// The instant the clock reads 00:00 on the date, or the start of the date's first stretch.
std::chrono::sys_seconds clockMidnight(long oleDay, const Clock& clock);

}  // namespace tavrel_almanac
