#include "export/day.h"

#include "tavrel32.h"

#include "calendar/day_numbers.h"
#include "common/fp_faults.h"
#include "common/numeric.h"
#include "export/fp_guard.h"
#include "moon/moon_age.h"
#include "sun/solar_place.h"
#include "sun/sun_events.h"

namespace tavrel {
namespace {

// Latitudes below this many degrees go straight to the extended path: there the hour angle's
// cosine underflows in double, while extended precision keeps it (and the call) alive.
constexpr long double FastPathSmallestLatitude = 1e-300L;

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

}  // namespace

int computeDay(double date, double longitude, double latitude, double* moonAge, double* sunrise,
               double* sunset, DayRun* run) {
  DayRun library;
  DayRun& how = run != nullptr ? *run : library;
  DayTrace* trace = how.trace;
  if (trace != nullptr) *trace = DayTrace{};
  how.fellBack = false;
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

  // Both searches in double first; their outputs are stored only if both are proven to be the
  // extended path's. Otherwise the extended path runs both searches from the start, in a clean
  // environment, and stores what the failure rule says in its order.
  if (how.path == SunPath::FastFirst && trace == nullptr &&
      std::fabs(phi) >= FastPathSmallestLatitude / DegPerRad) {
    const SunSearchInputsT<Lanes> fastIn = sideBySide(sunSearchInputs<double>(
        days.dayNumber, lambda, phi, precessionAngles<double>(days.decimalYear)));
    double rise, set;
    if (searchBothFast(fastIn, rise, set, how.fast)) {
      *sunrise = rise;
      *sunset = set;
      return 1;
    }
    how.fellBack = true;
    clearFaultFlags();
  }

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

}  // namespace tavrel
