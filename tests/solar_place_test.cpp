/*
 * Follows the Sun's place from an instant to its right ascension and declination, checking the
 * steps against worked numbers. An instant gives the orbit's elements, these give the eccentric
 * anomaly, and the two together give the geocentric vector; solarPlace takes the same instant with
 * the precession angles of the date's year. Two further tests cover angles outside one turn, on
 * the way in and in the result.
 */
#include "sun/solar_place.h"

#include "calendar/day_numbers.h"
#include "common/numeric.h"

#include <gtest/gtest.h>

namespace tavrel {
namespace {

// 2000-01-01 06:00 UTC+9.
constexpr long double Tau2000Jan01At6 = 51543.875L;

// Uses EXPECT because an ASSERT cannot return from a function that yields a value.
PrecessionAngles precessionOn(double oleDate) {
  CalendarDate c{};
  EXPECT_TRUE(decodeDate(oleDate, c));
  return precessionAngles(dayNumbers(c).decimalYear);
}

TEST(SolarPlace, WorkedInstant2000Jan01At6) {
  const EarthOrbit o = earthOrbit(Tau2000Jan01At6);
  EXPECT_NEAR(static_cast<double>(o.e), 0.01670913, 5e-9);
  EXPECT_NEAR(static_cast<double>(o.Mn), 6.2293480, 5e-8);

  int passes = 0;
  const long double E = eccentricAnomaly(o.e, o.Mn, &passes);
  EXPECT_EQ(passes, 3);
  EXPECT_NEAR(static_cast<double>(E), 6.2284336, 5e-8);

  const Vec3 R = geocentricSun(o, E);
  EXPECT_NEAR(static_cast<double>(R.x), 0.1546110, 5e-8);
  EXPECT_NEAR(static_cast<double>(R.y), -0.8909522, 5e-8);
  EXPECT_NEAR(static_cast<double>(R.z), -0.3862774, 5e-8);

  const SolarPlace sun = solarPlace(Tau2000Jan01At6, precessionOn(36526));
  EXPECT_NEAR(static_cast<double>(sun.alpha), 4.8974293, 5e-8);
  EXPECT_NEAR(static_cast<double>(sun.delta), -0.4028462, 5e-8);
  EXPECT_NEAR(static_cast<double>(sun.r), 0.9833161, 5e-8);
  EXPECT_NEAR(static_cast<double>(sun.p), 4.3323e-5, 5e-10);
  EXPECT_NEAR(static_cast<double>(sun.s), 0.0047186, 5e-8);
}

TEST(SolarPlace, NegativeMeanAnomalyBefore1950GivesTheSameSun) {
  // 1900-06-01 06:00 UTC+9: Mn is negative, yet the Sun is where Mn + 2π puts it.
  const long double tau = 15172.875L;
  const EarthOrbit o = earthOrbit(tau);
  ASSERT_LT(o.Mn, 0);
  // With Mn between -2π and 0, one added turn makes it positive, so the second run starts from the
  // ordinary range.
  ASSERT_GT(o.Mn, -TwoPi);
  EarthOrbit shifted = o;
  shifted.Mn = o.Mn + TwoPi;
  const Vec3 a = geocentricSun(o, eccentricAnomaly(o.e, o.Mn));
  const Vec3 b = geocentricSun(shifted, eccentricAnomaly(shifted.e, shifted.Mn));
  EXPECT_NEAR(static_cast<double>(a.x), static_cast<double>(b.x), 1e-12);
  EXPECT_NEAR(static_cast<double>(a.y), static_cast<double>(b.y), 1e-12);
  EXPECT_NEAR(static_cast<double>(a.z), static_cast<double>(b.z), 1e-12);
}

TEST(SolarPlace, RightAscensionIsNotReducedAfterPrecession) {
  // Just after the March equinox the precessed angle q is near 2π, so q + z passes 2π after 1950;
  // just before it, q is near 0 and a negative z (before 1950) takes α below 0.
  struct Case { const char* name; double oleDate; long double lowest, highest; };
  // The bounds leave about one degree beyond the turn: α may pass 2π or fall below 0, and reducing
  // it to one turn would fail both cases.
  const Case cases[] = {
      {"2100-03-21 12:00", 73130, TwoPi, TwoPi + 0.0168L},
      {"1800-03-20 12:00", -36444, -0.0168L, 0},
  };
  for (const Case& c : cases) {
    CalendarDate d{};
    ASSERT_TRUE(decodeDate(c.oleDate, d));
    const DayNumbers days = dayNumbers(d);
    // Half a day past the date's day number is the noon named in the case.
    const SolarPlace sun = solarPlace(days.dayNumber + 0.5L, precessionAngles(days.decimalYear));
    EXPECT_GT(sun.alpha, c.lowest) << c.name;
    EXPECT_LT(sun.alpha, c.highest) << c.name;
  }
}

}  // namespace
}  // namespace tavrel
