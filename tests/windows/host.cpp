// A Windows host program for Tavrel32.dll: loads it as VBA, VB6, Delphi or .NET hosts do, checks
// the binary interface, and requires the Linux build's bits for the shared table and a spread of
// queries, in the floating-point states real hosts run with and on several threads at once.
// Prints "N passed, M failed".
#include <windows.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "day_cases.h"
#include "fp_state.h"
#include "golden/golden_file.h"

namespace {

typedef int(__stdcall* SyutubotuFn)(double, double, double, double*, double*, double*);
typedef int(__stdcall* DaysFn)(int, const double*, const double*, const double*, int, double*,
                               double*, double*, int*);

int passed = 0;
int failed = 0;

void check(bool ok, const char* what, const char* detail = "") {
  if (ok) {
    ++passed;
  } else {
    ++failed;
    std::printf("FAILED: %s %s\n", what, detail);
  }
}

// Export directory of the loaded module: exactly two functions and two names (SYUTUBOTU at
// ordinal 1, tavrel32_days at 2), ordinal base 1.
void checkExportTable(HMODULE module) {
  const BYTE* base = reinterpret_cast<const BYTE*>(module);
  const IMAGE_DOS_HEADER* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const IMAGE_NT_HEADERS* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  const IMAGE_EXPORT_DIRECTORY* exports =
      reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
  check(exports->NumberOfFunctions == 2, "export table holds exactly two functions");
  check(exports->NumberOfNames == 2, "export table holds exactly two names");
  check(exports->Base == 1, "ordinal base is 1");
  const DWORD* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
  check(exports->NumberOfNames == 2 &&
            std::strcmp(reinterpret_cast<const char*>(base + names[0]), "SYUTUBOTU") == 0 &&
            std::strcmp(reinterpret_cast<const char*>(base + names[1]), "tavrel32_days") == 0,
        "the exported names are SYUTUBOTU and tavrel32_days, undecorated");
}

#if defined(__i386__)
// The nine argument dwords and the function, laid out for one asm block.
struct StdcallFrame {
  std::uint32_t args[9];  // date, longitude, latitude (two dwords each), then three pointers
  void* fn;
};

// Pushes the arguments and calls in one asm block, `misalign` bytes below a saved stack pointer.
// Returns how far the stack pointer after the call lies from where it was before the pushes:
// 0 when the callee pops its 36 bytes (standard call), -36 when it leaves them (cdecl).
int stackDriftOfCall(StdcallFrame& f, int misalign, int* result) {
  // The callee may change eax, ecx and edx; esi and edi keep the stack pointers across it.
  int drift;
  int r;
  __asm__ volatile(
      "mov %%esp, %%esi\n\t"
      "sub %[mis], %%esp\n\t"
      "mov %%esp, %%edi\n\t"
      "push 32(%[f])\n\t"
      "push 28(%[f])\n\t"
      "push 24(%[f])\n\t"
      "push 20(%[f])\n\t"
      "push 16(%[f])\n\t"
      "push 12(%[f])\n\t"
      "push 8(%[f])\n\t"
      "push 4(%[f])\n\t"
      "push 0(%[f])\n\t"
      "call *36(%[f])\n\t"
      "mov %%esp, %%ecx\n\t"
      "sub %%edi, %%ecx\n\t"
      "mov %%esi, %%esp\n\t"
      : "=a"(r), "=c"(drift), [mis] "+d"(misalign)  // the call clobbers edx
      : [f] "b"(&f)
      : "esi", "edi", "memory", "cc", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6",
        "xmm7");
  *result = r;
  return drift;
}

// Calls `f` at misalignments 0, 4, 8 and 12: the callee must pop exactly its 36 bytes, and
// `worked(result)` must hold of each call.
template <class Worked>
void checkRawCalls(StdcallFrame& f, const char* name, Worked worked) {
  for (int misalign = 0; misalign < 16; misalign += 4) {
    int result = -1;
    const int drift = stackDriftOfCall(f, misalign, &result);
    char detail[96];
    std::snprintf(detail, sizeof detail, "%s (misaligned by %d: drift %d)", name, misalign, drift);
    check(drift == 0, "the callee pops exactly 36 bytes", detail);
    check(worked(result), "a call through raw pushes gives the worked day", detail);
  }
}

void checkCalleePops(SyutubotuFn fn) {
  double out[3] = {Kept, Kept, Kept};
  const double in[3] = {36526.0, 0.0, 0.0};
  StdcallFrame f;
  std::memcpy(f.args, in, sizeof in);
  f.args[6] = reinterpret_cast<std::uint32_t>(&out[0]);
  f.args[7] = reinterpret_cast<std::uint32_t>(&out[1]);
  f.args[8] = reinterpret_cast<std::uint32_t>(&out[2]);
  f.fn = reinterpret_cast<void*>(fn);
  checkRawCalls(f, "SYUTUBOTU", [&](int result) {
    return result == 1 && out[0] == 24.0 && out[1] == 6.52 && out[2] == 16.38;
  });
}

// tavrel32_days through raw pushes: nine dwords too (count, three arrays, the site count, four
// arrays).
void checkDaysCalleePops(DaysFn fn) {
  const double date = 36526.0, lon = 0.0, lat = 0.0;
  double out[3] = {Kept, Kept, Kept};
  int dayResult = -1;
  StdcallFrame f;
  const void* args[9] = {reinterpret_cast<const void*>(1), &date, &lon, &lat,
                         reinterpret_cast<const void*>(1), &out[0], &out[1], &out[2], &dayResult};
  for (int k = 0; k < 9; ++k) f.args[k] = reinterpret_cast<std::uint32_t>(args[k]);
  f.fn = reinterpret_cast<void*>(fn);
  checkRawCalls(f, "tavrel32_days", [&](int result) {
    return result == 1 && dayResult == 1 && out[0] == 24.0 && out[1] == 6.52 && out[2] == 16.38;
  });
}
#endif

// What the Linux build gives for one query.
struct Expected {
  int result;
  std::uint64_t age, rise, set;
};

std::vector<Expected> linuxResults;

// An unsigned number in `base` 10 or 16 after optional spaces; advances `p` past it.
bool parseNumber(const char*& p, int base, std::uint64_t& v) {
  while (*p == ' ') ++p;
  v = 0;
  int digits = 0;
  for (;; ++p, ++digits) {
    const int c = std::tolower(static_cast<unsigned char>(*p));
    const int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : 99;
    if (d >= base) break;
    v = v * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
  }
  return digits > 0;
}

// Reads the lines "index result moonAge sunrise sunset" that the Linux build wrote.
bool readLinuxResults(const char* path) {
  std::FILE* f = std::fopen(path, "r");
  if (f == nullptr) return false;
  char line[256];
  while (std::fgets(line, sizeof line, f) != nullptr) {
    const char* p = line;
    std::uint64_t index, result;
    Expected e;
    if (!parseNumber(p, 10, index) || !parseNumber(p, 10, result) || !parseNumber(p, 16, e.age) ||
        !parseNumber(p, 16, e.rise) || !parseNumber(p, 16, e.set) ||
        index != linuxResults.size()) {
      std::fclose(f);
      return false;
    }
    e.result = static_cast<int>(result);
    linuxResults.push_back(e);
  }
  std::fclose(f);
  return linuxResults.size() == static_cast<std::size_t>(SharedQueryCount);
}

// Runs every query in one host state; returns the number of mismatches, and prints them when
// `report` is set.
int runQueries(SyutubotuFn fn, const HostFpState& state, bool report) {
  int mismatches = 0;
  for (int i = 0; i < SharedQueryCount; ++i) {
    const Query q = sharedQuery(i);
    double age = Kept, rise = Kept, set = Kept;
    FpRegs before, after;
    const int result = callAsHost(state.regs, before, after, [&] {
      return fn(q.date, q.longitude, q.latitude, &age, &rise, &set);
    });
    const Expected& e = linuxResults[static_cast<std::size_t>(i)];
    const bool same = result == e.result && bitsOf(age) == e.age && bitsOf(rise) == e.rise &&
                      bitsOf(set) == e.set;
    const bool restored = after == before;
    if (!same || !restored) {
      ++mismatches;
      if (report) {
        std::printf("  %s (#%d) in %s: result %d age %.17g rise %.17g set %.17g; cw %04x->%04x "
                    "sw %04x->%04x mxcsr %08x->%08x\n",
                    q.name, i, state.name, result, age, rise, set, before.control,
                    after.control, before.status, after.status,
                    static_cast<unsigned>(before.mxcsr), static_cast<unsigned>(after.mxcsr));
      }
    }
  }
  return mismatches;
}

// Every query in one tavrel32_days call (a site per day) in one host state, the outputs
// pre-filled with the sentinel; then a run of days at one site, day for day against SYUTUBOTU.
// Returns the number of mismatches.
int runDays(DaysFn days, SyutubotuFn fn, const HostFpState& state) {
  const int n = SharedQueryCount;
  std::vector<double> dates(n), lons(n), lats(n), ages(n, Kept), rises(n, Kept), sets(n, Kept);
  std::vector<int> results(n, -1);
  int expectedSucceeded = 0;
  for (int i = 0; i < n; ++i) {
    const Query q = sharedQuery(i);
    dates[i] = q.date, lons[i] = q.longitude, lats[i] = q.latitude;
    expectedSucceeded += linuxResults[static_cast<std::size_t>(i)].result;
  }
  FpRegs before, after;
  int succeeded = callAsHost(state.regs, before, after, [&] {
    return days(n, dates.data(), lons.data(), lats.data(), n, ages.data(), rises.data(),
                sets.data(), results.data());
  });
  int mismatches = succeeded == expectedSucceeded && after == before ? 0 : 1;
  for (int i = 0; i < n; ++i) {
    const Expected& e = linuxResults[static_cast<std::size_t>(i)];
    if (results[i] != e.result || bitsOf(ages[i]) != e.age || bitsOf(rises[i]) != e.rise ||
        bitsOf(sets[i]) != e.set) {
      if (++mismatches <= 5) {
        std::printf("  tavrel32_days #%d in %s: result %d age %.17g rise %.17g set %.17g\n", i,
                    state.name, results[i], ages[i], rises[i], sets[i]);
      }
    }
  }
  // Two years at a far northern site, polar days and nights included, and the default site.
  const int span = 731;
  const double sites[2][2] = {{18.95, 69.65}, {0.0, 0.0}};
  for (const double* site : sites) {
    std::vector<double> runDates(span), runAges(span, Kept), runRises(span, Kept),
        runSets(span, Kept);
    std::vector<int> runResults(span, -1);
    for (int i = 0; i < span; ++i) runDates[i] = 43831 + i;
    succeeded = callAsHost(state.regs, before, after, [&] {
      return days(span, runDates.data(), &site[0], &site[1], 1, runAges.data(),
                  runRises.data(), runSets.data(), runResults.data());
    });
    int expected = 0;
    for (int i = 0; i < span; ++i) {
      double out[3] = {Kept, Kept, Kept};
      const int r = fn(runDates[i], site[0], site[1], &out[0], &out[1], &out[2]);
      expected += r;
      if (r != runResults[i] || bitsOf(out[0]) != bitsOf(runAges[i]) ||
          bitsOf(out[1]) != bitsOf(runRises[i]) || bitsOf(out[2]) != bitsOf(runSets[i])) {
        ++mismatches;
      }
    }
    if (succeeded != expected || !(after == before)) ++mismatches;
  }
  return mismatches;
}

// Every pinned bit of the committed golden file, in a 53-bit host state (as most hosts call):
// a fault that moved every build alike would still show here.
void checkGolden(SyutubotuFn fn, const char* path) {
  std::vector<GoldenEntry> entries;
  std::string processor;
  if (!readGoldenFile(path, entries, processor)) {
    check(false, "the golden file can be read", path);
    return;
  }
  int stateCount = 0;
  const HostFpState* states = hostFpStates(&stateCount);
  const HostFpState& host = states[stateCount > 1 ? 1 : 0];
  int differences = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const GoldenEntry& g = entries[i];
    double out[3] = {Kept, Kept, Kept};
    FpRegs before, after;
    const int result = callAsHost(host.regs, before, after, [&] {
      return fn(g.date, g.longitude, g.latitude, &out[0], &out[1], &out[2]);
    });
    bool same = result == g.result;
    for (int k = 0; k < 3; ++k) {
      same = same && (g.outputs[k].pinned() ? bitsOf(out[k]) == g.outputs[k].bits : out[k] != Kept);
    }
    if (!same && ++differences <= 20) {
      std::printf("  golden #%u: this DLL gives %d %.17g %.17g %.17g; the file has %s\n",
                  static_cast<unsigned>(i), result, out[0], out[1], out[2],
                  formatGoldenEntry(g).c_str());
    }
  }
  char detail[200];
  std::snprintf(detail, sizeof detail, "(%d differences; file made on %s)", differences,
                processor.c_str());
  check(differences == 0, "every entry gives the golden file's pinned bits", detail);
}

