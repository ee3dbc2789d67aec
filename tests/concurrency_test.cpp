// Many threads at once, each in its own floating-point state, give the single-threaded results,
// one call a day and all days in one batch.
#include "tavrel32.h"

#include "day_cases.h"
#include "fp_state.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

struct Answer {
  int result;
  std::uint64_t age, rise, set;
  bool operator==(const Answer& o) const {
    return result == o.result && age == o.age && rise == o.rise && set == o.set;
  }
};

// The shared table plus every fifth query of the spread.
std::vector<Query> queries() {
  std::vector<Query> q;
  for (int i = 0; i < DayCaseCount; ++i) q.push_back(sharedQuery(i));
  for (int i = DayCaseCount; i < SharedQueryCount; i += 5) q.push_back(sharedQuery(i));
  return q;
}

// One call in the host state; the state the call leaves behind is checked too.
Answer ask(const Query& q, const FpRegs& host, bool& stateKept) {
  double age = Kept, rise = Kept, set = Kept;
  FpRegs before, after;
  const int result = callAsHost(host, before, after, [&] {
    return SYUTUBOTU(q.date, q.longitude, q.latitude, &age, &rise, &set);
  });
  stateKept = after == before;
  return {result, bitsOf(age), bitsOf(rise), bitsOf(set)};
}

// Every query in one tavrel32_days call in the host state.
std::vector<Answer> askAll(const std::vector<Query>& qs, const FpRegs& host, bool& stateKept) {
  const int n = static_cast<int>(qs.size());
  std::vector<double> dates, lons, lats, ages(qs.size(), Kept), rises(qs.size(), Kept),
      sets(qs.size(), Kept);
  std::vector<int> results(qs.size());
  for (const Query& q : qs) {
    dates.push_back(q.date), lons.push_back(q.longitude), lats.push_back(q.latitude);
  }
  FpRegs before, after;
  callAsHost(host, before, after, [&] {
    return tavrel32_days(n, dates.data(), lons.data(), lats.data(), n, ages.data(), rises.data(),
                         sets.data(), results.data());
  });
  stateKept = after == before;
  std::vector<Answer> out;
  for (std::size_t i = 0; i < qs.size(); ++i) {
    out.push_back({results[i], bitsOf(ages[i]), bitsOf(rises[i]), bitsOf(sets[i])});
  }
  return out;
}

TEST(Concurrency, ThreadsInDifferentFpStatesGiveTheSingleThreadedResults) {
  const std::vector<Query> qs = queries();
  int stateCount = 0;
  const HostFpState* states = hostFpStates(&stateCount);

  std::vector<Answer> expected;
  for (const Query& q : qs) {
    bool kept = false;
    expected.push_back(ask(q, states[0].regs, kept));
  }

  std::atomic<int> wrongResults{0}, changedStates{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 2 * stateCount; ++t) {
    threads.emplace_back([&, t] {
      const FpRegs& host = states[t % stateCount].regs;
      while (!go.load()) std::this_thread::yield();
      for (int round = 0; round < 3; ++round) {
        for (std::size_t i = 0; i < qs.size(); ++i) {
          // Threads walk the queries from different starting points, so different work overlaps.
          const std::size_t k = (i + static_cast<std::size_t>(t) * 37) % qs.size();
          bool kept = false;
          if (!(ask(qs[k], host, kept) == expected[k])) ++wrongResults;
          if (!kept) ++changedStates;
        }
        // And all of them in one batch.
        bool kept = false;
        if (askAll(qs, host, kept) != expected) ++wrongResults;
        if (!kept) ++changedStates;
      }
    });
  }
  go.store(true);
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(wrongResults.load(), 0);
  EXPECT_EQ(changedStates.load(), 0);
}

}  // namespace
