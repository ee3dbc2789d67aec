/* A program that uses an installed Tavrel32Almanac: the header agrees with the library on the
 * structures; Tokyo's 2020-06-21 gives the library's own sunrise and sunset; London's clock
 * change of 2021-03-28 comes from the time zone database the package relies on; a zone that
 * does not exist is refused by name. Prints what it found; exits 0 when all of it is right. */
#include <stdio.h>
#include <string.h>
#include <tavrel32_almanac.h>

enum { Capacity = 2 * TAVREL32_ALMANAC_EVENTS_PER_DATE };

/* The first event of a kind on a date, or NULL (also when the call failed: status not OK). */
static const tavrel32_almanac_event *find(int status, const tavrel32_almanac_date *d,
                                          const tavrel32_almanac_event *events, int kind) {
  for (int k = 0; status == TAVREL32_ALMANAC_OK && k < d->eventCount; ++k) {
    if (events[d->firstEvent + k].kind == kind) return &events[d->firstEvent + k];
  }
  return NULL;
}

int main(void) {
  int right = 1, dateSize = 0, eventSize = 0;
  const int version = tavrel32_almanac_layout(&dateSize, &eventSize);
  printf("layout %d: %d and %d bytes\n", version, dateSize, eventSize);
  right &= version == TAVREL32_ALMANAC_VERSION && dateSize == (int)sizeof(tavrel32_almanac_date) &&
           eventSize == (int)sizeof(tavrel32_almanac_event);

  tavrel32_almanac_date dates[2];
  tavrel32_almanac_event events[Capacity];
  int count = 0;
  /* Tokyo, 2020-06-21 (OLE day 44003): the library's day, 04:26 and 19:00 */
  int status = tavrel32_almanac("Asia/Tokyo", 139.6917, 35.6895, 44003, 44003, 0, dates, 2,
                                events, Capacity, &count);
  const tavrel32_almanac_event *rise = find(status, &dates[0], events, TAVREL32_EVENT_SUNRISE);
  const tavrel32_almanac_event *set = find(status, &dates[0], events, TAVREL32_EVENT_SUNSET);
  if (rise && set) {
    printf("Tokyo 2020-06-21: sunrise raw %.2f %s, sunset raw %.2f %s, offset %d\n", rise->raw,
           rise->source == TAVREL32_SOURCE_LIBRARY ? "library" : "model", set->raw,
           set->source == TAVREL32_SOURCE_LIBRARY ? "library" : "model", rise->offset);
  } else {
    printf("Tokyo 2020-06-21: %s, %d events\n", tavrel32_almanac_status_text(status), count);
  }
  right &= rise && set && rise->raw == 4.26 && set->raw == 19.00 &&
           rise->source == TAVREL32_SOURCE_LIBRARY && set->source == TAVREL32_SOURCE_LIBRARY &&
           rise->libraryDay == 44003 && rise->offset == 9 * 3600;

  /* London, 2021-03-27 and 28 (OLE days 44282, 44283): GMT, then BST from 01:00 UTC */
  status = tavrel32_almanac("Europe/London", -0.1276, 51.5072, 44282, 44283, 0, dates, 2, events,
                            Capacity, &count);
  const tavrel32_almanac_event *before = find(status, &dates[0], events, TAVREL32_EVENT_SUNRISE);
  const tavrel32_almanac_event *after = find(status, &dates[1], events, TAVREL32_EVENT_SUNRISE);
  if (before && after) {
    printf("London sunrise offsets: %d on 2021-03-27, %d on 2021-03-28\n", before->offset,
           after->offset);
  } else {
    printf("London 2021-03-27: %s\n", tavrel32_almanac_status_text(status));
  }
  right &= before && after && before->offset == 0 && after->offset == 3600;

  /* A zone that is not in the database: refused, with a sentence naming the status */
  status = tavrel32_almanac("Nowhere/Atlantis", 0.0, 51.0, 44282, 44282, 0, dates, 2, events,
                            Capacity, &count);
  printf("Nowhere/Atlantis: %s\n", tavrel32_almanac_status_text(status));
  right &= status == TAVREL32_ALMANAC_BAD_ZONE &&
           strcmp(tavrel32_almanac_status_text(status), "unknown status") != 0;
  return right ? 0 : 1;
}
