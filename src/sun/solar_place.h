// Where the Sun stands, seen from the Earth's centre: elements of the Earth's orbit and Kepler's
// equation in the frame of B1950.0, then precessed to the equinox of date. No nutation and no
// aberration.
//
// The computation is written once, generic over the arithmetic (`Real`): long double is the
// library's definition; double is the fast path, which receives its large-magnitude arguments
// (the day counts and the mean anomaly) already formed and reduced in extended precision, and
// reports its decisions to a watch (see edge_watch.h).
#pragma once

#include "common/lanes.h"
#include "sun/edge_watch.h"

namespace tavrel {

// Precession from B1950.0 to the date, radians; depends on the date only, computed once per call.
template <class Real>
struct PrecessionAnglesT {
  Real zeta;
  Real z;
  Real theta;
  Real sinTheta;  // sin θ and cos θ, used by every solar place of the call
  Real cosTheta;
};
using PrecessionAngles = PrecessionAnglesT<long double>;

// Elements of the Earth's orbit at an instant, radians except the eccentricity.
template <class Real>
struct EarthOrbitT {
  Real e;      // eccentricity
  Real Mn;     // mean anomaly reduced by truncation: (-2π, 2π), negative before 1950-01-03
  Real omega;  // argument of perihelion, from the node on the B1950.0 ecliptic
  Real node;   // longitude of the ascending node on the B1950.0 ecliptic
  Real incl;   // inclination to the B1950.0 ecliptic
};
using EarthOrbit = EarthOrbitT<long double>;

template <class Real>
struct Vec3T {
  Real x;
  Real y;
  Real z;
};
using Vec3 = Vec3T<long double>;

// The Sun's place at an instant.
template <class Real>
struct SolarPlaceT {
  Real alpha;  // right ascension of date, radians; [0, 2π) plus z, so slightly outside it
  Real delta;  // declination of date, radians
  Real r;      // Earth-Sun distance, astronomical units
  Real p;      // horizontal parallax, radians
  Real s;      // semi-diameter of the disc, radians
};
using SolarPlace = SolarPlaceT<long double>;

// `decimalYear` as the calendar gives it (year + (month - 1)/12 + day/365). The angles are formed
// in extended precision; the sine and cosine of θ are taken in `Real`.
template <class Real>
PrecessionAnglesT<Real> precessionAngles(long double decimalYear);
PrecessionAngles precessionAngles(long double decimalYear);

// `tau` is an instant as a Modified Julian Date on the UTC+9-based day-number scale. The day
// counts, the centuries and the mean anomaly are formed and reduced in extended precision,
// whatever `Real`: they are large and would lose digits in double.
template <class Real>
EarthOrbitT<Real> earthOrbit(long double tau);
EarthOrbit earthOrbit(long double tau);

// Solves Kepler's equation by fixed-point iteration from 0; `passes`, if given, receives the
// number of iterations. Returns the eccentric anomaly E in radians.
template <class Real, class Watch>
Real eccentricAnomaly(Real e, Real Mn, Watch& watch, int* passes = nullptr);
long double eccentricAnomaly(long double e, long double Mn, int* passes = nullptr);

// Geocentric Sun, equatorial B1950.0, astronomical units.
template <class Real>
Vec3T<Real> geocentricSun(const EarthOrbitT<Real>& orbit, Real E);
Vec3 geocentricSun(const EarthOrbit& orbit, long double E);

// `tau` in extended precision: one instant, or one for each lane.
template <class Real, class Watch>
SolarPlaceT<Real> solarPlace(typename LanesOf<Real>::Instant tau,
                             const PrecessionAnglesT<Real>& precession, Watch& watch);
SolarPlace solarPlace(long double tau, const PrecessionAngles& precession);

}  // namespace tavrel
