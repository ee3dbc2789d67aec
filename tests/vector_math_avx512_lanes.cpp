// The AVX-512F build of the vector functions, for vector_math_fma_test.cpp: built for that
// instruction set alone, and called only where the processor has it.
#define TAVREL_FAST_ISA avx512
#include "vector_math_lanes.inc"
