// Writes the golden file: the exact outputs of the library for the shared queries and for days
// and sites chosen from a seeded pool because they sit at the edges of the computation's
// decisions. Run once, from a build whose bits are trusted; the file is committed and every
// build must reproduce it (golden_test.cpp, and the Windows test host under wine).
//
//   make_golden > tests/golden/outputs.txt
#include "calendar/day_numbers.h"
#include "day_cases.h"
#include "export/trace_day.h"
#include "golden/golden_file.h"
#include "moon/moon_age.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using tavrel::DayTrace;
using tavrel::EventTrace;

// A search whose value depends on the last bits of the arithmetic: ended by the pass limit, or
// interrupted by a fault after passes whose trial times were already wandering.
bool unsettled(const EventTrace& e) {
  return (e.passes > 0 && !e.faulted && !e.settled) || (e.faulted && e.passes >= 2);
}

GoldenEntry entryFor(const std::string& name, double date, double lon, double lat,
                     const DayCase* pinnedBy) {
  GoldenEntry g;
  g.name = name;
  g.date = date;
  g.longitude = lon;
  g.latitude = lat;
  double out[3] = {Kept, Kept, Kept};
  DayTrace trace;
  g.result = tavrel::traceDay(date, lon, lat, &out[0], &out[1], &out[2], trace);
  const EventTrace* events[2] = {&trace.sunrise, &trace.sunset};
  for (int k = 0; k < 3; ++k) g.outputs[k] = {bitsOf(out[k]), GoldenValue::Pinned};
  for (int k = 0; k < 2; ++k) {
    const EventTrace& e = *events[k];
    g.passes[k] = e.passes;
    const bool completed = e.passes > 0 && !e.faulted;
    g.hours[k] = completed ? GoldenValue{bitsOf(e.hours), GoldenValue::Pinned}
                           : GoldenValue{0, GoldenValue::Absent};
    bool unpinned = unsettled(e);
    if (pinnedBy != nullptr) {
      const double expected = k == 0 ? pinnedBy->sunrise : pinnedBy->sunset;
      unpinned = expected == Unpinned;
    }
    if (unpinned) {
      g.outputs[k + 1].state = GoldenValue::Unpinned;
      if (completed) g.hours[k].state = GoldenValue::Unpinned;
    }
  }
  return g;
}

double minuteEdgeDistance(double hours) {
  const double m = (hours - std::trunc(hours)) * 60;
  return std::fabs(std::fabs(m - std::trunc(m)) - 0.5);
}

}  // namespace

