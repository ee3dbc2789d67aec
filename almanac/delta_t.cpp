/*
 * Finds ΔT for a decimal year from a chain of polynomial pieces, and for an instant by first
 * turning it into such a year. After the first test the pieces run in rising order of year, so
 * each names just its upper end and relies on the earlier ones having returned.
 */
#include "almanac/delta_t.h"

namespace tavrel_almanac {

double deltaTOfYear(double y) {
  // Each piece in the variable of its source, t years or u centuries from its own epoch.
  if (y < -500 || y >= 2150) {
    const double u = (y - 1820) / 100;
    return -20 + 32 * u * u;
  }
  if (y < 500) {
    const double u = y / 100;
    return 10583.6 + u * (-1014.41 + u * (33.78311 + u * (-5.952053 + u * (-0.1798452 +
           u * (0.022174192 + u * 0.0090316521)))));
  }
  if (y < 1600) {
    const double u = (y - 1000) / 100;
    return 1574.2 + u * (-556.01 + u * (71.23472 + u * (0.319781 + u * (-0.8503463 +
           u * (-0.005050998 + u * 0.0083572073)))));
  }
  if (y < 1700) {
    const double t = y - 1600;
    return 120 + t * (-0.9808 + t * (-0.01532 + t / 7129));
  }
  if (y < 1800) {
    const double t = y - 1700;
    return 8.83 + t * (0.1603 + t * (-0.0059285 + t * (0.00013336 - t / 1174000)));
  }
  if (y < 1860) {
    const double t = y - 1800;
    return 13.72 + t * (-0.332447 + t * (0.0068612 + t * (0.0041116 + t * (-0.00037436 +
           t * (0.0000121272 + t * (-0.0000001699 + t * 0.000000000875))))));
  }
  if (y < 1900) {
    const double t = y - 1860;
    return 7.62 + t * (0.5737 + t * (-0.251754 + t * (0.01680668 + t * (-0.0004473624 +
           t / 233174))));
  }
  if (y < 1920) {
    const double t = y - 1900;
    return -2.79 + t * (1.494119 + t * (-0.0598939 + t * (0.0061966 - t * 0.000197)));
  }
  if (y < 1941) {
    const double t = y - 1920;
    return 21.20 + t * (0.84493 + t * (-0.076100 + t * 0.0020936));
  }
  if (y < 1961) {
    const double t = y - 1950;
    // The .0 keeps this a floating-point division: -1 / 233 in integers is 0 and would drop the
    // quadratic term.
    return 29.07 + t * (0.407 + t * (-1 / 233.0 + t / 2547));
  }
  if (y < 1986) {
    const double t = y - 1975;
    return 45.45 + t * (1.067 + t * (-1 / 260.0 - t / 718));
  }
  if (y < 2005) {
    const double t = y - 2000;
    return 63.86 + t * (0.3345 + t * (-0.060374 + t * (0.0017275 + t * (0.000651814 +
           t * 0.00002373599))));
  }
  if (y < 2050) {
    const double t = y - 2000;
    return 62.92 + t * (0.32217 + t * 0.005589);
  }
  // From 2050 the parabola is lowered by a term that shrinks to 0 at 2150, where the first branch
  // takes over. At 2050 this gives -20 + 169.28 - 56.28 = 93.0, which is also what the piece
  // before reaches there.
  const double u = (y - 1820) / 100;
  return -20 + 32 * u * u - 0.5628 * (2150 - y);
}

double deltaT(std::chrono::sys_seconds t) {
  // Seconds of the Gregorian calendar's mean year from 2000-01-01 00:00 UTC.
  constexpr double SecondsPerYear = 365.2425 * 86400;
  constexpr std::chrono::sys_seconds Y2000{std::chrono::sys_days{std::chrono::year{2000} / 1 / 1}};
  // An instant before 2000 has a negative count and so a year below 2000. With the mean year,
  // 2001-01-01 becomes 2000 + 366 / 365.2425, about 2001.002.
  return deltaTOfYear(2000 + static_cast<double>((t - Y2000).count()) / SecondsPerYear);
}

}  // namespace tavrel_almanac
