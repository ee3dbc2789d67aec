// The fast path's kernel on AVX-512F with fused multiply-adds, built for that instruction set
// alone and called only where the processor has it. Up to four days go through one eight-lane
// group.
#define TAVREL_FAST_ISA avx512
#include "fast/sun_kernel.inc"
