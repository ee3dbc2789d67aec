#include "almanac/moon_times.h"

#include "almanac/calendar.h"
#include "almanac/date_spans.h"
#include "almanac/delta_t.h"

#include <erfa.h>

#include <cmath>
#include <unordered_map>

namespace tavrel_almanac {
namespace {

using std::chrono::seconds;
using std::chrono::sys_seconds;

constexpr double Mjd0 = 2400000.5;  // Julian date of MJD 0
constexpr double MetresPerAu = 149597870700.0;
constexpr double MoonRadiusAu = 1737.4e3 / MetresPerAu;
constexpr double HorizonRefractionRad = 34.0 / 60 * 3.14159265358979323846 / 180;
constexpr double SunAberrationRad = 20.49552 / 206264.80624709636;  // annual aberration, κ
constexpr double Pi = 3.14159265358979323846;

// The step of the search for the phases. The elongation grows all the time, by 10 to 15.5 degrees
// a day, so a day's step holds at most one crossing of each quarter and never sees a change of
// half a turn; and since the bisection's test is monotonic within a step, it ends on the same
// second from any bracket that holds the crossing: a longer step gives the same instants for
// fewer evaluations of the ephemerides (each costs some 50 µs).
constexpr seconds PhaseStep{86400};

double mjdOf(sys_seconds t) {
  return static_cast<double>((t - sys_seconds{MjdEpoch}).count()) / 86400;
}

double ttOf(sys_seconds t) { return mjdOf(t) + deltaT(t) / 86400; }

double aroundZero(double a) {
  a = std::fmod(a, 2 * Pi);
  if (a > Pi) a -= 2 * Pi;
  if (a <= -Pi) a += 2 * Pi;
  return a;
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
  const double tt = ttOf(t);
  double rm[3][3];
  eraEcm06(Mjd0, tt, rm);
  double moon[2][3], earthHelio[2][3], earthBary[2][3];
  eraMoon98(Mjd0, tt, moon);
  eraEpv00(Mjd0, tt, earthHelio, earthBary);
  const double sun[3] = {-earthHelio[0][0], -earthHelio[0][1], -earthHelio[0][2]};
  return eraAnp(eclipticLongitude(rm, moon[0]) - (eclipticLongitude(rm, sun) - SunAberrationRad));
}

}  // namespace

MoonSky::MoonSky(sys_seconds around, double longitude, double latitude)
    : lambda_(longitude * Pi / 180), phi_(latitude * Pi / 180) {
  const double tt = ttOf(around);
  eraPnm00b(Mjd0, tt, npb_);  // precession and nutation (IAU 2000B): the true equator of date
  equinoxes_ = eraEe00b(Mjd0, tt);
  double metres[3];
  eraGd2gc(1, lambda_, phi_, 0, metres);  // 1: WGS84
  for (int i = 0; i < 3; ++i) site_[i] = metres[i] / MetresPerAu;
}

MoonSky::Place MoonSky::at(sys_seconds t) const {
  const double ut = mjdOf(t);
  const double tt = ut + deltaT(t) / 86400;
  double pv[2][3];
  eraMoon98(Mjd0, tt, pv);
  double p[3];
  eraRxp(const_cast<double(*)[3]>(npb_), pv[0], p);
  // The site in the true equator of date: turned by the apparent sidereal time.
  const double gast = eraGmst00(Mjd0, ut, Mjd0, tt) + equinoxes_;
  const double c = std::cos(gast), s = std::sin(gast);
  const double topo[3] = {p[0] - (c * site_[0] - s * site_[1]),
                          p[1] - (s * site_[0] + c * site_[1]), p[2] - site_[2]};
  double ra, dec;
  eraC2s(const_cast<double*>(topo), &ra, &dec);
  const double H = aroundZero(gast + lambda_ - ra);
  const double altitude = std::asin(std::sin(phi_) * std::sin(dec) +
                                    std::cos(phi_) * std::cos(dec) * std::cos(H));
  return {altitude, H, std::asin(MoonRadiusAu / eraPm(const_cast<double*>(topo)))};
}

double MoonSky::aboveOf(const Place& m) {
  return m.altitude + m.semiDiameter + HorizonRefractionRad;
}

double MoonSky::above(sys_seconds t) const { return aboveOf(at(t)); }

double MoonSky::hourAngle(sys_seconds t) const { return at(t).hourAngle; }

MoonTimes moonTimes(const std::vector<Span>& spans, double longitude, double latitude) {
  MoonTimes m{{}, {}, {}, Stays::Crosses};
  if (spans.empty()) return m;
  const MoonSky sky(middleOf(spans), longitude, latitude);
  // The rise and set and the transit search sample the same instants: each place is computed
  // once (the same numbers, so the same times).
  std::unordered_map<long long, MoonSky::Place> places;
  const auto place = [&](sys_seconds t) -> const MoonSky::Place& {
    auto it = places.find(t.time_since_epoch().count());
    if (it == places.end()) it = places.emplace(t.time_since_epoch().count(), sky.at(t)).first;
    return it->second;
  };
  const auto above = [&](sys_seconds t) { return MoonSky::aboveOf(place(t)); };
  for (const Crossing& c : crossingsOf(spans, MoonStep, above)) {
    (c.rising ? m.rises : m.sets).push_back(c.at);
  }
  m.transits = passagesOf(spans, MoonStep, [&](sys_seconds t) { return place(t).hourAngle; });
  if (m.rises.empty() && m.sets.empty()) {
    m.stays = above(middleOf(spans)) >= 0 ? Stays::Above : Stays::Below;
  }
  return m;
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

}  // namespace tavrel_almanac
