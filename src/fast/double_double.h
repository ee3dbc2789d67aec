// Numbers as the unevaluated sum of two doubles, for forming a day's inputs without the x87 unit:
// exact sums and products by the classic error-free transformations, and the two roundings the
// extended computation takes, each taken only where the pair's error bound shows it certain.
// Needs a fused multiply-add: compiled only into the unit built for FMA.
#pragma once

#include "common/bit_pattern.h"

#include <cmath>
#include <cstdint>

namespace tavrel {
namespace fast {

// hi + lo, |lo| at most half an ulp of hi: hi is the double nearest the pair.
struct Pair {
  double hi, lo;
};

// An extended constant as the exact sum of two doubles (64 bits fit in 53 + 53).
constexpr Pair pairOf(long double c) {
  return {static_cast<double>(c), static_cast<double>(c - static_cast<double>(c))};
}

// s + e = a + b exactly, s the rounded sum.
inline Pair twoSum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

// The same where |a| ≥ |b| (or a is 0).
inline Pair fastTwoSum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// p + e = a·b exactly, p the rounded product.
inline Pair twoProduct(double a, double b) {
  const double p = a * b;
  return {p, std::fma(a, b, -p)};
}

// Sum and products of pairs, within about 2^-104 of the magnitudes involved: these stand for the
// exact values the extended computation rounds; every use states the bound it allows them.
inline Pair operator+(Pair a, Pair b) {
  const Pair s = twoSum(a.hi, b.hi);
  return fastTwoSum(s.hi, s.lo + (a.lo + b.lo));
}
inline Pair operator-(Pair a) { return {-a.hi, -a.lo}; }
inline Pair operator-(Pair a, Pair b) { return a + -b; }
inline Pair operator*(Pair a, Pair b) {
  const Pair p = twoProduct(a.hi, b.hi);
  return fastTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}
inline Pair operator*(Pair a, double b) {
  const Pair p = twoProduct(a.hi, b);
  return fastTwoSum(p.hi, p.lo + a.lo * b);
}
// a/b from 1/b.hi rounded (`inverse`): each quotient digit within 2^-52 of itself, the second
// correcting the first.
inline Pair quotientOf(Pair a, Pair b, double inverse) {
  const double q = a.hi * inverse;
  const Pair r = a - b * q;
  return fastTwoSum(q, r.hi * inverse);
}

inline Pair pairOfDouble(double x) { return {x, 0.0}; }

// The pair's value truncated toward 0, as the extended computation's Int truncates it: with
// the value's sign where it is 0. |x| below 2^52, where the conversion to an integer is exact.
inline double wholePartOf(Pair x) {
  double whole = static_cast<double>(static_cast<std::int64_t>(x.hi));
  if (whole == x.hi) {
    // hi whole: the value lies off it by lo, toward 0 where lo has the other sign.
    if (x.hi > 0 && x.lo < 0) whole = whole - 1;
    if (x.hi < 0 && x.lo > 0) whole = whole + 1;
  }
  return whole == 0 ? std::copysign(0.0, x.hi) : whole;
}

// The fraction Int leaves, x − Int(x), exactly: the sign of x, +0 where x is whole.
inline Pair fractionOf(Pair x) { return twoSum(x.hi - wholePartOf(x), x.lo); }

namespace double_double {
constexpr std::uint64_t ExponentBits = 0x7FF0000000000000u;
constexpr std::uint64_t FractionBits = 0x000FFFFFFFFFFFFFu;

constexpr std::uint64_t ExponentOfOne = std::uint64_t{1023} << 52;
// 2^(e − shift) for x of binade 2^e and its inverse (x normal, both normal; false otherwise), and
// whether x is 2^e itself, below which the spacing of values halves.
inline bool scaleOfBinade(double x, std::uint64_t shift, double& scale, double& inverse,
                          bool& powerOfTwo) {
  const std::uint64_t b = bitsOf(x);
  const std::uint64_t exponent = b & ExponentBits;
  if (exponent <= (shift + 2) << 52 || exponent >= ExponentOfOne + ((1000 - shift) << 52)) {
    return false;
  }
  scale = fromBits(exponent - (shift << 52));
  inverse = fromBits(2 * ExponentOfOne + (shift << 52) - exponent);
  powerOfTwo = (b & FractionBits) == 0;
  return true;
}
// Adding it rounds to an integer in the low bits of the sum's pattern (|t| < 2^51).
constexpr double RoundingShift = 0x1.8p52;
}  // namespace double_double

// The extended value (64-bit significand, round to nearest, ties to even) that every number
// within `error` of the pair rounds to, as a pair; false where they might not all round alike
// (within `error` of a midpoint between extended values). An exact pair (`error` 0) always
// rounds; 0 is its own.
inline bool roundedToExtended(Pair x, double error, Pair& out) {
  using namespace double_double;
  if (x.hi == 0) {
    out = x;
    return error == 0;
  }
  double spacing, perSpacing;  // of extended values in x's binade
  bool powerOfTwo;
  if (!scaleOfBinade(x.hi, 63, spacing, perSpacing, powerOfTwo)) return false;
  if (powerOfTwo) {
    // Within `error` of 2^e: 2^e, where that is nearer than half the finer spacing below it;
    // else the binade on lo's side.
    if (std::fabs(x.lo) <= error) {
      if (std::fabs(x.lo) + error >= 0.25 * spacing) return false;
      out = x;
      out.lo = 0;
      return true;
    }
    if ((x.lo < 0) != (x.hi < 0)) spacing = 0.5 * spacing, perSpacing = 2 * perSpacing;
  }
  // hi is a multiple of 2^10 spacings; lo decides, in units of the spacing (exact scalings).
  const double t = x.lo * perSpacing;
  const double k = (t + RoundingShift) - RoundingShift;
  // k is even at a tie, and so is the significand: hi is a multiple of 2^10 spacings.
  if (error != 0 && std::fabs(t - k) + error * perSpacing >= 0.5) return false;
  out = fastTwoSum(x.hi, k * spacing);
  return true;
}

// The double nearest every number within `error` of the pair: hi, where none of them lies past a
// midpoint between hi and its neighbours (below a power of two they lie twice as close).
inline bool nearestDouble(Pair x, double error, double& out) {
  double halfUlp, unused;
  bool powerOfTwo;
  if (!double_double::scaleOfBinade(x.hi, 53, halfUlp, unused, powerOfTwo)) return false;
  if (powerOfTwo) halfUlp = 0.5 * halfUlp;
  if (std::fabs(x.lo) + error >= halfUlp) return false;
  out = x.hi;
  return true;
}

// The double nearest the extended value nearest every number within `error` of the pair (the
// extended computation's result rounded once more to double); false where that might differ.
inline bool nearestDoubleOfExtended(Pair x, double error, double& out) {
  // The extended rounding moves the value by at most 2^-64 of itself.
  return nearestDouble(x, error + 0x1p-64 * std::fabs(x.hi) * (1 + 0x1p-50), out);
}

}  // namespace fast
}  // namespace tavrel
