// The fast path's sine, cosine and arc tangent against extended precision, over their whole
// domains: uniform samples, the neighbourhoods of every kind of edge (multiples of π/2, the arc
// tangent's range boundaries), tiny and huge arguments. Included by one test unit per
// instruction set, which names the suite and where the functions come from; every unit that
// includes it is built for the baseline, whichever instruction set it measures.
#pragma once

#include "fast/fast_bounds.h"
#include "clock_time_edge_distance.h"
#include "vector_math_lanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

namespace vector_math_check {

// Why a unit's functions are not measured: the only build that may be missing is AVX2's.
constexpr const char* NoLanesReason =
    "the processor lacks the instruction set of these lanes: their kernel is unused";

// sin and cos in extended precision, reduced first by π/2 in four 32-bit parts (exact products
// for |n| < 2^32), so that the x87 instructions see only |r| ≤ π/4, where they are within an
// ulp of extended.
inline void referenceSinCos(double x, long double& s, long double& c) {
  // 0.63661977… is 2/π, so n counts the quarter turns nearest to x and r is what is left of x
  // after taking them off. For x = 2 the product is 1.273, n is 1 and r is 2 − π/2 = 0.4292.
  // Rounding to nearest, the default mode that nearbyint follows, is what keeps |r| within π/4.
  const long double n = std::nearbyint(static_cast<long double>(x) * 0.63661977236758134308L);
  // The parts of π/2 come off from largest to smallest, and the parentheses fix that order. The
  // first subtraction cancels the leading digits of x, then the smaller parts restore digits that
  // a single long double π/2 could not hold. Adding the parts together first would round them to
  // one constant, and its error times n would swamp r where x lies close to a multiple of π/2,
  // which is where sinCosArguments places many of its samples.
  const long double r = (((x - n * 1.57079632673412561416625976563L) -
                          n * 6.07710050630396597659554913662e-11L) -
                         n * 2.02226624871116645579599562366e-21L) -
                        n * 8.47842766036889964374195978525e-32L;
  const long double sr = std::sin(r), cr = std::cos(r);
  // The low two bits of n pick the quadrant, and in two's complement this holds for negative n as
  // well: −1 & 3 is 3, the default case, where sin(r − π/2) = −cos r and cos(r − π/2) = sin r. For
  // x = 2, n is 1, so s = cos 0.4292 = 0.909 and c = −sin 0.4292 = −0.416.
  switch (static_cast<long long>(n) & 3) {
    case 0: s = sr, c = cr; break;
    case 1: s = cr, c = -sr; break;
    case 2: s = -sr, c = -cr; break;
    default: s = -cr, c = sr; break;
  }
}

// |got − want| in units of the last place of the double nearest `want`.
inline double ulpsOff(double got, long double want) {
  // A NaN on either side counts as an enormous error. Passed on as NaN it would vanish, since
  // Worst::take compares with > and a comparison with NaN is false, so a function returning NaN
  // would pass its bound.
  if (std::isnan(got) || std::isnan(static_cast<double>(want))) return 1e300;
  int e;
  // frexp writes want as m · 2^e with m in [0.5, 1), so a normal double of that size has its last
  // place at 2^(e − 53): for 1.0, e is 1 and the unit is 2^-52. The exponent is taken after
  // rounding to double, so a long double just under 1 that rounds up to 1.0 is measured with the
  // unit of 1.0.
  std::frexp(static_cast<double>(want), &e);
  // Subnormal doubles share one spacing, 2^-1074, so the exponent stops there. Without the limit a
  // result of 2^-1074, whose e is −1073, would be measured in units of 2^-1126, and one step of
  // error would count as 2^52 ulps.
  const long double ulp = std::ldexp(1.0L, std::max(e - 53, -1074));
  // The subtraction runs in long double, since want has that type, so the fraction of an ulp by
  // which even a correctly rounded result differs stays visible instead of rounding away to 0.
  return static_cast<double>(std::fabs(got - want) / ulp);
}

// The largest error seen so far and the argument that gave it, which the tests print and name on
// failure. Both stay 0 if no error above 0 is taken.
struct Worst {
  double ulps = 0;
  double at = 0;
  void take(double u, double x) {
    // The comparison is strict, so the first of several equal errors keeps its argument. The angle
    // test depends on this: it stores the matching y when it sees ulps change, and with >= an
    // equal error would replace `at` while the stored y still belonged to the earlier point.
    if (u > ulps) ulps = u, at = x;
  }
};

// Every argument through the two-lane functions, two at a time.
struct Errors {
  // Separate records, as one call of sinCos2 yields a sine and a cosine whose worst arguments
  // usually differ. measureSinCos updates the first two and measureAtan the third.
  Worst sin, cos, atan;
};

// Compares both lanes of each sinCos2 call with referenceSinCos. Errors are merged into `out`
// without clearing it, so a caller wanting figures for one list alone starts with a fresh Errors,
// as the tests do.
inline void measureSinCos(const VectorMathLanes& f, const std::vector<double>& xs, Errors& out) {
  // The condition adds to i rather than subtracting from size(), which is unsigned and would wrap
  // for an empty list. A last element without a partner is not measured, so the lists are built
  // with an even length.
  for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
    double sv[2], cv[2];
    f.sinCos2(&xs[i], sv, cv);
    for (int k = 0; k < 2; ++k) {
      long double rs, rc;
      // One reference call serves both results, with the argument read from the same lane index k
      // as the outputs, so a kernel that swapped its lanes would show up as a large error.
      referenceSinCos(xs[i + k], rs, rc);
      out.sin.take(ulpsOff(sv[k], rs), xs[i + k]);
      out.cos.take(ulpsOff(cv[k], rc), xs[i + k]);
    }
  }
}

