// The clock-time encoding of a time in decimal hours.
#pragma once

namespace tavrel {

// Hours to whole hours + minutes/100, minutes rounded to nearest with exactly half a minute
// rounded down; a carry never wraps the hour (23:59:45 gives 24.00). Negative times (grazing
// days) give negative hours and minutes, truncated: -5.4773 gives -5.28.
double encodeClockTime(double hours);

// The encoding of `hours` whole hours and `minutes` whole minutes (either sign, |minutes| below
// 60): encodeClockTime's last step, minutes/100 added to the hours in extended precision and
// rounded once to double.
double encodeHoursAndMinutes(long double hours, long double minutes);

}  // namespace tavrel
