// tavrel32_days against SYUTUBOTU, day for day: the same bits, results and untouched slots, for
// the shared cases (a site per day), runs of days at one site (polar days and nights, odd counts
// that leave a day alone in its group), and the arguments it refuses.
#include "tavrel32.h"

#include "day_cases.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct Days {
  std::vector<double> dates, lons, lats, ages, rises, sets;
  std::vector<int> results;
  explicit Days(std::size_t n)
      : dates(n), lons(n), lats(n), ages(n, Kept), rises(n, Kept), sets(n, Kept), results(n, -7) {}
  int run(int siteCount) {
    return tavrel32_days(static_cast<int>(dates.size()), dates.data(), lons.data(), lats.data(),
                         siteCount, ages.data(), rises.data(), sets.data(), results.data());
  }
};

// Each day against its own SYUTUBOTU call, with the same pre-filled slots; the count returned is
// the number of days that gave 1.
void expectDayForDay(Days& d, int siteCount) {
  const int succeeded = d.run(siteCount);
  int expected = 0;
  for (std::size_t i = 0; i < d.dates.size(); ++i) {
    const std::size_t s = siteCount == 1 ? 0 : i;
    double age = Kept, rise = Kept, set = Kept;
    const int r = SYUTUBOTU(d.dates[i], d.lons[s], d.lats[s], &age, &rise, &set);
    expected += r;
    ASSERT_EQ(d.results[i], r) << "day " << i << " date " << d.dates[i];
    ASSERT_EQ(bitsOf(d.ages[i]), bitsOf(age)) << "day " << i;
    ASSERT_EQ(bitsOf(d.rises[i]), bitsOf(rise)) << "day " << i;
    ASSERT_EQ(bitsOf(d.sets[i]), bitsOf(set)) << "day " << i;
  }
  EXPECT_EQ(succeeded, expected);
}

TEST(Days, EverySharedCaseInOneCallGivesSyutubotusBits) {
  const std::size_t n = sizeof DayCases / sizeof DayCases[0];
  Days d(n);
  for (std::size_t i = 0; i < n; ++i) {
    d.dates[i] = DayCases[i].date, d.lons[i] = DayCases[i].longitude,
    d.lats[i] = DayCases[i].latitude;
  }
  expectDayForDay(d, static_cast<int>(n));
}

TEST(Days, RunsOfDaysAtOneSiteGiveSyutubotusBits) {
  struct Site {
    double lon, lat;
  };
  // Tokyo; Tromsø (polar day and night); near the South Pole; the default site; a western site
  // with times past 24. Odd and even lengths.
  for (const Site site : {Site{139.6917, 35.6895}, Site{18.95, 69.65}, Site{-60, -88.5},
                          Site{0, 0}, Site{-122.4, 37.8}}) {
    for (const std::size_t length : {1, 2, 3, 366, 731}) {
      Days d(length);
      for (std::size_t i = 0; i < length; ++i) d.dates[i] = 43831 + static_cast<double>(i) * 1.5;
      d.lons[0] = site.lon, d.lats[0] = site.lat;
      SCOPED_TRACE(testing::Message() << site.lon << " " << site.lat << " x" << length);
      expectDayForDay(d, 1);
    }
  }
}

// Batches where a day could wrongly take what it shares with its neighbour: the site values when
// only the latitude matches, the sidereal time of "the day before" from the day after (dates
// descending, repeated, apart), a group whose retry succeeds falling through to the definition
// too. Each day must still be SYUTUBOTU's, and the count its successes.
TEST(Days, NeighbouringDaysShareOnlyWhatTheyShare) {
  struct Batch {
    const char* name;
    std::vector<double> dates, lons, lats;
  };
  const double nearZero = 1e-310;  // a latitude whose day the fast path refuses and retries
  const Batch batches[] = {
      {"SameLatitudeOtherLongitude", {43, 44}, {30, -0.1276}, {51.5072, 51.5072}},
      {"DescendingAtLondon", {45, 44, 43, 42}, {-0.1276}, {51.5072}},
      {"RepeatedAndApart", {44, 44, 43, 100, 99, 99}, {-0.1276}, {51.5072}},
      {"RetriedGroupBetweenTokyos", {44003, 44004, 44005, 44186},
       {139.6917, 139.6917, 139.6917, 139.6917}, {35.6895, nearZero, nearZero, 35.6895}},
  };
  for (const Batch& b : batches) {
    SCOPED_TRACE(b.name);
    Days d(b.dates.size());
    d.dates = b.dates;
    for (std::size_t i = 0; i < b.lons.size(); ++i) d.lons[i] = b.lons[i], d.lats[i] = b.lats[i];
    expectDayForDay(d, static_cast<int>(b.lons.size()));
  }
}

TEST(Days, OutputsMayBeTheInputArraysThemselves) {
  // Each day's date is read before its moon age overwrites it.
  std::vector<double> dates{36526, 44003, 44186, NaN, 44004}, rises(5, Kept), sets(5, Kept);
  const std::vector<double> original = dates;
  const double lon = 139.6917, lat = 35.6895;
  ASSERT_EQ(tavrel32_days(5, dates.data(), &lon, &lat, 1, dates.data(), rises.data(),
                          sets.data(), nullptr),
            4);
  for (std::size_t i = 0; i < dates.size(); ++i) {
    double age = Kept, rise = Kept, set = Kept;
    SYUTUBOTU(original[i], lon, lat, &age, &rise, &set);
    EXPECT_EQ(bitsOf(dates[i]), bitsOf(i == 3 ? original[i] : age)) << i;
    EXPECT_EQ(bitsOf(rises[i]), bitsOf(rise)) << i;
    EXPECT_EQ(bitsOf(sets[i]), bitsOf(set)) << i;
  }
}

TEST(Days, UnusableArgumentsStoreNothingAndGiveZero) {
  double date = 36526, lon = 0, lat = 0, age = Kept, rise = Kept, set = Kept;
  int result = -7;
  double dates2[2] = {36526, 36527};
  struct Call {
    const char* what;
    int count, siteCount;
    const double *dates, *lons;
    double* ages;
  };
  for (const Call& c : {Call{"count 0", 0, 1, &date, &lon, &age},
                        Call{"negative count", -1, 1, &date, &lon, &age},
                        Call{"site count neither 1 nor count", 2, 3, dates2, &lon, &age},
                        Call{"site count 0", 2, 0, dates2, &lon, &age},
                        Call{"no dates", 1, 1, nullptr, &lon, &age},
                        Call{"no longitudes", 1, 1, &date, nullptr, &age},
                        Call{"no moon ages", 1, 1, &date, &lon, nullptr}}) {
    EXPECT_EQ(tavrel32_days(c.count, c.dates, c.lons, &lat, c.siteCount, c.ages, &rise, &set,
                            &result),
              0)
        << c.what;
    EXPECT_EQ(age, Kept) << c.what;
    EXPECT_EQ(rise, Kept) << c.what;
    EXPECT_EQ(result, -7) << c.what;
  }
}

}  // namespace
