// The fast path next to the definition at the edges of its decisions: inputs found by bisection
// so that the definition sits within a few units in the last place of an edge, where the fast
// path's own rounding falls on either side. There the library must still give the definition's
// bits, by falling back.
#include "day_cases.h"
#include "export/day_run.h"
#include "export/trace_day.h"
#include "calendar/day_numbers.h"
#include "export/fp_guard.h"
#include "fast/fast_sun.h"
#include "fast/kernel.h"
#include "sun/clock_time.h"
#include "common/numeric.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace {

struct Outputs {
  int result;
  double age, rise, set;
  tavrel::FastTrace fast;
  bool fellBack;
};

Outputs library(double date, double lon, double lat) {
  Outputs o{0, Kept, Kept, Kept, {}, false};
  o.result = tavrel::runDay(date, lon, lat, &o.age, &o.rise, &o.set);
  o.fellBack = tavrel::traceFastPath(date, lon, lat, o.fast) && !o.fast.accepted;
  return o;
}

Outputs definition(double date, double lon, double lat, tavrel::DayTrace& trace) {
  Outputs o{0, Kept, Kept, Kept, {}, false};
  o.result = tavrel::traceDay(date, lon, lat, &o.age, &o.rise, &o.set, trace);
  return o;
}

// What a search is keyed on at one kind of edge: for the definition's search, and the same for
// the fast one.
using Key = std::function<std::uint64_t(const tavrel::EventTrace&)>;
using FastKey = std::function<std::uint64_t(const tavrel::FastSearchTrace&)>;

std::uint64_t encodedBits(double hours) { return bitsOf(tavrel::encodeClockTime(hours)); }
const Key Minute = [](const tavrel::EventTrace& e) { return encodedBits(e.hours); };
const FastKey FastMinute = [](const tavrel::FastSearchTrace& f) { return encodedBits(f.hours); };

// Bisects every change of `key` over [lo, hi] in steps of `step` degrees of longitude down to
// adjacent doubles, and compares the library with the definition on both sides; `refusals`
// counts why the calls there fell back. Where `fastKey` is given, counts the sides on which the
// fast search's own key differs from the definition's: there the fast path must have fallen
// back.
struct EdgeHunt {
  int edges = 0, crossed = 0;
  std::map<tavrel::FastRefusal, int> refusals;

  void across(double date, double lat, int event, double lo, double hi, double step,
              const Key& key, const FastKey& fastKey) {
    auto keyAt = [&](double lon) {
      tavrel::DayTrace t;
      definition(date, lon, lat, t);
      return key(event == 0 ? t.sunrise : t.sunset);
    };
    for (double from = lo; from < hi; from += step) {
      double a = from, b = std::min(hi, from + step);
      const std::uint64_t left = keyAt(a);
      if (keyAt(b) == left) continue;
      while (true) {
        const double mid = a + (b - a) / 2;
        if (mid <= a || mid >= b) break;
        (keyAt(mid) == left ? a : b) = mid;
      }
      ++edges;
      for (double lon : {a, b}) {
        tavrel::DayTrace t;
        const Outputs d = definition(date, lon, lat, t);
        const Outputs l = library(date, lon, lat);
        EXPECT_EQ(l.result, d.result) << date << " " << lon << " " << lat;
        EXPECT_EQ(bitsOf(l.rise), bitsOf(d.rise)) << date << " " << lon << " " << lat;
        EXPECT_EQ(bitsOf(l.set), bitsOf(d.set)) << date << " " << lon << " " << lat;
        const tavrel::FastSearchTrace& f = l.fast.search[event];
        const tavrel::EventTrace& e = event == 0 ? t.sunrise : t.sunset;
        if (l.fellBack) ++refusals[l.fast.refusal];
        if (fastKey && f.passes > 0 && fastKey(f) != key(e)) {
          ++crossed;
          EXPECT_TRUE(l.fellBack) << "a call whose fast search fell across must fall back";
        }
      }
    }
  }
};

