// The vector functions as the baseline (SSE2) build of the fast path compiles them.
#include "vector_math_check.h"

namespace {
const VectorMathLanes Sse2Lanes = tavrel::fast::sse2::vectorMathLanes();
}  // namespace

TAVREL_VECTOR_MATH_TESTS(VectorMath, &Sse2Lanes)
