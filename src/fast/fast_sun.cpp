#include "fast/fast_sun.h"

#include "common/x87.h"
#include "fast/kernel.h"
#include "sun/solar_place.h"
#include "sun/sun_events.h"

#include <atomic>

namespace tavrel {
namespace {

std::atomic<int> chosenIsa{-1};

FastIsa detectIsa() {
#if TAVREL32_FAST_AVX2
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return FastIsa::Avx2;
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
  if (isa == FastIsa::Avx2 && detectIsa() != FastIsa::Avx2) return false;
  chosenIsa.store(static_cast<int>(isa), std::memory_order_relaxed);
  return true;
}

namespace fast {

Kernel kernel() {
#if TAVREL32_FAST_AVX2
  if (fastIsa() == FastIsa::Avx2) return avx2::sunGroup;
#endif
  return sse2::sunGroup;
}

DayInputs dayInputs(const DayNumbers& days, double lambda, double phi, const DayInputs* before) {
  const PrecessionAngles prec = precessionAngles(days.decimalYear);
  DayInputs in;
  in.lambda = lambda;
  in.phi = phi;
  in.dayNumber = days.dayNumber;
  const bool sameSite = before != nullptr && before->lambda == lambda && before->phi == phi;
  if (sameSite) {
    in.sinPhi = before->sinPhi;
    in.cosPhi = before->cosPhi;
    in.tanPhi = before->tanPhi;
  } else {
    long double sinPhi, cosPhi;
    sinCosL(phi, sinPhi, cosPhi);
    in.sinPhi = static_cast<double>(sinPhi);
    in.cosPhi = static_cast<double>(cosPhi);
    in.tanPhi = static_cast<double>(std::fabs(sinPhi / cosPhi));
  }
  in.lst0[0] = static_cast<double>(localSiderealTime0(days.dayNumber, lambda));
  in.lst0[1] = sameSite && before->dayNumber == days.dayNumber - 1
                   ? before->lst0[0]
                   : static_cast<double>(localSiderealTime0(days.dayNumber - 1, lambda));
  long double sinZeta, cosZeta;
  sinCosL(prec.zeta, sinZeta, cosZeta);
  in.sinZeta = static_cast<double>(sinZeta);
  in.cosZeta = static_cast<double>(cosZeta);
  in.z = static_cast<double>(prec.z);
  in.sinTheta = static_cast<double>(prec.sinTheta);
  in.cosTheta = static_cast<double>(prec.cosTheta);
  return in;
}

}  // namespace fast

bool fastSunEvents(const DayNumbers& days, double lambda, double phi, double& sunrise,
                   double& sunset, FastTrace* trace) {
  const fast::DayInputs in = fast::dayInputs(days, lambda, phi);
  fast::DayOutcome out;
  fast::kernel()(&in, 1, &out, trace);
  if (!out.accepted) return false;
  sunrise = out.sunrise;
  sunset = out.sunset;
  return true;
}

}  // namespace tavrel
