#include "calendar/day_numbers.h"

#include "common/numeric.h"

namespace tavrel {
namespace {

constexpr long double DaysFromDayZeroTo1899Dec30 = 693594.0L;  // OLE day 0 is day count 693594
constexpr long double MillisecondsPerDayL = 86400000.0L;
constexpr std::uint64_t MillisecondsPerDay = 86400000;
constexpr long double Int64Limit = 9223372036854775808.0L;  // 2^63

// Days in each 400-, 100-, 4- and 1-year cycle of the Gregorian calendar.
constexpr std::uint32_t DaysPer400Years = 146097;
constexpr std::uint32_t DaysPer100Years = 36524;
constexpr std::uint32_t DaysPer4Years = 1461;
constexpr std::uint32_t DaysPerYear = 365;

// The three tests are combined by arithmetic, not in turn: in a table of varied dates, a branch
// on each would often be mispredicted.
bool isLeapYear(std::uint32_t year) {
  return ((year % 4 == 0) & (year % 100 != 0)) | (year % 400 == 0);
}

// Days of the year before the first of each month, in a common year and in a leap year.
constexpr std::uint16_t MonthStarts[2][12] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335}};

}  // namespace

bool decodeDate(double date, CalendarDate& out) {
  // Milliseconds since the start of the day before 0001-01-01, rounded to nearest, ties to even.
  const long double ms = std::rint((date + DaysFromDayZeroTo1899Dec30) * MillisecondsPerDayL);
  if (!(ms >= 0.0L && ms < Int64Limit)) return false;  // NaN, infinite, before day 0 or too large

  // The day count is the quotient of an unsigned 64- by 32-bit division; it must fit in 32 bits
  // (a date of 4294273702 or more does not). Day 0 and counts past 65535-12-31 have no 16-bit
  // calendar date: the year would wrap, so they are refused rather than decoded to nonsense.
  const std::uint64_t dayCount =
      static_cast<std::uint64_t>(integralToInt64(ms)) / MillisecondsPerDay;
  if (dayCount == 0 || dayCount > MaxDayCount) return false;
  calendarDateOf(static_cast<std::uint32_t>(dayCount), out);
  return true;
}

void calendarDateOf(std::uint32_t dayCount, CalendarDate& out) {
  std::uint32_t r = dayCount - 1;  // days since 0001-01-01
  std::uint32_t year = 1 + 400 * (r / DaysPer400Years);
  r %= DaysPer400Years;

  std::uint32_t q = r / DaysPer100Years;  // 0..4; 4 only on the last day of a 400-year cycle
  r %= DaysPer100Years;
  if (q == 4) {
    q = 3;
    r += DaysPer100Years;
  }
  year += 100 * q;

  year += 4 * (r / DaysPer4Years);
  r %= DaysPer4Years;

  q = r / DaysPerYear;  // 0..4; 4 only on 31 December of a leap year
  r %= DaysPerYear;
  if (q == 4) {
    q = 3;
    r += DaysPerYear;
  }
  year += q;

  // The month: the last whose first day is not after day r of the year.
  const std::uint16_t* const starts = MonthStarts[isLeapYear(year) ? 1 : 0];
  std::uint32_t month = r / 32 + 1;  // never past the month, at most one before it
  // One more where day r is on or past the next month's first day: by arithmetic, as above.
  const std::uint32_t next = month < 12 ? month : 11;
  month += static_cast<std::uint32_t>(month < 12) & static_cast<std::uint32_t>(r >= starts[next]);
  r -= starts[month - 1];

  out.year = static_cast<std::uint16_t>(year);
  out.month = static_cast<std::uint16_t>(month);
  out.day = static_cast<std::uint16_t>(r + 1);
}

std::int32_t modifiedJulianDay(const CalendarDate& date) {
  // January and February count as months 13 and 14 of the year before; year >= 1, so no wrap.
  std::int32_t y = date.year, m = date.month;
  if (m < 3) {
    m = m + 12;
    y = y - 1;
  }
  // Int(365.25·Y) + Int(0.0025·Y) − Int(0.01·Y) + Int(30.59·(M − 2)) − 678912 + D in extended
  // precision. Each product is positive and each truncation equals the integer quotient taken
  // here, for every year and month a date decodes to (365.25·Y is exact; the other three are
  // tested for all): the same integers, without four truncations each waiting on a branch.
  return 1461 * y / 4 + y / 400 - y / 100 + 3059 * (m - 2) / 100 - 678912 + date.day;
}

DayNumbers dayNumbers(const CalendarDate& date) {
  const long double Y = date.year;
  const long double M = date.month;
  const long double D = date.day;
  DayNumbers out;
  // 12:00 UTC+9 is 03:00 UT: the sum of integers and eighths is exact.
  out.noonDayNumber = static_cast<long double>(modifiedJulianDay(date)) + 0.5L - 0.375L;
  out.dayNumber = out.noonDayNumber - 0.5L;
  out.decimalYear = (M - 1) * (1.0L / 12) + Y + D * (1.0L / 365);
  return out;
}

}  // namespace tavrel
