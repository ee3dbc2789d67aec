// Two lanes of double arithmetic, so that the fast path can run the sunrise and the sunset
// searches side by side: each operation is done for both lanes, one after the other, and the
// two independent chains of sines and arc tangents overlap in the processor.
//
// The Sun's formulas are written once for every arithmetic. Where they decide, they select with
// `where` rather than branch, which is the same thing for one lane (long double, double) and a
// choice per lane here.
#pragma once

#include <array>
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
  explicit Lanes(long double x) : Lanes(static_cast<double>(x)) {}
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
template <class T>
T where(bool c, const T& then, const T& otherwise) {
  return c ? then : otherwise;
}
inline Lanes where(const LaneMask& c, const Lanes& then, const Lanes& otherwise) {
  return {c.v[0] ? then.v[0] : otherwise.v[0], c.v[1] ? then.v[1] : otherwise.v[1]};
}

inline bool any(bool c) { return c; }
inline bool any(const LaneMask& c) { return c.v[0] || c.v[1]; }

template <class T>
T absOf(T x) {
  return std::fabs(x);
}
inline Lanes absOf(const Lanes& x) { return {std::fabs(x.v[0]), std::fabs(x.v[1])}; }

// What goes with each arithmetic: its truth values, its instants (always extended: day counts
// are large) and its times in hours (a double per lane, as each step of a search stores it).
template <class Real>
struct LanesOf {
  using Mask = bool;
  using Instant = long double;
  using Hours = double;
  static Mask all() { return true; }
  static Hours hours(Real x) { return static_cast<double>(x); }
  // dayNumber + day offset (0, or -1 on the day before) + t·(1/24), in extended precision.
  static Instant instant(long double dayNumber, bool dayBefore, Real t) {
    const long double dayOffset = dayBefore ? -1 : 0;
    return dayNumber + dayOffset + static_cast<long double>(t) * (1.0L / 24);
  }
};

template <>
struct LanesOf<Lanes> {
  using Mask = LaneMask;
  using Instant = std::array<long double, 2>;
  using Hours = Lanes;
  static Mask all() { return {{true, true}}; }
  static Hours hours(const Lanes& x) { return x; }
  static Instant instant(long double dayNumber, const LaneMask& dayBefore, const Lanes& t) {
    return {LanesOf<double>::instant(dayNumber, dayBefore.v[0], t.v[0]),
            LanesOf<double>::instant(dayNumber, dayBefore.v[1], t.v[1])};
  }
};

}  // namespace tavrel
