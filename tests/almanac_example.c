/* The README's example of the almanac library from C, compiled and run by the tests. */
#include <stdio.h>
#include "tavrel32_almanac.h"

int main(void) {
  tavrel32_almanac_date dates[7];
  tavrel32_almanac_event events[7 * TAVREL32_ALMANAC_EVENTS_PER_DATE];
  int count = 0;
  /* Berlin, 2026-11-28 to 2026-12-04 (OLE days 46354 to 46360), with twilights and the Moon */
  int status = tavrel32_almanac("Europe/Berlin", 13.405, 52.52, 46354, 46360,
                                TAVREL32_ALMANAC_TWILIGHTS | TAVREL32_ALMANAC_MOON,
                                dates, 7, events, 7 * TAVREL32_ALMANAC_EVENTS_PER_DATE, &count);
  if (status != TAVREL32_ALMANAC_OK) {
    fprintf(stderr, "%s\n", tavrel32_almanac_status_text(status));
    return 1;
  }
  for (int i = 0; i < 7; ++i) {
    for (int k = 0; k < dates[i].eventCount; ++k) {
      const tavrel32_almanac_event *e = &events[dates[i].firstEvent + k];
      if (e->kind == TAVREL32_EVENT_SUNSET) {
        long long minute = ((long long)e->utc + e->offset + 30) / 60;  /* the clock reading */
        printf("%d sunset %02lld:%02lld %s\n", dates[i].date, minute / 60 % 24, minute % 60,
               e->source == TAVREL32_SOURCE_LIBRARY ? "(library)" : "(model)");
      }
    }
  }
  return 0;
}
