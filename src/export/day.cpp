#include "export/day.h"

#include "tavrel32.h"

#include "calendar/day_numbers.h"
#include "common/fp_faults.h"
#include "common/numeric.h"
#include "export/day_run.h"
#include "export/fp_guard.h"
#include "fast/fast_sun.h"
#include "fast/kernel.h"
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

// A day up to its Sun: the site in radians, the day numbers and the Moon's age.
struct PreparedDay {
  double lambda, phi;
  DayNumbers days;
  double moonAge;
};

// False where the day fails before anything is stored: a NaN coordinate, a date that does not
// decode, a fault in the Moon's age.
bool prepareDay(double date, double longitude, double latitude, PreparedDay& out) {
  // Tested explicitly: a comparison with a NaN need not raise the invalid flag.
  if (std::isnan(longitude) || std::isnan(latitude)) return false;
  out.lambda = siteRadians(longitude, 180, DefaultLongitude);
  out.phi = siteRadians(latitude, 90, DefaultLatitude);

  CalendarDate calendarDate;
  if (!decodeDate(date, calendarDate)) return false;
  out.days = dayNumbers(calendarDate);

  out.moonAge = tavrel::moonAge(out.days.noonDayNumber);
  return !arithmeticFaultRaised(out.moonAge);
}

}  // namespace

int computeDay(double date, double longitude, double latitude, double* moonAge, double* sunrise,
               double* sunset, DayRun& run) {
  if (run.trace != nullptr) *run.trace = DayTrace{};
  run.fellBack = false;
  if (moonAge == nullptr || sunrise == nullptr || sunset == nullptr) return 0;
  PreparedDay day;
  if (!prepareDay(date, longitude, latitude, day)) return 0;
  *moonAge = day.moonAge;
  const DayNumbers& days = day.days;
  const double lambda = day.lambda, phi = day.phi;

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

int computeDays(int count, const double* dates, const double* longitudes,
                const double* latitudes, int siteCount, double* moonAges, double* sunrises,
                double* sunsets, int* results) {
  if (count <= 0 || (siteCount != 1 && siteCount != count)) return 0;
  if (dates == nullptr || longitudes == nullptr || latitudes == nullptr || moonAges == nullptr ||
      sunrises == nullptr || sunsets == nullptr) {
    return 0;
  }
  const fast::Kernel kernel = fast::kernel();
  int succeeded = 0;
  auto store = [&](int i, int result) {
    if (results != nullptr) results[i] = result;
    succeeded += result;
  };
  // Days whose Moon is stored and whose Sun waits for the kernel, in order.
  int pending[fast::MaxGroupDays];
  PreparedDay prepared[fast::MaxGroupDays];
  fast::DayInputs inputs[fast::MaxGroupDays];
  fast::DayInputs last;  // the latest day's, whose site and sidereal time the next may share
  bool haveLast = false;
  int waiting = 0;
  // Whether a fault flag may be raised: cleared once here, then only a refused or failed day can
  // raise one.
  bool flagsRaised = true;
  auto runGroup = [&] {
    fast::DayOutcome out[fast::MaxGroupDays];
    if (flagsRaised) clearFaultFlags();
    flagsRaised = false;
    kernel(inputs, waiting, out, nullptr);
    for (int g = 0; g < waiting; ++g) {
      const int i = pending[g];
      const PreparedDay& day = prepared[g];
      if (out[g].accepted) {
        sunrises[i] = out[g].sunrise;
        sunsets[i] = out[g].sunset;
        store(i, 1);
        continue;
      }
      flagsRaised = true;
      // A day refused on its own lanes goes to the definition; one whose group faulted is tried
      // again alone, as a single call would run it.
      clearFaultFlags();
      double rise, set;
      if (out[g].faulted && fastSunEvents(day.days, day.lambda, day.phi, rise, set)) {
        sunrises[i] = rise;
        sunsets[i] = set;
        store(i, 1);
        continue;
      }
      clearFaultFlags();
      store(i, definitionSun(day.days, day.lambda, day.phi, &sunrises[i], &sunsets[i], nullptr));
    }
    waiting = 0;
  };
  for (int i = 0; i < count; ++i) {
    const int site = siteCount == 1 ? 0 : i;
    // Each day's inputs are read before anything of that day is stored.
    const double date = dates[i], longitude = longitudes[site], latitude = latitudes[site];
    if (flagsRaised) clearFaultFlags();
    flagsRaised = false;
    PreparedDay& day = prepared[waiting];
    if (!prepareDay(date, longitude, latitude, day)) {
      flagsRaised = true;
      store(i, 0);
      continue;
    }
    moonAges[i] = day.moonAge;
    pending[waiting] = i;
    inputs[waiting] = fast::dayInputs(day.days, day.lambda, day.phi, haveLast ? &last : nullptr);
    last = inputs[waiting];
    haveLast = true;
    if (++waiting == fast::MaxGroupDays) runGroup();
  }
  if (waiting > 0) runGroup();
  return succeeded;
}

}  // namespace tavrel
