// ns per day over a few thousand varied dates and sites, and a century of days at one site as
// a bulk table would ask for them: the library as built (the double path, falling back to the
// extended one where it must), one SYUTUBOTU call a day and all days in tavrel32_days calls,
// beside the extended path alone, in one run; and, given another build of the shared library,
// that build's calls and days beside this one's.
#include "tavrel32.h"

#include "export/day_run.h"
#include "export/trace_day.h"
#include "fast/fast_sun.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <unistd.h>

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

std::vector<Query> centuryAtTokyo() {
  std::vector<Query> q;
  for (double date = 36526; date < 36526 + 36525; ++date) q.push_back({date, 139.6917, 35.6895});
  return q;
}

// Share of the queries on which the double path hands the call to the extended one.
double fallbackRate(const std::vector<Query>& queries) {
  int fellBack = 0;
  for (const Query& q : queries) {
    tavrel::FastTrace fast;
    if (tavrel::traceFastPath(q.date, q.longitude, q.latitude, fast) && !fast.accepted) {
      ++fellBack;
    }
  }
  return static_cast<double>(fellBack) / static_cast<double>(queries.size());
}

int extendedCall(const Query& q, double* age, double* rise, double* set) {
  return tavrel::definitionDay(q.date, q.longitude, q.latitude, age, rise, set);
}

// The exported functions' types, for a library loaded at run time.
using SyutubotuFn = int(TAVREL32_CALL*)(double, double, double, double*, double*, double*);
using DaysFn = int(TAVREL32_CALL*)(int, const double*, const double*, const double*, int,
                                   double*, double*, double*, int*);

// SYUTUBOTU as the shared library exports it, whose fast path runs on the kernel the processor
// gives; with --isa, this program's own copy of the same entry (runDay), whose kernel the flag
// chooses.
SyutubotuFn syutubotu = SYUTUBOTU;
DaysFn libraryDays = tavrel32_days;

int libraryCall(const Query& q, double* age, double* rise, double* set) {
  return syutubotu(q.date, q.longitude, q.latitude, age, rise, set);
}

template <int (*Call)(const Query&, double*, double*, double*)>
void BM_VariedDatesAndSites(benchmark::State& state) {
  const std::vector<Query> queries = variedQueries();
  double age, rise, set;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Call(queries[i++ & 4095], &age, &rise, &set));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
  if (Call == libraryCall) state.counters["fallback_rate"] = fallbackRate(queries);
}
BENCHMARK_TEMPLATE(BM_VariedDatesAndSites, libraryCall)->Name("VariedDatesAndSites/library");
BENCHMARK_TEMPLATE(BM_VariedDatesAndSites, extendedCall)->Name("VariedDatesAndSites/extended");

// The queries through tavrel32_days (or `days`, another build's), a batch of `BatchDays` at a
// time (a site per day).
constexpr std::size_t BatchDays = 4096;
void daysOf(const std::vector<Query>& queries, benchmark::State& state,
            DaysFn days = nullptr) {
  if (days == nullptr) days = libraryDays;
  std::vector<double> dates, lons, lats;
  for (const Query& q : queries) {
    dates.push_back(q.date), lons.push_back(q.longitude), lats.push_back(q.latitude);
  }
  const std::size_t n = queries.size();
  std::vector<double> ages(n), rises(n), sets(n);
  std::vector<int> results(n);
  for (auto _ : state) {
    for (std::size_t first = 0; first < n; first += BatchDays) {
      const int count = static_cast<int>(std::min(BatchDays, n - first));
      benchmark::DoNotOptimize(days(count, &dates[first], &lons[first], &lats[first], count,
                                    &ages[first], &rises[first], &sets[first], &results[first]));
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(n));
}

void BM_VariedDays(benchmark::State& state) { daysOf(variedQueries(), state); }
BENCHMARK(BM_VariedDays)->Name("VariedDatesAndSites/days");

void BM_CenturyDays(benchmark::State& state) { daysOf(centuryAtTokyo(), state); }
BENCHMARK(BM_CenturyDays)->Name("CenturyAtTokyo/days")->Unit(benchmark::kMillisecond);

template <int (*Call)(const Query&, double*, double*, double*)>
void BM_CenturyAtTokyo(benchmark::State& state) {
  const std::vector<Query> queries = centuryAtTokyo();
  double age, rise, set;
  for (auto _ : state) {
    for (const Query& q : queries) benchmark::DoNotOptimize(Call(q, &age, &rise, &set));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(queries.size()));
  if (Call == libraryCall) state.counters["fallback_rate"] = fallbackRate(queries);
}
BENCHMARK_TEMPLATE(BM_CenturyAtTokyo, libraryCall)
    ->Name("CenturyAtTokyo/library")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_CenturyAtTokyo, extendedCall)
    ->Name("CenturyAtTokyo/extended")
    ->Unit(benchmark::kMillisecond);

