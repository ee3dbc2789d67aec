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

// The arguments and result of SYUTUBOTU. Returns 1, or 0 at the first fault, leaving what was
// stored before it and writing nothing after it. `trace`, if given, receives how each search
// ended.
int computeDay(double date, double longitude, double latitude, double* moonAge, double* sunrise,
               double* sunset, DayTrace* trace = nullptr);

// computeDay in the call's own floating-point environment, exactly as SYUTUBOTU runs it: the
// same outputs and result, with the trace. For the tool and the tests; not exported.
int traceDay(double date, double longitude, double latitude, double* moonAge, double* sunrise,
             double* sunset, DayTrace& trace);

}  // namespace tavrel
