// Reading and loading the x87 control and status words and MXCSR, to put a caller in the
// floating-point states real hosts run with and to check that a call gives them back unchanged.
// GCC/Clang on x86 and x86-64, Linux or Windows.
#pragma once

#include <cstdint>
#include <cstring>

struct FpRegs {
  std::uint16_t control;  // x87 control word
  std::uint16_t status;   // x87 status word, sticky flags in bits 0-5
  std::uint32_t mxcsr;
};

inline bool operator==(const FpRegs& a, const FpRegs& b) {
  return a.control == b.control && a.status == b.status && a.mxcsr == b.mxcsr;
}

inline FpRegs readFpRegs() {
  FpRegs r;
  __asm__ volatile("fnstcw %0" : "=m"(r.control));
  __asm__ volatile("fnstsw %0" : "=m"(r.status));
  __asm__ volatile("stmxcsr %0" : "=m"(r.mxcsr));
  return r;
}

// Loads the control word, the status word's flags and MXCSR. Unmasked flags must not be among
// the flags loaded, or the next x87 instruction traps.
inline void loadFpRegs(const FpRegs& r) {
  std::uint8_t env[28];
  __asm__ volatile("fnstenv %0" : "=m"(env));
  std::memcpy(env, &r.control, 2);
  std::memcpy(env + 4, &r.status, 2);
  __asm__ volatile("fldenv %0" : : "m"(env) : "memory");
  __asm__ volatile("ldmxcsr %0" : : "m"(r.mxcsr) : "memory");
}

// Makes one call as a host in state `host` would: the state is loaded just before `call` and the
// caller's own state is back just after, so no other code runs in the host state. `before` and
// `after` receive the state as the processor held it around the call (reserved control-word bits
// read back set, so `before` can differ from `host`).
template <class Call>
int callAsHost(const FpRegs& host, FpRegs& before, FpRegs& after, Call call) {
  const FpRegs own = readFpRegs();
  loadFpRegs(host);
  before = readFpRegs();
  const int result = call();
  after = readFpRegs();
  loadFpRegs(own);
  return result;
}

// A host's floating-point state: the x87 control word, the x87 flags and MXCSR.
struct HostFpState {
  const char* name;
  FpRegs regs;
};

// The states hosts call with: MSVC runtimes and .NET (53-bit precision), Direct3D (24-bit),
// Delphi (invalid, zero-divide and overflow unmasked), other rounding modes, flush-to-zero,
// flags the host had already raised, and the condition codes of its last comparison.
inline const HostFpState* hostFpStates(int* count) {
  static const HostFpState states[] = {
      {"Default", {0x037F, 0x0000, 0x1F80}},
      {"Precision53", {0x027F, 0x0000, 0x1F80}},
      {"Precision24", {0x007F, 0x0000, 0x1F80}},
      {"TowardZero", {0x0F7F, 0x0000, 0x7F80}},
      {"Upward", {0x0B7F, 0x0000, 0x5F80}},
      {"Downward", {0x077F, 0x0000, 0x3F80}},
      {"FaultsUnmasked", {0x0372, 0x0000, 0x1980}},
      {"DelphiHost", {0x1332, 0x0000, 0x1900}},
      {"FlushToZeroDenormalsAreZero", {0x037F, 0x0000, 0x9FC0}},
      {"AllFlagsAlreadyRaised", {0x037F, 0x003F, 0x1FBF}},
      {"UnmaskedWithMaskedFlagsRaised", {0x0272, 0x0030, 0x19B0}},
      {"ConditionCodesSet", {0x027F, 0x4700, 0x1F80}},
  };
  *count = static_cast<int>(sizeof states / sizeof states[0]);
  return states;
}
