#include "sun/search_rule.h"
#include "sun/sun_events.h"

#include "calendar/day_numbers.h"
#include "common/numeric.h"
#include "export/fp_guard.h"
#include "fast/clock_time_edges.h"
#include "clock_time_edge_distance.h"
#include "sun/clock_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "day_cases.h"

namespace tavrel {
namespace {

// Default site, radians as the entry point holds them.
const double DefaultLambda = static_cast<double>(139.55716666666666667 / DegPerRad);
const double DefaultPhi = static_cast<double>(35.997472222222222222 / DegPerRad);

SunSearchInputs inputsFor(double oleDate, double lambda, double phi) {
  CalendarDate c{};
  EXPECT_TRUE(decodeDate(oleDate, c));
  const DayNumbers d = dayNumbers(c);
  return sunSearchInputs(d.dayNumber, lambda, phi, precessionAngles(d.decimalYear));
}

// A search in a clean floating-point environment, as the entry point runs it.
int guardedSearch(const SunSearchInputs& in, SunEvent event, double* slot) {
  CallerFpEnv caller;
  enterCallFpEnv(caller);
  const int passes = searchEvent(in, event, slot);
  leaveCallFpEnv(caller);
  return passes;
}

TEST(SunEvents, FirstSunrisePassOn2000Jan01AtTheDefaultSite) {
  const SunSearchInputs in = inputsFor(36526, DefaultLambda, DefaultPhi);
  EXPECT_NEAR(static_cast<double>(in.lst0[0]), 1.8178234, 5e-8);
  const SunEventPass pass = sunEventPass(in, SunEvent::Sunrise, 6.0L);
  EXPECT_NEAR(static_cast<double>(pass.cH), 0.3095890, 5e-8);
  EXPECT_NEAR(static_cast<double>(pass.H0), 1.2560356, 5e-8);
  EXPECT_NEAR(static_cast<double>(pass.dH), 0.0210188, 5e-8);
  EXPECT_NEAR(static_cast<double>(pass.X), 3.6203749, 5e-8);
  EXPECT_NEAR(pass.h, 6.8664393, 5e-8);
}

TEST(SunEvents, SearchesSettleOn2000Jan01AtTheDefaultSite) {
  const SunSearchInputs in = inputsFor(36526, DefaultLambda, DefaultPhi);
  // Sunrise passes: 6.8664393, 6.8689321, 6.8689392; sunset: 16.6347542, 16.6303152, 16.6303008.
  double rise = -1, set = -1;
  EXPECT_EQ(guardedSearch(in, SunEvent::Sunrise, &rise), 3);
  EXPECT_NEAR(rise, 6.8689392, 5e-8);
  EXPECT_EQ(guardedSearch(in, SunEvent::Sunset, &set), 3);
  EXPECT_NEAR(set, 16.6303008, 5e-8);
}

TEST(SunEvents, UnsettledSearchStopsAfterElevenPasses) {
  // 1973-02-05 at longitude 10, latitude 66: the sunset flips between about 23.99 and 0.12 hours.
  const SunSearchInputs in =
      inputsFor(26700, static_cast<double>(10 / DegPerRad), static_cast<double>(66 / DegPerRad));
  double set = -1;
  EXPECT_EQ(guardedSearch(in, SunEvent::Sunset, &set), 11);
  EXPECT_EQ(encodeClockTime(set), 0.07);
}

TEST(SunEvents, PolarNightFaultsOnTheFirstPassAndLeavesTheSlot) {
  const SunSearchInputs in =
      inputsFor(44186, DefaultLambda, static_cast<double>(70 / DegPerRad));  // 2020-12-21
  double rise = 123.25;
  EXPECT_EQ(guardedSearch(in, SunEvent::Sunrise, &rise), 0);
  EXPECT_EQ(rise, 123.25);
}

TEST(SunEvents, OnlyATrialTimePast24HoursRunsOnTheDayBefore) {
  const SunSearchInputs in = inputsFor(36526, DefaultLambda, DefaultPhi);
  struct Case { long double t; int dayBefore; };
  const Case cases[] = {{23.999L, 0}, {24.0L, 0}, {24.0L + 1e-15L, 1}, {26.0L, 1}};
  for (const Case& c : cases) {
    for (SunEvent event : {SunEvent::Sunrise, SunEvent::Sunset}) {
      EXPECT_EQ(sunEventPass(in, event, c.t).dayBefore, c.dayBefore)
          << static_cast<double>(c.t);
    }
  }
}

TEST(EncodeClockTime, RoundsToTheNearestMinuteWithoutWrappingTheHour) {
  struct Case { const char* name; double hours, encoded; };
  const Case cases[] = {
      {"WorkedSunrise", 6.8689392, 6.52},
      {"WorkedSunset37.8MinutesRoundsUp", 16.6303008, 16.38},
      {"JustBelowHalfMinuteRoundsDown", 6 + 30.49 / 60, 6.30},
      {"JustAboveHalfMinuteRoundsUp", 6 + 30.51 / 60, 6.31},
      {"CarryIntoTheNextHour", 5 + 59.7 / 60, 6.00},
      {"CarryTo24NotWrapped", 23 + 59.75 / 60, 24.00},
      {"Midnight", 0.0, 0.0},
      {"AboveTwentyFour", 26 + 4.2 / 60, 26.04},
      {"NegativeTruncatesBothParts", -5.4773, -5.28},
      {"NegativeNeverRoundsUp", -(1 + 59.9 / 60), -1.59},
      // Exact binary fractions of an hour whose minutes end in exactly half a minute.
      {"ExactlyHalfAMinuteRoundsDown", 6.125, 6.07},          // 6:07:30
      {"ExactlyHalfAMinuteLateInTheDay", 23.875, 23.52},      // 23:52:30
  };
  for (const Case& c : cases) EXPECT_EQ(encodeClockTime(c.hours), c.encoded) << c.name;
}

}  // namespace
}  // namespace tavrel

