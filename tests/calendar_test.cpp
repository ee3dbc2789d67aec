#include "calendar/day_numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace tavrel {
namespace {

// A calendar written only for this test: walks forward one day at a time.
struct WalkingDate {
  int year = 1, month = 1, day = 1;
  static bool leap(int y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }
  int monthDays() const {
    static const int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leap(year) ? 29 : Days[month - 1];
  }
  void next() {
    if (++day > monthDays()) {
      day = 1;
      if (++month > 12) {
        month = 1;
        ++year;
      }
    }
  }
};

constexpr double Ole00010101 = -693593;  // OLE date of 0001-01-01
constexpr long double Mjd00010101 = -678575;  // Modified Julian Date of 0001-01-01

TEST(DecodeDate, EveryDayFrom0001To9999MatchesAWalkingCalendar) {
  WalkingDate w;
  long double mjd = Mjd00010101;
  for (double ole = Ole00010101; w.year <= 9999; ole += 1, w.next(), mjd += 1) {
    CalendarDate c{};
    ASSERT_TRUE(decodeDate(ole, c)) << ole;
    ASSERT_EQ(c.year, w.year) << ole;
    ASSERT_EQ(c.month, w.month) << ole;
    ASSERT_EQ(c.day, w.day) << ole;
    // m0 + D is the MJD of 00:00 UT; the day numbers are on UTC+9.
    const DayNumbers d = dayNumbers(c);
    ASSERT_EQ(d.noonDayNumber, mjd + 0.125L) << ole;
    ASSERT_EQ(d.dayNumber, mjd - 0.375L) << ole;
  }
}

TEST(DecodeDate, TimeOfDayIsDroppedAfterRoundingToTheMillisecond) {
  struct Case { double date; std::uint16_t year, month, day; };
  const Case cases[] = {
      {36526.0, 2000, 1, 1},
      {45000.75, 2023, 3, 15},
      {45000.999999999, 2023, 3, 16},  // within half a millisecond of midnight
      {45000.99999, 2023, 3, 15},      // 0.86 ms before midnight
      {-1.25, 1899, 12, 28},           // a continuous count: 1899-12-28 18:00
      {0.0, 1899, 12, 30},
      {45351.0, 2024, 2, 29},
      {61.0, 1900, 3, 1},  // 1900-02-29 does not exist
      {60.0, 1900, 2, 28},
      {-693593.0, 1, 1, 1},
      {-693593.0 - 0.49 / 86400000, 1, 1, 1},  // 0.49 ms before 0001-01-01 rounds into it
      {2958465.0, 9999, 12, 31},
      {23242572.0, 65535, 12, 31},
  };
  for (const Case& c : cases) {
    CalendarDate d{};
    ASSERT_TRUE(decodeDate(c.date, d)) << c.date;
    EXPECT_EQ(d.year, c.year) << c.date;
    EXPECT_EQ(d.month, c.month) << c.date;
    EXPECT_EQ(d.day, c.day) << c.date;
  }
}

TEST(DecodeDate, RefusesDaysWithoutACalendarDate) {
  const double refused[] = {
      -693594.0 - 0.6 / 86400000,  // more than half a millisecond before day 0
      -693594.0,                             // day 0, which would decode to year 0
      -693593.5,                             // still day 0
      23242573.0,                            // 65536-01-01: the 16-bit year would wrap
      2146790054.0,                          // day count negative as a signed 32-bit number
      4294273702.0,                          // day count does not fit in 32 bits
      1e300,
      -1e300,
      std::numeric_limits<double>::infinity(),
      -std::numeric_limits<double>::infinity(),
      std::numeric_limits<double>::quiet_NaN(),
  };
  for (double date : refused) {
    CalendarDate d{7, 7, 7};
    EXPECT_FALSE(decodeDate(date, d)) << date;
    EXPECT_EQ(d.year, 7) << "untouched on failure";
  }
}

TEST(DayNumbers, TheDayCountIsTheFormulasInExtendedPrecisionForEveryYearAndMonth) {
  // The count as written: truncations of extended products, January and February counting as
  // months 13 and 14 of the year before.
  auto formula = [](int year, int month) {
    long double Y = month < 3 ? year - 1 : year, M = month < 3 ? month + 12 : month;
    return std::trunc(365.25L * Y) + std::trunc(0.0025L * Y) - std::trunc(0.01L * Y) +
           std::trunc(30.59L * (M - 2)) - 678912 + 1 + 0.5L - 0.375L;
  };
  for (int year = 1; year <= 65535; ++year) {
    for (int month = 1; month <= 12; ++month) {
      const DayNumbers d = dayNumbers({static_cast<std::uint16_t>(year),
                                       static_cast<std::uint16_t>(month), 1});
      ASSERT_EQ(d.noonDayNumber, formula(year, month)) << year << "-" << month;
    }
  }
}

// A day count and its calendar date's modified Julian day differ by one constant, on which the
// fast path's inputs take the day number without the calendar date: every day of the calendar.
TEST(DayNumbers, TheModifiedJulianDayIsTheDayCountShiftedForEveryDay) {
  for (std::uint32_t count = 1; count <= MaxDayCount; ++count) {
    CalendarDate date;
    calendarDateOf(count, date);
    ASSERT_EQ(modifiedJulianDay(date),
              static_cast<std::int64_t>(count) + ModifiedJulianDayOfDayCountZero)
        << date.year << "-" << date.month << "-" << date.day;
  }
}

TEST(DayNumbers, WorkedDates) {
  const DayNumbers y2000 = dayNumbers({2000, 1, 1});
  EXPECT_EQ(y2000.noonDayNumber, 51544.125L);
  EXPECT_EQ(y2000.dayNumber, 51543.625L);
  EXPECT_NEAR(static_cast<double>(y2000.decimalYear), 2000.0027397260273973, 1e-12);
  EXPECT_EQ(dayNumbers({1899, 12, 30}).dayNumber, 15018 - 0.375L);
  EXPECT_EQ(dayNumbers({1858, 11, 17}).dayNumber, -0.375L);
  // The decimal year restores January's calendar year after the March-based day count.
  EXPECT_NEAR(static_cast<double>(dayNumbers({2000, 2, 29}).decimalYear),
              2000 + 1.0 / 12 + 29.0 / 365, 1e-12);
  EXPECT_NEAR(static_cast<double>(dayNumbers({65535, 12, 31}).decimalYear),
              65535 + 11.0 / 12 + 31.0 / 365, 1e-9);
}

}  // namespace
}  // namespace tavrel
