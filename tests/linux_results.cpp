// Writes what this build gives for the shared table and the spread of queries, one line each:
// "index result moonAge sunrise sunset" with the outputs as hexadecimal bits. The Windows test
// host requires the same lines from each DLL.
#include "tavrel32.h"

#include "day_cases.h"

#include <cstdio>

int main(int argc, char** argv) {
  std::FILE* out = argc > 1 ? std::fopen(argv[1], "w") : stdout;
  if (out == nullptr) return 1;
  for (int i = 0; i < SharedQueryCount; ++i) {
    const Query q = sharedQuery(i);
    double age = Kept, rise = Kept, set = Kept;
    const int result = SYUTUBOTU(q.date, q.longitude, q.latitude, &age, &rise, &set);
    std::fprintf(out, "%d %d %016llx %016llx %016llx\n", i, result,
                 static_cast<unsigned long long>(bitsOf(age)),
                 static_cast<unsigned long long>(bitsOf(rise)),
                 static_cast<unsigned long long>(bitsOf(set)));
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
