// The library's clock times as instants: SYUTUBOTU gives hours + minutes/100 of UTC+9, counted
// from the midnight of the day asked for (below 0 or above 24 on the day before or after).
#pragma once

#include "almanac/calendar.h"
#include "almanac/site.h"

#include <chrono>
#include <cmath>

namespace tavrel_almanac {

// A ClockTime (hours + minutes/100) as signed minutes: hours and minutes carry the same sign.
inline long clockMinutes(double clockTime) {
  const double hours = std::trunc(clockTime);
  return static_cast<long>(hours) * 60 + std::lround((clockTime - hours) * 100);
}

// The instant of a clock time the library gave for its day `libraryDay` (an OLE day).
inline std::chrono::sys_seconds instantOf(long libraryDay, double clockTime) {
  using namespace std::chrono;
  return sys_seconds{sysDaysOf(libraryDay)} + minutes{clockMinutes(clockTime)} -
         minutes{LibraryUtcOffsetMinutes};
}

}  // namespace tavrel_almanac
