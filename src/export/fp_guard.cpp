#include "export/fp_guard.h"

namespace tavrel {

#if TAVREL32_X87_ASM

namespace {
// x87 control word: all exceptions masked, 64-bit precision, round to nearest.
constexpr std::uint16_t ComputeX87Control = 0x037F;
// MXCSR: all exceptions masked, round to nearest, no flush-to-zero, no denormals-are-zero.
constexpr std::uint32_t ComputeMxcsr = 0x1F80;
}  // namespace

void enterCallFpEnv(CallerFpEnv& saved) {
  // fnstenv also masks every x87 exception, so nothing pending can trap from here on; fnclex
  // drops the caller's flags before the new control word is loaded.
  __asm__ volatile("fnstenv %0" : "=m"(saved.x87));
  __asm__ volatile("stmxcsr %0" : "=m"(saved.mxcsr));
  __asm__ volatile("fnclex");
  __asm__ volatile("fldcw %0" : : "m"(ComputeX87Control));
  __asm__ volatile("ldmxcsr %0" : : "m"(ComputeMxcsr));
}

void clearFaultFlags() {
  __asm__ volatile("fnclex" ::: "memory");
  __asm__ volatile("ldmxcsr %0" : : "m"(ComputeMxcsr) : "memory");
}

void leaveCallFpEnv(const CallerFpEnv& saved) {
  __asm__ volatile("fldenv %0"
                   :
                   : "m"(saved.x87)
                   : "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)",
                     "memory");
  __asm__ volatile("ldmxcsr %0" : : "m"(saved.mxcsr) : "memory");
}

#else

void enterCallFpEnv(CallerFpEnv& saved) {
  std::fegetenv(&saved.env);
  std::fesetenv(FE_DFL_ENV);
}

void clearFaultFlags() { std::feclearexcept(FE_ALL_EXCEPT); }

void leaveCallFpEnv(const CallerFpEnv& saved) { std::fesetenv(&saved.env); }

#endif

}  // namespace tavrel
