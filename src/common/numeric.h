// The numeric vocabulary every part of the computation shares: truncation, the circle constants
// and degrees per radian, all in extended precision.
#pragma once

#include "common/x87.h"

#ifdef __FAST_MATH__
#error "Tavrel32 must not be built with fast-math: its results are defined by exact IEEE rounding"
#endif

namespace tavrel {

// Degrees per radian, 180/π to extended precision.
constexpr long double DegPerRad = 57.29577951308232087665L;

// Circle literals to extended precision.
constexpr long double TwoPi = 6.283185307179586477L;
constexpr long double Pi = 3.1415926535897932385L;
constexpr long double InvTwoPi = 0.15915494309189533577L;  // 1/(2π)

// Integer part by truncation toward zero, as a floating value; keeps the sign (Int(-0.3) is -0).
// Every reduction in the library truncates: negative inputs give negative fractions, never floor.
inline long double Int(long double x) { return truncL(x); }

// Fractional part, x - Int(x): in (-1, 1), negative for negative x.
inline long double Frac(long double x) { return x - Int(x); }

}  // namespace tavrel
