// The Moon's age at local noon, from the Moon's mean elongation.
#pragma once

namespace tavrel {

// Age of the Moon in days, one decimal: the double nearest k/10, k from 0 to 294 for dates from
// 1899-12-03 on. The month is taken as 29.4 days. Before 1899-12-03 the elongation is negative
// and the age comes out negative (down to -29.3), truncated toward zero.
// `noonDayNumber` is the Modified Julian Date of 12:00 UTC+9.
double moonAge(long double noonDayNumber);

}  // namespace tavrel
