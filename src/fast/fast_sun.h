// The fast path: both of the Sun's searches in double precision, side by side, accepted only
// where a derived bound shows that the definition's extended searches give the same bits.
#pragma once

#include "calendar/day_numbers.h"
#include "sun/search_rule.h"

namespace tavrel {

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
};

struct FastSearchTrace {
  int passes;  // passes the search ran; 0 if not reached
  bool settled;
  double hours;       // the time it ended with, before encoding
  double hoursBound;  // bound on its difference from the definition's
  FastPassTrace pass[MaxPasses];
};

// How the fast path went on one call.
struct FastTrace {
  bool accepted;
  const char* refusal;        // the first condition that sent the call on, or nullptr
  FastSearchTrace search[2];  // sunrise, sunset
};

// Both searches in double precision for the day `days` at the site (`lambda`, `phi`) in
// radians, in the call's floating-point environment. True when both settled with every decision
// clear of its edge by its margin and no fault: then `sunrise` and `sunset` are exactly the
// definition's encoded times. False: the definition must decide, after the fault flags this may
// have raised are cleared. `trace`, if given, receives how it went.
bool fastSunEvents(const DayNumbers& days, double lambda, double phi, double& sunrise,
                   double& sunset, FastTrace* trace = nullptr);

// The instruction set the fast path runs on: AVX2 with FMA where the processor has both (and
// the build has that kernel), else SSE2. Chosen once, at the first call.
enum class FastIsa { Sse2, Avx2 };
FastIsa fastIsa();
// For the tests and the benchmarks: run on `isa` from now on; false (and no change) where the
// processor or the build lacks it.
bool useFastIsa(FastIsa isa);

}  // namespace tavrel
