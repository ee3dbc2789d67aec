// The library (the fast path with its fallback) against the definition alone: every output and
// result, and every quantity the fast path bounds against its bound.
//
//   tavrel32_path_sweep [RANDOM_CALLS] [HUNT_LINES] [SEED] [THREADS] [sse2|avx2|avx512|auto] [far]
//                       (default 10^6 calls, 200 lines, seed 1, all cores)
//
// The random sweep draws days from 0001 to 9999, half of them in 1800..2200 (with `far`, every
// day, hunt line and unsettled search in the years 55,000 to 65,000, where one step of the
// instant's rounding to extended precision outgrows the trial times' own bound); longitudes over the
// circle; latitudes uniform on half the calls and within 8° of a polar circle on the other half.
// Random calls almost never reach the rare edges, so the hunt goes after them: each line is a
// day near an equinox or a solstice and a latitude beyond 80° or near a polar circle (either
// hemisphere); the longitude, which only shifts the sidereal time, is scanned across the circle,
// and wherever the definition's course changes between two scan points (a pass count, the day
// before, a wrap of the hour, the sign of a step, the result, an encoded minute, the number of
// Kepler iterations at any pass) the two are
// bisected down to adjacent doubles and both sides compared.
//
// Every fourth hunt line also scans a day and a latitude within 60° where Kepler's iteration
// count changes across the longitudes.
//
// Each hunt line also finds a search that the definition ends unsettled at the pass limit (near a
// solstice at 60° to 69°) and compares 256 calls around it.
//
// Every call also goes through the batch computation, paired with the call before it, and must
// give the definition's bits there too; every 1024th starts a run of 16 days at its site.
//
// Fails if any bit differs, or if any difference the fast path bounds exceeds its bound.
#include "civil_days.h"
#include "day_cases.h"
#include "tavrel32.h"

#include "calendar/day_numbers.h"
#include "common/numeric.h"
#include "export/day_run.h"
#include "export/trace_day.h"
#include "sun/search_rule.h"
#include "sun/solar_place.h"
#include "sun/sun_events.h"

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#if !defined(_WIN32)
#include <thread>  // the Windows cross build has no std::thread: one thread there
#endif
#include <vector>

namespace {

// The years of every call: 55,000 to 65,000 in place of the usual ones.
bool FarYears = false;
constexpr int FarFirstYear = 55000, FarYearSpan = 10000;

// The OLE date of a day in the far years, `u` in [0, 1).
double farDate(double u) {
  const double first = static_cast<double>(daysFromCivil(FarFirstYear, 1, 1) + 25569);
  const double last = static_cast<double>(daysFromCivil(FarFirstYear + FarYearSpan, 1, 1) + 25569);
  return std::floor(first + u * (last - first));
}

// The largest ratio of a measured difference to its bound, and where it was.
struct Worst {
  double ratio = 0, difference = 0;
  double at[3] = {0, 0, 0};
  void add(double diff, double bound, const double where[3]) {
    const double r = diff == 0 ? 0 : diff / bound;
    if (!(r <= ratio)) {  // NaN counts as worst
      ratio = std::isnan(r) ? INFINITY : r;
      difference = diff;
      std::memcpy(at, where, sizeof at);
    }
  }
  void merge(const Worst& o) {
    if (o.ratio > ratio) *this = o;
  }
};

// A third pass run beside the second has a trial time whose bound is measured, not derived (its
// distance from the second pass's time, plus that time's bound): it has its own line, which is
// within a hair of 1 by construction.
enum Quantity {
  Place, HourCosine, HourCosineAlong, PassHours, TrialTime, PredictedTrialTime, FinalHours,
  Slope, QuantityCount
};
const char* const QuantityNames[QuantityCount] = {
    "Sun's place (rad)", "hour angle's cosine", "hour angle's cosine along the search",
    "a pass's time at one trial time (h)", "trial time across passes (h)",
    "predicted trial time of a third pass (h)", "final time (h)",
    "the definition's slope |dh/dt| (h/h)"};

// The step of trial time, hours, over which the definition's slope is measured: far above the
// rounding of its times (1e-15 h) against the smallest slope (3.8e-3), far below the reach over
// which the fast path assumes its slope (a tenth of sin H).
constexpr double SlopeStep = 1e-8;

struct Tally {
  std::uint64_t calls = 0, differing = 0, fellBack = 0, succeeded = 0, succeededFellBack = 0;
  std::uint64_t hunted = 0, huntedFellBack = 0;  // of the calls, those at the hunt's edges
  std::uint64_t lines = 0, edges = 0, bisections = 0, passesChecked = 0;
  double widestEdge = 0;  // the widest final bracket of a bisection, degrees of longitude
  Worst worst[QuantityCount];
  std::map<std::string, std::uint64_t> refusals;
  // Calls go through the batch entry too, two at a time: the one before waits here.
  std::uint64_t batched = 0, batchDiffering = 0;
  // Accepted calls with a search that ran all 11 passes without settling; lines of calls around
  // such a search.
  std::uint64_t acceptedUnsettled = 0, unsettledLines = 0;
  // Accepted calls with a search that ran a third pass, and those whose third passes ran beside
  // their second.
  std::uint64_t acceptedThird = 0, thirdBeside = 0;
  bool waiting = false;
  double waitingIn[3], waitingOut[3];
  int waitingResult = 0;

