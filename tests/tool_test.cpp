// The tavrel command-line tool, run as a person or a script runs it.
#include "tavrel32.h"

#include "day_cases.h"
#include "tool_run.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Runs the built executable as a child process and checks its exit code, text, CSV, JSON and SVG,
// mostly against the library called directly in the test process. Arguments go through runTool,
// with libraryDays adding the UTC+9 clock where a test wants the library's own rows. The output is
// then split by csvRows, parsed as JSON, or picked apart by the two SVG helpers, attribute and
// elements. Raw numbers are compared with SYUTUBOTU's results as exact doubles, while clock times
// are compared as text. The tests share no state, so they can run in any order.
TEST(Tool, CsvMonthMatchesTheLibrary) {
  // Tokyo, June 2020: OLE days 43983..44012.
  const ToolRun run = runTool(libraryDays({"2020-06", "--lon", "139.6917", "--lat", "35:41:22.2N", "--csv"}));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto rows = csvRows(run.out);
  // One header row and the 30 days of June, which is why day i is read from rows[i + 1] below.
  ASSERT_EQ(rows.size(), 31u);
  EXPECT_EQ(rows[0][0], "date");
  // The same latitude as the 35:41:22.2N given to the tool, about 35.6895. The raw times are
  // compared exactly, so the tool's parsing must lead the library to the same results as this sum
  // does.
  const double lat = 35 + 41.0 / 60 + 22.2 / 3600;
  for (int i = 0; i < 30; ++i) {
    double age, rise, set;
    // The outputs start uninitialised, so the result must be 1, with both times stored, before
    // they are read.
    ASSERT_EQ(SYUTUBOTU(43983 + i, 139.6917, lat, &age, &rise, &set), 1);
    const auto& r = rows[i + 1];
    // The last column is empty on these days. csvRows adds a cell after a trailing comma, so an
    // empty last column still counts towards the 12.
    ASSERT_EQ(r.size(), 12u);
    char date[16];
    std::snprintf(date, sizeof date, "2020-06-%02d", i + 1);
    EXPECT_EQ(r[0], date);
    // Equality without a tolerance: the tool must print enough digits for strtod to give back the
    // very same double.
    EXPECT_EQ(std::strtod(r[4].c_str(), nullptr), age) << date;
    EXPECT_EQ(std::strtod(r[8].c_str(), nullptr), rise) << date;  // raw values, exactly
    EXPECT_EQ(std::strtod(r[9].c_str(), nullptr), set) << date;
    EXPECT_EQ(r[10], "1");
    EXPECT_EQ(r[11], "") << "not polar";
  }
  EXPECT_EQ(rows[21][1], "Sun");  // 2020-06-21
  EXPECT_EQ(rows[21][5], "04:26");
  EXPECT_EQ(rows[21][6], "19:00");
  // Day length is sunset minus sunrise: 19:00 - 04:26 = 14:34.
  EXPECT_EQ(rows[21][7], "14:34");
}

