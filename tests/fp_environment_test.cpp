// The call neither depends on nor disturbs the caller's floating-point environment.
#include "tavrel32.h"

#include "day_cases.h"
#include "fp_state.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct Outcome {
  int result;
  std::uint64_t age, rise, set;
  FpRegs before;  // as the processor holds the host state (reserved bits read back set)
  FpRegs after;
};

Outcome callIn(const FpRegs& host, const DayCase& c) {
  double age = Kept, rise = Kept, set = Kept;
  FpRegs before, after;
  const int result = callAsHost(host, before, after, [&] {
    return SYUTUBOTU(c.date, c.longitude, c.latitude, &age, &rise, &set);
  });
  return {result, bitsOf(age), bitsOf(rise), bitsOf(set), before, after};
}

TEST(FpEnvironment, HostStatesChangeNoResultAndComeBackExactly) {
  int stateCount = 0;
  const HostFpState* states = hostFpStates(&stateCount);
  for (const DayCase& c : DayCases) {
    const Outcome reference = callIn(states[0].regs, c);  // the default state
    EXPECT_EQ(reference.result, c.result) << c.name;
    for (int s = 1; s < stateCount; ++s) {
      const Outcome o = callIn(states[s].regs, c);
      SCOPED_TRACE(std::string(states[s].name) + " " + c.name);
      EXPECT_EQ(o.result, reference.result);
      EXPECT_EQ(o.age, reference.age);
      EXPECT_EQ(o.rise, reference.rise);
      EXPECT_EQ(o.set, reference.set);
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
