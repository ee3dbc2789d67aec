// The fast path's kernel on AVX2 with fused multiply-adds, built for that instruction set alone
// and called only where the processor has it. Up to four days go through one eight-lane group
// (two registers of four lanes).
#define TAVREL_FAST_ISA avx2
#include "fast/sun_kernel.inc"
