// Where a single day's two searches will end their first pass, guessed cheaply: the Sun of a
// low-precision almanac formula (about 0.01° of the true Sun, and near the definition's from the
// year 200 to the year 7000), the hour angle of the refracted horizon at the search's start, and
// the sidereal time of the definition's own constants. The day's kernel runs its searches at the
// guess beside their first pass, to predict the third pass's trial time (docs/fast-path.md, "A
// third pass beside the second"); nothing is decided by it, so a poor guess costs time, never a
// bit. Compiled into each kernel unit's instruction-set namespace, as the vector functions.
#pragma once

#include "common/numeric.h"
#include "fast/simd.h"
#include "fast/vector_math.h"
#include "sun/solar_constants.h"

namespace tavrel {
namespace fast {
namespace TAVREL_FAST_ISA {

namespace first_pass_guess {

// The day-number scale's J2000.0 (2000-01-01 12:00 UT), days.
constexpr double J2000 = 51544.5;
// The Sun's mean longitude and mean anomaly at J2000.0 and their rates, turns and turns per day.
constexpr double MeanLongitudeAtJ2000 = 280.460 / 360;
constexpr double MeanLongitudePerDay = 0.9856474 / 360;
constexpr double MeanAnomalyAtJ2000 = 357.528 / 360;
constexpr double MeanAnomalyPerDay = 0.9856003 / 360;
// The equation of the centre's two terms and the obliquity, radians.
constexpr double CentreFirst = 1.915 * static_cast<double>(Pi) / 180;
constexpr double CentreSecond = 0.020 * static_cast<double>(Pi) / 180;
constexpr double SinObliquity = 0.3977772;
constexpr double CosObliquity = 0.9174820;
// The refraction, semi-diameter and parallax of the upper limb on the horizon, radians.
constexpr double HorizonDip = 0.0148;
// Added to (cos δ sin H0)², taken as 0 where negative (a Sun that does not rise or set).
constexpr double SmallestHourSine = 1e-4;

}  // namespace first_pass_guess

// The whole number nearest x (|x| < 2^51), in the round-to-nearest mode the call runs in.
template <class L>
TAVREL_LANE_INLINE L nearestWhole(L x) {
  const L shift = vector_math::RoundingShift;
  return (x + shift) - shift;
}

namespace first_pass_guess {

// The guess needs its angles to about 10^-4 rad (it stands within 0.03 h of the first pass's
// new time wherever the third pass beside the second serves); these are shorter, in latency,
// than the vector functions, which the bound's decisions need to an ulp.

// sin x and cos x within 4·10^-6 for |x| ≤ π: one multiple of π/2 taken out, then the Taylor
// polynomials of degree 7 and 6 on [−π/4, π/4].
template <class L>
TAVREL_LANE_INLINE void coarseSinCosOf(L x, L& sine, L& cosine) {
  using namespace vector_math;
  const L shifted = mulAdd(x, L(TwoOverPi), L(RoundingShift));
  const L r = mulAdd(L(-HalfPiHigh), shifted - L(RoundingShift), x);
  const L s = r * r, s2 = s * s;
  const L sp = mulAdd(L(-1.0 / 5040), s2, mulAdd(L(1.0 / 120), s, L(-1.0 / 6)));
  const L cp = mulAdd(L(-1.0 / 720), s2, mulAdd(L(1.0 / 24), s, L(-0.5)));
  const L sr = mulAdd(r * s, sp, r), cr = mulAdd(s, cp, L(1.0));
  // Quadrant k: as sinCosOf takes it.
  const L odd = bitMask(shifted, 0);
  sine = where(odd, cr, sr) ^ bitToSign(shifted, 1);
  cosine = where(odd, sr, cr) ^ bitToSign(shifted + L(1.0), 1);
}

// The angle of the point (x, y), y ≥ 0, as angleOf reduces it, its arc tangent within 6·10^-6
// by the Taylor polynomial of degree 9.
template <class L>
TAVREL_LANE_INLINE L coarseAngleOf(L y, L x) {
  const ReducedAngle<L> r = reducedAngleOf(y, x);
  const L s = r.t * r.t, s2 = s * s;
  const L p = mulAdd(mulAdd(L(1.0 / 9), s, L(-1.0 / 7)), s2, mulAdd(L(1.0 / 5), s, L(-1.0 / 3)));
  return r.high + ((mulAdd(r.t * s, p, r.t) ^ r.negative) + r.low);
}

}  // namespace first_pass_guess

// A pass's sidereal difference X − LST0 (radians, before a turn or a day is added) turned to
// hours after 00:00 as the pass turns it.
template <class L>
TAVREL_LANE_INLINE L clockHoursOfSiderealDifference(L h) {
  h = where(h < L(0.0), h + L(static_cast<double>(TwoPi)), h);
  h = L(static_cast<double>(SolarPerSidereal)) * h;
  h = L(static_cast<double>(DegPerRad)) * h * L(static_cast<double>(HoursPerDegree));
  h = where(h > L(24.0), h - L(24.0), h);
  return where(h < L(0.0), h + L(24.0), h);
}

// On four lanes, one day's: `start`, the first trial times; `rising`, the sunrise lanes; the
// day's number and longitude (radians, east positive); the latitude's cosine and tangent. Lanes 2
// and 3 return the guesses of the first passes' times of the sunrise and the sunset, in [0, 24)
// hours (as a pass's times, a little past 24 where the definition's may be); lanes 0 and 1 carry
// the other half of the work. Finite for every input the kernel takes.
// Short in latency, as the first pass waits on it: one sine and cosine (of the mean longitude on
// lanes 0 and 1, of the mean anomaly on 2 and 3), then one angle of a point (the right ascension
// on 0 and 1, the hour angle on 2 and 3, as the kernel takes it). The equation of the centre c,
// below 0.034 rad, turns the mean longitude to first order, within c²/2.
template <class L>
inline L firstPassGuessOnFourLanes(L start, L rising, double dayNumber, double lambda, L cosPhi,
                                   L tanPhi) {
  using namespace first_pass_guess;
  static_assert(L::N == 4, "one day's two searches and their guesses");
  const double twoPi = static_cast<double>(TwoPi);
  const double high[4] = {0.0, 0.0, 1.0, 1.0};
  const L upper = L::load(high) > L(0.5);
  const L n = L(dayNumber - J2000) + start * L(1.0 / 24);
  const L turns = where(upper, L(MeanAnomalyAtJ2000) + L(MeanAnomalyPerDay) * n,
                        L(MeanLongitudeAtJ2000) + L(MeanLongitudePerDay) * n);
  L sv, cv;
  coarseSinCosOf(L(twoPi) * (turns - nearestWhole(turns)), sv, cv);
  const L sg = halvesSwapped(sv), cg = halvesSwapped(cv);
  const L c = (L(CentreFirst) + L(2 * CentreSecond) * cg) * sg;
  const L sl = sv + c * cv, cl = cv - c * sv;  // lanes 0 and 1
  const L sinDelta = L(SinObliquity) * sl;
  const L y = L(CosObliquity) * sl;
  // H0 is the angle of (−N, √(cos²δ − N²)), N = sin δ tan φ; a Sun that barely rises or sets is
  // taken as one that does. The root's argument is kept positive by arithmetic, not by a choice
  // a compiler may move the root past.
  const L N = sinDelta * tanPhi;
  const L y2 = L(1.0) - sinDelta * sinDelta - N * N;
  const L sH = halvesSwapped(sqrtOf(L(0.5) * (y2 + absOf(y2)) + L(SmallestHourSine)));
  const L angle =
      coarseAngleOf(where(upper, sH, absOf(y)), where(upper, -halvesSwapped(N), cl));
  // The right ascension in [0, 2π) and the sidereal time at 00:00 truncated to (−2π, 2π), as
  // the definition takes them, so that the pass's steps turn the difference to the same side of
  // midnight as the definition's.
  const L signedAlpha = angle ^ (y & L(-0.0));
  const L alpha = halvesSwapped(
      where(signedAlpha < L(0.0), signedAlpha + L(twoPi), signedAlpha));
  const L H = angle + L(HorizonDip) / (cosPhi * sH);
  const L X = where(rising, alpha - H, alpha + H);
  const double lst0 = static_cast<double>(SiderealTurnsAtEpoch) +
                      (dayNumber - static_cast<double>(SiderealEpoch)) *
                          static_cast<double>(SiderealTurnsPerDay) +
                      lambda / twoPi;
  const double lst0Turn = lst0 - static_cast<double>(static_cast<long long>(lst0));
  return clockHoursOfSiderealDifference(X - L(twoPi * lst0Turn));
}

}  // namespace TAVREL_FAST_ISA
}  // namespace fast
}  // namespace tavrel
