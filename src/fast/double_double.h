// Numbers as the unevaluated sum of two doubles, for forming a day's inputs without the x87 unit:
// exact sums and products by the classic error-free transformations, and the two roundings the
// extended computation takes, each taken only where the pair's error bound shows it certain.
// Needs a fused multiply-add: compiled only into the unit built for FMA.
#pragma once

#include "common/bit_pattern.h"

#include <cmath>
#include <cstdint>

#if defined(__AVX2__) && defined(__FMA__)
#include <immintrin.h>
#endif

namespace tavrel {
namespace fast {

// hi + lo, |lo| at most half an ulp of hi: hi is the double nearest the pair. The arithmetic
// below is written once for any number type with the four operations and a fused
// multiply-add: doubles, or Doubles4, four pairs side by side (their lanes' operations are the
// doubles' own, so each lane gives the bits one pair of doubles would).
template <class T>
struct PairOf {
  T hi, lo;
};
using Pair = PairOf<double>;

inline double fusedMultiplyAdd(double a, double b, double c) { return std::fma(a, b, c); }

#if defined(__AVX2__) && defined(__FMA__)
typedef double Doubles4 __attribute__((vector_size(32)));
inline Doubles4 fusedMultiplyAdd(Doubles4 a, Doubles4 b, Doubles4 c) {
  return _mm256_fmadd_pd(a, b, c);
}
#endif

// An extended constant as the exact sum of two doubles (64 bits fit in 53 + 53).
constexpr Pair pairOf(long double c) {
  return {static_cast<double>(c), static_cast<double>(c - static_cast<double>(c))};
}

// s + e = a + b exactly, s the rounded sum.
template <class T>
inline PairOf<T> twoSum(T a, T b) {
  const T s = a + b;
  const T bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

// The same where |a| ≥ |b| (or a is 0).
template <class T>
inline PairOf<T> fastTwoSum(T a, T b) {
  const T s = a + b;
  return {s, b - (s - a)};
}

// p + e = a·b exactly, p the rounded product.
template <class T>
inline PairOf<T> twoProduct(T a, T b) {
  const T p = a * b;
  return {p, fusedMultiplyAdd(a, b, -p)};
}

// Sum and products of pairs, within about 2^-104 of the magnitudes involved: these stand for the
// exact values the extended computation rounds; every use states the bound it allows them.
template <class T>
inline PairOf<T> operator+(PairOf<T> a, PairOf<T> b) {
  const PairOf<T> s = twoSum(a.hi, b.hi);
  return fastTwoSum(s.hi, s.lo + (a.lo + b.lo));
}
template <class T>
inline PairOf<T> operator-(PairOf<T> a) {
  return {-a.hi, -a.lo};
}
template <class T>
inline PairOf<T> operator-(PairOf<T> a, PairOf<T> b) {
  return a + -b;
}
template <class T>
inline PairOf<T> operator*(PairOf<T> a, PairOf<T> b) {
  const PairOf<T> p = twoProduct(a.hi, b.hi);
  return fastTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}
template <class T>
inline PairOf<T> operator*(PairOf<T> a, T b) {
  const PairOf<T> p = twoProduct(a.hi, b);
  return fastTwoSum(p.hi, p.lo + a.lo * b);
}
// a/b from 1/b.hi rounded (`inverse`): each quotient digit within 2^-52 of itself, the second
// correcting the first.
template <class T>
inline PairOf<T> quotientOf(PairOf<T> a, PairOf<T> b, T inverse) {
  const T q = a.hi * inverse;
  const PairOf<T> r = a - b * q;
  return fastTwoSum(q, r.hi * inverse);
}

inline Pair pairOfDouble(double x) { return {x, 0.0}; }

// Constant pairs formed at compile time, where no fused multiply-add is at hand: Dekker's exact
// product of two doubles by halves of 26 and 27 bits, and the sums, products and quotients of
// pairs that rest on it, each within about 2^-104 of the value.
constexpr Pair halvesOf(double a) {
  const double c = 134217729.0 * a;  // 2^27 + 1
  const double hi = c - (c - a);
  return {hi, a - hi};
}
constexpr Pair exactProductOf(double a, double b) {
  const double p = a * b;
  const Pair x = halvesOf(a), y = halvesOf(b);
  return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}
constexpr Pair constantSum(Pair a, Pair b) {
  const double s = a.hi + b.hi;
  const double bb = s - a.hi;
  const double e = (a.hi - (s - bb)) + (b.hi - bb) + (a.lo + b.lo);
  return {s + e, e - ((s + e) - s)};
}
constexpr Pair constantProduct(Pair a, Pair b) {
  const Pair p = exactProductOf(a.hi, b.hi);
  const double e = p.lo + (a.hi * b.lo + a.lo * b.hi);
  return {p.hi + e, e - ((p.hi + e) - p.hi)};
}
constexpr Pair constantQuotient(Pair a, Pair b) {
  const double q = a.hi / b.hi;
  const Pair bq = constantProduct(b, {q, 0.0});
  const Pair r = constantSum(a, {-bq.hi, -bq.lo});
  const double e = r.hi / b.hi;
  return {q + e, e - ((q + e) - q)};
}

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
  // hi and k spacings are the extended value exactly, and the pair as it stands: k spacings are
  // at most 2^10 of them, half an ulp of hi (no sum to wait for).
  out = {x.hi, k * spacing};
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
