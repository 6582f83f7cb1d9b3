/*
 * The factor without pow (fast_power.h): its power stays within the bound
 * that the exactness of its floats rests on, and every float it is sure of
 * is the one pow gives, over millions of random bases and exponents.
 */
#include "fast_power.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

#include "power.h"

namespace {

/* A float's bits: -0 and +0 told apart. */
uint32_t float_bits(float x) {
  uint32_t bits;
  memcpy(&bits, &x, sizeof bits);
  return bits;
}

/* A distance in (0, radius) as the renderer makes them, at least 1: any
 * float (kind 0) or whole number (kind 1) below the radius, very near the
 * radius (the rim), or near 1 in a large radius (a base near 2^-31). */
double random_distance(std::mt19937_64 &random, double radius, int *kind = nullptr) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const int chosen = static_cast<int>(random() % 4);
  if (kind) *kind = chosen;
  double d;
  switch (chosen) {
    case 0:
      d = static_cast<float>(radius * unit(random));
      break;
    case 1:
      d = std::floor(radius * unit(random));
      break;
    case 2:
      d = static_cast<float>(radius * (1.0 - std::ldexp(unit(random), -static_cast<int>(random() % 40))));
      break;
    default:
      d = static_cast<float>(1.0 + 8.0 * unit(random));
  }
  d = std::max(d, 1.0);
  return d < radius ? d : std::nextafter(static_cast<float>(radius), 0.0f);
}

/* Radii of every size up to the largest, spread over their magnitudes. */
double random_radius(std::mt19937_64 &random) {
  std::uniform_real_distribution<double> magnitude(1.0, 31.0);
  return std::min(2147483647.0, std::floor(std::exp2(magnitude(random))));
}

/* Falloffs as scene files give them: floats, common ones and any, now and
 * then up to the largest the kernels take. */
double random_exponent(std::mt19937_64 &random) {
  static const float common[] = {0.5f, 0.75f, 1.5f, 2.0f, 2.5f, 3.0f, 5.0f, 8.0f, 0.1f, 1.0001f, 0.9999f};
  std::uniform_real_distribution<float> any(0.0f, 64.0f);
  const int kind = static_cast<int>(random() % 16);
  float y = kind < 8 ? common[random() % (sizeof common / sizeof common[0])] : any(random);
  if (kind == 15) y = std::exp2(any(random) / 64.0f * 20.0f);
  return y > 0.0f ? y : 1.0f;
}

TEST(FastPower, WithinItsBoundOfTheEnginesPow) {
  std::mt19937_64 random(15);
  double worst = 0.0; /* the largest error seen, as a share of the bound */
  for (int i = 0; i < 4000000; i++) {
    const double radius = random_radius(random);
    if (radius < 2.0) continue;
    const double d = random_distance(random, radius), y = random_exponent(random);
    const POWER_SOURCE k = power_source(radius, y, 1.0);
    const double t = y * fast_log(power_base(d, k));
    if (!(t >= -700.0)) continue;
    const double p = fast_exp(t), exact = gradient_pow(d / radius, y);
    const double bound = p * (std::fabs(t) + k.bound_offset) * 0x1p-39;
    ASSERT_LE(std::fabs(p - exact), bound) << "pow(" << d << " / " << radius << ", " << y << ")";
    worst = std::max(worst, std::fabs(p - exact) / bound);
  }
  printf("the largest error seen was %.3g of the bound\n", worst);
}

TEST(FastPower, EveryFactorItIsSureOfIsPows) {
  std::mt19937_64 random(16);
  std::uniform_real_distribution<double> strengths(-3.0, 3.0);
  long unsure = 0, count = 0; /* of the renderer's usual kinds of distance */
  for (int i = 0; i < 4000000; i++) {
    const double radius = random_radius(random);
    if (radius < 2.0) continue;
    int kind;
    const double d = random_distance(random, radius, &kind), y = random_exponent(random);
    const double strength = random() % 8 == 0    ? static_cast<float>(std::ldexp(strengths(random), 100))
                            : random() % 64 == 0 ? 0.0
                                                 : static_cast<float>(strengths(random));
    const float factor = static_cast<float>(fast_power_factor(d, power_source(radius, y, strength)));
    const bool usual = kind < 2 && y <= 64.0;
    count += usual;
    if (std::isnan(factor)) {
      unsure += usual;
      continue;
    }
    const float expected = static_cast<float>((1.0 - gradient_pow(d / radius, y)) * strength);
    ASSERT_EQ(float_bits(expected), float_bits(factor))
        << "d " << d << ", radius " << radius << ", y " << y << ", strength " << strength;
  }
  /* For the renderer's usual distances pow is the exception: a pixel in a
   * thousand at most (very near the rim it is the rule: a tiny factor
   * needs more). */
  EXPECT_LT(unsure, count / 1000) << unsure << " of " << count << " left to pow";
  printf("%ld of %ld left to pow\n", unsure, count);
}

TEST(FastPower, TheEndsAreExact) {
  for (double strength : {1.0, -2.5, 0.0, 3e38}) {
    for (double y : {0.5, 1.5, 7.0}) {
      for (double radius : {1.0, 3.0, 2147483647.0}) {
        const POWER_SOURCE k = power_source(radius, y, strength);
        EXPECT_EQ(float_bits(static_cast<float>(strength)), float_bits(static_cast<float>(fast_power_factor(0.0, k))));
        EXPECT_EQ(float_bits(static_cast<float>(0.0 * strength)),
                  float_bits(static_cast<float>(fast_power_factor(radius, k))));
      }
    }
  }
}

}  // namespace
