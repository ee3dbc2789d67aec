// The almanac's C interface as a host calls it: the shared library, its structures' layout, its
// statuses, its values against SYUTUBOTU's and against the tool's, and many threads at once.
#include "tavrel32.h"
#include "tavrel32_almanac.h"

#include "tool_run.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstddef>
#include <limits>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

// One layout under 4- and 8-byte packing: every double at a multiple of 8.
static_assert(sizeof(tavrel32_almanac_date) == 64);
static_assert(sizeof(tavrel32_almanac_event) == 48);
static_assert(sizeof(tavrel32_almanac_library_day) == 48);
static_assert(offsetof(tavrel32_almanac_date, moonAge) == 0);
static_assert(offsetof(tavrel32_almanac_date, dayLength) == 8);
static_assert(offsetof(tavrel32_almanac_date, date) == 16);
static_assert(offsetof(tavrel32_almanac_date, twilight) == 36);
// The field at 60 takes the last four of the 64 bytes, so the structure ends on a multiple of 8
// with no tail padding that a packing setting could change. The event and library-day sizes close
// the same way, at 44 plus 4.
static_assert(offsetof(tavrel32_almanac_date, eventCount) == 60);
static_assert(offsetof(tavrel32_almanac_event, utc) == 0);
static_assert(offsetof(tavrel32_almanac_event, local) == 8);
static_assert(offsetof(tavrel32_almanac_event, raw) == 16);
static_assert(offsetof(tavrel32_almanac_event, kind) == 24);
static_assert(offsetof(tavrel32_almanac_event, libraryDay) == 36);
static_assert(offsetof(tavrel32_almanac_event, shown) == 44);
static_assert(offsetof(tavrel32_almanac_library_day, day) == 24);
static_assert(offsetof(tavrel32_almanac_library_day, polar) == 44);

// Leaves out the library-values option, which only the test of the shown events sets.
constexpr int AllOptions =
    TAVREL32_ALMANAC_TWILIGHTS | TAVREL32_ALMANAC_MOON | TAVREL32_ALMANAC_PHASES;

// What one call gave. The dates hold at least one entry even after a refusal, so a test must check
// the status before it reads them; the events are cut to the number stored.
struct Result {
  int status;
  std::vector<tavrel32_almanac_date> dates;
  std::vector<tavrel32_almanac_event> events;
};

// Makes one call with buffers sized for the range, so that a test meets a space status only if the
// library exceeds its own bound of events per date.
Result run(const char* zone, double lon, double lat, int first, int last, int options) {
  // Both ends count: 43831 to 44196 is 366 dates.
  const int count = last - first + 1;
  // A reversed range still gets room for one date. An empty vector may hand out a null pointer,
  // and the call could then be refused for that instead of for its dates.
  Result r{0, std::vector<tavrel32_almanac_date>(static_cast<std::size_t>(count > 0 ? count : 1)),
           std::vector<tavrel32_almanac_event>(
               static_cast<std::size_t>((count > 0 ? count : 1) * TAVREL32_ALMANAC_EVENTS_PER_DATE))};
  int stored = -1;
  r.status = tavrel32_almanac(zone, lon, lat, first, last, options, r.dates.data(),
                              static_cast<int>(r.dates.size()), r.events.data(),
                              static_cast<int>(r.events.size()), &stored);
  // The count is read only after success, because a refused call leaves it at -1, which as a size
  // would ask for an enormous vector.
  r.events.resize(r.status == TAVREL32_ALMANAC_OK ? static_cast<std::size_t>(stored) : 0);
  return r;
}

// Day numbers as OLE counts them, from 1899-12-30. Their difference, 43831 - 25569 = 18262 days,
// times 86400 gives 1577836800, the Unix time of 2020-01-01 00:00 UTC.
constexpr int Ole2020Jan01 = 43831;
constexpr int Ole1970Jan01 = 25569;

// The layout call lets a host compare the library's structure sizes with its own. Either pointer
// may be null, and the version comes back all the same.
TEST(AlmanacC, LayoutIsTheHeadersAsBuilt) {
  int dateSize = 0, eventSize = 0;
  EXPECT_EQ(tavrel32_almanac_layout(&dateSize, &eventSize), TAVREL32_ALMANAC_VERSION);
  EXPECT_EQ(dateSize, 64);
  EXPECT_EQ(eventSize, 48);
  EXPECT_EQ(tavrel32_almanac_layout(nullptr, nullptr), TAVREL32_ALMANAC_VERSION);
}

