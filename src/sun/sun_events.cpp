#include "sun/sun_events.h"

#include "common/fp_faults.h"
#include "common/numeric.h"
#include "common/x87.h"
#include "sun/search_rule.h"
#include "sun/solar_constants.h"

#include <cmath>

namespace tavrel {

long double localSiderealTime0(long double dayNumber, double lambda) {
  // Turns of local sidereal time at 00:00 UTC+9.
  const long double g = (dayNumber - SiderealEpoch) * SiderealTurnsPerDay + SiderealTurnsAtEpoch +
                        lambda * InvTwoPi;
  // (-2π, 2π): Int truncates, so a negative g (before 1968-05-24) gives a negative time.
  return (g - Int(g)) * TwoPi;
}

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
  SunEventPass pass;
  // A trial time past midnight is taken on the day before, whose clock it continues.
  pass.dayBefore = t > 24;
  const long double dayOffset = pass.dayBefore ? -1 : 0;
  const SolarPlace sun = solarPlace(in.dayNumber + dayOffset + t * (1.0L / 24), in.precession);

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
  double h = pass.X - in.lst0[pass.dayBefore ? 1 : 0];
  pass.addedTurn = h < 0;
  if (pass.addedTurn) h = h + TwoPi;
  h = SolarPerSidereal * h;                 // sidereal to mean solar time
  h = DegPerRad * h * HoursPerDegree;       // radians to hours
  pass.took24 = h > 24;
  if (pass.took24) h = h - 24.0L;
  pass.added24 = h < 0;
  if (pass.added24) h = h + 24.0L;
  pass.h = h;
  return pass;
}

int searchEvent(const SunSearchInputs& in, SunEvent event, double* slot,
                SearchObserver* observer) {
  long double t = event == SunEvent::Sunrise ? SunriseStart : SunsetStart;
  for (int passes = 1;; ++passes) {
    const SunEventPass pass = sunEventPass(in, event, t);
    const bool faulted = arithmeticFaultRaised(pass.X);  // every faulting step feeds X
    const bool settled = !faulted && settles(pass.h, static_cast<double>(t));
    if (observer != nullptr) observer->passed(t, pass, faulted, settled);
    if (faulted) return 0;
    *slot = pass.h;
    // After the last pass its time stands even if it has not settled.
    if (settled || passes == MaxPasses) return passes;
    t = pass.h;
  }
}

}  // namespace tavrel
