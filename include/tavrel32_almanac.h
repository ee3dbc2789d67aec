/* Tavrel32Almanac: the almanac of a range of dates of a clock at one place, beside Tavrel32.
 *
 * For each date of the clock (a zone of the IANA time zone database, a fixed offset, or the
 * computer's own zone): every sunrise and sunset on it (the values of Tavrel32's SYUTUBOTU where
 * one of its UTC+9 days gives the event within a minute on that date, else the same solar
 * model's, to the second), dawn and dusk of the civil, nautical and astronomical twilights, the
 * Sun's transit, moonrise, the Moon's transit, moonset and the Moon's four phases, every crossing
 * of the date and not only the first; whether the Sun, each twilight and the Moon stay up or down
 * the whole date; the library's moon age and result; the day length.
 *
 * int tavrel32_almanac(zone, longitude, latitude, first, last, options,
 *                      dates, dateCapacity, events, eventCapacity, eventCount)
 *
 * Given
 *   zone          the clock, an ASCII or UTF-8 string: a zone name ("Europe/London",
 *                 "America/New_York"), a fixed offset ("+05:30", "-05:00", "+0545", "Z", "UTC",
 *                 "UTC+09:00"; -14:00 to +14:00), or NULL, "" or "local" for the computer's own
 *                 zone (TZ, else the system's setting; UTC when neither names one).
 *   longitude     degrees, east positive, -180 to 180; 0 is the Greenwich meridian.
 *   latitude      degrees, north positive, -90 to 90; 0 is the equator. (SYUTUBOTU reads 0 as
 *                 its default site; here it is a coordinate like any other, passed to the library
 *                 as the nearest value it takes as one, which moves no time by a second.)
 *   first, last   the dates, inclusive, as OLE Automation day numbers (days since 1899-12-30;
 *                 an Excel or VBA Date without its time), 0001-01-01 (-693593) to 9999-12-31
 *                 (2958465), at most TAVREL32_ALMANAC_MAX_DATES of them.
 *   options       any of TAVREL32_ALMANAC_TWILIGHTS (all three twilights) or one or more of
 *                 _CIVIL, _NAUTICAL and _ASTRONOMICAL, _MOON and _PHASES (or 0: sunrise and
 *                 sunset alone), and TAVREL32_ALMANAC_LIBRARY_VALUES to take the library's values
 *                 alone, each on the date its instant falls on (a date can then have two or none).
 *                 Each twilight asked for costs a search of its own; any of them brings the Sun's
 *                 transit.
 * Returned
 *   dates         caller-owned array of dateCapacity elements (at least last - first + 1): date i
 *                 is first + i, with its events at events[firstEvent] .. [firstEvent + eventCount - 1].
 *   events        caller-owned array of eventCapacity elements: each date's events in the order
 *                 they happen. TAVREL32_ALMANAC_EVENTS_PER_DATE per date is always enough.
 *   eventCount    the number of events stored; may be NULL.
 * Result
 *   TAVREL32_ALMANAC_OK, or a status below (tavrel32_almanac_status_text names each). On any
 *   status but OK nothing is stored.
 *
 * The call allocates and frees what it needs itself (the caller frees nothing), keeps nothing
 * between calls but the time zone database, read once on first use, and is safe on several
 * threads at once. It neither depends on nor changes the caller's floating-point environment.
 * On Windows the database is read from the folder tzdata beside the DLL (the kit ships it).
 *
 * Instants are seconds since 1970-01-01 00:00 UTC, whole, held in a double (exact to 2^53), with
 * the clock's offset at that instant in seconds east of UTC, so that every host can form its own
 * date type; `local` gives the same instant as the clock reads it, as an OLE Automation date and
 * time, for Excel and VBA (before 1899-12-30 the time of day counts away from zero, as they read
 * it: 1899-12-29 06:00 is -1.25).
 *
 * Every field is 4 or 8 bytes wide and each double sits at a multiple of 8, so that both
 * structures have one layout under 4- and 8-byte packing (32-bit VBA, Delphi and C alike):
 * tavrel32_almanac_date is 64 bytes, tavrel32_almanac_event 48, tavrel32_almanac_library_day 48.
 *
 * int tavrel32_almanac_library_days(longitude, latitude, first, last, days, capacity)
 *
 * The library's own days first to last (OLE day numbers, 0001-01-01 to 9999-12-31, at most
 * TAVREL32_ALMANAC_MAX_DATES), each as SYUTUBOTU gives it for the site, in days[0 ..
 * last - first] (capacity at least last - first + 1), with which way the Sun stayed where the
 * library's search failed (polar day or night), read from that search. The coordinates are as
 * above (0 is Greenwich or the equator). Result: TAVREL32_ALMANAC_OK, _BAD_DATE,
 * _RANGE_TOO_LONG, _BAD_COORDINATE, _BAD_ARGUMENT (days NULL or capacity too small) or
 * _INTERNAL_ERROR; on any but OK nothing is stored.
 *
 * const char *tavrel32_almanac_status_text(status)
 *   An English sentence naming the status, static; "unknown status" for any other value.
 *
 * int tavrel32_almanac_layout(dateSize, eventSize)
 *   Stores the sizes in bytes of the first two structures as this library was built (64, 48), so a
 *   host can check its own declarations; returns TAVREL32_ALMANAC_VERSION. Either pointer may be
 *   NULL.
 */