  void merge(const Tally& o) {
    calls += o.calls;
    batched += o.batched;
    acceptedUnsettled += o.acceptedUnsettled;
    acceptedThird += o.acceptedThird;
    thirdBeside += o.thirdBeside;
    unsettledLines += o.unsettledLines;
    batchDiffering += o.batchDiffering;
    hunted += o.hunted;
    huntedFellBack += o.huntedFellBack;
    differing += o.differing;
    fellBack += o.fellBack;
    succeeded += o.succeeded;
    succeededFellBack += o.succeededFellBack;
    lines += o.lines;
    edges += o.edges;
    bisections += o.bisections;
    passesChecked += o.passesChecked;
    widestEdge = std::max(widestEdge, o.widestEdge);
    for (int q = 0; q < QuantityCount; ++q) worst[q].merge(o.worst[q]);
    for (const auto& [why, n] : o.refusals) refusals[why] += n;
  }
};

// The definition's inputs for a call, as the entry point forms them.
bool definitionInputs(double date, double longitude, double latitude, tavrel::SunSearchInputs& in,
                      tavrel::PrecessionAngles& prec) {
  tavrel::CalendarDate c;
  if (!tavrel::decodeDate(date, c)) return false;
  const tavrel::DayNumbers d = tavrel::dayNumbers(c);
  auto radians = [](double deg, double bound, double fallback) {
    if (deg > bound || deg < -bound || deg == 0) deg = fallback;
    return static_cast<double>(deg / tavrel::DegPerRad);
  };
  prec = tavrel::precessionAngles(d.decimalYear);
  in = tavrel::sunSearchInputs(d.dayNumber, radians(longitude, 180, TAVREL32_DEFAULT_LONGITUDE),
                               radians(latitude, 90, TAVREL32_DEFAULT_LATITUDE), prec);
  return true;
}

// Every bounded quantity of an accepted fast call against the definition: at the fast path's
// own trial times (the pass's own error), and along the definition's own search (the error
// carried across passes).
void checkBounds(double date, double lon, double lat, const tavrel::FastTrace& fast, Tally& t) {
  tavrel::SunSearchInputs in;
  tavrel::PrecessionAngles prec;
  if (!definitionInputs(date, lon, lat, in, prec)) return;
  const double where[3] = {date, lon, lat};
  for (int k = 0; k < 2; ++k) {
    const tavrel::SunEvent event = k == 0 ? tavrel::SunEvent::Sunrise : tavrel::SunEvent::Sunset;
    const tavrel::FastSearchTrace& s = fast.search[k];
    long double tDef = k == 0 ? tavrel::SunriseStart : tavrel::SunsetStart;
    for (int n = 0; n < s.passes; ++n) {
      const tavrel::FastPassTrace& p = s.pass[n];
      // At the fast trial time.
      const long double tau = in.dayNumber + (p.t > 24 ? -1.0L : 0.0L) + p.t * (1.0L / 24);
      const tavrel::SolarPlace sun = tavrel::solarPlace(tau, prec);
      t.worst[Place].add(std::fabs(static_cast<double>(sun.alpha - p.alpha)), p.placeBound, where);
      t.worst[Place].add(std::fabs(static_cast<double>(sun.delta - p.delta)), p.placeBound, where);
      const tavrel::SunEventPass def = tavrel::sunEventPass(in, event, p.t);
      t.worst[HourCosine].add(std::fabs(static_cast<double>(def.cH - p.cH)), p.cHBound, where);
      t.worst[PassHours].add(std::fabs(def.h - p.h), p.hBound, where);
      // Along the definition's search.
      const bool predicted = n == 2 && fast.thirdPassBeside;
      t.worst[predicted ? PredictedTrialTime : TrialTime].add(
          std::fabs(static_cast<double>(tDef) - p.t), p.tBound, where);
      const tavrel::SunEventPass along = tavrel::sunEventPass(in, event, tDef);
      t.worst[HourCosineAlong].add(std::fabs(static_cast<double>(along.cH - p.cH)), p.cHBound,
                                   where);
      t.worst[FinalHours].add(std::fabs(along.h - p.h), p.hTotalBound, where);
      // The definition's own slope at the fast trial time against the slope the fast path
      // assumed there (from the Sun's largest angular speed): one step, on one side of midnight.
      const double t2 = p.t + SlopeStep;
      if ((p.t > 24) == (t2 > 24)) {
        double dh = tavrel::sunEventPass(in, event, t2).h - def.h;
        if (dh > 12) dh -= 24;  // a wrap of the hour between the two
        if (dh < -12) dh += 24;
        t.worst[Slope].add(std::fabs(dh) / (t2 - p.t), p.slope, where);
      }
      tDef = along.h;
      ++t.passesChecked;
    }
  }
}

// Pairs this call with the one before it in one batch (a site each) and compares both days with
// the definition's outputs.
void batchWith(double date, double lon, double lat, int result, double age, double rise,
               double set, Tally& t) {
  if (!t.waiting) {
    t.waiting = true;
    t.waitingIn[0] = date, t.waitingIn[1] = lon, t.waitingIn[2] = lat;
    t.waitingOut[0] = age, t.waitingOut[1] = rise, t.waitingOut[2] = set;
    t.waitingResult = result;
    return;
  }
  t.waiting = false;
  const double dates[2] = {t.waitingIn[0], date}, lons[2] = {t.waitingIn[1], lon},
               lats[2] = {t.waitingIn[2], lat};
  double ages[2] = {Kept, Kept}, rises[2] = {Kept, Kept}, sets[2] = {Kept, Kept};
  int results[2] = {-1, -1};
  tavrel::runDays(2, dates, lons, lats, 2, ages, rises, sets, results);
  const double want[2][3] = {{t.waitingOut[0], t.waitingOut[1], t.waitingOut[2]},
                             {age, rise, set}};
  const int wantResult[2] = {t.waitingResult, result};
  for (int d = 0; d < 2; ++d) {
    ++t.batched;
    if (results[d] != wantResult[d] || bitsOf(ages[d]) != bitsOf(want[d][0]) ||
        bitsOf(rises[d]) != bitsOf(want[d][1]) || bitsOf(sets[d]) != bitsOf(want[d][2])) {
      if (++t.batchDiffering <= 10) {
        std::printf("BATCH DIFFERS: %.17g %.17g %.17g: batch %d %.17g %.17g %.17g, definition "
                    "%d %.17g %.17g %.17g\n", dates[d], lons[d], lats[d], results[d], ages[d],
                    rises[d], sets[d], wantResult[d], want[d][0], want[d][1], want[d][2]);
      }
    }
  }
}

// Sixteen consecutive days at one site in one batch (where the batch shares the site's values
// and each day's sidereal time with the next), each against the definition.
void runOfDays(double first, double lon, double lat, Tally& t) {
  constexpr int n = 16;
  double dates[n], ages[n], rises[n], sets[n];
  int results[n];
  for (int d = 0; d < n; ++d) dates[d] = first + d, ages[d] = rises[d] = sets[d] = Kept;
  tavrel::runDays(n, dates, &lon, &lat, 1, ages, rises, sets, results);
  for (int d = 0; d < n; ++d) {
    double age = Kept, rise = Kept, set = Kept;
    tavrel::DayTrace trace;
    const int result = tavrel::traceDay(dates[d], lon, lat, &age, &rise, &set, trace);
    ++t.batched;
    if (results[d] != result || bitsOf(ages[d]) != bitsOf(age) ||
        bitsOf(rises[d]) != bitsOf(rise) || bitsOf(sets[d]) != bitsOf(set)) {
      if (++t.batchDiffering <= 10) {
        std::printf("RUN OF DAYS DIFFERS: %.17g %.17g %.17g\n", dates[d], lon, lat);
      }
    }
  }
}

// One call on both paths; counts it, reports a difference, checks the bounds of an accepted one.
void compare(double date, double lon, double lat, bool hunted, Tally& t) {
  double fa = Kept, fr = Kept, fs = Kept, ea = Kept, er = Kept, es = Kept;
  tavrel::FastTrace fast;
  const int fres = tavrel::runDay(date, lon, lat, &fa, &fr, &fs);
  const bool fellBack = tavrel::traceFastPath(date, lon, lat, fast) && !fast.accepted;
  tavrel::DayTrace trace;
  const int eres = tavrel::traceDay(date, lon, lat, &ea, &er, &es, trace);
  ++t.calls;
  if (hunted) ++t.hunted;
  if (hunted && fellBack) ++t.huntedFellBack;
  if (fres != eres || bitsOf(fa) != bitsOf(ea) || bitsOf(fr) != bitsOf(er) ||
      bitsOf(fs) != bitsOf(es)) {
    if (++t.differing <= 10) {
      std::printf("DIFFERS: %.17g %.17g %.17g: library %d %.17g %.17g %.17g, definition %d "
                  "%.17g %.17g %.17g\n", date, lon, lat, fres, fa, fr, fs, eres, ea, er, es);
    }
  }
  if (fellBack) {
    ++t.fellBack;
    ++t.refusals[tavrel::fastRefusalName(fast.refusal)];
  }
  if (eres == 1 && !hunted) {
    ++t.succeeded;
    if (fellBack) ++t.succeededFellBack;
  }
  if (fast.accepted) {
    checkBounds(date, lon, lat, fast, t);
    if (!fast.search[0].settled || !fast.search[1].settled) ++t.acceptedUnsettled;
    if (fast.search[0].passes >= 3 || fast.search[1].passes >= 3) ++t.acceptedThird;
    if (fast.thirdPassBeside) ++t.thirdBeside;
  }
  batchWith(date, lon, lat, eres, ea, er, es, t);
}

void randomCalls(std::uint64_t seed, std::uint64_t first, std::uint64_t count, Tally& t) {
  std::mt19937_64 rng(seed * 1000003 + first);
  std::uniform_real_distribution<double> modern(-36524, 109574), any(-693593, 2958465),
      lon(-180, 180), lat(-90, 90), polar(58.5, 74.5);
  for (std::uint64_t i = 0; i < count; ++i) {
    const double date = FarYears ? farDate(std::ldexp(static_cast<double>(rng() >> 11), -53))
                                 : std::floor((i & 1) ? modern(rng) : any(rng));
    const double longitude = lon(rng);
    const double latitude = (i & 2) ? lat(rng) : (rng() & 1 ? 1 : -1) * polar(rng);
    compare(date, longitude, latitude, false, t);
    if (i % 1024 == 0) runOfDays(date, longitude, latitude, t);
  }
}

std::uint64_t keplerCourse(double date, double lon, double lat, const tavrel::DayTrace& tr);

// What the definition's course of a call is, as one number: it changes wherever any decision
// of either search, the result, an encoded output or a Kepler iteration count does.

std::uint64_t course(double date, double lon, double lat) {
  double age = Kept, rise = Kept, set = Kept;
  tavrel::DayTrace tr;
  const int result = tavrel::traceDay(date, lon, lat, &age, &rise, &set, tr);
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  mix(static_cast<std::uint64_t>(result));
  mix(bitsOf(rise));
  mix(bitsOf(set));
  for (const tavrel::EventTrace* e : {&tr.sunrise, &tr.sunset}) {
    mix(static_cast<std::uint64_t>(e->passes));
    mix(e->course);
    mix(e->faulted ? 1 : 0);
  }
  mix(keplerCourse(date, lon, lat, tr));
  return h;
}

// Kepler's iteration count at each pass of the definition's searches, as one number: each
// iteration's stopping test is a decision of the fast path too.
std::uint64_t keplerCourse(double date, double lon, double lat, const tavrel::DayTrace& tr) {
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  tavrel::SunSearchInputs in;
  tavrel::PrecessionAngles prec;
  if (!definitionInputs(date, lon, lat, in, prec)) return h;
  for (int k = 0; k < 2; ++k) {
    const tavrel::SunEvent event = k == 0 ? tavrel::SunEvent::Sunrise : tavrel::SunEvent::Sunset;
    const tavrel::EventTrace& e = k == 0 ? tr.sunrise : tr.sunset;
    double tDef = k == 0 ? tavrel::SunriseStart : tavrel::SunsetStart;
    for (int n = 0; n < e.passes && !e.faulted; ++n) {
      const long double tau = in.dayNumber + (tDef > 24 ? -1.0L : 0.0L) + tDef * (1.0L / 24);
      const tavrel::EarthOrbit o = tavrel::earthOrbit(tau);
      int iterations = 0;
      tavrel::eccentricAnomaly(o.e, o.Mn, &iterations);
      mix(static_cast<std::uint64_t>(iterations));
      tDef = tavrel::sunEventPass(in, event, tDef).h;
    }
  }
  return h;
}

// Scan points per hunt line.
constexpr int ScanPoints = 720;

// Searches that end at the pass limit without settling: a call found by rejection near a
// solstice between 60° and 69° (either hemisphere), where the definition leaves a search
// unsettled after 11 passes, then 256 calls around it a thousandth of a degree of longitude apart.
void unsettledLine(std::uint64_t seed, std::uint64_t line, Tally& t) {
  std::mt19937_64 rng(seed * 6151 + line * 92821 + 5);
  std::uniform_real_distribution<double> years(-1800, 8000), days(-25, 25), lat(60, 69),
      lon(-180, 180);
  for (int tries = 0; tries < 20000; ++tries) {
    const double solstice = (rng() & 1) ? 172 : 355;  // days into a year from 1899-12-30
    const double year = std::floor(years(rng)) + (FarYears ? FarFirstYear + 1800 - 1900 : 0);
    const double date = std::floor(year * 365.2425 + solstice + std::floor(days(rng)));
    const double la = (rng() & 1 ? 1 : -1) * lat(rng), lo = lon(rng);
    double age = Kept, rise = Kept, set = Kept;
    tavrel::DayTrace tr;
    if (tavrel::traceDay(date, lo, la, &age, &rise, &set, tr) != 1) continue;
    const bool unsettled = (tr.sunrise.passes == tavrel::MaxPasses && !tr.sunrise.settled) ||
                           (tr.sunset.passes == tavrel::MaxPasses && !tr.sunset.settled);
    if (!unsettled) continue;
    ++t.unsettledLines;
    for (int k = -128; k < 128; ++k) {
      const double l = lo + k * 1e-3;
      if (l > 180 || l < -180) continue;
      compare(date, l, la, true, t);
    }
    return;
  }
}

void scanLine(double date, double lat, double offset, Tally& t);

void huntLine(std::uint64_t seed, std::uint64_t line, Tally& t) {
  std::mt19937_64 rng(seed * 7919 + line * 104729 + 17);
  std::uniform_real_distribution<double> unit(0, 1);
  // A year from 0001 to 9999, half of them in 1800..2200; a day around an equinox (within 20
  // days) or a solstice (within 6).
  const int usual = (line & 1) ? 1800 + static_cast<int>(unit(rng) * 400)
                               : 1 + static_cast<int>(unit(rng) * 9998);
  const int year = FarYears ? FarFirstYear + static_cast<int>(unit(rng) * FarYearSpan) : usual;
  const int kind = static_cast<int>(line / 2 % 4);  // March, June, September, December
  const int month = 3 + 3 * kind;
  const int spread = (kind % 2 == 0) ? 20 : 6;
  const int dayOfMonth = 21 + static_cast<int>(std::lround((unit(rng) * 2 - 1) * spread));
  // OLE day of (year, month, 1) by a walk from 1899-12-30, then the offset.
  const double date = static_cast<double>(daysFromCivil(year, month, 1) + 25569 + dayOfMonth - 1);
  // Beyond 80° on most lines, around a polar circle on the rest; either hemisphere.
  const double sign = (line / 8) & 1 ? -1 : 1;
  const double lat = sign * ((line % 3 != 2) ? 80 + unit(rng) * 10
                                              : 66.5622 + (unit(rng) * 2 - 1) * 1.5);
  scanLine(date, lat, unit(rng) * (360.0 / ScanPoints), t);
}

// Lines where Kepler's iteration count changes: a day and a latitude within 60° (either
// hemisphere) found by rejection where some pass's count differs across the longitude's circle,
// then scanned and bisected as the other lines.
void keplerLine(std::uint64_t seed, std::uint64_t line, Tally& t) {
  std::mt19937_64 rng(seed * 3571 + line * 65537 + 29);
  std::uniform_real_distribution<double> unit(0, 1), lat(-60, 60);
  auto counts = [](double date, double lon, double la) {
    double age = Kept, rise = Kept, set = Kept;
    tavrel::DayTrace tr;
    tavrel::traceDay(date, lon, la, &age, &rise, &set, tr);
    return keplerCourse(date, lon, la, tr);
  };
  for (int tries = 0; tries < 400; ++tries) {
    const double u = unit(rng);
    const double date = FarYears ? farDate(u) : std::floor(-693593 + u * (2958465 + 693593));
    const double la = lat(rng);
    // The ends of the circle are one meridian: the counts are compared at three of them.
    const std::uint64_t west = counts(date, -179, la);
    if (west == counts(date, -60, la) && west == counts(date, 60, la)) continue;
    scanLine(date, la, unit(rng) * (360.0 / ScanPoints), t);
    return;
  }
}

// Scans the longitude across the circle at one day and latitude and bisects every change of the
// definition's course to adjacent doubles, comparing both sides.
void scanLine(double date, double lat, double offset, Tally& t) {
  ++t.lines;
  double prevLon = -180 + offset;
  std::uint64_t prev = course(date, prevLon, lat);
  for (int i = 1; i <= ScanPoints; ++i) {
    const double lon = std::min(180.0, -180 + offset + i * (360.0 / ScanPoints));
    const std::uint64_t here = course(date, lon, lat);
    if (here != prev) {
      // Bisect to adjacent doubles with the two courses on either side.
      double lo = prevLon, hi = lon;
      while (true) {
        const double mid = lo + (hi - lo) / 2;
        if (mid <= lo || mid >= hi) break;
        ++t.bisections;
        (course(date, mid, lat) == prev ? lo : hi) = mid;
      }
      ++t.edges;
      t.widestEdge = std::max(t.widestEdge, hi - lo);
      compare(date, lo, lat, true, t);
      compare(date, hi, lat, true, t);
    }
    prev = here;
    prevLon = lon;
  }
}

// Calls found by earlier hunts, compared besides the rest (alone with 0 calls and 0 lines):
// in the year 65,000, where trial times 2.8e-14 h apart at pass 2 give instants one rounding step
// (4.4e-11 h) apart; an accepted call at a change of the definition's Kepler iteration count.
constexpr double DirectCalls[][3] = {
    {23054830, 17.444707431775722, -64.130897907443924},
    {36805, -97.239828279069997, 35},
    // Near the South Pole a first-pass guess and the prediction from it lay days away, where
    // the speculative lanes' iteration never settled and the call never returned.
    {-592377.75632585806, 92.012662106670348, -89.967778065495111},
};

// Calls per block of the random sweep, a multiple of 4 so that every block has the same mix.
constexpr std::uint64_t Block = 1 << 14;

}  // namespace