// Same pairing and merging as measureSinCos, with the library's arc tangent as the reference.
inline void measureAtan(const VectorMathLanes& f, const std::vector<double>& xs, Errors& out) {
  for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
    double av[2];
    f.atan2(&xs[i], av);
    // The cast selects the long double overload of std::atan. With a plain double argument the
    // reference would itself be rounded to double, and its own error would be mixed into the one
    // measured here.
    for (int k = 0; k < 2; ++k) out.atan.take(ulpsOff(av[k], std::atan(static_cast<long double>(xs[i + k]))), xs[i + k]);
  }
}

// The arguments: uniform over the domain and over the range the fast path uses, near every
// multiple of π/2 in reach, and tiny ones.
inline std::vector<double> sinCosArguments() {
  // A fixed seed gives the same arguments on each run with a given standard library, so a failure
  // can be repeated. The distributions below draw from this one generator in turn, so adding or
  // moving a draw changes the samples that follow it.
  std::mt19937_64 rng(20261223);
  std::vector<double> xs;
  // `domain` spans ±2^19 = ±524288. In `reduced`, arguments below π/4 in size have n = 0 and need
  // no reduction, while those between 0.785 and 1 fall to n = ±1, so the range straddles the first
  // change of quadrant.
  std::uniform_real_distribution<double> domain(-0x1p19, 0x1p19), used(-64, 64), reduced(-1, 1);
  for (int i = 0; i < 1000000; ++i) xs.push_back(domain(rng));
  for (int i = 0; i < 1000000; ++i) xs.push_back(used(rng));
  for (int i = 0; i < 200000; ++i) xs.push_back(reduced(rng));
  // 2/3 stands slightly above 2/π, and integer division truncates both ends to ±349525. About
  // 333772 multiples of π/2 fit between 0 and 2^19, so each multiple inside the domain can be
  // drawn.
  std::uniform_int_distribution<long long> quadrant(-(1LL << 19) * 2 / 3, (1LL << 19) * 2 / 3);
  for (int i = 0; i < 200000; ++i) {
    // The first 2000 rounds take every n from −1000 to 999 in order, 0 included, so the small
    // multiples are covered without relying on chance. The remaining rounds draw n at random.
    const long long n = i < 2000 ? i - 1000 : quadrant(rng);
    // The product is formed in long double and rounded once, giving a double very near the true
    // multiple. There the sine or the cosine is close to zero and consists almost wholly of what
    // survives the cancellation, so an inexact reduction shows as a large error in ulps.
    double x = static_cast<double>(n * 1.57079632679489661923132169163975144L);
    for (int step = 0; step < 4; ++step) {
      xs.push_back(x);
      x = std::nextafter(x, step < 2 ? 1e300 : -1e300);
    }
  }
  // Every power of two from the smallest subnormal, 2^-1074, up to 1, each followed by a negative
  // value of similar size. The entries before this are even in number, so each such pair shares
  // one two-lane call and tests lanes of opposite sign together.
  for (int e = -1074; e <= 0; ++e) xs.push_back(std::ldexp(1.0, e)), xs.push_back(-std::ldexp(1.3, e));
  return xs;
}

