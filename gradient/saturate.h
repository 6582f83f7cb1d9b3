/*
 * Integer helpers of the engine's own: values that the 32-bit fields cannot
 * hold saturate at the ends of the 32-bit range instead of overflowing.
 */
#ifndef GRADIENT_SATURATE_H
#define GRADIENT_SATURATE_H

#include <cmath>
#include <cstdint>

inline int32_t saturate_int32(int64_t value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

/* Truncates toward zero. Values beyond +-2^32, infinities included, come
 * back as +-2^32: far enough that any 32-bit offset added afterwards still
 * saturates. A NaN counts as +infinity, so a curve with no value lies out
 * of sight below. */
inline int64_t truncate_to_int64_saturated(double value) {
  if (!(value < 4294967296.0)) return INT64_C(4294967296);
  if (value <= -4294967296.0) return -INT64_C(4294967296);
  return static_cast<int64_t>(value);
}

/* |a - b| with no overflow: exact in 64 bits for any two 32-bit values,
 * and for the coordinates of a view's pixels, which lie within 2^33 of 0. */
inline int64_t distance_int64(int64_t a, int64_t b) {
  int64_t difference = a - b;
  return difference < 0 ? -difference : difference;
}

#endif
