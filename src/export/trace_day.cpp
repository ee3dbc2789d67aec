#include "export/day_run.h"
#include "export/fp_guard.h"

namespace tavrel {

// Kept apart from the computation, as the entry point is, so that none of it moves outside the
// guard.
int runDay(double date, double longitude, double latitude, double* moonAge, double* sunrise,
           double* sunset, DayRun& run) {
  CallerFpEnv caller;
  enterCallFpEnv(caller);
  const int result = computeDay(date, longitude, latitude, moonAge, sunrise, sunset, run);
  leaveCallFpEnv(caller);
  return result;
}

int traceDay(double date, double longitude, double latitude, double* moonAge, double* sunrise,
             double* sunset, DayTrace& trace) {
  DayRun run;
  run.path = SunPath::ExtendedOnly;
  run.trace = &trace;
  return runDay(date, longitude, latitude, moonAge, sunrise, sunset, run);
}

}  // namespace tavrel
