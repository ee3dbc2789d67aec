// Sine, cosine, arc tangent and square root in extended precision.
//
// On x86 and x86-64 these are the x87 instructions themselves. They define the library's numbers:
// Windows toolchains compile the same functions to exactly these instructions, so every build gives
// the same bits, whereas glibc's sinl/cosl are software routines that differ in the last bit on
// some inputs (and are several times slower). Elsewhere the standard long double functions stand
// in.
#pragma once

#include "common/platform.h"

#include <cmath>
#include <cstdint>

namespace tavrel {

#if TAVREL32_X87_ASM

inline long double sinL(long double x) {
  long double r;
  __asm__("fsin" : "=t"(r) : "0"(x));
  return r;
}

inline long double cosL(long double x) {
  long double r;
  __asm__("fcos" : "=t"(r) : "0"(x));
  return r;
}

// Both of one angle with one instruction; the same bits as fsin and fcos separately.
inline void sinCosL(long double x, long double& s, long double& c) {
  __asm__("fsincos" : "=t"(c), "=u"(s) : "0"(x));
}

// One-argument arc tangent, (-π/2, π/2): fpatan of (x, 1), as the toolchains' atanl does.
inline long double atanL(long double x) {
  long double r;
  __asm__("fpatan" : "=t"(r) : "0"(1.0L), "u"(x) : "st(1)");
  return r;
}

// A negative operand gives NaN and raises invalid, which fails the call.
inline long double sqrtL(long double x) {
  long double r;
  __asm__("fsqrt" : "=t"(r) : "0"(x));
  return r;
}

// Integer part toward zero, exact for every magnitude. frndint rounds in the current mode;
// stepping back toward zero where it went away from zero gives truncation in any mode, without
// reloading the control word (two fldcw per truncation cost more than a sine). frndint keeps the
// sign; a step back to 0 gives the zero of x's sign (-0.7 gives -0, as truncation does), which
// the subtraction itself gives only in some rounding modes.
inline long double truncL(long double x) {
  long double r;
  __asm__("frndint" : "=t"(r) : "0"(x));
  if (std::fabs(r) > std::fabs(x)) {
    r = r < 0 ? r + 1 : r - 1;
    if (r == 0) r = x < 0 ? -0.0L : 0.0L;
  }
  return r;
}

// An integral x below 2^63 in magnitude as an integer. fistp stores it exactly in any rounding
// mode, so the control word is not reloaded, as a conversion by truncation does (twice).
inline std::int64_t integralToInt64(long double x) {
  std::int64_t r;
  __asm__("fistpll %0" : "=m"(r) : "t"(x) : "st");
  return r;
}

#else

inline std::int64_t integralToInt64(long double x) { return static_cast<std::int64_t>(x); }
inline long double sinL(long double x) { return std::sin(x); }
inline long double cosL(long double x) { return std::cos(x); }
inline void sinCosL(long double x, long double& s, long double& c) {
  s = std::sin(x);
  c = std::cos(x);
}
inline long double atanL(long double x) { return std::atan(x); }
inline long double sqrtL(long double x) { return std::sqrt(x); }
inline long double truncL(long double x) { return std::trunc(x); }

#endif

}  // namespace tavrel