namespace tavrel {
namespace {

// The encoding's edges against the encoding itself: within its distance from the nearest edge
// a time encodes as it does, and a little beyond it on one side or the other it does not.
TEST(ClockTimeEdgeDistance, IsTheDistanceToWhereTheEncodingChanges) {
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> hours(-30, 30), nearZero(-0.02, 0.02);
  for (int i = 0; i < 200000; ++i) {
    const double h = (i % 4 == 0) ? nearZero(rng) : hours(rng);
    const double d = static_cast<double>(clockTimeEdgeDistance(h));
    ASSERT_GT(d, 0) << h;
    const double code = encodeClockTime(h);
    // A few units in the last place of h to spare, so that h ± them is not rounded across.
    const double spare = 8 * (std::nextafter(std::fabs(h), INFINITY) - std::fabs(h));
    const double inside = d - spare, outside = d + spare;
    if (inside <= 0) continue;
    EXPECT_EQ(bitsOf(encodeClockTime(h - inside)), bitsOf(code)) << h;  // -0 is not 0
    EXPECT_EQ(bitsOf(encodeClockTime(h + inside)), bitsOf(code)) << h;
    EXPECT_TRUE(bitsOf(encodeClockTime(h - outside)) != bitsOf(code) ||
                bitsOf(encodeClockTime(h + outside)) != bitsOf(code))
        << "no edge at " << d << " h from " << h;
  }
}

// The fast path's encoding of its accepted times, by integer and double arithmetic, against the
// encoding itself: on random times of the day, and on times just clear of each kind of edge
// (half a minute past a whole minute on either side, and a whole minute and a whole hour, which
// are none), down to the least distance the fast path accepts.
TEST(EncodeClearClockTime, IsTheEncodingAwayFromItsEdges) {
  std::mt19937_64 rng(17);
  std::uniform_real_distribution<double> hours(0, 134), unit(0, 1);
  for (int i = 0; i < 400000; ++i) {
    double h = hours(rng);
    if (i % 2 == 1) {
      // Near an edge (or a non-edge) of a random minute, 2.7e-12 h to 1e-3 h away.
      const double minute = std::floor(h * 60);
      const double offsets[] = {0.5, 0.0, 1.0};
      const double away = std::ldexp(2.7e-12, static_cast<int>(unit(rng) * 28));
      h = (minute + offsets[i % 3]) / 60 + (unit(rng) < 0.5 ? -away : away);
      if (h < 0 || static_cast<double>(clockTimeEdgeDistance(h)) < 2.7e-12) continue;
    }
    ASSERT_EQ(bitsOf(encodeClearClockTime(h)), bitsOf(encodeClockTime(h))) << h;
  }
}

}  // namespace
}  // namespace tavrel
