// Moonrise, moonset, the Moon's transit and the instants of its phases, from ERFA and ΔT from
// delta_t.h. The crossings: the Moon's geocentric place by eraMoon98, turned to the true equator
// and equinox of date by eraPnm00b and eraEe00b, the apparent sidereal time from eraGmst00 and
// that equation of the equinoxes, the observer on the WGS84 ellipsoid by eraGd2gc. The phases:
// eraMoon98 and the Earth's heliocentric place by eraEpv00 (the Sun's, reversed), both on the
// ecliptic of date by eraEcm06, the Sun's aberration a constant. Not the library's function: new
// values, compared with PyEphem and Astronomy Engine in the accuracy report.
#pragma once

#include "almanac/crossings.h"
#include "almanac/sun_times.h"

#include <chrono>
#include <vector>

namespace tavrel_almanac {

// The Moon seen from a site at sea level on the WGS84 ellipsoid, around one instant: the
// Earth's orientation (precession, nutation, the equation of the equinoxes) is taken once there,
// which over a day moves nothing by more than 0.1″.
class MoonSky {
 public:
  MoonSky(std::chrono::sys_seconds around, double longitude, double latitude);
  // The upper limb's height above the refracted horizon (34′), radians, seen from the site.
  double above(std::chrono::sys_seconds t) const;
  // The Moon's local hour angle seen from the site, radians, (-π, π].
  double hourAngle(std::chrono::sys_seconds t) const;

  // All of the Moon's place at an instant, for a caller that needs several of its numbers.
  struct Place {
    double altitude;      // of the centre, radians, topocentric
    double hourAngle;     // radians
    double semiDiameter;  // radians, topocentric
  };
  Place at(std::chrono::sys_seconds t) const;
  static double aboveOf(const Place& p);  // above() of a place

 private:

  double lambda_, phi_;     // the site, radians (geodetic latitude)
  double site_[3];          // its place in the terrestrial frame, astronomical units
  double npb_[3][3];        // celestial to true equator and equinox of date
  double equinoxes_;        // the equation of the equinoxes, radians
};

// The Moon's crossings over one date.
struct MoonTimes {
  std::vector<std::chrono::sys_seconds> rises, transits, sets;
  Stays stays;  // with neither rise nor set: whether it stays up or down all date
};

// Every moonrise, transit (upper meridian passage) and moonset within the spans.
MoonTimes moonTimes(const std::vector<Span>& spans, double longitude, double latitude);

// The grid on which the Moon's crossings are bracketed.
constexpr std::chrono::seconds MoonStep{20 * 60};

enum class Phase { New, FirstQuarter, Full, LastQuarter };

struct PhaseInstant {
  Phase phase;
  std::chrono::sys_seconds instant;
};

// Every phase within [from, to): the instants at which the Moon's apparent ecliptic longitude
// less the Sun's is 0°, 90°, 180° or 270°.
std::vector<PhaseInstant> moonPhases(std::chrono::sys_seconds from, std::chrono::sys_seconds to);

const char* phaseName(Phase p);

}  // namespace tavrel_almanac
