#include "fast/clock_time_edges.h"

#include "sun/clock_time.h"

#include <cstdint>

namespace tavrel {

double encodeClearClockTime(double hours) {
  // Truncation of a double to an integer is exact, and so is the fraction it leaves; the
  // minutes, rounded once to double, lie within 2^-53·hours·60 of the exact ones, far from a
  // half minute, where the rounding of the minute would change.
  long double whole = static_cast<long double>(static_cast<std::int32_t>(hours));
  const double minutes = (hours - static_cast<double>(whole)) * 60;
  std::int32_t minute = static_cast<std::int32_t>(minutes + 0.5);
  if (minute == 60) {
    whole = whole + 1;
    minute = 0;
  }
  return encodeHoursAndMinutes(whole, minute);
}

}  // namespace tavrel