// On Tokyo's own clock every sunrise and sunset is SYUTUBOTU's value for that very day.
TEST(AlmanacC, TokyosSunrisesAndSunsetsAreSyutubotus) {
  // 2020 is a leap year, so first + 365 takes in all 366 of its dates. Options of 0 ask for no
  // twilight, Moon or phase, which is why each date must hold exactly two events.
  const Result r = run("Asia/Tokyo", 139.6917, 35.6895, Ole2020Jan01, Ole2020Jan01 + 365, 0);
  ASSERT_EQ(r.status, TAVREL32_ALMANAC_OK);
  for (const tavrel32_almanac_date& d : r.dates) {
    double age, rise, set;
    ASSERT_EQ(SYUTUBOTU(d.date, 139.6917, 35.6895, &age, &rise, &set), 1);
    EXPECT_EQ(d.result, 1);
    EXPECT_EQ(d.libraryDay, d.date);
    ASSERT_EQ(d.hasMoonAge, 1);
    // Exact equality, here and for the raw times: both interfaces must deliver the same double,
    // not merely a close one.
    EXPECT_EQ(d.moonAge, age);
    ASSERT_EQ(d.eventCount, 2) << d.date;
    // The events of all dates lie in one array, and each date names its run by first index and
    // count. In Tokyo the sunrise comes first in the run and the sunset follows it.
    const tavrel32_almanac_event& sunrise = r.events[static_cast<std::size_t>(d.firstEvent)];
    const tavrel32_almanac_event& sunset = r.events[static_cast<std::size_t>(d.firstEvent) + 1];
    EXPECT_EQ(sunrise.kind, TAVREL32_EVENT_SUNRISE);
    EXPECT_EQ(sunrise.source, TAVREL32_SOURCE_LIBRARY);
    EXPECT_EQ(sunrise.raw, rise);
    EXPECT_EQ(sunset.raw, set);
    EXPECT_EQ(sunset.libraryDay, d.date);
    EXPECT_EQ(sunrise.offset, 9 * 3600);
    // the instant: the day's 00:00 UTC+9 plus the raw hours and minutes
    const double hours = std::trunc(rise), minutes = std::round((rise - hours) * 100);
    // The raw value writes the minutes as hundredths. A rise of 6.51 is 6 h 51 min: on 2020-01-01
    // that is 1577836800 - 32400 + 21600 + 3060 = 1577829060, or 21:51 UTC of the day before. The
    // rounding is needed because 0.51 times 100 need not come out as exactly 51.
    EXPECT_EQ(sunrise.utc, (d.date - Ole1970Jan01) * 86400.0 - 9 * 3600 + hours * 3600 +
                               minutes * 60);
    // The local time is in days, so the tolerance of 1e-9 is about 0.09 ms; it absorbs the
    // different order of the divisions.
    EXPECT_NEAR(sunrise.local, d.date + (hours + minutes / 60) / 24, 1e-9);
    // A tolerance of 0 asks for equality: the day length is in seconds, from this date's sunrise
    // to its sunset.
    EXPECT_NEAR(d.dayLength, sunset.utc - sunrise.utc, 0);
  }
}

