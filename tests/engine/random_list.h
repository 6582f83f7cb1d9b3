/*
 * Random lists of random sizes for comparing the engine with the plain
 * reference: every shape, blend, strength and falloff, channels in and out
 * of range, curves of several degrees, and now and then escape pressed
 * while a picture is drawn.
 */
#ifndef TESTS_RANDOM_LIST_H
#define TESTS_RANDOM_LIST_H

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <random>
#include <string>

#include "gradient.h"
#include "headless.h"

/* Escape goes down once pixel number `down_at` has been written and up
 * again after pixel `up_at` (counting written pixels); -1 never. */
struct EscapePlan {
  int down_at = -1;
  int up_at = -1;
};

class RandomList {
 public:
  explicit RandomList(unsigned seed) : random_(seed) {}

  void fill(GRADIENT_LIST *list, int w, int h) {
    int sources = pick({0, 1, 2, 3, 5, 8});
    for (int i = 0; i < sources; i++) {
      int shape = pick({SHAPE_FLAT, SHAPE_POINT, SHAPE_POINT, SHAPE_HLINE, SHAPE_VLINE, SHAPE_CURVE, SHAPE_CURVE, 7});
      int blend = pick({BLEND_ADD, BLEND_ADD, BLEND_SUBTRACT, 2});
      const float infinity = std::numeric_limits<float>::infinity();
      float strength = pickf({1.0f, 1.0f, 5.0f, 0.3f, -1.0f, 0.0f, 2.75f, infinity, -infinity, std::nanf("")});
      float falloff = pickf({1.0f, 1.0f, 0.0f, 5.0f, 0.5f, 2.5f, -1.0f, -0.5f, 3.0f, 2.0f});
      int x = between(-w / 2, w + w / 2);
      int y = between(-h / 2, h + h / 2);
      if (shape == SHAPE_FLAT) x = between(-10, 110);
      int radius = pick({0, -between(1, w), between(1, 4), between(1, w + h), between(w, 3 * w)});
      GRADIENT_CURVE *curve = shape == SHAPE_CURVE || between(0, 9) == 0 ? random_curve(w, h) : nullptr;
      gradient_list_add(list, shape, blend, strength, falloff, x, y, channel(), channel(), channel(), radius, curve);
    }
  }

  EscapePlan escape_plan(int pixels) {
    EscapePlan plan;
    if (between(0, 3) == 0) {
      plan.down_at = between(0, pixels - 1);
      plan.up_at = between(0, 1) ? plan.down_at + between(1, pixels) : -1;
    }
    return plan;
  }

  int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

 private:
  int pick(std::initializer_list<int> values) {
    return values.begin()[between(0, static_cast<int>(values.size()) - 1)];
  }
  float pickf(std::initializer_list<float> values) {
    return values.begin()[between(0, static_cast<int>(values.size()) - 1)];
  }
  /* Mostly 0..255, often 0 (a channel the fast path may skip), now and
   * then out of range. */
  int channel() {
    const int kind = between(0, 19);
    return kind == 0 ? pick({-40, 300, 1000}) : kind < 5 ? 0 : between(0, 255);
  }
  double coefficient() { return std::uniform_real_distribution<double>(-3.0, 3.0)(random_); }

  GRADIENT_CURVE *random_curve(int w, int h) {
    int scale = pick({0, w / 2 + 1, w, -w, 7});
    int x_offset = between(-w, 2 * w);
    int y_offset = between(-h, 2 * h);
    switch (between(0, 4)) {
      case 0:
        return curve_create(0, scale, x_offset, y_offset, coefficient());
      case 1:
        return curve_create(1, scale, x_offset, y_offset, coefficient(), coefficient());
      case 2:
        return curve_create(2, scale, x_offset, y_offset, coefficient(), coefficient(), coefficient());
      case 3:
        return curve_create(3, scale, x_offset, y_offset, coefficient(), 0.0, coefficient(), coefficient());
      default:
        return curve_create(5, scale, x_offset, y_offset, coefficient(), coefficient(), coefficient(), coefficient(),
                            coefficient(), coefficient());
    }
  }

  std::mt19937 random_;
};

/* Calls check(list, w, h, random, what) on a random list of a random size
 * for each seed, until a fatal failure. */
template <typename Check>
inline void for_each_random_list(unsigned seeds, Check check) {
  for (unsigned seed = 1; seed <= seeds && !::testing::Test::HasFatalFailure(); seed++) {
    RandomList random(seed);
    int w = random.between(1, 90);
    int h = random.between(1, 40);
    OwnedList list;
    random.fill(&list, w, h);
    check(&list, w, h, random, "seed " + std::to_string(seed));
  }
}

#endif
