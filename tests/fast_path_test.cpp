// The double path next to the extended one at the edges of its decisions: inputs found by
// bisection so that the extended computation sits within a few units in the last place of an
// edge, where the double path's own rounding falls on either side. There the library must still
// give the extended path's bits, by falling back.
#include "day_cases.h"
#include "export/day.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

struct Outputs {
  int result;
  double age, rise, set;
  tavrel::FastTrace fast[2];
  bool fellBack;
};

Outputs library(double date, double lon, double lat) {
  Outputs o{0, Kept, Kept, Kept, {}, false};
  tavrel::DayRun run;
  run.fast = o.fast;
  o.result = tavrel::runDay(date, lon, lat, &o.age, &o.rise, &o.set, run);
  o.fellBack = run.fellBack;
  return o;
}

Outputs extended(double date, double lon, double lat, tavrel::DayTrace& trace) {
  Outputs o{0, Kept, Kept, Kept, {}, false};
  o.result = tavrel::traceDay(date, lon, lat, &o.age, &o.rise, &o.set, trace);
  return o;
}

// Adjacent longitudes (a, b) in [lo, hi] on either side of where `key` of the extended
// computation changes; false if it does not change over the bracket.
bool bisect(double lo, double hi, const std::function<double(double)>& key, double& a,
            double& b) {
  const double at = key(lo);
  if (key(hi) == at) return false;
  while (std::nextafter(lo, hi) < hi) {
    const double mid = lo + (hi - lo) / 2;
    if (mid <= lo || mid >= hi) break;
    (key(mid) == at ? lo : hi) = mid;
  }
  a = lo;
  b = hi;
  return true;
}

// Compares the library with the extended path at both sides of every edge; counts the sides on
// which the double path's own unrounded time fell across the edge from the extended one.
void expectSameBitsAcross(double date, double lat, int event, double lo, double hi, double step,
                          const std::function<double(const tavrel::EventTrace&)>& key,
                          const std::function<double(double)>& fastKey, int& edges,
                          int& crossed) {
  for (double from = lo; from < hi; from += step) {
    double a, b;
    auto extendedKey = [&](double lon) {
      tavrel::DayTrace t;
      extended(date, lon, lat, t);
      return key(event == 0 ? t.sunrise : t.sunset);
    };
    if (!bisect(from, from + step, extendedKey, a, b)) continue;
    ++edges;
    for (double lon : {a, b}) {
      tavrel::DayTrace t;
      const Outputs e = extended(date, lon, lat, t);
      const Outputs l = library(date, lon, lat);
      EXPECT_EQ(l.result, e.result) << date << " " << lon << " " << lat;
      EXPECT_EQ(bitsOf(l.rise), bitsOf(e.rise)) << date << " " << lon << " " << lat;
      EXPECT_EQ(bitsOf(l.set), bitsOf(e.set)) << date << " " << lon << " " << lat;
      const tavrel::EventTrace& f = l.fast[event].event;
      if (f.passes > 0 && !f.faulted &&
          fastKey(f.hours) != key(event == 0 ? t.sunrise : t.sunset)) {
        ++crossed;
        EXPECT_TRUE(l.fellBack) << "a call whose double search fell across must fall back";
      }
    }
  }
}

// The clock-time encoding's one sensitive edge: exactly half a minute.
double encodedMinute(double hours) { return tavrel::encodeClockTime(hours); }

TEST(FastPath, GivesTheExtendedBitsAtHalfMinuteEdges) {
  int edges = 0, crossed = 0;
  // Days across four centuries and the seasons, at a middle latitude and near a polar circle.
  const double dates[] = {-20000, 2000, 20000, 36526, 40000, 44003, 44095, 44186, 60000, 90000};
  for (double date : dates) {
    for (int event = 0; event < 2; ++event) {
      expectSameBitsAcross(
          date, 35.6895, event, 139.0, 140.0, 0.125,
          [](const tavrel::EventTrace& e) { return encodedMinute(e.hours); }, encodedMinute,
          edges, crossed);
      expectSameBitsAcross(
          date, -64.5, event, 10.0, 10.5, 0.125,
          [](const tavrel::EventTrace& e) { return encodedMinute(e.hours); }, encodedMinute,
          edges, crossed);
    }
  }
  EXPECT_GT(edges, 100);
  // The bisection leaves the extended time within a few units in the last place of the edge, so
  // the double path's rounding puts its own time across on a good share of them: those calls
  // are the ones the margin sends to the extended path.
  EXPECT_GT(crossed, 0) << "no double search fell across an edge: the test lost its bite";
}

}  // namespace
