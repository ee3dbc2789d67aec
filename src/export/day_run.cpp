#include "export/day_run.h"

#include "export/day.h"
#include "export/fp_guard.h"

namespace tavrel {

// Kept apart from the computation, as the entry point is, so that none of it moves outside the
// guard.
int runDay(double date, double longitude, double latitude, double* moonAge, double* sunrise,
           double* sunset) {
  CallerFpEnv caller;
  enterCallFpEnv(caller);
  const int result = computeDay(date, longitude, latitude, moonAge, sunrise, sunset);
  leaveCallFpEnv(caller);
  return result;
}

int runDays(int count, const double* dates, const double* longitudes, const double* latitudes,
            int siteCount, double* moonAges, double* sunrises, double* sunsets, int* results) {
  CallerFpEnv caller;
  enterCallFpEnv(caller);
  const int succeeded = computeDays(count, dates, longitudes, latitudes, siteCount, moonAges,
                                    sunrises, sunsets, results);
  leaveCallFpEnv(caller);
  return succeeded;
}

}  // namespace tavrel