TEST(Tool, DaysWithoutSunriseOrSunsetSayWhetherTheSunStaysUpOrDown) {
  // The date goes to the tool and oleDay to the library, so both must name the same day in each
  // entry.
  struct Case {
    const char* name;
    std::string date;
    double oleDay, lon, lat;
    const char* polar;      // the CSV column
    const char* words;      // in the table, in place of the times
    const char* dayLength;  // in every format
  };
  const Case cases[] = {
      {"TromsoMidsummer", "2020-06-21", 44003, 18.9553, 69.6492, "day", "polar day", "24:00"},
      {"TromsoMidwinter", "2020-12-21", 44186, 18.9553, 69.6492, "night", "polar night", "00:00"},
      {"SvalbardApril", "2020-04-25", 43946, 15.65, 78.22, "day", "polar day", "24:00"},
      {"SvalbardNovember", "2020-11-15", 44150, 15.65, 78.22, "night", "polar night", "00:00"},
      {"NorthPoleInJune", "2020-06-21", 44003, 10, 90, "day", "polar day", "24:00"},
      {"SouthPoleInJune", "2020-06-21", 44003, 10, -90, "night", "polar night", "00:00"},
      // The Sun rose, then the sunset search failed: the first day of Tromsø's polar day.
      {"TromsoEdgeOfSeason", "2019-05-22", 43607, 18.9553, 69.6492, "day", "no sunset", ""},
  };
  for (const Case& c : cases) {
    // Presetting the outputs to Kept shows which of them the library stored. The result alone
    // can't: it is 0 both when no sunrise was found and when only the sunset is absent.
    double age = Kept, rise = Kept, set = Kept;
    ASSERT_EQ(SYUTUBOTU(c.oleDay, c.lon, c.lat, &age, &rise, &set), 0) << c.name;
    // std::to_string writes six decimals, as in 18.955300. A coordinate with more decimals would
    // reach the tool rounded and no longer match the one given to the library.
    const std::string lon = std::to_string(c.lon), lat = std::to_string(c.lat);
    const ToolRun csv = runTool(libraryDays({c.date, "--lon", lon, "--lat", lat, "--csv"}));
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    const auto row = csvRows(csv.out).at(1);
    ASSERT_EQ(row.size(), 12u) << c.name;
    EXPECT_EQ(row[11], c.polar) << c.name;
    EXPECT_EQ(std::strtod(row[4].c_str(), nullptr), age) << c.name;
    EXPECT_EQ(row[7], c.dayLength) << c.name;
    EXPECT_EQ(row[10], "0") << c.name;
    // The edge day is told apart by its words, since its polar column says "day" just as a full
    // polar day does. It alone has a sunrise to compare and an empty day length.
    const bool edge = std::string(c.words) == "no sunset";
    if (edge) {
      EXPECT_EQ(std::strtod(row[8].c_str(), nullptr), rise) << "the stored sunrise is shown";
      EXPECT_EQ(row[5], "06:17") << c.name;
    } else {
      // The sunrise still holds the preset value, so the library stored none and the tool has to
      // leave the cell empty.
      EXPECT_EQ(rise, Kept) << c.name;
      EXPECT_EQ(row[5], "") << c.name;
    }
    // No case here has a sunset, the edge day included.
    EXPECT_EQ(row[6], "") << c.name;
    const ToolRun table = runTool(libraryDays({c.date, "--lon", lon, "--lat", lat}));
    EXPECT_NE(table.out.find(c.words), std::string::npos) << c.name << "\n" << table.out;
    const ToolRun json = runTool(libraryDays({c.date, "--lon", lon, "--lat", lat, "--json"}));
    EXPECT_EQ(nlohmann::json::parse(json.out)["days"][0]["polar"], c.polar)
        << c.name << "\n" << json.out;
  }
  // A day with both times has null in the JSON, where the CSV has an empty cell. Without --lon and
  // --lat this runs for the default site.
  const ToolRun ordinary = runTool(libraryDays({"2020-06-21", "--json"}));
  EXPECT_TRUE(nlohmann::json::parse(ordinary.out)["days"][0]["polar"].is_null()) << ordinary.out;
}