// The version resource hosts and users see in the file's properties.
void checkVersionResource(HMODULE module) {
  char path[MAX_PATH];
  GetModuleFileNameA(module, path, sizeof path);
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(path, &ignored);
  check(size > 0, "the DLL carries a version resource");
  if (size == 0) return;
  std::vector<char> info(size);
  GetFileVersionInfoA(path, 0, size, info.data());
  auto value = [&](const char* name) {
    char key[96];
    std::snprintf(key, sizeof key, "\\StringFileInfo\\040904B0\\%s", name);
    void* text = nullptr;
    UINT length = 0;
    return VerQueryValueA(info.data(), key, &text, &length) && text != nullptr
               ? std::string(static_cast<const char*>(text))
               : std::string();
  };
  check(value("ProductName") == "Tavrel32", "product name Tavrel32");
  check(value("FileVersion") == TAVREL32_VERSION, "file version", value("FileVersion").c_str());
  check(value("FileDescription").find("sunrise and sunset") != std::string::npos,
        "a description");
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  check(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length) &&
            fixed != nullptr && fixed->dwFileType == VFT_DLL,
        "the fixed version block names a DLL");
}

struct ThreadJob {
  SyutubotuFn fn;
  const HostFpState* state;
  int rounds;
  int mismatches;
};

