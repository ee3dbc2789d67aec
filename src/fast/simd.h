// Lanes of doubles for the fast path: Lanes2 (SSE2, two lanes); where the translation unit is
// built for AVX2 and FMA, Lanes4 (four lanes); where it is built for AVX-512F too, Lanes8
// (eight). A mask is a lane value with all bits set where the condition holds; `where` selects
// per lane. Elsewhere than x86, Lanes2 is a pair of plain doubles with the same operations.
//
// Every function here is compiled once per instruction set the fast path is built for, so this
// header goes only into the fast path's kernel units, each of which names its own namespace
// (TAVREL_FAST_ISA): no inline function of one instruction set can stand in for another's.
#pragma once

#ifndef TAVREL_FAST_ISA
#error "simd.h belongs to a fast-path kernel unit, which defines TAVREL_FAST_ISA"
#endif

#include "common/bit_pattern.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace tavrel {
namespace fast {
namespace TAVREL_FAST_ISA {

#if defined(__SSE2__)

struct Lanes2 {
  static constexpr int N = 2;
  __m128d v;
  Lanes2() = default;
  Lanes2(__m128d x) : v(x) {}                       // NOLINT: the register itself
  Lanes2(double x) : v(_mm_set1_pd(x)) {}           // NOLINT: a constant for every lane
  Lanes2(double a, double b) : v(_mm_setr_pd(a, b)) {}
  static Lanes2 load(const double* p) { return _mm_loadu_pd(p); }
  void store(double* p) const { _mm_storeu_pd(p, v); }
};

inline Lanes2 operator+(Lanes2 a, Lanes2 b) { return _mm_add_pd(a.v, b.v); }
inline Lanes2 operator-(Lanes2 a, Lanes2 b) { return _mm_sub_pd(a.v, b.v); }
inline Lanes2 operator*(Lanes2 a, Lanes2 b) { return _mm_mul_pd(a.v, b.v); }
inline Lanes2 operator/(Lanes2 a, Lanes2 b) { return _mm_div_pd(a.v, b.v); }
inline Lanes2 operator-(Lanes2 a) { return _mm_xor_pd(a.v, _mm_set1_pd(-0.0)); }
inline Lanes2 operator<(Lanes2 a, Lanes2 b) { return _mm_cmplt_pd(a.v, b.v); }
inline Lanes2 operator>(Lanes2 a, Lanes2 b) { return _mm_cmpgt_pd(a.v, b.v); }
inline Lanes2 operator>=(Lanes2 a, Lanes2 b) { return _mm_cmpge_pd(a.v, b.v); }
// !(a >= b): true where a is below b or either is NaN.
inline Lanes2 notAtLeast(Lanes2 a, Lanes2 b) { return _mm_cmpnge_pd(a.v, b.v); }
inline Lanes2 notAtMost(Lanes2 a, Lanes2 b) { return _mm_cmpnle_pd(a.v, b.v); }
inline Lanes2 operator&(Lanes2 a, Lanes2 b) { return _mm_and_pd(a.v, b.v); }
inline Lanes2 operator|(Lanes2 a, Lanes2 b) { return _mm_or_pd(a.v, b.v); }
inline Lanes2 operator^(Lanes2 a, Lanes2 b) { return _mm_xor_pd(a.v, b.v); }
inline Lanes2 andNot(Lanes2 m, Lanes2 a) { return _mm_andnot_pd(m.v, a.v); }  // a where not m
inline Lanes2 where(Lanes2 m, Lanes2 then, Lanes2 otherwise) {
#if defined(__SSE4_1__)
  return _mm_blendv_pd(otherwise.v, then.v, m.v);
#else
  return _mm_or_pd(_mm_and_pd(m.v, then.v), _mm_andnot_pd(m.v, otherwise.v));
#endif
}
inline int laneBits(Lanes2 m) { return _mm_movemask_pd(m.v); }
inline Lanes2 absOf(Lanes2 a) { return _mm_andnot_pd(_mm_set1_pd(-0.0), a.v); }
inline Lanes2 sqrtOf(Lanes2 a) { return _mm_sqrt_pd(a.v); }
// a·b + c: fused where the unit is built for FMA, else rounded twice. The vector functions use
// it; their measured error covers both.
inline Lanes2 mulAdd(Lanes2 a, Lanes2 b, Lanes2 c) {
#if defined(__FMA__)
  return _mm_fmadd_pd(a.v, b.v, c.v);
#else
  return _mm_add_pd(_mm_mul_pd(a.v, b.v), c.v);
#endif
}
// Where bit `bit` of each lane's 64-bit pattern is set: a full mask.
inline Lanes2 bitMask(Lanes2 a, int bit) {
  const __m128i moved = _mm_sll_epi64(_mm_castpd_si128(a.v), _mm_cvtsi32_si128(63 - bit));
  const __m128i spread = _mm_srai_epi32(moved, 31);  // the high word of each lane: all or none
  return _mm_castsi128_pd(_mm_shuffle_epi32(spread, _MM_SHUFFLE(3, 3, 1, 1)));
}
// Bit `bit` of each lane's pattern moved to the sign bit, every other bit clear.
inline Lanes2 bitToSign(Lanes2 a, int bit) {
  const __m128i moved = _mm_sll_epi64(_mm_castpd_si128(a.v), _mm_cvtsi32_si128(63 - bit));
  return _mm_and_pd(_mm_castsi128_pd(moved), _mm_set1_pd(-0.0));
}

#else  // plain doubles

struct Lanes2 {
  static constexpr int N = 2;
  double v[2];
  Lanes2() = default;
  Lanes2(double x) : v{x, x} {}  // NOLINT: a constant for every lane
  Lanes2(double a, double b) : v{a, b} {}
  static Lanes2 load(const double* p) { return {p[0], p[1]}; }
  void store(double* p) const { p[0] = v[0], p[1] = v[1]; }
};

using tavrel::bitsOf;
using tavrel::fromBits;
inline double maskOf(bool c) { return fromBits(c ? ~std::uint64_t{0} : 0); }
#define TAVREL_LANE_BINARY(name, expr)                                   \
  inline Lanes2 name(Lanes2 a, Lanes2 b) {                               \
    auto f = [](double x, double y) { return expr; };                    \
    return {f(a.v[0], b.v[0]), f(a.v[1], b.v[1])};                       \
  }
TAVREL_LANE_BINARY(operator+, x + y)
TAVREL_LANE_BINARY(operator-, x - y)
TAVREL_LANE_BINARY(operator*, x * y)
TAVREL_LANE_BINARY(operator/, x / y)
TAVREL_LANE_BINARY(operator<, maskOf(x < y))
TAVREL_LANE_BINARY(operator>, maskOf(x > y))
TAVREL_LANE_BINARY(operator>=, maskOf(x >= y))
TAVREL_LANE_BINARY(notAtLeast, maskOf(!(x >= y)))
TAVREL_LANE_BINARY(notAtMost, maskOf(!(x <= y)))
TAVREL_LANE_BINARY(operator&, fromBits(bitsOf(x) & bitsOf(y)))
TAVREL_LANE_BINARY(operator|, fromBits(bitsOf(x) | bitsOf(y)))
TAVREL_LANE_BINARY(operator^, fromBits(bitsOf(x) ^ bitsOf(y)))
TAVREL_LANE_BINARY(andNot, fromBits(~bitsOf(x) & bitsOf(y)))
#undef TAVREL_LANE_BINARY
inline Lanes2 operator-(Lanes2 a) { return {-a.v[0], -a.v[1]}; }
inline Lanes2 where(Lanes2 m, Lanes2 then, Lanes2 otherwise) {
  return (m & then) | andNot(m, otherwise);
}
inline int laneBits(Lanes2 m) {
  return static_cast<int>(bitsOf(m.v[0]) >> 63) | static_cast<int>(bitsOf(m.v[1]) >> 63) << 1;
}
inline Lanes2 absOf(Lanes2 a) { return {std::fabs(a.v[0]), std::fabs(a.v[1])}; }
inline Lanes2 sqrtOf(Lanes2 a) { return {std::sqrt(a.v[0]), std::sqrt(a.v[1])}; }
inline Lanes2 mulAdd(Lanes2 a, Lanes2 b, Lanes2 c) { return a * b + c; }
inline Lanes2 bitMask(Lanes2 a, int bit) {
  return {maskOf((bitsOf(a.v[0]) >> bit) & 1), maskOf((bitsOf(a.v[1]) >> bit) & 1)};
}
inline Lanes2 bitToSign(Lanes2 a, int bit) {
  return {fromBits(((bitsOf(a.v[0]) >> bit) & 1) << 63),
          fromBits(((bitsOf(a.v[1]) >> bit) & 1) << 63)};
}

#endif

#if defined(__AVX2__) && defined(__FMA__)

struct Lanes4 {
  static constexpr int N = 4;
  __m256d v;
  Lanes4() = default;
  Lanes4(__m256d x) : v(x) {}              // NOLINT: the register itself
  Lanes4(double x) : v(_mm256_set1_pd(x)) {}  // NOLINT: a constant for every lane
  static Lanes4 load(const double* p) { return _mm256_loadu_pd(p); }
  void store(double* p) const { _mm256_storeu_pd(p, v); }
};

inline Lanes4 operator+(Lanes4 a, Lanes4 b) { return _mm256_add_pd(a.v, b.v); }
// Lanes 2 and 3 in lanes 0 and 1, and the other way round.
inline Lanes4 halvesSwapped(Lanes4 a) { return _mm256_permute2f128_pd(a.v, a.v, 1); }
// Lane k in every lane.
template <int k>
inline Lanes4 laneEverywhere(Lanes4 a) {
  return _mm256_permute4x64_pd(a.v, k * 0x55);
}
inline Lanes4 operator-(Lanes4 a, Lanes4 b) { return _mm256_sub_pd(a.v, b.v); }
inline Lanes4 operator*(Lanes4 a, Lanes4 b) { return _mm256_mul_pd(a.v, b.v); }
inline Lanes4 operator/(Lanes4 a, Lanes4 b) { return _mm256_div_pd(a.v, b.v); }
inline Lanes4 operator-(Lanes4 a) { return _mm256_xor_pd(a.v, _mm256_set1_pd(-0.0)); }
inline Lanes4 operator<(Lanes4 a, Lanes4 b) { return _mm256_cmp_pd(a.v, b.v, _CMP_LT_OQ); }
inline Lanes4 operator>(Lanes4 a, Lanes4 b) { return _mm256_cmp_pd(a.v, b.v, _CMP_GT_OQ); }
inline Lanes4 operator>=(Lanes4 a, Lanes4 b) { return _mm256_cmp_pd(a.v, b.v, _CMP_GE_OQ); }
inline Lanes4 notAtLeast(Lanes4 a, Lanes4 b) { return _mm256_cmp_pd(a.v, b.v, _CMP_NGE_UQ); }
inline Lanes4 notAtMost(Lanes4 a, Lanes4 b) { return _mm256_cmp_pd(a.v, b.v, _CMP_NLE_UQ); }
inline Lanes4 operator&(Lanes4 a, Lanes4 b) { return _mm256_and_pd(a.v, b.v); }
inline Lanes4 operator|(Lanes4 a, Lanes4 b) { return _mm256_or_pd(a.v, b.v); }
inline Lanes4 operator^(Lanes4 a, Lanes4 b) { return _mm256_xor_pd(a.v, b.v); }
inline Lanes4 andNot(Lanes4 m, Lanes4 a) { return _mm256_andnot_pd(m.v, a.v); }
inline Lanes4 where(Lanes4 m, Lanes4 then, Lanes4 otherwise) {
  return _mm256_blendv_pd(otherwise.v, then.v, m.v);
}
inline int laneBits(Lanes4 m) { return _mm256_movemask_pd(m.v); }
inline Lanes4 absOf(Lanes4 a) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), a.v); }
inline Lanes4 sqrtOf(Lanes4 a) { return _mm256_sqrt_pd(a.v); }
inline Lanes4 mulAdd(Lanes4 a, Lanes4 b, Lanes4 c) { return _mm256_fmadd_pd(a.v, b.v, c.v); }
inline Lanes4 bitMask(Lanes4 a, int bit) {
  const __m256i one = _mm256_set1_epi64x(std::int64_t{1} << bit);
  const __m256i masked = _mm256_and_si256(_mm256_castpd_si256(a.v), one);
  return _mm256_castsi256_pd(_mm256_cmpeq_epi64(masked, one));
}
inline Lanes4 bitToSign(Lanes4 a, int bit) {
  const __m256i moved = _mm256_sll_epi64(_mm256_castpd_si256(a.v), _mm_cvtsi32_si128(63 - bit));
  return _mm256_and_pd(_mm256_castsi256_pd(moved), _mm256_set1_pd(-0.0));
}

