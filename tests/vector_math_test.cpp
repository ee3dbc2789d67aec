// The vector functions as the baseline (SSE2) build of the fast path compiles them.
#define TAVREL_FAST_ISA sse2
#include "vector_math_check.h"

TAVREL_VECTOR_MATH_TESTS(VectorMath)
