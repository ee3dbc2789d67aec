// The fast path's vector functions of one instruction set behind plain functions over arrays, so
// that a test unit built for the baseline can measure the AVX2 build's without a line of AVX2
// code of its own: it asks the processor first, and calls into them only where it has AVX2.
#pragma once

struct VectorMathLanes {
  void (*sinCos2)(const double* x, double* s, double* c);  // two lanes
  void (*atan2)(const double* x, double* a);
  // The angle of each point (x[k], y[k]), y[k] ≥ 0, two lanes.
  void (*angle2)(const double* y, const double* x, double* a);
  void (*smallAtan2)(const double* x, double* a);
  void (*smallSinCos2)(const double* x, double* s, double* c);
  // The kernel's distance to the clock-time encoding's nearest edge, and its own error.
  void (*clockTimeEdge2)(const double* hours, double* distance, double* arithmetic);
  void (*sinCos4)(const double* x, double* s, double* c);  // four lanes; null where none
  void (*atan4)(const double* x, double* a);
  // The build's constants the arc tangent returns at ±∞ and changes its reduction at.
  double halfPiHigh, tanEighthPi, tanThreeEighthsPi;
  // The same functions on the unit's widest lanes, two registers side by side (`wideLanes` of
  // them: 16 for AVX-512F, 8 for AVX2, 4 for SSE2).
  int wideLanes;
  void (*sinCosWide)(const double* x, double* s, double* c);
  void (*atanWide)(const double* x, double* a);
  void (*angleWide)(const double* y, const double* x, double* a);
};

namespace tavrel {
namespace fast {
namespace sse2 {
VectorMathLanes vectorMathLanes();
}
namespace avx2 {
VectorMathLanes vectorMathLanes();
}
namespace avx512 {
VectorMathLanes vectorMathLanes();
}
}  // namespace fast
}  // namespace tavrel
