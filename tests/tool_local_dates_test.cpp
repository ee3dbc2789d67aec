// tavrel on the user's own clock: the dates of a time zone or an offset, each with the events the
// library's UTC+9 days give on it, converted but never recomputed.
#include "tavrel32.h"

#include "civil_days.h"
#include "tool_run.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Row = std::map<std::string, std::string>;

// The CSV as rows keyed by the header's names.
std::vector<Row> csvTable(const std::string& text) {
  const auto rows = csvRows(text);
  std::vector<Row> table;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    Row row;
    for (std::size_t j = 0; j < rows[0].size() && j < rows[i].size(); ++j) {
      row[rows[0][j]] = rows[i][j];
    }
    table.push_back(row);
  }
  return table;
}

std::vector<Row> localCsv(std::vector<std::string> args) {
  args.push_back("--csv");
  const ToolRun run = runTool(args);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  return csvTable(run.out);
}

long daysOfDate(const std::string& date) {  // YYYY-MM-DD
  return daysFromCivil(std::atol(date.substr(0, 4).c_str()), std::atol(date.substr(5, 2).c_str()),
                       std::atol(date.substr(8, 2).c_str()));
}

constexpr long OleToUnixDays = 25569;  // 1970-01-01 as an OLE day

// The instant (Unix seconds) the library means by a raw value for one of its days.
long instantOfRaw(const std::string& libraryDay, double raw) {
  const double hours = std::trunc(raw);
  const long minutes = static_cast<long>(hours) * 60 + std::lround((raw - hours) * 100);
  return daysOfDate(libraryDay) * 86400 + minutes * 60 - 9 * 3600;
}

struct Iso {
  long localSeconds;  // Unix seconds of the local clock reading
  long offset;        // seconds east of UTC
};

// 2020-06-21T20:31-04:00, or with seconds in the time or the offset.
Iso parseIso(const std::string& text) {
  const std::size_t t = text.find('T');
  const std::size_t sign = text.find_first_of("+-", t);
  const auto hms = [](const std::string& s) {
    long v = std::atol(s.substr(0, 2).c_str()) * 3600 + std::atol(s.substr(3, 2).c_str()) * 60;
    if (s.size() > 5) v += std::atol(s.substr(6, 2).c_str());
    return v;
  };
  const long offset = (text[sign] == '-' ? -1 : 1) * hms(text.substr(sign + 1));
  return {daysOfDate(text.substr(0, 10)) * 86400 + hms(text.substr(t + 1, sign - t - 1)), offset};
}

// The offset glibc gives for a zone at an instant, from the same system database but not through
// the tool's time zone library.
long systemOffset(const std::string& zone, long unixSeconds) {
  setenv("TZ", zone.c_str(), 1);
  tzset();
  const std::time_t t = unixSeconds;
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm.tm_gmtoff;
}

struct Site {
  const char* name;
  std::vector<std::string> args;
  std::string zone;     // for the system's offsets; empty for a fixed offset
  long fixedOffset;     // seconds, when zone is empty
};

const Site Sites[] = {
    {"NewYork", {"--lon", "-74.006", "--lat", "40.7128", "--tz", "America/New_York"},
     "America/New_York", 0},
    {"London", {"--tz", "Europe/London"}, "Europe/London", 0},
    {"Sydney", {"--tz", "Australia/Sydney"}, "Australia/Sydney", 0},
    {"LosAngeles", {"--tz", "America/Los_Angeles"}, "America/Los_Angeles", 0},
    {"Kiritimati", {"--tz", "Pacific/Kiritimati"}, "Pacific/Kiritimati", 0},
    {"Tromso", {"--lon", "18.9553", "--lat", "69.6492", "--tz", "Europe/Oslo"}, "Europe/Oslo", 0},
    {"MinusTwelve", {"--lon", "-177.5", "--lat", "-20", "--utc-offset", "-12:00"}, "", -43200},
    {"PlusFourteen", {"--lon", "-157.4", "--lat", "1.87", "--utc-offset", "+14:00"}, "", 50400},
};

