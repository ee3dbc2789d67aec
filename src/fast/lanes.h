// Two lanes of double arithmetic, so that the fast path can run the sunrise and the sunset
// searches side by side: each operation is done for both lanes, one after the other, and the
// two independent chains of sines and arc tangents overlap in the processor. A decision selects
// per lane with `where` rather than branching.
#pragma once

#include <cmath>

namespace tavrel {

struct LaneMask {
  bool v[2];
};

struct Lanes {
  double v[2];
  Lanes() = default;
  Lanes(double x) : v{x, x} {}  // NOLINT: a constant for both lanes
  Lanes(double a, double b) : v{a, b} {}
};

inline Lanes operator-(const Lanes& a) { return {-a.v[0], -a.v[1]}; }
#define TAVREL_LANE_OPERATOR(op)                                               \
  inline Lanes operator op(const Lanes& a, const Lanes& b) {                   \
    return {a.v[0] op b.v[0], a.v[1] op b.v[1]};                               \
  }
TAVREL_LANE_OPERATOR(+)
TAVREL_LANE_OPERATOR(-)
TAVREL_LANE_OPERATOR(*)
TAVREL_LANE_OPERATOR(/)
#undef TAVREL_LANE_OPERATOR
#define TAVREL_LANE_COMPARISON(op)                                             \
  inline LaneMask operator op(const Lanes& a, const Lanes& b) {                \
    return {{a.v[0] op b.v[0], a.v[1] op b.v[1]}};                             \
  }
TAVREL_LANE_COMPARISON(<)
TAVREL_LANE_COMPARISON(>)
TAVREL_LANE_COMPARISON(>=)
#undef TAVREL_LANE_COMPARISON

inline LaneMask operator&&(const LaneMask& a, const LaneMask& b) {
  return {{a.v[0] && b.v[0], a.v[1] && b.v[1]}};
}

// The value of `then` where `c` holds, else of `otherwise`.
inline Lanes where(const LaneMask& c, const Lanes& then, const Lanes& otherwise) {
  return {c.v[0] ? then.v[0] : otherwise.v[0], c.v[1] ? then.v[1] : otherwise.v[1]};
}

// The standard double functions, lane by lane: two independent calls the processor overlaps.
#define TAVREL_LANE_FUNCTION(name, fn)                                          \
  inline Lanes name(const Lanes& x) { return {std::fn(x.v[0]), std::fn(x.v[1])}; }
TAVREL_LANE_FUNCTION(sinOf, sin)
TAVREL_LANE_FUNCTION(cosOf, cos)
TAVREL_LANE_FUNCTION(atanOf, atan)
TAVREL_LANE_FUNCTION(sqrtOf, sqrt)
TAVREL_LANE_FUNCTION(absOf, fabs)
#undef TAVREL_LANE_FUNCTION

}  // namespace tavrel