// The same dates, events, sources and states as the tool gives, which is a front end of the same
// engine: Berlin in 2026 (the model's sunsets in winter), Tromsø (polar states), McMurdo.
TEST(AlmanacC, EveryEventIsTheTools) {
  // The range is given twice, as text for the tool and as day numbers for the library. The two
  // must be changed together, or the comparison of the day counts fails.
  struct Site { const char* zone; double lon, lat; const char* range; int first, last; };
  const Site sites[] = {
      {"Europe/Berlin", 13.405, 52.52, "2026-01-01..2026-12-31", 46023, 46387},
      {"Europe/Oslo", 18.9553, 69.6492, "2020-01-01..2020-12-31", 43831, 44196},
      {"Antarctica/McMurdo", 166.6863, -77.8419, "2001-05-01..2001-05-31", 37012, 37042},
  };
  // The keys are the kinds the tool is asked to show, with its spelling of each. Nautical and
  // astronomical twilights are absent on purpose, and the loop below skips a kind it does not find
  // here.
  const std::map<int, std::string> names = {
      {TAVREL32_EVENT_SUNRISE, "sunrise"}, {TAVREL32_EVENT_SUNSET, "sunset"},
      {TAVREL32_EVENT_CIVIL_DAWN, "civil dawn"}, {TAVREL32_EVENT_CIVIL_DUSK, "civil dusk"},
      {TAVREL32_EVENT_SUN_TRANSIT, "sun transit"}, {TAVREL32_EVENT_MOONRISE, "moonrise"},
      {TAVREL32_EVENT_MOON_TRANSIT, "moon transit"}, {TAVREL32_EVENT_MOONSET, "moonset"},
      {TAVREL32_EVENT_NEW_MOON, "New Moon"}, {TAVREL32_EVENT_FIRST_QUARTER, "First quarter"},
      {TAVREL32_EVENT_FULL_MOON, "Full Moon"}, {TAVREL32_EVENT_LAST_QUARTER, "Last quarter"}};
  for (const Site& s : sites) {
    const Result r = run(s.zone, s.lon, s.lat, s.first, s.last, AllOptions);
    ASSERT_EQ(r.status, TAVREL32_ALMANAC_OK) << s.zone;
    // std::to_string writes six decimals. The coordinates above have at most four, so the tool
    // receives the same site; a finer coordinate would be cut here and could shift an event.
    const ToolRun tool = runTool({s.range, "--tz", s.zone, "--lon", std::to_string(s.lon), "--lat",
                                  std::to_string(s.lat), "--twilight", "civil", "--moon",
                                  "--phases", "--json"});
    ASSERT_EQ(tool.exitCode, 0) << tool.err;
    const nlohmann::json days = nlohmann::json::parse(tool.out)["days"];
    ASSERT_EQ(days.size(), r.dates.size());
    for (std::size_t i = 0; i < r.dates.size(); ++i) {
      const tavrel32_almanac_date& d = r.dates[i];
      const nlohmann::json& day = days[i];
      std::vector<std::pair<std::string, std::string>> ours, theirs;
      for (int k = 0; k < d.eventCount; ++k) {
        const tavrel32_almanac_event& e = r.events[static_cast<std::size_t>(d.firstEvent + k)];
        const auto name = names.find(e.kind);
        if (name == names.end()) continue;  // the other twilights, which the tool did not show
        char utc[32];
        // The cast drops any fraction of a second, since the text to compare with goes only to
        // whole seconds.
        const std::time_t t = static_cast<std::time_t>(e.utc);
        std::strftime(utc, sizeof utc, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&t));
        ours.emplace_back(name->second, utc);
      }
      for (const nlohmann::json& e : day["events"]) theirs.emplace_back(e["event"], e["utc"]);
      // The lists are compared in order and in length, so a missing, additional or misplaced event
      // fails as surely as a wrong time.
      EXPECT_EQ(ours, theirs) << s.zone << " " << day["date"];
      const char* polar = d.sun == TAVREL32_SUN_POLAR_DAY     ? "day"
                          : d.sun == TAVREL32_SUN_POLAR_NIGHT ? "night"
                                                              : nullptr;
      EXPECT_EQ(day["polar"].is_null(), polar == nullptr) << day["date"];
      if (polar != nullptr) {
        EXPECT_EQ(day["polar"], polar) << day["date"];
      }
      // Index 0 is civil twilight, the one the tool was asked for; index 1 is nautical.
      const bool allNight = d.twilight[0] == TAVREL32_STAYS_ABOVE;
      EXPECT_EQ(day["dawn"] == "all night", allNight) << day["date"];
      // The tool also lists sunrises and sunsets with their source. A library entry must find an
      // event of this date with the same raw double; for a model entry the source alone is
      // compared.
      for (const char* kind : {"sunrises", "sunsets"}) {
        for (const nlohmann::json& e : day[kind]) {
          const bool library = e["source"] == "library";
          bool found = false;
          for (int k = 0; k < d.eventCount; ++k) {
            const tavrel32_almanac_event& o = r.events[static_cast<std::size_t>(d.firstEvent + k)];
            found = found || (o.source == (library ? TAVREL32_SOURCE_LIBRARY : TAVREL32_SOURCE_MODEL) &&
                              (!library || o.raw == e["raw"].get<double>()));
          }
          EXPECT_TRUE(found) << day["date"] << " " << e;
        }
      }
    }
  }
}

