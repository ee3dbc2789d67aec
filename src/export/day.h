// One day at one site, from the arguments to the stored outputs: site checks and defaults, the
// order of the computation and the single failure rule. Runs inside the call's own
// floating-point environment (see fp_guard.h).
#pragma once

#include "calendar/day_numbers.h"
#include "fast/fast_sun.h"

namespace tavrel {

struct SearchObserver;

// The arguments and result of SYUTUBOTU. Returns 1, or 0 at the first fault, leaving what was
// stored before it and writing nothing after it.
int computeDay(double date, double longitude, double latitude, double* moonAge, double* sunrise,
               double* sunset);

// The arguments and result of tavrel32_days: computeDay for each of `count` days, day after
// day, with one site for all (`siteCount` 1) or one per day (`siteCount` == `count`). The fast
// path takes the days in batches; every stored value and result is what computeDay gives for
// the same day. Returns how many days gave 1, or 0 without storing anything for unusable
// arguments.
int computeDays(int count, const double* dates, const double* longitudes,
                const double* latitudes, int siteCount, double* moonAges, double* sunrises,
                double* sunsets, int* results);

// The parts of computeDay, for the traces (trace_day.h). A day up to its Sun: the site in
// radians, the day numbers and the Moon's age.
struct PreparedDay {
  double lambda, phi;
  DayNumbers days;
  double moonAge;
};

// False where the day fails before anything is stored: a NaN coordinate, a date that does not
// decode, a fault in the Moon's age. Needs clear fault flags.
bool prepareDay(double date, double longitude, double latitude, PreparedDay& out);

// The fast path's answer for the call's day from inputs formed without the x87 unit, where the
// processor and the day allow them (fastSunEventsWithoutX87): its Moon's age and its Sun, and
// `trace`, if given, how the fast path went; false where they do not apply. Needs clear fault
// flags and leaves none.
bool fastDayWithoutX87(double date, double longitude, double latitude, double& moonAge,
                       FastResult& sun, FastTrace* trace);

// The definition's sunrise search, then its sunset search, each encoded in its slot before the
// next step; 0 at the first fault. Needs clear fault flags. Each observer, if given, watches its
// search.
int definitionSun(const PreparedDay& day, double* sunrise, double* sunset,
                  SearchObserver* sunriseObserver = nullptr,
                  SearchObserver* sunsetObserver = nullptr);

}  // namespace tavrel
