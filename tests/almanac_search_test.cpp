// The almanac's search for crossings and its ΔT, on quantities whose zeros are known exactly.
#include "almanac/crossings.h"
#include "almanac/delta_t.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace {

using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;
using std::chrono::sys_seconds;
using tavrel_almanac::Crossing;
using tavrel_almanac::Span;
using tavrel_almanac::crossingsOf;
using tavrel_almanac::passagesOf;

constexpr double Pi = 3.14159265358979323846;
constexpr double Day = 86400;

const sys_seconds T0{std::chrono::sys_days{std::chrono::year{2020} / 6 / 1}};

double secondsAfterT0(sys_seconds t) { return static_cast<double>((t - T0).count()); }

// An altitude of a daily cycle whose highest point, at `peak` seconds after T0, lies `above`
// radians above the horizon: a cosine of amplitude `amplitude` about a mean that puts it so.
struct Cycle {
  double peak, amplitude, above;
  double operator()(sys_seconds t) const {
    return amplitude * std::cos(2 * Pi * (secondsAfterT0(t) - peak) / Day) - amplitude + above;
  }
  // the two crossings around the peak, seconds after T0
  double halfWidth() const {
    return std::acos(1 - above / amplitude) / (2 * Pi) * Day;
  }
};

struct GrazingCase {
  const char* name;
  double peak;      // seconds after T0
  double minutesUp; // how long the cycle stays above zero
};

// Appearances of a few minutes to a few hours, with the peak between samples, on a sample and
// next to either end of the span: both crossings are found, each within a second.
TEST(Crossings, FindEveryGrazingAppearanceWhereverItPeaks) {
  const GrazingCase cases[] = {
      {"ThreeMinutesBetweenSamples", 10.3 * 3600, 3},
      {"TwoMinutesOnASample", 10 * 3600, 2},
      {"FourMinutesNextToTheStart", 0.2 * 3600, 4},
      {"FourMinutesNextToTheEnd", 23.9 * 3600, 4},
      {"FiveHours", 15.55 * 3600, 300},
  };
  const std::vector<Span> day{{T0, T0 + hours{24}}};
  for (const GrazingCase& c : cases) {
    const double amplitude = 0.3;  // radians, a latitude's daily swing
    const double half = c.minutesUp * 60 / 2;
    const double above = amplitude * (1 - std::cos(2 * Pi * half / Day));
    const Cycle f{c.peak, amplitude, above};
    const std::vector<Crossing> found = crossingsOf(day, hours{1}, f);
    ASSERT_EQ(found.size(), 2u) << c.name;
    EXPECT_TRUE(found[0].rising) << c.name;
    EXPECT_FALSE(found[1].rising) << c.name;
    EXPECT_NEAR(secondsAfterT0(found[0].at), c.peak - f.halfWidth(), 1.0) << c.name;
    EXPECT_NEAR(secondsAfterT0(found[1].at), c.peak + f.halfWidth(), 1.0) << c.name;
  }
}

TEST(Crossings, KeepOnlyTheSpansOwnAndNothingWhereNoneIs) {
  const Cycle f{12 * 3600, 0.3, 0.2};  // up for about 13.7 hours around noon
  // two spans of a date the clock showed twice; the crossing of each is its own
  const std::vector<Span> twice{{T0 + hours{5}, T0 + hours{8}}, {T0 + hours{16}, T0 + hours{20}}};
  const std::vector<Crossing> found = crossingsOf(twice, hours{1}, f);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_TRUE(found[0].rising);
  EXPECT_FALSE(found[1].rising);
  // a quantity that stays below: no crossing, however close it comes (1e-6 rad)
  const Cycle low{12 * 3600, 0.3, -1e-6};
  EXPECT_TRUE(crossingsOf({{T0, T0 + hours{24}}}, hours{1}, low).empty());
  // an empty set of spans (a skipped date)
  EXPECT_TRUE(crossingsOf({}, hours{1}, f).empty());
}

TEST(Crossings, PassagesAreTheUpperOnesAndNotTheWrap) {
  // an hour angle turning once in 24 h, 0 at 09:00
  const auto hourAngle = [](sys_seconds t) {
    double h = 2 * Pi * (secondsAfterT0(t) - 9 * 3600) / Day;
    h = std::fmod(h, 2 * Pi);
    if (h > Pi) h -= 2 * Pi;
    if (h <= -Pi) h += 2 * Pi;
    return h;
  };
  const std::vector<sys_seconds> found = passagesOf({{T0, T0 + hours{48}}}, minutes{20}, hourAngle);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_NEAR(secondsAfterT0(found[0]), 9 * 3600, 1.0);
  EXPECT_NEAR(secondsAfterT0(found[1]), 33 * 3600, 1.0);
}

// Espenak and Meeus's polynomials at the epochs of their pieces, where the published values are
// the constant terms, and between.
TEST(DeltaT, PublishedValuesAndNoJumpAtTheJoints) {
  struct Value { double year, seconds; };
  const Value published[] = {{1600, 120.0}, {1700, 8.83}, {1800, 13.72}, {1860, 7.62},
                             {1900, -2.79}, {1920, 21.20}, {1950, 29.07}, {1975, 45.45},
                             {2000, 63.86}, {1000, 1574.2}, {0, 10583.6}};
  for (const Value& v : published) {
    EXPECT_NEAR(tavrel_almanac::deltaTOfYear(v.year), v.seconds, 1e-9) << v.year;
  }
  // observed, for a sense of the fit: 1990 56.86 s, 2010 66.07 s (the fit 0.6 s high)
  EXPECT_NEAR(tavrel_almanac::deltaTOfYear(1990), 56.86, 0.1);
  EXPECT_NEAR(tavrel_almanac::deltaTOfYear(2010), 66.07, 1.0);
  for (double joint : {-500.0, 500.0, 1600.0, 1700.0, 1800.0, 1860.0, 1900.0, 1920.0, 1941.0,
                       1961.0, 1986.0, 2005.0, 2050.0, 2150.0}) {
    EXPECT_NEAR(tavrel_almanac::deltaTOfYear(joint - 1e-9), tavrel_almanac::deltaTOfYear(joint), 0.3)
        << joint;
  }
  // the instant's year: 2000-01-01 is 2000.0
  EXPECT_NEAR(tavrel_almanac::deltaT(sys_seconds{std::chrono::sys_days{std::chrono::year{2000} / 1 / 1}}),
              63.86, 1e-6);
}

}  // namespace