// The clock reading as VBA and Excel read a Date: before 1899-12-30 the day less the time of day.
TEST(AlmanacC, LocalTimesAreOleDatesOnBothSidesOf1899) {
  // Day 0 is 1899-12-30, so these dates lie on both sides of the change of sign.
  for (int date : {-2, -1, 0, 1}) {
    const Result r = run("UTC", 0, 51.5, date, date, 0);
    ASSERT_EQ(r.status, TAVREL32_ALMANAC_OK);
    for (const tavrel32_almanac_event& e : r.events) {
      // The remainder of a negative time is negative, so a day is added and the remainder taken
      // again: -90000 gives -3600, then 82800. The outer step also brings an exact 86400 back to
      // 0.
      const double secondOfDay = std::fmod(std::fmod(e.utc, 86400) + 86400, 86400);
      const double fraction = secondOfDay / 86400;
      // 18:00 on day -1 reads -1.75, while 18:00 on day 0 reads 0.75: below zero the whole part
      // still names the day and the fraction still grows with the clock.
      EXPECT_DOUBLE_EQ(e.local, date < 0 ? date - fraction : date + fraction) << date;
    }
  }
}

// The -7 values are marks that no valid call would leave: finding them afterwards shows that a
// refusal wrote neither a date nor the count.
TEST(AlmanacC, EveryBadInputHasItsStatusAndStoresNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case { const char* name; const char* zone; double lon, lat; int first, last, options, status; };
  // The dates sit just past the limits: -693594 is the day before 0001-01-01 and 2958466 the day
  // after 9999-12-31.
  const Case cases[] = {
      {"UnknownZone", "Europe/Lodnon", 0, 51, 43831, 43831, 0, TAVREL32_ALMANAC_BAD_ZONE},
      {"OffsetTooLarge", "+15:00", 0, 51, 43831, 43831, 0, TAVREL32_ALMANAC_BAD_ZONE},
      {"LastBeforeFirst", "UTC", 0, 51, 43831, 43830, 0, TAVREL32_ALMANAC_BAD_DATE},
      {"Year0", "UTC", 0, 51, -693594, -693594, 0, TAVREL32_ALMANAC_BAD_DATE},
      {"Year10000", "UTC", 0, 51, 2958466, 2958466, 0, TAVREL32_ALMANAC_BAD_DATE},
      {"TwoCenturies", "UTC", 0, 51, 0, 73048, 0, TAVREL32_ALMANAC_RANGE_TOO_LONG},
      {"Longitude181", "UTC", 181, 51, 43831, 43831, 0, TAVREL32_ALMANAC_BAD_COORDINATE},
      {"LatitudeMinus91", "UTC", 0, -91, 43831, 43831, 0, TAVREL32_ALMANAC_BAD_COORDINATE},
      {"NaNLatitude", "UTC", 0, nan, 43831, 43831, 0, TAVREL32_ALMANAC_BAD_COORDINATE},
      {"InfiniteLongitude", "UTC", -inf, 0, 43831, 43831, 0, TAVREL32_ALMANAC_BAD_COORDINATE},
      {"UnknownOption", "UTC", 0, 51, 43831, 43831, 128, TAVREL32_ALMANAC_BAD_ARGUMENT},
  };
  for (const Case& c : cases) {
    // Room for two dates is ample for the one-day cases. The two-century case asks for far more
    // and must still report its range, so the range limit has to be tested ahead of the buffer
    // size.
    tavrel32_almanac_date dates[2] = {};
    dates[0].date = -7;
    tavrel32_almanac_event events[128] = {};
    int stored = -7;
    EXPECT_EQ(tavrel32_almanac(c.zone, c.lon, c.lat, c.first, c.last, c.options, dates, 2, events,
                               128, &stored),
              c.status)
        << c.name;
    EXPECT_EQ(dates[0].date, -7) << c.name;
    EXPECT_EQ(stored, -7) << c.name;
  }
  tavrel32_almanac_date dates[3];
  tavrel32_almanac_event events[2];
  EXPECT_EQ(tavrel32_almanac("UTC", 0, 0, 43831, 43833, 0, dates, 2, events, 2, nullptr),
            TAVREL32_ALMANAC_BAD_ARGUMENT);  // fewer dates than asked for
  EXPECT_EQ(tavrel32_almanac("UTC", 0, 0, 43831, 43833, 0, nullptr, 3, events, 2, nullptr),
            TAVREL32_ALMANAC_BAD_ARGUMENT);
  // The count pointer is null here too, yet the status is about the events: a caller may leave the
  // count out.
  EXPECT_EQ(tavrel32_almanac("UTC", 0, 0, 43831, 43833, 0, dates, 3, events, 2, nullptr),
            TAVREL32_ALMANAC_TOO_MANY_EVENTS);  // six events for two places
  // each status named, and named apart
  std::map<std::string, int> texts;
  // The text is the key, so two statuses with the same text would collapse into one entry and the
  // size would fall below nine. A status added within this span changes the expected number.
  for (int s = TAVREL32_ALMANAC_OK; s <= TAVREL32_ALMANAC_INTERNAL_ERROR; ++s) {
    texts[tavrel32_almanac_status_text(s)] = s;
  }
  EXPECT_EQ(texts.size(), 9u);
  EXPECT_STREQ(tavrel32_almanac_status_text(99), "unknown status");
}