TEST(LocalDates, EveryEventIsTheLibrarysOwnOnTheDateItFallsOn) {
  for (const Site& site : Sites) {
    std::vector<std::string> args = site.args;
    args.insert(args.begin(), "2020-01-01..2021-12-31");
    args.push_back("--library-values");
    const std::vector<Row> rows = localCsv(args);
    ASSERT_EQ(rows.size(), 731u) << site.name;
    const double lon = std::strtod(rows[0].at("longitude").c_str(), nullptr);
    const double lat = std::strtod(rows[0].at("latitude").c_str(), nullptr);
    std::map<std::pair<std::string, bool>, int> seen;  // (library day, sunrise): times shown
    for (const Row& row : rows) {
      for (const char* kind : {"sunrise", "sunset", "other_sunrise", "other_sunset"}) {
        const std::string k = kind;
        if (row.at(k).empty()) continue;
        const std::string libraryDay = row.at(k + "_library_day");
        const double raw = std::strtod(row.at(k + "_raw").c_str(), nullptr);
        const bool sunrise = k.find("sunrise") != std::string::npos;
        double age, rise = -1, set = -1;
        SYUTUBOTU(static_cast<double>(daysOfDate(libraryDay) + OleToUnixDays), lon, lat, &age,
                  &rise, &set);
        EXPECT_EQ(raw, sunrise ? rise : set) << site.name << " " << row.at("date") << " " << k;
        const Iso iso = parseIso(row.at(k));
        const long instant = instantOfRaw(libraryDay, raw);
        EXPECT_EQ(iso.localSeconds - iso.offset, instant) << site.name << " " << row.at(k);
        EXPECT_EQ(iso.offset, site.zone.empty() ? site.fixedOffset
                                                : systemOffset(site.zone, instant))
            << site.name << " " << row.at(k);
        EXPECT_EQ(row.at(k).substr(0, 10), row.at("date")) << site.name << " " << k;
        ++seen[{libraryDay, sunrise}];
      }
    }
    // Each sunrise and sunset of the library's days inside the span (as the tool shows them on
    // those days) is on exactly one date.
    std::vector<std::string> dayArgs = site.args;
    dayArgs.insert(dayArgs.begin(), "2020-01-04..2021-12-28");
    dayArgs.push_back("--library-days");
    int events = 0;
    for (const Row& day : localCsv(dayArgs)) {
      const int rises = seen[std::make_pair(day.at("date"), true)];
      const int sets = seen[std::make_pair(day.at("date"), false)];
      EXPECT_EQ(rises, day.at("sunrise_raw").empty() ? 0 : 1) << site.name << " " << day.at("date");
      EXPECT_EQ(sets, day.at("sunset_raw").empty() ? 0 : 1) << site.name << " " << day.at("date");
      events += rises + sets;
    }
    EXPECT_GT(events, 900) << site.name;  // Tromsø has its polar days and nights
  }
}

