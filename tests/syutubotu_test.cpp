#include "tavrel32.h"

#include "day_cases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>

// Test names and failure messages show a case by its name.
void PrintTo(const DayCase& c, std::ostream* os) { *os << c.name; }

namespace {

// Bit for bit: each output is the double nearest k/10 or H + m/100, or the caller's value; an
// unpinned one must at least have been written.
void expectOutput(double actual, double expected, const char* what) {
  if (bitsOf(expected) == bitsOf(Unpinned)) {
    EXPECT_NE(bitsOf(actual), bitsOf(Kept)) << what << " was not written";
    EXPECT_TRUE(std::isfinite(actual)) << what;
  } else {
    EXPECT_EQ(bitsOf(actual), bitsOf(expected)) << what << " " << actual;
  }
}

class Day : public testing::TestWithParam<DayCase> {};

TEST_P(Day, GivesExactlyTheExpectedOutputsAndStoresNothingElse) {
  const DayCase& c = GetParam();
  double age = Kept, rise = Kept, set = Kept;
  ASSERT_EQ(SYUTUBOTU(c.date, c.longitude, c.latitude, &age, &rise, &set), c.result);
  expectOutput(age, c.moonAge, "moon age");
  expectOutput(rise, c.sunrise, "sunrise");
  expectOutput(set, c.sunset, "sunset");
}

INSTANTIATE_TEST_SUITE_P(Cases, Day, testing::ValuesIn(DayCases),
                         [](const testing::TestParamInfo<DayCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(Syutubotu, NullOutputPointerFailsAndStoresNothing) {
  double a = Kept, b = Kept;
  EXPECT_EQ(SYUTUBOTU(36526, 0, 0, nullptr, &a, &b), 0);
  EXPECT_EQ(SYUTUBOTU(36526, 0, 0, &a, nullptr, &b), 0);
  EXPECT_EQ(SYUTUBOTU(36526, 0, 0, &a, &b, nullptr), 0);
  EXPECT_EQ(a, Kept);
  EXPECT_EQ(b, Kept);
}

TEST(Syutubotu, TimeOfDayNeverChangesTheOutputs) {
  // Fractions across a month, up to 0.86 ms before the next midnight.
  for (double day = 44000; day < 44030; ++day) {
    double a0, r0, s0;
    ASSERT_EQ(SYUTUBOTU(day, 0, 0, &a0, &r0, &s0), 1);
    for (double fraction : {0.25, 0.5, 0.999, 0.99999}) {
      double a, r, s;
      ASSERT_EQ(SYUTUBOTU(day + fraction, 0, 0, &a, &r, &s), 1);
      EXPECT_EQ(bitsOf(a), bitsOf(a0)) << day + fraction;
      EXPECT_EQ(bitsOf(r), bitsOf(r0)) << day + fraction;
      EXPECT_EQ(bitsOf(s), bitsOf(s0)) << day + fraction;
    }
  }
}

TEST(Syutubotu, SucceedsWithOneOrFailsWithZeroOverAWideSweep) {
  // Any site and date: exactly 0 or 1, and on success the moon age and times are in range.
  int successes = 0;
  for (double date = -693593; date < 2958465; date += 9973.7) {
    for (double lat = -89.5; lat < 90; lat += 17.9) {
      for (double lon = -179.5; lon < 180; lon += 47.3) {
        double a = Kept, r = Kept, s = Kept;
        const int result = SYUTUBOTU(date, lon, lat, &a, &r, &s);
        ASSERT_TRUE(result == 0 || result == 1);
        if (result == 0) continue;
        ++successes;
        ASSERT_GE(a, -29.3);
        ASSERT_LE(a, 29.4);
        ASSERT_GT(r, -24);
        ASSERT_LT(r, 48);
        ASSERT_GT(s, -24);
        ASSERT_LT(s, 48);
      }
    }
  }
  EXPECT_GT(successes, 1000);
}

}  // namespace
