// The library's calls in their own floating-point environment, for programs that link the
// computation rather than the shared library: the almanac, the tool, the tests and the
// benchmarks.
#pragma once

namespace tavrel {

// computeDay in the call's own floating-point environment, exactly as SYUTUBOTU runs it.
int runDay(double date, double longitude, double latitude, double* moonAge, double* sunrise,
           double* sunset);

// computeDays in its own floating-point environment: tavrel32_days itself.
int runDays(int count, const double* dates, const double* longitudes, const double* latitudes,
            int siteCount, double* moonAges, double* sunrises, double* sunsets, int* results);

}  // namespace tavrel
