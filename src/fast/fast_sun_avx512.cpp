// The fast path's kernel on AVX-512F with fused multiply-adds, built for that instruction set
// alone and called only where the processor has it. Up to eight days go through one group of
// sixteen lanes (two registers of eight).
#define TAVREL_FAST_ISA avx512
#include "fast/sun_kernel.inc"
