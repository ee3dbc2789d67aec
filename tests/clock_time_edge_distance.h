// The clock-time encoding's edges written from encodeClockTime's rule, exactly, in extended
// precision: the reference the tests hold the encoding itself and the kernels' distance on their
// lanes (fast/clock_time_edges_lanes.h) to.
#pragma once

#include "common/numeric.h"

#include <algorithm>
#include <cmath>

namespace tavrel {

// Hours from `hours` to the nearest time at which encodeClockTime changes its result: for a time
// of 0 or more every half minute past a whole minute, and 0 (below it a time is negative);
// for a negative time every whole minute (its minutes truncate), 0 among them. Whole hours are
// no edge for a positive time: 5:59:59 carries to 6.00, as 6:00:00 gives.
inline long double clockTimeEdgeDistance(double hours) {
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
