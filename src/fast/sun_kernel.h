// The fast path's searches on lanes of doubles: lane 2d is day d's sunrise search, lane 2d + 1
// its sunset search. Each lane runs the definition's formulas in double precision, with the bound
// on its difference from the definition carried along, and every decision is judged per lane
// (docs/fast-path.md). A day is accepted only if both its lanes ended with every decision clear.
//
// Included once by each kernel unit, inside that unit's instruction-set namespace.
#pragma once

#include "common/fp_faults.h"
#include "common/numeric.h"
#include "fast/fast_bounds.h"
#include "fast/kernel.h"
#include "fast/simd.h"
#include "fast/vector_math.h"
#include "sun/clock_time.h"
#include "sun/solar_constants.h"
#include "sun/solar_place.h"
#include "sun/sun_events.h"

#include <cfloat>

namespace tavrel {
namespace fast {
namespace TAVREL_FAST_ISA {
namespace {

// Hours of clock time per radian of sidereal difference: the last three steps of a pass.
constexpr double HoursPerRadian =
    static_cast<double>(SolarPerSidereal * DegPerRad * HoursPerDegree);
// The bound's allowance for one of the vector functions, relative (FunctionUlps ulps).
constexpr double Uf = FunctionUlps * 2 * U;

// The days' inputs spread over the lanes.
template <class L>
struct Inputs {
  long double dayNumber[L::N];
  L sinPhi, cosPhi, tanPhi, lst0, lst0Before, sinZeta, cosZeta, z, sinTheta, cosTheta;
  L rising;  // mask: the sunrise lanes
};

template <class L>
Inputs<L> spread(const DayInputs* days, int count) {
  constexpr int N = L::N;
  double v[11][N];
  Inputs<L> in;
  for (int k = 0; k < N; ++k) {
    const DayInputs& d = days[k / 2 < count ? k / 2 : 0];  // spare lanes repeat the first day
    in.dayNumber[k] = d.dayNumber;
    const double row[11] = {d.sinPhi,  d.cosPhi,   d.tanPhi, d.lst0[0],
                            d.lst0[1], d.sinZeta,  d.cosZeta, d.z,
                            d.sinTheta, d.cosTheta, k % 2 == 0 ? 1.0 : 0.0};
    for (int i = 0; i < 11; ++i) v[i][k] = row[i];
  }
  in.sinPhi = L::load(v[0]);
  in.cosPhi = L::load(v[1]);
  in.tanPhi = L::load(v[2]);
  in.lst0 = L::load(v[3]);
  in.lst0Before = L::load(v[4]);
  in.sinZeta = L::load(v[5]);
  in.cosZeta = L::load(v[6]);
  in.z = L::load(v[7]);
  in.sinTheta = L::load(v[8]);
  in.cosTheta = L::load(v[9]);
  in.rising = L::load(v[10]) > L(0.5);
  return in;
}

// The lanes refused so far, each with the first condition that sent it to the definition.
template <class L>
struct Verdict {
  L bad = L(0.0);
  const char* refusal[L::N] = {};
  int order[L::N] = {};  // when each lane was refused, so that a day reports its first refusal
  int refusals = 0;