TEST(FastPath, GivesTheDefinitionsBitsAtHalfMinuteEdges) {
  EdgeHunt hunt;
  // Days across four centuries and the seasons, at a middle latitude and near a polar circle.
  const double dates[] = {-20000, 2000, 20000, 36526, 40000, 44003, 44095, 44186, 60000, 90000};
  for (double date : dates) {
    for (int event = 0; event < 2; ++event) {
      hunt.across(date, 35.6895, event, 139.0, 140.0, 0.125, Minute, FastMinute);
      hunt.across(date, -64.5, event, 10.0, 10.5, 0.125, Minute, FastMinute);
    }
  }
  EXPECT_GT(hunt.edges, 100);
  // The bisection leaves the definition's time within a few units in the last place of the
  // edge, so the fast path's rounding puts its own time across on a good share of them: those
  // calls are the ones the margin sends to the definition.
  EXPECT_GT(hunt.refusals[tavrel::FastRefusal::ClockTimeEdge], 0)
      << "no fast search fell across an edge";
}

TEST(FastPath, GivesTheDefinitionsBitsAtWholeMinuteEdgesOfNegativeTimes) {
  // Near the South Pole in March 1994 the sunrise comes out negative (-13.11 on 1994-03-21 at
  // 78.4°E, 89.69°S); negative minutes truncate, so each whole minute is an edge.
  EdgeHunt hunt;
  for (double date : {34413.0, 34414.0, 34415.0}) {
    hunt.across(date, -89.69, 0, 70.0, 90.0, 0.25, Minute, FastMinute);
  }
  EXPECT_GT(hunt.edges, 10);
  EXPECT_GT(hunt.crossed, 0) << "no fast search fell across an edge";
}

TEST(FastPath, GivesTheDefinitionsBitsWhereThePassCountChanges) {
  // Where the stopping test flips, the searches take one pass more or fewer: polar-circle days
  // (several passes, slow to settle) and a middle latitude.
  EdgeHunt hunt;
  const Key passes = [](const tavrel::EventTrace& e) { return e.passes; };
  const FastKey fastPasses = [](const tavrel::FastSearchTrace& f) { return f.passes; };
  for (double date : {36698.0, 44003.0, 44186.0, 26700.0}) {
    for (int event = 0; event < 2; ++event) {
      hunt.across(date, 66.2, event, -180.0, 180.0, 2.0, passes, fastPasses);
      hunt.across(date, -65.8, event, -180.0, 180.0, 2.0, passes, fastPasses);
    }
  }
  EXPECT_GT(hunt.edges, 20);
}

TEST(FastPath, GivesTheDefinitionsBitsWhereATrialTimePasses24Hours) {
  // West of the meridian of UTC+9 in winter before 1968, an evening sunset comes out past 24 h
  // (London's 26.04 on 1900-02-12) and its next pass runs on the day before. Where the trial
  // time crosses 24 h the day changes under it, and the sidereal time of midnight with it.
  EdgeHunt hunt;
  // How many passes ran on the day before (the course has one bit for it a pass).
  const Key dayBefore = [](const tavrel::EventTrace& e) {
    return static_cast<std::uint64_t>(__builtin_popcountll(e.course & 0x0084210842108421ull));
  };
  const FastKey fastDayBefore = [](const tavrel::FastSearchTrace& f) {
    std::uint64_t n = 0;
    for (int k = 0; k < f.passes; ++k) n += f.pass[k].t > 24 ? 1 : 0;
    return n;
  };
  for (double date : {40.0, 44.0, 48.0, 52.0, 56.0}) {
    hunt.across(date, 51.5072, 1, 20.0, 50.0, 0.25, dayBefore, fastDayBefore);
  }
  EXPECT_GT(hunt.edges, 3);
  EXPECT_GT(hunt.refusals[tavrel::FastRefusal::DayBefore], 0) << "no fast trial time fell across 24 h";
}

