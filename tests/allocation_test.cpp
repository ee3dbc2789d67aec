// A call allocates nothing: malloc and friends are counted around it. The executable's own
// malloc takes precedence over libc's for every module, the shared library included.
#include "tavrel32.h"

#include "day_cases.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);

namespace {
std::atomic<long> allocations{0};
}

void* malloc(std::size_t n) {
  ++allocations;
  return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) {
  ++allocations;
  return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) {
  ++allocations;
  return __libc_realloc(p, n);
}
void* memalign(std::size_t alignment, std::size_t n) {
  ++allocations;
  return __libc_memalign(alignment, n);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t n) {
  ++allocations;
  *out = __libc_memalign(alignment, n);
  return *out == nullptr ? 12 : 0;  // ENOMEM
}
void* aligned_alloc(std::size_t alignment, std::size_t n) {
  ++allocations;
  return __libc_memalign(alignment, n);
}
}

namespace {

TEST(Allocation, CountsAnAllocationWhenOneHappens) {
  const long before = allocations.load();
  void* volatile p = malloc(16);
  free(p);
  EXPECT_EQ(allocations.load() - before, 1);
}

TEST(Allocation, NoCallAllocates) {
  long during = 0;
  for (int round = 0; round < 2; ++round) {  // the first round also covers lazy binding
    for (const DayCase& c : DayCases) {
      double age = Kept, rise = Kept, set = Kept;
      const long before = allocations.load();
      const int result = SYUTUBOTU(c.date, c.longitude, c.latitude, &age, &rise, &set);
      during += allocations.load() - before;
      ASSERT_EQ(result, c.result) << c.name;
    }
  }
  EXPECT_EQ(during, 0);
}

}  // namespace
