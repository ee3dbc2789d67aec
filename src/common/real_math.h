// The elementary functions for each arithmetic the Sun's computation runs in: the x87
// instructions in extended precision, which define the library's numbers, and the standard
// double functions for the fast path, whose results are only used where they provably agree.
#pragma once

#include "common/lanes.h"
#include "common/x87.h"

#include <cmath>

namespace tavrel {

template <class Real>
struct RealMath;

template <>
struct RealMath<long double> {
  static long double sin(long double x) { return sinL(x); }
  static long double cos(long double x) { return cosL(x); }
  static void sinCos(long double x, long double& s, long double& c) { sinCosL(x, s, c); }
  static long double atan(long double x) { return atanL(x); }
  static long double sqrt(long double x) { return sqrtL(x); }
};

template <>
struct RealMath<double> {
  static double sin(double x) { return std::sin(x); }
  static double cos(double x) { return std::cos(x); }
  static void sinCos(double x, double& s, double& c) {
    s = std::sin(x);
    c = std::cos(x);
  }
  static double atan(double x) { return std::atan(x); }
  static double sqrt(double x) { return std::sqrt(x); }
};

// Each function for both lanes in turn: two independent calls the processor overlaps.
template <>
struct RealMath<Lanes> {
  using D = RealMath<double>;
  static Lanes sin(const Lanes& x) { return {D::sin(x.v[0]), D::sin(x.v[1])}; }
  static Lanes cos(const Lanes& x) { return {D::cos(x.v[0]), D::cos(x.v[1])}; }
  static void sinCos(const Lanes& x, Lanes& s, Lanes& c) {
    D::sinCos(x.v[0], s.v[0], c.v[0]);
    D::sinCos(x.v[1], s.v[1], c.v[1]);
  }
  static Lanes atan(const Lanes& x) { return {D::atan(x.v[0]), D::atan(x.v[1])}; }
  static Lanes sqrt(const Lanes& x) { return {D::sqrt(x.v[0]), D::sqrt(x.v[1])}; }
};

}  // namespace tavrel