// The checks a user would make first: a summer evening in New York and the changes of the clock
// in London, on the dates and clock times of that place.
TEST(LocalDates, NewYorkAndLondonAcrossTheChangesOfTheClock) {
  struct Case {
    std::vector<std::string> args;
    const char* date;
    const char* sunrise;
    const char* sunset;
    const char* sunsetLibraryDay;
  };
  const std::vector<std::string> london = {"2021-03-27..2021-11-01", "--tz", "Europe/London"};
  const Case cases[] = {
      {{"2020-06-21", "--lon", "-74.006", "--lat", "40.7128", "--tz", "America/New_York"},
       "2020-06-21", "2020-06-21T05:25-04:00", "2020-06-21T20:31-04:00", "2020-06-22"},
      {london, "2021-03-27", "2021-03-27T05:47+00:00", "2021-03-27T18:26+00:00", "2021-03-28"},
      {london, "2021-03-28", "2021-03-28T06:45+01:00", "2021-03-28T19:28+01:00", "2021-03-29"},
      {london, "2021-10-30", "2021-10-30T07:51+01:00", "2021-10-30T17:37+01:00", "2021-10-31"},
      {london, "2021-10-31", "2021-10-31T06:52+00:00", "2021-10-31T16:35+00:00", "2021-11-01"},
  };
  for (const Case& c : cases) {
    bool found = false;
    for (const Row& row : localCsv(c.args)) {
      if (row.at("date") != c.date) continue;
      found = true;
      EXPECT_EQ(row.at("sunrise"), c.sunrise);
      EXPECT_EQ(row.at("sunset"), c.sunset);
      EXPECT_EQ(row.at("sunset_library_day"), c.sunsetLibraryDay) << c.date;
      EXPECT_EQ(row.at("time_zone"), c.args[c.args.size() - 1]);
    }
    EXPECT_TRUE(found) << c.date;
  }
  // The table names the clock in force at each time where the range holds a change.
  const ToolRun table = runTool({"2021-03-27..2021-03-28", "--tz", "Europe/London"});
  EXPECT_NE(table.out.find("2021-03-27  Sat   13.5  05:47 GMT    18:26 GMT         12:39"),
            std::string::npos)
      << table.out;
  EXPECT_NE(table.out.find("2021-03-28  Sun   14.4  06:45 BST    19:28 BST         12:43"),
            std::string::npos)
      << table.out;
  EXPECT_NE(table.out.find("Europe/London's place in the time zone database"), std::string::npos);
  EXPECT_NE(table.out.find("51°30'30.0\"N"), std::string::npos) << table.out;
  // JSON: the same events, each with its raw value and the library's day.
  const ToolRun json = runTool({"2020-06-21", "--lon", "-74.006", "--lat", "40.7128", "--tz",
                                "America/New_York", "--json"});
  const nlohmann::json parsed = nlohmann::json::parse(json.out);
  EXPECT_EQ(parsed["timeZone"], "America/New_York") << json.out;
  EXPECT_EQ(parsed["dates"], "local") << json.out;
  EXPECT_EQ(parsed["days"][0]["sunset"],
            nlohmann::json::parse(R"({"time": "2020-06-21T20:31-04:00", "utc": "2020-06-22T00:31:00Z",
                                     "source": "library", "raw": 9.31, "libraryDay": "2020-06-22"})"))
      << json.out;
}

