// The distance to the clock-time encoding's nearest edge on lanes, for the fast path's kernels,
// in double, for times of 0 or more: for such a time every half minute past a whole minute, and
// 0 (the edges of encodeClockTime's rule; tested against that rule written out exactly). Compiled into
// each kernel unit's instruction-set namespace, as the vector functions.
#pragma once

#include "fast/fast_bounds.h"
#include "fast/simd.h"

namespace tavrel {
namespace fast {
namespace TAVREL_FAST_ISA {

// Hours from each lane's `hours` to the nearest half minute past a whole minute, or to 0 if that
// is nearer; -1 (never clear) for a negative time, whose edges are others. Within
// clockTimeEdgeArithmeticOf(hours) of the exact distance: the minutes, hours·60, are rounded
// once (u of themselves, u·hours in hours), the rest is exact or nearly (u of 1/60 h).
template <class L>
inline L clockTimeEdgeDistanceOnLanes(L hours) {
  const L minutes = hours * L(60.0);
  // The whole minutes below: adding 2^52 rounds a time below 2^52 minutes to an integer.
  const L shift = 0x1p52;
  L whole = (minutes + shift) - shift;
  whole = where(minutes < whole, whole - L(1.0), whole);
  const L toHalf = absOf((minutes - whole) - L(0.5)) * L(1.0 / 60);
  const L nearest = where(hours < toHalf, hours, toHalf);
  return where(hours < L(0.0), L(-1.0), nearest);
}

// How far clockTimeEdgeDistanceOnLanes may lie from the exact distance, hours.
template <class L>
inline L clockTimeEdgeArithmeticOf(L hours) {
  return L(2 * U) * absOf(hours) + L(0x1p-60);
}

}  // namespace TAVREL_FAST_ISA
}  // namespace fast
}  // namespace tavrel
