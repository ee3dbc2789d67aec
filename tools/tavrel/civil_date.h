// Proleptic Gregorian dates and their OLE Automation day numbers, for the command-line tool.
#pragma once

namespace tavrel_cli {

struct CivilDate {
  int year;
  int month;
  int day;
};

constexpr int MinYear = 1;
constexpr int MaxYear = 9999;

bool isLeapYear(int year);
int daysInMonth(int year, int month);

// Days since 1899-12-30 (the OLE Automation day count), and back.
long oleDayOf(const CivilDate& date);
CivilDate civilDateOf(long oleDay);

// 0 is Sunday.
int weekdayOf(long oleDay);

// Today in UTC+9, as an OLE day.
long todayInUtcPlus9();

}  // namespace tavrel_cli
