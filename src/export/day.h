// One day at one site, from the arguments to the stored outputs: site checks and defaults, the
// order of the computation and the single failure rule. Runs inside the call's own
// floating-point environment (see fp_guard.h).
#pragma once

#include "sun/sun_events.h"

namespace tavrel {

// How the two searches of one call ended; a search not reached has 0 passes.
struct DayTrace {
  EventTrace sunrise;
  EventTrace sunset;
};

// Which arithmetic runs the Sun's searches. FastFirst (the library's) tries the double path and
// falls back to the extended one for the whole of both searches wherever the double path cannot
// prove it gives the same bits; ExtendedOnly is the definition itself, for tests and traces.
enum class SunPath { FastFirst, ExtendedOnly };

// How a call ran: what the caller asked for, and what happened.
struct DayRun {
  SunPath path = SunPath::FastFirst;
  DayTrace* trace = nullptr;  // if given, the extended path runs and fills it
  bool fellBack = false;      // the fast path was tried and the extended path decided
  FastTrace* fast = nullptr;  // if given, two: how the fast sunrise and sunset searches went
};

// The arguments and result of SYUTUBOTU. Returns 1, or 0 at the first fault, leaving what was
// stored before it and writing nothing after it. Either path gives the same outputs, bit for
// bit; `run`, if given, chooses the path and receives how the call went.
int computeDay(double date, double longitude, double latitude, double* moonAge, double* sunrise,
               double* sunset, DayRun* run = nullptr);

// computeDay in the call's own floating-point environment, exactly as SYUTUBOTU runs it. For
// the tool, the tests and the benchmarks; not exported.
int runDay(double date, double longitude, double latitude, double* moonAge, double* sunrise,
           double* sunset, DayRun& run);

// runDay on the extended path with the trace of both searches.
int traceDay(double date, double longitude, double latitude, double* moonAge, double* sunrise,
             double* sunset, DayTrace& trace);

}  // namespace tavrel