#ifndef TAVREL32_ALMANAC_H
#define TAVREL32_ALMANAC_H

#include "tavrel32.h"

#define TAVREL32_ALMANAC_VERSION 1

/* Statuses */
#define TAVREL32_ALMANAC_OK 0
#define TAVREL32_ALMANAC_BAD_ZONE 1         /* not a zone of the database nor an offset */
#define TAVREL32_ALMANAC_BAD_DATE 2         /* first or last outside 0001-01-01..9999-12-31, or last < first */
#define TAVREL32_ALMANAC_RANGE_TOO_LONG 3   /* more than TAVREL32_ALMANAC_MAX_DATES dates */
#define TAVREL32_ALMANAC_BAD_COORDINATE 4   /* a coordinate out of its range, NaN or infinite */
#define TAVREL32_ALMANAC_BAD_ARGUMENT 5     /* a NULL array, a capacity below the dates, unknown options */
#define TAVREL32_ALMANAC_TOO_MANY_EVENTS 6  /* the events do not fit in eventCapacity */
#define TAVREL32_ALMANAC_NO_ZONE_DATABASE 7 /* the time zone database cannot be read */
#define TAVREL32_ALMANAC_INTERNAL_ERROR 8   /* anything else (out of memory) */

/* The longest range of one call (about a century); longer ones are asked for in blocks. */
#define TAVREL32_ALMANAC_MAX_DATES 36600
/* Events per date that always fit: the most a date can hold, with every option, is far fewer
 * (a date the clock shows twice holds two days' worth). */
#define TAVREL32_ALMANAC_EVENTS_PER_DATE 64

/* options */
#define TAVREL32_ALMANAC_TWILIGHTS 1      /* dawn and dusk of each twilight, the Sun's transit */
#define TAVREL32_ALMANAC_CIVIL 16         /* one twilight alone (with the Sun's transit); any of */
#define TAVREL32_ALMANAC_NAUTICAL 32      /* the three may be combined; TWILIGHTS is all three */
#define TAVREL32_ALMANAC_ASTRONOMICAL 64
#define TAVREL32_ALMANAC_MOON 2           /* moonrise, the Moon's transit, moonset */
#define TAVREL32_ALMANAC_PHASES 4         /* new Moon, first quarter, full Moon, last quarter */
#define TAVREL32_ALMANAC_LIBRARY_VALUES 8 /* sunrise and sunset: the library's values alone */

/* Event kinds */
#define TAVREL32_EVENT_SUNRISE 1
#define TAVREL32_EVENT_SUNSET 2
#define TAVREL32_EVENT_CIVIL_DAWN 3          /* the Sun's centre 6 degrees below the horizon */
#define TAVREL32_EVENT_CIVIL_DUSK 4
#define TAVREL32_EVENT_NAUTICAL_DAWN 5       /* 12 degrees */
#define TAVREL32_EVENT_NAUTICAL_DUSK 6
#define TAVREL32_EVENT_ASTRONOMICAL_DAWN 7   /* 18 degrees */
#define TAVREL32_EVENT_ASTRONOMICAL_DUSK 8
#define TAVREL32_EVENT_SUN_TRANSIT 9         /* noon: the upper meridian passage */
#define TAVREL32_EVENT_MOONRISE 10
#define TAVREL32_EVENT_MOON_TRANSIT 11
#define TAVREL32_EVENT_MOONSET 12
#define TAVREL32_EVENT_NEW_MOON 13
#define TAVREL32_EVENT_FIRST_QUARTER 14
#define TAVREL32_EVENT_FULL_MOON 15
#define TAVREL32_EVENT_LAST_QUARTER 16

/* Where an event's time comes from */
#define TAVREL32_SOURCE_LIBRARY 0  /* SYUTUBOTU's value for one of its days, exactly */
#define TAVREL32_SOURCE_MODEL 1    /* computed: the library's solar model, or ERFA's Moon */

