// Gives each call a floating-point environment of its own and gives the caller's back unchanged.
//
// Hosts call with any state: 53- or 24-bit x87 precision, other rounding modes, unmasked
// exceptions, flush-to-zero, sticky flags already raised. The computation needs 64-bit precision,
// round to nearest, all exceptions masked (faults are read from the flags instead of trapping)
// and clear flags. The x87 words and MXCSR are per-thread registers, so this stays local to the
// call and its thread.
#pragma once

#include "common/platform.h"

#include <cstdint>

#if !TAVREL32_X87_ASM
#include <cfenv>
#endif

namespace tavrel {

#if TAVREL32_X87_ASM
struct CallerFpEnv {
  std::uint16_t control;  // x87 control word
  std::uint16_t status;   // x87 status word: flags, condition codes, top of stack
  std::uint32_t mxcsr;
};
#else
struct CallerFpEnv {
  std::fenv_t env;
};
#endif

// Saves the caller's environment and sets the computation's: round to nearest, 64-bit precision,
// all exceptions masked, flags clear, no flush-to-zero or denormals-are-zero.
void enterCallFpEnv(CallerFpEnv& saved);

// Clears the fault flags raised since entry, keeping the computation's modes: the fast path's
// faults must not count against the extended path that computes the call again.
void clearFaultFlags();

// Restores the caller's environment exactly, sticky flags included. No floating-point
// instruction may run after it: it would change the status word the caller gets back.
void leaveCallFpEnv(const CallerFpEnv& saved);

}  // namespace tavrel
