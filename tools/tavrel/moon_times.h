// Moonrise, moonset, the Moon's transit and the instants of its phases, from ERFA: eraMoon98 for
// the Moon's geocentric place, eraEpv00 for the Earth's (so the Sun's), precession and nutation
// by eraPnm06a, the ecliptic of date by eraEcm06, and the Earth's rotation by eraGst06a. Not the
// library's function: new values, compared with PyEphem in the accuracy report.
#pragma once

#include "tavrel/zone.h"

#include <chrono>
#include <vector>

namespace tavrel_cli {

enum class MoonCrossing { Rise, Set, Transit };

// The Moon over one span (a local date): its place on a grid of `MoonStep`, from which each
// kind of crossing is bracketed and then refined by bisection to a second.
class MoonDay {
 public:
  struct Place {
    double altitudeAboveRising;  // degrees above the altitude of rising and setting
    double hourAngle;            // radians, (-π, π]
  };
  MoonDay(std::chrono::sys_seconds from, std::chrono::sys_seconds to, double longitude,
          double latitude);
  // The first crossing within [from, to), if any (see moonCrossing).
  bool crossing(MoonCrossing crossing, std::chrono::sys_seconds& when) const;

 private:
  Place at(std::chrono::sys_seconds t) const;

  std::chrono::sys_seconds from_, to_;
  double lambda_, phi_;  // the site, radians
  double npb_[3][3];     // precession-nutation at the span's middle
  double equinoxes_;     // the equation of the equinoxes there, radians
  std::vector<std::pair<std::chrono::sys_seconds, Place>> grid_;
};

// The first crossing within [from, to), if any. Rise and set: the upper limb on the refracted
// horizon (34′), with the Moon's parallax and semi-diameter at that instant; transit: the upper
// meridian passage. Each bracketed by the sign of the altitude (or hour angle) on a grid of
// `MoonStep` and refined by bisection to a second.
bool moonCrossing(std::chrono::sys_seconds from, std::chrono::sys_seconds to, double longitude,
                  double latitude, MoonCrossing crossing, std::chrono::sys_seconds& at);

enum class Phase { New, FirstQuarter, Full, LastQuarter };

struct PhaseInstant {
  Phase phase;
  std::chrono::sys_seconds instant;
};

// Every phase within [from, to): the instants at which the Moon's apparent ecliptic longitude
// less the Sun's is 0°, 90°, 180° or 270°.
std::vector<PhaseInstant> moonPhases(std::chrono::sys_seconds from, std::chrono::sys_seconds to);

const char* phaseName(Phase p);

}  // namespace tavrel_cli
