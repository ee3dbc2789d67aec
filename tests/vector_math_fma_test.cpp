// The vector functions as the AVX2 and FMA build of the fast path compiles them. A unit of its
// own executable, built for that instruction set; it runs only where the processor has it.
#define TAVREL_FAST_ISA avx2
#include "vector_math_check.h"

TAVREL_VECTOR_MATH_TESTS(VectorMathFma)

// The four-lane functions the batches use give each lane exactly what two lanes give.
TEST(VectorMathFma, FourLanesAsTwo) {
  using namespace tavrel::fast::avx2;
  const std::vector<double> xs = sinCosArguments();
  for (std::size_t i = 0; i + 3 < xs.size(); i += 4) {
    Lanes4 s4, c4;
    sinCosOf(Lanes4::load(&xs[i]), s4, c4);
    double s[4], c[4], a[4], s2[4], c2[4], a2[4];
    s4.store(s);
    c4.store(c);
    atanOf(Lanes4::load(&xs[i])).store(a);
    for (int h = 0; h < 4; h += 2) {
      Lanes2 sl, cl;
      sinCosOf(Lanes2::load(&xs[i + h]), sl, cl);
      sl.store(s2 + h);
      cl.store(c2 + h);
      atanOf(Lanes2::load(&xs[i + h])).store(a2 + h);
    }
    for (int k = 0; k < 4; ++k) {
      ASSERT_EQ(s[k], s2[k]) << xs[i + k];
      ASSERT_EQ(c[k], c2[k]) << xs[i + k];
      ASSERT_EQ(a[k], a2[k]) << xs[i + k];
    }
  }
}
