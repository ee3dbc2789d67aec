// A day computed with a choice of path and a report of how it went: for the tool, the tests and
// the benchmarks. Not part of what the library exports.
#pragma once

#include "fast/fast_sun.h"
#include "sun/sun_events.h"

namespace tavrel {

// How the definition's two searches of one call ended; a search not reached has 0 passes.
struct DayTrace {
  EventTrace sunrise;
  EventTrace sunset;
};

// Which arithmetic runs the Sun's searches. FastFirst (the library's) tries the fast path and
// hands both searches to the definition wherever it cannot show that it gives the same bits;
// ExtendedOnly is the definition itself.
enum class SunPath { FastFirst, ExtendedOnly };

struct DayRun {
  SunPath path = SunPath::FastFirst;
  DayTrace* trace = nullptr;  // if given, the definition runs and fills it
  FastTrace* fast = nullptr;  // if given, how the fast path went
  bool fellBack = false;      // the fast path was tried and the definition decided
};

// computeDay on the path `run` chooses, reporting into it.
int computeDay(double date, double longitude, double latitude, double* moonAge, double* sunrise,
               double* sunset, DayRun& run);

// computeDay in the call's own floating-point environment, exactly as SYUTUBOTU runs it.
int runDay(double date, double longitude, double latitude, double* moonAge, double* sunrise,
           double* sunset, DayRun& run);

// computeDays in its own floating-point environment: tavrel32_days itself.
int runDays(int count, const double* dates, const double* longitudes, const double* latitudes,
            int siteCount, double* moonAges, double* sunrises, double* sunsets, int* results);

// runDay on the definition alone, with the trace of both searches.
int traceDay(double date, double longitude, double latitude, double* moonAge, double* sunrise,
             double* sunset, DayTrace& trace);

}  // namespace tavrel
