/*
 * A source's factor float((1 - pow(d / radius, y)) x strength) without
 * calling pow, in straight-line arithmetic that the vectoriser takes, and
 * exact: the float it gives is the one the engine's pow (power.h) would
 * give, or it says it cannot tell and the caller asks pow itself.
 *
 * Why the float is exact. Let u = 2^-53. The plain path's base is
 * x = fl(d / radius); here it is x' = fl(d fl(1 / radius)), for d in
 * (0, radius), a distance of at least 1, so x and x' are normal and below
 * 1, and |ln x' - ln x| <= 3.01 u. The falloff y is at most 2^20.
 *
 * 1. fast_log: x' = 2^e m with m in [sqrt(1/2), sqrt(2)); ln m = 2 atanh
 *    s, s = (m - 1)/(m + 1), by its series to s^13. The series' remainder
 *    is below z^7/15/(1 - z) <= 2^-39.4 of the sum (z = s^2 <= 0.02944).
 *    m - 1 is exact (Sterbenz); m + 1 and the division put s within 2.01 u
 *    of itself, z within 5.01 u; the fused Horner sum is within 1.1 u, the
 *    product by s within u. |ln m| <= |ln x'| and |e ln 2| <= 2 |ln x'|, so
 *    the fused e ln 2 + s series is within 2^-39.4 + 8 u <= 2^-39.3 of ln x'
 *    relatively, and t = fl(y fast_log(x')) within |t| 2^-39.29 + 3.02 u y
 *    of y ln x, absolutely.
 * 2. fast_exp, for t in [-700, 0]: t = k ln 2 + r, with k the integer
 *    nearest t / ln 2 as computed, so |r| <= 0.3466. k ln2_hi is exact
 *    (ln2_hi has 32 bits, k 11), and so is t - k ln2_hi when k != 0 (a
 *    multiple of 2^-54 below 1/2); r is within u |r| + 2^-74 of t - k ln 2.
 *    e^r by its Taylor polynomial of degree 10: the remainder is below
 *    0.3466^11/11! e^0.6932 <= 2^-41.07 of e^r, the fused Horner sum with
 *    its rounded coefficients within 6 u. Scaling by 2^k (k >= -1010) is
 *    exact. So e^t is found within 2^-41 of itself, relatively.
 * 3. The engine's pow is within 0.5 + 2^-12.5 + 700 2^-11 < 1 ulp of x^y
 *    for t down to -700 (power.cpp; 2 ulp, 2^-51, is allowed here). With steps 1
 *    and 2 (their errors are far below 2^-28, so e^a - 1 <= a (1 + 2^-27)),
 *    |p - pow(x, y)| <= B = p (|t| + 1 + y 2^-12) 2^-39.
 * 4. From p to the factor, as the plain path rounds: a = 1 - p, then
 *    v = a x strength. With |a| <= 1 + 2^-30 the plain path's v lies within
 *    |strength| (B (1 + 2^-51) + 2^-50.9) of ours. The margin M = |strength|
 *    (B (1 + 2^-40) + 2^-49), as computed (four roundings), is above that
 *    by at least |strength| 2^-50 > 0, which covers the roundings of v - M
 *    and v + M. Rounding to float
 *    keeps order, so if v - M and v + M round to the same float, bit for
 *    bit (-0 is not +0), so does every value between, the plain path's
 *    among them: their order is strict, so a +0 at both ends means a
 *    positive value between.
 * 5. d = 0 and d = radius are exact: pow gives 0 and 1 there (y > 0), the
 *    margin is 0, and from there the operations are the plain path's own.
 *    So is a strength of 0: the plain path's a is never negative, so its
 *    v is the strength itself, +0 or -0, and so is ours with p taken as 0.
 *
 * Anything else (t < -700, or ends that round apart) is left to pow.
 * tests/engine/fast_power_test.cpp checks the bound of step 3 against the
 * engine's pow on millions of random distances, radii and falloffs;
 * reference_test.cpp checks the row path against the plain reference with
 * large radii and many falloffs.
 *
 * The sums are fused multiply-adds (__builtin_fma, one rounding each), so
 * a unit with the kernels must have them: it compiles them to one
 * instruction. Elsewhere (the tests) the library's fma gives the same.
 */
#ifndef GRADIENT_FAST_POWER_H
#define GRADIENT_FAST_POWER_H

#include <cstdint>
#include <cstring>

#define FAST_POWER_INLINE inline __attribute__((always_inline))

/* The largest falloff the kernels take (step 3); above it, pow. */
#define FAST_POWER_MAX_FALLOFF 1048576.0

FAST_POWER_INLINE uint64_t double_bits(double x) {
  uint64_t bits;
  memcpy(&bits, &x, sizeof bits);
  return bits;
}

FAST_POWER_INLINE double bits_double(uint64_t bits) {
  double x;
  memcpy(&x, &bits, sizeof x);
  return x;
}

/* The loops below vectorise on every unit only if every lane is 64 bits
 * wide and no floating-point operation happens under a condition (one that
 * might raise a flag keeps its branch): conditions are 64-bit masks, made
 * by choosing between constants, and applied to bits. */
#define ALL_BITS UINT64_C(0xFFFFFFFFFFFFFFFF)

FAST_POWER_INLINE double masked(double value, uint64_t mask) { return bits_double(double_bits(value) & mask); }

FAST_POWER_INLINE double fused(double a, double b, double c) { return __builtin_fma(a, b, c); }