TEST(Tool, WesternSiteMarksTimesOnTheNextDay) {
  const ToolRun run = runTool(libraryDays({"1900-02-12", "--lon", "0:07:39.4W", "--lat", "51.5072"}));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The spacing is part of the check, so changing the table's column widths breaks this line.
  EXPECT_NE(run.out.find("16:17        02:04 +1d"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("+1d, -1d: on the next or the previous day"), std::string::npos);
  EXPECT_NE(run.out.find("All times UTC+09:00."), std::string::npos);
  // The same site in decimal degrees: 0:07:39.4W is 7/60 + 39.4/3600, about 0.1276, and negative
  // because it lies west.
  const ToolRun csv = runTool(libraryDays({"1900-02-12", "--lon", "-0.1276", "--lat", "51.5072", "--csv"}));
  EXPECT_NE(csv.out.find(",02:04 +1d,"), std::string::npos) << csv.out;
  // Raw times are hours with the minutes as hundredths, and they run on past 24: 26.04 is 26 h 04
  // min, shown as 02:04 on the next day.
  EXPECT_NE(csv.out.find(",26.04,"), std::string::npos) << csv.out;
}

TEST(Tool, LibraryDaysOnAnotherClockShowEveryTimeThereAndKeepTheRawValues) {
  // Each entry carries its own clock and --library-days, so libraryDays is not used here.
  // Longitude and latitude must stay at args[2] and args[4], where the loop reads them for the
  // library call.
  struct Case {
    std::vector<std::string> args;
    const char* column;  // the CSV header's sunrise column
    const char* sunrise;
    const char* sunset;
  };
  // Expected times are the UTC+9 ones moved to the other clock. For Tokyo, 04:26 and 19:00 move
  // back 14 hours to UTC-5, giving 14:26 the day before and 05:00; they move back 3 h 30 min to
  // +05:30, giving 00:56 and 15:30. The second London entry repeats the first with the
  // --option=value spelling.
  const Case cases[] = {
      // London in winter on its own clock, UTC+0.
      {{"1900-02-12", "--lon", "-0.1276", "--lat", "51.5072", "--utc-offset", "0",
        "--library-days"},
       "sunrise_utc0", "07:17", "17:04"},
      {{"1900-02-12", "--lon", "-0.1276", "--lat", "51.5072", "--utc-offset=+00:00",
        "--library-days"},
       "sunrise_utc0", "07:17", "17:04"},
      // Tokyo seen from New York: the same instants fall on the day before.
      {{"2020-06-21", "--lon", "139.6917", "--lat", "35.6895", "--utc-offset", "-05:00",
        "--library-days"},
       "sunrise_utc-5", "14:26 -1d", "05:00"},
      {{"2020-06-21", "--lon", "139.6917", "--lat", "35.6895", "--utc-offset", "+05:30",
        "--library-days"},
       "sunrise_utc+05:30", "00:56", "15:30"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back("--csv");
    const ToolRun csv = runTool(args);
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    const auto rows = csvRows(csv.out);
    EXPECT_EQ(rows.at(0).at(5), c.column);
    EXPECT_EQ(rows.at(1).at(5), c.sunrise);
    EXPECT_EQ(rows.at(1).at(6), c.sunset);
    double age, rise, set;
    // Day 44 is 1900-02-12, counting from day 0 at 1899-12-30. Every other entry uses 2020-06-21,
    // so a new date in the table needs its own day number here.
    SYUTUBOTU(std::string(c.args[0]) == "1900-02-12" ? 44 : 44003,
              std::strtod(c.args[2].c_str(), nullptr), std::strtod(c.args[4].c_str(), nullptr),
              &age, &rise, &set);
    EXPECT_EQ(std::strtod(rows[1][8].c_str(), nullptr), rise) << "raw values stay the library's";
    EXPECT_EQ(std::strtod(rows[1][9].c_str(), nullptr), set);
  }
  const ToolRun table = runTool(cases[0].args);
  EXPECT_NE(table.out.find("All times UTC+00:00."), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("07:17        17:04"), std::string::npos) << table.out;
  std::vector<std::string> jsonArgs = cases[2].args;
  jsonArgs.push_back("--json");
  const ToolRun json = runTool(jsonArgs);
  const nlohmann::json parsed = nlohmann::json::parse(json.out);
  EXPECT_EQ(parsed["timeZone"], "UTC-05:00") << json.out;
  EXPECT_EQ(parsed["days"][0]["sunrise"], "14:26 -1d") << json.out;
  // The raw value stays on the library's UTC+9 clock, 4.26 for 04:26, while the sunrise beside it
  // is given for UTC-05:00.
  EXPECT_EQ(parsed["days"][0]["sunriseRaw"], 4.26) << json.out;
}

TEST(Tool, ZeroCoordinatesMeanGreenwichAndTheEquatorNotTheDefaultSite) {
  const ToolRun run = runTool(libraryDays({"2020-03-20", "--lon", "0", "--lat", "0", "--csv"}));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto rows = csvRows(run.out);
  ASSERT_EQ(rows.size(), 2u);
  double age, rise, set;
  // The expected times are computed from tiny nonzero coordinates instead of 0, 0. Both are
  // subnormal doubles, and the raw results must equal the tool's exactly.
  ASSERT_EQ(SYUTUBOTU(43910, std::numeric_limits<double>::denorm_min(), 1.43e-322, &age, &rise,
                      &set), 1);
  EXPECT_EQ(std::strtod(rows[1][8].c_str(), nullptr), rise);
  EXPECT_EQ(std::strtod(rows[1][9].c_str(), nullptr), set);
  // Near the equinox the day at the equator lasts about 12 h 7 min; Tokyo's rise is near 5:45.
  EXPECT_EQ(rows[1][5], "15:04");
  EXPECT_EQ(rows[1][7], "12:03");
  // The same to the minute as a site a hair away from the equator and the meridian.
  const ToolRun near = runTool(libraryDays({"2020-03-20", "--lon", "1e-7", "--lat", "1e-7", "--csv"}));
  EXPECT_EQ(csvRows(near.out)[1][5], rows[1][5]);
  EXPECT_EQ(csvRows(near.out)[1][6], rows[1][6]);
  // A subnormal coordinate is a number like any other: passed to the library as it is.
  const ToolRun tiny = runTool(libraryDays({"2020-03-20", "--lon", "1e-7", "--lat", "1.43e-322", "--csv"}));
  // strtod may set ERANGE for a subnormal result as well as for an overflow. This value has to be
  // accepted, while 1e400 is refused as a bad longitude in the next test.
  ASSERT_EQ(tiny.exitCode, 0) << tiny.err;
  EXPECT_EQ(csvRows(tiny.out)[1][5], rows[1][5]);
}

TEST(Tool, BadArgumentsExitWith2AndNameTheArgument) {
  // The message is matched as a part of the error line, so an entry may give just its telling
  // words.
  struct Case { std::vector<std::string> args; const char* message; };
  const Case cases[] = {
      {{"--frobnicate"}, "unknown option '--frobnicate'"},
      {{"2020-13-01"}, "bad date '2020-13-01'"},
      {{"2021-02-29"}, "bad date '2021-02-29'"},
      {{"20x0"}, "bad date '20x0'"},
      {{"0000-12-31"}, "bad date '0000-12-31': outside 0001-01-01 to 9999-12-31"},
      {{"10000-01-01"}, "bad date '10000-01-01': outside 0001-01-01 to 9999-12-31"},
      {{"2020-06-02..2020-06-01"}, "bad range '2020-06-02..2020-06-01'"},
      {{"2020-06..junk"}, "bad date 'junk' in range"},
      {{"--lon", "181"}, "bad longitude '181'"},
      {{"--lon", "nan"}, "bad longitude 'nan'"},
      {{"--lon", "+-5"}, "bad longitude '+-5'"},
      {{"--lon", "1e400"}, "bad longitude '1e400'"},
      {{"--lat", "-90.5"}, "bad latitude '-90.5'"},
      {{"--lat", "35:61:00N"}, "bad latitude '35:61:00N'"},
      {{"--lat", "35:59:50.9E"}, "bad latitude '35:59:50.9E'"},
      {{"--lat"}, "option '--lat' needs a value"},
      {{"2020", "2021"}, "unexpected argument '2021'"},
      {{"--utc-offset", "+15:00"}, "bad UTC offset '+15:00'"},
      {{"--utc-offset", "9"}, "bad UTC offset '9'"},
      {{"--utc-offset", "+09:60"}, "bad UTC offset '+09:60'"},
      {{"--utc-offset"}, "option '--utc-offset' needs a value"},
      {{"--tz"}, "option '--tz' needs a value"},
      {{"--tz", "Europe/Londn"}, "unknown time zone 'Europe/Londn' (nearest: Europe/London)"},
      {{"--tz", "london"}, "unknown time zone 'london' (nearest: Europe/London)"},
      {{"--tz", "Nowhere/Qqqqqqq"}, "unknown time zone 'Nowhere/Qqqqqqq'; expected a name"},
      {{"--tz", "Europe/London", "--utc-offset", "0"}, "give one clock"},
      {{"--tz", "Europe/London", "--tz", "Europe/Paris"}, "give one clock"},
      {{"--utc-offset", "0", "--utc-offset", "+01:00"}, "give one clock"},
      {{"--csv", "--json"}, "give one output format"},
      {{"--lon", "10", "--lon", "11"}, "give --lon once"},
      {{"--library-values", "--library-days", "--tz", "Europe/London"},
       "--library-values is for dates of a clock"},
      {{"--tz", "Europe/London", "--lon", "1"}, "with --tz give both --lon and --lat"},
      {{"--tz", "Etc/GMT+5"}, "the time zone database gives no place for Etc/GMT+5"},
      {{"--twilight", "dusk"}, "bad twilight 'dusk': expected civil, nautical or astronomical"},
      {{"--twilight"}, "option '--twilight' needs a value"},
      {{"--moon", "--tz", "Europe/London", "--library-days"},
       "--twilight, --moon and --phases are given for dates of a clock"},
  };
  for (const Case& c : cases) {
    // The arguments go in as they stand. libraryDays would add a --utc-offset, which clashes with
    // the entries that give --tz or test the clock options themselves.
    const ToolRun run = runTool(c.args);
    // runTool reports -1 when the process did not exit normally, so a crash can't pass for a
    // refusal.
    EXPECT_EQ(run.exitCode, 2) << c.message;
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(run.err.rfind("tavrel: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << "one line: " << run.err;
    EXPECT_TRUE(run.out.empty());
  }
}

// The value of attribute `name` in an SVG element's text, or "".
std::string attribute(const std::string& element, const std::string& name) {
  // The leading space and the trailing =" make the whole name match, so asking for "raw" would not
  // find data-raw.
  const std::size_t at = element.find(" " + name + "=\"");
  if (at == std::string::npos) return "";
  // Skips the space, the name, the equals sign and the opening quote: for cy="12" after a space,
  // the value starts 2 + 3 = 5 characters on.
  const std::size_t start = at + name.size() + 3;
  return element.substr(start, element.find('"', start) - start);
}

// Every element of the SVG that starts with `open` (such as "<circle class=\"sunrise\"").
std::vector<std::string> elements(const std::string& svg, const std::string& open) {
  std::vector<std::string> found;
  // The search resumes one character further on, or it would find the same element for ever.
  for (std::size_t at = svg.find(open); at != std::string::npos; at = svg.find(open, at + 1)) {
    // The text ends before the first '>', so an attribute value holding that character would cut
    // the element short.
    found.push_back(svg.substr(at, svg.find('>', at) - at));
  }
  return found;
}

TEST(Tool, SvgChartPlotsExactlyTheLibrarysTimes) {
  // offset is in minutes and offsetText is the same offset as the tool takes it; the two must
  // agree, as 540 and +09:00 do.
  struct Case { const char* name; double lon, lat; int offset; const char* offsetText; };
  const Case cases[] = {
      {"Tokyo", 139.6917, 35.6895, 540, "+09:00"},
      {"Tromso", 18.9553, 69.6492, 60, "+01:00"},
  };
  for (const Case& c : cases) {
    const ToolRun run = runTool({"2020", "--lon", std::to_string(c.lon), "--lat",
                                 std::to_string(c.lat), "--utc-offset", c.offsetText,
                                 "--library-days", "--svg"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string& svg = run.out;
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    EXPECT_NE(svg.find(std::string("times UTC") + c.offsetText), std::string::npos) << c.name;
    const auto plot = elements(svg, "<g class=\"plot\"");
    ASSERT_EQ(plot.size(), 1u);
    // The plot states the heights of 0:00 and 24:00 itself, so the expected positions below follow
    // the chart if its size changes.
    const double y0 = std::strtod(attribute(plot[0], "data-y0").c_str(), nullptr);
    const double y24 = std::strtod(attribute(plot[0], "data-y24").c_str(), nullptr);
    int points = 0, storedTimes = 0;
    for (const char* kind : {"sunrise", "sunset"}) {
      for (const std::string& e : elements(svg, std::string("<circle class=\"") + kind + "\"")) {
        const std::string date = attribute(e, "data-date");
        const int month = std::atoi(date.substr(5, 2).c_str()), day = std::atoi(date.substr(8).c_str());
        // OLE day of a 2020 date, counted here without the tool's calendar.
        static const int before[12] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};
        // 43831 is 2020-01-01. For 2020-06-21 this gives 43831 + 152 + 21 - 1 = 44003.
        const double ole = 43831 + before[month - 1] + day - 1;
        double age = Kept, rise = Kept, set = Kept;
        // The result is ignored on purpose: a day with a sunrise but no sunset returns 0 and still
        // has a time to plot.
        SYUTUBOTU(ole, c.lon, c.lat, &age, &rise, &set);
        const double want = std::string(kind) == "sunrise" ? rise : set;
        EXPECT_EQ(std::strtod(attribute(e, "data-raw").c_str(), nullptr), want)
            << c.name << " " << kind << " " << date;
        // Its height is that clock time at the offset, on the plot's scale.
        const double hours = std::trunc(want);
        // Turns hours with hundredths as minutes into minutes of the day, then moves them from
        // UTC+9 to the chart's offset. lround matters because (26.04 - 26) * 100 may fall just
        // under 4 in floating point.
        long minutes = static_cast<long>(hours) * 60 + std::lround((want - hours) * 100) - 540 +
                       c.offset;
        // The remainder of a negative number is negative in C++, hence the second step. A raw 6.17
        // at +01:00 gives 377 - 540 + 60 = -103, which becomes 1337, or 22:17.
        minutes = ((minutes % 1440) + 1440) % 1440;
        const double y = y0 - minutes / 1440.0 * (y0 - y24);
        // The tolerance admits a height rounded to two decimals, which is at most 0.005 off.
        EXPECT_NEAR(std::strtod(attribute(e, "cy").c_str(), nullptr), y, 0.006)
            << c.name << " " << kind << " " << date;
        ++points;
      }
    }
    // Counts the times over all 366 days of 2020 straight from the library. The loop above checks
    // just the points that were drawn, so a point left out would show up here alone.
    for (double ole = 43831; ole <= 44196; ++ole) {
      double age = Kept, rise = Kept, set = Kept;
      const int result = SYUTUBOTU(ole, c.lon, c.lat, &age, &rise, &set);
      storedTimes += result == 1 ? 2 : (rise != Kept && set == Kept ? 1 : 0);
    }
    EXPECT_EQ(points, storedTimes) << c.name << ": one point for each time the library gave";
    const auto newMoons = elements(svg, "<circle class=\"new-moon\"");
    // New moons come about 29.5 days apart, so a year of 366 days holds 12 or 13.
    EXPECT_GE(newMoons.size(), 12u) << c.name;
    EXPECT_LE(newMoons.size(), 13u) << c.name;
    EXPECT_GE(elements(svg, "<circle class=\"full-moon\"").size(), 12u) << c.name;
    const bool polar = std::string(c.name) == "Tromso";
    // Tromsø must have bands of both kinds and Tokyo neither.
    EXPECT_EQ(elements(svg, "<rect class=\"polar-day\"").empty(), !polar) << c.name;
    EXPECT_EQ(elements(svg, "<rect class=\"polar-night\"").empty(), !polar) << c.name;
  }
}

TEST(Tool, HelpAndVersion) {
  // Help and version text is expected on standard output with exit code 0, unlike bad arguments,
  // which leave it empty.
  const ToolRun help = runTool({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("Usage: tavrel"), std::string::npos);
  EXPECT_NE(help.out.find("exactly 0"), std::string::npos);
  const ToolRun version = runTool({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out.rfind("tavrel ", 0), 0u);
}

}  // namespace
