/* A host program for Tavrel32Almanac.dll that calls it exactly as a VBA module declares it:
 *
 *   Declare PtrSafe Function tavrel32_almanac Lib "Tavrel32Almanac.dll" (ByVal zone As String,
 *       ByVal longitude As Double, ByVal latitude As Double, ByVal first As Long,
 *       ByVal last As Long, ByVal options As Long, ByRef dates As TavrelAlmanacDate,
 *       ByVal dateCapacity As Long, ByRef events As TavrelAlmanacEvent,
 *       ByVal eventCapacity As Long, ByRef eventCount As Long) As Long
 *
 * that is: standard call, the zone as a pointer to an ANSI string, doubles and 32-bit integers
 * by value, each array as a pointer to its first element, with the structures as VBA lays out
 * its Types (4-byte packing on 32-bit Office).
 *
 *   almanac_host             loads Tavrel32Almanac.dll (beside it, with tzdata\), checks its
 *                            exports, the stack it pops, the layout, worked dates, every refusal,
 *                            host floating-point states, threads, and the DLL alone in an empty
 *                            folder; prints "N passed, M failed" (Windows only).
 *   almanac_host print [LIB] prints the results of a fixed list of requests, one line per date and
 *                            per event, doubles to 17 digits: built for Linux against
 *                            libTavrel32Almanac.so, the same lines must come out on both systems.
 */
#define __USE_MINGW_ANSI_STDIO 1 /* C99 printf: the same digits as glibc's */

#include "tavrel32_almanac.h"

#include <math.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifdef _WIN32
#include <windows.h>
#define VBA_CALL __stdcall
#else
#include <dlfcn.h>
#define VBA_CALL
#endif

/* The Types as a VBA module declares them, field for field. 32-bit VBA packs a Type's members
 * at multiples of 4, 64-bit VBA at their natural alignment; the header's layout is the same in
 * both, as the assertions below require, so this one declaration stands for either host. */
#pragma pack(push, 4)
typedef struct VbaAlmanacDate {
  double moonAge;
  double dayLength;
  int32_t date;
  int32_t libraryDay;
  int32_t result;
  int32_t hasMoonAge;
  int32_t sun;
  int32_t twilight[3];
  int32_t moon;
  int32_t skipped;
  int32_t firstEvent;
  int32_t eventCount;
} VbaAlmanacDate;

typedef struct VbaAlmanacEvent {
  double utc;
  double local;
  double raw;
  int32_t kind;
  int32_t offset;
  int32_t source;
  int32_t libraryDay;
  int32_t date;
  int32_t shown;
} VbaAlmanacEvent;

typedef struct VbaLibraryDay {
  double moonAge;
  double sunrise;
  double sunset;
  int32_t day;
  int32_t result;
  int32_t hasMoonAge;
  int32_t hasSunrise;
  int32_t hasSunset;
  int32_t polar;
} VbaLibraryDay;
#pragma pack(pop)