// One twilight alone gives that twilight's events, as all three give them, and no other's.
TEST(AlmanacC, OneTwilightAloneIsAsAllThreeGiveIt) {
  // From 1 March to 19 July, so that the range has both dates when the Sun crosses the nautical
  // limit and dates when it stays above it.
  const Result all = run("Europe/Oslo", 18.9553, 69.6492, Ole2020Jan01 + 60, Ole2020Jan01 + 200,
                         TAVREL32_ALMANAC_TWILIGHTS);
  const Result nautical = run("Europe/Oslo", 18.9553, 69.6492, Ole2020Jan01 + 60,
                              Ole2020Jan01 + 200, TAVREL32_ALMANAC_NAUTICAL);
  ASSERT_EQ(all.status, TAVREL32_ALMANAC_OK);
  ASSERT_EQ(nautical.status, TAVREL32_ALMANAC_OK);
  std::vector<std::pair<int, double>> expected, got;
  for (const tavrel32_almanac_event& e : all.events) {
    const bool civilOrAstronomical = e.kind == TAVREL32_EVENT_CIVIL_DAWN ||
                                     e.kind == TAVREL32_EVENT_CIVIL_DUSK ||
                                     e.kind == TAVREL32_EVENT_ASTRONOMICAL_DAWN ||
                                     e.kind == TAVREL32_EVENT_ASTRONOMICAL_DUSK;
    // What remains is the sunrises, sunsets and nautical events, in their original order, which
    // the single-twilight call must reproduce to the last bit.
    if (!civilOrAstronomical) expected.emplace_back(e.kind, e.utc);
  }
  for (const tavrel32_almanac_event& e : nautical.events) got.emplace_back(e.kind, e.utc);
  EXPECT_EQ(got, expected);
  bool allNight = false;
  for (std::size_t i = 0; i < all.dates.size(); ++i) {
    EXPECT_EQ(nautical.dates[i].twilight[1], all.dates[i].twilight[1]);
    // A twilight left out of the options reads as crossing even on dates when it lasts all night,
    // so its state means something only if it was requested.
    EXPECT_EQ(nautical.dates[i].twilight[0], TAVREL32_CROSSES);  // not asked for
    allNight = allNight || all.dates[i].twilight[1] == TAVREL32_STAYS_ABOVE;
  }
  EXPECT_TRUE(allNight);  // Tromsø's nautical twilight lasts all night in May
}