// Another build of the shared library, loaded into a namespace of its own (it has the same
// soname and symbols as the one this program links): its calls and days beside this build's,
// as "<workload>/baseline_library" and "<workload>/baseline_days". False if it cannot be loaded.
bool registerBaselineLibrary(const std::string& path) {
  void* handle = dlmopen(LM_ID_NEWLM, path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), dlerror());
    return false;
  }
  const auto call = reinterpret_cast<SyutubotuFn>(dlsym(handle, "SYUTUBOTU"));
  const auto days = reinterpret_cast<DaysFn>(dlsym(handle, "tavrel32_days"));
  if (call == nullptr || days == nullptr) {
    std::fprintf(stderr, "%s lacks SYUTUBOTU or tavrel32_days\n", path.c_str());
    return false;
  }
  benchmark::RegisterBenchmark("VariedDatesAndSites/baseline_library",
                               [call](benchmark::State& s) {
    const std::vector<Query> queries = variedQueries();
    double age, rise, set;
    std::size_t i = 0;
    for (auto _ : s) {
      const Query& q = queries[i++ & 4095];
      benchmark::DoNotOptimize(call(q.date, q.longitude, q.latitude, &age, &rise, &set));
      benchmark::ClobberMemory();
    }
    s.SetItemsProcessed(s.iterations());
  });
  benchmark::RegisterBenchmark("VariedDatesAndSites/baseline_days",
                               [days](benchmark::State& s) {
    daysOf(variedQueries(), s, days);
  });
  benchmark::RegisterBenchmark("CenturyAtTokyo/baseline_days",
                               [days](benchmark::State& s) {
    daysOf(centuryAtTokyo(), s, days);
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("CenturyAtTokyo/baseline_library",
                               [call](benchmark::State& s) {
    const std::vector<Query> queries = centuryAtTokyo();
    double age, rise, set;
    for (auto _ : s) {
      for (const Query& q : queries) {
        benchmark::DoNotOptimize(call(q.date, q.longitude, q.latitude, &age, &rise, &set));
      }
      benchmark::ClobberMemory();
    }
    s.SetItemsProcessed(s.iterations() * static_cast<long>(queries.size()));
  })->Unit(benchmark::kMillisecond);
  return true;
}

// The console report, then the ratios of each workload's times per day, from the medians when
// the run is repeated: the extended path alone against the library (one call a day, and the days
// in batches), and a baseline tool against the new one.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Colour on a terminal only, as the default report has it.
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const std::string& name = run.run_name.function_name;  // "<workload>/<path>"
      const std::size_t slash = name.rfind('/');
      if (slash == std::string::npos || run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type != Run::RT_Iteration && !median) continue;
      // Seconds per day, whatever a workload's iteration holds.
      const auto items = run.counters.find("items_per_second");
      if (items == run.counters.end() || !(items->second.value > 0)) continue;
      Times& t = times_[name.substr(0, slash)];
      t.perDay[name.substr(slash + 1)] = 1 / items->second.value;
      t.median = t.median || median;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [workload, t] : times_) {
      const char* how = t.median ? "medians" : "one repetition";
      auto ratio = [&](const char* slow, const char* fast, const char* text) {
        const auto a = t.perDay.find(slow), b = t.perDay.find(fast);
        if (a != t.perDay.end() && b != t.perDay.end()) {
          std::printf("%s: %s = %.2f (%s)\n", workload.c_str(), text, a->second / b->second, how);
        }
      };
      ratio("extended", "library", "extended path alone / library");
      ratio("extended", "days", "extended path alone / library's days in batches");
      ratio("baseline", "new", "baseline tool / this tool");
      ratio("baseline_library", "library", "baseline library's calls / this library's");
      ratio("baseline_days", "days", "baseline library's days / this library's");
    }
  }

 private:
  struct Times {
    std::map<std::string, double> perDay;
    bool median = false;
  };
  std::map<std::string, Times> times_;
};

// The tool as a process writing a century at Tokyo as CSV: `tool` is a tavrel executable.
void BM_ToolCentury(benchmark::State& state, const std::string& tool) {
  const std::string command =
      tool + " 2000-01-01..2099-12-31 --lon 139.6917 --lat 35.6895 --csv > /dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError(("failed: " + command).c_str());
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * 36525);
}

// Takes "--name=value" out of the arguments; empty if absent.
std::string takeFlag(int& argc, char** argv, const std::string& name) {
  const std::string prefix = "--" + name + "=";
  std::string value;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]).compare(0, prefix.size(), prefix) == 0) {
      value = argv[i] + prefix.size();
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  return value;
}

}  // namespace

// Besides Google Benchmark's flags:
//   --isa=sse2|avx2|avx512 the fast path's instruction set (default: what the processor has);
//                          the library's calls and days are then this program's own copy of
//                          them, on that set
//   --tool=PATH --baseline_tool=PATH
//                          also time two tavrel executables side by side, "ToolCentury/new" and
//                          "ToolCentury/baseline" (bench/compare_tool.sh builds a baseline)
//   --baseline_library=PATH
//                          also time another build of libTavrel32.so (an earlier revision's)
//                          beside this one: its calls and its days
int main(int argc, char** argv) {
  const std::string isa = takeFlag(argc, argv, "isa");
  tavrel::FastIsa named;
  if (!isa.empty()) {
    if (!(tavrel::fastIsaNamed(isa.c_str(), named) && tavrel::useFastIsa(named))) {
      std::fprintf(stderr, "no %s kernel on this processor or in this build\n", isa.c_str());
      return 1;
    }
    syutubotu = tavrel::runDay;
    libraryDays = tavrel::runDays;
  }
  const std::string tool = takeFlag(argc, argv, "tool");
  const std::string baseline = takeFlag(argc, argv, "baseline_tool");
  const std::string baselineLibrary = takeFlag(argc, argv, "baseline_library");
  if (!baselineLibrary.empty() && !registerBaselineLibrary(baselineLibrary)) return 1;
  if (!tool.empty() && !baseline.empty()) {
    // A process's time is not this process's CPU time: wall-clock time for both.
    benchmark::RegisterBenchmark("ToolCentury/new", BM_ToolCentury, tool)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("ToolCentury/baseline", BM_ToolCentury, baseline)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::printf("fast path on %s\n", tavrel::fastIsaName(tavrel::fastIsa()));
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
