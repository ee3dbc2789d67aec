/* A program as Microsoft's compiler and linker make one: compiled for the MSVC ABI
 * (clang --target=*-windows-msvc), linked by lld-link against the kit's Tavrel32.lib and
 * Tavrel32Almanac.lib alone (no .def, no C runtime), and run under wine beside the DLLs. A
 * 32-bit caller refers to the decorated names (_SYUTUBOTU@36, _tavrel32_almanac@52, ...): that
 * it links at all shows the import libraries map them to the DLLs' undecorated exports. Its
 * exit status is the number of checks that failed. */
#include "tavrel32_almanac.h"

/* A compiler for this ABI notes the use of floating point in this symbol, which the C runtime
 * would define. */
int _fltused = 0;

static tavrel32_almanac_date dates[2];
static tavrel32_almanac_event events[2 * TAVREL32_ALMANAC_EVENTS_PER_DATE];
static tavrel32_almanac_library_day days[2];

int start(void) {
  int failed = 0;
  double age = 0, rise = 0, set = 0;
  /* Tokyo, 2020-06-21 (OLE day 44003): the values the library gives everywhere */
  failed += SYUTUBOTU(44003, 139.6917, 35.6895, &age, &rise, &set) != 1;
  failed += rise != 4.26 || set != 19.00;
  double date = 44003, lon = 139.6917, lat = 35.6895, ages[1], rises[1], sets[1];
  int results[1];
  failed += tavrel32_days(1, &date, &lon, &lat, 1, ages, rises, sets, results) != 1 ||
            rises[0] != 4.26;
  int count = 0;
  failed += tavrel32_almanac("+09:00", 139.6917, 35.6895, 44003, 44004, 0, dates, 2, events,
                             2 * TAVREL32_ALMANAC_EVENTS_PER_DATE, &count) != TAVREL32_ALMANAC_OK;
  failed += count != 4 || events[0].raw != 4.26 || events[0].source != TAVREL32_SOURCE_LIBRARY;
  failed += tavrel32_almanac_library_days(139.6917, 35.6895, 44003, 44003, days, 2) !=
                TAVREL32_ALMANAC_OK || days[0].sunrise != 4.26;
  int dateSize = 0, eventSize = 0;
  failed += tavrel32_almanac_layout(&dateSize, &eventSize) != TAVREL32_ALMANAC_VERSION ||
            dateSize != (int)sizeof(tavrel32_almanac_date) ||
            eventSize != (int)sizeof(tavrel32_almanac_event);
  failed += tavrel32_almanac_status_text(TAVREL32_ALMANAC_BAD_ZONE)[0] == '\0';
  return failed;
}