TEST(FastPath, GivesTheDefinitionsBitsWhereTheHourWraps) {
  // Across the circle of longitudes the sidereal difference of each event passes 0 once, and its
  // time passes 24 h and 0 h: each wrap of a pass is an edge.
  struct Wrap { tavrel::FastRefusal guard; std::uint64_t bit; };
  const Wrap wraps[] = {
      {tavrel::FastRefusal::SiderealDifferenceNearZero, tavrel::CourseAddedTurn},
      {tavrel::FastRefusal::TimeNear24, tavrel::CourseTook24},
      {tavrel::FastRefusal::TimeNear0, tavrel::CourseAdded24}};
  for (const Wrap& w : wraps) {
    std::uint64_t mask = 0;
    for (int pass = 0; pass < 12; ++pass) mask |= w.bit << (tavrel::CourseBits * pass);
    const Key wrapped = [mask](const tavrel::EventTrace& e) {
      return static_cast<std::uint64_t>(__builtin_popcountll(e.course & mask));
    };
    EdgeHunt hunt;
    for (double date : {36526.0, 44003.0, 44095.0, 44186.0}) {
      for (int event = 0; event < 2; ++event) {
        hunt.across(date, 35.6895, event, -180.0, 180.0, 1.0, wrapped, nullptr);
        hunt.across(date, -60.5, event, -180.0, 180.0, 1.0, wrapped, nullptr);
      }
    }
    const char* name = tavrel::fastRefusalName(w.guard);
    EXPECT_GT(hunt.edges, 2) << name;
    EXPECT_GT(hunt.refusals[w.guard], 0) << name << ": no fast pass came near the edge";
  }
}

TEST(FastPath, TinyLatitudesGiveTheDefinitionsBits) {
  // Below about 1e-305 degrees the hour angle's cosine is a denormal in double (extended
  // precision keeps it normal). Where it lies within its bound of 0, which a denormal's few
  // digits make wide, the margin refuses the call; above that the fast path takes the hour angle
  // without dividing by its cosine (sH/cH would overflow in double) and gives the definition's
  // bits.
  struct Case {
    double lat;
    bool refused;
  };
  for (const Case c : {Case{1e-300, false}, Case{1e-310, false}, Case{1.43e-322, true},
                       Case{-1e-320, true}}) {
    const Outputs l = library(36526, 10, c.lat);
    tavrel::DayTrace t;
    const Outputs d = definition(36526, 10, c.lat, t);
    EXPECT_EQ(l.fellBack, c.refused) << c.lat;
    if (c.refused) {
      EXPECT_EQ(l.fast.refusal, tavrel::FastRefusal::HourAngleCosineNearZero)
          << c.lat << ": " << tavrel::fastRefusalName(l.fast.refusal);
    }
    EXPECT_EQ(bitsOf(l.rise), bitsOf(d.rise)) << c.lat;
    EXPECT_EQ(bitsOf(l.set), bitsOf(d.set)) << c.lat;
  }
}