int main(int argc, char** argv) {
  const std::uint64_t calls = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
  const std::uint64_t lines = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 200;
  const std::uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
  // The fast path's instruction set: "sse2", "avx2", "avx512", or the one the processor gives.
  const std::string isa = argc > 5 ? argv[5] : "auto";
  FarYears = argc > 6 && std::string(argv[6]) == "far";
  tavrel::FastIsa named;
  if (isa != "auto" && !(tavrel::fastIsaNamed(isa.c_str(), named) && tavrel::useFastIsa(named))) {
    std::printf("this processor or build has no %s kernel\n", isa.c_str());
    return 77;
  }
  std::printf("fast path on %s\n", tavrel::fastIsaName(tavrel::fastIsa()));
  // Fixed blocks and lines, each seeded by its place: the same calls whatever the threads.
  const std::uint64_t blocks = (calls + Block - 1) / Block;
  std::atomic<std::uint64_t> nextBlock{0}, nextLine{0};
  auto work = [&](Tally& t) {
    for (std::uint64_t l; (l = nextLine++) < lines;) {
      huntLine(seed, l, t);
      unsettledLine(seed, l, t);
      if (l % 4 == 0) keplerLine(seed, l, t);  // a quarter: each costs a line's 80000 calls
    }
    for (std::uint64_t b; (b = nextBlock++) < blocks;) {
      randomCalls(seed, b * Block, std::min(Block, calls - b * Block), t);
    }
  };
#if defined(_WIN32)
  std::vector<Tally> tallies(1);
  work(tallies[0]);
#else
  // THREADS 0 (or none given): one per core.
  const unsigned given = argc > 4 ? static_cast<unsigned>(std::atoi(argv[4])) : 0;
  const unsigned threads = given > 0 ? given : std::max(1u, std::thread::hardware_concurrency());
  std::vector<Tally> tallies(threads);
  std::vector<std::thread> pool;
  for (Tally& t : tallies) pool.emplace_back(work, std::ref(t));
  for (std::thread& t : pool) t.join();
#endif
  Tally all;
  for (const Tally& t : tallies) all.merge(t);
  Tally direct;
  for (const auto& c : DirectCalls) compare(c[0], c[1], c[2], true, direct);
  all.merge(direct);

  auto percent = [](std::uint64_t part, std::uint64_t whole) {
    return 100.0 * static_cast<double>(part) / static_cast<double>(std::max<std::uint64_t>(1, whole));
  };
  const std::uint64_t random = all.calls - all.hunted;
  std::printf("calls %" PRIu64 ", differing %" PRIu64 "; through the batch %" PRIu64
              " days, differing %" PRIu64 "\n",
              all.calls, all.differing, all.batched, all.batchDiffering);
  std::printf("random: %" PRIu64 " calls, fell back %.4f %% (of the successful ones %.4f %%)\n",
              random, percent(all.fellBack - all.huntedFellBack, random),
              percent(all.succeededFellBack, all.succeeded));
  std::printf("hunt: %" PRIu64 " lines, %" PRIu64 " edges reached by %" PRIu64
              " bisection steps, every bracket at most %.3g degrees of longitude wide; %" PRIu64
              " calls at them, fell back %.4f %%\n",
              all.lines, all.edges, all.bisections, all.widestEdge, all.hunted,
              percent(all.huntedFellBack, all.hunted));
  std::printf("accepted with a search unsettled after 11 passes: %" PRIu64
              " (with %" PRIu64 " lines of calls around such searches)\n",
              all.acceptedUnsettled, all.unsettledLines);
  std::printf("accepted with a third pass: %" PRIu64 ", beside the second %" PRIu64 " (%.2f %%)\n",
              all.acceptedThird, all.thirdBeside, percent(all.thirdBeside, all.acceptedThird));
  std::printf("why calls fell back:\n");
  for (const auto& [why, n] : all.refusals) std::printf("  %-48s %" PRIu64 "\n", why.c_str(), n);
  std::printf("largest difference over its bound, accepted calls (%" PRIu64 " passes):\n",
              all.passesChecked);
  bool withinBounds = true;
  for (int q = 0; q < QuantityCount; ++q) {
    const Worst& w = all.worst[q];
    std::printf("  %-40s %.3g (difference %.3g, at %.17g %.17g %.17g)\n", QuantityNames[q],
                w.ratio, w.difference, w.at[0], w.at[1], w.at[2]);
    if (!(w.ratio <= 1)) withinBounds = false;
  }
  if (!withinBounds) std::printf("A DIFFERENCE EXCEEDS ITS BOUND\n");
  return all.differing == 0 && all.batchDiffering == 0 && withinBounds ? 0 : 1;
}
