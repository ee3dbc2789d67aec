// Fuzz target: SYUTUBOTU on raw bit patterns of its three doubles (NaNs with payloads,
// infinities, denormals, huge and negative values), called from a host floating-point state
// chosen by the input. Checks invariants, not only survival; any violation aborts.
#include "tavrel32.h"

#include "fp_state.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Slots are pre-filled with a NaN whose payload the library cannot produce.
constexpr std::uint64_t UntouchedBits = 0x7FF4DEADBEEF1234ull;

// Day limits in OLE days: from the first instant that surely decodes to 0001-01-01, to the last
// day a 16-bit year holds (65535-12-31). Within half a millisecond of either edge the rounding
// decides; those inputs are not classified.
constexpr double FirstDecodable = -693593.0;
constexpr double LastDecodable = 23242572.999;
constexpr double FirstRefusedAbove = 23242573.0;
constexpr double LastRefusedBelow = -693594.0 - 1e-6;

[[noreturn]] void fail(const char* what, double date, double lon, double lat) {
  std::fprintf(stderr, "invariant broken: %s (date %a, longitude %a, latitude %a)\n", what, date,
               lon, lat);
  std::abort();
}

std::uint64_t bits(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

double fromBits(std::uint64_t b) {
  double v;
  std::memcpy(&v, &b, sizeof v);
  return v;
}

// The double nearest H + m/100 for integers H, m of the same sign with |m| <= 59: strtod rounds
// the decimal text correctly.
bool isClockTime(double t) {
  if (!std::isfinite(t) || std::fabs(t) >= 1e15) return false;  // far beyond any search result
  const double H = std::trunc(t);
  const long m = std::lround((t - H) * 100);
  if (std::labs(m) > 59) return false;
  if ((H > 0 && m < 0) || (H < 0 && m > 0)) return false;
  char text[64];
  std::snprintf(text, sizeof text, "%s%.0f.%02ld", (t < 0 ? "-" : ""), std::fabs(H),
                std::labs(m));
  return std::strtod(text, nullptr) == t || (t == 0 && m == 0 && H == 0);
}

// The double nearest k/10 for an integer k from -293 to 294.
bool isMoonAge(double a) {
  if (!std::isfinite(a)) return false;
  const long k = std::lround(a * 10);
  if (k < -293 || k > 294) return false;
  return a == static_cast<double>(k) / 10;  // a correctly rounded quotient
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 24) return 0;
  std::uint64_t raw[3];
  std::memcpy(raw, data, sizeof raw);
  const double date = fromBits(raw[0]), lon = fromBits(raw[1]), lat = fromBits(raw[2]);
  int stateCount = 0;
  const HostFpState* states = hostFpStates(&stateCount);
  const HostFpState& host = states[size > 24 ? data[24] % stateCount : 0];

  double out[3] = {fromBits(UntouchedBits), fromBits(UntouchedBits), fromBits(UntouchedBits)};
  FpRegs before, after;
  const int result = callAsHost(host.regs, before, after, [&] {
    return SYUTUBOTU(date, lon, lat, &out[0], &out[1], &out[2]);
  });

  if (!(after == before)) fail("the caller's floating-point state changed", date, lon, lat);
  if (result != 0 && result != 1) fail("result neither 0 nor 1", date, lon, lat);

  const bool coordinateNaN = std::isnan(lon) || std::isnan(lat);
  const bool dateRefused =
      std::isnan(date) || !(date < FirstRefusedAbove) || !(date > LastRefusedBelow);
  const bool dateDecodable = date >= FirstDecodable && date <= LastDecodable;
  const bool ageStored = bits(out[0]) != UntouchedBits;

  if (coordinateNaN || dateRefused) {
    if (result != 0) fail("a NaN coordinate or refused date succeeded", date, lon, lat);
    for (double v : out) {
      if (bits(v) != UntouchedBits) fail("an output written before the fault", date, lon, lat);
    }
    return 0;
  }
  if (dateDecodable && !ageStored) fail("moon age not stored for a valid day", date, lon, lat);
  if (ageStored && !isMoonAge(out[0])) fail("moon age not k/10", date, lon, lat);
  if (result == 1) {
    if (!isClockTime(out[1])) fail("sunrise not a clock time", date, lon, lat);
    if (!isClockTime(out[2])) fail("sunset not a clock time", date, lon, lat);
  }
  return 0;
}
