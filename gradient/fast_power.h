/*
 * A source's factor float((1 - pow(x, y)) x strength) without calling pow,
 * in straight-line arithmetic that the vectoriser takes, and exact: the
 * float it gives is the one the library's pow would give, or it says it
 * cannot tell and the caller asks pow itself.
 *
 * Why the float is exact. For x in (0, 1], y > 0 and t = y ln x >= -700:
 *
 * 1. fast_log: x = 2^e m with m in [sqrt(1/2), sqrt(2)); ln m = 2 atanh s,
 *    s = (m - 1)/(m + 1), |s| <= 0.1716, by its series to s^17. The
 *    series' remainder is below z^9/19/(1 - z) <= 2^-50 of the sum
 *    (z = s^2 <= 0.0295). m - 1 is exact (Sterbenz), m + 1 and the division
 *    add 2^-52 to s; the Horner sum of positive terms at most 16 x 2^-53;
 *    e ln 2 and the final sum 3 x 2^-53, and |ln m| <= |ln x| whenever
 *    e != 0. So ln x is within 2^-47 of itself, relatively, and t = y ln x
 *    within 2^-46: an absolute error below |t| 2^-46.
 * 2. fast_exp: t = k ln 2 + r with k the integer nearest t/ln 2 as
 *    computed (within 10^-13 of it), so |r| <= 0.35. k ln2_hi is exact
 *    (ln2_hi has 32 bits, k 11) and t - k ln2_hi nearly always (Sterbenz);
 *    r is within 2^-53 of t - k ln 2. e^r by its Taylor polynomial of
 *    degree 11: the remainder is below 0.35^12/12! e^0.7 <= 2^-46 of e^r,
 *    the Horner sum within 23 x 2^-53 x e^0.7 <= 2^-47. Scaling by 2^k
 *    (k >= -1010) is exact. So e^t is found within 2^-45, relatively.
 * 3. So |p - x^y| <= p (|t| 2^-46 (1 + 2^-40) + 2^-45), and the library's
 *    pow is within 1 ulp of x^y (glibc's documented bound for pow on
 *    x86-64 and aarch64; 2 ulp, 2^-51, is allowed here). Rounded up, to
 *    leave room: |p - pow(x, y)| <= B = p (|t| + 5) 2^-44.
 * 4. From p to the factor, as the plain path rounds: a = 1 - p, then v =
 *    a x strength, in double. Each rounding moves its result by at most
 *    2^-53 of it, so the plain path's v lies within M = |strength| D (1 +
 *    2^-50) + 2^-50 |v| of ours, where D = B + 2^-52 (|a| + B) bounds the
 *    difference of the two a (M also covers the rounding of v - M and
 *    v + M). Rounding to float keeps order, so if v - M and v + M round to
 *    the same float, bit for bit, every value between them does too.
 * 5. x = 0 and x = 1 are exact: pow gives 0 and 1 there (y > 0), and from
 *    there the operations are the plain path's own.
 *
 * Anything else (t < -700, or ends that round apart) is left to pow.
 * tests/engine/fast_power_test.cpp checks the bound of step 3 against the
 * library's pow on millions of random x and y; reference_test.cpp checks
 * the row path against the plain reference with large radii and many
 * falloffs.
 */
#ifndef GRADIENT_FAST_POWER_H
#define GRADIENT_FAST_POWER_H

#include <cstdint>
#include <cstring>

#define FAST_POWER_INLINE inline __attribute__((always_inline))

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

/* ln x for a positive normal double x at most 1 (step 1). */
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
  /* 2 atanh s = s (2 + 2z/3 + 2z^2/5 + ... + 2z^8/17) */
  const double series =
      2.0 +
      z * (2.0 / 3 +
           z * (2.0 / 5 +
                z * (2.0 / 7 + z * (2.0 / 9 + z * (2.0 / 11 + z * (2.0 / 13 + z * (2.0 / 15 + z * (2.0 / 17))))))));
  return e * 0.6931471805599453 + s * series;
}

/* e^t for t from -700 to 0 (step 2); for other t, some number. */
FAST_POWER_INLINE double fast_exp(double t) {
  const double round_to_integer = 6755399441055744.0; /* 1.5 x 2^52 */
  const double ln2_hi = 6.93147180369123816490e-01, ln2_lo = 1.90821492927058770002e-10;
  const double k_plus = t * 1.4426950408889634 + round_to_integer;
  const double k = k_plus - round_to_integer;
  const double r = (t - k * ln2_hi) - k * ln2_lo;
  const double q =
      1.0 +
      r * (1.0 +
           r * (1.0 / 2 +
                r * (1.0 / 6 +
                     r * (1.0 / 24 +
                          r * (1.0 / 120 +
                               r * (1.0 / 720 +
                                    r * (1.0 / 5040 +
                                         r * (1.0 / 40320 +
                                              r * (1.0 / 362880 + r * (1.0 / 3628800 + r * (1.0 / 39916800)))))))))));
  /* k sits in the low bits of k_plus: 2^k built from its exponent. */
  const int64_t k_int = static_cast<int64_t>(double_bits(k_plus) - double_bits(round_to_integer));
  return q * bits_double(static_cast<uint64_t>(k_int + 1023) << 52);
}

/* float((1 - pow(x, y)) x strength), as factor.h computes it, for x =
 * d / radius with d in [0, radius], y > 0 and finite, strength finite,
 * as a double, from t = y fast_log(x) and e_t = fast_exp(t); a NaN when it
 * cannot be sure of that float (steps 4 and 5). Below t = -700, e_t is of
 * no use (it may even be infinite or a NaN), and the answer is a NaN. */
FAST_POWER_INLINE double power_factor(double x, double t, double e_t, double strength) {
  const uint64_t exact = (x == 0.0 ? ALL_BITS : 0) | (x == 1.0 ? ALL_BITS : 0);
  const double p = bits_double(double_bits(masked(e_t, ~exact)) | double_bits(masked(1.0, x == 1.0 ? ALL_BITS : 0)));
  const double bound = masked(p * (__builtin_fabs(t) + 5.0) * 0x1p-44, ~exact);
  const double a = 1.0 - p;
  const double v = a * strength;
  const double difference = bound + 0x1p-52 * (__builtin_fabs(a) + bound);
  const double margin = __builtin_fabs(strength) * difference * (1.0 + 0x1p-50) + 0x1p-50 * __builtin_fabs(v);
  /* Rounding to float keeps order: if both ends of [v - margin, v + margin]
   * round to the same float (bit for bit: -0 is not +0), so does every
   * value between, the plain path's among them. */
  const double f = static_cast<float>(v);
  const double low = static_cast<float>(v - margin), high = static_cast<float>(v + margin);
  const uint64_t sure = exact | ((t >= -700.0 ? ALL_BITS : 0) & (double_bits(low) == double_bits(high) ? ALL_BITS : 0));
  return bits_double((double_bits(f) & sure) | (UINT64_C(0x7FF8000000000000) & ~sure));
}

/* The same from x and y alone. The kernels take the three steps in loops
 * of their own, each short enough for the processor to overlap many of its
 * rounds: the one long loop waited on its own long chains of roundings. */
FAST_POWER_INLINE double fast_power_factor(double x, double y, double strength) {
  const double t = y * fast_log(x);
  return power_factor(x, t, fast_exp(t), strength);
}

#endif