/* ln x for a positive normal double x below 1 (step 1). */
FAST_POWER_INLINE double fast_log(double x) {
  const uint64_t bits = double_bits(x), fraction = bits & UINT64_C(0x000FFFFFFFFFFFFF);
  /* 1 when the fraction passes sqrt(2)'s, by carrying into bit 52: a
   * choice between constants here became a branch. */
  const uint64_t above_root = (fraction + (UINT64_C(0x000FFFFFFFFFFFFF) - UINT64_C(0x6A09E667F3BCD))) >> 52;
  const double m = bits_double(fraction | (UINT64_C(0x3FF0000000000000) - (above_root << 52)));
  /* The exponent as a double by way of 2^52 + exponent: SSE2 and AVX2
   * convert no 64-bit integers. Exact. */
  const uint64_t exponent = (bits >> 52) + above_root;
  const double e = (bits_double(UINT64_C(0x4330000000000000) | exponent) - 4503599627370496.0) - 1023.0;
  const double s = (m - 1.0) / (m + 1.0);
  const double z = s * s;
  /* 2 atanh s = s (2 + 2z/3 + 2z^2/5 + ... + 2z^6/13) */
  double series = 2.0 / 13;
  series = fused(series, z, 2.0 / 11);
  series = fused(series, z, 2.0 / 9);
  series = fused(series, z, 2.0 / 7);
  series = fused(series, z, 2.0 / 5);
  series = fused(series, z, 2.0 / 3);
  series = fused(series, z, 2.0);
  return fused(e, 0.6931471805599453, s * series);
}

/* e^t for t from -700 to 0 (step 2); for other t, some number. */
FAST_POWER_INLINE double fast_exp(double t) {
  const double round_to_integer = 6755399441055744.0; /* 1.5 x 2^52 */
  const double ln2_hi = 6.93147180369123816490e-01, ln2_lo = 1.90821492927058770002e-10;
  const double k_plus = t * 1.4426950408889634 + round_to_integer;
  const double k = k_plus - round_to_integer;
  const double r = fused(-k, ln2_lo, fused(-k, ln2_hi, t));
  /* 1 + r + r^2/2 + ... + r^10/10! */
  double q = 1.0 / 3628800;
  q = fused(q, r, 1.0 / 362880);
  q = fused(q, r, 1.0 / 40320);
  q = fused(q, r, 1.0 / 5040);
  q = fused(q, r, 1.0 / 720);
  q = fused(q, r, 1.0 / 120);
  q = fused(q, r, 1.0 / 24);
  q = fused(q, r, 1.0 / 6);
  q = fused(q, r, 1.0 / 2);
  q = fused(q, r, 1.0);
  q = fused(q, r, 1.0);
  /* k sits in the low bits of k_plus: 2^k built from its exponent. */
  const int64_t k_int = static_cast<int64_t>(double_bits(k_plus) - double_bits(round_to_integer));
  return q * bits_double(static_cast<uint64_t>(k_int + 1023) << 52);
}

/* What the factors of one source share: made once per row or table. */
struct POWER_SOURCE {
  double radius, inverse_radius, falloff, strength;
  double bound_offset;  /* 1 + y 2^-12 (step 3) */
  double margin_scale;  /* |strength| 2^-39 (1 + 2^-40) (step 4) */
  double margin_floor;  /* |strength| 2^-49 (step 4) */
  uint64_t no_strength; /* all ones for a strength of 0 (step 5) */
};

/* For a radius of at least 1, a falloff above 0 and at most
 * FAST_POWER_MAX_FALLOFF and a finite strength. */
FAST_POWER_INLINE POWER_SOURCE power_source(double radius, double falloff, double strength) {
  const double size = __builtin_fabs(strength);
  return {radius,
          1.0 / radius,
          falloff,
          strength,
          1.0 + falloff * 0x1p-12,
          size * 0x1p-39 * (1.0 + 0x1p-40),
          size * 0x1p-49,
          strength == 0.0 ? ALL_BITS : 0};
}

/* The power's base as the kernels take it: x' of the header. */
FAST_POWER_INLINE double power_base(double d, const POWER_SOURCE &k) { return d * k.inverse_radius; }

/* float((1 - pow(d / radius, y)) x strength), as factor.h computes it, for
 * d in [0, radius], as a double, from t = y fast_log(power_base(d)) and
 * e_t = fast_exp(t); a NaN when it cannot be sure of that float (steps 4
 * and 5). Below t = -700, e_t is of no use (it may even be infinite or a
 * NaN), and the answer is a NaN. */
FAST_POWER_INLINE double power_factor(double d, double t, double e_t, const POWER_SOURCE &k) {
  const uint64_t zero = (d == 0.0 ? ALL_BITS : 0) | k.no_strength, one = d == k.radius ? ALL_BITS : 0;
  const uint64_t exact = zero | one;
  const double p = bits_double((double_bits(e_t) & ~exact) | (double_bits(1.0) & one));
  const double margin = masked(fused(p * (__builtin_fabs(t) + k.bound_offset), k.margin_scale, k.margin_floor), ~exact);
  const double v = (1.0 - p) * k.strength;
  /* Rounding to float keeps order: if both ends of [v - margin, v +
   * margin] round to the same float (bit for bit: -0 is not +0), so does
   * every value between, the plain path's among them. */
  const double low = static_cast<float>(v - margin), high = static_cast<float>(v + margin);
  const uint64_t sure = exact | ((t >= -700.0 ? ALL_BITS : 0) & (double_bits(low) == double_bits(high) ? ALL_BITS : 0));
  return bits_double((double_bits(low) & sure) | (UINT64_C(0x7FF8000000000000) & ~sure));
}

/* The same from d alone. The kernels take the three steps in loops of
 * their own, each short enough for the processor to overlap many of its
 * rounds: the one long loop waited on its own long chains of roundings. */
FAST_POWER_INLINE double fast_power_factor(double d, const POWER_SOURCE &k) {
  const double t = k.falloff * fast_log(power_base(d, k));
  return power_factor(d, t, fast_exp(t), k);
}

#endif
