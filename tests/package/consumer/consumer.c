/* A program that uses an installed Tavrel32: one day at Tokyo. */
#include <stdio.h>
#include <tavrel32.h>

int main(void) {
  double age = -1, rise = -1, set = -1;
  const int ok = SYUTUBOTU(44003.0, 139.6917, 35.6895, &age, &rise, &set); /* 2020-06-21 */
  printf("%d %.1f %.2f %.2f\n", ok, age, rise, set);
  return ok == 1 && age == 0.3 && rise == 4.26 && set == 19.00 ? 0 : 1;
}
