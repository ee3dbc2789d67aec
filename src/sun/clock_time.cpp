#include "sun/clock_time.h"

#include "common/numeric.h"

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

}  // namespace tavrel
