#include "moon/moon_age.h"

#include "common/numeric.h"

namespace tavrel {

double moonAge(long double noonDayNumber) {
  // Julian centuries from 1900 January 0.5 (MJD 15019.5).
  const long double Tm = (noonDayNumber - 15019.5L) * (1.0L / 36525);
  // Mean elongation of the Moon from the Sun, degrees; the rate 445267.114217°/century is split
  // into 444960 + 307.114217, and the terms are summed in this order.
  const long double Dm = 444960 * Tm + 350.737486L + 307.114217L * Tm - 0.001436L * (Tm * Tm);
  const long double turns = Dm * (1.0L / 360);
  const long double f = turns - Int(turns);  // (-1, 1): negative before 1899-12-03
  long double n = 29.4L * f * 10;            // tenths of a day in a 29.4-day month
  if (Frac(n) >= 0.5L) n = n + 1;
  // Rounded once from extended, the double nearest Int(n)/10.
  return static_cast<double>(Int(n) * 0.1L);
}

}  // namespace tavrel
