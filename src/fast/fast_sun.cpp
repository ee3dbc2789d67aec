#include "fast/fast_sun.h"

#include "common/fp_faults.h"
#include "export/fp_guard.h"
#include "fast/inputs_without_x87.h"
#include "fast/kernel.h"
#include "sun/solar_constants.h"
#include "sun/solar_place.h"
#include "sun/sun_events.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <initializer_list>

namespace tavrel {
namespace {

std::atomic<int> chosenIsa{-1};

FastIsa detectIsa() {
#if TAVREL32_FAST_AVX2
  __builtin_cpu_init();
  const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#if TAVREL32_FAST_AVX512
  if (avx2 && __builtin_cpu_supports("avx512f")) return FastIsa::Avx512;
#endif
  if (avx2) return FastIsa::Avx2;
#endif
  return FastIsa::Sse2;
}

}  // namespace

FastIsa fastIsa() {
  int isa = chosenIsa.load(std::memory_order_relaxed);
  if (isa < 0) {
    isa = static_cast<int>(detectIsa());
    chosenIsa.store(isa, std::memory_order_relaxed);
  }
  return static_cast<FastIsa>(isa);
}

bool useFastIsa(FastIsa isa) {
  // Each instruction set includes the ones before it.
  if (static_cast<int>(isa) > static_cast<int>(detectIsa())) return false;
  chosenIsa.store(static_cast<int>(isa), std::memory_order_relaxed);
  return true;
}

const char* fastIsaName(FastIsa isa) {
  switch (isa) {
    case FastIsa::Sse2: return "sse2";
    case FastIsa::Avx2: return "avx2";
    case FastIsa::Avx512: return "avx512";
  }
  return "unknown";
}

bool fastIsaNamed(const char* name, FastIsa& isa) {
  for (const FastIsa each : {FastIsa::Sse2, FastIsa::Avx2, FastIsa::Avx512}) {
    if (std::strcmp(name, fastIsaName(each)) == 0) {
      isa = each;
      return true;
    }
  }
  return false;
}

namespace fast {

Kernel kernel() {
  switch (fastIsa()) {
#if TAVREL32_FAST_AVX512
    case FastIsa::Avx512: return avx512::sunGroup;
#endif
#if TAVREL32_FAST_AVX2
    case FastIsa::Avx2: return avx2::sunGroup;
#endif
    default: return sse2::sunGroup;
  }
}

DayInputs dayInputs(const DayNumbers& days, double lambda, double phi, const DayInputs* before) {
  const PrecessionAngles prec = precessionAnglesAlone(days.decimalYear);
  DayInputs in;
  in.lambda = lambda;
  in.phi = phi;
  in.dayNumber = static_cast<double>(days.dayNumber);
  const bool sameSite = before != nullptr && before->lambda == lambda && before->phi == phi;
  in.lst0[0] = static_cast<double>(localSiderealTime0(days.dayNumber, lambda));
  in.lst0[1] = sameSite && before->dayNumber == days.dayNumber - 1
                   ? before->lst0[0]
                   : static_cast<double>(localSiderealTime0(days.dayNumber - 1, lambda));
  in.zeta = static_cast<double>(prec.zeta);
  in.z = static_cast<double>(prec.z);
  in.theta = static_cast<double>(prec.theta);
  const long double T0 = tropicalCenturies(days.dayNumber);
  in.T0 = static_cast<double>(T0);
  in.T1 = static_cast<double>(CenturiesPerDay +
                              2 * CenturiesPerDaySquared * (days.dayNumber - B1950));
  in.Mn0 = static_cast<double>(meanAnomaly(T0));
  in.M1 = static_cast<double>(AnomalyPerCentury - 2 * AnomalyPerCenturySquared * T0);
  return in;
}

}  // namespace fast

namespace {

fast::DayInputs inputsOf(const FastDay& day, const fast::DayInputs* before = nullptr) {
  return fast::dayInputs(day.days, day.lambda, day.phi, before);
}

// One day alone: with its third pass beside its second, and where that is refused, again
// without, so that it is refused only where the plain search of one day is. No fault flag is
// left raised; `trace`, if given, tells how the run that stands went.
fast::DayOutcome dayAlone(fast::Kernel kernel, const fast::DayInputs& in, FastTrace* trace) {
  fast::DayOutcome outcome;
  kernel(&in, 1, &outcome, trace, true);
  if (outcome.refusal != FastRefusal::None) {
    clearFaultFlags();
    kernel(&in, 1, &outcome, trace, false);
    if (outcome.refusal != FastRefusal::None) clearFaultFlags();
  }
  return outcome;
}

FastResult resultOf(const fast::DayOutcome& outcome) {
  return FastResult{outcome.refusal, outcome.sunrise, outcome.sunset};
}

}  // namespace

void fastSunEvents(const FastDay* days, int count, FastResult* out) {
  const fast::Kernel kernel = fast::kernel();
  fast::DayInputs in[fast::MaxGroupDays];
  for (int first = 0; first < count; first += fast::MaxGroupDays) {
    const int n = count - first < fast::MaxGroupDays ? count - first : fast::MaxGroupDays;
    // Each day takes what it shares with the day before it from that day's inputs (for the
    // first of a group, the last of the group before, which was full).
    for (int g = 0; g < n; ++g) {
      const fast::DayInputs* before =
          g > 0 ? &in[g - 1] : first > 0 ? &in[fast::MaxGroupDays - 1] : nullptr;
      in[g] = inputsOf(days[first + g], before);
    }
    fast::DayOutcome group[fast::MaxGroupDays];
    if (n == 1) {
      group[0] = dayAlone(kernel, in[0], nullptr);
    } else {
      kernel(in, n, group, nullptr, false);
      bool refused = false;
      for (int g = 0; g < n; ++g) {
        if (group[g].refusal == FastRefusal::None) continue;
        refused = true;
        // A day of a group that faulted is tried again alone, as a single day would run.
        if (group[g].faulted) {
          clearFaultFlags();
          kernel(&in[g], 1, &group[g], nullptr, false);
        }
      }
      // A refusal may leave a fault flag raised; an accepted group raised none.
      if (refused) clearFaultFlags();
    }
    for (int g = 0; g < n; ++g) out[first + g] = resultOf(group[g]);
  }
}

bool fastSunEventsWithoutX87(double date, double longitudeDegrees, double latitudeDegrees,
                             double& moonAge, FastResult& sun, FastTrace* trace) {
#if TAVREL32_FAST_AVX2
  if (fastIsa() == FastIsa::Sse2) return false;
  fast::DayInputs in;
  // Where they do not apply, or faulted (none is expected), a comparison or the fault may have
  // raised a flag, which the extended path must not find.
  if (!fast::inputsWithoutX87(date, longitudeDegrees, latitudeDegrees, in, moonAge) ||
      vectorFaultRaised()) {
    clearFaultFlags();
    return false;
  }
  sun = resultOf(dayAlone(fast::kernel(), in, trace));
  return true;
#else
  static_cast<void>(date), static_cast<void>(longitudeDegrees),
      static_cast<void>(latitudeDegrees), static_cast<void>(moonAge), static_cast<void>(sun),
      static_cast<void>(trace);
  return false;
#endif
}

FastResult traceFastSunEvents(const FastDay& day, FastTrace& trace) {
  return resultOf(dayAlone(fast::kernel(), inputsOf(day), &trace));
}

const char* fastRefusalName(FastRefusal why) {
  switch (why) {
    case FastRefusal::None: return "accepted";
    case FastRefusal::KeplerStoppingTest: return "Kepler's stopping test";
    case FastRefusal::CosAlpha0NearZero: return "cos α0 near 0";
    case FastRefusal::PrecessedQuadrant: return "quadrant of the precessed right ascension";
    case FastRefusal::SinQNearZero: return "sin q near 0";
    case FastRefusal::DayBefore: return "day-before test";
    case FastRefusal::HourAngleCosineNearZero: return "hour angle's cosine near 0";
    case FastRefusal::NoHourAngle: return "no hour angle, or |cos H| near 1";
    case FastRefusal::TrialTimeTooUncertain: return "trial time too uncertain for the slope";
    case FastRefusal::SiderealDifferenceNearZero: return "sidereal difference near 0";
    case FastRefusal::TimeNear24: return "time near 24 h";
    case FastRefusal::TimeNear0: return "time near 0 h";
    case FastRefusal::StoppingTest: return "stopping test";
    case FastRefusal::ClockTimeEdge: return "clock-time edge";
    case FastRefusal::ArithmeticFault: return "arithmetic fault";
  }
  return "unknown";
}

}  // namespace tavrel
