// The two paths side by side over a seeded random sweep: every output and result of the
// library (the double path with its fallback) against the extended path alone, the largest
// difference in unrounded hours between the two searches, and the fallback rate.
//
//   tavrel32_path_sweep [CALLS] [SEED] [THREADS]     (default 10^6 calls, seed 1, all cores)
//
// Days from 0001 to 9999, half of them in 1800..2200; sites over every longitude, latitudes
// uniform on half the calls and within 8° of a polar circle on the other half, where the
// searches are least settled. Exits 1 if any bit differs.
#include "day_cases.h"
#include "export/day.h"

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#if !defined(_WIN32)
#include <thread>  // the Windows cross build has no std::thread: one thread there
#endif
#include <vector>

namespace {

struct Tally {
  std::uint64_t calls = 0, differing = 0, fellBack = 0, compared = 0, succeeded = 0,
                succeededFellBack = 0;
  double largest = 0;        // |fast - extended| hours, searches that took the same passes
  double largestScaled = 0;  // the same over (1 + 1/sH²), the margin's scale
  double largestAt[3] = {0, 0, 0};
};

void sweep(std::uint64_t seed, std::uint64_t first, std::uint64_t count, Tally& t) {
  std::mt19937_64 rng(seed * 1000003 + first);
  std::uniform_real_distribution<double> modern(-36524, 109574), any(-693593, 2958465),
      lon(-180, 180), lat(-90, 90), polar(58.5, 74.5);
  for (std::uint64_t i = 0; i < count; ++i) {
    const double date = std::floor((i & 1) ? modern(rng) : any(rng));
    const double longitude = lon(rng);
    const double latitude = (i & 2) ? lat(rng) : (rng() & 1 ? 1 : -1) * polar(rng);
    double fa = Kept, fr = Kept, fs = Kept, ea = Kept, er = Kept, es = Kept;
    tavrel::FastTrace fast[2] = {};
    tavrel::DayRun lib;
    lib.fast = fast;
    const int fres = tavrel::runDay(date, longitude, latitude, &fa, &fr, &fs, lib);
    tavrel::DayTrace trace;
    const int eres = tavrel::traceDay(date, longitude, latitude, &ea, &er, &es, trace);
    ++t.calls;
    if (fres != eres || bitsOf(fa) != bitsOf(ea) || bitsOf(fr) != bitsOf(er) ||
        bitsOf(fs) != bitsOf(es)) {
      if (++t.differing <= 10) {
        std::printf("DIFFERS: %.17g %.17g %.17g: library %d %.17g %.17g %.17g, extended %d "
                    "%.17g %.17g %.17g\n", date, longitude, latitude, fres, fa, fr, fs, eres,
                    ea, er, es);
      }
    }
    if (lib.fellBack) ++t.fellBack;
    if (eres == 1) {
      ++t.succeeded;
      if (lib.fellBack) ++t.succeededFellBack;
    }
    const tavrel::EventTrace* ext[2] = {&trace.sunrise, &trace.sunset};
    for (int k = 0; k < 2; ++k) {
      const tavrel::EventTrace& f = fast[k].event;
      const tavrel::EventTrace& e = *ext[k];
      // The searches the hour margin must cover: settled, and clear of every other edge (a
      // search near an hour edge is no more likely to have a large difference).
      if (f.passes == 0 || f.faulted || e.faulted || !f.settled || !e.settled ||
          fast[k].nearEdge) {
        continue;
      }
      if (f.passes != e.passes) {
        if (!fast[k].nearHourEdge && ++t.differing <= 10) {
          std::printf("PASSES DIFFER with no edge near: %.17g %.17g %.17g\n", date, longitude,
                      latitude);
        }
        continue;
      }
      ++t.compared;
      const double d = std::fabs(f.hours - e.hours);
      const double sH = fast[k].smallestSine;
      const double scaled = d / (1 + 1 / (sH * sH));
      if (d > t.largest) t.largest = d;
      if (scaled > t.largestScaled) {
        t.largestScaled = scaled;
        t.largestAt[0] = date;
        t.largestAt[1] = longitude;
        t.largestAt[2] = latitude;
      }
    }
  }
}

// Calls per block of the sweep, a multiple of 4 so that every block has the same mix of dates
// and latitudes.
constexpr std::uint64_t Block = 1 << 16;

}  // namespace

int main(int argc, char** argv) {
  const std::uint64_t calls = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
  const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
  // Fixed blocks, each seeded by its place: the same calls whatever the number of threads.
  const std::uint64_t blocks = (calls + Block - 1) / Block;
  std::atomic<std::uint64_t> nextBlock{0};
  auto work = [&](Tally& t) {
    for (std::uint64_t b; (b = nextBlock++) < blocks;) {
      sweep(seed, b * Block, std::min(Block, calls - b * Block), t);
    }
  };
#if defined(_WIN32)
  std::vector<Tally> tallies(1);
  work(tallies[0]);
#else
  const unsigned threads = argc > 3 ? static_cast<unsigned>(std::atoi(argv[3]))
                                    : std::max(1u, std::thread::hardware_concurrency());
  std::vector<Tally> tallies(threads);
  std::vector<std::thread> pool;
  for (Tally& t : tallies) pool.emplace_back(work, std::ref(t));
  for (std::thread& t : pool) t.join();
#endif
  Tally all;
  for (const Tally& t : tallies) {
    all.calls += t.calls;
    all.differing += t.differing;
    all.fellBack += t.fellBack;
    all.compared += t.compared;
    all.succeeded += t.succeeded;
    all.succeededFellBack += t.succeededFellBack;
    all.largest = std::max(all.largest, t.largest);
    if (t.largestScaled > all.largestScaled) {
      all.largestScaled = t.largestScaled;
      std::memcpy(all.largestAt, t.largestAt, sizeof all.largestAt);
    }
  }
  std::printf("calls %" PRIu64 ", differing %" PRIu64 ", fallback %" PRIu64 " (%.4f %%)\n",
              all.calls, all.differing, all.fellBack,
              100.0 * static_cast<double>(all.fellBack) / static_cast<double>(all.calls));
  std::printf("successful calls %" PRIu64 ", of which fell back %" PRIu64 " (%.4f %%)\n",
              all.succeeded, all.succeededFellBack,
              100.0 * static_cast<double>(all.succeededFellBack) /
                  static_cast<double>(all.succeeded));
  std::printf("searches compared %" PRIu64 ": largest |fast - extended| %.3g h; largest over "
              "(1 + 1/sH^2) %.3g h, at %.17g %.17g %.17g\n",
              all.compared, all.largest, all.largestScaled, all.largestAt[0], all.largestAt[1],
              all.largestAt[2]);
  return all.differing == 0 ? 0 : 1;
}