// Takes the lanes under test because the range edges are read from that build's own constants, so
// the dense samples follow the edges if a build changes them.
inline std::vector<double> atanArguments(const VectorMathLanes& f) {
  std::mt19937_64 rng(20261224);
  std::vector<double> xs;
  // The exponent is drawn uniformly, not the value, so each power of two between 2^-40 and 2^40
  // gets a similar share. A uniform draw up to 2^40 would hardly ever give an argument below 1.
  // `unit` adds density around tan(π/8) = 0.414 and tan(3π/8) = 2.414.
  std::uniform_real_distribution<double> exponent(-40, 40), unit(-3, 3);
  for (int i = 0; i < 1000000; ++i) {
    const double x = std::exp2(exponent(rng));
    // Signs alternate, so both lanes of a call get different signs and a sign handled for the
    // whole register instead of per lane would be caught.
    xs.push_back(i % 2 ? x : -x);
  }
  for (int i = 0; i < 1000000; ++i) xs.push_back(unit(rng));
  for (double edge : {f.tanEighthPi, f.tanThreeEighthsPi, 1.0}) {
    double x = edge;
    // Moves 64 doubles below the edge; the next loop then walks up through 128 neighbours, from 64
    // steps below to 63 above, reaching the edge itself at k = 64. Each is pushed with both signs.
    // This shows whether the reductions on either side of an edge both hold right up to it.
    for (int k = 0; k < 64; ++k) x = std::nextafter(x, 0.0);
    for (int k = 0; k < 128; ++k, x = std::nextafter(x, 1e300)) xs.push_back(x), xs.push_back(-x);
  }
  // Covers every binary exponent of a finite double. At the top, 1.7 · 2^1023 is still below
  // 2^1024, so the negative value stays finite; a factor of 2 would overflow to infinity.
  for (int e = -1074; e <= 1023; ++e) xs.push_back(std::ldexp(1.0, e)), xs.push_back(-std::ldexp(1.7, e));
  // The largest finite double and zero form the last pair. Dropping one of them would leave an odd
  // count, and the two-lane loop would skip the other.
  xs.push_back(std::numeric_limits<double>::max());
  xs.push_back(0.0);
  return xs;
}