TEST(LocalDates, DatesWithoutAnEventOrWithTwoSayWhatTheLibraryGives) {
  const std::vector<std::string> london = {"--lon", "-0.1276", "--lat", "51.5072", "--tz",
                                           "Europe/London"};
  std::vector<std::string> args = london;
  args.insert(args.begin(), "1900-02-04..1900-03-21");
  args.push_back("--library-values");
  const std::vector<Row> rows = localCsv(args);
  ASSERT_EQ(rows.size(), 46u);
  // 1900-02-05: the library's Feb 5 gives the evening of Feb 4 (raw 1.51), its Feb 6 that of Feb 6
  // (raw 25.49): none gives that of Feb 5.
  EXPECT_EQ(rows[0].at("sunset_raw"), "1.51");
  EXPECT_EQ(rows[0].at("sunset_library_day"), "1900-02-05");
  EXPECT_EQ(rows[1].at("date"), "1900-02-05");
  EXPECT_EQ(rows[1].at("sunset"), "");
  EXPECT_EQ(rows[1].at("result"), "1");
  EXPECT_EQ(rows[2].at("sunset_raw"), "25.49");
  EXPECT_EQ(rows[2].at("sunset_library_day"), "1900-02-06");
  // 1900-03-20: 27.07 from the library's Mar 20 and 3.09 from its Mar 21; the one within its own
  // day is shown, the other beside it.
  const Row& twice = rows[44];
  EXPECT_EQ(twice.at("date"), "1900-03-20");
  EXPECT_EQ(twice.at("sunset_raw"), "3.09");
  EXPECT_EQ(twice.at("sunset_library_day"), "1900-03-21");
  EXPECT_EQ(twice.at("other_sunset_raw"), "27.07");
  EXPECT_EQ(twice.at("other_sunset_library_day"), "1900-03-20");
  args.pop_back();
  const ToolRun table = runTool({"1900-02-05..1900-03-20", "--lon", "-0.1276", "--lat", "51.5072",
                                 "--tz", "Europe/London", "--library-values"});
  EXPECT_NE(table.out.find("1900-02-05  Mon    5.3  07:33        -                     -"),
            std::string::npos)
      << table.out;
  EXPECT_NE(table.out.find("18:09+"), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("+: two of the library's days give this date's sunrise or sunset"),
            std::string::npos);
  EXPECT_NE(table.out.find("-: none of the library's days gives a sunrise or sunset on this date"),
            std::string::npos);

  // London 2020, on its own zone: every date has exactly one sunset (its raw sunsets stay below
  // 24:00).
  int oneSunset = 0;
  const std::vector<Row> y2020 = localCsv({"2020", "--lon", "-0.1276", "--lat", "51.5072", "--tz",
                                           "Europe/London", "--library-values"});
  for (const Row& row : y2020) oneSunset += !row.at("sunset").empty() && row.at("other_sunset").empty();
  EXPECT_EQ(oneSunset, 366);

  // How often, at each place's standard offset over 1900-2100: London and Reykjavik lose and
  // double one sunset a year while their raw sunsets pass 24:00, Los Angeles its sunrises; New
  // York and Sydney never.
  struct Count { const char* name; std::vector<std::string> args; const char* kind; int none, two; };
  const Count counts[] = {
      {"London", {"--lon", "-0.1276", "--lat", "51.5072", "--utc-offset", "0"}, "sunset", 69, 69},
      {"Reykjavik", {"--lon", "-21.9426", "--lat", "64.1466", "--utc-offset", "0"}, "sunset", 202,
       202},
      {"LosAngeles", {"--lon", "-118.2437", "--lat", "34.0522", "--utc-offset", "-08:00"},
       "sunrise", 101, 101},
      {"NewYork", {"--lon", "-74.006", "--lat", "40.7128", "--utc-offset", "-05:00"}, "sunset", 0,
       0},
      {"Sydney", {"--lon", "151.2093", "--lat", "-33.8688", "--utc-offset", "+10:00"}, "sunset", 0,
       0},
  };
  for (const Count& c : counts) {
    std::vector<std::string> a = c.args;
    a.insert(a.begin(), "1900..2100");
    a.push_back("--library-values");
    int none = 0, two = 0, otherKind = 0;
    const std::string kind = c.kind, other = kind == "sunset" ? "sunrise" : "sunset";
    for (const Row& row : localCsv(a)) {
      none += row.at(kind).empty() && row.at("result") == "1";
      two += !row.at("other_" + kind).empty();
      otherKind += row.at(other).empty() || !row.at("other_" + other).empty();
    }
    EXPECT_EQ(none, c.none) << c.name;
    EXPECT_EQ(two, c.two) << c.name;
    EXPECT_EQ(otherKind, 0) << c.name;
  }
}

TEST(LocalDates, TokyoOnItsOwnZoneIsTheLibrarysDaysExceptWhereJapanChangedItsClock) {
  const ToolRun days = runTool(libraryDays({"2020", "--lon", "139.6917", "--lat", "35.6895"}));
  const ToolRun zone = runTool({"2020", "--lon", "139.6917", "--lat", "35.6895", "--tz",
                                "Asia/Tokyo"});
  ASSERT_EQ(zone.exitCode, 0) << zone.err;
  EXPECT_EQ(days.out.substr(days.out.find('\n')), zone.out.substr(zone.out.find('\n')));
  EXPECT_NE(zone.out.find("Asia/Tokyo (JST, UTC+09:00)"), std::string::npos) << zone.out;
  // Daylight saving in 1949 and local mean time before 1888: the times move with the clock.
  const std::vector<Row> dst =
      localCsv({"1949-05-01", "--lon", "139.6917", "--lat", "35.6895", "--tz", "Asia/Tokyo"});
  EXPECT_EQ(dst.at(0).at("sunrise").substr(16), "+10:00");
  const std::vector<Row> lmt =
      localCsv({"1887-06-21", "--lon", "139.6917", "--lat", "35.6895", "--tz", "Asia/Tokyo"});
  EXPECT_EQ(lmt.at(0).at("sunrise").substr(19), "+09:18:59") << lmt.at(0).at("sunrise");
}

