// Runs the built tavrel as a person or a script runs it, and reads its CSV.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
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

inline std::string readAll(std::FILE* f) {
  std::string s;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  return s;
}

// The library's own rows: its UTC+9 days on its own clock, named (the tool's default clock is
// the computer's).
inline std::vector<std::string> libraryDays(std::vector<std::string> args) {
  args.insert(args.end(), {"--utc-offset", "+09:00", "--library-days"});
  return args;
}

// Runs the built tool with `args` (each single-quoted for the shell).
inline ToolRun runTool(const std::vector<std::string>& args) {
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

inline std::vector<std::vector<std::string>> csvRows(const std::string& text) {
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

}  // namespace
