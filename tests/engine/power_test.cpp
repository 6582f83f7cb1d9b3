/*
 * The engine's power function against quad precision (libquadmath's
 * powq, 113 bits): within its bound of power.h on millions of arguments
 * like the engine's (ratios of a distance to a radius, float falloffs) and
 * at the edges of its range; C's rules for the arguments of no power; and
 * its tables as scripts/power-tables makes them.
 */
#include "power.h"

#include <gtest/gtest.h>
#include <quadmath.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace {

/* The error of got against the exact value, in units in the last place
 * of the double nearest the exact value. */
double ulp_error(double got, __float128 exact) {
  const double nearest = static_cast<double>(exact);
  const double ulp = std::nextafter(std::fabs(nearest), HUGE_VAL) - std::fabs(nearest);
  return static_cast<double>(fabsq(static_cast<__float128>(got) - exact) / ulp);
}

/* What power.h promises for x^y: 0.5 + 2^-12.5 + |y ln x| 2^-11 ulp. */
double bound(double x, double y) { return 0.5 + 0x1p-12 / std::sqrt(2.0) + std::fabs(y * std::log(x)) * 0x1p-11; }

/* A falloff as scenes have them: small steps, whole numbers, any float up
 * to 2^20. */
double random_falloff(std::mt19937_64 &random) {
  switch (random() % 4) {
    case 0:
      return static_cast<float>(static_cast<double>(random() % 4096 + 1) / 256.0);
    case 1:
      return static_cast<float>(static_cast<double>(random() % 64 + 2));
    case 2:
      return static_cast<float>(std::exp2(std::uniform_real_distribution<double>(-24.0, 20.0)(random)));
    default:
      return static_cast<float>(std::uniform_real_distribution<double>(0.0, 16.0)(random));
  }
}

/* d / radius as the engine forms it: a float distance below an integer
 * radius. */
double random_ratio(std::mt19937_64 &random) {
  const double radius = static_cast<double>(1 + random() % (random() % 2 ? 2048u : 2147483647u));
  const double d = static_cast<float>(std::uniform_real_distribution<double>(0.0, radius)(random));
  return d / radius;
}

TEST(Power, WithinItsBoundOfQuadPrecision) {
  const char *given = getenv("POWER_TEST_CALLS");
  const long calls = given ? atol(given) : 2000000;
  std::mt19937_64 random(48);
  double worst = 0.0, worst_x = 0.0, worst_y = 0.0;
  long above_half = 0;
  for (long i = 0; i < calls; i++) {
    const double x = random_ratio(random), y = random_falloff(random);
    if (x <= 0.0 || y * std::log(x) < -700.0) continue;
    const double got = gradient_pow(x, y);
    const double error = ulp_error(got, powq(static_cast<__float128>(x), static_cast<__float128>(y)));
    ASSERT_LE(error, bound(x, y)) << std::hexfloat << "pow(" << x << ", " << y << ") = " << got;
    above_half += error > 0.5;
    if (error > worst) worst = error, worst_x = x, worst_y = y;
  }
  printf("%ld calls: the largest error %.6f ulp, at pow(%a, %a); %ld not the nearest double\n", calls, worst, worst_x,
         worst_y, above_half);
}

/* Bases and exponents of every size, and results near both ends of the
 * doubles, below the normals among them. */
TEST(Power, WithinItsBoundAcrossTheDoubles) {
  std::mt19937_64 random(49);
  std::uniform_real_distribution<double> exponent(-1074.0, 1023.0), power(-60.0, 60.0);
  for (int i = 0; i < 300000; i++) {
    const double x = std::exp2(exponent(random)) * (1.0 + static_cast<double>(random() % 1000) / 1000.0);
    const double y = std::copysign(std::exp2(power(random)), random() % 2 ? 1.0 : -1.0);
    const __float128 exact = powq(static_cast<__float128>(x), static_cast<__float128>(y));
    const double got = gradient_pow(x, y);
    if (exact > static_cast<__float128>(1.7976931348623157e308)) {
      ASSERT_EQ(HUGE_VAL, got) << std::hexfloat << x << " " << y;
      continue;
    }
    if (exact < static_cast<__float128>(0x1p-1022)) { /* below the normals: rounded twice at most */
      ASSERT_LE(std::fabs(got - static_cast<double>(exact)), 0x1p-1074) << std::hexfloat << x << " " << y;
      continue;
    }
    ASSERT_LE(ulp_error(got, exact), bound(x, y)) << std::hexfloat << "pow(" << x << ", " << y << ")";
  }
}

/* Where glibc's two builds of pow differ in the last bit, and it showed
 * in a pixel (tests/exactness/straddle/fma-pow.toml): the nearest double. */
TEST(Power, WhereTheLibrariesDifferedTheNearestDouble) {
  const double x = 0x1.ff06cfdcfdcfep-1, y = 5.015625;
  EXPECT_EQ(static_cast<double>(powq(static_cast<__float128>(x), static_cast<__float128>(y))), gradient_pow(x, y));
}

TEST(Power, TheArgumentsOfNoPowerAsC) {
  const double inf = HUGE_VAL, nan = std::nan("");
  struct Case {
    double x, y, expected;
  } cases[] = {
      {nan, 0.0, 1.0},     {1.0, nan, 1.0},
      {-1.0, inf, 1.0},    {0.5, inf, 0.0},
      {0.5, -inf, inf},    {2.0, inf, inf},
      {2.0, -inf, 0.0},    {0.0, 3.0, 0.0},
      {-0.0, 3.0, -0.0},   {-0.0, 2.0, 0.0},
      {0.0, -1.0, inf},    {-0.0, -3.0, -inf},
      {-0.0, -0.5, inf},   {inf, 2.0, inf},
      {inf, -2.0, 0.0},    {-inf, 3.0, -inf},
      {-inf, -3.0, -0.0},  {-2.0, 3.0, -8.0},
      {-2.0, -2.0, 0.25},  {4.0, 0.5, 2.0},
      {0.25, 0.5, 0.5},    {2.0, 1023.0, 0x1p1023},
      {2.0, 1024.0, inf},  {2.0, -1074.0, 0x1p-1074},
      {2.0, -1075.0, 0.0}, {0x1p-1074, 1.0, 0x1p-1074},
  };
  for (const Case &c : cases) {
    const double got = gradient_pow(c.x, c.y);
    EXPECT_EQ(std::signbit(c.expected), std::signbit(got)) << c.x << " ^ " << c.y;
    EXPECT_EQ(c.expected, got) << c.x << " ^ " << c.y;
  }
  EXPECT_TRUE(std::isnan(gradient_pow(nan, 2.0)));
  EXPECT_TRUE(std::isnan(gradient_pow(0.5, nan)));
  EXPECT_TRUE(std::isnan(gradient_pow(-2.0, 0.5)));
}

/* The tables in power.cpp are what scripts/power-tables prints. */
TEST(Power, TablesAsTheScriptMakesThem) {
  std::ifstream file(POWER_SOURCE_FILE);
  std::stringstream source;
  source << file.rdbuf();
  FILE *script = popen(POWER_TABLES_SCRIPT, "r");
  ASSERT_NE(nullptr, script);
  std::string printed;
  char chunk[4096];
  for (size_t got; (got = fread(chunk, 1, sizeof chunk, script)) > 0;) printed.append(chunk, got);
  ASSERT_EQ(0, pclose(script));
  ASSERT_GT(printed.size(), 1000u);
  EXPECT_NE(std::string::npos, source.str().find(printed)) << "run scripts/power-tables and put its tables in";
}

}  // namespace