// A single day on AVX2 or AVX-512F runs its third pass beside its second, at a trial time
// predicted from a guess, where the prediction proves close enough; elsewhere the third pass runs
// after the second, as on SSE2. Either way the bits are the definition's; the predicted trial
// time's bound covers its distance from the second pass's time and that time's own bound (the
// sweep holds it against the definition's).
TEST(FastPath, ASingleDaysThirdPassRunsBesideItsSecondWhereThePredictionHolds) {
  const struct {
    const char* name;
    double date, lon, lat;
    bool beside;
  } cases[] = {
      {"Tokyo, midsummer", 44003, 139.6917, 35.6895, true},
      {"London, midwinter", 44186, -0.1276, 51.5072, true},
      {"near the equator, before 1968", 20000, -78.5, -0.2, true},
      {"the year 5000", 1132000, 18.07, 59.33, true},
      // The prediction misses the sunset's second pass by 4 seconds.
      {"a prediction that misses", 64230, 38.4, 13.9, false},
      // The sunset's speculative lane meets Kepler's stopping test within the margin that its
      // trial time's wider bound takes.
      {"a speculative lane refused", 64565, 172.1, 20.3, false},
      // Past the year 8700 a day does not speculate: its guess would rarely serve.
      {"the year 56,600", 20000000, 139.6917, 35.6895, false},
  };
  const tavrel::FastIsa chosen = tavrel::fastIsa();
  for (const tavrel::FastIsa isa :
       {tavrel::FastIsa::Sse2, tavrel::FastIsa::Avx2, tavrel::FastIsa::Avx512}) {
    if (!tavrel::useFastIsa(isa)) continue;
    for (const auto& c : cases) {
      const std::string where = std::string(tavrel::fastIsaName(isa)) + ", " + c.name;
      const Outputs l = library(c.date, c.lon, c.lat);
      tavrel::DayTrace trace;
      const Outputs d = definition(c.date, c.lon, c.lat, trace);
      ASSERT_FALSE(l.fellBack) << where << ": " << tavrel::fastRefusalName(l.fast.refusal);
      EXPECT_EQ(bitsOf(l.rise), bitsOf(d.rise)) << where;
      EXPECT_EQ(bitsOf(l.set), bitsOf(d.set)) << where;
      EXPECT_EQ(l.fast.thirdPassBeside, c.beside && isa != tavrel::FastIsa::Sse2) << where;
      // The speculating kernel itself, without the library's second try of a refused day: it
      // must not have taken the third pass from a prediction that missed or a refused lane.
      tavrel::CalendarDate date;
      ASSERT_TRUE(tavrel::decodeDate(c.date, date));
      const tavrel::fast::DayInputs in = tavrel::fast::dayInputs(
          tavrel::dayNumbers(date), c.lon / tavrel::DegPerRad, c.lat / tavrel::DegPerRad);
      tavrel::fast::DayOutcome alone;
      tavrel::FastTrace speculated;
      tavrel::clearFaultFlags();
      tavrel::fast::kernel()(&in, 1, &alone, &speculated, true);
      tavrel::clearFaultFlags();
      EXPECT_EQ(speculated.thirdPassBeside, l.fast.thirdPassBeside) << where;
      for (int k = 0; k < 2; ++k) {
        const tavrel::FastSearchTrace& s = l.fast.search[k];
        if (s.passes < 3) continue;
        const double h2 = s.pass[1].h, t3 = s.pass[2].t;
        if (l.fast.thirdPassBeside) {
          EXPECT_NE(t3, h2) << where << ": the third pass ran at the second's new time";
          EXPECT_GE(s.pass[2].tBound, std::fabs(t3 - h2) + s.pass[1].hTotalBound) << where;
        } else {
          EXPECT_EQ(t3, h2) << where;
        }
      }
    }
  }
  tavrel::useFastIsa(chosen);
}

// Near a pole the first-pass guess and the prediction from it can lie days away; the
// speculative lanes then run within the day as any pass does. Such a call once never returned.
TEST(FastPath, AFarGuessNearAPoleLeavesTheCallAsAnyOther) {
  const double calls[][3] = {{-592377.75632585806, 92.012662106670348, -89.967778065495111},
                             {2670577.0193666662, -84.989718986493742, -63.37454850890304},
                             {44003, 10.0, 89.99}, {44186, -150.0, -89.99}};
  for (const auto& c : calls) {
    const Outputs l = library(c[0], c[1], c[2]);
    tavrel::DayTrace trace;
    const Outputs d = definition(c[0], c[1], c[2], trace);
    EXPECT_EQ(l.result, d.result) << c[0] << " " << c[1] << " " << c[2];
    EXPECT_EQ(bitsOf(l.rise), bitsOf(d.rise)) << c[0] << " " << c[1] << " " << c[2];
    EXPECT_EQ(bitsOf(l.set), bitsOf(d.set)) << c[0] << " " << c[1] << " " << c[2];
    for (const tavrel::FastSearchTrace& s : l.fast.search) {
      for (int n = 0; n < s.passes; ++n) EXPECT_LE(s.pass[n].t, 36.0) << c[0] << " " << c[2];
    }
  }
}

