// The fast path's encoding of the times it accepts, which keep clear of the encoding's edges
// (their distance on the lanes: clock_time_edges_lanes.h).
#pragma once

namespace tavrel {

// encodeClockTime(hours) for a time of 0 to 2^31 hours at least 10^-13 h from every edge of the
// encoding (as every time the fast path accepts is, by 2.7·10^-12 h at least: ClockTimeEdge),
// by integer and double arithmetic, which take the same minute there, and the same encoding as
// encodeHoursAndMinutes (without the x87 unit for times of a day).
double encodeClearClockTime(double hours);

}  // namespace tavrel
