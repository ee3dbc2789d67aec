// Instants written as UTC dates and times, for the tests of the tool's clock.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace {

inline std::chrono::sys_seconds utc(int y, unsigned mo, unsigned d, int h = 0, int mi = 0,
                                    int s = 0) {
  using namespace std::chrono;
  return sys_seconds{sys_days{year{y} / month{mo} / day{d}}} + hours{h} + minutes{mi} +
         seconds{s};
}

// "2038-03-14T07:00:00Z", for failure messages.
inline std::string isoText(std::chrono::sys_seconds t) {
  using namespace std::chrono;
  const sys_days d = floor<days>(t);
  const year_month_day ymd{d};
  const long long s = (t - sys_seconds{d}).count();
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02lld:%02lld:%02lldZ", int(ymd.year()),
                unsigned(ymd.month()), unsigned(ymd.day()), s / 3600, s / 60 % 60, s % 60);
  return buf;
}

}  // namespace
