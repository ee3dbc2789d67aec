// tavrel's almanac on the dates of the user's clock: every event of a date on that date, the
// library's values where its searches give them and the solar model's elsewhere, nothing lost
// or invented near midnight UTC+9, at the poles, at a change of the clock or of the date line.
#include "tavrel32.h"

#include "tool_run.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::json;

Json days(std::vector<std::string> args) {
  args.push_back("--json");
  const ToolRun run = runTool(args);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  return Json::parse(run.out)["days"];
}

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

std::string lineOf(const std::string& out, const std::string& date) {
  const std::size_t at = out.find("\n" + date);
  return at == std::string::npos ? "" : out.substr(at + 1, out.find('\n', at + 1) - at - 1);
}

// Minutes after midnight of an ISO time's clock reading (2026-11-30T15:57+01:00).
int minutesOf(const std::string& iso) {
  return std::atoi(iso.substr(11, 2).c_str()) * 60 + std::atoi(iso.substr(14, 2).c_str());
}

const std::vector<std::string> Berlin = {"--lon", "13.405", "--lat", "52.52", "--tz",
                                         "Europe/Berlin"};
const std::vector<std::string> Tokyo = {"--lon", "139.6917", "--lat", "35.6895", "--tz",
                                        "Asia/Tokyo"};

// Sites whose events lie near 00:00 UTC+9 for part of the year, where the library's searches
// give the evening before or a time a sidereal turn off: each date still has its one sunrise and
// one sunset, and from one date to the next they move by no more than the Sun does (a few
// minutes), so no date is empty and no value jumps.
TEST(LocalAlmanac, EveryDateHasItsOwnSunriseAndSunsetNearMidnightUtcPlus9) {
  struct Case { const char* name; std::vector<std::string> site; };
  const Case cases[] = {
      {"Berlin", Berlin},
      {"Paris", {"--lon", "2.3522", "--lat", "48.8566", "--tz", "Europe/Paris"}},
      {"London", {"--lon", "-0.1276", "--lat", "51.5072", "--tz", "Europe/London"}},
      {"NewYork", {"--lon", "-74.006", "--lat", "40.7128", "--tz", "America/New_York"}},
  };
  for (const Case& c : cases) {
    const Json year = days(with(c.site, {"2026"}));
    ASSERT_EQ(year.size(), 365u) << c.name;
    int model = 0;
    for (std::size_t i = 0; i < year.size(); ++i) {
      const Json& d = year[i];
      ASSERT_EQ(d["sunrises"].size(), 1u) << c.name << " " << d["date"];
      ASSERT_EQ(d["sunsets"].size(), 1u) << c.name << " " << d["date"];
      for (const char* kind : {"sunrise", "sunset"}) {
        const Json& e = d[kind];
        model += e["source"] == "model";
        // a library value carries its raw value and day, a model's neither
        EXPECT_EQ(e["raw"].is_null(), e["source"] == "model") << c.name << " " << d["date"];
        if (i == 0) continue;
        const int step = minutesOf(e["time"]) - minutesOf(year[i - 1][kind]["time"]);
        const bool clockChange = e["time"].get<std::string>().substr(16) !=
                                 year[i - 1][kind]["time"].get<std::string>().substr(16);
        if (!clockChange) EXPECT_LE(std::abs(step), 3) << c.name << " " << kind << " " << d["date"];
      }
    }
    EXPECT_GT(model, 0) << c.name;  // the library's searches do fail these sites somewhere
  }
  // The example users met: Berlin's sunset of 2026-11-30 was missing, 12-01 was 15:53.
  const ToolRun table = runTool(with(Berlin, {"2026-11-29..2026-12-02"}));
  EXPECT_NE(lineOf(table.out, "2026-11-30").find("15:57*"), std::string::npos) << table.out;
  EXPECT_NE(lineOf(table.out, "2026-12-01").find("15:56*"), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("*: from the library's solar model"), std::string::npos);
  // --library-values shows the library's values alone, as before.
  const ToolRun library = runTool(with(Berlin, {"2026-11-29..2026-12-02", "--library-values"}));
  EXPECT_NE(lineOf(library.out, "2026-11-30").find("07:53        -"), std::string::npos)
      << library.out;
  EXPECT_NE(lineOf(library.out, "2026-12-01").find("15:53"), std::string::npos) << library.out;
}

