// The fast path: both of the Sun's searches in double precision, side by side, accepted only
// where a derived bound shows that the definition's extended searches give the same bits. One
// entry, fastSunEvents, takes a batch of days and answers for each: its times, or refused.
#pragma once

#include "calendar/day_numbers.h"
#include "sun/search_rule.h"

namespace tavrel {

// Why the fast path left a day to the definition: the first of its conditions (the margins of
// docs/fast-path.md, or a fault flag) that did not hold. None: the day was accepted.
enum class FastRefusal {
  None,
  KeplerStoppingTest,
  CosAlpha0NearZero,
  PrecessedQuadrant,
  SinQNearZero,
  DayBefore,
  HourAngleCosineNearZero,
  NoHourAngle,
  TrialTimeTooUncertain,
  SiderealDifferenceNearZero,
  TimeNear24,
  TimeNear0,
  StoppingTest,
  ClockTimeEdge,
  ArithmeticFault,
};

// A short English name of the reason, for reports ("clock-time edge").
const char* fastRefusalName(FastRefusal why);

// One day as the fast path takes it: its day numbers and the site in radians (east and north
// positive).
struct FastDay {
  DayNumbers days;
  double lambda, phi;
};

// The fast path's answer for one day: where `refusal` is None, `sunrise` and `sunset` are
// exactly the definition's encoded times; else they are unset and the definition must decide.
struct FastResult {
  FastRefusal refusal;
  double sunrise, sunset;
};

// Both searches of each of `count` days (any number from 1), in the call's floating-point
// environment, which must have no fault flag raised on entry; none is raised on return. A day
// that follows the day before at the same site takes that day's sidereal time from it.
void fastSunEvents(const FastDay* days, int count, FastResult* out);

// One pass of a fast search, with the bounds it was judged by (hours unless said).
struct FastPassTrace {
  double t;            // trial time
  double tBound;       // bound on |t - the definition's trial time|; 0 on the first pass
  double alpha;        // the Sun's right ascension and declination at t, radians
  double delta;
  double placeBound;   // bound on |Δα| and |Δδ| against the definition at the same t
  double cH;           // the hour angle's cosine at t
  double cHBound;      // bound on |ΔcH| at the same t
  double h;            // the pass's new time
  double hBound;       // bound on |Δh| at the same t
  double hTotalBound;  // bound on |h - the definition's new time|
  double slope;        // the bound on |dh/dt| of the pass, h per h, that hTotalBound assumed
};

struct FastSearchTrace {
  int passes;  // passes the search ran; 0 if not reached
  bool settled;
  double hours;       // the time it ended with, before encoding
  double hoursBound;  // bound on its difference from the definition's
  FastPassTrace pass[MaxPasses];
};

// How the fast path went on one day, pass by pass: for the tests and the sweep.
struct FastTrace {
  bool accepted;
  FastRefusal refusal;
  bool thirdPassBeside;  // the searches' third passes ran beside their second, at predicted times
  FastSearchTrace search[2];  // sunrise, sunset
};

// One day from the call's own date and site (degrees, the defaults in place of 0 and of values
// out of range), where the processor has the fused multiply-add its inputs without the x87 unit
// need: true with the day's Moon's age and the fast path's answer for its Sun, computed without
// the x87 unit where it is accepted; false where those inputs do not apply, and the day must
// be prepared in extended precision. The environment as for fastSunEvents; `trace`, if given,
// tells how the day went.
bool fastSunEventsWithoutX87(double date, double longitudeDegrees, double latitudeDegrees,
                             double& moonAge, FastResult& sun, FastTrace* trace = nullptr);

// fastSunEvents for the one day `day`, reporting how it went into `trace`; returns its result.
FastResult traceFastSunEvents(const FastDay& day, FastTrace& trace);

// The instruction set the fast path runs on: AVX-512F, or else AVX2, with FMA, where the
// processor has them (and the build has that kernel), else SSE2. Chosen once, at the first call.
// Each includes the ones before it.
enum class FastIsa { Sse2, Avx2, Avx512 };
FastIsa fastIsa();
// For the tests and the benchmarks: run on `isa` from now on; false (and no change) where the
// processor or the build lacks it.
bool useFastIsa(FastIsa isa);
// "sse2", "avx2", "avx512"; and the set of such a name (false if none).
const char* fastIsaName(FastIsa isa);
bool fastIsaNamed(const char* name, FastIsa& isa);

}  // namespace tavrel
