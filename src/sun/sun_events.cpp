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
SunEventPassT<Real> sunEventPass(const SunSearchInputsT<Real>& in,
                                 typename LanesOf<Real>::Mask rising, Real t, Watch& watch) {
  using M = RealMath<Real>;
  using L = LanesOf<Real>;
  // A trial time past midnight is taken on the day before, whose clock it continues.
  if (Watch::Watching) watch.hourEdge(t - 24);
  const typename L::Mask dayBefore = t > 24;
  const SolarPlaceT<Real> sun =
      solarPlace<Real>(L::instant(in.dayNumber, dayBefore, t), in.precession, watch);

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
  pass.H0 = where(pass.H0 < 0, pass.H0 + Real(Pi), pass.H0);
  // First-order shift that puts the upper limb on the refracted horizon.
  pass.dH = (static_cast<Real>(HorizonRefraction) + sun.s - sun.p) /
            (in.cosPhi * cd * M::sin(pass.H0));
  pass.X = where(rising, sun.alpha - pass.H0 - pass.dH, sun.alpha + pass.H0 + pass.dH);

  // Hours after 00:00 UTC+9, rounded to a double after each step.
  typename L::Hours h = L::hours(pass.X - where(dayBefore, in.lst0[1], in.lst0[0]));
  if (Watch::Watching) watch.hourEdge(h, RadiansPerHour);
  h = where(h < 0, L::hours(h + Real(TwoPi)), h);
  h = L::hours(static_cast<Real>(SolarPerSidereal) * h);
  h = L::hours(static_cast<Real>(DegPerRad) * h * static_cast<Real>(HoursPerDegree));
  if (Watch::Watching) watch.hourEdge(h - 24);
  h = where(h > 24, L::hours(h - static_cast<Real>(24.0L)), h);
  if (Watch::Watching) watch.hourEdge(h);
  h = where(h < 0, L::hours(h + static_cast<Real>(24.0L)), h);
  pass.h = h;
  pass.dayBefore = dayBefore;
  return pass;
}

SunEventPass sunEventPass(const SunSearchInputs& in, SunEvent event, long double t) {
  NoWatch none;
  return sunEventPass<long double>(in, event == SunEvent::Sunrise, t, none);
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

SunSearchInputsT<Lanes> sideBySide(const SunSearchInputsT<double>& in) {
  SunSearchInputsT<Lanes> both;
  both.dayNumber = in.dayNumber;
  both.sinPhi = in.sinPhi;
  both.cosPhi = in.cosPhi;
  both.lst0[0] = in.lst0[0];
  both.lst0[1] = in.lst0[1];
  const PrecessionAnglesT<double>& p = in.precession;
  both.precession = {p.zeta, p.z, p.theta, p.sinTheta, p.cosTheta};
  return both;
}

bool searchBothFast(const SunSearchInputsT<Lanes>& in, double& sunrise, double& sunset,
                    FastTrace* traces) {
  // Lane 0 is the sunrise search, lane 1 the sunset one; each runs as the extended search does
  // and, once settled, keeps its trial time, so that its further passes repeat its last one.
  EdgeWatch watch;
  const LaneMask rising{{true, false}};
  Lanes t(6.0, 18.0);
  EventTrace tr[2] = {{0, false, false, 0, 0}, {0, false, false, 0, 0}};
  bool faulted = false;
  for (int passes = 1; passes <= MaxPasses && !(tr[0].settled && tr[1].settled); ++passes) {
    const SunEventPassT<Lanes> pass = sunEventPass(in, rising, t, watch);
    if (arithmeticFaultRaised(static_cast<long double>(pass.h.v[0]) + pass.h.v[1])) {
      faulted = true;
      break;
    }
    for (int k = 0; k < 2; ++k) {
      if (tr[k].settled) continue;
      const double step = std::fabs(pass.h.v[k] - t.v[k]);
      watch.hourEdge((step - static_cast<double>(SearchTolerance)) / 2);  // both carry an error
      tr[k].passes = passes;
      tr[k].cH = pass.cH.v[k];
      tr[k].hours = pass.h.v[k];
      tr[k].settled = step < SearchTolerance;
      if (!tr[k].settled) t.v[k] = pass.h.v[k];
    }
  }
  if (faulted) tr[0].faulted = tr[1].faulted = true;
  // The encoding's one sensitive edge is exactly half a minute past a whole minute; and 0,
  // where a negative time would truncate toward -0.
  for (const EventTrace& e : tr) {
    const double minutes = (e.hours - static_cast<double>(Int(e.hours))) * 60;
    watch.hourEdge(std::fabs(minutes - static_cast<double>(Int(minutes))) - 0.5, 60);
    watch.hourEdge(e.hours);
  }
  if (traces != nullptr) {
    for (int k = 0; k < 2; ++k) {
      traces[k] = {tr[k], watch.smallestSine, watch.nearEdge, watch.nearHourEdge};
    }
  }
  if (faulted || !tr[0].settled || !tr[1].settled || watch.tooClose()) return false;
  sunrise = encodeClockTime(tr[0].hours);
  sunset = encodeClockTime(tr[1].hours);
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