int main() {
  std::vector<GoldenEntry> entries;
  for (int i = 0; i < SharedQueryCount; ++i) {
    const Query q = sharedQuery(i);
    entries.push_back(entryFor(q.name, q.date, q.longitude, q.latitude,
                               i < DayCaseCount ? &DayCases[i] : nullptr));
  }

  // Days whose moon age lies within 2e-4 days (0.0024° of elongation) of a rounding edge, and
  // days before 1899-12-03 whose age truncates to -0.
  int edgeDays = 0, negativeZero = 0;
  for (long day = -36500; day <= 110000; ++day) {
    tavrel::CalendarDate c;
    tavrel::decodeDate(static_cast<double>(day), c);
    const long double noon = tavrel::dayNumbers(c).noonDayNumber;
    const double age = tavrel::moonAge(noon);
    const bool nearEdge = tavrel::moonAge(noon - 2e-4L) != age || tavrel::moonAge(noon + 2e-4L) != age;
    if (nearEdge && edgeDays < 400) {
      ++edgeDays;
      entries.push_back(entryFor("moonAgeEdge", static_cast<double>(day), 0, 0, nullptr));
    }
    if (age == 0 && std::signbit(age) && negativeZero < 12) {
      ++negativeZero;
      entries.push_back(entryFor("moonAgeNegativeZero", static_cast<double>(day), 0, 0, nullptr));
    }
  }

  // A seeded pool of days from 1600 to 2400 and sites weighted towards the polar circles, from
  // which the entries at each edge of the searches are taken.
  struct Pick { const char* name; std::size_t cap; std::vector<std::pair<double, GoldenEntry>> found; };
  Pick halfMinute{"halfMinuteEdge", 150, {}}, carryTo24{"carryTo24", 20, {}},
      outsideDay{"outsideDay", 40, {}}, grazing{"grazing", 80, {}},
      polarDay{"polarDay", 15, {}}, polarNight{"polarNight", 15, {}},
      sunsetOnlyFails{"sunsetFailsAfterSunrise", 30, {}}, dayBeforeSettles{"pastMidnight", 30, {}};
  std::mt19937_64 rng(20261222);
  std::uniform_real_distribution<double> dates(-109575, 182622), lons(-180, 180), lats(-90, 90),
      polar(60, 72);
  for (int i = 0; i < 300000; ++i) {
    const double date = std::floor(dates(rng));
    const double lon = lons(rng);
    const double lat = i % 2 == 0 ? lats(rng) : (i % 4 == 1 ? polar(rng) : -polar(rng));
    double out[3] = {Kept, Kept, Kept};
    DayTrace t;
    const int result = tavrel::traceDay(date, lon, lat, &out[0], &out[1], &out[2], t);
    auto add = [&](Pick& p, double key) {
      p.found.push_back({key, entryFor(p.name, date, lon, lat, nullptr)});
    };
    if (result == 1 && t.sunrise.settled && t.sunset.settled) {
      const double d = std::min(minuteEdgeDistance(t.sunrise.hours), minuteEdgeDistance(t.sunset.hours));
      if (d < 2e-3) add(halfMinute, d);
      if (std::max(t.sunrise.hours, t.sunset.hours) > 23.99) add(carryTo24, i);
      if (out[1] < 0 || out[1] > 24 || out[2] < 0 || out[2] > 24) add(outsideDay, i);
      if (t.sunrise.hours < 1 || t.sunset.hours < 1) add(dayBeforeSettles, i);
    }
    if (unsettled(t.sunrise) || unsettled(t.sunset)) add(grazing, i);
    if (result == 0 && t.sunrise.faulted && t.sunrise.passes == 1) {
      add(t.sunrise.cH < 0 ? polarDay : polarNight, i);
    }
    if (result == 0 && !t.sunrise.faulted && t.sunset.faulted) add(sunsetOnlyFails, i);
  }
  for (Pick* p : {&halfMinute, &carryTo24, &outsideDay, &dayBeforeSettles, &grazing, &polarDay,
                  &polarNight, &sunsetOnlyFails}) {
    std::stable_sort(p->found.begin(), p->found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t k = 0; k < p->found.size() && k < p->cap; ++k) {
      entries.push_back(p->found[k].second);
    }
  }

  // Near the poles within weeks of an equinox, where the searches wander: both sides of each
  // change of the definition's course across longitude, bisected to adjacent doubles.
  auto courseOf = [](double date, double lon, double lat) {
    double out[3] = {Kept, Kept, Kept};
    DayTrace t;
    const int result = tavrel::traceDay(date, lon, lat, &out[0], &out[1], &out[2], t);
    std::uint64_t h = static_cast<std::uint64_t>(result);
    for (const EventTrace* e : {&t.sunrise, &t.sunset}) {
      h = h * 1000003 + e->course * 31 + static_cast<std::uint64_t>(e->passes) * 7 +
          (e->faulted ? 1 : 0);
    }
    return h * 1000003 + bitsOf(out[1]) * 3 + bitsOf(out[2]);
  };
  std::mt19937_64 huntRng(20261223);
  std::uniform_real_distribution<double> unit(0, 1);
  int nearPole = 0;
  for (int line = 0; line < 40 && nearPole < 160; ++line) {
    const int year = 1900 + static_cast<int>(unit(huntRng) * 200);
    const double equinox = line % 2 == 0 ? 79 : 265;  // days after 1 January
    const double date = std::floor((year - 1900) * 365.2425 + 2 + equinox + (unit(huntRng) * 40 - 20));
    const double lat = (line % 4 < 2 ? 1 : -1) * (81.7 + unit(huntRng) * 8.3);
    double prevLon = -180;
    std::uint64_t prev = courseOf(date, prevLon, lat);
    for (int i = 1; i <= 90 && nearPole < 160; ++i) {
      const double lon = -180 + 4.0 * i;
      const std::uint64_t here = courseOf(date, lon, lat);
      if (here != prev) {
        double lo = prevLon, hi = lon;
        while (true) {
          const double mid = lo + (hi - lo) / 2;
          if (mid <= lo || mid >= hi) break;
          (courseOf(date, mid, lat) == prev ? lo : hi) = mid;
        }
        entries.push_back(entryFor("nearPoleEdge", date, lo, lat, nullptr));
        entries.push_back(entryFor("nearPoleEdge", date, hi, lat, nullptr));
        nearPole += 2;
      }
      prev = here;
      prevLon = lon;
    }
  }

  std::printf("# Exact outputs of SYUTUBOTU: the shared queries, then days and sites at the edges\n"
              "# of its decisions. Every build must give these bits.\n"
              "# Made by tests/golden/make_golden on: %s\n"
              "# %s\n",
              processorName().c_str(), GoldenColumns);
  for (const GoldenEntry& g : entries) std::printf("%s\n", formatGoldenEntry(g).c_str());
  return 0;
}
