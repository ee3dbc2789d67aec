#include "common/numeric.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace tavrel {
namespace {

bool sameBits(long double a, long double b) {
  // The 80 bits of the value; the padding of the type is not compared.
  return std::memcmp(&a, &b, 10) == 0;
}

// Int is truncation toward zero, the sign of a zero kept, in every rounding mode the x87 unit can
// be in: halves (which round to even), values just beside integers, negative values whose
// integer part is 0, the largest magnitudes, infinities.
TEST(Int, TruncatesTowardZeroInEveryRoundingMode) {
  std::vector<long double> xs = {0.0L, 0.3L, 0.5L, 0.7L, 1.0L, 1.5L, 2.5L, 3.5L, 1e18L,
                                 9223372036854775807.5L, 18446744073709551615.0L, 1e30L,
                                 std::numeric_limits<long double>::infinity(),
                                 std::numeric_limits<long double>::denorm_min()};
  std::mt19937_64 rng(3);
  std::uniform_real_distribution<double> wide(-40, 40);
  for (int i = 0; i < 20000; ++i) {
    const long double x = std::ldexp(static_cast<long double>(wide(rng)), i % 64);
    xs.push_back(x);
    xs.push_back(std::nextafter(std::trunc(x), 0.0L));
    xs.push_back(std::nextafter(std::trunc(x) + 1, 0.0L));
  }
  const std::size_t positive = xs.size();
  for (std::size_t i = 0; i < positive; ++i) xs.push_back(-xs[i]);
  for (const int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    ASSERT_EQ(std::fesetround(mode), 0);
    for (const long double x : xs) {
      const long double got = Int(x), want = std::trunc(x);
      if (!sameBits(got, want)) {
        std::fesetround(FE_TONEAREST);
        FAIL() << "mode " << mode << ": Int(" << x << ") = " << got << ", not " << want;
      }
    }
  }
  std::fesetround(FE_TONEAREST);
  EXPECT_TRUE(std::isnan(Int(std::numeric_limits<long double>::quiet_NaN())));
}

}  // namespace
}  // namespace tavrel
