// The call neither depends on nor disturbs the caller's floating-point environment.
#include "tavrel32.h"

#include "day_cases.h"
#include "fp_state.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

struct Outcome {
  int result;
  std::uint64_t age, rise, set;
  FpRegs before;  // as the processor holds the host state (reserved bits read back set)
  FpRegs after;
};

std::uint64_t bits(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// Calls once with the host state loaded, reads the state the call left, then restores the
// test's own state before any other floating-point work.
Outcome callIn(const FpRegs& host, const DayCase& c) {
  const FpRegs own = readFpRegs();
  double age = Kept, rise = Kept, set = Kept;
  loadFpRegs(host);
  const FpRegs before = readFpRegs();
  const int result = SYUTUBOTU(c.date, c.longitude, c.latitude, &age, &rise, &set);
  const FpRegs after = readFpRegs();
  loadFpRegs(own);
  return {result, bits(age), bits(rise), bits(set), before, after};
}

TEST(FpEnvironment, HostStatesChangeNoResultAndComeBackExactly) {
  int stateCount = 0;
  const HostFpState* states = hostFpStates(&stateCount);
  for (int s = 0; s < stateCount; ++s) {
    for (const DayCase& c : DayCases) {
      const Outcome o = callIn(states[s].regs, c);
      SCOPED_TRACE(std::string(states[s].name) + " " + c.name);
      EXPECT_EQ(o.result, c.result);
      EXPECT_EQ(o.age, bits(c.moonAge));
      EXPECT_EQ(o.rise, bits(c.sunrise));
      EXPECT_EQ(o.set, bits(c.sunset));
      EXPECT_EQ(o.after.control, o.before.control);
      EXPECT_EQ(o.after.status, o.before.status);
      EXPECT_EQ(o.after.mxcsr, o.before.mxcsr);
    }
  }
}

TEST(FpEnvironment, CallerFlagsAreNeitherClearedNorAdded) {
  // A fault inside the call raises nothing in the caller's flags, and flags the caller had
  // raised are still there afterwards.
  const FpRegs clean = {0x037F, 0x0000, 0x1F80};
  const FpRegs inexactRaised = {0x037F, 0x0020, 0x1FA0};
  for (const DayCase& c : DayCases) {
    const Outcome fromClean = callIn(clean, c);
    EXPECT_EQ(fromClean.after.status & 0x3F, 0) << c.name;
    EXPECT_EQ(fromClean.after.mxcsr & 0x3F, 0u) << c.name;
    const Outcome fromRaised = callIn(inexactRaised, c);
    EXPECT_EQ(fromRaised.after.status & 0x3F, 0x20) << c.name;
    EXPECT_EQ(fromRaised.after.mxcsr & 0x3F, 0x20u) << c.name;
  }
}

}  // namespace