TEST(FastPath, ADayRefusedInAGroupLeavesTheOthersAsTheyAreAlone) {
  // Groups of two to eight days in one kernel call (eight fill AVX-512's sixteen lanes in two
  // registers), one with inputs no day has (a NaN site): that day is refused (on its own lanes, or for the
  // invalid flag its lanes raise), and each other gives exactly what it gives alone, or is
  // refused with it as faulted, never anything else.
  const double lambda = 139.6917 / 57.29577951308232, phi = 35.6895 / 57.29577951308232;
  constexpr int Most = tavrel::fast::MaxGroupDays;
  static_assert(Most == 8, "the dates below fill a group");
  tavrel::fast::DayInputs in[Most];
  const double dates[Most] = {44003, 44004, 44186, 44187, 44095, 44096, 44277, 44278};
  for (int d = 0; d < Most; ++d) {
    tavrel::CalendarDate date;
    ASSERT_TRUE(tavrel::decodeDate(dates[d], date));
    in[d] = tavrel::fast::dayInputs(tavrel::dayNumbers(date), lambda, phi);
  }
  const tavrel::FastIsa chosen = tavrel::fastIsa();
  for (const tavrel::FastIsa isa :
       {tavrel::FastIsa::Sse2, tavrel::FastIsa::Avx2, tavrel::FastIsa::Avx512}) {
    if (!tavrel::useFastIsa(isa)) continue;
    tavrel::fast::DayOutcome alone[Most];
    for (int d = 0; d < Most; ++d) {
      tavrel::clearFaultFlags();
      tavrel::fast::kernel()(&in[d], 1, &alone[d], nullptr, false);
      ASSERT_EQ(alone[d].refusal, tavrel::FastRefusal::None) << tavrel::fastIsaName(isa);
    }
    for (int count = 2; count <= Most; ++count) {
      for (int poisoned = 0; poisoned < count; ++poisoned) {
        tavrel::fast::DayInputs group[Most];
        std::copy(in, in + count, group);
        group[poisoned].phi = std::nan("");
        tavrel::fast::DayOutcome out[Most];
        tavrel::clearFaultFlags();
        tavrel::fast::kernel()(group, count, out, nullptr, true);
        tavrel::clearFaultFlags();
        for (int d = 0; d < count; ++d) {
          const std::string where = std::string(tavrel::fastIsaName(isa)) + ", " +
                                    std::to_string(count) + " days, day " + std::to_string(d) +
                                    " of the poisoned " + std::to_string(poisoned);
          if (d == poisoned) {
            EXPECT_NE(out[d].refusal, tavrel::FastRefusal::None) << where;
          } else if (out[d].refusal == tavrel::FastRefusal::None) {
            EXPECT_EQ(bitsOf(out[d].sunrise), bitsOf(alone[d].sunrise)) << where;
            EXPECT_EQ(bitsOf(out[d].sunset), bitsOf(alone[d].sunset)) << where;
          } else {
            EXPECT_TRUE(out[d].faulted) << where;
          }
        }
      }
    }
  }
  tavrel::useFastIsa(chosen);
}

// What the processor itself reports, asked here and not through the library: the widest kernel
// it can run, where this build carries the kernels for AVX2 and AVX-512F (x86 with GCC or Clang).
tavrel::FastIsa processorsKernel() {
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
  __builtin_cpu_init();
  if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma")) {
    return tavrel::FastIsa::Sse2;
  }
  return __builtin_cpu_supports("avx512f") ? tavrel::FastIsa::Avx512 : tavrel::FastIsa::Avx2;
#else
  return tavrel::FastIsa::Sse2;
#endif
}

