// What the fast path's kernels take and give, and the kernels of each instruction set. Each
// kernel runs the sunrise and the sunset searches of up to `MaxGroupDays` days side by side, one
// lane per search, and judges every lane by the derived bound.
#pragma once

#include "fast/fast_sun.h"

namespace tavrel {
namespace fast {

// What one day's two searches share, formed in extended precision as the definition forms it and
// rounded once to double; the kernel takes the sines and cosines of the latitude and of ζ and θ
// on its lanes.
struct DayInputs {
  double lambda, phi;  // the site, radians
  double dayNumber;  // an eighth of a day off a whole one: exact in double
  double lst0[2];  // local sidereal time at 00:00: [0] the day, [1] the day before
  double zeta;     // the precession angles ζ, z and θ, radians
  double z;
  double theta;
  // The centuries and the reduced mean anomaly at the day number itself (t = 0 on the day), as
  // the definition forms them; the centuries' rate there, per day; and the mean anomaly's rate
  // there, per century. A pass moves them to its own instant ("The Sun's place").
  double T0, T1, Mn0, M1;
};

// A day's result from one kernel call: both times, encoded, where it was accepted.
struct DayOutcome {
  FastRefusal refusal;  // None where accepted; else the first refusal of its two lanes
  bool faulted;         // a lane of its group raised a fault flag: refused whatever its own lanes
  double sunrise;
  double sunset;
};

// The most days one kernel call takes.
constexpr int MaxGroupDays = 8;

// Runs `count` days (1 to MaxGroupDays) in the call's floating-point environment and fills
// `out`; `trace`, if given, receives how the first day went. Every day is refused where any lane
// of the group raised a fault flag, and the flag stays raised: fastSunEvents clears it and runs
// each such day again alone. Where `speculate`, one day alone may run its third pass beside its
// second, at a predicted trial time (on AVX2 and AVX-512F): its results are the same where it
// is accepted, and where it is refused fastSunEvents runs it again without.
using Kernel = void (*)(const DayInputs* days, int count, DayOutcome* out, FastTrace* trace,
                        bool speculate);

// The kernel of the instruction set fastIsa() chose, and the inputs of one day for it. `before`,
// if given, is an earlier day's: where it is the day before at the same site, its sidereal time
// is taken from it (the same value, not computed again).
Kernel kernel();
DayInputs dayInputs(const DayNumbers& days, double lambda, double phi,
                    const DayInputs* before = nullptr);

namespace sse2 {
void sunGroup(const DayInputs* days, int count, DayOutcome* out, FastTrace* trace,
              bool speculate);
}
namespace avx2 {
void sunGroup(const DayInputs* days, int count, DayOutcome* out, FastTrace* trace,
              bool speculate);
}
namespace avx512 {
void sunGroup(const DayInputs* days, int count, DayOutcome* out, FastTrace* trace,
              bool speculate);
}

}  // namespace fast
}  // namespace tavrel
