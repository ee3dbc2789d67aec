#include "tavrel/sun_times.h"

#include "tavrel/calendar.h"

#include "common/numeric.h"
#include "sun/solar_constants.h"
#include "sun/solar_place.h"
#include "sun/sun_events.h"

#include <cmath>
#include <cstdint>

namespace tavrel_cli {
namespace {

using std::chrono::sys_seconds;

// A search stops when a pass moves the time by less than this, days (about 0.01 s).
constexpr long double Settled = 1e-7L;
constexpr int MaxPasses = 30;

long double mjdOf(sys_seconds t) {
  return static_cast<long double>((t - sys_seconds{MjdEpoch}).count()) / 86400;
}

sys_seconds instantOfMjd(long double mjd) {
  return sys_seconds{MjdEpoch} + std::chrono::seconds{std::llround(mjd * 86400)};
}

// The library's decimal year of the date holding the instant (UTC), for its precession.
long double decimalYear(sys_seconds t) {
  const std::chrono::year_month_day d{std::chrono::floor<std::chrono::days>(t)};
  return static_cast<int>(d.year()) + (static_cast<unsigned>(d.month()) - 1) / 12.0L +
         static_cast<unsigned>(d.day()) / 365.0L;
}

// Wrapped into (-π, π].
long double aroundZero(long double a) {
  a = std::fmod(a, tavrel::TwoPi);
  if (a > tavrel::Pi) a -= tavrel::TwoPi;
  if (a <= -tavrel::Pi) a += tavrel::TwoPi;
  return a;
}

}  // namespace

double twilightDepth(Twilight t) {
  return t == Twilight::Civil ? 6 : t == Twilight::Nautical ? 12 : 18;
}

const char* twilightName(Twilight t) {
  return t == Twilight::Civil ? "civil" : t == Twilight::Nautical ? "nautical" : "astronomical";
}

SunTime sunCrossingNear(sys_seconds guess, double longitude, double latitude,
                        SunCrossing crossing, double depth) {
  const double lambda = static_cast<double>(longitude / tavrel::DegPerRad);
  const long double phi = latitude / tavrel::DegPerRad;
  // |cos φ|: at a pole the rounded π/2 can give a cosine a hair below 0
  const long double sinPhi = std::sin(phi), cosPhi = std::fabs(std::cos(phi));
  const long double sinAltitude = std::sin(-depth / tavrel::DegPerRad);
  const tavrel::PrecessionAngles precession = tavrel::precessionAngles(decimalYear(guess));
  long double tau = mjdOf(guess);
  for (int pass = 0; pass < MaxPasses; ++pass) {
    const tavrel::SolarPlace sun = tavrel::solarPlace(tau, precession);
    long double target = sun.alpha;  // the transit: hour angle 0
    if (crossing != SunCrossing::Transit) {
      // The day's lowest and highest altitudes first: they decide at a pole too.
      const long double ss = sinPhi * std::sin(sun.delta), cc = cosPhi * std::cos(sun.delta);
      if (ss - cc > sinAltitude) return {SunTime::AllDay, {}};
      if (ss + cc < sinAltitude) return {SunTime::Never, {}};
      const long double cH = std::fmax(-1.0L, std::fmin(1.0L, (sinAltitude - ss) / cc));
      const long double H = std::acos(cH);
      target = crossing == SunCrossing::Dawn ? sun.alpha - H : sun.alpha + H;
    }
    // sidereal to mean solar time
    const long double step = aroundZero(target - tavrel::localSiderealTime0(tau, lambda)) *
                             tavrel::SolarPerSidereal / tavrel::TwoPi;
    tau += step;
    if (std::fabs(step) < Settled) break;
  }
  return {SunTime::At, instantOfMjd(tau)};
}

SunTime sunTimeOn(long oleDay, double longitude, double latitude, const Clock& clock,
                  SunCrossing crossing, double depth) {
  using namespace std::chrono;
  const hours clockHour{crossing == SunCrossing::Dawn ? 6 : crossing == SunCrossing::Transit ? 12
                                                                                               : 18};
  SunTime onTheDate{SunTime::OtherDate, {}};
  for (long day : {oleDay, oleDay - 1, oleDay + 1}) {
    const sys_seconds utcReading = sys_seconds{sysDaysOf(day)} + clockHour;
    const sys_seconds guess = utcReading - seconds{clock.at(utcReading).seconds};
    const SunTime t = sunCrossingNear(guess, longitude, latitude, crossing, depth);
    if (t.state == SunTime::At && readingOf(clock, t.instant).date == oleDay) return t;
    if (day == oleDay && t.state != SunTime::At) onTheDate = t;
  }
  return onTheDate;
}

}  // namespace tavrel_cli
