// The tavrel command-line tool, run as a person or a script runs it.
#include "tavrel32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct ToolRun {
  int exitCode;
  std::string out;
  std::string err;
};

std::string readAll(std::FILE* f) {
  std::string s;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  return s;
}

// Runs the built tool with `args` (each single-quoted for the shell).
ToolRun runTool(const std::vector<std::string>& args) {
  char errPath[] = "/tmp/tavrel-test-XXXXXX";
  const int fd = mkstemp(errPath);
  EXPECT_GE(fd, 0);
  close(fd);
  std::string command = "'" TAVREL_EXE "'";
  for (const std::string& a : args) command += " '" + a + "'";
  command += " 2>" + std::string(errPath);
  std::FILE* p = popen(command.c_str(), "r");
  ToolRun run{-1, readAll(p), ""};
  const int status = pclose(p);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::FILE* e = std::fopen(errPath, "r");
  run.err = readAll(e);
  std::fclose(e);
  std::remove(errPath);
  return run;
}

std::vector<std::vector<std::string>> csvRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<std::string> cells;
    std::istringstream fields(line);
    std::string cell;
    while (std::getline(fields, cell, ',')) cells.push_back(cell);
    if (!line.empty() && line.back() == ',') cells.push_back("");
    rows.push_back(cells);
  }
  return rows;
}

TEST(Tool, CsvMonthMatchesTheLibrary) {
  // Tokyo, June 2020: OLE days 43983..44012.
  const ToolRun run = runTool({"2020-06", "--lon", "139.6917", "--lat", "35:41:22.2N", "--csv"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto rows = csvRows(run.out);
  ASSERT_EQ(rows.size(), 31u);
  EXPECT_EQ(rows[0][0], "date");
  const double lat = 35 + 41.0 / 60 + 22.2 / 3600;
  for (int i = 0; i < 30; ++i) {
    double age, rise, set;
    ASSERT_EQ(SYUTUBOTU(43983 + i, 139.6917, lat, &age, &rise, &set), 1);
    const auto& r = rows[i + 1];
    ASSERT_EQ(r.size(), 11u);
    char date[16];
    std::snprintf(date, sizeof date, "2020-06-%02d", i + 1);
    EXPECT_EQ(r[0], date);
    EXPECT_EQ(std::strtod(r[4].c_str(), nullptr), age) << date;
    EXPECT_EQ(std::strtod(r[8].c_str(), nullptr), rise) << date;  // raw values, exactly
    EXPECT_EQ(std::strtod(r[9].c_str(), nullptr), set) << date;
    EXPECT_EQ(r[10], "1");
  }
  EXPECT_EQ(rows[21][1], "Sun");  // 2020-06-21
  EXPECT_EQ(rows[21][5], "04:26");
  EXPECT_EQ(rows[21][6], "19:00");
  EXPECT_EQ(rows[21][7], "14:34");
}

TEST(Tool, PolarNightShowsNoSunriseButTheMoonAge) {
  const ToolRun table = runTool({"2020-12-20..2020-12-21", "--lat", "70"});
  ASSERT_EQ(table.exitCode, 0) << table.err;
  EXPECT_NE(table.out.find("2020-12-21  Mon    6.1     none     none"), std::string::npos)
      << table.out;
  EXPECT_NE(table.out.find("polar day or night"), std::string::npos);
  const ToolRun json = runTool({"2020-12-21", "--lat", "70", "--json"});
  EXPECT_NE(json.out.find("\"moonAge\": 6.1, \"sunrise\": null"), std::string::npos) << json.out;
}

TEST(Tool, WesternSiteShowsTimesAbove24WithAFootnote) {
  const ToolRun run = runTool({"1900-02-12", "--lon", "0:07:39.4W", "--lat", "51.5072"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("26:04*"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("* outside 00:00-24:00"), std::string::npos);
  EXPECT_NE(run.out.find("UTC+9"), std::string::npos);
  const ToolRun csv = runTool({"1900-02-12", "--lon", "-0.1276", "--lat", "51.5072", "--csv"});
  EXPECT_NE(csv.out.find(",26:04,"), std::string::npos) << csv.out;
  EXPECT_NE(csv.out.find(",26.04,"), std::string::npos) << csv.out;
}

TEST(Tool, ZeroCoordinatesMeanGreenwichAndTheEquatorNotTheDefaultSite) {
  const ToolRun run = runTool({"2020-03-20", "--lon", "0", "--lat", "0", "--csv"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto rows = csvRows(run.out);
  ASSERT_EQ(rows.size(), 2u);
  double age, rise, set;
  ASSERT_EQ(SYUTUBOTU(43910, std::numeric_limits<double>::denorm_min(), 1.43e-322, &age, &rise,
                      &set), 1);
  EXPECT_EQ(std::strtod(rows[1][8].c_str(), nullptr), rise);
  EXPECT_EQ(std::strtod(rows[1][9].c_str(), nullptr), set);
  // Near the equinox the day at the equator lasts about 12 h 7 min; Tokyo's rise is near 5:45.
  EXPECT_EQ(rows[1][5], "15:04");
  EXPECT_EQ(rows[1][7], "12:03");
  // The same to the minute as a site a hair away from the equator and the meridian.
  const ToolRun near = runTool({"2020-03-20", "--lon", "1e-7", "--lat", "1e-7", "--csv"});
  EXPECT_EQ(csvRows(near.out)[1][5], rows[1][5]);
  EXPECT_EQ(csvRows(near.out)[1][6], rows[1][6]);
}

TEST(Tool, BadArgumentsExitWith2AndNameTheArgument) {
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
      {{"--lat", "-90.5"}, "bad latitude '-90.5'"},
      {{"--lat", "35:61:00N"}, "bad latitude '35:61:00N'"},
      {{"--lat", "35:59:50.9E"}, "bad latitude '35:59:50.9E'"},
      {{"--lat"}, "option '--lat' needs a value"},
      {{"2020", "2021"}, "unexpected argument '2021'"},
  };
  for (const Case& c : cases) {
    const ToolRun run = runTool(c.args);
    EXPECT_EQ(run.exitCode, 2) << c.message;
    EXPECT_EQ(run.err.rfind("tavrel: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << "one line: " << run.err;
    EXPECT_TRUE(run.out.empty());
  }
}

TEST(Tool, HelpAndVersion) {
  const ToolRun help = runTool({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("Usage: tavrel"), std::string::npos);
  EXPECT_NE(help.out.find("exactly 0"), std::string::npos);
  const ToolRun version = runTool({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out.rfind("tavrel ", 0), 0u);
}

}  // namespace
