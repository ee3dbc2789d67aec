// The clock-time encoding of a time in decimal hours, and the times at which it changes.
#pragma once

namespace tavrel {

// Hours to whole hours + minutes/100, minutes rounded to nearest with exactly half a minute
// rounded down; a carry never wraps the hour (23:59:45 gives 24.00). Negative times (grazing
// days) give negative hours and minutes, truncated: -5.4773 gives -5.28.
double encodeClockTime(double hours);

// Hours from `hours` to the nearest time at which encodeClockTime changes its result: for a time
// of 0 or more every half minute past a whole minute, and 0 (below it a time is negative);
// for a negative time every whole minute (its minutes truncate), 0 among them. Whole hours are
// no edge for a positive time: 5:59:59 carries to 6.00, as 6:00:00 gives.
long double clockTimeEdgeDistance(double hours);

}  // namespace tavrel
