// Days, sites and faults with the exact outputs every build of the library must give, shared by
// the Linux tests and the Windows test host. Each output slot is pre-filled with Kept; a case
// that expects Kept expects the slot untouched. Unpinned marks a value that an unsettled search
// leaves: it depends on the last bits of the x87 sine and arc tangent, so it is required to be
// written, and to be the same in every build on one processor, but is not fixed here.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>

constexpr double Kept = -1234.5;
constexpr double Unpinned = -4321.5;

struct DayCase {
  const char* name;
  double date, longitude, latitude;
  int result;
  double moonAge, sunrise, sunset;
};

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// clang-format off
const DayCase DayCases[] = {
    // Worked days; Tokyo before 1968-05-24 keeps the truncated sidereal time (6.47, not 6.51).
    {"DefaultSite2000Jan01", 36526, 0, 0, 1, 24.0, 6.52, 16.38},
    {"DefaultSiteGivenExplicitly", 36526, 139.55716666666666667, 35.997472222222222222, 1, 24.0, 6.52, 16.38},
    {"Tokyo2020Jun21", 44003, 139.6917, 35.6895, 1, 0.3, 4.26, 19.00},
    {"Tokyo2020Dec21", 44186, 139.6917, 35.6895, 1, 6.1, 6.47, 16.32},
    {"Tokyo1967Jan01TruncatedSiderealTime", 24473, 139.6917, 35.6895, 1, 19.5, 6.47, 16.34},
    {"London1900Feb12SunsetAbove24", 44, -0.1276, 51.5072, 1, 12.3, 16.17, 26.04},
    {"NewYork2020Jun21", 44003, -74.006, 40.7128, 1, 0.3, 18.25, 9.31},
    // Grazing days: times outside 0..24, an unsettled search ended by the pass limit.
    {"GrazingSunriseNegative2000Jun21", 36698, 10, 66.56058, 1, 18.8, -5.28, Unpinned},
    {"SunsetFlipsAtMidnight1973Feb05", 26700, 10, 66.0, 1, 2.2, 17.02, 0.07},
    // Near the poles within weeks of an equinox the searches wander (the limb correction is many
    // radians): inputs where an earlier fast path gave other bits than the definition.
    {"NearPoleSunriseOneMinuteLater1960Sep22", 22181, 16.1729793228269, 89.45, 1, 1.4, 0.02, 12.03},
    {"NearPoleNegativeSunriseWholeMinute1994Mar21", 34414, 78.39853895559928, -89.69, 1, 8.7, -13.11, 7.53},
    {"NearPoleSunsetSearchFaults1957Sep24", 21087, 108.08719991020726, 89.578417640725, 0, 0.0, 0.49, Unpinned},
    {"NearPoleSunriseHourCarry1937Mar20", 13594, -40.2057574988905, -89.53955348632654, 1, 7.8, 6.00, 41.01},
    {"NearPoleBothSettle2165Sep03", 97037, 142.1523565365626, -82.4677071823294, 1, 26.8, 4.55, 14.28},
    {"NearPoleSunset9799Apr06", 2885148, -174.53524405955466, -81.69511721883643, 1, 6.6, 6.12, 17.25},
    // Latitudes so small that only extended precision keeps cH non-zero and sH/cH finite.
    {"TinyLatitudeNeedsExtendedRange", 36526, 10, 1e-310, 1, 24.0, 14.19, 2.27},
    {"SmallestLatitudeNotUnderflowing", 36526, 10, 1.43e-322, 1, 24.0, 14.19, 2.27},
    // Site bounds and fallbacks: 0, -0, beyond the bounds and infinities take the default site.
    {"Latitude67StillRises2020Jun01", 43983, 0, 67, 1, 9.8, 0.19, 23.08},
    {"TimeOfDayDropped", 45000.75, 0, 0, 1, 22.7, 5.54, 17.49},
    {"WholeDay", 45000, 0, 0, 1, 22.7, 5.54, 17.49},
    {"LongitudeBound180Used", 44003, 180, 35, 1, 0.3, 1.46, 16.17},
    {"LongitudeBoundMinus180Used", 44003, -180, 35, 1, 0.3, 1.46, 16.17},
    {"Longitude180_0001Defaults", 36526, 180.0001, 0, 1, 24.0, 6.52, 16.38},
    {"LongitudeMinus180_0001Defaults", 36526, -180.0001, 0, 1, 24.0, 6.52, 16.38},
    {"LongitudeInfinityDefaults", 36526, Inf, 0, 1, 24.0, 6.52, 16.38},
    {"LongitudeMinusInfinityDefaults", 36526, -Inf, 0, 1, 24.0, 6.52, 16.38},
    {"NegativeZeroDefaults", 36526, -0.0, -0.0, 1, 24.0, 6.52, 16.38},
    {"Latitude90_0001Defaults", 36526, 0, 90.0001, 1, 24.0, 6.52, 16.38},
    {"LatitudeMinusInfinityDefaults", 36526, 0, -Inf, 1, 24.0, 6.52, 16.38},
    {"LongitudeZeroLatitudeGiven", 44003, 0, 51.5, 1, 0.3, 3.24, 20.03},
    {"UnderflowedLongitudeIsGreenwich", 44003, 5e-324, 51.5, 1, 0.3, 12.43, 5.21},
    {"TinyLongitudeNearGreenwich", 44003, 1e-300, 51.5, 1, 0.3, 12.43, 5.21},
    {"MoonAgeNegativeBefore1899Dec03", -28, 0, 0, 1, -0.6, 6.30, 16.24},
    {"MoonAgePositiveFrom1899Dec03", -27, 0, 0, 1, 0.4, 6.31, 16.24},
    // Date limits.
    {"FirstDay0001Jan01", -693593, 0, 0, 1, -10.1, 6.55, 16.40},
    {"Day9999Dec31", 2958465, 0, 0, 1, 28.5, 7.13, 17.09},
    {"LastDay65535Dec31", 23242572, 0, 0, 1, 29.3, 99.09, 110.19},
    // Faults before anything is stored.
    {"NaNLongitude", 36526, NaN, 0, 0, Kept, Kept, Kept},
    {"NaNLatitude", 36526, 0, NaN, 0, Kept, Kept, Kept},
    {"NaNDate", NaN, 0, 0, 0, Kept, Kept, Kept},
    {"InfiniteDate", Inf, 0, 0, 0, Kept, Kept, Kept},
    {"DateBefore0001", -693594.5, 0, 0, 0, Kept, Kept, Kept},
    {"DayZero", -693594, 0, 0, 0, Kept, Kept, Kept},
    {"Year65536", 23242573, 0, 0, 0, Kept, Kept, Kept},
    {"DayCountPast32Bits", 4294273702.0, 0, 0, 0, Kept, Kept, Kept},
    // Faults in the searches: the moon age stays; sunrise stays when only the sunset fails;
    // an interrupted search leaves its last pass in decimal hours.
    {"NorthPole", 36526, 0, 90, 0, 24.0, Kept, Kept},
    {"SouthPole", 36526, 0, -90, 0, 24.0, Kept, Kept},
    {"PolarDay2020Jun21", 44003, 0, 70, 0, 0.3, Kept, Kept},
    {"PolarNight2020Dec21", 44186, 0, 70, 0, 6.1, Kept, Kept},
    {"UnderflowedLatitudeDividesByZero", 36526, 10, 5e-324, 0, 24.0, Kept, Kept},
    {"UnderflowedLatitude1_4e_322", 36526, 10, 1.4e-322, 0, 24.0, Kept, Kept},
    {"SunsetFaultsAfterSunrise", 36880, 10, 66.5665, 0, 23.6, Unpinned, Kept},
    {"SunsetInterrupted", 36880, 10, -66.5650, 0, 23.6, 2.58, Unpinned},
    {"SunriseInterrupted", 36880, 10, 66.5674, 0, 23.6, Unpinned, Kept},
};
// clang-format on

constexpr int DayCaseCount = static_cast<int>(sizeof DayCases / sizeof DayCases[0]);

// The queries every build is compared on: the table above, then a spread of days (1818 to 2182)
// and sites (every longitude, latitudes -89 to 89, polar ones among them). The same doubles on
// every platform, in the same order.
constexpr int SpreadCount = 2000;
constexpr int SharedQueryCount = DayCaseCount + SpreadCount;

struct Query {
  const char* name;
  double date, longitude, latitude;
};

inline Query sharedQuery(int i) {
  if (i < DayCaseCount) {
    return {DayCases[i].name, DayCases[i].date, DayCases[i].longitude, DayCases[i].latitude};
  }
  const int k = i - DayCaseCount;
  return {"spread", -30000.0 + k * 66.7, -179.0 + (k * 37 % 359), -89.0 + (k * 53 % 179)};
}

// Outputs are compared bit for bit.
inline std::uint64_t bitsOf(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}
