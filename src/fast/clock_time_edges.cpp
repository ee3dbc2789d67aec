#include "fast/clock_time_edges.h"

#include "sun/clock_time.h"

#include <cstdint>

namespace tavrel {

namespace {
// Up to this many whole hours, the encoding H + m·0.01 as the extended sum rounds it is the
// double nearest (100·H + m)/100 (tested for every such hour and minute), taken by one
// division without the x87 unit.
constexpr std::int32_t MostHoursByDivision = 25;
}  // namespace

double encodeClearClockTime(double hours) {
  // Truncation of a double to an integer is exact, and so is the fraction it leaves; the
  // minutes, rounded once to double, lie within 2^-53·hours·60 of the exact ones, far from a
  // half minute, where the rounding of the minute would change.
  std::int32_t whole = static_cast<std::int32_t>(hours);
  const double minutes = (hours - whole) * 60;
  std::int32_t minute = static_cast<std::int32_t>(minutes + 0.5);
  if (minute == 60) {
    whole = whole + 1;
    minute = 0;
  }
  if (whole <= MostHoursByDivision) return (whole * 100 + minute) / 100.0;
  return encodeHoursAndMinutes(whole, minute);
}

}  // namespace tavrel