// Points (x, y), y ≥ 0, for the angle: every direction of the upper half plane at lengths from
// 2^-60 to 2^60, directions within a few ulps of the reduction's edges (π/8, 3π/8 and their
// supplements, the axes), and points on the axes. `ys` and `xs` pair up.
inline void angleArguments(const VectorMathLanes& f, std::vector<double>& ys,
                           std::vector<double>& xs) {
  std::mt19937_64 rng(20261225);
  std::uniform_real_distribution<double> direction(0, 3.14159265358979323846), exponent(-60, 60);
  for (int i = 0; i < 1000000; ++i) {
    // Direction and length are drawn separately, since the angle must not depend on the length.
    // The upper limit of the direction, as a double, lies just below π, so the sine stays
    // non-negative and y keeps the y ≥ 0 that angle2 requires. Rounding the point to double moves
    // its angle slightly, which does no harm: the test takes its reference from the stored
    // coordinates, not from theta.
    const long double theta = direction(rng), length = std::exp2(exponent(rng));
    ys.push_back(static_cast<double>(length * std::sin(theta)));
    xs.push_back(static_cast<double>(length * std::cos(theta)));
  }
  std::uniform_real_distribution<double> unit(0.5, 2);
  for (double edge : {f.tanEighthPi, f.tanThreeEighthsPi, 1.0}) {
    for (int i = 0; i < 20000; ++i) {
      const double x = unit(rng) * (i % 2 ? -1 : 1);
      // Places y / |x| on an edge to within rounding. A positive x gives the edge's own angle and
      // a negative one its supplement: with an edge of 1, these are π/4 and 3π/4.
      double y = std::fabs(x) * edge;
      // Shifts y by 0 to 8 doubles, downwards when i % 4 is 0 or 1 and upwards otherwise. As 4 and
      // 9 share no factor, 36 successive values of i combine each shift with both directions and
      // both signs of x. For i = 7, x is negative and y moves up by 7.
      for (int k = 0; k < i % 9; ++k) y = std::nextafter(y, i % 4 < 2 ? 0.0 : 1e300);
      ys.push_back(y);
      xs.push_back(x);
    }
  }
  // Axis points and extreme ratios: 1e-300 / 1e300 is too small for a double and 1e300 / 2^-1074
  // too large, yet their angles are well defined. Both zeros appear as x because a kernel that
  // looks at the sign bit could treat −0.0 as a negative x.
  for (double x : {1.0, -1.0, 0.0, -0.0, 0x1p-1074, -0x1p-1074, 1e300, -1e300}) {
    for (double y : {0.0, 0x1p-1074, 1e-300, 1.0, 1e300}) {
      // The origin has no direction to measure. −0.0 == 0 is true, so this drops it for both
      // zeros.
      if (x == 0 && y == 0) continue;
      ys.push_back(y);
      xs.push_back(x);
    }
  }
  // Keeps the count even, as the loop over angle2 reads two points at a time. Both vectors grow
  // together, so ys[i] and xs[i] still name one point; the filler (1, 1) has the angle π/4.
  if (ys.size() % 2 != 0) ys.push_back(1.0), xs.push_back(1.0);
}

// Each `n`-lane call `wide(i, out)` over the points from i gives every lane the bits the two-lane
// call `two(i + k, out)` gives it; `at` names a point in a failure.
template <class Wide, class Two>
void expectWideLanesAsTwo(int n, std::size_t count, Wide wide, Two two,
                          const std::vector<double>& at) {
  // `w` holds one wide result, so n may be at most 16, the lane count of the AVX-512F build. It
  // must also be positive, or the outer loop would not advance, and even, as the inner loop fills
  // lanes in twos.
  double w[16], t[2];
  // Compares bytes, not values: == would accept 0.0 for −0.0 and reject a NaN against an identical
  // NaN, and the arc tangent list passed here contains both a NaN and −0.0.
  auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  // Takes whole groups of n, so a remainder shorter than n at the end is not compared. With n = 8
  // and i = 16, the pair k = 4 calls two(20, t), and its j = 1 checks lane 5 against point 21.
  for (std::size_t i = 0; i + n <= count; i += n) {
    wide(i, w);
    for (int k = 0; k < n; k += 2) {
      two(i + k, t);
      for (int j = 0; j < 2; ++j) {
        // ASSERT_TRUE leaves this function at the first mismatch, which keeps one defect from
        // printing a million failures and requires the void return type. It does not end the
        // calling test, so the caller checks HasFatalFailure() before comparing the next function.
        ASSERT_TRUE(same(w[k + j], t[j])) << "lane " << k + j << " of " << n << " at "
                                          << at[i + k + j];
      }
    }
  }
}

}  // namespace vector_math_check

