// tavrel: the Moon's age, sunrise and sunset for days at one site, as a table, CSV or JSON.
#include "tavrel/arguments.h"
#include "almanac/calendar.h"
#include "tavrel/report.h"

#include <cstdio>
#include <string>

namespace {

constexpr int ExitUsage = 2;

}  // namespace

int main(int argc, char** argv) {
  tavrel_cli::Request request;
  std::string error;
  if (!tavrel_cli::parseArguments(argc, argv, tavrel_almanac::todayInUtcPlus9(), request, error)) {
    std::fprintf(stderr, "tavrel: %s\n", error.c_str());
    return ExitUsage;
  }
  if (!request.warning.empty()) std::fprintf(stderr, "tavrel: warning: %s\n", request.warning.c_str());
  if (request.help) {
    tavrel_cli::TextWriter out(stdout);
    out.write(tavrel_cli::usageText());
    return out.flush() ? 0 : 1;
  }
  if (request.version) {
    std::printf("tavrel %s\n", TAVREL_VERSION);
    return 0;
  }
  tavrel_cli::TextWriter out(stdout);
  if (!tavrel_cli::printReport(out, request)) {
    std::fprintf(stderr, "tavrel: could not write the output\n");
    return 1;
  }
  return 0;
}
