// The constants of the Sun's model, shared by the definition and the fast path so that both
// compute the same formulas. Extended precision; the fast path rounds them to double.
#pragma once

namespace tavrel {

// Obliquity of the ecliptic at B1950.0.
constexpr long double CosObliquity1950 = 0.91743695L;
constexpr long double SinObliquity1950 = 0.39788118L;
// Arcseconds per radian, 648000/π to extended precision.
constexpr long double ArcsecPerRad = 206264.80624709635515L;
// Semi-major axis of the Earth's orbit, astronomical units.
constexpr long double EarthOrbitA = 1.00000023L;
// Radius of the Sun, kilometres.
constexpr long double SunRadiusKm = 695989.0L;
// Epoch 1950 in centuries from 1900, in the precession rates.
constexpr long double PrecessionT0 = 0.5L;
// MJD of B1950.0 (Julian day 2433282.42334).
constexpr long double B1950 = 33281.92334L;
// Tropical centuries T from B1950.0 at d days past it: T = (CenturiesPerDaySquared·d +
// CenturiesPerDay)·d, CenturiesPerDay being 1/36524.2196.
constexpr long double CenturiesPerDay = 2.737909288e-5L;
constexpr long double CenturiesPerDaySquared = 1.260132857e-17L;
// The mean anomaly before its reduction, radians: Ma = AnomalyPerCentury·T + AnomalyAtB1950 -
// AnomalyPerCenturySquared·T².
constexpr long double AnomalyPerCentury = 628.288592L;
constexpr long double AnomalyAtB1950 = -0.036149841L;
constexpr long double AnomalyPerCenturySquared = 2.86525e-6L;
// Kepler's iteration stops when a pass changes the anomaly by less than this, radians.
constexpr long double KeplerTolerance = 1e-5L;

// Refraction at the horizon, radians (about 35′).
constexpr long double HorizonRefraction = 0.0102L;

// Sidereal time: the day-number scale's instant `SiderealEpoch` (MJD 40000, 1968-05-24 00:00 UT)
// had a Greenwich sidereal time of `SiderealTurnsAtEpoch` turns, and the sidereal time gains
// `SiderealTurnsPerDay` turns per mean solar day.
constexpr long double SiderealEpoch = 40000;
constexpr long double SiderealTurnsAtEpoch = 0.671262L;
constexpr long double SiderealTurnsPerDay = 1.002737909L;
// Mean solar time per sidereal time, to turn a sidereal difference into clock time.
constexpr long double SolarPerSidereal = 0.99726947617423494476L;
// Hours per degree of hour angle, 1/15.
constexpr long double HoursPerDegree = 0.06666666666666666667L;

}  // namespace tavrel
