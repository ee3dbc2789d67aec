// The decisions that steer the Sun's computation, watched in the fast double-precision path.
//
// Each comparison of the searches (Kepler's stopping test, the quadrants of the arc tangents,
// the sign of the hour angle's cosine, the wraps of the hour, the day-before test, the stopping
// test of the search and the half-minute edge of the clock-time encoding) is a branch that a
// rounding difference between the two arithmetics could send the other way. The extended
// computation is the definition and watches nothing (NoWatch). The double computation reports
// how close each decision came to its edge (EdgeWatch); when any came closer than its margin,
// well above the largest difference between the two paths ever measured, the call is computed
// again in extended precision. A decision taken with the margin to spare is the one extended
// precision takes, and then every output agrees bit for bit.
#pragma once

#include "common/lanes.h"

#include <cmath>

namespace tavrel {

struct NoWatch {
  static constexpr bool Watching = false;
  template <class Distance, class Margin>
  void edge(Distance, Margin) {}
  template <class Distance>
  void hourEdge(Distance, double = 1) {}
  template <class Real>
  void hourAngleSine(Real) {}
};

// Margins, in the units of each decision; each is at least 1000 times the largest difference
// between the two paths it has to cover.
struct EdgeMargins {
  // Kepler's step against its 1e-5 rad tolerance, radians. The step is e·sin(x + Mn) minus the
  // last, e below 0.02 and |x + Mn| below 7: the paths differ by below 1e-16 rad.
  static constexpr double Kepler = 1e-11;
  // The sign of a coordinate deciding a quadrant (the geocentric x and y, in AU, and the
  // precession's A and B, both at most 1), or of the hour angle's cosine near 0: quantities of
  // order 1 formed in a few roundings, so the paths differ by a few 1e-16.
  static constexpr double Sign = 1e-12;
  // A divisor whose relative error the division would magnify, against 0: the cosine of the
  // right ascension at B1950.0, the sine of the precessed one, and the cosine of the latitude.
  // Below this the step is ill-conditioned in double, and the call goes to extended precision.
  static constexpr double Divisor = 1e-3;
  // Hours, for every decision on a time (day-before test, wraps at 0 and 24, stopping test,
  // half-minute edge): this times (1 + 1/sH²), sH the smallest sine of the hour angle of the
  // search so far. The error of the hour angle and of its first-order correction grows as sH
  // goes to 0. Measured with tavrel32_path_sweep over 4 x 10^8 seeded calls: the two paths'
  // hours differ by at most 2.0e-11 h times that factor (2.2e-8 h at most in all, near a
  // pole), so this margin is 5000 times the largest.
  static constexpr double Hours = 1e-7;
};

struct EdgeWatch {
  static constexpr bool Watching = true;
  bool nearEdge = false;      // a decision other than on hours came within its margin
  bool nearHourEdge = false;  // a decision on hours did
  double smallestSine = 1;

  bool tooClose() const { return nearEdge || nearHourEdge; }

  // `distance` from the decision's edge, in the decision's units; NaN counts as too close.
  void edge(double distance, double margin) {
    if (!(std::fabs(distance) >= margin)) nearEdge = true;
  }
  // A decision on a time, `distance` in hours times `unitsPerHour`.
  void hourEdge(double distance, double unitsPerHour = 1) {
    if (!(std::fabs(distance) >= hourMargin() * unitsPerHour)) nearHourEdge = true;
  }
  void hourAngleSine(double sH) {
    if (!(sH >= smallestSine)) smallestSine = sH;  // NaN: sqrt faulted; the flags tell
  }
  // Both lanes of the searches side by side.
  void edge(const Lanes& distance, const Lanes& margin) {
    edge(distance.v[0], margin.v[0]);
    edge(distance.v[1], margin.v[1]);
  }
  void hourEdge(const Lanes& distance, double unitsPerHour = 1) {
    hourEdge(distance.v[0], unitsPerHour);
    hourEdge(distance.v[1], unitsPerHour);
  }
  void hourAngleSine(const Lanes& sH) {
    hourAngleSine(sH.v[0]);
    hourAngleSine(sH.v[1]);
  }
  // The margin for a decision on hours, grown where the hour angle is ill-conditioned.
  double hourMargin() const {
    return EdgeMargins::Hours * (1 + 1 / (smallestSine * smallestSine));
  }
};

}  // namespace tavrel