#endif

#if defined(__AVX512F__) && defined(__FMA__)

// Eight lanes in one 512-bit register, with AVX-512F alone: a mask is still a lane value with
// every bit set (or clear), and `where` selects by each lane's sign bit, as blendv does.
struct Lanes8 {
  static constexpr int N = 8;
  __m512d v;
  Lanes8() = default;
  Lanes8(__m512d x) : v(x) {}                 // NOLINT: the register itself
  Lanes8(double x) : v(_mm512_set1_pd(x)) {}  // NOLINT: a constant for every lane
  static Lanes8 load(const double* p) { return _mm512_loadu_pd(p); }
  void store(double* p) const { _mm512_storeu_pd(p, v); }
};

namespace lanes8 {
inline __m512i bits(Lanes8 a) { return _mm512_castpd_si512(a.v); }
inline Lanes8 fromBits(__m512i a) { return _mm512_castsi512_pd(a); }
inline Lanes8 maskLanes(__mmask8 m) { return fromBits(_mm512_maskz_set1_epi64(m, -1)); }
inline __mmask8 signs(Lanes8 a) { return _mm512_cmplt_epi64_mask(bits(a), _mm512_setzero_si512()); }
}  // namespace lanes8

inline Lanes8 operator+(Lanes8 a, Lanes8 b) { return _mm512_add_pd(a.v, b.v); }
inline Lanes8 operator-(Lanes8 a, Lanes8 b) { return _mm512_sub_pd(a.v, b.v); }
inline Lanes8 operator*(Lanes8 a, Lanes8 b) { return _mm512_mul_pd(a.v, b.v); }
inline Lanes8 operator/(Lanes8 a, Lanes8 b) { return _mm512_div_pd(a.v, b.v); }
inline Lanes8 operator-(Lanes8 a) {
  return lanes8::fromBits(
      _mm512_xor_epi64(lanes8::bits(a), _mm512_set1_epi64(std::int64_t{1} << 63)));
}
inline Lanes8 operator<(Lanes8 a, Lanes8 b) {
  return lanes8::maskLanes(_mm512_cmp_pd_mask(a.v, b.v, _CMP_LT_OQ));
}
inline Lanes8 operator>(Lanes8 a, Lanes8 b) {
  return lanes8::maskLanes(_mm512_cmp_pd_mask(a.v, b.v, _CMP_GT_OQ));
}
inline Lanes8 operator>=(Lanes8 a, Lanes8 b) {
  return lanes8::maskLanes(_mm512_cmp_pd_mask(a.v, b.v, _CMP_GE_OQ));
}
inline Lanes8 notAtLeast(Lanes8 a, Lanes8 b) {
  return lanes8::maskLanes(_mm512_cmp_pd_mask(a.v, b.v, _CMP_NGE_UQ));
}
inline Lanes8 notAtMost(Lanes8 a, Lanes8 b) {
  return lanes8::maskLanes(_mm512_cmp_pd_mask(a.v, b.v, _CMP_NLE_UQ));
}
inline Lanes8 operator&(Lanes8 a, Lanes8 b) {
  return lanes8::fromBits(_mm512_and_epi64(lanes8::bits(a), lanes8::bits(b)));
}
inline Lanes8 operator|(Lanes8 a, Lanes8 b) {
  return lanes8::fromBits(_mm512_or_epi64(lanes8::bits(a), lanes8::bits(b)));
}
inline Lanes8 operator^(Lanes8 a, Lanes8 b) {
  return lanes8::fromBits(_mm512_xor_epi64(lanes8::bits(a), lanes8::bits(b)));
}
inline Lanes8 andNot(Lanes8 m, Lanes8 a) {
  return lanes8::fromBits(_mm512_andnot_epi64(lanes8::bits(m), lanes8::bits(a)));
}
inline Lanes8 where(Lanes8 m, Lanes8 then, Lanes8 otherwise) {
  return _mm512_mask_blend_pd(lanes8::signs(m), otherwise.v, then.v);
}
inline int laneBits(Lanes8 m) { return static_cast<int>(lanes8::signs(m)); }
inline Lanes8 absOf(Lanes8 a) {
  return lanes8::fromBits(
      _mm512_andnot_epi64(_mm512_set1_epi64(std::int64_t{1} << 63), lanes8::bits(a)));
}
inline Lanes8 sqrtOf(Lanes8 a) { return _mm512_sqrt_pd(a.v); }
inline Lanes8 mulAdd(Lanes8 a, Lanes8 b, Lanes8 c) { return _mm512_fmadd_pd(a.v, b.v, c.v); }
inline Lanes8 bitMask(Lanes8 a, int bit) {
  return lanes8::maskLanes(
      _mm512_test_epi64_mask(lanes8::bits(a), _mm512_set1_epi64(std::int64_t{1} << bit)));
}
inline Lanes8 bitToSign(Lanes8 a, int bit) {
  const __m512i moved = _mm512_sll_epi64(lanes8::bits(a), _mm_cvtsi32_si128(63 - bit));
  return lanes8::fromBits(_mm512_and_epi64(moved, _mm512_set1_epi64(std::int64_t{1} << 63)));
}

