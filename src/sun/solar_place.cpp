#include "sun/solar_place.h"

#include "common/numeric.h"
#include "common/real_math.h"

namespace tavrel {
namespace {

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
// Kepler's iteration stops when a pass changes the anomaly by less than this, radians.
constexpr long double KeplerTolerance = 1e-5L;

// atan(y/x) settled into [0, 2π) by the signs of x and y.
template <class Real, class Watch>
Real fullCircleAtan(Real y, Real x, Watch& watch) {
  if (Watch::Watching) {
    watch.edge(x, static_cast<Real>(EdgeMargins::Sign));
    watch.edge(y, static_cast<Real>(EdgeMargins::Sign));
  }
  const Real a = RealMath<Real>::atan(y / x);
  return where(x < 0, a + Real(Pi), where(y < 0, a + Real(TwoPi), a));
}

// The orbit at the instant of each lane, formed in extended precision.
template <class Real>
struct OrbitAt {
  static EarthOrbitT<Real> at(long double tau) { return earthOrbit<Real>(tau); }
};

template <>
struct OrbitAt<Lanes> {
  static EarthOrbitT<Lanes> at(const std::array<long double, 2>& tau) {
    const EarthOrbitT<double> a = earthOrbit<double>(tau[0]);
    const EarthOrbitT<double> b = earthOrbit<double>(tau[1]);
    return {{a.e, b.e}, {a.Mn, b.Mn}, {a.omega, b.omega}, {a.node, b.node}, {a.incl, b.incl}};
  }
};

}  // namespace

template <class Real>
PrecessionAnglesT<Real> precessionAngles(long double decimalYear) {
  const long double tp = (decimalYear - 1950) * 0.01L;  // centuries from 1950
  const long double tp2 = tp * tp;
  const long double tp3 = tp2 * tp;
  // Arcseconds.
  const long double zeta = (1.396L * PrecessionT0 + 2304.25L) * tp + 0.302L * tp2 + 0.018L * tp3;
  const long double z = 0.791L * tp2 + zeta;
  const long double theta =
      (2004.682L - 0.853L * PrecessionT0) * tp - 0.426L * tp2 - 0.042L * tp3;

  PrecessionAnglesT<Real> out;
  out.zeta = static_cast<Real>(zeta / ArcsecPerRad);
  out.z = static_cast<Real>(z / ArcsecPerRad);
  out.theta = static_cast<Real>(theta / ArcsecPerRad);
  RealMath<Real>::sinCos(out.theta, out.sinTheta, out.cosTheta);
  return out;
}

template <class Real>
EarthOrbitT<Real> earthOrbit(long double tau) {
  const long double d = tau - B1950;  // days from B1950.0
  // Tropical centuries from B1950.0; 2.737909288e-5 is 1/36524.2196.
  const long double T = (1.260132857e-17L * d + 2.737909288e-5L) * d;
  const long double T2 = T * T;
  const Real t = static_cast<Real>(T);
  const Real t2 = static_cast<Real>(T2);

  EarthOrbitT<Real> o;
  o.e = static_cast<Real>(0.01673012L) - static_cast<Real>(4.192e-5L) * t -
        static_cast<Real>(1.3e-7L) * t2;
  const long double Ma = 628.288592L * T + (-0.036149841L) - 2.86525e-6L * T2;
  o.omega = static_cast<Real>(0.0097864L) * t + static_cast<Real>(-1.262568078L) +
            static_cast<Real>(2.55497e-6L) * t2;
  o.node = static_cast<Real>(3.044140013L) - static_cast<Real>(0.00421225519L) * t +
           static_cast<Real>(2.0847e-7L) * t2;
  o.incl = static_cast<Real>(0.00022713521L) * t - static_cast<Real>(2.618e-7L) * t2;
  // Truncation keeps the sign: a negative Ma (before 1950-01-03 00:35 UT) gives Mn in (-2π, 0].
  o.Mn = static_cast<Real>((Ma * InvTwoPi - Int(Ma * InvTwoPi)) * TwoPi);
  return o;
}

PrecessionAngles precessionAngles(long double decimalYear) {
  return precessionAngles<long double>(decimalYear);
}

EarthOrbit earthOrbit(long double tau) { return earthOrbit<long double>(tau); }

template PrecessionAnglesT<double> precessionAngles<double>(long double);
template EarthOrbitT<double> earthOrbit<double>(long double);

template <class Real, class Watch>
Real eccentricAnomaly(Real e, Real Mn, Watch& watch, int* passes) {
  // x = E - Mn. With e below 0.02 a few passes settle it. Written so that a NaN ends the loop;
  // a lane that has settled keeps its x while the other goes on.
  Real x = 0;
  Real xPrev;
  int n = 0;
  typename LanesOf<Real>::Mask going = LanesOf<Real>::all();
  do {
    const Real next = e * RealMath<Real>::sin(x + Mn);
    xPrev = x;
    x = where(going, next, x);
    ++n;
    if (Watch::Watching) {
      watch.edge(absOf(x - xPrev) - static_cast<Real>(KeplerTolerance),
                 static_cast<Real>(EdgeMargins::Kepler));
    }
    going = going && absOf(x - xPrev) >= static_cast<Real>(KeplerTolerance);
  } while (any(going));
  if (passes != nullptr) *passes = n;
  return x + Mn;
}

template <class Real>
Vec3T<Real> geocentricSun(const EarthOrbitT<Real>& o, Real E) {
  using M = RealMath<Real>;
  Real sw, cw, sN, cN, si, ci;
  M::sinCos(o.omega, sw, cw);
  M::sinCos(o.node, sN, cN);
  M::sinCos(o.incl, si, ci);
  const Real ce = static_cast<Real>(CosObliquity1950);
  const Real se = static_cast<Real>(SinObliquity1950);

  // P towards perihelion, Q 90° ahead in the orbit; equatorial frame of B1950.0.
  const Real Px = cN * cw - sw * ci * sN;
  const Real Qx = -sw * cN - cw * ci * sN;
  const Real a1 = ci * cN * ce;
  const Real b1 = sN * ce;
  const Real c1 = si * se;
  const Real Py = sw * a1 + cw * b1 - sw * c1;
  const Real Qy = cw * a1 - sw * b1 - cw * c1;
  const Real a2 = si * ce;
  const Real b2 = ci * cN * se;
  const Real c2 = sN * se;
  const Real Pz = sw * a2 + sw * b2 + cw * c2;
  const Real Qz = cw * a2 + cw * b2 - sw * c2;

  // The Sun is the negative of the Earth's heliocentric position.
  const Real a = static_cast<Real>(EarthOrbitA);
  const Real b = M::sqrt(1 - o.e * o.e) * a;
  Real sE, cE;
  M::sinCos(E, sE, cE);
  Vec3T<Real> R;
  R.x = -((cE - o.e) * a * Px + sE * b * Qx);
  R.y = -((cE - o.e) * a * Py + sE * b * Qy);
  R.z = -((cE - o.e) * a * Pz + sE * b * Qz);
  return R;
}

template <class Real, class Watch>
SolarPlaceT<Real> solarPlace(typename LanesOf<Real>::Instant tau,
                             const PrecessionAnglesT<Real>& prec, Watch& watch) {
  using M = RealMath<Real>;
  const EarthOrbitT<Real> orbit = OrbitAt<Real>::at(tau);
  const Vec3T<Real> R = geocentricSun(orbit, eccentricAnomaly(orbit.e, orbit.Mn, watch));

  // Right ascension and declination at B1950.0.
  const Real alpha0 = fullCircleAtan(R.y, R.x, watch);
  const Real cosAlpha0 = M::cos(alpha0);
  if (Watch::Watching) watch.edge(cosAlpha0, static_cast<Real>(EdgeMargins::Divisor));
  const Real rho = R.x / cosAlpha0;  // projection of R on the equator plane
  const Real delta0 = M::atan(R.z / rho);

  // Precession to the date.
  Real sd0, cd0, sa, ca;
  M::sinCos(delta0, sd0, cd0);
  M::sinCos(alpha0 + prec.zeta, sa, ca);
  const Real A = cd0 * sa;
  const Real B = prec.cosTheta * cd0 * ca - prec.sinTheta * sd0;
  const Real q = fullCircleAtan(A, B, watch);
  const Real sinQ = M::sin(q);
  if (Watch::Watching) watch.edge(sinQ, static_cast<Real>(EdgeMargins::Divisor));
  const Real cosDelta = A / sinQ;
  const Real sinDelta = ca * (prec.sinTheta * cd0) + prec.cosTheta * sd0;

  SolarPlaceT<Real> out;
  out.delta = M::atan(sinDelta / cosDelta);
  out.alpha = q + prec.z;  // not reduced again
  out.r = M::sqrt(R.x * R.x + R.y * R.y + R.z * R.z);
  // The Earth's equatorial radius is 4.26e-5 AU; 1 AU is taken as 1.5e8 km.
  out.p = M::atan(static_cast<Real>(4.26e-5L) / out.r);
  out.s = M::atan(static_cast<Real>(SunRadiusKm) / (out.r * static_cast<Real>(1.5e8L)));
  return out;
}

long double eccentricAnomaly(long double e, long double Mn, int* passes) {
  NoWatch none;
  return eccentricAnomaly(e, Mn, none, passes);
}

Vec3 geocentricSun(const EarthOrbit& orbit, long double E) {
  return geocentricSun<long double>(orbit, E);
}

SolarPlace solarPlace(long double tau, const PrecessionAngles& precession) {
  NoWatch none;
  return solarPlace(tau, precession, none);
}

template SolarPlaceT<long double> solarPlace(long double, const PrecessionAnglesT<long double>&,
                                             NoWatch&);
template SolarPlaceT<Lanes> solarPlace(std::array<long double, 2>, const PrecessionAnglesT<Lanes>&,
                                       EdgeWatch&);

}  // namespace tavrel