// On Tokyo's own clock every event from 1968-05-24 to 2100 is exactly the library's value for
// that day; before, the library's truncated sidereal time puts its values a sidereal turn
// (3.9 minutes) off, and the model's are shown, marked.
TEST(LocalAlmanac, TokyoSeesTheLibrarysValuesWhereItsSearchesAreSound) {
  const Json all = days(with(Tokyo, {"1968-05-24..2100-12-31"}));
  ASSERT_EQ(all.size(), 48434u);
  for (const Json& d : all) {
    for (const char* kind : {"sunrises", "sunsets"}) {
      ASSERT_EQ(d[kind].size(), 1u) << d["date"];
      const Json& e = d[kind][0];
      ASSERT_EQ(e["source"], "library") << d["date"] << " " << kind;
      ASSERT_EQ(e["libraryDay"], d["date"]) << d["date"];
    }
  }
  // The values themselves are SYUTUBOTU's, checked on a sample of days (one a month).
  for (std::size_t i = 0; i < all.size(); i += 30) {
    const Json& d = all[i];
    const double ole = 24982.0 + static_cast<double>(i);  // 1968-05-24
    double age, rise, set;
    ASSERT_EQ(SYUTUBOTU(ole, 139.6917, 35.6895, &age, &rise, &set), 1);
    EXPECT_EQ(d["sunrise"]["raw"].get<double>(), rise) << d["date"];
    EXPECT_EQ(d["sunset"]["raw"].get<double>(), set) << d["date"];
  }
  const Json before = days(with(Tokyo, {"1967-01-01"}));
  EXPECT_EQ(before[0]["sunrise"]["source"], "model");
  EXPECT_EQ(before[0]["sunrise"]["time"], "1967-01-01T06:51+09:00");
  const ToolRun library = runTool(with(Tokyo, {"1967-01-01", "--library-values", "--csv"}));
  EXPECT_NE(library.out.find("1967-01-01T06:47+09:00,6.47"), std::string::npos) << library.out;
}

// High latitudes: a twilight that crosses on a date is shown on it, a date holds every crossing
// of a kind, and a grazing appearance of the Moon of a few minutes is not lost.
TEST(LocalAlmanac, EveryCrossingOfADateAtHighLatitudes) {
  // McMurdo, 2001-05-12: the Sun's centre comes up to -6 degrees at 12:27 and goes down again at
  // 13:10; deciding from the declination at one instant said "dusk never".
  const Json mcmurdo = days({"2001-05-12", "--lon", "166.6863", "--lat", "-77.8419", "--tz",
                             "Antarctica/McMurdo", "--twilight", "civil"});
  EXPECT_EQ(mcmurdo[0]["dawn"], "2001-05-12T12:27+12:00");
  EXPECT_EQ(mcmurdo[0]["dusk"], "2001-05-12T13:10+12:00");
  EXPECT_EQ(mcmurdo[0]["polar"], "night");
  // Reykjavik, 2000-08-01: civil dusk just after midnight and again just before the next.
  const Json reykjavik = days({"2000-07-31..2000-08-02", "--lon", "-21.9426", "--lat", "64.1466",
                               "--tz", "Atlantic/Reykjavik", "--twilight", "civil"});
  ASSERT_EQ(reykjavik[1]["dusks"].size(), 2u) << reykjavik[1];
  EXPECT_EQ(reykjavik[1]["dusks"][0], "2000-08-01T00:03+00:00");
  EXPECT_EQ(reykjavik[1]["dusks"][1].get<std::string>().substr(0, 14), "2000-08-01T23:");
  EXPECT_EQ(reykjavik[0]["dusks"].size(), 1u);
  const ToolRun table = runTool({"2000-08-01", "--lon", "-21.9426", "--lat", "64.1466", "--tz",
                                 "Atlantic/Reykjavik", "--twilight", "civil"});
  EXPECT_NE(table.out.find("00:03+"), std::string::npos) << table.out;
  // Tromsø, 2000-06-20: the Moon rises for 19 minutes, grazing the horizon at midnight sun.
  const Json tromso = days({"2000-06-19..2000-06-21", "--lon", "18.9553", "--lat", "69.6492",
                            "--tz", "Europe/Oslo", "--moon"});
  EXPECT_EQ(tromso[0]["moon"], "down");
  EXPECT_EQ(tromso[1]["moonrise"], "2000-06-20T03:05+02:00");
  EXPECT_EQ(tromso[1]["moonset"], "2000-06-20T03:24+02:00");
  // A date's events stay on it: Berlin's Moon transits at 23:59:49 on 2020-07-03; to the nearest
  // minute that would be 00:00 of the next date.
  const Json late = days(with(Berlin, {"2020-07-03..2020-07-04", "--moon"}));
  EXPECT_EQ(late[0]["moonTransit"], "2020-07-03T23:59+02:00");
  EXPECT_TRUE(late[1]["moonTransits"].empty()) << late[1];
}

