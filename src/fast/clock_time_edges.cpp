#include "fast/clock_time_edges.h"

#include "common/numeric.h"

#include <algorithm>
#include <cmath>

namespace tavrel {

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