// Each date marks one event of each kind as the one a one-line view shows: the first, or with the
// library's values alone the library's value within its own UTC+9 day. Juneau's sunrises lie
// near 00:00 UTC+9, where two of the library's days give one date a sunrise.
TEST(AlmanacC, TheShownEventOfEachKind) {
  for (int options : {0, TAVREL32_ALMANAC_LIBRARY_VALUES}) {
    const Result r = run("America/Juneau", -134.4197, 58.3019, Ole2020Jan01, Ole2020Jan01 + 365,
                         options | TAVREL32_ALMANAC_MOON);
    ASSERT_EQ(r.status, TAVREL32_ALMANAC_OK);
    int datesWithTwo = 0;
    for (const tavrel32_almanac_date& d : r.dates) {
      std::map<int, int> shown, seen;
      for (int i = d.firstEvent; i < d.firstEvent + d.eventCount; ++i) {
        const tavrel32_almanac_event& e = r.events[static_cast<std::size_t>(i)];
        EXPECT_EQ(e.date, d.date);
        // Counts the event after testing whether it is the first of its kind. Only without the
        // library-values option must the first one be the one shown.
        if (seen[e.kind]++ == 0 && options == 0) {
          EXPECT_EQ(e.shown, 1) << d.date;
        }
        shown[e.kind] += e.shown;
      }
      // The flags were summed by kind, so 1 means exactly one shown event; neither none nor two
      // would pass.
      for (const auto& [kind, n] : seen) EXPECT_EQ(shown[kind], 1) << d.date << " kind " << kind;
      if (options != 0 && seen[TAVREL32_EVENT_SUNRISE] == 2) {
        ++datesWithTwo;
        for (int i = d.firstEvent; i < d.firstEvent + d.eventCount; ++i) {
          const tavrel32_almanac_event& e = r.events[static_cast<std::size_t>(i)];
          if (e.kind == TAVREL32_EVENT_SUNRISE && e.shown == 1) {
            // A raw time from 0 up to 24 lies within the UTC+9 day it was computed for, which is
            // what picks one of two sunrises.
            EXPECT_TRUE(e.raw >= 0 && e.raw < 24) << d.date;
          }
        }
      }
    }
    if (options != 0) {
      // Without a date that has two sunrises the check above would never run, and the test would
      // pass with nothing proved.
      EXPECT_GT(datesWithTwo, 0);
    }
  }
}

// The library's own days, as SYUTUBOTU gives them, with the way the Sun stayed on a failed day.
TEST(AlmanacC, LibraryDaysAreSyutubotusWithThePolarState) {
  std::vector<tavrel32_almanac_library_day> days(366);
  ASSERT_EQ(tavrel32_almanac_library_days(18.9553, 69.6492, Ole2020Jan01, Ole2020Jan01 + 365,
                                          days.data(), 366),
            TAVREL32_ALMANAC_OK);
  int polarDays = 0, polarNights = 0;
  for (const tavrel32_almanac_library_day& d : days) {
    double age = -1, rise = -1, set = -1;
    const int result = SYUTUBOTU(d.day, 18.9553, 69.6492, &age, &rise, &set);
    EXPECT_EQ(d.result, result) << d.day;
    EXPECT_EQ(d.hasMoonAge, 1);
    // The age is compared on failed days as well: it must be present whether or not the Sun rises
    // and sets.
    EXPECT_EQ(d.moonAge, age);
    if (result == 1) {
      EXPECT_EQ(d.sunrise, rise);
      EXPECT_EQ(d.sunset, set);
      EXPECT_EQ(d.polar, TAVREL32_SUN_RISES_OR_SETS);
    } else {
      EXPECT_EQ(d.hasSunset, 0);
      // Adds 1 only for a polar day between 1 May and 27 August. A state reported in the wrong
      // season is not counted, and enough of them would bring the total under the bound below.
      polarDays += d.polar == TAVREL32_SUN_POLAR_DAY && d.day > Ole2020Jan01 + 120 &&
                   d.day < Ole2020Jan01 + 240;
      // The same for winter: up to 30 January, or from 27 November on.
      polarNights += d.polar == TAVREL32_SUN_POLAR_NIGHT &&
                     (d.day < Ole2020Jan01 + 30 || d.day > Ole2020Jan01 + 330);
    }
  }
  EXPECT_GT(polarDays, 50);  // from late May to late July
  EXPECT_GT(polarNights, 30);
  EXPECT_EQ(days[0].day, Ole2020Jan01);
  // refused, nothing stored
  tavrel32_almanac_library_day one{};
  one.day = -7;
  EXPECT_EQ(tavrel32_almanac_library_days(0, 91, Ole2020Jan01, Ole2020Jan01, &one, 1),
            TAVREL32_ALMANAC_BAD_COORDINATE);
  EXPECT_EQ(tavrel32_almanac_library_days(0, 0, Ole2020Jan01, Ole2020Jan01 + 1, &one, 1),
            TAVREL32_ALMANAC_BAD_ARGUMENT);
  EXPECT_EQ(tavrel32_almanac_library_days(0, 0, Ole2020Jan01, Ole2020Jan01 - 1, &one, 1),
            TAVREL32_ALMANAC_BAD_DATE);
  EXPECT_EQ(tavrel32_almanac_library_days(0, 0, Ole2020Jan01, Ole2020Jan01, nullptr, 1),
            TAVREL32_ALMANAC_BAD_ARGUMENT);
  // One check after all the refusals suffices, as a write by any of them would have replaced the
  // mark.
  EXPECT_EQ(one.day, -7);
}

