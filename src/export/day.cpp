#include "export/day.h"

#include "tavrel32.h"

#include "calendar/day_numbers.h"
#include "common/fp_faults.h"
#include "common/numeric.h"
#include "export/day_run.h"
#include "export/fp_guard.h"
#include "fast/fast_sun.h"
#include "moon/moon_age.h"
#include "sun/clock_time.h"
#include "sun/solar_place.h"
#include "sun/sun_events.h"

#include <cmath>

namespace tavrel {
namespace {

// Default site, degrees. Doubles, so that a 0 argument gives exactly what passing these values
// gives.
constexpr double DefaultLongitude = TAVREL32_DEFAULT_LONGITUDE;
constexpr double DefaultLatitude = TAVREL32_DEFAULT_LATITUDE;

// The coordinate in radians, held as a double; 0 (either sign), values beyond ±`bound` and
// infinities take the default. The bound itself is accepted. `degrees` is not NaN.
double siteRadians(double degrees, double bound, double fallback) {
  if (degrees > bound || degrees < -bound || degrees == 0) degrees = fallback;
  // Tiny coordinates may underflow to 0 here; they are not replaced by the default.
  return static_cast<double>(degrees / DegPerRad);
}

// The definition's sunrise search, then its sunset search, each encoded in its slot before the
// next step; 0 at the first fault.
int definitionSun(const DayNumbers& days, double lambda, double phi, double* sunrise,
                  double* sunset, DayTrace* trace) {
  const SunSearchInputs in =
      sunSearchInputs(days.dayNumber, lambda, phi, precessionAngles(days.decimalYear));
  if (searchEvent(in, SunEvent::Sunrise, sunrise, trace ? &trace->sunrise : nullptr) == 0) {
    return 0;
  }
  *sunrise = encodeClockTime(*sunrise);
  if (searchEvent(in, SunEvent::Sunset, sunset, trace ? &trace->sunset : nullptr) == 0) return 0;
  *sunset = encodeClockTime(*sunset);
  return 1;
}

}  // namespace

int computeDay(double date, double longitude, double latitude, double* moonAge, double* sunrise,
               double* sunset, DayRun& run) {
  if (run.trace != nullptr) *run.trace = DayTrace{};
  run.fellBack = false;
  if (moonAge == nullptr || sunrise == nullptr || sunset == nullptr) return 0;
  // Tested explicitly: a comparison with a NaN need not raise the invalid flag.
  if (std::isnan(longitude) || std::isnan(latitude)) return 0;
  const double lambda = siteRadians(longitude, 180, DefaultLongitude);
  const double phi = siteRadians(latitude, 90, DefaultLatitude);

  CalendarDate calendarDate;
  if (!decodeDate(date, calendarDate)) return 0;
  const DayNumbers days = dayNumbers(calendarDate);

  const double age = tavrel::moonAge(days.noonDayNumber);
  if (arithmeticFaultRaised(age)) return 0;
  *moonAge = age;

  // The fast Sun, whose times are stored only where it shows they are the definition's; else
  // the definition's Sun from the start, in a clean environment, storing what the failure rule
  // says in its order.
  if (run.path == SunPath::FastFirst && run.trace == nullptr) {
    double rise, set;
    if (fastSunEvents(days, lambda, phi, rise, set, run.fast)) {
      *sunrise = rise;
      *sunset = set;
      return 1;
    }
    run.fellBack = true;
    clearFaultFlags();
  }
  return definitionSun(days, lambda, phi, sunrise, sunset, run.trace);
}

int computeDay(double date, double longitude, double latitude, double* moonAge, double* sunrise,
               double* sunset) {
  DayRun library;
  return computeDay(date, longitude, latitude, moonAge, sunrise, sunset, library);
}

}  // namespace tavrel
