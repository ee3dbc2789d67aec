#include "export/day.h"

#include "tavrel32.h"

#include "calendar/day_numbers.h"
#include "common/fp_faults.h"
#include "common/numeric.h"
#include "export/fp_guard.h"
#include "fast/fast_sun.h"
#include "moon/moon_age.h"
#include "sun/clock_time.h"
#include "sun/solar_place.h"
#include "sun/sun_events.h"

#include <cmath>
#include <cstring>

namespace tavrel {
namespace {

// Default site, degrees. Doubles, so that a 0 argument gives exactly what passing these values
// gives.
constexpr double DefaultLongitude = TAVREL32_DEFAULT_LONGITUDE;
constexpr double DefaultLatitude = TAVREL32_DEFAULT_LATITUDE;

// The coordinate in degrees the day takes: 0 (either sign), values beyond ±`bound` and
// infinities take the default. The bound itself is accepted. `degrees` is not NaN.
double siteDegrees(double degrees, double bound, double fallback) {
  return degrees > bound || degrees < -bound || degrees == 0 ? fallback : degrees;
}

// The coordinate in radians, held as a double. Tiny coordinates may underflow to 0 here; they
// are not replaced by the default.
double siteRadians(double degrees, double bound, double fallback) {
  return static_cast<double>(siteDegrees(degrees, bound, fallback) / DegPerRad);
}

}  // namespace

int definitionSun(const PreparedDay& day, double* sunrise, double* sunset,
                  SearchObserver* sunriseObserver, SearchObserver* sunsetObserver) {
  const SunSearchInputs in = sunSearchInputs(day.days.dayNumber, day.lambda, day.phi,
                                             precessionAngles(day.days.decimalYear));
  if (searchEvent(in, SunEvent::Sunrise, sunrise, sunriseObserver) == 0) return 0;
  *sunrise = encodeClockTime(*sunrise);
  if (searchEvent(in, SunEvent::Sunset, sunset, sunsetObserver) == 0) return 0;
  *sunset = encodeClockTime(*sunset);
  return 1;
}

namespace {

// The site in radians; false for a NaN coordinate.
bool prepareSite(double longitude, double latitude, PreparedDay& out) {
  // Tested explicitly: a comparison with a NaN need not raise the invalid flag.
  if (std::isnan(longitude) || std::isnan(latitude)) return false;
  out.lambda = siteRadians(longitude, 180, DefaultLongitude);
  out.phi = siteRadians(latitude, 90, DefaultLatitude);
  return true;
}

// The day numbers and the Moon's age of a day whose site is prepared.
bool prepareDate(double date, PreparedDay& out) {
  CalendarDate calendarDate;
  if (!decodeDate(date, calendarDate)) return false;
  out.days = dayNumbers(calendarDate);

  out.moonAge = tavrel::moonAge(out.days.noonDayNumber);
  return !arithmeticFaultRaised(out.moonAge);
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Stores the fast path's times where it accepted them; false (nothing stored) where it refused.
bool storedIfAccepted(const FastResult& sun, double* sunrise, double* sunset) {
  if (sun.refusal != FastRefusal::None) return false;
  *sunrise = sun.sunrise;
  *sunset = sun.sunset;
  return true;
}

}  // namespace

bool fastDayWithoutX87(double date, double longitude, double latitude, double& moonAge,
                       FastResult& sun, FastTrace* trace) {
  return !std::isnan(longitude) && !std::isnan(latitude) &&
         fastSunEventsWithoutX87(date, siteDegrees(longitude, 180, DefaultLongitude),
                                 siteDegrees(latitude, 90, DefaultLatitude), moonAge, sun, trace);
}

bool prepareDay(double date, double longitude, double latitude, PreparedDay& out) {
  return prepareSite(longitude, latitude, out) && prepareDate(date, out);
}

int computeDay(double date, double longitude, double latitude, double* moonAge, double* sunrise,
               double* sunset) {
  if (moonAge == nullptr || sunrise == nullptr || sunset == nullptr) return 0;
  // The fast Sun, whose times are stored only where it shows they are the definition's; else
  // the definition's Sun from the start, in a clean environment (the fast path leaves no fault
  // flag raised), storing what the failure rule says in its order. Where it can, the fast path
  // forms the day from the arguments without the x87 unit; else the day is prepared in extended
  // precision first.
  FastResult sun;
  double fastMoonAge;
  const bool withoutX87 = fastDayWithoutX87(date, longitude, latitude, fastMoonAge, sun, nullptr);
  if (withoutX87) {
    *moonAge = fastMoonAge;
    if (storedIfAccepted(sun, sunrise, sunset)) return 1;
  }
  PreparedDay day;
  if (!prepareDay(date, longitude, latitude, day)) return 0;
  *moonAge = day.moonAge;
  if (!withoutX87) {
    const FastDay fast{day.days, day.lambda, day.phi};
    fastSunEvents(&fast, 1, &sun);
    if (storedIfAccepted(sun, sunrise, sunset)) return 1;
  }
  return definitionSun(day, sunrise, sunset);
}

int computeDays(int count, const double* dates, const double* longitudes,
                const double* latitudes, int siteCount, double* moonAges, double* sunrises,
                double* sunsets, int* results) {
  if (count <= 0 || (siteCount != 1 && siteCount != count)) return 0;
  if (dates == nullptr || longitudes == nullptr || latitudes == nullptr || moonAges == nullptr ||
      sunrises == nullptr || sunsets == nullptr) {
    return 0;
  }
  int succeeded = 0;
  auto store = [&](int i, int result) {
    if (results != nullptr) results[i] = result;
    succeeded += result;
  };
  // The days whose Moon is stored and whose Sun waits for the fast path, in order; a batch on
  // the stack, so that no call allocates.
  constexpr int BatchDays = 32;
  int pending[BatchDays];
  PreparedDay prepared[BatchDays];
  FastDay fast[BatchDays];
  FastResult sun[BatchDays];
  int waiting = 0;
  // Whether a fault flag may be raised: cleared once here, then only a failed day or the
  // definition can raise one (the fast path leaves none).
  bool flagsRaised = true;
  // The last site prepared, whose radians a day with the same coordinates takes as they are.
  double siteLongitude = 0, siteLatitude = 0, siteLambda = 0, sitePhi = 0;
  bool sitePrepared = false;
  auto runBatch = [&] {
    fastSunEvents(fast, waiting, sun);
    for (int b = 0; b < waiting; ++b) {
      const int i = pending[b];
      if (storedIfAccepted(sun[b], &sunrises[i], &sunsets[i])) {
        store(i, 1);
        continue;
      }
      if (flagsRaised) clearFaultFlags();
      flagsRaised = true;
      store(i, definitionSun(prepared[b], &sunrises[i], &sunsets[i]));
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
    if (sitePrepared && sameBits(longitude, siteLongitude) && sameBits(latitude, siteLatitude)) {
      day.lambda = siteLambda;
      day.phi = sitePhi;
    } else {
      sitePrepared = prepareSite(longitude, latitude, day);
      if (sitePrepared) {
        siteLongitude = longitude, siteLatitude = latitude;
        siteLambda = day.lambda, sitePhi = day.phi;
      }
    }
    if (!sitePrepared || !prepareDate(date, day)) {
      flagsRaised = true;
      store(i, 0);
      continue;
    }
    moonAges[i] = day.moonAge;
    pending[waiting] = i;
    fast[waiting] = FastDay{day.days, day.lambda, day.phi};
    if (++waiting == BatchDays) runBatch();
  }
  if (waiting > 0) {
    if (flagsRaised) clearFaultFlags();
    flagsRaised = false;
    runBatch();
  }
  return succeeded;
}

}  // namespace tavrel
