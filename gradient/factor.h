/*
 * The arithmetic of one source at one pixel, shared by both render paths:
 * the range test, the falloff factor and the final channel value. Every
 * operation is in double precision, rounded to float only where the
 * renderer stores a value as single precision.
 */
#ifndef GRADIENT_FACTOR_H
#define GRADIENT_FACTOR_H

#include <cmath>
#include <cstdint>

#include "gradient.h"
#include "power.h"

/* Whether the source's blend changes the sums at all. */
inline bool blends(const GRADIENT_SOURCE *source) {
  return source->blend == BLEND_ADD || source->blend == BLEND_SUBTRACT;
}

/* The sign its channels take in the sums (for a source that blends). */
inline double blend_sign(const GRADIENT_SOURCE *source) { return source->blend == BLEND_ADD ? 1.0 : -1.0; }

/* A distance equal to the radius is in range; a radius of 0 never is. */
inline bool in_range(float d, int32_t radius) { return radius != 0 && static_cast<double>(d) <= radius; }

/* ratio^falloff by the engine's own power function (power.h), the same
 * bits on every machine. It gives the base itself for an exponent of 1
 * and 1 for an exponent of 0, so those need no call. */
inline double power(double ratio, float falloff) {
  if (falloff == 1.0f) return ratio;
  if (falloff == 0.0f) return 1.0;
  return gradient_pow(ratio, static_cast<double>(falloff));
}

/* The factor of a source in range at distance d: (1 - p) x strength,
 * rounded to single precision. */
inline float falloff_factor(float d, int32_t radius, float falloff, float strength) {
  double p = power(static_cast<double>(d) / radius, falloff);
  return static_cast<float>((1.0 - p) * static_cast<double>(strength));
}

/* The new channel sum: channel x factor + sum, rounded once. A subtracting
 * source passes its channel negated: sum - c x f and (-c) x f + sum are the
 * same IEEE operation. */
inline float add_scaled(float sum, double channel, float factor) {
  return static_cast<float>(channel * static_cast<double>(factor) + static_cast<double>(sum));
}

/* Truncation toward zero, then the clamp to 0..255; NaN gives 0. */
inline int channel_value(float sum) {
  if (sum >= 255.0f) return 255;
  if (sum > 0.0f) return static_cast<int>(sum);
  return 0;
}

#endif
