// Sine, cosine and arc tangent of every lane at once, for the fast path: the same operations on
// every build, so that its decisions do not depend on a platform's C library. Their largest
// errors, measured against extended precision over the whole domain in the tests, enter the fast
// path's bound (docs/fast-path.md, "What each function contributes").
//
// Sine and cosine: the argument is reduced by k multiples of π/2 (Cody and Waite, π/2 in four
// parts, the first three of 33 bits so that k·part is exact for |k| < 2^20; near a multiple of
// π/2, where the reduced argument is small, the subtractions are exact too), then odd and even
// polynomials on [-π/4, π/4]. Domain |x| ≤ 2^19; the fast path's arguments stay below 8.
// Arc tangent: one division maps |x| to [-tan π/8, tan π/8] about 0, π/4 or π/2, then an odd
// polynomial. Polynomials are near-minimax (Chebyshev) fits, evaluated by Estrin's scheme.
#pragma once

#include "fast/simd.h"

namespace tavrel {
namespace fast {
namespace TAVREL_FAST_ISA {

// Inlined into the kernel, whose lanes then stay in registers across each function.
#if defined(__GNUC__)
#define TAVREL_LANE_INLINE inline __attribute__((always_inline))
#else
#define TAVREL_LANE_INLINE inline
#endif

namespace vector_math {

constexpr double TwoOverPi = 0x1.45f306dc9c883p-1;
constexpr double HalfPi1 = 0x1.921fb54400000p+0;   // π/2: the first 33 bits,
constexpr double HalfPi2 = 0x1.0b4611a600000p-34;  // the next 33,
constexpr double HalfPi3 = 0x1.3198a2e000000p-69;  // the next 33,
constexpr double HalfPi4 = 0x1.b839a252049c1p-104; // the rest, rounded
// Adding it rounds to an integer in the low bits of the sum's pattern (|k| < 2^51).
constexpr double RoundingShift = 0x1.8p52;

// sin r = r + r·s·S(s), s = r², |r| ≤ π/4.
constexpr double S0 = -0x1.5555555555555p-3, S1 = 0x1.1111111110bb2p-7,
                 S2 = -0x1.a01a019e83aaep-13, S3 = 0x1.71de37968a100p-19,
                 S4 = -0x1.ae600b02b6262p-26, S5 = 0x1.5e0b19f8b1451p-33;
// cos r = 1 − s/2 + s²·C(s).
constexpr double C0 = 0x1.5555555555555p-5, C1 = -0x1.6c16c16c16967p-10,
                 C2 = 0x1.a01a019f4eb01p-16, C3 = -0x1.27e4fa17da09ep-22,
                 C4 = 0x1.1eeb68e93b64cp-29, C5 = -0x1.907da367a37cbp-37;
// atan t = t + t·s·A(s), s = t², |t| ≤ tan π/8.
constexpr double A0 = -0x1.5555555555555p-2, A1 = 0x1.999999999934cp-3,
                 A2 = -0x1.2492492436201p-3, A3 = 0x1.c71c71853d7fap-4,
                 A4 = -0x1.745d0b28a7e37p-4, A5 = 0x1.3b1263064f6b9p-4,
                 A6 = -0x1.10fa77b1a6d57p-4, A7 = 0x1.dfe6497e96323p-5,
                 A8 = -0x1.a0999c632b6edp-5, A9 = 0x1.4162c02b1dda3p-5,
                 A10 = -0x1.3a31b1c0fd3b7p-6;
constexpr double TanThreeEighthsPi = 0x1.3504f333f9de6p+1;
constexpr double TanEighthPi = 0x1.a827999fcef32p-2;
constexpr double HalfPiHigh = 0x1.921fb54442d18p+0, HalfPiLow = 0x1.1a62633145c07p-54;
constexpr double QuarterPiHigh = 0x1.921fb54442d18p-1, QuarterPiLow = 0x1.1a62633145c07p-55;
constexpr double ThreeQuarterPiHigh = 0x1.2d97c7f3321d2p+1,
                 ThreeQuarterPiLow = 0x1.a79394c9e8a0ap-54;
constexpr double PiHigh = 0x1.921fb54442d18p+1, PiLow = 0x1.1a62633145c07p-53;

// c0 + c1·s + … + c5·s^5.
template <class L>
TAVREL_LANE_INLINE L degree5(L s, L s2, L s4, double c0, double c1, double c2, double c3, double c4, double c5) {
  const L a = mulAdd(L(c1), s, L(c0));
  const L b = mulAdd(L(c3), s, L(c2));
  const L c = mulAdd(L(c5), s, L(c4));
  return mulAdd(c, s4, mulAdd(b, s2, a));
}

// The reduced argument r and the quadrant's pattern (its low bits are k's).
template <class L>
TAVREL_LANE_INLINE void reduce(L x, L& r, L& k) {
  const L shifted = mulAdd(x, L(TwoOverPi), L(RoundingShift));
  const L n = shifted - L(RoundingShift);
  r = (((x - n * L(HalfPi1)) - n * L(HalfPi2)) - n * L(HalfPi3)) - n * L(HalfPi4);
  k = shifted;
}

template <class L>
TAVREL_LANE_INLINE L sinPolynomial(L r, L s, L s2, L s4) {
  return mulAdd(r * s, degree5(s, s2, s4, S0, S1, S2, S3, S4, S5), r);
}

template <class L>
TAVREL_LANE_INLINE L cosPolynomial(L s, L s2, L s4) {
  return mulAdd(s2, degree5(s, s2, s4, C0, C1, C2, C3, C4, C5), mulAdd(s, L(-0.5), L(1.0)));
}

// atan t for |t| ≤ tan π/8: the arc tangent's and the angle's polynomial.
template <class L>
TAVREL_LANE_INLINE L atanPolynomial(L t) {
  const L s = t * t, s2 = s * s, s4 = s2 * s2;
  const L p0 = degree5(s, s2, s4, A0, A1, A2, A3, A4, A5);
  const L p1 = degree5(s, s2, s4, A6, A7, A8, A9, A10, 0.0);
  const L p = mulAdd(s4 * s2, p1, p0);
  return mulAdd(t * s, p, t);
}

}  // namespace vector_math

template <class L>
TAVREL_LANE_INLINE void sinCosOf(L x, L& sine, L& cosine) {
  using namespace vector_math;
  L r, k;
  reduce(x, r, k);
  const L s = r * r, s2 = s * s, s4 = s2 * s2;
  const L sp = sinPolynomial(r, s, s2, s4);
  const L cp = cosPolynomial(s, s2, s4);
  // Quadrant k: sin x = sin r, cos r, −sin r, −cos r; cos x = cos r, −sin r, −cos r, sin r.
  const L odd = bitMask(k, 0);
  const L sinSign = bitToSign(k, 1);
  const L cosSign = bitToSign(k + L(1.0), 1);
  sine = where(odd, cp, sp) ^ sinSign;
  cosine = where(odd, sp, cp) ^ cosSign;
}

template <class L>
TAVREL_LANE_INLINE L sinOf(L x) {
  L s, c;
  sinCosOf(x, s, c);
  return s;
}

template <class L>
TAVREL_LANE_INLINE L cosOf(L x) {
  L s, c;
  sinCosOf(x, s, c);
  return c;
}

template <class L>
TAVREL_LANE_INLINE L atanOf(L x) {
  using namespace vector_math;
  const L sign = x & L(-0.0);
  const L a = absOf(x);
  const L far = a > L(TanThreeEighthsPi);
  const L middle = andNot(far, a > L(TanEighthPi));
  // far: −1/a about π/2; middle: (a − 1)/(a + 1) about π/4; else a itself about 0.
  const L num = where(far, L(-1.0), where(middle, a - L(1.0), a));
  const L den = where(far, a, where(middle, a + L(1.0), L(1.0)));
  const L t = num / den;
  const L high = where(far, L(HalfPiHigh), where(middle, L(QuarterPiHigh), L(0.0)));
  const L low = where(far, L(HalfPiLow), where(middle, L(QuarterPiLow), L(0.0)));
  return (high + (atanPolynomial(t) + low)) ^ sign;
}

// The angle of the point (x, y) from the positive x axis, in [0, π], for y ≥ 0 and (x, y) not
// the origin: atan(y/x), moved by π where x < 0, with one division. The same reduction as the
// arc tangent's, taken on the two coordinates: t = y/|x| about 0, (y − |x|)/(y + |x|) about π/4,
// −|x|/y about π/2, and for x < 0 the angle's supplement, about π, 3π/4 or π/2.
// The point's reduction: t, the angle it is taken about (high + low), and x's sign, the angle
// being high + ((atan t, of x's sign) + low).
template <class L>
struct ReducedAngle {
  L t, high, low, negative;
};
template <class L>
TAVREL_LANE_INLINE ReducedAngle<L> reducedAngleOf(L y, L x) {
  using namespace vector_math;
  ReducedAngle<L> r;
  r.negative = x & L(-0.0);
  const L a = absOf(x);
  const L far = y > a * L(TanThreeEighthsPi);
  const L middle = andNot(far, y > a * L(TanEighthPi));
  const L num = where(far, -a, where(middle, y - a, y));
  const L den = where(far, y, where(middle, y + a, a));
  r.t = num / den;
  const L left = bitMask(x, 63);
  r.high = where(far, L(HalfPiHigh),
                 where(middle, where(left, L(ThreeQuarterPiHigh), L(QuarterPiHigh)),
                       where(left, L(PiHigh), L(0.0))));
  r.low = where(far, L(HalfPiLow),
                where(middle, where(left, L(ThreeQuarterPiLow), L(QuarterPiLow)),
                      where(left, L(PiLow), L(0.0))));
  return r;
}

template <class L>
TAVREL_LANE_INLINE L angleOf(L y, L x) {
  const ReducedAngle<L> r = reducedAngleOf(y, x);
  return r.high + ((vector_math::atanPolynomial(r.t) ^ r.negative) + r.low);
}

// atan x for |x| ≤ 0.01 (the Sun's parallax and semi-diameter): x − x³/3 + x⁵/5 − x⁷/7, whose
// next term is below 10^-18 of x.
template <class L>
TAVREL_LANE_INLINE L smallAtanOf(L x) {
  const L s = x * x;
  const L p = mulAdd(mulAdd(L(-1.0 / 7), s, L(1.0 / 5)), s, L(-1.0 / 3));
  return mulAdd(x * s, p, x);
}

// sin x and cos x for |x| ≤ 0.07 (Kepler's correction to the mean anomaly, |x| ≤ |e| ≤ 0.065,
// and the mean anomaly's increment over a pass's offset from the day number, below 0.04):
// their Taylor series to x⁹ and x¹⁰, whose next terms are below 10^-19 of the value.
// Estrin's scheme, as the other polynomials: Kepler's loop waits on this at every iteration.
template <class L>
TAVREL_LANE_INLINE void smallSinCosOf(L x, L& sine, L& cosine) {
  const L s = x * x, s2 = s * s;
  const L sp = mulAdd(mulAdd(L(1.0 / 362880), s, L(-1.0 / 5040)), s2,
                      mulAdd(L(1.0 / 120), s, L(-1.0 / 6)));
  sine = mulAdd(x * s, sp, x);
  const L cp = mulAdd(mulAdd(L(-1.0 / 3628800), s, L(1.0 / 40320)), s2,
                      mulAdd(L(-1.0 / 720), s, L(1.0 / 24)));
  cosine = mulAdd(s2, cp, mulAdd(s, L(-0.5), L(1.0)));
}

}  // namespace TAVREL_FAST_ISA
}  // namespace fast
}  // namespace tavrel
