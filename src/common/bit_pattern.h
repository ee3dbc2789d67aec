// A double's bit pattern and back, for code that reads or builds exponents and signs directly.
#pragma once

#include <cstdint>
#include <cstring>

namespace tavrel {

inline std::uint64_t bitsOf(double x) {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

inline double fromBits(std::uint64_t b) {
  double x;
  std::memcpy(&x, &b, sizeof x);
  return x;
}

}  // namespace tavrel