// The largest errors allowed: the figures the fast path's bound takes for these functions.
// `lanes` is an expression giving the functions under test, or null where the processor cannot
// run them: then each test is skipped, saying why.
#define TAVREL_VECTOR_MATH_TESTS(Suite, lanes)                                            \
  TEST(Suite, SineAndCosineWithinTheirBoundOverTheDomain) {                               \
    using namespace vector_math_check;                                                    \
    const VectorMathLanes* f = (lanes);                                                   \
    if (f == nullptr) GTEST_SKIP() << NoLanesReason;                                      \
    Errors e;                                                                             \
    measureSinCos(*f, sinCosArguments(), e);                                              \
    std::printf("sin %.3f ulp at %a, cos %.3f ulp at %a\n", e.sin.ulps, e.sin.at,         \
                e.cos.ulps, e.cos.at);                                                    \
    EXPECT_LE(e.sin.ulps, tavrel::fast::FunctionUlps) << "sin at " << e.sin.at;           \
    EXPECT_LE(e.cos.ulps, tavrel::fast::FunctionUlps) << "cos at " << e.cos.at;           \
  }                                                                                       \
  TEST(Suite, ArcTangentWithinItsBoundOverTheDomain) {                                    \
    using namespace vector_math_check;                                                    \
    const VectorMathLanes* f = (lanes);                                                   \
    if (f == nullptr) GTEST_SKIP() << NoLanesReason;                                      \
    Errors e;                                                                             \
    measureAtan(*f, atanArguments(*f), e);                                                \
    std::printf("atan %.3f ulp at %a\n", e.atan.ulps, e.atan.at);                         \
    EXPECT_LE(e.atan.ulps, tavrel::fast::FunctionUlps) << "atan at " << e.atan.at;        \
  }                                                                                       \
  TEST(Suite, AngleWithinTheArcTangentsBoundOverTheHalfPlane) {                          \
    using namespace vector_math_check;                                                    \
    const VectorMathLanes* f = (lanes);                                                   \
    if (f == nullptr) GTEST_SKIP() << NoLanesReason;                                      \
    std::vector<double> ys, xs;                                                           \
    angleArguments(*f, ys, xs);                                                           \
    Worst w;                                                                              \
    double wy = 0;                                                                        \
    for (std::size_t i = 0; i + 1 < ys.size(); i += 2) {                                  \
      double a[2];                                                                        \
      f->angle2(&ys[i], &xs[i], a);                                                       \
      for (int k = 0; k < 2; ++k) {                                                       \
        const long double want = std::atan2(static_cast<long double>(ys[i + k]),         \
                                            static_cast<long double>(xs[i + k]));        \
        const double before = w.ulps;                                                     \
        w.take(ulpsOff(a[k], want), xs[i + k]);                                           \
        if (w.ulps != before) wy = ys[i + k];                                             \
      }                                                                                   \
    }                                                                                     \
    std::printf("angle %.3f ulp at (%a, %a)\n", w.ulps, w.at, wy);                        \
    EXPECT_LE(w.ulps, tavrel::fast::FunctionUlps) << "at (" << w.at << ", " << wy << ")";  \
    /* The axes and the reduction's ends: exactly 0, π/2 and π as the build rounds them. */ \
    const double y[2] = {0.0, 1.0}, x[2] = {-1.0, -0.0};                                  \
    double a[2];                                                                          \
    f->angle2(y, x, a);                                                                   \
    EXPECT_EQ(a[0], 0x1.921fb54442d18p+1);                                                \
    EXPECT_EQ(a[1], f->halfPiHigh);                                                       \
    const double y2[2] = {0.0, 1e-300}, x2[2] = {1.0, 1.0};                               \
    f->angle2(y2, x2, a);                                                                 \
    EXPECT_EQ(a[0], 0.0);                                                                 \
    EXPECT_EQ(a[1], 1e-300);                                                              \
  }                                                                                       \
  TEST(Suite, SmallArcTangentWithinOneUlpBelowOneHundredth) {                             \
    using namespace vector_math_check;                                                    \
    const VectorMathLanes* f = (lanes);                                                   \
    if (f == nullptr) GTEST_SKIP() << NoLanesReason;                                      \
    std::mt19937_64 rng(7);                                                               \
    std::uniform_real_distribution<double> x(-0.01, 0.01);                                \
    Worst w;                                                                              \
    for (int i = 0; i < 1000000; ++i) {                                                   \
      const double a[2] = {x(rng), std::ldexp(x(rng), -(i % 40))};                        \
      double got[2];                                                                      \
      f->smallAtan2(a, got);                                                              \
      for (int k = 0; k < 2; ++k)                                                         \
        w.take(ulpsOff(got[k], std::atan(static_cast<long double>(a[k]))), a[k]);         \
    }                                                                                     \
    EXPECT_LE(w.ulps, 1.0) << "at " << w.at;                                              \
  }                                                                                       \
  TEST(Suite, SmallSineAndCosineWithinTheirBoundBelowSevenHundredths) {                      \
    using namespace vector_math_check;                                                    \
    const VectorMathLanes* f = (lanes);                                                   \
    if (f == nullptr) GTEST_SKIP() << NoLanesReason;                                      \
    std::mt19937_64 rng(11);                                                              \
    std::uniform_real_distribution<double> x(-0.07, 0.07);                                \
    Worst ws, wc;                                                                         \
    for (int i = 0; i < 1000000; ++i) {                                                   \
      const double a[2] = {x(rng), std::ldexp(x(rng), -(i % 40))};                        \
      double s[2], c[2];                                                                  \
      f->smallSinCos2(a, s, c);                                                           \
      for (int k = 0; k < 2; ++k) {                                                       \
        const long double ak = a[k];                                                      \
        ws.take(ulpsOff(s[k], std::sin(ak)), a[k]);                                       \
        wc.take(ulpsOff(c[k], std::cos(ak)), a[k]);                                       \
      }                                                                                   \
    }                                                                                     \
    std::printf("small sin %.3f ulp at %a, cos %.3f ulp at %a\n", ws.ulps, ws.at, wc.ulps, \
                wc.at);                                                                   \
    EXPECT_LE(ws.ulps, 1.5) << "sin at " << ws.at;                                        \
    EXPECT_LE(wc.ulps, 1.5) << "cos at " << wc.at;                                        \
  }                                                                                       \
  TEST(Suite, WidestLanesGiveEachLaneTheBitsOfTwoLanes) {                                 \
    using namespace vector_math_check;                                                    \
    const VectorMathLanes* f = (lanes);                                                   \
    if (f == nullptr) GTEST_SKIP() << NoLanesReason;                                      \
    std::vector<double> xs = sinCosArguments();                                           \
    const double specials[] = {0.0, -0.0, std::nan(""), 0x1p-1074, -0x1p19, 0x1p19};      \
    xs.insert(xs.begin(), std::begin(specials), std::end(specials));                      \
    std::vector<double> ts = atanArguments(*f);                                           \
    ts.insert(ts.begin(), {std::nan(""), -0.0, 1e300, -1e300, 1.0 / 0.0, -1.0 / 0.0});    \
    const int n = f->wideLanes;                                                           \
    double ws[16], wc[16], s2[2], c2[2];                                                  \
    auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };    \
    for (std::size_t i = 0; i + n <= xs.size(); i += n) {                                 \
      f->sinCosWide(&xs[i], ws, wc);                                                      \
      for (int k = 0; k < n; k += 2) {                                                    \
        f->sinCos2(&xs[i + k], s2, c2);                                                   \
        for (int j = 0; j < 2; ++j) {                                                     \
          ASSERT_TRUE(same(ws[k + j], s2[j]) && same(wc[k + j], c2[j]))                   \
              << "lane " << k + j << " of " << n << " at " << xs[i + k + j];              \
        }                                                                                 \
      }                                                                                   \
    }                                                                                     \
    std::vector<double> ys, xs2;                                                          \
    angleArguments(*f, ys, xs2);                                                          \
    expectWideLanesAsTwo(                                                                 \
        n, ys.size(), [&](std::size_t i, double* a) { f->angleWide(&ys[i], &xs2[i], a); }, \
        [&](std::size_t i, double* a) { f->angle2(&ys[i], &xs2[i], a); }, xs2);          \
    if (HasFatalFailure()) return;                                                        \
    expectWideLanesAsTwo(                                                                 \
        n, ts.size(), [&](std::size_t i, double* a) { f->atanWide(&ts[i], a); },          \
        [&](std::size_t i, double* a) { f->atan2(&ts[i], a); }, ts);                     \
  }                                                                                       \
  TEST(Suite, ClockTimeEdgeDistanceWithinItsArithmetic) {                                 \
    const VectorMathLanes* f = (lanes);                                                   \
    if (f == nullptr) GTEST_SKIP() << vector_math_check::NoLanesReason;                   \
    std::mt19937_64 rng(13);                                                              \
    std::uniform_real_distribution<double> h(-1, 134), minute(0, 8040), off(-1e-9, 1e-9); \
    for (int i = 0; i < 1000000; ++i) {                                                   \
      /* Half the times within 1e-9 h of a half minute, where the distance is smallest. */  \
      const double a[2] = {h(rng), (std::floor(minute(rng)) + 0.5) / 60 + off(rng)};      \
      double d[2], e[2];                                                                  \
      f->clockTimeEdge2(a, d, e);                                                         \
      for (int k = 0; k < 2; ++k) {                                                       \
        if (a[k] < 0) {                                                                   \
          ASSERT_EQ(d[k], -1.0) << a[k];                                                  \
          continue;                                                                       \
        }                                                                                 \
        const long double want = tavrel::clockTimeEdgeDistance(a[k]);                     \
        ASSERT_LE(std::fabs(d[k] - want), e[k]) << a[k];                                  \
      }                                                                                   \
    }                                                                                     \
  }                                                                                       \
  TEST(Suite, SpecialArguments) {                                                         \
    const VectorMathLanes* f = (lanes);                                                   \
    if (f == nullptr) GTEST_SKIP() << vector_math_check::NoLanesReason;                   \
    const double inf = std::numeric_limits<double>::infinity();                           \
    const double infinities[2] = {inf, -inf}, nanAndMinusZero[2] = {std::nan(""), -0.0};  \
    const double zeroAndNan[2] = {0.0, std::nan("")};                                     \
    double a[2];                                                                          \
    f->atan2(infinities, a);                                                              \
    EXPECT_EQ(a[0], f->halfPiHigh);                                                       \
    EXPECT_EQ(a[1], -f->halfPiHigh);                                                      \
    f->atan2(nanAndMinusZero, a);                                                         \
    EXPECT_TRUE(std::isnan(a[0]));                                                        \
    EXPECT_TRUE(a[1] == 0 && std::signbit(a[1]));                                         \
    double sv[2], cv[2];                                                                  \
    f->sinCos2(zeroAndNan, sv, cv);                                                       \
    EXPECT_EQ(sv[0], 0.0);                                                                \
    EXPECT_EQ(cv[0], 1.0);                                                                \
    EXPECT_TRUE(std::isnan(sv[1]) && std::isnan(cv[1]));                                  \
  }
