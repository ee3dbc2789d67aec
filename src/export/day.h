// One day at one site, from the arguments to the stored outputs: site checks and defaults, the
// order of the computation and the single failure rule. Runs inside the call's own
// floating-point environment (see fp_guard.h).
#pragma once

namespace tavrel {

// The arguments and result of SYUTUBOTU. Returns 1, or 0 at the first fault, leaving what was
// stored before it and writing nothing after it.
int computeDay(double date, double longitude, double latitude, double* moonAge, double* sunrise,
               double* sunset);

// The arguments and result of tavrel32_days: computeDay for each of `count` days, day after
// day, with one site for all (`siteCount` 1) or one per day (`siteCount` == `count`). The fast
// path takes the days in groups; every stored value and result is what computeDay gives for the
// same day. Returns how many days gave 1, or 0 without storing anything for unusable arguments.
int computeDays(int count, const double* dates, const double* longitudes,
                const double* latitudes, int siteCount, double* moonAges, double* sunrises,
                double* sunsets, int* results);

}  // namespace tavrel