#define SAME_FIELD(vba, header, field) \
  _Static_assert(offsetof(vba, field) == offsetof(header, field), #field " lies where VBA puts it")
_Static_assert(sizeof(VbaAlmanacDate) == 64, "a date is 64 bytes under 4-byte packing");
_Static_assert(sizeof(VbaAlmanacEvent) == 48, "an event is 48 bytes under 4-byte packing");
_Static_assert(sizeof(VbaLibraryDay) == 48, "a library day is 48 bytes under 4-byte packing");
_Static_assert(sizeof(VbaLibraryDay) == sizeof(tavrel32_almanac_library_day), "the header's day");
_Static_assert(sizeof(VbaAlmanacDate) == sizeof(tavrel32_almanac_date), "the header's date");
_Static_assert(sizeof(VbaAlmanacEvent) == sizeof(tavrel32_almanac_event), "the header's event");
SAME_FIELD(VbaAlmanacDate, tavrel32_almanac_date, moonAge);
SAME_FIELD(VbaAlmanacDate, tavrel32_almanac_date, dayLength);
SAME_FIELD(VbaAlmanacDate, tavrel32_almanac_date, date);
SAME_FIELD(VbaAlmanacDate, tavrel32_almanac_date, libraryDay);
SAME_FIELD(VbaAlmanacDate, tavrel32_almanac_date, result);
SAME_FIELD(VbaAlmanacDate, tavrel32_almanac_date, hasMoonAge);
SAME_FIELD(VbaAlmanacDate, tavrel32_almanac_date, sun);
SAME_FIELD(VbaAlmanacDate, tavrel32_almanac_date, twilight);
SAME_FIELD(VbaAlmanacDate, tavrel32_almanac_date, moon);
SAME_FIELD(VbaAlmanacDate, tavrel32_almanac_date, skipped);
SAME_FIELD(VbaAlmanacDate, tavrel32_almanac_date, firstEvent);
SAME_FIELD(VbaAlmanacDate, tavrel32_almanac_date, eventCount);
SAME_FIELD(VbaAlmanacEvent, tavrel32_almanac_event, utc);
SAME_FIELD(VbaAlmanacEvent, tavrel32_almanac_event, local);
SAME_FIELD(VbaAlmanacEvent, tavrel32_almanac_event, raw);
SAME_FIELD(VbaAlmanacEvent, tavrel32_almanac_event, kind);
SAME_FIELD(VbaAlmanacEvent, tavrel32_almanac_event, offset);
SAME_FIELD(VbaAlmanacEvent, tavrel32_almanac_event, source);
SAME_FIELD(VbaAlmanacEvent, tavrel32_almanac_event, libraryDay);
SAME_FIELD(VbaAlmanacEvent, tavrel32_almanac_event, date);
SAME_FIELD(VbaAlmanacEvent, tavrel32_almanac_event, shown);
SAME_FIELD(VbaLibraryDay, tavrel32_almanac_library_day, sunset);
SAME_FIELD(VbaLibraryDay, tavrel32_almanac_library_day, day);
SAME_FIELD(VbaLibraryDay, tavrel32_almanac_library_day, polar);

typedef int32_t(VBA_CALL* AlmanacFn)(const char* zone, double longitude, double latitude,
                                     int32_t first, int32_t last, int32_t options,
                                     VbaAlmanacDate* dates, int32_t dateCapacity,
                                     VbaAlmanacEvent* events, int32_t eventCapacity,
                                     int32_t* eventCount);
typedef const char*(VBA_CALL* StatusTextFn)(int32_t status); /* VBA: As LongPtr */
typedef int32_t(VBA_CALL* LayoutFn)(int32_t* dateSize, int32_t* eventSize);
typedef int32_t(VBA_CALL* LibraryDaysFn)(double longitude, double latitude, int32_t first,
                                         int32_t last, VbaLibraryDay* days, int32_t capacity);

typedef struct Library {
  void* module;
  AlmanacFn almanac;
  StatusTextFn statusText;
  LayoutFn layout;
  LibraryDaysFn libraryDays;
} Library;

/* OLE day numbers of the dates below. */
enum {
  Ole1850Jun20 = -18090,
  Ole2001Jun20 = 37062,
  Ole2011Dec29 = 40906,
  Ole2020Jun20 = 44002,
  Ole2020Jun21 = 44003,
  Ole2021Mar27 = 44282,
  Ole2021Mar28 = 44283,
  Ole2021Oct30 = 44499,
  Ole2038Jun30 = 50586,
  Ole2038Jul01 = 50587
};

enum { AllOptions = TAVREL32_ALMANAC_TWILIGHTS | TAVREL32_ALMANAC_MOON | TAVREL32_ALMANAC_PHASES };

/* Room for every request here: a week of dates, each with its most events. */
enum { MaxDates = 7, MaxEvents = MaxDates * TAVREL32_ALMANAC_EVENTS_PER_DATE };

typedef struct Request {
  const char* name;
  const char* zone;
  double longitude, latitude;
  int32_t first, last, options;
} Request;

typedef struct Result {
  int32_t status;
  int32_t eventCount;
  VbaAlmanacDate dates[MaxDates];
  VbaAlmanacEvent events[MaxEvents];
} Result;

/* A byte no field of a stored result is made of alone: arrays filled with it show what a call
 * wrote. */
enum { Untouched = 0xA5 };

static void runRequest(const Library* lib, const Request* q, Result* r) {
  memset(r, Untouched, sizeof *r);
  r->status = lib->almanac(q->zone, q->longitude, q->latitude, q->first, q->last, q->options,
                           r->dates, MaxDates, r->events, MaxEvents, &r->eventCount);
}

/* The requests whose every field the Linux and Windows libraries must give alike: a change of
 * clock each way, a date the clock skipped, polar day and night, a fixed offset, the rule after
 * the database's listed years, the library's values alone, dates before 1899-12-30 (negative
 * days), and a refusal. */
static const Request PrintedRequests[] = {
    {"LondonSpringForward", "Europe/London", -0.1276, 51.5072, Ole2021Mar27, Ole2021Mar27 + 2,
     AllOptions},
    {"LondonFallBack", "Europe/London", -0.1276, 51.5072, Ole2021Oct30, Ole2021Oct30 + 2,
     AllOptions},
    {"NewYorkAfter2037", "America/New_York", -74.006, 40.7128, Ole2038Jun30, Ole2038Jun30 + 2,
     AllOptions},
    {"Tokyo", "Asia/Tokyo", 139.6917, 35.6895, Ole2020Jun21, Ole2020Jun21, 0},
    {"TokyoLibraryValues", "Asia/Tokyo", 139.6917, 35.6895, Ole2020Jun20, Ole2020Jun20 + 2,
     TAVREL32_ALMANAC_LIBRARY_VALUES},
    {"ApiaSkipsADate", "Pacific/Apia", -171.76, -13.83, Ole2011Dec29, Ole2011Dec29 + 2,
     AllOptions},
    {"TromsoPolarDay", "Europe/Oslo", 18.9553, 69.6492, Ole2020Jun20, Ole2020Jun20 + 2, AllOptions},
    {"McMurdoPolarNight", "Antarctica/McMurdo", 166.6863, -77.8419, Ole2001Jun20,
     Ole2001Jun20 + 2, AllOptions},
    {"DelhiFixedOffset", "+05:30", 77.209, 28.6139, Ole2020Jun21, Ole2020Jun21 + 6, AllOptions},
    {"GreenwichBefore1899", "Z", -0.1276, 51.5072, Ole1850Jun20, Ole1850Jun20 + 2, AllOptions},
    {"UnknownZone", "Europe/Londn", 0.0, 51.5, Ole2020Jun21, Ole2020Jun21, 0},
};

static void printResult(const Request* q, const Result* r) {
  printf("%s status %d\n", q->name, (int)r->status);
  if (r->status != TAVREL32_ALMANAC_OK) return;
  for (int32_t i = 0; i <= q->last - q->first; ++i) {
    const VbaAlmanacDate* d = &r->dates[i];
    printf("  date %d library %d result %d age %d %.17g length %.17g sun %d twilight %d %d %d "
           "moon %d skipped %d events %d+%d\n",
           (int)d->date, (int)d->libraryDay, (int)d->result, (int)d->hasMoonAge, d->moonAge,
           d->dayLength, (int)d->sun, (int)d->twilight[0], (int)d->twilight[1],
           (int)d->twilight[2], (int)d->moon, (int)d->skipped, (int)d->firstEvent,
           (int)d->eventCount);
    for (int32_t k = d->firstEvent; k < d->firstEvent + d->eventCount; ++k) {
      const VbaAlmanacEvent* e = &r->events[k];
      printf("    kind %d utc %.17g local %.17g raw %.17g offset %d source %d library %d\n",
             (int)e->kind, e->utc, e->local, e->raw, (int)e->offset, (int)e->source,
             (int)e->libraryDay);
    }
  }
}

static int loadLibrary(const char* path, Library* lib) {
  memset(lib, 0, sizeof *lib);
#ifdef _WIN32
  HMODULE m = LoadLibraryA(path);
  lib->module = (void*)m;
  if (m == NULL) return 0;
  lib->almanac = (AlmanacFn)(void*)GetProcAddress(m, "tavrel32_almanac");
  lib->statusText = (StatusTextFn)(void*)GetProcAddress(m, "tavrel32_almanac_status_text");
  lib->layout = (LayoutFn)(void*)GetProcAddress(m, "tavrel32_almanac_layout");
  lib->libraryDays = (LibraryDaysFn)(void*)GetProcAddress(m, "tavrel32_almanac_library_days");
#else
  lib->module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (lib->module == NULL) return 0;
  *(void**)&lib->almanac = dlsym(lib->module, "tavrel32_almanac");
  *(void**)&lib->statusText = dlsym(lib->module, "tavrel32_almanac_status_text");
  *(void**)&lib->layout = dlsym(lib->module, "tavrel32_almanac_layout");
  *(void**)&lib->libraryDays = dlsym(lib->module, "tavrel32_almanac_library_days");
#endif
  return lib->almanac != NULL && lib->statusText != NULL && lib->layout != NULL &&
         lib->libraryDays != NULL;
}

static int printAll(const char* path) {
  Library lib;
  if (!loadLibrary(path, &lib)) {
    printf("cannot load %s\n", path);
    return 1;
  }
  static Result r;
  for (size_t i = 0; i < sizeof PrintedRequests / sizeof PrintedRequests[0]; ++i) {
    runRequest(&lib, &PrintedRequests[i], &r);
    printResult(&PrintedRequests[i], &r);
  }
  return 0;
}

#ifdef _WIN32

static int passed = 0;
static int failed = 0;

static void check(int ok, const char* what, const char* detail) {
  if (ok) {
    ++passed;
  } else {
    ++failed;
    printf("FAILED: %s %s\n", what, detail);
  }
}

static int untouched(const void* p, size_t size) {
  const unsigned char* b = (const unsigned char*)p;
  for (size_t i = 0; i < size; ++i) {
    if (b[i] != Untouched) return 0;
  }
  return 1;
}

/* What every stored result holds: date i is first + i, the dates' events follow one another
 * from index 0 to the count returned, each date's in the order they happen, each on its date as
 * the clock reads it, with the clock's offset; a skipped date has none; nothing is written past
 * the dates and the count. Returns 1 when all hold. */
static int wellFormed(const Request* q, const Result* r) {
  int32_t next = 0;
  for (int32_t i = 0; i <= q->last - q->first; ++i) {
    const VbaAlmanacDate* d = &r->dates[i];
    if (d->date != q->first + i || d->firstEvent != next || d->eventCount < 0) return 0;
    if (d->skipped && d->eventCount != 0) return 0;
    for (int32_t k = d->firstEvent; k < d->firstEvent + d->eventCount; ++k) {
      const VbaAlmanacEvent* e = &r->events[k];
      if (k > d->firstEvent && e->utc < r->events[k - 1].utc) return 0;
      /* an OLE date: before 1899-12-30 the day less the time of day */
      const double day = e->local < 0 ? ceil(e->local) : floor(e->local);
      if (day != d->date) return 0;
      if (fabs((day + fabs(e->local - day) - 25569) * 86400 - (e->utc + e->offset)) > 1e-3) return 0;
    }
    next += d->eventCount;
  }
  const size_t dates = (size_t)(q->last - q->first + 1), events = (size_t)next;
  return next == r->eventCount &&
         untouched(&r->dates[dates], sizeof r->dates - sizeof r->dates[0] * dates) &&
         untouched(&r->events[events], sizeof r->events - sizeof r->events[0] * events);
}

/* The export table of the loaded module: four functions, undecorated, at ordinals 1 to 4. */
static void checkExports(HMODULE module) {
  const BYTE* base = (const BYTE*)module;
  const IMAGE_DOS_HEADER* dos = (const IMAGE_DOS_HEADER*)base;
  const IMAGE_NT_HEADERS* nt = (const IMAGE_NT_HEADERS*)(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY* dir = &nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  const IMAGE_EXPORT_DIRECTORY* exports = (const IMAGE_EXPORT_DIRECTORY*)(base + dir->VirtualAddress);
  check(exports->NumberOfFunctions == 4 && exports->NumberOfNames == 4 && exports->Base == 1,
        "the export table holds four functions and four names from ordinal 1", "");
  static const char* const names[4] = {"tavrel32_almanac", "tavrel32_almanac_status_text",
                                       "tavrel32_almanac_layout", "tavrel32_almanac_library_days"};
  static const char* const decorated[4] = {"tavrel32_almanac@52", "tavrel32_almanac_status_text@4",
                                           "tavrel32_almanac_layout@8",
                                           "tavrel32_almanac_library_days@32"};
  for (int i = 0; i < 4; ++i) {
    FARPROC byName = GetProcAddress(module, names[i]);
    check(byName != NULL, "found by name", names[i]);
    check(byName == GetProcAddress(module, MAKEINTRESOURCEA(i + 1)), "at its ordinal", names[i]);
    check(GetProcAddress(module, decorated[i]) == NULL, "no decorated name", decorated[i]);
  }
}

static void checkLayout(const Library* lib) {
  int32_t dateSize = 0, eventSize = 0;
  check(lib->layout(&dateSize, &eventSize) == TAVREL32_ALMANAC_VERSION, "layout gives the version",
        "");
  check(dateSize == (int32_t)sizeof(VbaAlmanacDate) && eventSize == (int32_t)sizeof(VbaAlmanacEvent),
        "the DLL's structures are VBA's Types (64 and 48 bytes)", "");
  check(lib->layout(NULL, NULL) == TAVREL32_ALMANAC_VERSION, "layout takes two null pointers", "");
}

#if defined(__i386__)
/* The argument dwords of one call, pushed last to first by one asm block. */
typedef struct StdcallFrame {
  uint32_t args[13];
  uint32_t count;
  void* fn;
} StdcallFrame;

/* Pushes f's arguments `misalign` bytes below the stack pointer and calls f.fn. Returns how far
 * the stack pointer after the call lies from where it was before the pushes: 0 when the callee
 * popped its arguments (standard call), minus their size when it left them (cdecl). */
static int stackDriftOfCall(const StdcallFrame* f, int misalign, int32_t* result) {
  uintptr_t fnAndResult = (uintptr_t)f->fn;
  uint32_t countAndDrift = f->count;
  __asm__ volatile(
      "mov %%esp, %%esi\n\t"
      "sub %[mis], %%esp\n\t"
      "mov %%esp, %%edi\n\t"
      "1:\n\t"
      "push -4(%[args],%%ecx,4)\n\t"
      "dec %%ecx\n\t"
      "jnz 1b\n\t"
      "call *%%eax\n\t"
      "mov %%esp, %%ecx\n\t"
      "sub %%edi, %%ecx\n\t"
      "mov %%esi, %%esp\n\t"
      : "+a"(fnAndResult), "+c"(countAndDrift), [mis] "+d"(misalign) /* the call clobbers edx */
      : [args] "b"(f->args)
      : "esi", "edi", "memory", "cc", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6",
        "xmm7");
  *result = (int32_t)fnAndResult;
  return (int)countAndDrift;
}

static uint32_t dword(const void* p) { return (uint32_t)(uintptr_t)p; }

/* Each function through raw pushes at every 4-byte misalignment of a 16-byte stack (32-bit
 * Office keeps only 4): it pops exactly its arguments and gives what a compiled call gives. */
static void checkCalleePops(const Library* lib) {
  static Result r;
  const Request tokyo = {"Tokyo", "Asia/Tokyo", 139.6917, 35.6895, Ole2020Jun21, Ole2020Jun21, 0};
  double lon = tokyo.longitude, lat = tokyo.latitude;
  uint32_t lonWords[2], latWords[2];
  memcpy(lonWords, &lon, sizeof lon);
  memcpy(latWords, &lat, sizeof lat);
  int32_t dateSize = 0, eventSize = 0;
  for (int misalign = 0; misalign < 16; misalign += 4) {
    char detail[80];
    memset(&r, Untouched, sizeof r);
    const StdcallFrame almanac = {{dword(tokyo.zone), lonWords[0], lonWords[1], latWords[0],
                                   latWords[1], (uint32_t)tokyo.first, (uint32_t)tokyo.last, 0,
                                   dword(r.dates), MaxDates, dword(r.events), MaxEvents,
                                   dword(&r.eventCount)},
                                  13, (void*)lib->almanac};
    int32_t status = -1;
    int drift = stackDriftOfCall(&almanac, misalign, &status);
    snprintf(detail, sizeof detail, "(misaligned by %d: drift %d)", misalign, drift);
    check(drift == 0, "tavrel32_almanac pops exactly its 52 bytes", detail);
    check(status == TAVREL32_ALMANAC_OK && r.eventCount == 2 && r.events[0].raw == 4.26 &&
              r.events[1].raw == 19.00,
          "tavrel32_almanac through raw pushes gives Tokyo's day", detail);

    const StdcallFrame text = {{TAVREL32_ALMANAC_BAD_ZONE}, 1, (void*)lib->statusText};
    int32_t pointer = 0;
    drift = stackDriftOfCall(&text, misalign, &pointer);
    snprintf(detail, sizeof detail, "(misaligned by %d: drift %d)", misalign, drift);
    check(drift == 0 && (const char*)(uintptr_t)pointer == lib->statusText(TAVREL32_ALMANAC_BAD_ZONE),
          "tavrel32_almanac_status_text pops its 4 bytes", detail);

    const StdcallFrame layout = {{dword(&dateSize), dword(&eventSize)}, 2, (void*)lib->layout};
    int32_t version = 0;
    drift = stackDriftOfCall(&layout, misalign, &version);
    snprintf(detail, sizeof detail, "(misaligned by %d: drift %d)", misalign, drift);
    check(drift == 0 && version == TAVREL32_ALMANAC_VERSION && dateSize == 64 && eventSize == 48,
          "tavrel32_almanac_layout pops its 8 bytes", detail);

    VbaLibraryDay day[2];
    memset(day, Untouched, sizeof day);
    const StdcallFrame days = {{lonWords[0], lonWords[1], latWords[0], latWords[1],
                                (uint32_t)tokyo.first, (uint32_t)tokyo.first, dword(day), 2},
                               8, (void*)lib->libraryDays};
    status = -1;
    drift = stackDriftOfCall(&days, misalign, &status);
    snprintf(detail, sizeof detail, "(misaligned by %d: drift %d)", misalign, drift);
    check(drift == 0 && status == TAVREL32_ALMANAC_OK && day[0].day == Ole2020Jun21 &&
              day[0].result == 1 && day[0].sunrise == 4.26 && day[0].sunset == 19.00 &&
              day[0].hasSunrise == 1 && day[0].polar == 0,
          "tavrel32_almanac_library_days pops its 32 bytes and gives Tokyo's day", detail);
  }
}
#endif

/* One date's sunrise and sunset as the worksheet shows them: each the library's value for its
 * UTC+9 day, at an instant, on the clock's offset, and at a time of the date (minutes after the
 * date's midnight, which is what `local` minus the date gives). */
typedef struct WorkedDate {
  const char* name;
  const char* zone;
  double longitude, latitude;
  int32_t date;
  int32_t offset;
  double riseUtc, riseRaw;
  int32_t riseLibraryDay, riseMinutes;
  double setUtc, setRaw;
  int32_t setLibraryDay, setMinutes;
} WorkedDate;

static const WorkedDate WorkedDates[] = {
    /* the first date of summer time: 06:45 BST, 19:28 BST */
    {"London2021Mar28", "Europe/London", -0.1276, 51.5072, Ole2021Mar28, 3600, 1616910300, 14.45,
     Ole2021Mar28, 6 * 60 + 45, 1616956080, 3.28, Ole2021Mar28 + 1, 19 * 60 + 28},
    /* after the database's listed transitions, on its rule: EDT */
    {"NewYork2038Jul01", "America/New_York", -74.006, 40.7128, Ole2038Jul01, -14400, 2161589340,
     18.29, Ole2038Jul01, 5 * 60 + 29, 2161643460, 9.31, Ole2038Jul01 + 1, 20 * 60 + 31},
    /* the library's own clock: its values for the very day */
    {"Tokyo2020Jun21", "Asia/Tokyo", 139.6917, 35.6895, Ole2020Jun21, 32400, 1592681160, 4.26,
     Ole2020Jun21, 4 * 60 + 26, 1592733600, 19.00, Ole2020Jun21, 19 * 60},
    {"Delhi2020Jun21", "+05:30", 77.209, 28.6139, Ole2020Jun21, 19800, 1592697240, 8.54,
     Ole2020Jun21, 5 * 60 + 24, 1592747520, 22.52, Ole2020Jun21, 19 * 60 + 22},
};

static int isWorkedEvent(const VbaAlmanacEvent* e, int32_t kind, int32_t offset, double utc,
                         double raw, int32_t libraryDay, int32_t date, int32_t minutes) {
  return e->kind == kind && e->source == TAVREL32_SOURCE_LIBRARY && e->offset == offset &&
         e->utc == utc && e->raw == raw && e->libraryDay == libraryDay &&
         lround((e->local - date) * 1440) == minutes;
}

static void checkWorkedDates(const Library* lib) {
  static Result r;
  for (size_t i = 0; i < sizeof WorkedDates / sizeof WorkedDates[0]; ++i) {
    const WorkedDate* w = &WorkedDates[i];
    const Request q = {w->name, w->zone, w->longitude, w->latitude, w->date, w->date, 0};
    runRequest(lib, &q, &r);
    check(r.status == TAVREL32_ALMANAC_OK && r.eventCount == 2 && wellFormed(&q, &r),
          "a worked date gives its sunrise and sunset", w->name);
    check(isWorkedEvent(&r.events[0], TAVREL32_EVENT_SUNRISE, w->offset, w->riseUtc, w->riseRaw,
                        w->riseLibraryDay, w->date, w->riseMinutes),
          "the sunrise: instant, offset, raw value, library day, clock time", w->name);
    check(isWorkedEvent(&r.events[1], TAVREL32_EVENT_SUNSET, w->offset, w->setUtc, w->setRaw,
                        w->setLibraryDay, w->date, w->setMinutes),
          "the sunset: instant, offset, raw value, library day, clock time", w->name);
    check(r.dates[0].dayLength == w->setUtc - w->riseUtc && r.dates[0].result == 1,
          "the day length runs from the sunrise to the sunset", w->name);
  }
}

/* London from the last date of winter time to the second of summer time: the offset changes
 * between the 27th's sunset and the 28th's sunrise, every option's events on their dates. */
static void checkClockChange(const Library* lib) {
  static Result r;
  const Request q = {"LondonSpringForward", "Europe/London", -0.1276, 51.5072, Ole2021Mar27,
                     Ole2021Mar27 + 2, AllOptions};
  runRequest(lib, &q, &r);
  check(r.status == TAVREL32_ALMANAC_OK && wellFormed(&q, &r),
        "London across the change of clock: every event on its date, in order", "");
  int winter = 1, summer = 1, sunrises = 0;
  for (int32_t i = 0; r.status == TAVREL32_ALMANAC_OK && i < 3; ++i) {
    const VbaAlmanacDate* d = &r.dates[i];
    for (int32_t k = d->firstEvent; k < d->firstEvent + d->eventCount; ++k) {
      const VbaAlmanacEvent* e = &r.events[k];
      const double change = 1616893200; /* 2021-03-28 01:00 UTC */
      if (e->utc < change) winter = winter && e->offset == 0;
      if (e->utc >= change) summer = summer && e->offset == 3600;
      sunrises += e->kind == TAVREL32_EVENT_SUNRISE;
    }
  }
  check(winter && summer && sunrises == 3, "GMT before 01:00 UTC on the 28th, BST after", "");
}

/* Every request the Linux library is compared on, well formed here too (the refusal aside). */
static void checkPrintedRequests(const Library* lib) {
  static Result r;
  for (size_t i = 0; i < sizeof PrintedRequests / sizeof PrintedRequests[0]; ++i) {
    runRequest(lib, &PrintedRequests[i], &r);
    if (r.status != TAVREL32_ALMANAC_BAD_ZONE) {
      check(r.status == TAVREL32_ALMANAC_OK && wellFormed(&PrintedRequests[i], &r),
            "every event on its date, in order, at its instant", PrintedRequests[i].name);
    }
  }
}

/* A refusal stores nothing: not a date, not an event, not the count. */
typedef struct Refusal {
  const char* name;
  const char* zone;
  double longitude, latitude;
  int32_t first, last, options, dateCapacity, eventCapacity;
  int32_t status;
} Refusal;

static void checkRefusals(const Library* lib) {
  const double nan = strtod("nan", NULL), inf = strtod("inf", NULL);
  const Refusal refusals[] = {
      {"UnknownZone", "Europe/Londn", 0, 51.5, Ole2020Jun21, Ole2020Jun21, 0, MaxDates, MaxEvents,
       TAVREL32_ALMANAC_BAD_ZONE},
      {"OffsetBeyond14Hours", "+14:30", 0, 51.5, Ole2020Jun21, Ole2020Jun21, 0, MaxDates,
       MaxEvents, TAVREL32_ALMANAC_BAD_ZONE},
      {"LatitudeBeyondThePole", "Europe/London", 0, 90.5, Ole2020Jun21, Ole2020Jun21, 0, MaxDates,
       MaxEvents, TAVREL32_ALMANAC_BAD_COORDINATE},
      {"LongitudeNaN", "Europe/London", nan, 51.5, Ole2020Jun21, Ole2020Jun21, 0, MaxDates,
       MaxEvents, TAVREL32_ALMANAC_BAD_COORDINATE},
      {"LatitudeInfinite", "Europe/London", 0, -inf, Ole2020Jun21, Ole2020Jun21, 0, MaxDates,
       MaxEvents, TAVREL32_ALMANAC_BAD_COORDINATE},
      {"LastBeforeFirst", "Europe/London", 0, 51.5, Ole2020Jun21, Ole2020Jun21 - 1, 0, MaxDates,
       MaxEvents, TAVREL32_ALMANAC_BAD_DATE},
      {"ArrayShorterThanTheDates", "Europe/London", 0, 51.5, Ole2020Jun21, Ole2020Jun21 + 2, 0, 2,
       MaxEvents, TAVREL32_ALMANAC_BAD_ARGUMENT},
      {"UnknownOption", "Europe/London", 0, 51.5, Ole2020Jun21, Ole2020Jun21, 128, MaxDates,
       MaxEvents, TAVREL32_ALMANAC_BAD_ARGUMENT},
      {"OneEventSlotForTwo", "Europe/London", 0, 51.5, Ole2020Jun21, Ole2020Jun21, 0, MaxDates, 1,
       TAVREL32_ALMANAC_TOO_MANY_EVENTS},
  };
  static Result r;
  for (size_t i = 0; i < sizeof refusals / sizeof refusals[0]; ++i) {
    const Refusal* f = &refusals[i];
    memset(&r, Untouched, sizeof r);
    r.status = lib->almanac(f->zone, f->longitude, f->latitude, f->first, f->last, f->options,
                            r.dates, f->dateCapacity, r.events, f->eventCapacity, &r.eventCount);
    check(r.status == f->status, "refused with its status", f->name);
    check(untouched(r.dates, sizeof r.dates) && untouched(r.events, sizeof r.events) &&
              untouched(&r.eventCount, sizeof r.eventCount),
          "a refusal stores nothing", f->name);
  }
  check(strcmp(lib->statusText(TAVREL32_ALMANAC_BAD_ZONE),
               "the zone is neither a zone of the time zone database nor an offset such as "
               "+05:30") == 0,
        "the bad zone's text", lib->statusText(TAVREL32_ALMANAC_BAD_ZONE));
  check(strcmp(lib->statusText(TAVREL32_ALMANAC_NO_ZONE_DATABASE),
               "the time zone database cannot be read") == 0,
        "the missing database's text", "");
  check(strcmp(lib->statusText(TAVREL32_ALMANAC_INTERNAL_ERROR + 1), "unknown status") == 0 &&
            strcmp(lib->statusText(-1), "unknown status") == 0,
        "a status the library never gives is an unknown status", "");
}

/* vbNullString, "" and "local" are the computer's own clock, one and the same. */
static void checkComputersClock(const Library* lib) {
  static Result byNull, byEmpty, byName;
  const Request q = {"Computer", NULL, 13.405, 52.52, Ole2021Mar27, Ole2021Mar27 + 2, AllOptions};
  Request empty = q, named = q;
  empty.zone = "";
  named.zone = "local";
  runRequest(lib, &q, &byNull);
  runRequest(lib, &empty, &byEmpty);
  runRequest(lib, &named, &byName);
  check(byNull.status == TAVREL32_ALMANAC_OK && wellFormed(&q, &byNull),
        "a null zone is the computer's clock", "");
  check(memcmp(&byNull, &byEmpty, sizeof byNull) == 0 && memcmp(&byNull, &byName, sizeof byNull) == 0,
        "null, \"\" and \"local\" give the same almanac", "");
}

/* The x87 control and status words and MXCSR, as a host leaves them. */
typedef struct FpRegs {
  uint16_t control, status;
  uint32_t mxcsr;
} FpRegs;

static FpRegs readFpRegs(void) {
  FpRegs r;
  __asm__ volatile("fnstcw %0" : "=m"(r.control));
  __asm__ volatile("fnstsw %0" : "=m"(r.status));
  __asm__ volatile("stmxcsr %0" : "=m"(r.mxcsr));
  return r;
}

static void loadFpRegs(FpRegs r) {
  uint8_t env[28];
  __asm__ volatile("fnstenv %0" : "=m"(env));
  memcpy(env, &r.control, 2);
  memcpy(env + 4, &r.status, 2);
  __asm__ volatile("fldenv %0" : : "m"(env) : "memory");
  __asm__ volatile("ldmxcsr %0" : : "m"(r.mxcsr) : "memory");
}

/* The almanac with the caller in each state hosts run in (VBA and VB6: 53-bit precision;
 * Delphi: invalid, zero-divide and overflow unmasked; another rounding; flags already raised)
 * gives the bytes it gives in the default state, and hands the state back unchanged. */
static void checkHostFpStates(const Library* lib) {
  static const struct {
    const char* name;
    FpRegs regs;
  } states[] = {
      {"VbaPrecision53", {0x027F, 0x0000, 0x1F80}},
      {"DelphiFaultsUnmasked", {0x1332, 0x0000, 0x1900}},
      {"Downward", {0x077F, 0x0000, 0x3F80}},
      {"FlagsAlreadyRaised", {0x037F, 0x003F, 0x1FBF}},
  };
  static Result inDefault, inHost;
  const Request q = {"London", "Europe/London", -0.1276, 51.5072, Ole2021Mar27, Ole2021Mar27 + 2,
                     AllOptions};
  runRequest(lib, &q, &inDefault);
  for (size_t i = 0; i < sizeof states / sizeof states[0]; ++i) {
    memset(&inHost, Untouched, sizeof inHost);
    const FpRegs own = readFpRegs();
    loadFpRegs(states[i].regs);
    const FpRegs before = readFpRegs();
    inHost.status = lib->almanac(q.zone, q.longitude, q.latitude, q.first, q.last, q.options,
                                 inHost.dates, MaxDates, inHost.events, MaxEvents,
                                 &inHost.eventCount);
    const FpRegs after = readFpRegs();
    loadFpRegs(own);
    check(memcmp(&inDefault, &inHost, sizeof inHost) == 0, "the same bytes in host state",
          states[i].name);
    check(before.control == after.control && before.status == after.status &&
              before.mxcsr == after.mxcsr,
          "the host's floating-point state comes back unchanged", states[i].name);
  }
}

typedef struct ThreadJob {
  const Library* lib;
  const Request* request;
  Result result;
} ThreadJob;

static DWORD WINAPI threadMain(LPVOID p) {
  ThreadJob* job = (ThreadJob*)p;
  runRequest(job->lib, job->request, &job->result);
  return 0;
}

/* The first calls of a freshly loaded DLL, on many threads at once: the database's first use,
 * and each zone's first use by two threads or more (London by four: the date library fills a
 * zone's transitions on first use). Every thread gets what one thread alone gets afterwards. */
static void checkFirstUseOnManyThreads(const Library* lib) {
  enum { Threads = 8 };
  static ThreadJob jobs[Threads];
  HANDLE threads[Threads];
  for (int i = 0; i < Threads; ++i) {
    jobs[i].lib = lib;
    jobs[i].request = &PrintedRequests[i % 4]; /* London twice, New York, Tokyo */
    threads[i] = CreateThread(NULL, 0, threadMain, &jobs[i], 0, NULL);
    check(threads[i] != NULL, "a thread starts", "");
  }
  WaitForMultipleObjects(Threads, threads, TRUE, INFINITE);
  static Result alone;
  for (int i = 0; i < Threads; ++i) {
    CloseHandle(threads[i]);
    runRequest(lib, jobs[i].request, &alone);
    check(alone.status == TAVREL32_ALMANAC_OK && memcmp(&alone, &jobs[i].result, sizeof alone) == 0,
          "a thread's almanac is one thread's", jobs[i].request->name);
  }
}

/* Tavrel32Almanac.dll copied alone into an empty folder: it looks for tzdata\ beside itself,
 * not beside the program, so a zone name cannot be read while a fixed offset still works. */
static void checkAloneInAFolder(const char* dllPath) {
  char temp[MAX_PATH], folder[MAX_PATH], copy[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  snprintf(folder, sizeof folder, "%stavrel32-almanac-alone-%lu", temp, GetCurrentProcessId());
  snprintf(copy, sizeof copy, "%s\\Tavrel32Almanac.dll", folder);
  check(CreateDirectoryA(folder, NULL) && CopyFileA(dllPath, copy, TRUE), "the DLL is copied alone",
        folder);
  Library lib;
  check(loadLibrary(copy, &lib), "the copy loads", copy);
  if (lib.module != NULL) {
    char loaded[MAX_PATH];
    GetModuleFileNameA((HMODULE)lib.module, loaded, sizeof loaded);
    check(strstr(loaded, "tavrel32-almanac-alone-") != NULL, "the copy is the module loaded", loaded);
    static Result r;
    const Request zone = {"London", "Europe/London", -0.1276, 51.5072, Ole2021Mar28, Ole2021Mar28, 0};
    runRequest(&lib, &zone, &r);
    check(r.status == TAVREL32_ALMANAC_NO_ZONE_DATABASE && untouched(r.dates, sizeof r.dates) &&
              untouched(r.events, sizeof r.events),
          "without tzdata\\ a zone name gives NO_ZONE_DATABASE and stores nothing", "");
    const WorkedDate* delhi = &WorkedDates[3];
    const Request offset = {"Delhi", "+05:30", delhi->longitude, delhi->latitude, delhi->date,
                            delhi->date, 0};
    runRequest(&lib, &offset, &r);
    check(r.status == TAVREL32_ALMANAC_OK && r.eventCount == 2 &&
              isWorkedEvent(&r.events[0], TAVREL32_EVENT_SUNRISE, delhi->offset, delhi->riseUtc,
                            delhi->riseRaw, delhi->riseLibraryDay, delhi->date, delhi->riseMinutes),
          "without tzdata\\ +05:30 still gives Delhi's sunrise", "");
    FreeLibrary((HMODULE)lib.module);
  }
  DeleteFileA(copy);
  RemoveDirectoryA(folder);
}

static int runChecks(void) {
  Library lib;
  const int loaded = loadLibrary("Tavrel32Almanac.dll", &lib);
  check(loaded, "LoadLibrary finds Tavrel32Almanac.dll and its four functions", "");
  if (!loaded) {
    printf("0 passed, 1 failed\n");
    return 1;
  }
  char dllPath[MAX_PATH];
  GetModuleFileNameA((HMODULE)lib.module, dllPath, sizeof dllPath);
  checkFirstUseOnManyThreads(&lib);
  checkExports((HMODULE)lib.module);
  checkLayout(&lib);
#if defined(__i386__)
  checkCalleePops(&lib);
#endif
  checkWorkedDates(&lib);
  checkClockChange(&lib);
  checkPrintedRequests(&lib);
  checkRefusals(&lib);
  checkComputersClock(&lib);
  checkHostFpStates(&lib);
  FreeLibrary((HMODULE)lib.module); /* so that the copy below is loaded afresh */
  checkAloneInAFolder(dllPath);
  printf("%s: %d passed, %d failed\n", sizeof(void*) == 4 ? "x86" : "x64", passed, failed);
  return failed == 0 ? 0 : 1;
}
#endif

int main(int argc, char** argv) {
  setvbuf(stdout, NULL, _IONBF, 0); /* every line reaches the log, even before a crash */
  if (argc > 1 && strcmp(argv[1], "print") == 0) {
    return printAll(argc > 2 ? argv[2] : "Tavrel32Almanac.dll");
  }
#ifdef _WIN32
  return runChecks();
#else
  printf("usage: almanac_host print LIBRARY\n");
  return 2;
#endif
}