// Clocks as strings: a zone, offsets written several ways, the computer's own.
TEST(AlmanacC, ClocksByNameOffsetOrTheComputers) {
  // The offset is in seconds east of UTC: 5 h 30 min is 19800, and five hours west is -18000.
  struct Case { const char* zone; int offset; };
  const Case cases[] = {{"+05:30", 19800}, {"UTC+05:30", 19800}, {"-0500", -18000}, {"Z", 0},
                        {"UTC", 0}, {"Asia/Kolkata", 19800}};
  for (const Case& c : cases) {
    const Result r = run(c.zone, 77.2, 28.6, Ole2020Jan01, Ole2020Jan01, 0);
    ASSERT_EQ(r.status, TAVREL32_ALMANAC_OK) << c.zone;
    ASSERT_FALSE(r.events.empty());
    EXPECT_EQ(r.events[0].offset, c.offset) << c.zone;
  }
  // The environment belongs to the whole process, so it is set only around these two calls, while
  // no other thread of this test runs.
  setenv("TZ", "America/New_York", 1);
  // Day 181 is 30 June, when New York keeps summer time: the offset must be -4 h, where a January
  // date would give -5 h. A null zone and the name local mean the same clock.
  const Result local = run(nullptr, -74.006, 40.7128, Ole2020Jan01 + 181, Ole2020Jan01 + 181, 0);
  const Result named = run("local", -74.006, 40.7128, Ole2020Jan01 + 181, Ole2020Jan01 + 181, 0);
  unsetenv("TZ");
  ASSERT_EQ(local.status, TAVREL32_ALMANAC_OK);
  EXPECT_EQ(local.events[0].offset, -4 * 3600);
  EXPECT_EQ(named.events[0].utc, local.events[0].utc);
}

// Many threads, each with its own zone, give what one thread gives alone (run under TSan too).
TEST(AlmanacC, ManyThreadsAtOnce) {
  const char* zones[] = {"Europe/London", "America/New_York", "Asia/Tokyo", "Australia/Sydney",
                         "Europe/Oslo", "+05:30", "Pacific/Kiritimati", "Antarctica/Troll"};
  std::vector<Result> alone;
  // The reference results are made one after another before any thread starts.
  for (const char* z : zones) alone.push_back(run(z, 10, 60, 43831, 43831 + 40, AllOptions));
  // Sized in advance so that each thread writes its own element and the vector never moves under
  // them. The 8 here and in the loops is the number of zones and must follow it.
  std::vector<Result> together(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < 8; ++i) {
    // The index is captured by value because the loop goes on changing it while the threads run;
    // the rest is captured by reference and outlives the joins.
    threads.emplace_back([&, i] { together[i] = run(zones[i], 10, 60, 43831, 43831 + 40, AllOptions); });
  }
  // Every thread must be joined before its result is read, and before its object is destroyed,
  // which would otherwise end the program.
  for (std::thread& t : threads) t.join();
  for (std::size_t i = 0; i < 8; ++i) {
    ASSERT_EQ(together[i].status, TAVREL32_ALMANAC_OK) << zones[i];
    // Stops at a difference in length, since the loop below indexes both lists by the length of
    // one.
    ASSERT_EQ(together[i].events.size(), alone[i].events.size()) << zones[i];
    for (std::size_t k = 0; k < alone[i].events.size(); ++k) {
      EXPECT_EQ(together[i].events[k].utc, alone[i].events[k].utc) << zones[i];
      EXPECT_EQ(together[i].events[k].kind, alone[i].events[k].kind) << zones[i];
    }
  }
}

}  // namespace