TEST(LocalDates, PolarDaysAndNightsInAZoneWithDaylightSaving) {
  struct Case { const char* date; const char* words; const char* length; };
  const Case cases[] = {
      {"2020-06-21", "polar day", "24:00"},
      {"2020-12-21", "polar night", "00:00"},
      {"2019-05-22", "no sunset", "-"},
  };
  for (const Case& c : cases) {
    const ToolRun run = runTool({c.date, "--lon", "18.9553", "--lat", "69.6492", "--tz",
                                 "Europe/Oslo", "--library-values"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find(c.words), std::string::npos) << c.date << "\n" << run.out;
    const std::string last = run.out.substr(run.out.find(c.date));
    EXPECT_NE(last.substr(0, last.find('\n')).find(std::string(" ") + c.length),
              std::string::npos)
        << run.out;
  }
}

TEST(LocalDates, LibraryDaysKeepTheLibrarysRowsOnTheZonesClock) {
  const ToolRun run = runTool({"2020-06-21", "--lon", "-74.006", "--lat", "40.7128", "--tz",
                               "America/New_York", "--library-days"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("2020-06-21  Sun    0.3  05:25        20:31 -1d"), std::string::npos)
      << run.out;
  // Each time on the offset in force at its own instant: the evening of Mar 27 (GMT) and the
  // morning of Mar 28 (BST) in one of the library's days.
  const auto rows = csvRows(runTool({"2021-03-28", "--tz", "Europe/London", "--library-days",
                                     "--csv"}).out);
  EXPECT_EQ(rows.at(0).at(5), "sunrise_local");
  EXPECT_EQ(rows.at(1).at(5), "06:45");
  EXPECT_EQ(rows.at(1).at(6), "18:26 -1d");
}

TEST(LocalDates, ChartStepsWhereTheClockChanges) {
  const ToolRun run = runTool({"2021", "--tz", "Europe/London", "--svg"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string& svg = run.out;
  std::vector<std::string> changes;
  for (std::size_t at = svg.find("<line class=\"offset-change\""); at != std::string::npos;
       at = svg.find("<line class=\"offset-change\"", at + 1)) {
    changes.push_back(svg.substr(at, svg.find('>', at) - at));
  }
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_NE(changes[0].find("data-date=\"2021-03-28\" data-offset=\"60\""), std::string::npos);
  EXPECT_NE(changes[1].find("data-date=\"2021-10-31\" data-offset=\"0\""), std::string::npos);
  // Each plotted time is a shown event of its date at its height on the clock.
  const std::vector<Row> rows = localCsv({"2021", "--tz", "Europe/London"});
  const std::size_t plot = svg.find("<g class=\"plot\"");
  const auto number = [&](const std::string& e, const char* name) {
    const std::size_t at = e.find(std::string(" ") + name + "=\"");
    return std::strtod(e.c_str() + at + std::string(name).size() + 3, nullptr);
  };
  const double y0 = number(svg.substr(plot, 200), "data-y0");
  const double y24 = number(svg.substr(plot, 200), "data-y24");
  std::set<std::string> plotted;
  for (std::size_t at = svg.find("<circle class=\"sunset\""); at != std::string::npos;
       at = svg.find("<circle class=\"sunset\"", at + 1)) {
    const std::string e = svg.substr(at, svg.find('>', at) - at);
    const std::string date = e.substr(e.find("data-date=\"") + 11, 10);
    plotted.insert(date);
    const long day = daysOfDate(date) - daysOfDate("2021-01-01");
    const Iso iso = parseIso(rows.at(static_cast<std::size_t>(day)).at("sunset"));
    const double minutes = static_cast<double>(iso.localSeconds % 86400) / 60;
    EXPECT_NEAR(number(e, "cy"), y0 - minutes / 1440 * (y0 - y24), 0.006) << date;
  }
  EXPECT_EQ(plotted.size(), 365u);
}

}  // namespace
