// The fast path's kernel on SSE2, which every x86-64 processor and every processor the 32-bit
// library runs on has (elsewhere, on plain doubles).
#define TAVREL_FAST_ISA sse2
#include "fast/sun_kernel.inc"
