// The Earth's slowly changing orbital elements in double on lanes: the definition's polynomials
// in the tropical centuries (earthOrbit), in its order, with its constants rounded once to
// double. Compiled into each kernel unit's instruction-set namespace, as the vector functions.
#pragma once

#include "fast/simd.h"

namespace tavrel {
namespace fast {
namespace TAVREL_FAST_ISA {

template <class L>
struct LaneElements {
  L e, omega, node, incl;
  // At least S, the sum over the four polynomials of the magnitudes of their terms: each
  // element lies within 9u of its own sum of the definition's value at the same instant
  // (docs/fast-path.md, "The Sun's place").
  L terms;
};

// An extended constant of the definition rounded once to double.
constexpr double rounded(long double c) { return static_cast<double>(c); }

// `T`: the definition's tropical centuries rounded once to double.
template <class L>
inline LaneElements<L> slowElementsOnLanes(L T) {
  const L T2 = T * T;
  LaneElements<L> out;
  out.e = L(rounded(0.01673012L)) - L(rounded(4.192e-5L)) * T - L(rounded(1.3e-7L)) * T2;
  out.omega =
      L(rounded(0.0097864L)) * T + L(rounded(-1.262568078L)) + L(rounded(2.55497e-6L)) * T2;
  out.node =
      L(rounded(3.044140013L)) - L(rounded(0.00421225519L)) * T + L(rounded(2.0847e-7L)) * T2;
  out.incl = L(rounded(0.00022713521L)) * T - L(rounded(2.618e-7L)) * T2;
  // The magnitudes of the coefficients of each power of T, summed over the four (rounded up).
  const L terms0 = 4.3235, terms1 = 0.014268, terms2 = 3.1553e-6;
  out.terms = terms0 + terms1 * absOf(T) + terms2 * T2;
  return out;
}

}  // namespace TAVREL_FAST_ISA
}  // namespace fast
}  // namespace tavrel
