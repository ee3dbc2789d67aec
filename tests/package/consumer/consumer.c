/* A program that uses an installed Tavrel32: one day at Tokyo, then the same day and the next
 * in one tavrel32_days call. */
#include <stdio.h>
#include <tavrel32.h>

int main(void) {
  double age = -1, rise = -1, set = -1;
  const int ok = SYUTUBOTU(44003.0, 139.6917, 35.6895, &age, &rise, &set); /* 2020-06-21 */
  printf("%d %.1f %.2f %.2f\n", ok, age, rise, set);
  const double dates[2] = {44003.0, 44004.0}, lon = 139.6917, lat = 35.6895;
  double ages[2], rises[2], sets[2];
  int results[2];
  const int days = tavrel32_days(2, dates, &lon, &lat, 1, ages, rises, sets, results);
  printf("%d days: %.1f %.2f %.2f\n", days, ages[0], rises[0], sets[0]);
  return ok == 1 && age == 0.3 && rise == 4.26 && set == 19.00 && days == 2 &&
                 results[0] == 1 && ages[0] == age && rises[0] == rise && sets[0] == set
             ? 0
             : 1;
}
