// ns per SYUTUBOTU call over a few thousand varied dates and sites, and a century of days at
// one site as a bulk table would ask for them.
#include "tavrel32.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

struct Query {
  double date, longitude, latitude;
};

// Deterministic spread over 1800..2200, longitudes -180..180, latitudes -60..60.
std::vector<Query> variedQueries() {
  std::vector<Query> q;
  unsigned state = 12345;
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return static_cast<double>((state >> 8) & 0xFFFF) / 65536.0;
  };
  for (int i = 0; i < 4096; ++i) {
    q.push_back({-36524 + next() * 146097, next() * 360 - 180, next() * 120 - 60});
  }
  return q;
}

void BM_VariedDatesAndSites(benchmark::State& state) {
  const std::vector<Query> queries = variedQueries();
  double age, rise, set;
  std::size_t i = 0;
  for (auto _ : state) {
    const Query& q = queries[i++ & 4095];
    benchmark::DoNotOptimize(SYUTUBOTU(q.date, q.longitude, q.latitude, &age, &rise, &set));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VariedDatesAndSites);

void BM_CenturyAtOneSite(benchmark::State& state) {
  double age, rise, set;
  for (auto _ : state) {
    for (double date = 36526; date < 36526 + 36525; ++date) {
      benchmark::DoNotOptimize(SYUTUBOTU(date, 139.6917, 35.6895, &age, &rise, &set));
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 36525);
}
BENCHMARK(BM_CenturyAtOneSite)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