// The Sun up or down all date, from its altitude over the date: no contradiction between a
// state and an event of the same date, over a whole year at Tromsø.
TEST(LocalAlmanac, PolarStatesNeverContradictTheDatesEvents) {
  const Json year = days({"2020", "--lon", "18.9553", "--lat", "69.6492", "--tz", "Europe/Oslo",
                          "--twilight", "civil", "--moon"});
  int polarDays = 0, polarNights = 0;
  for (const Json& d : year) {
    const bool sunEvents = !d["sunrises"].empty() || !d["sunsets"].empty();
    EXPECT_EQ(d["polar"].is_null(), sunEvents) << d["date"];
    polarDays += d["polar"] == "day";
    polarNights += d["polar"] == "night";
    const bool twilights = !d["dawns"].empty() || !d["dusks"].empty();
    const bool stateWord = d["dawn"] == "all night" || d["dawn"] == "never";
    EXPECT_NE(twilights, stateWord) << d["date"];
    const bool moonEvents = !d["moonrises"].empty() || !d["moonsets"].empty();
    EXPECT_EQ(d["moon"].is_null(), moonEvents) << d["date"];
  }
  // With the upper limb on the refracted horizon (the library's definition), as PyEphem counts
  // them with the same horizon (35.06′ below, upper limb): the library's own failures (the
  // centre on the geometric horizon) would give a longer polar night.
  EXPECT_EQ(polarDays, 69);
  EXPECT_EQ(polarNights, 49);
}

// A date the clock never showed, and one it showed twice.
TEST(LocalAlmanac, SkippedAndRepeatedDates) {
  struct Case { const char* zone; const char* range; int skipped; };
  const Case cases[] = {
      {"Pacific/Kiritimati", "1994-12-30..1995-01-01", 1},  // from UTC-10 to UTC+14
      {"Pacific/Apia", "2011-12-29..2011-12-31", 1},        // from UTC-10 to UTC+14
  };
  for (const Case& c : cases) {
    const Json d = days({c.range, "--tz", c.zone, "--moon"});
    ASSERT_EQ(d.size(), 3u);
    EXPECT_FALSE(d[0]["skipped"]);
    EXPECT_TRUE(d[c.skipped]["skipped"]) << c.zone;
    EXPECT_TRUE(d[c.skipped]["sunrises"].empty());
    EXPECT_TRUE(d[c.skipped]["events"].empty());
    EXPECT_EQ(d[2]["sunrises"].size(), 1u);
    const ToolRun table = runTool({c.range, "--tz", c.zone});
    EXPECT_NE(table.out.find("the clock skipped this date"), std::string::npos) << table.out;
  }
  // Sitka, 1867-10-19: Alaska's clock went back a day at 15:30, so the date came twice and holds
  // two sunrises and two moonsets, in one row.
  const Json sitka = days({"1867-10-18..1867-10-20", "--tz", "America/Sitka", "--moon"});
  ASSERT_EQ(sitka.size(), 3u);
  EXPECT_EQ(sitka[1]["sunrises"].size(), 2u) << sitka[1];
  EXPECT_EQ(sitka[1]["moonsets"].size(), 2u) << sitka[1];
  EXPECT_EQ(sitka[0]["sunsets"].size(), 2u) << sitka[0];  // its evening came twice too
  EXPECT_EQ(sitka[2]["sunrises"].size(), 1u);
}

