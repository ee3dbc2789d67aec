// Writes what this build gives for the shared table and the spread of queries, one line each:
// "index result moonAge sunrise sunset" with the outputs as hexadecimal bits. The Windows test
// host requires the same lines from each DLL.
#include "tavrel32.h"

#include "day_cases.h"

#include <cstdio>

int main(int argc, char** argv) {
  std::FILE* out = argc > 1 ? std::fopen(argv[1], "w") : stdout;
  if (out == nullptr) return 1;
  int index = 0;
  auto write = [&](double date, double longitude, double latitude) {
    double age = Kept, rise = Kept, set = Kept;
    const int result = SYUTUBOTU(date, longitude, latitude, &age, &rise, &set);
    std::fprintf(out, "%d %d %016llx %016llx %016llx\n", index++, result,
                 static_cast<unsigned long long>(bitsOf(age)),
                 static_cast<unsigned long long>(bitsOf(rise)),
                 static_cast<unsigned long long>(bitsOf(set)));
  };
  for (const DayCase& c : DayCases) write(c.date, c.longitude, c.latitude);
  for (int i = 0; i < SpreadCount; ++i) {
    double date, longitude, latitude;
    spreadQuery(i, date, longitude, latitude);
    write(date, longitude, latitude);
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
