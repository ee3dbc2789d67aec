/*
 * Converts between calendar dates and OLE day numbers by integer arithmetic. Both directions pass
 * through a day count from 0000-03-01, split into 400-year eras of equal length, so oleDayOf and
 * civilDateOf must share the epoch and the month formula to stay inverses.
 */
#include "tavrel/civil_date.h"

#include <ctime>

namespace tavrel_cli {
namespace {

// Days from 0000-03-01 to 1899-12-30 in the day count below.
constexpr long OleEpochDays = 693899;
constexpr long DaysPer400Years = 146097;

}  // namespace

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
  static const int Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : Days[month - 1];
}

// Days counted from 0000-03-01 with March-based years, so that the leap day ends the year.
long oleDayOf(const CivilDate& date) {
  const long y = date.month <= 2 ? date.year - 1 : date.year;  // y >= 0 for years from 1
  const long m = date.month <= 2 ? date.month + 9 : date.month - 3;  // March is 0
  // The fraction is the days before month m: 0 for March, 31 for April, 61 for May.
  const long dayOfYear = (153 * m + 2) / 5 + date.day - 1;
  const long era = y / 400;
  const long yearOfEra = y - era * 400;
  const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * DaysPer400Years + dayOfEra - OleEpochDays;
}

CivilDate civilDateOf(long oleDay) {
  const long z = oleDay + OleEpochDays;  // >= 0 for dates from 0000-03-01
  const long era = z / DaysPer400Years;
  const long dayOfEra = z - era * DaysPer400Years;
  // With the leap days taken out, 365 divides evenly: an era's last day, 146096, becomes 145999
  // and stays in year 399.
  const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const long m = (5 * dayOfYear + 2) / 153;
  CivilDate d;
  d.day = static_cast<int>(dayOfYear - (153 * m + 2) / 5 + 1);
  d.month = static_cast<int>(m < 10 ? m + 3 : m - 9);
  d.year = static_cast<int>(yearOfEra + era * 400 + (d.month <= 2 ? 1 : 0));
  return d;
}

// The added 7 keeps days before the epoch from a negative result: -1 gives 5, a Friday.
int weekdayOf(long oleDay) {
  // 1899-12-30 was a Saturday.
  return static_cast<int>(((oleDay % 7) + 7 + 6) % 7);
}

long todayInUtcPlus9() {
  constexpr long SecondsPerDay = 86400;
  constexpr long UtcPlus9 = 9 * 3600;
  constexpr long OleDayOf1970Jan01 = 25569;
  // Shifting before the division makes the date change at 15:00 UTC, midnight in UTC+9.
  const long seconds = static_cast<long>(std::time(nullptr)) + UtcPlus9;
  return seconds / SecondsPerDay + OleDayOf1970Jan01;
}

}  // namespace tavrel_cli
