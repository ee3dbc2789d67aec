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

TEST(FpEnvironment, DaysInOneCallChangeNoResultAndComeBackExactly) {
  // Every shared case in one tavrel32_days call from each host state: the bits of the default
  // state's single calls, and the state given back exactly.
  constexpr int n = sizeof DayCases / sizeof DayCases[0];
  int stateCount = 0;
  const HostFpState* states = hostFpStates(&stateCount);
  double dates[n], lons[n], lats[n];
  Outcome reference[n];
  for (int i = 0; i < n; ++i) {
    dates[i] = DayCases[i].date, lons[i] = DayCases[i].longitude, lats[i] = DayCases[i].latitude;
    reference[i] = callIn(states[0].regs, DayCases[i]);
  }
  for (int s = 0; s < stateCount; ++s) {
    double ages[n], rises[n], sets[n];
    int results[n];
    for (int i = 0; i < n; ++i) ages[i] = rises[i] = sets[i] = Kept;
    FpRegs before, after;
    callAsHost(states[s].regs, before, after, [&] {
      return tavrel32_days(n, dates, lons, lats, n, ages, rises, sets, results);
    });
    SCOPED_TRACE(states[s].name);
    EXPECT_EQ(after.control, before.control);
    EXPECT_EQ(after.status, before.status);
    EXPECT_EQ(after.mxcsr, before.mxcsr);
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(results[i], reference[i].result) << DayCases[i].name;
      EXPECT_EQ(bitsOf(ages[i]), reference[i].age) << DayCases[i].name;
      EXPECT_EQ(bitsOf(rises[i]), reference[i].rise) << DayCases[i].name;
      EXPECT_EQ(bitsOf(sets[i]), reference[i].set) << DayCases[i].name;
    }
  }
}

}  // namespace
