// Whether the compiler takes GCC-style inline assembly for the x87 unit and SSE: GCC or clang on
// x86 or x86-64. There the library runs the x87 instructions itself and sets and reads the
// floating-point control and status registers directly; elsewhere it uses the standard library.
#pragma once

#if (defined(__i386__) || defined(__x86_64__)) && (defined(__GNUC__) || defined(__clang__))
#define TAVREL32_X87_ASM 1
#else
#define TAVREL32_X87_ASM 0
#endif