#endif

// Two lane values side by side as one of twice the lanes: twice the independent work in one
// stream of instructions, whose latencies then overlap.
template <class H>
struct LanePair {
  static constexpr int N = 2 * H::N;
  H lo, hi;
  LanePair() = default;
  LanePair(H a, H b) : lo(a), hi(b) {}
  LanePair(double x) : lo(x), hi(x) {}  // NOLINT: a constant for every lane
  static LanePair load(const double* p) { return {H::load(p), H::load(p + H::N)}; }
  void store(double* p) const { lo.store(p), hi.store(p + H::N); }
};

#define TAVREL_PAIR_BINARY(op)                                          \
  template <class H>                                                    \
  inline LanePair<H> op(LanePair<H> a, LanePair<H> b) {                 \
    return {op(a.lo, b.lo), op(a.hi, b.hi)};                            \
  }
TAVREL_PAIR_BINARY(operator+)
TAVREL_PAIR_BINARY(operator-)
TAVREL_PAIR_BINARY(operator*)
TAVREL_PAIR_BINARY(operator/)
TAVREL_PAIR_BINARY(operator<)
TAVREL_PAIR_BINARY(operator>)
TAVREL_PAIR_BINARY(operator>=)
TAVREL_PAIR_BINARY(notAtLeast)
TAVREL_PAIR_BINARY(notAtMost)
TAVREL_PAIR_BINARY(operator&)
TAVREL_PAIR_BINARY(operator|)
TAVREL_PAIR_BINARY(operator^)
TAVREL_PAIR_BINARY(andNot)
#undef TAVREL_PAIR_BINARY
template <class H>
inline LanePair<H> operator-(LanePair<H> a) { return {-a.lo, -a.hi}; }
// The two halves' places exchanged.
template <class H>
inline LanePair<H> halvesSwapped(LanePair<H> a) { return {a.hi, a.lo}; }
template <class H>
inline LanePair<H> where(LanePair<H> m, LanePair<H> then, LanePair<H> otherwise) {
  return {where(m.lo, then.lo, otherwise.lo), where(m.hi, then.hi, otherwise.hi)};
}
template <class H>
inline int laneBits(LanePair<H> m) { return laneBits(m.lo) | laneBits(m.hi) << H::N; }
template <class H>
inline LanePair<H> absOf(LanePair<H> a) { return {absOf(a.lo), absOf(a.hi)}; }
template <class H>
inline LanePair<H> sqrtOf(LanePair<H> a) { return {sqrtOf(a.lo), sqrtOf(a.hi)}; }
template <class H>
inline LanePair<H> mulAdd(LanePair<H> a, LanePair<H> b, LanePair<H> c) {
  return {mulAdd(a.lo, b.lo, c.lo), mulAdd(a.hi, b.hi, c.hi)};
}
template <class H>
inline LanePair<H> bitMask(LanePair<H> a, int bit) {
  return {bitMask(a.lo, bit), bitMask(a.hi, bit)};
}
template <class H>
inline LanePair<H> bitToSign(LanePair<H> a, int bit) {
  return {bitToSign(a.lo, bit), bitToSign(a.hi, bit)};
}

}  // namespace TAVREL_FAST_ISA
}  // namespace fast
}  // namespace tavrel
