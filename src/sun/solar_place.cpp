#include "sun/solar_place.h"

#include "common/numeric.h"
#include "common/x87.h"
#include "sun/solar_constants.h"

#include <cmath>

namespace tavrel {
namespace {

// atan(y/x) settled into [0, 2π) by the signs of x and y.
long double fullCircleAtan(long double y, long double x) {
  const long double a = atanL(y / x);
  if (x < 0) return a + Pi;
  if (y < 0) return a + TwoPi;
  return a;
}

}  // namespace

PrecessionAngles precessionAngles(long double decimalYear) {
  PrecessionAngles out = precessionAnglesAlone(decimalYear);
  sinCosL(out.theta, out.sinTheta, out.cosTheta);
  return out;
}

PrecessionAngles precessionAnglesAlone(long double decimalYear) {
  const long double tp = (decimalYear - 1950) * 0.01L;  // centuries from 1950
  const long double tp2 = tp * tp;
  const long double tp3 = tp2 * tp;
  // Arcseconds.
  const long double zeta = (1.396L * PrecessionT0 + 2304.25L) * tp + 0.302L * tp2 + 0.018L * tp3;
  const long double z = 0.791L * tp2 + zeta;
  const long double theta =
      (2004.682L - 0.853L * PrecessionT0) * tp - 0.426L * tp2 - 0.042L * tp3;

  PrecessionAngles out;
  out.zeta = zeta / ArcsecPerRad;
  out.z = z / ArcsecPerRad;
  out.theta = theta / ArcsecPerRad;
  out.sinTheta = out.cosTheta = 0;
  return out;
}

long double tropicalCenturies(long double tau) {
  const long double d = tau - B1950;  // days from B1950.0
  return (CenturiesPerDaySquared * d + CenturiesPerDay) * d;
}

long double meanAnomaly(long double T) {
  const long double Ma =
      AnomalyPerCentury * T + AnomalyAtB1950 - AnomalyPerCenturySquared * (T * T);
  // Truncation keeps the sign: a negative Ma (before 1950-01-03 00:35 UT) gives Mn in (-2π, 0].
  return (Ma * InvTwoPi - Int(Ma * InvTwoPi)) * TwoPi;
}

EarthOrbit earthOrbit(long double tau) {
  const long double T = tropicalCenturies(tau);
  const long double T2 = T * T;
  EarthOrbit o;
  o.e = 0.01673012L - 4.192e-5L * T - 1.3e-7L * T2;
  o.omega = 0.0097864L * T + (-1.262568078L) + 2.55497e-6L * T2;
  o.node = 3.044140013L - 0.00421225519L * T + 2.0847e-7L * T2;
  o.incl = 0.00022713521L * T - 2.618e-7L * T2;
  o.Mn = meanAnomaly(T);
  return o;
}

long double eccentricAnomaly(long double e, long double Mn, int* passes) {
  // x = E - Mn. With e below 0.02 a few passes settle it. Written so that a NaN ends the loop.
  long double x = 0;
  long double xPrev;
  int n = 0;
  do {
    xPrev = x;
    x = e * sinL(xPrev + Mn);
    ++n;
  } while (std::fabs(x - xPrev) >= KeplerTolerance);
  if (passes != nullptr) *passes = n;
  return x + Mn;
}

Vec3 geocentricSun(const EarthOrbit& o, long double E) {
  long double sw, cw, sN, cN, si, ci;
  sinCosL(o.omega, sw, cw);
  sinCosL(o.node, sN, cN);
  sinCosL(o.incl, si, ci);
  const long double ce = CosObliquity1950;
  const long double se = SinObliquity1950;

  // P towards perihelion, Q 90° ahead in the orbit; equatorial frame of B1950.0.
  const long double Px = cN * cw - sw * ci * sN;
  const long double Qx = -sw * cN - cw * ci * sN;
  const long double a1 = ci * cN * ce;
  const long double b1 = sN * ce;
  const long double c1 = si * se;
  const long double Py = sw * a1 + cw * b1 - sw * c1;
  const long double Qy = cw * a1 - sw * b1 - cw * c1;
  const long double a2 = si * ce;
  const long double b2 = ci * cN * se;
  const long double c2 = sN * se;
  const long double Pz = sw * a2 + sw * b2 + cw * c2;
  const long double Qz = cw * a2 + cw * b2 - sw * c2;

  // The Sun is the negative of the Earth's heliocentric position.
  const long double a = EarthOrbitA;
  const long double b = sqrtL(1 - o.e * o.e) * a;
  long double sE, cE;
  sinCosL(E, sE, cE);
  Vec3 R;
  R.x = -((cE - o.e) * a * Px + sE * b * Qx);
  R.y = -((cE - o.e) * a * Py + sE * b * Qy);
  R.z = -((cE - o.e) * a * Pz + sE * b * Qz);
  return R;
}

SolarPlace solarPlace(long double tau, const PrecessionAngles& prec) {
  const EarthOrbit orbit = earthOrbit(tau);
  const Vec3 R = geocentricSun(orbit, eccentricAnomaly(orbit.e, orbit.Mn));

  // Right ascension and declination at B1950.0.
  const long double alpha0 = fullCircleAtan(R.y, R.x);
  const long double rho = R.x / cosL(alpha0);  // projection of R on the equator plane
  const long double delta0 = atanL(R.z / rho);

  // Precession to the date.
  long double sd0, cd0, sa, ca;
  sinCosL(delta0, sd0, cd0);
  sinCosL(alpha0 + prec.zeta, sa, ca);
  const long double A = cd0 * sa;
  const long double B = prec.cosTheta * cd0 * ca - prec.sinTheta * sd0;
  const long double q = fullCircleAtan(A, B);
  const long double cosDelta = A / sinL(q);
  const long double sinDelta = ca * (prec.sinTheta * cd0) + prec.cosTheta * sd0;

  SolarPlace out;
  out.delta = atanL(sinDelta / cosDelta);
  out.alpha = q + prec.z;  // not reduced again
  out.r = sqrtL(R.x * R.x + R.y * R.y + R.z * R.z);
  // The Earth's equatorial radius is 4.26e-5 AU; 1 AU is taken as 1.5e8 km.
  out.p = atanL(4.26e-5L / out.r);
  out.s = atanL(SunRadiusKm / (out.r * 1.5e8L));
  return out;
}

}  // namespace tavrel
