// The tool's clock read from outside, for check_zones.py to set against Python's zoneinfo.
// Usage: tavrel_zone_probe ZONE FROM TO (seconds since 1970): prints
//   change T OFFSET ABBREVIATION DST      each change of Clock::changes(FROM, TO)
// then, for each instant T read from standard input, one a line,
//   at T OFFSET ABBREVIATION DST          Clock::at(T)
// OFFSET in seconds east of UTC, DST 1 when saving is in force. Exit 2 for an unknown zone.
#include "almanac/zone.h"

#include <cstdio>
#include <iostream>
#include <string>

namespace {

void print(const char* kind, std::chrono::sys_seconds t, const tavrel_almanac::Offset& o) {
  std::printf("%s %lld %d %s %d\n", kind, static_cast<long long>(t.time_since_epoch().count()),
              o.seconds, o.abbreviation.c_str(), o.daylightSaving ? 1 : 0);
}

}  // namespace

int main(int argc, char** argv) {
  using std::chrono::seconds;
  using std::chrono::sys_seconds;
  if (argc != 4) {
    std::fprintf(stderr, "usage: tavrel_zone_probe ZONE FROM TO\n");
    return 2;
  }
  tavrel_almanac::Clock clock;
  std::string error;
  if (!tavrel_almanac::Clock::ofZone(argv[1], clock, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  const sys_seconds from{seconds{std::stoll(argv[2])}}, to{seconds{std::stoll(argv[3])}};
  for (const auto& change : clock.changes(from, to)) print("change", change.first, change.second);
  for (long long t; std::cin >> t;) {
    const sys_seconds instant{seconds{t}};
    print("at", instant, clock.at(instant));
  }
  return 0;
}
