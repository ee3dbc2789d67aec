#include "sun/sun_events.h"

#include "common/fp_faults.h"
#include "common/numeric.h"
#include "common/real_math.h"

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
// Radians of sidereal difference per hour of the result: 15° per hour, 0.99727 solar per
// sidereal; to put an hour margin on the sidereal wrap.
constexpr double RadiansPerHour = 15 / 57.29577951308232087665 / 0.99726947617423494476;

long double localSiderealTime0(long double dayNumber, double lambda) {
  const long double g = (dayNumber - 40000) * 1.002737909L + 0.671262L + lambda * InvTwoPi;
  // (-2π, 2π): Int truncates, so a negative g (before 1968-05-24) gives a negative time.
  return (g - Int(g)) * TwoPi;
}

}  // namespace

template <class Real>
SunSearchInputsT<Real> sunSearchInputs(long double dayNumber, double lambda, double phi,
                                       const PrecessionAnglesT<Real>& precession) {
  SunSearchInputsT<Real> in;
  in.dayNumber = dayNumber;
  RealMath<Real>::sinCos(phi, in.sinPhi, in.cosPhi);
  in.lst0[0] = static_cast<Real>(localSiderealTime0(dayNumber, lambda));
  in.lst0[1] = static_cast<Real>(localSiderealTime0(dayNumber - 1, lambda));
  in.precession = precession;
  return in;
}

SunSearchInputs sunSearchInputs(long double dayNumber, double lambda, double phi,
                                const PrecessionAngles& precession) {
  return sunSearchInputs<long double>(dayNumber, lambda, phi, precession);
}

template SunSearchInputsT<double> sunSearchInputs(long double, double, double,
                                                  const PrecessionAnglesT<double>&);

template <class Real, class Watch>
SunEventPassT<Real> sunEventPass(const SunSearchInputsT<Real>& in, SunEvent event, Real t,
                                 Watch& watch) {
  using M = RealMath<Real>;
  // A trial time past midnight is taken on the day before, whose clock it continues.
  if (Watch::Watching) watch.hourEdge(t - 24);
  const int dayBefore = t > 24 ? 1 : 0;
  const long double dayOffset = -dayBefore;
  const SolarPlaceT<Real> sun = solarPlace(
      in.dayNumber + dayOffset + static_cast<long double>(t) * (1.0L / 24), in.precession, watch);

  SunEventPassT<Real> pass;
  Real sd, cd;
  M::sinCos(sun.delta, sd, cd);
  if (Watch::Watching) watch.edge(in.cosPhi, static_cast<Real>(EdgeMargins::Divisor));
  pass.cH = ((-sd / cd) * in.sinPhi) / in.cosPhi;  // -tan φ tan δ
  // |cH| > 1: the Sun stays above or below the horizon all day; the root raises invalid.
  const Real sH = M::sqrt(1 - pass.cH * pass.cH);
  if (Watch::Watching) {
    watch.hourAngleSine(sH);
    watch.edge(pass.cH, static_cast<Real>(EdgeMargins::Sign));
  }
  pass.H0 = M::atan(sH / pass.cH);  // cH = 0 divides by zero and fails
  if (pass.H0 < 0) pass.H0 = pass.H0 + Real(Pi);
  // First-order shift that puts the upper limb on the refracted horizon.
  pass.dH = (static_cast<Real>(HorizonRefraction) + sun.s - sun.p) /
            (in.cosPhi * cd * M::sin(pass.H0));
  pass.X = event == SunEvent::Sunrise ? sun.alpha - pass.H0 - pass.dH
                                      : sun.alpha + pass.H0 + pass.dH;

  // Hours after 00:00 UTC+9, rounded to a double after each step.
  double h = static_cast<double>(pass.X - in.lst0[dayBefore]);
  if (Watch::Watching) watch.hourEdge(h, RadiansPerHour);
  if (h < 0) h = static_cast<double>(h + Real(TwoPi));
  h = static_cast<double>(static_cast<Real>(SolarPerSidereal) * h);
  h = static_cast<double>(static_cast<Real>(DegPerRad) * h * static_cast<Real>(HoursPerDegree));
  if (Watch::Watching) watch.hourEdge(h - 24);
  if (h > 24) h = static_cast<double>(h - Real(24));
  if (Watch::Watching) watch.hourEdge(h);
  if (h < 0) h = static_cast<double>(h + Real(24));
  pass.h = h;
  pass.dayBefore = dayBefore;
  return pass;
}

SunEventPass sunEventPass(const SunSearchInputs& in, SunEvent event, long double t) {
  NoWatch none;
  return sunEventPass(in, event, t, none);
}

template <class Real, class Watch>
int searchEvent(const SunSearchInputsT<Real>& in, SunEvent event, double* slot,
                EventTrace* trace, Watch& watch) {
  Real t = event == SunEvent::Sunrise ? Real(6) : Real(18);
  EventTrace local;
  EventTrace& tr = trace != nullptr ? *trace : local;
  tr = EventTrace{0, false, false, 0, 0};
  for (int passes = 1;; ++passes) {
    const SunEventPassT<Real> pass = sunEventPass(in, event, t, watch);
    tr.passes = passes;
    tr.cH = pass.cH;
    if (arithmeticFaultRaised(pass.X)) {  // every faulting step feeds X
      tr.faulted = true;
      return 0;
    }
    *slot = pass.h;
    tr.hours = pass.h;
    if (Watch::Watching) {
      // Both times carry the path's error: twice the margin.
      watch.hourEdge(
          (std::fabs(pass.h - static_cast<double>(t)) - static_cast<double>(SearchTolerance)) / 2);
    }
    tr.settled = std::fabs(pass.h - t) < SearchTolerance;
    // After the last pass its time stands even if it has not settled.
    if (tr.settled || passes == MaxPasses) return passes;
    t = pass.h;
  }
}

int searchEvent(const SunSearchInputs& in, SunEvent event, double* slot, EventTrace* trace) {
  NoWatch none;
  return searchEvent(in, event, slot, trace, none);
}

bool searchEventFast(const SunSearchInputsT<double>& in, SunEvent event, double& clockTime,
                     FastTrace* fastTrace) {
  EdgeWatch watch;
  double hours = 0;
  EventTrace trace;
  const int passes = searchEvent(in, event, &hours, &trace, watch);
  if (fastTrace != nullptr) {
    *fastTrace = {trace, watch.smallestSine, watch.nearEdge, watch.nearHourEdge};
  }
  if (passes == 0 || !trace.settled) return false;
  // The encoding's one sensitive edge is exactly half a minute past a whole minute; and 0,
  // where a negative time would truncate toward -0.
  const double minutes = (hours - static_cast<double>(Int(hours))) * 60;
  watch.hourEdge(std::fabs(minutes - static_cast<double>(Int(minutes))) - 0.5, 60);
  watch.hourEdge(hours);
  if (fastTrace != nullptr) fastTrace->nearHourEdge = watch.nearHourEdge;
  if (watch.tooClose() || arithmeticFaultRaised(hours)) return false;
  clockTime = encodeClockTime(hours);
  return true;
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
