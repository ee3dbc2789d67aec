#include "tavrel32.h"

#include "export/day_run.h"

// The exported entry points: the computation in a floating-point environment of its own. It runs
// no floating-point instruction itself, so nothing touches the caller's state before the guard
// is set or after it is restored; the computation lives in another translation unit so that none
// of it can be moved outside the guard.
#if defined(__i386__) && defined(__GNUC__)
// 32-bit hosts may call with a stack aligned to 4 bytes only.
#define TAVREL32_REALIGN_STACK __attribute__((force_align_arg_pointer))
#else
#define TAVREL32_REALIGN_STACK
#endif

extern "C" TAVREL32_REALIGN_STACK int TAVREL32_CALL SYUTUBOTU(double date, double longitude,
                                                              double latitude, double* moonAge,
                                                              double* sunrise, double* sunset) {
  return tavrel::runDay(date, longitude, latitude, moonAge, sunrise, sunset);
}

// The days in one guard: runDays is that, and the tool and the tests run it too.
extern "C" TAVREL32_REALIGN_STACK int TAVREL32_CALL tavrel32_days(
    int count, const double* dates, const double* longitudes, const double* latitudes,
    int siteCount, double* moonAges, double* sunrises, double* sunsets, int* results) {
  return tavrel::runDays(count, dates, longitudes, latitudes, siteCount, moonAges, sunrises,
                         sunsets, results);
}
