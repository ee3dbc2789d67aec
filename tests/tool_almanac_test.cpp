// tavrel's almanac beyond the library's function: twilights and the Sun's transit, the Moon and
// its phases, in the table, CSV and JSON, and what they say where a crossing does not happen.
// Their accuracy against PyEphem is checked by check_almanac.py and the accuracy report.
#include "tool_run.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

std::string lineOf(const std::string& out, const std::string& date) {
  const std::size_t at = out.find("\n" + date);
  return at == std::string::npos ? "" : out.substr(at + 1, out.find('\n', at + 1) - at - 1);
}

const std::vector<std::string> Tromso = {"--lon", "18.9553", "--lat", "69.6492", "--tz",
                                         "Europe/Oslo"};

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST(Almanac, PolarTwilightsSayWhatTheSunDoes) {
  // Midnight sun: the Sun never goes 6 degrees down, so civil twilight lasts all night; noon
  // still has its transit.
  const ToolRun summer = runTool(with(Tromso, {"2020-06-21", "--twilight", "civil"}));
  ASSERT_EQ(summer.exitCode, 0) << summer.err;
  const std::string june = lineOf(summer.out, "2020-06-21");
  EXPECT_NE(june.find("polar day"), std::string::npos) << june;
  EXPECT_NE(june.find("all night    12:46        all night"), std::string::npos) << june;
  EXPECT_NE(summer.out.find("all night: the Sun stays less than 6 degrees below the horizon"),
            std::string::npos);
  // Polar night: no sunrise, but civil twilight around noon.
  const ToolRun winter = runTool(with(Tromso, {"2020-12-21", "--twilight", "civil", "--json"}));
  ASSERT_EQ(winter.exitCode, 0) << winter.err;
  const nlohmann::json midwinter = nlohmann::json::parse(winter.out)["days"][0];
  EXPECT_EQ(midwinter["polar"], "night") << winter.out;
  EXPECT_EQ(midwinter["dawn"], "2020-12-21T09:31+01:00") << winter.out;
  EXPECT_EQ(midwinter["noon"], "2020-12-21T11:42+01:00") << winter.out;
  EXPECT_EQ(midwinter["dusk"], "2020-12-21T13:54+01:00") << winter.out;
  // At the North Pole at midwinter the Sun stays 23 degrees down: never even astronomical
  // twilight.
  const ToolRun pole = runTool({"2020-12-21", "--lon", "0", "--lat", "90", "--utc-offset", "0",
                                "--twilight", "astronomical"});
  EXPECT_NE(lineOf(pole.out, "2020-12-21").find("never"), std::string::npos) << pole.out;
}

TEST(Almanac, ADayWithoutMoonriseSaysSo) {
  // Tromsø, 2020-01-17: the Moon transits and sets but does not rise.
  const ToolRun table = runTool(with(Tromso, {"2020-01-17", "--moon"}));
  ASSERT_EQ(table.exitCode, 0) << table.err;
  const std::string day = lineOf(table.out, "2020-01-17");
  EXPECT_NE(day.find("-            05:28        10:43"), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("- (Moon): none of this kind on this date, the one before on an "
                           "earlier date and the next on a later one"),
            std::string::npos);
  const ToolRun json = runTool(with(Tromso, {"2020-01-17", "--moon", "--json"}));
  const nlohmann::json day17 = nlohmann::json::parse(json.out)["days"][0];
  EXPECT_TRUE(day17["moonrise"].is_null()) << json.out;
  EXPECT_EQ(day17["moonsets"].size(), 1u) << json.out;
  for (const auto& e : day17["events"]) EXPECT_NE(e["event"], "moonrise") << json.out;
  const auto csv = csvRows(runTool(with(Tromso, {"2020-01-17", "--moon", "--csv"})).out);
  ASSERT_EQ(csv.size(), 2u);
  EXPECT_EQ(csv[0][27], "moonrise");
  EXPECT_EQ(csv[1][27], "-");
  EXPECT_EQ(csv[1][28], "2020-01-17T05:28+01:00");
}

TEST(Almanac, PhasesReplaceTheMoonAgesMarksInTheFeedAndTheChart) {
  const ToolRun ics = runTool({"2024-01", "--tz", "Asia/Tokyo", "--phases", "--ics"});
  ASSERT_EQ(ics.exitCode, 0) << ics.err;
  EXPECT_NE(ics.out.find("SUMMARY:Full Moon 02:54"), std::string::npos);
  EXPECT_NE(ics.out.find("SUMMARY:First quarter"), std::string::npos);
  EXPECT_EQ(ics.out.find("DTSTART;VALUE=DATE"), std::string::npos) << "no all-day moon-age marks";
  const ToolRun plain = runTool({"2024-01", "--tz", "Asia/Tokyo", "--ics"});
  EXPECT_NE(plain.out.find("SUMMARY:Full Moon\r\n"), std::string::npos) << "the moon age's";
  const ToolRun svg = runTool({"2024-01", "--tz", "Asia/Tokyo", "--phases", "--svg"});
  EXPECT_NE(svg.out.find("class=\"full-moon\" data-date=\"2024-01-26\" "
                         "data-time=\"2024-01-26T02:54+09:00\""),
            std::string::npos);
}

TEST(Almanac, WithoutItsOptionsTheOutputIsUnchanged) {
  // The month's days are all there, with the library's first sunrise and last sunset, and none
  // of the almanac's words: an empty or cut output fails.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"2020-06", "--tz", "Europe/London", "--csv"},
        std::vector<std::string>{"2020-06", "--tz", "Europe/London", "--json"}}) {
    const ToolRun run = runTool(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("2020-06-01T04:49+01:00"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("2020-06-30T21:21+01:00"), std::string::npos) << run.out;
    for (const char* word : {"dawn", "moonrise", "phases", "events"}) {
      EXPECT_EQ(run.out.find(word), std::string::npos) << word;
    }
  }
  EXPECT_EQ(csvRows(runTool({"2020-06", "--tz", "Europe/London", "--csv"}).out).size(), 31u)
      << "a header and 30 days";
}

}  // namespace
