// For the accuracy report: the tool's twilights, transits, Moon and phases, unrounded. Reads
// lines and writes one line for each:
//   sun dawn|dusk|transit DEPTH GUESS LON LAT  ->  the crossing nearest GUESS, Unix seconds, or
//                                                 "allday" / "never"
//   moon rise|set|transit FROM TO LON LAT      ->  the first crossing in [FROM, TO), or "none"
//   phases FROM TO                             ->  "K SECONDS" for each phase (0 new .. 3 last
//                                                 quarter), then "end"
#include "tavrel/moon_times.h"
#include "tavrel/sun_times.h"

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

using std::chrono::seconds;
using std::chrono::sys_seconds;

sys_seconds at(long long unix) { return sys_seconds{seconds{unix}}; }
long long unix(sys_seconds t) { return t.time_since_epoch().count(); }

}  // namespace

int main() {
  using namespace tavrel_cli;
  char what[16], kind[16];
  while (std::scanf("%15s", what) == 1) {
    if (std::strcmp(what, "sun") == 0) {
      double depth, lon, lat;
      long long guess;
      if (std::scanf("%15s %lf %lld %lf %lf", kind, &depth, &guess, &lon, &lat) != 5) return 2;
      const SunCrossing c = std::strcmp(kind, "dawn") == 0   ? SunCrossing::Dawn
                            : std::strcmp(kind, "dusk") == 0 ? SunCrossing::Dusk
                                                             : SunCrossing::Transit;
      const SunTime t = sunCrossingNear(at(guess), lon, lat, c, depth);
      if (t.state == SunTime::At) std::printf("%lld\n", unix(t.instant));
      else std::printf("%s\n", t.state == SunTime::AllDay ? "allday" : "never");
    } else if (std::strcmp(what, "moon") == 0) {
      long long from, to;
      double lon, lat;
      if (std::scanf("%15s %lld %lld %lf %lf", kind, &from, &to, &lon, &lat) != 5) return 2;
      const MoonCrossing c = std::strcmp(kind, "rise") == 0  ? MoonCrossing::Rise
                             : std::strcmp(kind, "set") == 0 ? MoonCrossing::Set
                                                             : MoonCrossing::Transit;
      sys_seconds t;
      if (moonCrossing(at(from), at(to), lon, lat, c, t)) std::printf("%lld\n", unix(t));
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