  void note(L fail, const char* what) {
    const int fresh = laneBits(andNot(bad, fail));
    if (fresh == 0) return;
    ++refusals;
    for (int k = 0; k < L::N; ++k) {
      if (fresh >> k & 1) refusal[k] = what, order[k] = refusals;
    }
    bad = bad | fail;
  }
  // A decision: each lane's `distance` from its edge at least `margin`. NaN is never clear.
  void clearOf(L distance, L margin, const char* what) {
    note(notAtLeast(absOf(distance), margin), what);
  }
  // Each lane's `value` at least `margin` above 0.
  void above(L value, L margin, const char* what) { note(notAtLeast(value, margin), what); }
  // A condition of the bound itself: each lane's `value` at most `limit`.
  void atMost(L value, L limit, const char* what) { note(notAtMost(value, limit), what); }
};

// atan(y/x) settled into [0, 2π) by the signs of x and y.
template <class L>
L fullCircleAtan(L y, L x) {
  const L a = atanOf(y / x);
  return where(x < L(0.0), a + L(static_cast<double>(Pi)),
               where(y < L(0.0), a + L(static_cast<double>(TwoPi)), a));
}

template <class L>
struct Place {
  L alpha, sinDelta, cosDelta, r, p, s;
  L bound;  // on |Δα| and |Δδ| at the same instant
};

// The Sun's place at each lane's instant. `E` bounds how far each lane's trial time may lie from
// the definition's, in hours: the decisions here are judged at the definition's instant too.
template <class L>
Place<L> solarPlace(const Inputs<L>& in, const long double* tau, L E, Verdict<L>& v) {
  constexpr int N = L::N;
  // The elements are formed in extended precision, each rounded once to double.
  double ev[5][N];
  for (int k = 0; k < N; ++k) {
    const EarthOrbit o = earthOrbit(tau[k]);
    ev[0][k] = static_cast<double>(o.e);
    ev[1][k] = static_cast<double>(o.Mn);
    ev[2][k] = static_cast<double>(o.omega);
    ev[3][k] = static_cast<double>(o.node);
    ev[4][k] = static_cast<double>(o.incl);
  }
  const L e = L::load(ev[0]), Mn = L::load(ev[1]), omega = L::load(ev[2]),
          node = L::load(ev[3]), incl = L::load(ev[4]);

  // Kepler's equation; a lane that has settled keeps its x while the others go on.
  const L tolerance = static_cast<double>(KeplerTolerance);
  const L keplerMargin = L(Safety) * (L(KeplerStepCoefficient * U) + L(SunRate) * E);
  L x = 0.0;
  L going = andNot(v.bad, L(0.0) < L(1.0));
  do {
    const L next = e * sinOf(x + Mn);
    const L step = absOf(where(going, next, x) - x);
    x = where(going, next, x);
    v.note(going & notAtLeast(absOf(step - tolerance), keplerMargin), "Kepler's stopping test");
    going = andNot(v.bad, going & (step >= tolerance));  // NaN ends the loop
  } while (laneBits(going) != 0);
  const L E0 = x + Mn;

  L sw, cw, sN, cN, si, ci, sE, cE;
  sinCosOf(omega, sw, cw);
  sinCosOf(node, sN, cN);
  sinCosOf(incl, si, ci);
  const L ce = static_cast<double>(CosObliquity1950);
  const L se = static_cast<double>(SinObliquity1950);
  const L Px = cN * cw - sw * ci * sN;
  const L Qx = -sw * cN - cw * ci * sN;
  const L a1 = ci * cN * ce, b1 = sN * ce, c1 = si * se;
  const L Py = sw * a1 + cw * b1 - sw * c1;
  const L Qy = cw * a1 - sw * b1 - cw * c1;
  const L a2 = si * ce, b2 = ci * cN * se, c2 = sN * se;
  const L Pz = sw * a2 + sw * b2 + cw * c2;
  const L Qz = cw * a2 + cw * b2 - sw * c2;
  const L a = static_cast<double>(EarthOrbitA);
  const L b = sqrtOf(L(1.0) - e * e) * a;
  sinCosOf(E0, sE, cE);
  const L Rx = -((cE - e) * a * Px + sE * b * Qx);
  const L Ry = -((cE - e) * a * Py + sE * b * Qy);
  const L Rz = -((cE - e) * a * Pz + sE * b * Qz);

  // The right ascension and declination at B1950.0 enter only through their sines and cosines,
  // formed here from R directly: the definition's atan, cos and division give the same values up
  // to its own rounding, magnified by 1/|cos α0| where it divides by cos α0.
  const L rhoXY2 = Rx * Rx + Ry * Ry;
  const L rhoXY = sqrtOf(rhoXY2);
  const L r = sqrtOf(rhoXY2 + Rz * Rz);
  const L invRhoXY = L(1.0) / rhoXY, invR = L(1.0) / r;
  const L cosAlpha0 = Rx * invRhoXY, sinAlpha0 = Ry * invRhoXY;
  v.clearOf(cosAlpha0, L(SmallestDivisor), "cos α0 near 0");
  const L cd0 = rhoXY * invR, sd0 = Rz * invR;

  // Precession to the date; the quadrant of the precessed right ascension.
  const L sa = sinAlpha0 * in.cosZeta + cosAlpha0 * in.sinZeta;  // sin(α0 + ζ)
  const L ca = cosAlpha0 * in.cosZeta - sinAlpha0 * in.sinZeta;  // cos(α0 + ζ)
  const L A = cd0 * sa;
  const L B = in.cosTheta * cd0 * ca - in.sinTheta * sd0;
  const L conditioning = L(1.0) + L(1.0) / absOf(cosAlpha0);
  const L precessedMargin =
      L(Safety) * (L(PlaceCoefficient * U) * conditioning + L(2 * SunRate) * E);
  v.clearOf(A, precessedMargin, "quadrant of the precessed right ascension");
  v.clearOf(B, precessedMargin, "quadrant of the precessed right ascension");
  const L q = fullCircleAtan(A, B);
  // cos δ = A/sin q in the definition, which divides by sin q; here the length of (A, B).
  const L cosDelta = sqrtOf(A * A + B * B);
  const L sinQ = A / cosDelta;
  v.clearOf(sinQ, L(SmallestDivisor), "sin q near 0");
  const L sinDelta = ca * (in.sinTheta * cd0) + in.cosTheta * sd0;
  // The definition takes δ = atan(sin δ/cos δ) and later its sine and cosine: the pair scaled to
  // unit length.
  const L invNorm = L(1.0) / sqrtOf(sinDelta * sinDelta + cosDelta * cosDelta);

  Place<L> out;
  out.sinDelta = sinDelta * invNorm;
  out.cosDelta = cosDelta * invNorm;
  out.alpha = q + in.z;
  out.r = r;
  // The parallax and the semi-diameter are below 0.005 rad.
  out.p = smallAtanOf(L(static_cast<double>(4.26e-5L)) * invR);
  out.s = smallAtanOf(L(static_cast<double>(SunRadiusKm)) / (r * L(static_cast<double>(1.5e8L))));
  out.bound = L(PlaceCoefficient * U) * conditioning * (L(1.0) + L(1.0) / absOf(sinQ)) /
              absOf(cosDelta);
  return out;
}

template <class L>
struct Pass {
  L h;       // the new trial time, hours
  L hLocal;  // bound on |Δh| at the same trial time
  L hTotal;  // bound on |Δh| given the trial time's own bound
  L alpha, sinDelta, cosDelta, placeBound, cH, cHBound;
};

// One pass of every lane's search from trial times `t`, each within `E` hours of the
// definition's.
template <class L>
Pass<L> sunEventPass(const Inputs<L>& in, L t, L E, Verdict<L>& v) {
  constexpr int N = L::N;
  // A trial time past midnight is taken on the day before, whose clock it continues.
  v.clearOf(t - L(24.0), L(Safety) * E, "day-before test");
  const L dayBefore = t > L(24.0);
  const int before = laneBits(dayBefore);
  double tv[N];
  t.store(tv);
  long double tau[N];
  for (int k = 0; k < N; ++k) {
    const long double dayOffset = (before >> k & 1) ? -1 : 0;
    tau[k] = in.dayNumber[k] + dayOffset + static_cast<long double>(tv[k]) * (1.0L / 24);
  }
  const Place<L> sun = solarPlace(in, tau, E, v);

  const L sd = sun.sinDelta, cd = sun.cosDelta;
  const L cH = ((-sd / cd) * in.sinPhi) / in.cosPhi;  // -tan φ tan δ
  const L tanDelta = absOf(sd / cd);
  const L cHGain = in.tanPhi / (cd * cd);  // |∂cH/∂δ|
  const L cHLocal = cHGain * sun.bound + L(4 * U + 2 * Uf) * absOf(cH) + L(16 * DBL_TRUE_MIN);
  const L cHBound = cHLocal + cHGain * L(SunRate) * E;
  // cH = 0 divides by zero; |cH| ≥ 1 has no hour angle (a fault, or sin H0 = 0 divides by zero).
  v.clearOf(cH, L(Safety) * cHBound, "hour angle's cosine near 0");
  const L sH2Raw = L(1.0) - cH * cH;
  v.above(sH2Raw, L(Safety) * (L(2.0) * absOf(cH) * cHBound + L(4 * U)),
          "no hour angle, or |cos H| near 1");
  // A refused lane goes on with harmless values, so that it raises no fault for the others.
  const L sH2 = where(v.bad, L(0.5), sH2Raw);
  const L cHSafe = where(v.bad, L(0.5), cH);
  const L sH = sqrtOf(sH2);
  L H0 = atanOf(sH / cHSafe);
  H0 = where(H0 < L(0.0), H0 + L(static_cast<double>(Pi)), H0);
  // sin H0 is sH: H0 lies in [0, π].
  const L dH = (L(static_cast<double>(HorizonRefraction)) + sun.s - sun.p) / (in.cosPhi * cd * sH);
  const L X = where(in.rising, sun.alpha - H0 - dH, sun.alpha + H0 + dH);

  // The pass's own error at one trial time, and its slope across trial times.
  const L absCH = absOf(cHSafe);
  const L sHLocal = (absCH * cHLocal + L(2 * U)) / sH + L(2 * U);
  const L H0Local = sHLocal + cHLocal + L(4 * U + 2 * Uf);
  const L dHLocal =
      absOf(dH) * (tanDelta * sun.bound + absCH * H0Local / sH + L(12 * U + 3 * Uf));
  const L XLocal = sun.bound + H0Local + dHLocal +
                   L(2 * U) * (absOf(sun.alpha) + absOf(H0) + absOf(dH) + absOf(X));
  const L H0Rate = cHGain * L(SunRate) / sH;
  const L slope =
      L(HoursPerRadian) * (L(SunRate) / cd + H0Rate +
                           absOf(dH) * (tanDelta * L(SunRate) + absCH * H0Rate / sH));
  v.atMost(H0Rate * E, L(LinearReach) * sH, "trial time too uncertain for the slope");

  const L lst = where(dayBefore, in.lst0Before, in.lst0);
  L h = X - lst;
  Pass<L> out;
  out.hLocal = L(2.0) * (L(HoursPerRadian) *
                             (XLocal + L(2 * U) * (absOf(X) + absOf(lst) + L(4 * Pi))) +
                         L(8 * U) * (L(HoursPerRadian) * absOf(h) + L(24.0)));
  out.hTotal = L(2.0) * slope * E + out.hLocal;
  const L hMargin = L(Safety) * out.hTotal;
  // Hours after 00:00 UTC+9, rounded to a double after each step, as the definition does.
  v.clearOf(L(HoursPerRadian) * h, hMargin, "sidereal difference near 0");
  h = where(h < L(0.0), h + L(static_cast<double>(TwoPi)), h);
  h = L(static_cast<double>(SolarPerSidereal)) * h;
  h = L(static_cast<double>(DegPerRad)) * h * L(static_cast<double>(HoursPerDegree));
  v.clearOf(h - L(24.0), hMargin, "time near 24 h");
  h = where(h > L(24.0), h - L(24.0), h);
  v.clearOf(h, hMargin, "time near 0 h");
  h = where(h < L(0.0), h + L(24.0), h);
  out.h = h;
  out.alpha = sun.alpha;
  out.sinDelta = sd;
  out.cosDelta = cd;
  out.placeBound = sun.bound;
  out.cH = cH;
  out.cHBound = cHBound;
  return out;
}

// Both searches of `count` days on the lanes of L (2·count ≤ L::N).
template <class L>
void runGroup(const DayInputs* days, int count, DayOutcome* out, FastTrace* trace) {
  constexpr int N = L::N;
  const Inputs<L> in = spread<L>(days, count);
  Verdict<L> v;
  // Each lane runs as the definition's search does and, once settled, keeps its trial time, so
  // that its further passes repeat its last.
  double tv[N], Ev[N] = {}, hours[N] = {}, bound[N] = {};
  int passes[N] = {};
  bool settled[N] = {};
  for (int k = 0; k < N; ++k) tv[k] = k % 2 == 0 ? SunriseStart : SunsetStart;
  if (trace != nullptr) *trace = FastTrace{};
  for (int n = 1; n <= MaxPasses; ++n) {
    const int bad = laneBits(v.bad);
    bool going = false;
    for (int k = 0; k < 2 * count; ++k) {
      const bool dayOpen = (bad >> (k & ~1) & 3) == 0;
      going = going || (dayOpen && !settled[k]);
    }
    if (!going) break;
    const Pass<L> p = sunEventPass(in, L::load(tv), L::load(Ev), v);
    double h[N], hTotal[N];
    p.h.store(h);
    p.hTotal.store(hTotal);
    double stepDistance[N], stepMargin[N];
    for (int k = 0; k < N; ++k) {
      stepDistance[k] = 1.0;  // clear, for the lanes that have stopped
      stepMargin[k] = 0.0;
      if (settled[k]) continue;
      // Both the new time and the trial time carry their bounds into the stopping test; after
      // the last pass its time stands either way, so that pass's test decides nothing.
      if (n < MaxPasses) {
        stepDistance[k] = static_cast<double>(std::fabs(static_cast<long double>(h[k]) - tv[k]) -
                                              SearchTolerance);
        stepMargin[k] = Safety * (hTotal[k] + Ev[k]);
      }
      passes[k] = n;
      hours[k] = h[k];
      bound[k] = hTotal[k];
    }
    v.clearOf(L::load(stepDistance), L::load(stepMargin), "stopping test");
    if (trace != nullptr) {
      double pv[8][N];
      p.alpha.store(pv[0]);
      atanOf(p.sinDelta / p.cosDelta).store(pv[1]);  // δ itself, for the trace only
      p.placeBound.store(pv[2]);
      p.cH.store(pv[3]);
      p.cHBound.store(pv[4]);
      p.hLocal.store(pv[5]);
      for (int k = 0; k < 2; ++k) {
        if (passes[k] != n) continue;
        trace->search[k].pass[n - 1] = {tv[k],    Ev[k],    pv[0][k], pv[1][k], pv[2][k],
                                        pv[3][k], pv[4][k], h[k],     pv[5][k], hTotal[k]};
      }
    }
    // A refused lane keeps its trial time: its further passes repeat a finite one.
    const int refused = laneBits(v.bad);
    for (int k = 0; k < N; ++k) {
      if (settled[k] || passes[k] != n || (refused >> k & 1)) continue;
      settled[k] = settles(h[k], tv[k]);
      if (!settled[k]) tv[k] = h[k], Ev[k] = hTotal[k];
    }
  }
  // Both lanes of each day settled or ran all passes; their times clear of the encoding's edges.
  double edge[N], edgeMargin[N];
  const int refused = laneBits(v.bad);
  for (int k = 0; k < N; ++k) {
    const bool open = k < 2 * count && (refused >> (k & ~1) & 3) == 0;
    edge[k] = open ? static_cast<double>(clockTimeEdgeDistance(hours[k])) : 1.0;
    edgeMargin[k] = open ? Safety * bound[k] : 0.0;
  }
  v.clearOf(L::load(edge), L::load(edgeMargin), "clock-time edge");
  const bool faulted = arithmeticFaultRaised(static_cast<long double>(hours[0]) + hours[N - 1]);
  const int bad = laneBits(v.bad);
  // A day whose lanes were never refused has both searches settled or through all passes: the
  // passes stop only then.
  for (int d = 0; d < count; ++d) {
    out[d].faulted = faulted;
    out[d].accepted = !faulted && (bad >> (2 * d) & 3) == 0;
    if (out[d].accepted) {
      out[d].sunrise = encodeClockTime(hours[2 * d]);
      out[d].sunset = encodeClockTime(hours[2 * d + 1]);
    }
  }
  if (trace != nullptr) {
    trace->accepted = out[0].accepted;
    const int first = v.order[1] != 0 && (v.order[0] == 0 || v.order[1] < v.order[0]) ? 1 : 0;
    trace->refusal = v.refusal[first];
    if (trace->refusal == nullptr && faulted) trace->refusal = "arithmetic fault";
    for (int k = 0; k < 2; ++k) {
      FastSearchTrace& s = trace->search[k];
      s.passes = passes[k];
      s.settled = settled[k];
      s.hours = hours[k];
      s.hoursBound = bound[k];
    }
  }
}

}  // namespace

void sunGroup(const DayInputs* days, int count, DayOutcome* out, FastTrace* trace) {
#if defined(__AVX2__) && defined(__FMA__)
  if (count == 2) return runGroup<Lanes4>(days, count, out, trace);
#endif
  for (int d = 0; d < count; ++d) runGroup<Lanes2>(days + d, 1, out + d, d == 0 ? trace : nullptr);
}

}  // namespace TAVREL_FAST_ISA
}  // namespace fast
}  // namespace tavrel
