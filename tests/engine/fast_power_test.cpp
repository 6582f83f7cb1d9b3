/*
 * The factor without pow (fast_power.h): its power stays within the bound
 * that the exactness of its floats rests on, and every float it is sure of
 * is the one pow gives, over millions of random bases and exponents.
 */
#include "fast_power.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

namespace {

/* A float's bits: -0 and +0 told apart. */
uint32_t float_bits(float x) {
  uint32_t bits;
  memcpy(&bits, &x, sizeof bits);
  return bits;
}

/* Bases in (0, 1]: as the renderer makes them, d / radius (kind 2), and
 * beside them the whole range, very near 1 (the rim) and near 2^-31 (a
 * distance of 1 in the largest radius). */
double random_base(std::mt19937_64 &random, int *kind = nullptr) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const int chosen = static_cast<int>(random() % 4);
  if (kind) *kind = chosen;
  switch (chosen) {
    case 0:
      return unit(random);
    case 1:
      return 1.0 - std::ldexp(unit(random), -static_cast<int>(random() % 40));
    case 2: {
      const double radius = static_cast<double>(random() % 2147483647 + 1);
      return static_cast<double>(static_cast<float>(radius * unit(random))) / radius;
    }
    default:
      return std::exp2(-31.0 * unit(random));
  }
}

/* Falloffs as scene files give them: floats, common ones and any. */
double random_exponent(std::mt19937_64 &random) {
  static const float common[] = {0.5f, 0.75f, 1.5f, 2.0f, 2.5f, 3.0f, 5.0f, 8.0f, 0.1f, 1.0001f, 0.9999f};
  std::uniform_real_distribution<float> any(0.0f, 64.0f);
  const float y = random() % 2 ? common[random() % (sizeof common / sizeof common[0])] : any(random);
  return y > 0.0f ? y : 1.0f;
}

TEST(FastPower, WithinItsBoundOfTheLibrarysPow) {
  std::mt19937_64 random(15);
  double worst = 0.0; /* the largest error seen, as a share of the bound */
  for (int i = 0; i < 4000000; i++) {
    const double x = random_base(random), y = random_exponent(random);
    const double t = y * fast_log(x);
    if (!(t >= -700.0) || x == 1.0) continue;
    const double p = fast_exp(t), exact = std::pow(x, y);
    const double bound = p * (-t + 5.0) * 0x1p-44;
    ASSERT_LE(std::fabs(p - exact), bound) << "pow(" << x << ", " << y << ")";
    worst = std::max(worst, std::fabs(p - exact) / bound);
  }
  /* The bound has room to spare, as its derivation says. */
  EXPECT_LT(worst, 0.25);
  printf("the largest error seen was %.3g of the bound\n", worst);
}

TEST(FastPower, EveryFactorItIsSureOfIsPows) {
  std::mt19937_64 random(16);
  std::uniform_real_distribution<double> strengths(-3.0, 3.0);
  long unsure = 0, count = 0; /* of the renderer's kind of base */
  for (int i = 0; i < 4000000; i++) {
    int kind;
    const double x = random_base(random, &kind), y = random_exponent(random);
    const double strength = random() % 8 == 0 ? static_cast<float>(std::ldexp(strengths(random), 100))
                                              : static_cast<float>(strengths(random));
    const float factor = static_cast<float>(fast_power_factor(x, y, strength));
    count += kind == 2;
    if (std::isnan(factor)) {
      unsure += kind == 2;
      continue;
    }
    const float expected = static_cast<float>((1.0 - std::pow(x, y)) * strength);
    ASSERT_EQ(float_bits(expected), float_bits(factor)) << "x " << x << ", y " << y << ", strength " << strength;
  }
  /* For the renderer's bases pow is the exception: a pixel in a thousand
   * at most (very near 1 it is the rule: a tiny factor needs more). */
  EXPECT_LT(unsure, count / 1000) << unsure << " of " << count << " left to pow";
}

TEST(FastPower, TheEndsAreExact) {
  for (double strength : {1.0, -2.5, 0.0, 3e38}) {
    for (double y : {0.5, 1.5, 7.0}) {
      EXPECT_EQ(float_bits(static_cast<float>(strength)),
                float_bits(static_cast<float>(fast_power_factor(0.0, y, strength))));
      EXPECT_EQ(float_bits(static_cast<float>(0.0 * strength)),
                float_bits(static_cast<float>(fast_power_factor(1.0, y, strength))));
    }
  }
}

}  // namespace
