// The caller's OLE Automation date turned into a calendar date and the day counts on the UTC+9
// scale that the Moon and Sun computations rest on.
#pragma once

#include <cstdint>

namespace tavrel {

// Proleptic Gregorian date; year 1..65535, month 1..12, day 1..31.
struct CalendarDate {
  std::uint16_t year;
  std::uint16_t month;
  std::uint16_t day;
};

// Day counts of one calendar day, UTC+9.
struct DayNumbers {
  long double noonDayNumber;  // Modified Julian Date of 12:00 UTC+9 (MJD of 00:00 UT + 0.125)
  long double dayNumber;      // Modified Julian Date of 00:00 UTC+9 (MJD of 00:00 UT - 0.375)
  long double decimalYear;    // year + (month - 1)/12 + day/365
};

// Day counts (days since the day before 0001-01-01) that decode to a real date: 1 is 0001-01-01,
// MaxDayCount is 65535-12-31, the last day a 16-bit year can hold.
constexpr std::uint32_t MaxDayCount = 23936166;

// Decodes an OLE Automation date (days since 1899-12-30, read as one continuous count, so -1.25
// is 1899-12-28 18:00) into its calendar day; the value is first rounded to the nearest
// millisecond, so a time within half a millisecond of midnight belongs to the next day.
// Returns false, leaving `out` untouched, for NaN, infinities and every value whose day lies
// outside 0001-01-01 .. 65535-12-31.
bool decodeDate(double date, CalendarDate& out);

// The modified Julian day of day count 0: a day count plus it is the modified Julian day that
// modifiedJulianDay gives for the count's calendar date.
constexpr std::int32_t ModifiedJulianDayOfDayCountZero = -678576;

// The calendar day of a day count from 1 to MaxDayCount.
void calendarDateOf(std::uint32_t dayCount, CalendarDate& out);

// The Modified Julian Date of 00:00 UT of a decoded date.
std::int32_t modifiedJulianDay(const CalendarDate& date);

// The day counts of a decoded date.
DayNumbers dayNumbers(const CalendarDate& date);

}  // namespace tavrel
