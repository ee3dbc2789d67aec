#include "moon/moon_age.h"

#include "calendar/day_numbers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tavrel {
namespace {

double ageOn(double oleDate) {
  CalendarDate c{};
  EXPECT_TRUE(decodeDate(oleDate, c));
  return moonAge(dayNumbers(c).noonDayNumber);
}

TEST(MoonAge, KnownDays) {
  struct Case { const char* name; double date, age; };
  const Case cases[] = {
      {"2000-01-01", 36526, 24.0},
      {"2000-06-21", 36698, 18.8},
      {"2020-06-21", 44003, 0.3},
      {"2020-12-21", 44186, 6.1},
      {"1899-12-03", -27, 0.4},   // the last day on which the elongation is positive
      {"1899-12-02", -28, -0.6},  // negative, truncated toward zero
  };
  for (const Case& c : cases) EXPECT_EQ(ageOn(c.date), c.age) << c.name;
}

TEST(MoonAge, IsAlwaysTheDoubleNearestAWholeNumberOfTenths) {
  // Over ten thousand consecutive days: the nearest double to k/10, k in 0..294 from 1899-12-03
  // on and -293..0 before; a product formed in double arithmetic misses it for many ages.
  int seen[295] = {};
  for (double date = -4000; date < 40000; date += 4.4) {
    const double age = ageOn(date);
    const double k = std::nearbyint(age * 10);
    ASSERT_EQ(age, k / 10) << date;  // correctly rounded: the nearest double
    if (date >= -27) {
      ASSERT_GE(k, 0) << date;
      ASSERT_LE(k, 294) << date;
      ++seen[static_cast<int>(k)];
    } else {
      ASSERT_LE(k, 0) << date;
      ASSERT_GE(k, -293) << date;
    }
  }
  EXPECT_GT(seen[294], 0) << "29.4 is reached";
  EXPECT_GT(seen[0], 0) << "0.0 is reached";
}

TEST(MoonAge, ATruncatedNegativeAgeKeepsItsSign) {
  // Before 1899-12-03 the age is truncated toward zero: the first hours after each new Moon give
  // -0.0, never +0.0, as the truncation of a negative number does.
  int zeros = 0;
  for (double date = -3700; date < -27; ++date) {
    const double age = ageOn(date);
    if (age == 0) {
      ++zeros;
      EXPECT_TRUE(std::signbit(age)) << date;
    }
  }
  EXPECT_GT(zeros, 0);
}

}  // namespace
}  // namespace tavrel
