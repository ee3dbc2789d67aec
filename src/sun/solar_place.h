// Where the Sun stands, seen from the Earth's centre: elements of the Earth's orbit and Kepler's
// equation in the frame of B1950.0, then precessed to the equinox of date. No nutation and no
// aberration. Everything in extended precision, with the x87 sine, cosine and arc tangent: this
// is the library's definition of the Sun's place.
#pragma once

namespace tavrel {

// Precession from B1950.0 to the date, radians; depends on the date only, computed once per call.
struct PrecessionAngles {
  long double zeta;
  long double z;
  long double theta;
  long double sinTheta;  // sin θ and cos θ, used by every solar place of the call
  long double cosTheta;
};

// Elements of the Earth's orbit at an instant, radians except the eccentricity.
struct EarthOrbit {
  long double e;      // eccentricity
  long double Mn;     // mean anomaly reduced by truncation: (-2π, 2π), negative before 1950-01-03
  long double omega;  // argument of perihelion, from the node on the B1950.0 ecliptic
  long double node;   // longitude of the ascending node on the B1950.0 ecliptic
  long double incl;   // inclination to the B1950.0 ecliptic
};

struct Vec3 {
  long double x;
  long double y;
  long double z;
};

// The Sun's place at an instant.
struct SolarPlace {
  long double alpha;  // right ascension of date, radians; [0, 2π) plus z, so slightly outside it
  long double delta;  // declination of date, radians
  long double r;      // Earth-Sun distance, astronomical units
  long double p;      // horizontal parallax, radians
  long double s;      // semi-diameter of the disc, radians
};

// `decimalYear` as the calendar gives it (year + (month - 1)/12 + day/365).
PrecessionAngles precessionAngles(long double decimalYear);
// ζ, z and θ alone, with no sine or cosine of θ (those are 0): for the fast path, which takes
// them on its lanes.
PrecessionAngles precessionAnglesAlone(long double decimalYear);

// Tropical centuries from B1950.0 at `tau`, an instant as a Modified Julian Date on the
// UTC+9-based day-number scale.
long double tropicalCenturies(long double tau);
// The Earth's orbital elements at `tau`: polynomials in those centuries.
EarthOrbit earthOrbit(long double tau);
// The mean anomaly reduced by truncation, (-2π, 2π), at `T` tropical centuries from B1950.0:
// earthOrbit's Mn.
long double meanAnomaly(long double T);

// Solves Kepler's equation by fixed-point iteration from 0; `passes`, if given, receives the
// number of iterations. Returns the eccentric anomaly E in radians.
long double eccentricAnomaly(long double e, long double Mn, int* passes = nullptr);

// Geocentric Sun, equatorial B1950.0, astronomical units.
Vec3 geocentricSun(const EarthOrbit& orbit, long double E);

SolarPlace solarPlace(long double tau, const PrecessionAngles& precession);

}  // namespace tavrel
