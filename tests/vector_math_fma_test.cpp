// The vector functions as the AVX2 and FMA build of the fast path compiles them
// (vector_math_avx2_lanes.cpp, the executable's only unit built for AVX2). This unit is built
// for the baseline and asks the processor first: where it lacks AVX2 or FMA, as the library then
// runs the SSE2 kernel, the tests are skipped rather than run into an illegal instruction.
#include "vector_math_check.h"

namespace {

bool processorHasAvx2AndFma() {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
  return false;
#endif
}

// Null where the processor lacks them; vectorMathLanes() itself is AVX2 code, so it is not
// called before the processor is asked.
const VectorMathLanes* avx2Lanes() {
  if (!processorHasAvx2AndFma()) return nullptr;
  static const VectorMathLanes lanes = tavrel::fast::avx2::vectorMathLanes();
  return &lanes;
}

// The same functions as the AVX-512F kernel's unit compiles them (vector_math_avx512_lanes.cpp),
// where the processor has that too.
const VectorMathLanes* avx512Lanes() {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
  if (!processorHasAvx2AndFma() || !__builtin_cpu_supports("avx512f")) return nullptr;
  static const VectorMathLanes lanes = tavrel::fast::avx512::vectorMathLanes();
  return &lanes;
#else
  return nullptr;
#endif
}

}  // namespace

TAVREL_VECTOR_MATH_TESTS(VectorMathFma, avx2Lanes())
TAVREL_VECTOR_MATH_TESTS(VectorMathAvx512, avx512Lanes())

// The four-lane functions the batches use give each lane exactly what two lanes give.
TEST(VectorMathFma, FourLanesAsTwo) {
  using namespace vector_math_check;
  const VectorMathLanes* f = avx2Lanes();
  if (f == nullptr) GTEST_SKIP() << NoLanesReason;
  ASSERT_NE(f->sinCos4, nullptr);
  const std::vector<double> xs = sinCosArguments();
  for (std::size_t i = 0; i + 3 < xs.size(); i += 4) {
    double s[4], c[4], a[4], s2[4], c2[4], a2[4];
    f->sinCos4(&xs[i], s, c);
    f->atan4(&xs[i], a);
    for (int h = 0; h < 4; h += 2) {
      f->sinCos2(&xs[i + h], s2 + h, c2 + h);
      f->atan2(&xs[i + h], a2 + h);
    }
    for (int k = 0; k < 4; ++k) {
      ASSERT_EQ(s[k], s2[k]) << xs[i + k];
      ASSERT_EQ(c[k], c2[k]) << xs[i + k];
      ASSERT_EQ(a[k], a2[k]) << xs[i + k];
    }
  }
}
