// Whether an arithmetic fault has happened since the call set up its floating-point environment.
//
// The call clears the sticky flags on entry (see the entry point's guard), so a raised invalid,
// zero-divide or overflow flag means this call's own arithmetic faulted: the square root of a
// negative number, 0/0, a division by zero, a value too large for a double. Denormals, underflow
// and inexact results are not faults.
#pragma once

#include <cstdint>

#if !((defined(__i386__) || defined(__x86_64__)) && (defined(__GNUC__) || defined(__clang__)))
#include <cfenv>
#endif

namespace tavrel {

#if (defined(__i386__) || defined(__x86_64__)) && (defined(__GNUC__) || defined(__clang__))

// Invalid, zero-divide and overflow: the same bits in the x87 status word and in MXCSR.
constexpr std::uint32_t FaultFlags = 0x01 | 0x04 | 0x08;

// Reads the x87 status word and MXCSR; runs no floating-point arithmetic itself.
inline bool arithmeticFaultRaised() {
  std::uint16_t status;
  std::uint32_t mxcsr;
  __asm__ volatile("fnstsw %0" : "=am"(status));
  __asm__ volatile("stmxcsr %0" : "=m"(mxcsr));
  return ((status | mxcsr) & FaultFlags) != 0;
}

#else

inline bool arithmeticFaultRaised() {
  return std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW) != 0;
}

#endif

}  // namespace tavrel
