// A day's inputs formed without the x87 unit against the extended computation's: the same
// doubles, but the precession angles and the mean anomaly within what the bound allows them,
// and the extended path left what they cannot decide.
#include "calendar/day_numbers.h"
#include "common/bit_pattern.h"
#include "day_cases.h"
#include "common/numeric.h"
#include "export/day.h"
#include "export/fp_guard.h"
#include "fast/double_double.h"
#include "fast/fast_sun.h"
#include "fast/inputs_without_x87.h"
#include "fast/kernel.h"
#include "moon/moon_age.h"
#include "sun/clock_time.h"
#include "sun/solar_constants.h"
#include "sun/solar_place.h"
#include "tavrel32.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

namespace tavrel {
namespace {

constexpr double U = 0x1p-53;

// The processor's FMA, which the inputs need; the call takes the extended inputs without it.
bool haveFma() { return fastIsa() != FastIsa::Sse2; }

// Runs `body` in the call's own floating-point environment.
template <class Body>
void inCallEnvironment(Body body) {
  CallerFpEnv caller;
  enterCallFpEnv(caller);
  body();
  leaveCallFpEnv(caller);
}

// One day both ways: false where the inputs without x87 do not apply. Fails the test where a
// value differs from the extended one by more than its allowance.
bool sameAsExtended(double date, double lon, double lat, const std::string& where) {
  fast::DayInputs fast;
  double fastMoon;
  const bool applied = fast::inputsWithoutX87(date, lon, lat, fast, fastMoon);
  clearFaultFlags();
  PreparedDay day;
  const bool prepared = prepareDay(date, lon, lat, day);
  if (!prepared) {
    EXPECT_FALSE(applied) << where << ": taken where the day does not decode";
    return false;
  }
  if (!applied) return false;
  const fast::DayInputs x = fast::dayInputs(day.days, day.lambda, day.phi);
  // The day before's sidereal time only where a search may reach it; elsewhere NaN.
  if (fast.lst0[0] >= 0 && std::fabs(fast.z) < 2) {
    EXPECT_TRUE(std::isnan(fast.lst0[1])) << where;
    fast.lst0[1] = x.lst0[1];
  }
  const double same[][2] = {{fast.lambda, x.lambda}, {fast.phi, x.phi},
                            {fast.dayNumber, x.dayNumber}, {fast.lst0[0], x.lst0[0]},
                            {fast.lst0[1], x.lst0[1]}, {fast.T0, x.T0},
                            {fast.T1, x.T1}, {fast.M1, x.M1},
                            {fastMoon, day.moonAge}};
  const char* names[] = {"lambda", "phi", "day number", "sidereal time", "the day before's",
                         "T0", "T1", "M1", "the Moon's age"};
  for (int k = 0; k < 9; ++k) {
    EXPECT_EQ(bitsOf(same[k][0]), bitsOf(same[k][1]))
        << where << ": " << names[k] << " " << same[k][0] << " against " << same[k][1];
  }
  // The precession angles: the definition's extended values within u·|angle| + 0.3u.
  const PrecessionAngles p = precessionAnglesAlone(day.days.decimalYear);
  const double fastAngles[] = {fast.zeta, fast.z, fast.theta};
  const long double angles[] = {p.zeta, p.z, p.theta};
  for (int k = 0; k < 3; ++k) {
    EXPECT_LE(std::fabs(fastAngles[k] - angles[k]), U * std::fabs(angles[k]) + 0.3L * U)
        << where << ": precession angle " << k;
  }
  // The mean anomaly: the definition's extended value at the day number within its rounding to
  // double and its own roundings there, 7·2^-64 of the terms' magnitudes, on the circle.
  const long double T = tropicalCenturies(day.days.dayNumber);
  const long double Mn = meanAnomaly(T);
  const long double terms = AnomalyPerCentury * std::fabs(T) - AnomalyAtB1950 +
                            AnomalyPerCenturySquared * T * T;
  long double apart = std::fabs(fast.Mn0 - Mn);
  if (apart > Pi) apart = std::fabs(apart - TwoPi);
  EXPECT_LE(apart, 2 * Pi * U + 7 * 0x1p-64L * terms) << where << ": the mean anomaly";
  return true;
}

TEST(InputsWithoutX87, EveryDayOfFourCenturiesAtThreeSitesGivesTheExtendedInputs) {
  if (!haveFma()) GTEST_SKIP() << "no FMA: the call forms its inputs in extended precision";
  struct Site {
    double lon, lat;
  };
  const Site sites[] = {{139.6917, 35.6895}, {-70.6693, -33.4489}, {15.6356, 78.2232}};
  inCallEnvironment([&] {
    for (const Site& s : sites) {
      int days = 0, applied = 0;
      // 1800-01-01 to 2200-12-31.
      for (double date = -36522; date <= 110209; date += 1) {
        ++days;
        applied += sameAsExtended(date, s.lon, s.lat, std::to_string(date));
        if (HasFailure()) return;
      }
      // Nearly every day takes them; the rest go through the extended inputs.
      EXPECT_GE(applied, days * 0.98) << s.lon << ", " << s.lat;
    }
  });
}

TEST(InputsWithoutX87, RandomDaysAndTimesOverTheWholeRangeGiveTheExtendedInputs) {
  if (!haveFma()) GTEST_SKIP() << "no FMA: the call forms its inputs in extended precision";
  std::mt19937_64 random(20261225);
  std::uniform_real_distribution<double> unit(0, 1);
  inCallEnvironment([&] {
    int days = 0, applied = 0;
    for (int i = 0; i < 200000 && !HasFailure(); ++i) {
      // Years 1 to 65535, whole dates and times of day; sites anywhere, whole degrees too.
      double date = -693593 + unit(random) * 23936165;
      if (i % 2 == 0) date = std::floor(date);
      double lon = unit(random) * 360 - 180, lat = unit(random) * 180 - 90;
      if (i % 5 == 0) lon = std::round(lon), lat = std::round(lat);
      if (lon == 0) lon = TAVREL32_DEFAULT_LONGITUDE;
      if (lat == 0) lat = TAVREL32_DEFAULT_LATITUDE;
      ++days;
      applied += sameAsExtended(date, lon, lat, std::to_string(date) + " " + std::to_string(lon) +
                                                    " " + std::to_string(lat));
    }
    EXPECT_GE(applied, days * 0.97);
  });
}

TEST(InputsWithoutX87, ItLeavesToTheExtendedPathWhatItCannotDecide) {
  if (!haveFma()) GTEST_SKIP() << "no FMA: the call forms its inputs in extended precision";
  struct Case {
    const char* name;
    double date, lon, lat;
    bool taken;
  };
  const Case cases[] = {
      {"a whole date", 45000, 139.7, 35.7, true},
      {"a time of day", 45000.25, 139.7, 35.7, true},
      {"within 10^-7 days of midnight, where the millisecond decides", 45000.99999999, 139.7,
       35.7, false},
      {"before 0001-01-01", -693594, 139.7, 35.7, false},
      {"past 65535-12-31", 23242573, 139.7, 35.7, false},
      {"NaN", std::nan(""), 139.7, 35.7, false},
      {"a longitude that may underflow", 45000, 1e-300, 35.7, false},
      {"a site at the bounds", 45000, 180, -90, true},
  };
  inCallEnvironment([&] {
    for (const Case& c : cases) {
      fast::DayInputs in;
      double moon;
      EXPECT_EQ(fast::inputsWithoutX87(c.date, c.lon, c.lat, in, moon), c.taken) << c.name;
      clearFaultFlags();
      // Either way the call gives what the extended path gives.
      double a1 = Kept, r1 = Kept, s1 = Kept, a2 = Kept, r2 = Kept, s2 = Kept;
      const int fastResult = computeDay(c.date, c.lon, c.lat, &a1, &r1, &s1);
      clearFaultFlags();
      PreparedDay day;
      int definitionResult = 0;
      if (prepareDay(c.date, c.lon, c.lat, day)) {
        a2 = day.moonAge;
        definitionResult = definitionSun(day, &r2, &s2);
      }
      clearFaultFlags();
      EXPECT_EQ(fastResult, definitionResult) << c.name;
      EXPECT_EQ(bitsOf(a1), bitsOf(a2)) << c.name;
      EXPECT_EQ(bitsOf(r1), bitsOf(r2)) << c.name;
      EXPECT_EQ(bitsOf(s1), bitsOf(s2)) << c.name;
    }
  });
}

// Every day's Moon's age, 0001-01-01 to 65535-12-31: the same double as the extended
// computation's, or left to it (the days it leaves are few).
TEST(InputsWithoutX87, TheMoonsAgeOfEveryDayIsTheExtendedOne) {
  if (!haveFma()) GTEST_SKIP() << "no FMA";
  inCallEnvironment([&] {
    std::uint32_t left = 0;
    for (std::uint32_t count = 1; count <= MaxDayCount; ++count) {
      CalendarDate date;
      calendarDateOf(count, date);
      const double noon = modifiedJulianDay(date) + 0.125;
      double age;
      if (!fast::moonAgeWithoutX87(noon, age)) {
        ++left;
        continue;
      }
      const double extended = moonAge(noon);
      if (bitsOf(age) != bitsOf(extended)) {
        ADD_FAILURE() << "day count " << count << ": " << age << " against " << extended;
        return;
      }
    }
    EXPECT_LT(left, MaxDayCount / 1000);
  });
}

// The roundings the inputs take as the x87 unit takes them: products of doubles, exact as
// pairs, rounded to extended (ties too), and extended values rounded once more to double.
TEST(DoubleDouble, RoundingsAreTheX87sWhereTheyAreCertain) {
  if (!haveFma()) GTEST_SKIP() << "no FMA";
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> unit(-1, 1);
  inCallEnvironment([&] {
    for (int i = 0; i < 1000000; ++i) {
      const double a = std::ldexp(unit(random), static_cast<int>(random() % 80) - 40);
      const double b = std::ldexp(unit(random), static_cast<int>(random() % 80) - 40);
      const fast::Pair exact = fast::twoProduct(a, b);
      fast::Pair rounded;
      ASSERT_TRUE(fast::roundedToExtended(exact, 0, rounded)) << a << " " << b;
      const long double x87 = static_cast<long double>(a) * b;
      ASSERT_EQ(static_cast<long double>(rounded.hi) + rounded.lo, x87) << a << " " << b;
      double nearest;
      if (fast::nearestDoubleOfExtended(exact, 0, nearest)) {
        ASSERT_EQ(bitsOf(nearest), bitsOf(static_cast<double>(x87))) << a << " " << b;
      }
    }
    // Exact ties between extended values go to the even one, as the x87 unit's do; within the
    // stated error of a tie nothing is taken.
    // Above 2^63 extended values lie 1 apart, below it 1/2.
    const double big = 0x1p63;
    struct Case {
      double low;
      bool tie;
    };
    const Case cases[] = {{0.5, true}, {1.5, true}, {2.5, true}, {-0.5, false}, {-1.5, false},
                          {-0.25, true}};
    for (const Case& c : cases) {
      fast::Pair rounded;
      ASSERT_TRUE(fast::roundedToExtended({big, c.low}, 0, rounded)) << c.low;
      const long double x87 = static_cast<long double>(big) + c.low;
      EXPECT_EQ(static_cast<long double>(rounded.hi) + rounded.lo, x87) << c.low;
      EXPECT_EQ(fast::roundedToExtended({big, c.low}, 0x1p-40, rounded), !c.tie) << c.low;
    }
  });
}

// Hours and minutes of a day, encoded by one division as the fast path encodes them, and the
// Moon's age in tenths of a day: the same doubles as the extended sums and products.
TEST(EncodingsWithoutX87, AreTheExtendedOnesForEveryHourMinuteAndTenth) {
  inCallEnvironment([] {
  for (int hour = 0; hour <= 25; ++hour) {
    for (int minute = 0; minute < 60; ++minute) {
      ASSERT_EQ(bitsOf((hour * 100 + minute) / 100.0), bitsOf(encodeHoursAndMinutes(hour, minute)))
          << hour << ":" << minute;
    }
  }
  for (int k = -300; k <= 300; ++k) {
    ASSERT_EQ(bitsOf(k / 10.0), bitsOf(static_cast<double>(k * 0.1L))) << k;
  }
  EXPECT_EQ(bitsOf(-0.0 / 10), bitsOf(static_cast<double>(-0.0L * 0.1L)));
  });
}

}  // namespace
}  // namespace tavrel
