// The baseline (SSE2) build of the vector functions, for vector_math_test.cpp.
#define TAVREL_FAST_ISA sse2
#include "vector_math_lanes.inc"