// The kernel chosen at the first call is the widest the processor has: AVX-512F, else AVX2, with
// FMA (a choice the other way round gives the same bits there, and faults on a processor
// without them); then each kernel the processor can run, chosen explicitly, is the one called
// and gives the definition's bits on the worked days, accepting them itself.
TEST(FastIsa, TheProcessorsKernelIsChosenAndEachOfItsKernelsAnswers) {
  const tavrel::FastIsa widest = processorsKernel();
  const tavrel::FastIsa chosen = tavrel::fastIsa();
  EXPECT_EQ(chosen, widest);
  const std::set<std::string> worked = {"DefaultSite2000Jan01", "Tokyo2020Jun21", "Tokyo2020Dec21",
                                        "Tokyo1967Jan01TruncatedSiderealTime",
                                        "London1900Feb12SunsetAbove24", "NewYork2020Jun21"};
  const struct {
    tavrel::FastIsa isa;
    tavrel::fast::Kernel kernel;
  } kernels[] = {{tavrel::FastIsa::Sse2, &tavrel::fast::sse2::sunGroup},
                 {tavrel::FastIsa::Avx2, &tavrel::fast::avx2::sunGroup},
                 {tavrel::FastIsa::Avx512, &tavrel::fast::avx512::sunGroup}};
  for (const auto& k : kernels) {
    if (k.isa == chosen) {
      EXPECT_EQ(tavrel::fast::kernel(), k.kernel);
    }
  }
  for (const auto& k : kernels) {
    const bool runs = static_cast<int>(k.isa) <= static_cast<int>(widest);
    ASSERT_EQ(tavrel::useFastIsa(k.isa), runs);
    if (!runs) continue;
    EXPECT_EQ(tavrel::fastIsa(), k.isa);
    EXPECT_EQ(tavrel::fast::kernel(), k.kernel);
    for (const DayCase& c : DayCases) {
      if (worked.count(c.name) == 0) continue;
      const Outputs l = library(c.date, c.longitude, c.latitude);
      tavrel::DayTrace trace;
      const Outputs d = definition(c.date, c.longitude, c.latitude, trace);
      EXPECT_FALSE(l.fellBack) << c.name << ": " << tavrel::fastRefusalName(l.fast.refusal);
      EXPECT_EQ(l.result, d.result) << c.name;
      EXPECT_EQ(bitsOf(l.rise), bitsOf(d.rise)) << c.name;
      EXPECT_EQ(bitsOf(l.set), bitsOf(d.set)) << c.name;
    }
  }
  tavrel::useFastIsa(chosen);
}

// The kernel the library chooses on the processor it runs on, with the answers it gives there.
// CTest runs this under emulated processors (qemu-x86_64 -cpu Nehalem, without AVX2; -cpu
// Haswell, with AVX2 and no AVX-512) and names the kernel that must be chosen there in
// TAVREL32_EXPECTED_FAST_ISA; run without it, the test
// has nothing to compare with and is skipped. The emulator's x87 instructions may differ from a
// processor's in their last bits, so the times are required within one minute of the pinned
// ones: that shows the fast path answering, not the definition's bits.
TEST(FastIsa, TheKernelChosenOnThisProcessorAnswers) {
  const char* expected = std::getenv("TAVREL32_EXPECTED_FAST_ISA");
  if (expected == nullptr) GTEST_SKIP() << "TAVREL32_EXPECTED_FAST_ISA is not set";
  const std::string chosen = tavrel::fastIsaName(tavrel::fastIsa());
  EXPECT_EQ(chosen, expected);
  if (chosen == "sse2") {
    EXPECT_FALSE(tavrel::useFastIsa(tavrel::FastIsa::Avx2));
  }
  // Clock times as minutes of the day; negative times keep their sign on both parts.
  auto minutes = [](double clock) {
    const double hours = std::trunc(clock);
    return hours * 60 + std::round((clock - hours) * 100);
  };
  // The worked days, which the fast path accepts: their answers are the kernel's.
  const std::set<std::string> worked = {"DefaultSite2000Jan01", "Tokyo2020Jun21", "Tokyo2020Dec21",
                                        "Tokyo1967Jan01TruncatedSiderealTime",
                                        "London1900Feb12SunsetAbove24", "NewYork2020Jun21"};
  for (const DayCase& c : DayCases) {
    if (worked.count(c.name) == 0) continue;
    const Outputs l = library(c.date, c.longitude, c.latitude);
    ASSERT_EQ(l.result, 1) << c.name;
    EXPECT_FALSE(l.fellBack) << c.name << ": " << tavrel::fastRefusalName(l.fast.refusal);
    EXPECT_NEAR(l.age, c.moonAge, 0.1 + 1e-9) << c.name;
    EXPECT_LE(std::fabs(minutes(l.rise) - minutes(c.sunrise)), 1) << c.name << " " << l.rise;
    EXPECT_LE(std::fabs(minutes(l.set) - minutes(c.sunset)), 1) << c.name << " " << l.set;
  }
}

}  // namespace
