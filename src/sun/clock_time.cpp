/*
 * Splits decimal hours into hours and minutes, settling rounding and carry before both are packed
 * into one double.
 */
#include "sun/clock_time.h"

#include "common/numeric.h"

#include <cmath>

namespace tavrel {

double encodeClockTime(double hours) {
  long double H = Int(hours);
  long double m = (hours - H) * 60;
  // Negative hours make m zero or negative, so this never passes: -5.4773 gives m = -28.638, cut
  // to -28.
  if (m - Int(m) > 0.5L) {  // strictly: exactly half a minute rounds down
    m = Int(m + 1);
    if (m == 60) {
      H = H + 1;
      m = 0;
    }
  }
  return encodeHoursAndMinutes(H, Int(m));
}

double encodeHoursAndMinutes(long double hours, long double minutes) {
  return static_cast<double>(minutes * 0.01L + hours);
}

}  // namespace tavrel
