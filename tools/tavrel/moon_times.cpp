#include "tavrel/moon_times.h"

#include "tavrel/calendar.h"

#include <erfa.h>

#include <cmath>

namespace tavrel_cli {
namespace {

using std::chrono::seconds;
using std::chrono::sys_seconds;

constexpr double Mjd0 = 2400000.5;  // Julian date of MJD 0
constexpr double KmPerAu = 149597870.7;
constexpr double EarthRadiusKm = 6378.137;
constexpr double MoonRadiusKm = 1737.4;
constexpr double HorizonRefractionDeg = 34.0 / 60;
constexpr double SunAberrationRad = 20.49552 / 206264.80624709636;  // annual aberration, κ
constexpr double Pi = 3.14159265358979323846;

// The grid on which a crossing is bracketed: the Moon rises about once in 24.8 hours.
constexpr seconds MoonStep{3600};
constexpr seconds PhaseStep{6 * 3600};

double mjdOf(sys_seconds t) {
  return static_cast<double>((t - sys_seconds{MjdEpoch}).count()) / 86400;
}

// TT − UT1, seconds: from the leap seconds (ERFA's table) from 1972, where UT1 is within a
// second of UTC; elsewhere a long-term parabola (Morrison and Stephenson), within a minute or so
// of the observed values over the last three centuries, which moves a phase by as much and a
// rising by far less than a minute.
double ttMinusUt(sys_seconds t) {
  const std::chrono::sys_days day = std::chrono::floor<std::chrono::days>(t);
  const std::chrono::year_month_day d{day};
  const int y = static_cast<int>(d.year());
  const double fd = static_cast<double>((t - sys_seconds{day}).count()) / 86400;
  double dat;
  if (y >= 1972 && y <= 2100 &&
      eraDat(y, static_cast<int>(static_cast<unsigned>(d.month())),
             static_cast<int>(static_cast<unsigned>(d.day())), fd, &dat) >= 0) {
    return dat + 32.184;
  }
  const double u = (y + fd / 365.25 - 1820) / 100;
  return -20 + 32 * u * u;
}

using MoonPlace = MoonDay::Place;

double aroundZero(double a) {
  a = std::fmod(a, 2 * Pi);
  if (a > Pi) a -= 2 * Pi;
  if (a <= -Pi) a += 2 * Pi;
  return a;
}

// A value whose sign changes from below to at-or-above 0 at the crossing.
double crossingValue(const MoonPlace& m, MoonCrossing c) {
  switch (c) {
    case MoonCrossing::Rise: return m.altitudeAboveRising;
    case MoonCrossing::Set: return -m.altitudeAboveRising;
    case MoonCrossing::Transit: return m.hourAngle;
  }
  return 0;
}

// The first instant in (a, b] where f turns from below 0 to at-or-above 0, to the second, given
// f(a) < 0 <= f(b).
template <typename F>
sys_seconds bisect(sys_seconds a, sys_seconds b, F f) {
  while (b - a > seconds{1}) {
    const sys_seconds mid = a + (b - a) / 2;
    (f(mid) < 0 ? a : b) = mid;
  }
  return b;
}

// Ecliptic longitude of date, radians.
double eclipticLongitude(const double rm[3][3], const double p[3]) {
  double e[3];
  eraRxp(const_cast<double(*)[3]>(rm), const_cast<double*>(p), e);
  return std::atan2(e[1], e[0]);
}

// The Moon's apparent ecliptic longitude less the Sun's, radians, [0, 2π).
double elongation(sys_seconds t) {
  const double tt = mjdOf(t) + ttMinusUt(t) / 86400;
  double rm[3][3];
  eraEcm06(Mjd0, tt, rm);
  double moon[2][3], earthHelio[2][3], earthBary[2][3];
  eraMoon98(Mjd0, tt, moon);
  eraEpv00(Mjd0, tt, earthHelio, earthBary);
  const double sun[3] = {-earthHelio[0][0], -earthHelio[0][1], -earthHelio[0][2]};
  return eraAnp(eclipticLongitude(rm, moon[0]) - (eclipticLongitude(rm, sun) - SunAberrationRad));
}

}  // namespace

// The Earth's orientation (precession, nutation and the equation of the equinoxes) is taken
// once, at the span's middle: over half a day it moves by well under 0.1″, a hundredth of a
// second of any time.
MoonDay::MoonDay(sys_seconds from, sys_seconds to, double longitude, double latitude)
    : from_(from), to_(to), lambda_(longitude * Pi / 180), phi_(latitude * Pi / 180) {
  const sys_seconds middle = from + (to - from) / 2;
  const double tt = mjdOf(middle) + ttMinusUt(middle) / 86400;
  eraPnm00b(Mjd0, tt, npb_);  // precession and nutation (IAU 2000B): the true equator of date
  equinoxes_ = eraEe00b(Mjd0, tt);
  for (sys_seconds t = from;; t = std::min(t + MoonStep, to)) {
    grid_.push_back({t, at(t)});
    if (t == to) break;
  }
}

MoonDay::Place MoonDay::at(sys_seconds t) const {
  const double ut = mjdOf(t);
  const double tt = ut + ttMinusUt(t) / 86400;
  double pv[2][3];
  eraMoon98(Mjd0, tt, pv);
  double p[3];
  eraRxp(const_cast<double(*)[3]>(npb_), pv[0], p);
  double ra, dec;
  eraC2s(p, &ra, &dec);
  const double km = eraPm(p) * KmPerAu;
  const double gast = eraGmst00(Mjd0, ut, Mjd0, tt) + equinoxes_;
  const double H = aroundZero(gast + lambda_ - ra);
  const double altitude = std::asin(std::sin(phi_) * std::sin(dec) +
                                    std::cos(phi_) * std::cos(dec) * std::cos(H));
  // The upper limb on the refracted horizon, seen from the surface: the centre's geocentric
  // altitude is then the parallax less the semi-diameter and the refraction.
  const double parallax = std::asin(EarthRadiusKm / km);
  const double semiDiameter = std::asin(MoonRadiusKm / km);
  const double rising = (parallax - semiDiameter) * 180 / Pi - HorizonRefractionDeg;
  return {altitude * 180 / Pi - rising, H};
}

bool MoonDay::crossing(MoonCrossing crossing, sys_seconds& when) const {
  const auto f = [&](sys_seconds t) { return crossingValue(at(t), crossing); };
  for (std::size_t i = 1; i < grid_.size(); ++i) {
    const double fa = crossingValue(grid_[i - 1].second, crossing);
    const double fb = crossingValue(grid_[i].second, crossing);
    // The hour angle also jumps from π to -π once a day: not a transit.
    const bool wraps = crossing == MoonCrossing::Transit && fa - fb > Pi;
    if (fa < 0 && fb >= 0 && !wraps) {
      when = bisect(grid_[i - 1].first, grid_[i].first, f);
      if (when < to_) return true;
    }
  }
  return false;
}

bool moonCrossing(sys_seconds from, sys_seconds to, double longitude, double latitude,
                  MoonCrossing crossing, sys_seconds& at) {
  return MoonDay(from, to, longitude, latitude).crossing(crossing, at);
}

std::vector<PhaseInstant> moonPhases(sys_seconds from, sys_seconds to) {
  std::vector<PhaseInstant> found;
  sys_seconds a = from;
  double ea = elongation(a);
  while (a < to) {
    const sys_seconds b = a + PhaseStep;
    const double eb = elongation(b);
    for (int k = 0; k < 4; ++k) {
      const double target = k * Pi / 2;
      const auto f = [&](sys_seconds t) { return aroundZero(elongation(t) - target); };
      const double da = aroundZero(ea - target), db = aroundZero(eb - target);
      if (da < 0 && db >= 0 && db - da < Pi) {
        const sys_seconds t = bisect(a, b, f);
        if (t >= from && t < to) found.push_back({static_cast<Phase>(k), t});
      }
    }
    a = b;
    ea = eb;
  }
  return found;
}

const char* phaseName(Phase p) {
  switch (p) {
    case Phase::New: return "New Moon";
    case Phase::FirstQuarter: return "First quarter";
    case Phase::Full: return "Full Moon";
    case Phase::LastQuarter: return "Last quarter";
  }
  return "";
}

}  // namespace tavrel_cli
