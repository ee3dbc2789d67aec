#include "export/day.h"
#include "export/fp_guard.h"

namespace tavrel {

// Kept apart from the computation, as the entry point is, so that none of it moves outside the
// guard.
int traceDay(double date, double longitude, double latitude, double* moonAge, double* sunrise,
             double* sunset, DayTrace& trace) {
  CallerFpEnv caller;
  enterCallFpEnv(caller);
  const int result = computeDay(date, longitude, latitude, moonAge, sunrise, sunset, &trace);
  leaveCallFpEnv(caller);
  return result;
}

}  // namespace tavrel
