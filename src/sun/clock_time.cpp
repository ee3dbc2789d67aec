#include "sun/clock_time.h"

#include "common/numeric.h"

#include <algorithm>
#include <cmath>

namespace tavrel {

double encodeClockTime(double hours) {
  long double H = Int(hours);
  long double m = (hours - H) * 60;
  if (m - Int(m) > 0.5L) {  // strictly: exactly half a minute rounds down
    m = Int(m + 1);
    if (m == 60) {
      H = H + 1;
      m = 0;
    }
  }
  return static_cast<double>(Int(m) * 0.01L + H);
}

long double clockTimeEdgeDistance(double hours) {
  const long double minutes = static_cast<long double>(hours) * 60;  // exact for every double
  // The fraction of a minute, exactly; for a non-negative time Int is the floor.
  const long double fraction = std::fabs(Frac(minutes));
  if (hours >= 0) {
    const long double toHalf = std::fabs(fraction - 0.5L) / 60;
    return std::min(toHalf, static_cast<long double>(hours));
  }
  return std::min(fraction, 1 - fraction) / 60;
}

}  // namespace tavrel
