#include "sun/sun_events.h"

#include "common/fp_faults.h"
#include "common/numeric.h"
#include "common/x87.h"

namespace tavrel {
namespace {

// Refraction at the horizon, radians (about 35′).
constexpr long double HorizonRefraction = 0.0102L;
// Mean solar time per sidereal time.
constexpr long double SolarPerSidereal = 0.99726947617423494476L;
// Hours per degree of hour angle, 1/15.
constexpr long double HoursPerDegree = 0.06666666666666666667L;
// A search ends when a pass moves the time by less than this, hours (7.2 s).
constexpr long double SearchTolerance = 0.002L;
constexpr int MaxPasses = 11;

long double localSiderealTime0(long double dayNumber, double lambda) {
  const long double g = (dayNumber - 40000) * 1.002737909L + 0.671262L + lambda * InvTwoPi;
  // (-2π, 2π): Int truncates, so a negative g (before 1968-05-24) gives a negative time.
  return (g - Int(g)) * TwoPi;
}

}  // namespace

SunSearchInputs sunSearchInputs(long double dayNumber, double lambda, double phi,
                                const PrecessionAngles& precession) {
  SunSearchInputs in;
  in.dayNumber = dayNumber;
  sinCosL(phi, in.sinPhi, in.cosPhi);
  in.lst0[0] = localSiderealTime0(dayNumber, lambda);
  in.lst0[1] = localSiderealTime0(dayNumber - 1, lambda);
  in.precession = precession;
  return in;
}

SunEventPass sunEventPass(const SunSearchInputs& in, SunEvent event, long double t) {
  // A trial time past midnight is taken on the day before, whose clock it continues.
  const int dayBefore = t > 24 ? 1 : 0;
  const long double dayOffset = -dayBefore;
  const SolarPlace sun = solarPlace(in.dayNumber + dayOffset + t * (1.0L / 24), in.precession);

  SunEventPass pass;
  long double sd, cd;
  sinCosL(sun.delta, sd, cd);
  pass.cH = ((-sd / cd) * in.sinPhi) / in.cosPhi;  // -tan φ tan δ
  // |cH| > 1: the Sun stays above or below the horizon all day; the root raises invalid.
  const long double sH = sqrtL(1 - pass.cH * pass.cH);
  pass.H0 = atanL(sH / pass.cH);  // cH = 0 divides by zero and fails
  if (pass.H0 < 0) pass.H0 = pass.H0 + Pi;
  // First-order shift that puts the upper limb on the refracted horizon.
  pass.dH = (HorizonRefraction + sun.s - sun.p) / (in.cosPhi * cd * sinL(pass.H0));
  pass.X = event == SunEvent::Sunrise ? sun.alpha - pass.H0 - pass.dH
                                      : sun.alpha + pass.H0 + pass.dH;

  // Hours after 00:00 UTC+9, rounded to a double after each step.
  double h = static_cast<double>(pass.X - in.lst0[dayBefore]);
  if (h < 0) h = static_cast<double>(h + TwoPi);
  h = static_cast<double>(SolarPerSidereal * h);
  h = static_cast<double>(DegPerRad * h * HoursPerDegree);
  if (h > 24) h = static_cast<double>(h - 24.0L);
  if (h < 0) h = static_cast<double>(h + 24.0L);
  pass.h = h;
  pass.dayBefore = dayBefore;
  return pass;
}

int searchEvent(const SunSearchInputs& in, SunEvent event, double* slot, EventTrace* trace) {
  long double t = event == SunEvent::Sunrise ? 6.0L : 18.0L;
  EventTrace local;
  EventTrace& tr = trace != nullptr ? *trace : local;
  tr = EventTrace{0, false, false, 0, 0};
  for (int passes = 1;; ++passes) {
    const SunEventPass pass = sunEventPass(in, event, t);
    tr.passes = passes;
    tr.cH = pass.cH;
    if (arithmeticFaultRaised(pass.X)) {  // every faulting step feeds X
      tr.faulted = true;
      return 0;
    }
    *slot = pass.h;
    tr.hours = pass.h;
    tr.settled = std::fabs(pass.h - t) < SearchTolerance;
    // After the last pass its time stands even if it has not settled.
    if (tr.settled || passes == MaxPasses) return passes;
    t = pass.h;
  }
}

double encodeClockTime(double hours) {
  long double H = Int(hours);
  long double m = (hours - H) * 60;
  if (m - Int(m) > 0.5L) {  // strictly: exactly half a minute rounds down
    m = Int(m + 1);
    if (m == 60) {
      H = H + 1;
      m = 0;
    }
  }
  return static_cast<double>(Int(m) * 0.01L + H);
}

}  // namespace tavrel