// The feed writes an instant in the hour the clocks repeat in UTC, which cannot be read as the
// other one of the two; elsewhere the zone's local time.
TEST(LocalAlmanac, FeedTimesInARepeatedHourAreUtc) {
  // Troll (Antarctica) goes back from +02 to +00 at 01:00 UTC on 2005-10-30: its sunrise that
  // morning is in the repeated hour.
  const ToolRun feed = runTool({"2005-10-30", "--tz", "Antarctica/Troll", "--ics"});
  ASSERT_EQ(feed.exitCode, 0) << feed.err;
  const std::string& ics = feed.out;
  const std::size_t sunrise = ics.find("UID:20051030-sunrise-");
  ASSERT_NE(sunrise, std::string::npos) << ics;
  const std::size_t start = ics.find("DTSTART", sunrise);
  const std::string line = ics.substr(start, ics.find('\r', start) - start);
  EXPECT_EQ(line.substr(0, 17), "DTSTART:20051030T") << line;
  EXPECT_EQ(line.back(), 'Z') << line;
  // the evening's sunset is unambiguous: local time with the zone
  EXPECT_NE(feed.out.find("DTSTART;TZID=Antarctica/Troll:20051030T"), std::string::npos)
      << feed.out;
}

// Without --tz or --utc-offset the dates and times are the computer's own clock's, as date and
// cal show them; on a computer in Japan that is the library's own clock.
TEST(LocalAlmanac, TheDefaultClockIsTheComputers) {
  const char* saved = std::getenv("TZ");
  const std::string before = saved != nullptr ? saved : "";
  const std::vector<std::string> berlin = {"2026-07-01", "--lon", "13.405", "--lat", "52.52"};
  setenv("TZ", "Europe/Berlin", 1);
  const ToolRun implicit = runTool(berlin);
  EXPECT_NE(implicit.out.find("Dates and times of Europe/Berlin (CEST, UTC+02:00)."),
            std::string::npos)
      << implicit.out;
  EXPECT_EQ(implicit.out, runTool(with(berlin, {"--tz", "Europe/Berlin"})).out);
  EXPECT_EQ(implicit.out, runTool(with(berlin, {"--tz", "local"})).out);
  setenv("TZ", "Asia/Tokyo", 1);
  const ToolRun japan = runTool({"2020", "--csv"});
  const ToolRun library = runTool(libraryDays({"2020", "--csv"}));
  const auto japanRows = csvRows(japan.out), libraryRows = csvRows(library.out);
  ASSERT_EQ(japanRows.size(), libraryRows.size());
  for (std::size_t i = 1; i < japanRows.size(); ++i) {
    EXPECT_EQ(japanRows[i][8], libraryRows[i][8]) << japanRows[i][0];  // the raw sunrise
    EXPECT_EQ(japanRows[i][11], libraryRows[i][9]) << japanRows[i][0];  // the raw sunset
  }
  setenv("TZ", "Not/AZone", 1);
  const ToolRun unknown = runTool({"2026-07-01"});
  EXPECT_EQ(unknown.exitCode, 0);
  EXPECT_NE(unknown.err.find("warning: TZ=Not/AZone"), std::string::npos) << unknown.err;
  EXPECT_NE(unknown.out.find("Dates and times of UTC"), std::string::npos) << unknown.out;
  if (saved != nullptr) {
    setenv("TZ", before.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
}

TEST(LocalAlmanac, ChartRefusesRangesTooLongToDraw) {
  const ToolRun run = runTool({"0001..9999", "--svg"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("--svg draws at most"), std::string::npos) << run.err;
  EXPECT_TRUE(run.out.empty());
}

}  // namespace
