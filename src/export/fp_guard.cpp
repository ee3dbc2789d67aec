#include "export/fp_guard.h"

namespace tavrel {

#if TAVREL32_X87_ASM

namespace {
// x87 control word: all exceptions masked, 64-bit precision, round to nearest.
constexpr std::uint16_t ComputeX87Control = 0x037F;
// MXCSR: all exceptions masked, round to nearest, no flush-to-zero, no denormals-are-zero.
constexpr std::uint32_t ComputeMxcsr = 0x1F80;
// The x87 status word's top-of-stack field (bits 11-13); the rest are flags and condition codes.
constexpr std::uint16_t X87StackTop = 0x3800;

// The 28-byte x87 environment image of fnstenv and fldenv: control, status and tag words, each
// in 4 bytes, then the last instruction's and operand's addresses.
struct X87Environment {
  std::uint32_t control, status, tag;
  std::uint32_t lastInstruction[4];
};
static_assert(sizeof(X87Environment) == 28, "fldenv reads 28 bytes");
}  // namespace

// The words are read one by one: fnstenv would take longer than the rest of the guard. fnclex,
// which waits for every x87 instruction before it, runs only where the caller left a flag
// raised, and then before the new control word is loaded, so that no flag the caller unmasked
// can trap.
void enterCallFpEnv(CallerFpEnv& saved) {
  __asm__ volatile("fnstcw %0" : "=m"(saved.control));
  __asm__ volatile("fnstsw %0" : "=m"(saved.status));
  __asm__ volatile("stmxcsr %0" : "=m"(saved.mxcsr));
  if ((saved.status & ~X87StackTop) != 0) __asm__ volatile("fnclex");
  if (saved.control != ComputeX87Control) {
    __asm__ volatile("fldcw %0" : : "m"(ComputeX87Control));
  }
  __asm__ volatile("ldmxcsr %0" : : "m"(ComputeMxcsr));
}

void clearFaultFlags() {
  __asm__ volatile("fnclex" ::: "memory");
  __asm__ volatile("ldmxcsr %0" : : "m"(ComputeMxcsr) : "memory");
}

// The computation leaves the stack as it found it, so only the status word's flags and condition
// codes and the control word need giving back. Where the status word is still the caller's (a
// call whose computation did not use the x87 unit), nothing but the control word; where the
// caller had neither flags nor condition codes (a host that does not compute on the x87 unit),
// comparing 1 with 0 clears the condition codes and fnclex the flags; otherwise the environment
// is read and loaded again with the caller's two words, which sets the status word whole but
// waits longer.
void leaveCallFpEnv(const CallerFpEnv& saved) {
  std::uint16_t status;
  __asm__ volatile("fnstsw %0" : "=m"(status) : : "memory");
  if (((status ^ saved.status) & ~X87StackTop) == 0) {
    if (saved.control != ComputeX87Control) {
      __asm__ volatile("fldcw %0" : : "m"(saved.control) : "memory");
    }
  } else if ((saved.status & ~X87StackTop) == 0) {
    __asm__ volatile("fldz\n\tfld1\n\tfcompp\n\tfnclex" ::: "st", "st(1)", "memory");
    if (saved.control != ComputeX87Control) {
      __asm__ volatile("fldcw %0" : : "m"(saved.control) : "memory");
    }
  } else {
    X87Environment env;
    __asm__ volatile("fnstenv %0" : "=m"(env));
    env.control = saved.control;
    env.status = saved.status;
    __asm__ volatile("fldenv %0"
                     :
                     : "m"(env)
                     : "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)",
                       "memory");
  }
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
