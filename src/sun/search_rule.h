// How a search for sunrise or sunset runs, in either arithmetic: where it starts, when it has
// settled and how many passes it may make.
#pragma once

#include <cmath>

namespace tavrel {

// Trial times of the first pass, hours after 00:00 UTC+9.
constexpr double SunriseStart = 6.0;
constexpr double SunsetStart = 18.0;
// A search ends when a pass moves the time by less than this, hours (7.2 s).
constexpr long double SearchTolerance = 0.002L;
// After this many passes the latest time stands even if it has not settled.
constexpr int MaxPasses = 11;

// The stopping test on a pass's new time `h` against its trial time `t`, both doubles as the
// search stores them; the difference is taken in extended precision, so that every arithmetic
// decides alike on the same two times.
inline bool settles(double h, double t) {
  return std::fabs(static_cast<long double>(h) - t) < SearchTolerance;
}

}  // namespace tavrel
