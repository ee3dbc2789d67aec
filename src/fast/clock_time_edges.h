// Where the clock-time encoding changes its result: the edges the fast path's final times must
// keep clear of, so that both paths encode alike.
#pragma once

namespace tavrel {

// Hours from `hours` to the nearest time at which encodeClockTime changes its result: for a time
// of 0 or more every half minute past a whole minute, and 0 (below it a time is negative);
// for a negative time every whole minute (its minutes truncate), 0 among them. Whole hours are
// no edge for a positive time: 5:59:59 carries to 6.00, as 6:00:00 gives.
long double clockTimeEdgeDistance(double hours);

// encodeClockTime(hours) for a time of 0 to 2^31 hours at least 10^-13 h from every edge of the
// encoding (as every time the fast path accepts is, by 2.7·10^-12 h at least: ClockTimeEdge),
// by integer and double arithmetic, which take the same minute there, and encodeHoursAndMinutes.
double encodeClearClockTime(double hours);

}  // namespace tavrel
