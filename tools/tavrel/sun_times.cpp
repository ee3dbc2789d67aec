#include "tavrel/sun_times.h"

#include "tavrel/calendar.h"

#include "common/numeric.h"
#include "sun/solar_constants.h"
#include "sun/solar_place.h"
#include "sun/sun_events.h"

#include <cmath>

namespace tavrel_cli {
namespace {

using std::chrono::sys_seconds;

long double mjdOf(sys_seconds t) {
  return static_cast<long double>((t - sys_seconds{MjdEpoch}).count()) / 86400;
}

// The library's decimal year of the date holding the instant (UTC), for its precession.
long double decimalYear(sys_seconds t) {
  const std::chrono::year_month_day d{std::chrono::floor<std::chrono::days>(t)};
  return static_cast<int>(d.year()) + (static_cast<unsigned>(d.month()) - 1) / 12.0L +
         static_cast<unsigned>(d.day()) / 365.0L;
}

struct SunNow {
  long double altitude;   // the centre's, geometric, radians
  long double limbDepth;  // the centre's depression when the upper limb is on the refracted
                          // horizon: refraction + semi-diameter - parallax, radians
  long double hourAngle;  // radians, any turn
};

SunNow sunNow(sys_seconds t, const SunSite& site) {
  const double lambda = static_cast<double>(site.longitude / tavrel::DegPerRad);
  const long double phi = site.latitude / tavrel::DegPerRad;
  const long double tau = mjdOf(t);
  const tavrel::SolarPlace sun =
      tavrel::solarPlace(tau, tavrel::precessionAngles(decimalYear(t)));
  // The sidereal time at the instant: the library's at 00:00 UTC+9 grows linearly in the day
  // number, so the same formula at any instant gives the sidereal time there.
  const long double H = tavrel::localSiderealTime0(tau, lambda) - sun.alpha;
  const long double sinAltitude =
      std::sin(phi) * std::sin(sun.delta) + std::cos(phi) * std::cos(sun.delta) * std::cos(H);
  return {std::asin(std::fmax(-1.0L, std::fmin(1.0L, sinAltitude))),
          tavrel::HorizonRefraction + sun.s - sun.p, H};
}

}  // namespace

double twilightDepth(Twilight t) {
  return t == Twilight::Civil ? 6 : t == Twilight::Nautical ? 12 : 18;
}

const char* twilightName(Twilight t) {
  return t == Twilight::Civil ? "civil" : t == Twilight::Nautical ? "nautical" : "astronomical";
}

double sunAbove(sys_seconds t, const SunSite& site, const SunAltitude& altitude) {
  const SunNow s = sunNow(t, site);
  const long double depth = altitude.horizon ? s.limbDepth : altitude.depth / tavrel::DegPerRad;
  return static_cast<double>(s.altitude + depth);
}

std::vector<Crossing> sunCrossings(const std::vector<Span>& spans, const SunSite& site,
                                   const SunAltitude& altitude) {
  return crossingsOf(spans, SunStep, [&](sys_seconds t) { return sunAbove(t, site, altitude); });
}

std::vector<sys_seconds> sunTransits(const std::vector<Span>& spans, const SunSite& site) {
  return passagesOf(spans, SunStep,
                    [&](sys_seconds t) { return static_cast<double>(sunNow(t, site).hourAngle); });
}

}  // namespace tavrel_cli
