#include "fast/fast_sun.h"

#include "common/fp_faults.h"
#include "common/numeric.h"
#include "fast/fast_bounds.h"
#include "fast/lanes.h"
#include "sun/clock_time.h"
#include "sun/solar_constants.h"
#include "sun/solar_place.h"
#include "sun/sun_events.h"

#include <cfloat>

namespace tavrel {
namespace {

using fast::U;

// Hours of clock time per radian of sidereal difference: the last three steps of a pass.
constexpr double HoursPerRadian =
    static_cast<double>(SolarPerSidereal * DegPerRad * HoursPerDegree);

// What the two lanes share, constant over the call: the definition's values rounded to double.
struct Inputs {
  long double dayNumber;
  double sinPhi;
  double cosPhi;
  double tanPhi;   // |tan φ|
  double lst0[2];  // [0] the day, [1] the day before
  double zeta;
  double z;
  double sinTheta;
  double cosTheta;
};

// The first condition that fails sends the call to the definition.
struct Verdict {
  const char* refusal = nullptr;
  bool clear() const { return refusal == nullptr; }
  void refuse(const char* why) {
    if (refusal == nullptr) refusal = why;
  }
  // A decision: each lane's `distance` from its edge at least `margin`. NaN is never clear.
  void clearOf(const Lanes& distance, const Lanes& margin, const char* what) {
    for (int k = 0; k < 2; ++k) {
      if (!(std::fabs(distance.v[k]) >= margin.v[k])) refuse(what);
    }
  }
  // Each lane's `value` at least `margin` above 0.
  void above(const Lanes& value, const Lanes& margin, const char* what) {
    for (int k = 0; k < 2; ++k) {
      if (!(value.v[k] >= margin.v[k])) refuse(what);
    }
  }
  // A condition of the bound itself: each lane's `value` at most `limit`.
  void atMost(const Lanes& value, const Lanes& limit, const char* what) {
    for (int k = 0; k < 2; ++k) {
      if (!(value.v[k] <= limit.v[k])) refuse(what);
    }
  }
};

// atan(y/x) settled into [0, 2π) by the signs of x and y.
Lanes fullCircleAtan(const Lanes& y, const Lanes& x) {
  const Lanes a = atanOf(y / x);
  return where(x < 0, a + static_cast<double>(Pi), where(y < 0, a + static_cast<double>(TwoPi), a));
}

struct Place {
  Lanes alpha, delta, r, p, s;
  Lanes bound;  // on |Δα| and |Δδ| at the same instant
};

// The Sun's place at each lane's instant. `E` bounds how far each lane's trial time may lie from
// the definition's, in hours: the decisions here are judged at the definition's instant too.
Place solarPlace(const Inputs& in, const long double tau[2], const Lanes& E, Verdict& v) {
  // The elements are formed in extended precision, each rounded once to double.
  Lanes e, Mn, omega, node, incl;
  for (int k = 0; k < 2; ++k) {
    const EarthOrbit o = earthOrbit(tau[k]);
    e.v[k] = static_cast<double>(o.e);
    Mn.v[k] = static_cast<double>(o.Mn);
    omega.v[k] = static_cast<double>(o.omega);
    node.v[k] = static_cast<double>(o.node);
    incl.v[k] = static_cast<double>(o.incl);
  }

  // Kepler's equation; a lane that has settled keeps its x while the other goes on.
  const double tolerance = static_cast<double>(KeplerTolerance);
  const Lanes keplerMargin = fast::Safety * (fast::KeplerStepCoefficient * U + fast::SunRate * E);
  Lanes x = 0.0;
  LaneMask going{{true, true}};
  do {
    const Lanes next = e * sinOf(x + Mn);
    const Lanes step = absOf(where(going, next, x) - x);
    x = where(going, next, x);
    v.clearOf(step - tolerance, keplerMargin, "Kepler's stopping test");
    going = going && step >= tolerance;  // NaN ends the loop
  } while (going.v[0] || going.v[1]);
  const Lanes E0 = x + Mn;

  const Lanes sw = sinOf(omega), cw = cosOf(omega);
  const Lanes sN = sinOf(node), cN = cosOf(node);
  const Lanes si = sinOf(incl), ci = cosOf(incl);
  const Lanes ce = static_cast<double>(CosObliquity1950);
  const Lanes se = static_cast<double>(SinObliquity1950);
  const Lanes Px = cN * cw - sw * ci * sN;
  const Lanes Qx = -sw * cN - cw * ci * sN;
  const Lanes a1 = ci * cN * ce, b1 = sN * ce, c1 = si * se;
  const Lanes Py = sw * a1 + cw * b1 - sw * c1;
  const Lanes Qy = cw * a1 - sw * b1 - cw * c1;
  const Lanes a2 = si * ce, b2 = ci * cN * se, c2 = sN * se;
  const Lanes Pz = sw * a2 + sw * b2 + cw * c2;
  const Lanes Qz = cw * a2 + cw * b2 - sw * c2;
  const Lanes a = static_cast<double>(EarthOrbitA);
  const Lanes b = sqrtOf(1.0 - e * e) * a;
  const Lanes sE = sinOf(E0), cE = cosOf(E0);
  const Lanes Rx = -((cE - e) * a * Px + sE * b * Qx);
  const Lanes Ry = -((cE - e) * a * Py + sE * b * Qy);
  const Lanes Rz = -((cE - e) * a * Pz + sE * b * Qz);

  // Quadrants of the right ascension at B1950.0, and its cosine as a divisor.
  const Lanes geocentricMargin =
      fast::Safety * (fast::GeocentricCoefficient * U + fast::SunRate * E);
  v.clearOf(Rx, geocentricMargin, "quadrant of the right ascension at B1950.0");
  v.clearOf(Ry, geocentricMargin, "quadrant of the right ascension at B1950.0");
  const Lanes alpha0 = fullCircleAtan(Ry, Rx);
  const Lanes cosAlpha0 = cosOf(alpha0);
  v.clearOf(cosAlpha0, fast::SmallestDivisor, "cos α0 near 0");
  const Lanes rho = Rx / cosAlpha0;
  const Lanes delta0 = atanOf(Rz / rho);

  // Precession to the date; the quadrant of the precessed right ascension.
  const Lanes sd0 = sinOf(delta0), cd0 = cosOf(delta0);
  const Lanes sa = sinOf(alpha0 + in.zeta), ca = cosOf(alpha0 + in.zeta);
  const Lanes A = cd0 * sa;
  const Lanes B = in.cosTheta * cd0 * ca - in.sinTheta * sd0;
  const Lanes conditioning = 1.0 + 1.0 / absOf(cosAlpha0);
  const Lanes precessedMargin =
      fast::Safety * (fast::PlaceCoefficient * U * conditioning + 2 * fast::SunRate * E);
  v.clearOf(A, precessedMargin, "quadrant of the precessed right ascension");
  v.clearOf(B, precessedMargin, "quadrant of the precessed right ascension");
  const Lanes q = fullCircleAtan(A, B);
  const Lanes sinQ = sinOf(q);
  v.clearOf(sinQ, fast::SmallestDivisor, "sin q near 0");
  const Lanes cosDelta = A / sinQ;
  const Lanes sinDelta = ca * (in.sinTheta * cd0) + in.cosTheta * sd0;

  Place out;
  out.delta = atanOf(sinDelta / cosDelta);
  out.alpha = q + in.z;
  out.r = sqrtOf(Rx * Rx + Ry * Ry + Rz * Rz);
  out.p = atanOf(static_cast<double>(4.26e-5L) / out.r);
  out.s = atanOf(static_cast<double>(SunRadiusKm) / (out.r * static_cast<double>(1.5e8L)));
  out.bound = fast::PlaceCoefficient * U * conditioning * (1.0 + 1.0 / absOf(sinQ)) /
              absOf(cosDelta);
  return out;
}

struct Pass {
  Lanes h;       // the new trial time, hours
  Lanes hLocal;  // bound on |Δh| at the same trial time
  Lanes hTotal;  // bound on |Δh| given the trial time's own bound
  Lanes alpha, delta, placeBound, cH, cHBound;
};

// One pass of both searches from trial times `t`, each within `E` hours of the definition's.
Pass sunEventPass(const Inputs& in, const LaneMask& rising, const Lanes& t, const Lanes& E,
                  Verdict& v) {
  // A trial time past midnight is taken on the day before, whose clock it continues.
  v.clearOf(t - 24.0, fast::Safety * E, "day-before test");
  const LaneMask dayBefore = t > 24.0;
  long double tau[2];
  for (int k = 0; k < 2; ++k) {
    const long double dayOffset = dayBefore.v[k] ? -1 : 0;
    tau[k] = in.dayNumber + dayOffset + static_cast<long double>(t.v[k]) * (1.0L / 24);
  }
  const Place sun = solarPlace(in, tau, E, v);

  const Lanes sd = sinOf(sun.delta), cd = cosOf(sun.delta);
  const Lanes cH = ((-sd / cd) * in.sinPhi) / in.cosPhi;  // -tan φ tan δ
  const Lanes tanDelta = absOf(sd / cd);
  const Lanes cHGain = in.tanPhi / (cd * cd);  // |∂cH/∂δ|
  const Lanes cHLocal = cHGain * sun.bound + 8 * U * absOf(cH) + 16 * DBL_TRUE_MIN;
  const Lanes cHBound = cHLocal + cHGain * fast::SunRate * E;
  // cH = 0 divides by zero; |cH| ≥ 1 has no hour angle (a fault, or sin H0 = 0 divides by zero).
  v.clearOf(cH, fast::Safety * cHBound, "hour angle's cosine near 0");
  const Lanes sH2 = 1.0 - cH * cH;
  v.above(sH2, fast::Safety * (2.0 * absOf(cH) * cHBound + 4 * U),
          "no hour angle, or |cos H| near 1");
  const Lanes sH = sqrtOf(sH2);
  Lanes H0 = atanOf(sH / cH);
  H0 = where(H0 < 0.0, H0 + static_cast<double>(Pi), H0);
  const Lanes dH = (static_cast<double>(HorizonRefraction) + sun.s - sun.p) /
                   (in.cosPhi * cd * sinOf(H0));
  const Lanes X = where(rising, sun.alpha - H0 - dH, sun.alpha + H0 + dH);

  // The pass's own error at one trial time, and its slope across trial times.
  const Lanes sHLocal = (absOf(cH) * cHLocal + 2 * U) / sH + 2 * U;
  const Lanes H0Local = sHLocal + cHLocal + 8 * U;
  const Lanes dHLocal = absOf(dH) * (tanDelta * sun.bound + absOf(cH) * H0Local / sH + 16 * U);
  const Lanes XLocal = sun.bound + H0Local + dHLocal +
                       2 * U * (absOf(sun.alpha) + absOf(H0) + absOf(dH) + absOf(X));
  const Lanes H0Rate = cHGain * fast::SunRate / sH;
  const Lanes slope =
      HoursPerRadian * (fast::SunRate / cd + H0Rate +
                        absOf(dH) * (tanDelta * fast::SunRate + absOf(cH) * H0Rate / sH));
  v.atMost(H0Rate * E, fast::LinearReach * sH, "trial time too uncertain for the slope");

  const Lanes lst = where(dayBefore, in.lst0[1], in.lst0[0]);
  Lanes h = X - lst;
  Pass out;
  out.hLocal = 2.0 * (HoursPerRadian * (XLocal + 2 * U * (absOf(X) + absOf(lst) + 4 * Pi)) +
                      8 * U * (HoursPerRadian * absOf(h) + 24));
  out.hTotal = 2.0 * slope * E + out.hLocal;
  const Lanes hMargin = fast::Safety * out.hTotal;
  // Hours after 00:00 UTC+9, rounded to a double after each step, as the definition does.
  v.clearOf(HoursPerRadian * h, hMargin, "sidereal difference near 0");
  h = where(h < 0.0, h + static_cast<double>(TwoPi), h);
  h = static_cast<double>(SolarPerSidereal) * h;
  h = static_cast<double>(DegPerRad) * h * static_cast<double>(HoursPerDegree);
  v.clearOf(h - 24.0, hMargin, "time near 24 h");
  h = where(h > 24.0, h - 24.0, h);
  v.clearOf(h, hMargin, "time near 0 h");
  h = where(h < 0.0, h + 24.0, h);
  out.h = h;
  out.alpha = sun.alpha;
  out.delta = sun.delta;
  out.placeBound = sun.bound;
  out.cH = cH;
  out.cHBound = cHBound;
  return out;
}

Inputs inputsFor(const DayNumbers& days, double lambda, double phi) {
  const PrecessionAngles prec = precessionAngles(days.decimalYear);
  Inputs in;
  in.dayNumber = days.dayNumber;
  in.sinPhi = std::sin(phi);
  in.cosPhi = std::cos(phi);
  in.tanPhi = std::fabs(in.sinPhi / in.cosPhi);
  in.lst0[0] = static_cast<double>(localSiderealTime0(days.dayNumber, lambda));
  in.lst0[1] = static_cast<double>(localSiderealTime0(days.dayNumber - 1, lambda));
  in.zeta = static_cast<double>(prec.zeta);
  in.z = static_cast<double>(prec.z);
  in.sinTheta = static_cast<double>(prec.sinTheta);
  in.cosTheta = static_cast<double>(prec.cosTheta);
  return in;
}

}  // namespace

bool fastSunEvents(const DayNumbers& days, double lambda, double phi, double& sunrise,
                   double& sunset, FastTrace* trace) {
  const Inputs in = inputsFor(days, lambda, phi);
  Verdict v;
  // Lane 0 is the sunrise search, lane 1 the sunset one. Each runs as the definition's search
  // does and, once settled, keeps its trial time, so that its further passes repeat its last.
  const LaneMask rising{{true, false}};
  Lanes t(SunriseStart, SunsetStart);
  Lanes E = 0.0;  // the first trial times are the definition's exactly
  double hours[2] = {0, 0}, bound[2] = {0, 0};
  int passes[2] = {0, 0};
  bool settled[2] = {false, false};
  if (trace != nullptr) *trace = FastTrace{};
  for (int n = 1; n <= MaxPasses && !(settled[0] && settled[1]) && v.clear(); ++n) {
    const Pass p = sunEventPass(in, rising, t, E, v);
    if (arithmeticFaultRaised(static_cast<long double>(p.h.v[0]) + p.h.v[1])) {
      v.refuse("arithmetic fault");
    }
    for (int k = 0; k < 2; ++k) {
      if (settled[k]) continue;
      // Both the new time and the trial time carry their bounds into the stopping test.
      const double step = std::fabs(static_cast<long double>(p.h.v[k]) - t.v[k]);
      v.clearOf(step - static_cast<double>(SearchTolerance),
                fast::Safety * (p.hTotal.v[k] + E.v[k]), "stopping test");
      if (trace != nullptr) {
        FastSearchTrace& s = trace->search[k];
        s.pass[n - 1] = {t.v[k], E.v[k], p.alpha.v[k], p.delta.v[k], p.placeBound.v[k],
                         p.cH.v[k], p.cHBound.v[k], p.h.v[k], p.hLocal.v[k], p.hTotal.v[k]};
      }
      passes[k] = n;
      hours[k] = p.h.v[k];
      bound[k] = p.hTotal.v[k];
      settled[k] = settles(p.h.v[k], t.v[k]);
      if (!settled[k]) {
        t.v[k] = p.h.v[k];
        E.v[k] = p.hTotal.v[k];
      }
    }
  }
  if (v.clear() && !(settled[0] && settled[1])) v.refuse("not settled in 11 passes");
  for (int k = 0; k < 2 && v.clear(); ++k) {
    v.clearOf(static_cast<double>(clockTimeEdgeDistance(hours[k])), fast::Safety * bound[k],
              "clock-time edge");
  }
  if (trace != nullptr) {
    trace->accepted = v.clear();
    trace->refusal = v.refusal;
    for (int k = 0; k < 2; ++k) {
      FastSearchTrace& s = trace->search[k];
      s.passes = passes[k];
      s.settled = settled[k];
      s.hours = hours[k];
      s.hoursBound = bound[k];
    }
  }
  if (!v.clear()) return false;
  sunrise = encodeClockTime(hours[0]);
  sunset = encodeClockTime(hours[1]);
  return true;
}

}  // namespace tavrel