DWORD WINAPI threadMain(LPVOID p) {
  ThreadJob* job = static_cast<ThreadJob*>(p);
  for (int i = 0; i < job->rounds; ++i) job->mismatches += runQueries(job->fn, *job->state, false);
  return 0;
}

void checkThreads(SyutubotuFn fn) {
  int stateCount = 0;
  const HostFpState* states = hostFpStates(&stateCount);
  HANDLE threads[16];
  ThreadJob jobs[16];
  const int n = stateCount < 16 ? stateCount : 16;
  for (int i = 0; i < n; ++i) {
    jobs[i] = {fn, &states[i], 3, 0};
    threads[i] = CreateThread(nullptr, 0, threadMain, &jobs[i], 0, nullptr);
    check(threads[i] != nullptr, "thread starts");
  }
  WaitForMultipleObjects(n, threads, TRUE, INFINITE);
  for (int i = 0; i < n; ++i) {
    CloseHandle(threads[i]);
    check(jobs[i].mismatches == 0, "concurrent calls give the table's bits in state",
          states[i].name);
  }
}

}  // namespace

// Usage: tavrel32_host LINUX-RESULTS GOLDEN: the file the Linux build's tavrel32_linux_results
// wrote, and the committed golden file.
int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);  // every line reaches the log, even before a crash
  if (argc < 2 || !readLinuxResults(argv[1])) {
    std::printf("cannot read the Linux build's results from %s\n0 passed, 1 failed\n",
                argc < 2 ? "(no file given)" : argv[1]);
    return 1;
  }
  HMODULE module = LoadLibraryA("Tavrel32.dll");
  check(module != nullptr, "LoadLibrary finds Tavrel32.dll");
  if (module == nullptr) {
    std::printf("%d passed, %d failed\n", passed, failed);
    return 1;
  }
  FARPROC byName = GetProcAddress(module, "SYUTUBOTU");
  FARPROC byOrdinal = GetProcAddress(module, MAKEINTRESOURCEA(1));
  check(byName != nullptr, "SYUTUBOTU is found by name");
  check(byName == byOrdinal, "ordinal 1 is SYUTUBOTU");
  check(GetProcAddress(module, "SYUTUBOTU@36") == nullptr, "no decorated name is exported");
  FARPROC daysByName = GetProcAddress(module, "tavrel32_days");
  check(daysByName != nullptr, "tavrel32_days is found by name");
  check(daysByName == GetProcAddress(module, MAKEINTRESOURCEA(2)), "ordinal 2 is tavrel32_days");
  check(GetProcAddress(module, "tavrel32_days@36") == nullptr,
        "tavrel32_days has no decorated name");
  checkExportTable(module);
  checkVersionResource(module);
  SyutubotuFn fn = reinterpret_cast<SyutubotuFn>(reinterpret_cast<void*>(byName));

  DaysFn days = reinterpret_cast<DaysFn>(reinterpret_cast<void*>(daysByName));

#if defined(__i386__)
  checkCalleePops(fn);
  if (days != nullptr) checkDaysCalleePops(days);
#endif

  int stateCount = 0;
  const HostFpState* states = hostFpStates(&stateCount);
  for (int s = 0; s < stateCount; ++s) {
    check(runQueries(fn, states[s], true) == 0, "every query gives the Linux build's bits in state",
          states[s].name);
  }
  for (int s = 0; days != nullptr && s < stateCount; ++s) {
    check(runDays(days, fn, states[s]) == 0,
          "tavrel32_days gives SYUTUBOTU's bits day for day in state", states[s].name);
  }
  checkThreads(fn);
  if (argc > 2) checkGolden(fn, argv[2]);
  check(argc > 2, "the golden file is given");

  std::printf("%s: %d passed, %d failed\n", sizeof(void*) == 4 ? "x86" : "x64", passed, failed);
  return failed == 0 ? 0 : 1;
}
