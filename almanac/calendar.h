// The tool's calendar: proleptic Gregorian dates and their OLE Automation day numbers (days since
// 1899-12-30), on the standard library's calendar types.
#pragma once

#include <chrono>
#include <cstdint>

namespace tavrel_almanac {

struct CivilDate {
  int year;
  int month;
  int day;
};

// The years the tool takes.
constexpr int MinYear = 1;
constexpr int MaxYear = 9999;

// Day 0 of the OLE count.
constexpr std::chrono::sys_days OleEpoch{std::chrono::year{1899} / 12 / 30};

inline std::chrono::sys_days sysDaysOf(long oleDay) { return OleEpoch + std::chrono::days{oleDay}; }

// Day 0 of the Modified Julian Date, the scale of the solar model and of ERFA's dates.
constexpr std::chrono::sys_days MjdEpoch{std::chrono::year{1858} / 11 / 17};

// Seconds since the OLE epoch, 64 bits: they pass 2^31 in 1968.
inline std::int64_t oleSecondsOf(std::chrono::sys_seconds t) {
  return (t - std::chrono::sys_seconds{OleEpoch}).count();
}

// Seconds since the OLE epoch as read on some clock: the date and the seconds after its
// midnight.
struct DateAndSecond {
  long date;  // an OLE day
  long second;
};
inline DateAndSecond dateAndSecond(std::int64_t oleSeconds) {
  std::int64_t date = oleSeconds / 86400;
  if (oleSeconds % 86400 < 0) --date;
  return {static_cast<long>(date), static_cast<long>(oleSeconds - date * 86400)};
}

inline int daysInMonth(int year, int month) {
  using namespace std::chrono;
  const year_month_day_last last{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} / std::chrono::last};
  return static_cast<int>(static_cast<unsigned>(last.day()));
}

inline long oleDayOf(const CivilDate& d) {
  using namespace std::chrono;
  const sys_days date{year{d.year} / month{static_cast<unsigned>(d.month)} /
                      day{static_cast<unsigned>(d.day)}};
  return static_cast<long>((date - OleEpoch).count());
}

inline CivilDate civilDateOf(long oleDay) {
  const std::chrono::year_month_day d{sysDaysOf(oleDay)};
  return {static_cast<int>(d.year()), static_cast<int>(static_cast<unsigned>(d.month())),
          static_cast<int>(static_cast<unsigned>(d.day()))};
}

// 0 is Sunday.
inline int weekdayOf(long oleDay) {
  return static_cast<int>(std::chrono::weekday{sysDaysOf(oleDay)}.c_encoding());
}

// Today in UTC+9, as an OLE day.
inline long todayInUtcPlus9() {
  using namespace std::chrono;
  const sys_days today = floor<days>(system_clock::now() + hours{9});
  return static_cast<long>((today - OleEpoch).count());
}

}  // namespace tavrel_almanac
