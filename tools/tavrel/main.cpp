// tavrel: the almanac of dates of a clock at one site (sunrise, sunset, twilights, the Moon), or
// the library's own days, as a table, CSV, JSON, an SVG chart or an iCalendar feed.
#include "tavrel/arguments.h"
#include "almanac/calendar.h"
#include "tavrel/report.h"

#include <cstdio>
#include <exception>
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
  try {
    if (!tavrel_cli::printReport(out, request)) {
      std::fprintf(stderr, "tavrel: could not write the output\n");
      return 1;
    }
  } catch (const std::exception& e) {  // the almanac library refused (out of memory, say)
    out.flush();
    std::fprintf(stderr, "tavrel: %s\n", e.what());
    return 1;
  }
  return 0;
}
