// Whether an arithmetic fault has happened since the call set up its floating-point environment.
//
// The call clears the sticky flags on entry (see the entry point's guard), so a raised invalid,
// zero-divide or overflow flag means this call's own arithmetic faulted: the square root of a
// negative number, 0/0, a division by zero, a value too large for a double. Denormals, underflow
// and inexact results are not faults.
//
// `result` is the value whose computation the test covers. It is an input of the test, so the
// compiler must finish that computation before reading the flags; otherwise it could sink the
// arithmetic past the test into the branch that uses it, and a fault would go unseen.
#pragma once

#include "common/platform.h"

#include <cstdint>

#if !TAVREL32_X87_ASM
#include <cfenv>
#endif

namespace tavrel {

#if TAVREL32_X87_ASM

// Invalid, zero-divide and overflow: the same bits in the x87 status word and in MXCSR.
constexpr std::uint32_t FaultFlags = 0x01 | 0x04 | 0x08;

// Reads the x87 status word and MXCSR; runs no floating-point arithmetic itself.
template <class Real>
inline bool arithmeticFaultRaised(const Real& result) {
  std::uint16_t status;
  std::uint32_t mxcsr;
  __asm__ volatile("fnstsw %0" : "=am"(status) : "m"(result));
  __asm__ volatile("stmxcsr %0" : "=m"(mxcsr));
  return ((status | mxcsr) & FaultFlags) != 0;
}

// MXCSR alone, for arithmetic that ran no x87 instruction; every store before it is done.
inline bool vectorFaultRaised() {
  std::uint32_t mxcsr;
  __asm__ volatile("stmxcsr %0" : "=m"(mxcsr) : : "memory");
  return (mxcsr & FaultFlags) != 0;
}

#else

inline bool vectorFaultRaised() {
  return std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW) != 0;
}

template <class Real>
inline bool arithmeticFaultRaised(const Real& result) {
  const volatile Real done = result;  // a volatile store is not moved past the call below
  static_cast<void>(done);
  return std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW) != 0;
}

#endif

}  // namespace tavrel
