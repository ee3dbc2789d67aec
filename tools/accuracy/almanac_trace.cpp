// For the accuracy report: the tool's twilights, transits, Moon and phases, unrounded. Reads
// lines and writes one line for each:
//   sun dawn|dusk|transit DEPTH GUESS LON LAT  ->  the crossing nearest GUESS, Unix seconds, or
//                                                 "allday" / "never"
//   moon rise|set|transit FROM TO LON LAT      ->  the first crossing in [FROM, TO), or "none"
//   phases FROM TO                             ->  "K SECONDS" for each phase (0 new .. 3 last
//                                                 quarter), then "end"
#include "almanac/moon_times.h"
#include "almanac/sun_times.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>
#include <cstdio>
#include <cstring>

namespace {

using std::chrono::seconds;
using std::chrono::sys_seconds;

sys_seconds at(long long unix) { return sys_seconds{seconds{unix}}; }
long long unix(sys_seconds t) { return t.time_since_epoch().count(); }

}  // namespace

int main() {
  using namespace tavrel_almanac;
  char what[16], kind[16];
  while (std::scanf("%15s", what) == 1) {
    if (std::strcmp(what, "sun") == 0) {
      double depth, lon, lat;
      long long guess;
      if (std::scanf("%15s %lf %lld %lf %lf", kind, &depth, &guess, &lon, &lat) != 5) return 2;
      // the crossing of the kind nearest the guess, within half a day either side
      const std::vector<Span> around{{at(guess) - std::chrono::hours{12},
                                      at(guess) + std::chrono::hours{12}}};
      const SunSite site{lon, lat};
      const SunAltitude altitude{false, depth};
      std::vector<sys_seconds> times;
      if (std::strcmp(kind, "transit") == 0) {
        times = sunTransits(around, site);
      } else {
        for (const Crossing& c : sunCrossings(around, site, altitude)) {
          if (c.rising == (std::strcmp(kind, "dawn") == 0)) times.push_back(c.at);
        }
      }
      const auto distance = [&](sys_seconds t) { return std::llabs(unix(t) - guess); };
      std::sort(times.begin(), times.end(),
                [&](sys_seconds a, sys_seconds b) { return distance(a) < distance(b); });
      if (!times.empty()) std::printf("%lld\n", unix(times.front()));
      else std::printf("%s\n", sunAbove(at(guess), site, altitude) >= 0 ? "allday" : "never");
    } else if (std::strcmp(what, "moon") == 0) {
      long long from, to;
      double lon, lat;
      if (std::scanf("%15s %lld %lld %lf %lf", kind, &from, &to, &lon, &lat) != 5) return 2;
      const MoonTimes m = moonTimes({{at(from), at(to)}}, lon, lat);
      const std::vector<sys_seconds>& times = std::strcmp(kind, "rise") == 0  ? m.rises
                                              : std::strcmp(kind, "set") == 0 ? m.sets
                                                                              : m.transits;
      if (!times.empty()) std::printf("%lld\n", unix(times.front()));
      else std::printf("none\n");
    } else if (std::strcmp(what, "phases") == 0) {
      long long from, to;
      if (std::scanf("%lld %lld", &from, &to) != 2) return 2;
      for (const PhaseInstant& p : moonPhases(at(from), at(to))) {
        std::printf("%d %lld\n", static_cast<int>(p.phase), unix(p.instant));
      }
      std::printf("end\n");
    } else {
      return 2;
    }
    std::fflush(stdout);
  }
  return 0;
}
