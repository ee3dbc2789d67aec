// A caller that has unmasked invalid, zero-divide and overflow with feenableexcept (as Delphi
// hosts do) gets 0 for every kind of fault, not a SIGFPE, and its exception state back.
#include "tavrel32.h"

#include "day_cases.h"

#include <gtest/gtest.h>

#include <cfenv>

namespace {

// Underflow and inexact stay masked: ordinary rounding raises inexact, so trapping it would stop
// almost any calculation.
constexpr int Trapped = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

TEST(CallerTraps, EveryFaultGivesZeroWithExceptionsUnmasked) {
  struct Case { const char* name; double date, longitude, latitude; };
  const Case faults[] = {
      {"NaNLongitude", 36526, NaN, 0},
      {"NaNLatitude", 36526, 0, NaN},
      {"PolarNight", 44186, 0, 70},
      {"PolarDay", 44003, 0, 70},
      {"Pole", 36526, 0, 90},
      {"LatitudeUnderflowsDividesByZero", 36526, 10, 5e-324},
      {"NaNDate", NaN, 0, 0},
      {"InfiniteDate", -Inf, 0, 0},
      {"DateBefore0001", -700000, 0, 0},
      {"DateTooLargeForTheDayCount", 1e300, 0, 0},
      {"Year65536", 23242573, 0, 0},
  };
  for (const Case& c : faults) {
    double age = Kept, rise = Kept, set = Kept;
    // Flags are sticky, so they are cleared first; whatever is set after the call then comes from
    // the call itself.
    std::feclearexcept(FE_ALL_EXCEPT);
    feenableexcept(Trapped);
    const int result = SYUTUBOTU(c.date, c.longitude, c.latitude, &age, &rise, &set);
    // The mask and the flags are read before fedisableexcept, which would otherwise leave 0 here
    // instead of Trapped.
    const int enabled = fegetexcept();
    const int raised = std::fetestexcept(FE_ALL_EXCEPT);
    // Traps go off before the checks, so the test's own arithmetic and the next case's setup run
    // masked.
    fedisableexcept(FE_ALL_EXCEPT);
    EXPECT_EQ(result, 0) << c.name;
    EXPECT_EQ(enabled, Trapped) << c.name;
    EXPECT_EQ(raised, 0) << c.name << ": the call's own flags reached the caller";
  }
}

TEST(CallerTraps, EveryCaseGivesTheSameBitsWithExceptionsUnmasked) {
  for (const DayCase& c : DayCases) {
    double age0 = Kept, rise0 = Kept, set0 = Kept;
    // The reference run, with traps masked: the loop's end masks them again for the next case.
    const int result0 = SYUTUBOTU(c.date, c.longitude, c.latitude, &age0, &rise0, &set0);
    double age = Kept, rise = Kept, set = Kept;
    feenableexcept(Trapped);
    const int result = SYUTUBOTU(c.date, c.longitude, c.latitude, &age, &rise, &set);
    fedisableexcept(FE_ALL_EXCEPT);
    EXPECT_EQ(result, result0) << c.name;
    // Bits rather than values: == would take -0.0 for 0.0 and fail a NaN against itself.
    EXPECT_EQ(bitsOf(age), bitsOf(age0)) << c.name;
    EXPECT_EQ(bitsOf(rise), bitsOf(rise0)) << c.name;
    EXPECT_EQ(bitsOf(set), bitsOf(set0)) << c.name;
  }
}

}  // namespace
