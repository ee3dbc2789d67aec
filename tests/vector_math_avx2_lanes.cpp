// The AVX2 and FMA build of the vector functions, for vector_math_fma_test.cpp: the only unit of
// that executable built for AVX2, and called only where the processor has it.
#define TAVREL_FAST_ISA avx2
#include "vector_math_lanes.inc"