/* The Sun over a date (sun) */
#define TAVREL32_SUN_RISES_OR_SETS 0
#define TAVREL32_SUN_POLAR_DAY 1    /* up the whole date */
#define TAVREL32_SUN_POLAR_NIGHT 2  /* down the whole date */
#define TAVREL32_SUN_NO_SUNSET 3    /* library values alone: its search found a sunrise, then failed */
#define TAVREL32_SUN_FAILED 4       /* library values alone: it failed without saying which way */

/* A twilight or the Moon over a date (twilight[k], moon), with options that ask for it */
#define TAVREL32_CROSSES 0      /* it crosses that altitude on the date (or was not asked for) */
#define TAVREL32_STAYS_ABOVE 1  /* twilight: never darker all date ("all night"); Moon: stays up */
#define TAVREL32_STAYS_BELOW 2  /* twilight: never that bright ("never"); Moon: stays down */

typedef struct tavrel32_almanac_date {
  double moonAge;    /* the library's, for its day holding the date's noon; 0 if !hasMoonAge */
  double dayLength;  /* seconds from the first sunrise to the sunset after it (on this or the next
                        date); 86400 on a polar day, 0 on a polar night, -1 otherwise */
  int date;          /* OLE day number of the date */
  int libraryDay;    /* the library's UTC+9 day holding the date's noon (OLE day number) */
  int result;        /* SYUTUBOTU's result for that day: 1, or 0 (polar day or night) */
  int hasMoonAge;    /* 1 when the library stored a moon age for that day */
  int sun;           /* TAVREL32_SUN_* */
  int twilight[3];   /* civil, nautical, astronomical: TAVREL32_CROSSES or _STAYS_* */
  int moon;          /* TAVREL32_CROSSES or _STAYS_* */
  int skipped;       /* 1: the clock never showed this date (it jumped over it); no events */
  int firstEvent;    /* index of the date's first event in events */
  int eventCount;    /* the date's events */
} tavrel32_almanac_date;

typedef struct tavrel32_almanac_event {
  double utc;        /* the instant, seconds since 1970-01-01 00:00 UTC, whole */
  double local;      /* the same instant as the clock reads it: an OLE Automation date and time
                        (before 1899-12-30, the day less the fraction of the day) */
  double raw;        /* a library value: SYUTUBOTU's, hours + minutes/100 of UTC+9; else 0 */
  int kind;          /* TAVREL32_EVENT_* */
  int offset;        /* the clock's offset at the instant, seconds east of UTC */
  int source;        /* TAVREL32_SOURCE_* */
  int libraryDay;    /* for a library value, its UTC+9 day (OLE day number); else 0 */
  int date;          /* the date it is listed on (OLE day number), as dates[].date */
  int shown;         /* 1 for the event of its kind that a one-line view of the date shows, else
                        0: the first; with TAVREL32_ALMANAC_LIBRARY_VALUES the library's value
                        within its own UTC+9 day (raw 0:00 to 24:00), and of two such the one from
                        the library's day nearer the date's noon */
} tavrel32_almanac_event;

/* One of the library's own days (UTC+9) as SYUTUBOTU gives it, and which way the Sun stayed
 * where its search failed. */
typedef struct tavrel32_almanac_library_day {
  double moonAge;    /* SYUTUBOTU's, when hasMoonAge */
  double sunrise;    /* SYUTUBOTU's clock time of UTC+9, hours + minutes/100, when hasSunrise */
  double sunset;     /* when hasSunset */
  int day;           /* OLE day number */
  int result;        /* SYUTUBOTU's result: 1, or 0 */
  int hasMoonAge;    /* 1 when it stored a moon age */
  int hasSunrise;    /* 1 when the day has a final sunrise: it succeeded, or only its sunset failed */
  int hasSunset;     /* 1 when it succeeded */
  int polar;         /* where it failed: TAVREL32_SUN_POLAR_DAY (its failed search found the Sun up),
                        TAVREL32_SUN_POLAR_NIGHT (down), else TAVREL32_SUN_RISES_OR_SETS */
} tavrel32_almanac_library_day;

#ifdef __cplusplus
extern "C" {
#endif

TAVREL32_API int TAVREL32_CALL tavrel32_almanac(const char *zone, double longitude,
                                                double latitude, int first, int last,
                                                int options, tavrel32_almanac_date *dates,
                                                int dateCapacity, tavrel32_almanac_event *events,
                                                int eventCapacity, int *eventCount);

TAVREL32_API int TAVREL32_CALL tavrel32_almanac_library_days(double longitude, double latitude,
                                                             int first, int last,
                                                             tavrel32_almanac_library_day *days,
                                                             int capacity);

TAVREL32_API const char *TAVREL32_CALL tavrel32_almanac_status_text(int status);

TAVREL32_API int TAVREL32_CALL tavrel32_almanac_layout(int *dateSize, int *eventSize);

#ifdef __cplusplus
}
#endif

#endif /* TAVREL32_ALMANAC_H */
