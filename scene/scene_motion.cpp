/*
 * Values of motions over time. Only +, -, x and / of doubles, floor
 * (exact) and integer arithmetic: every machine gives the same bits, at
 * every optimisation level (the project is built with -ffp-contract=off).
 */
#include "scene_motion.h"

#include <cmath>

namespace {

/* cos(2 pi r) for 0 <= r <= 1/4 as its Taylor series in r, to the 22nd
 * power: the first term left out is below 2^-55 there. The coefficients
 * are found once, by the same arithmetic everywhere. */
constexpr int COSINE_TERMS = 12;

struct COSINE_SERIES {
  double c[COSINE_TERMS];
  COSINE_SERIES() {
    const double two_pi = 6.283185307179586476925286766559;
    const double square = -(two_pi * two_pi);
    c[0] = 1.0;
    for (int k = 1; k < COSINE_TERMS; k++) c[k] = c[k - 1] * square / static_cast<double>((2 * k - 1) * (2 * k));
  }
};

double quarter_cosine(double r) {
  static const COSINE_SERIES series;
  const double s = r * r;
  double sum = series.c[COSINE_TERMS - 1];
  for (int k = COSINE_TERMS - 2; k >= 0; k--) sum = sum * s + series.c[k];
  return sum;
}

/* p - floor(p): the fraction of a period, 0 <= f < 1 (exact). */
double fraction(double p) {
  const double f = p - std::floor(p);
  return f < 1.0 ? f : 0.0;
}

/* 0 to 1: where the wave stands at the fraction f of its period. */
double wave_level(WAVE_SHAPE wave, double f) {
  switch (wave) {
    case WAVE_SINE:
      return (1.0 - motion_cosine(f)) / 2.0;
    case WAVE_TRIANGLE:
      return f < 0.5 ? 2.0 * f : 2.0 - 2.0 * f;
    case WAVE_SQUARE:
      return f < 0.5 ? 0.0 : 1.0;
  }
  return 0.0;
}

double keyframe_value(const SCENE_MOTION &motion, double t, int channel) {
  const std::vector<SCENE_KEYFRAME> &k = motion.keyframes.list();
  if (t <= k.front().time) return k.front().value[channel];
  if (t >= k.back().time) return k.back().value[channel];
  size_t i = 1;
  while (k[i].time <= t) i++;
  const SCENE_KEYFRAME &a = k[i - 1], &b = k[i];
  double u = (t - a.time) / (b.time - a.time);
  if (motion.smooth) u = u * u * (3.0 - 2.0 * u);
  return a.value[channel] + (b.value[channel] - a.value[channel]) * u;
}

/* SplitMix64 of the seed and the step: the same integers everywhere. */
uint64_t mix(uint64_t x) {
  x += UINT64_C(0x9E3779B97F4A7C15);
  x = (x ^ (x >> 30)) * UINT64_C(0xBF58476D1CE4E5B9);
  x = (x ^ (x >> 27)) * UINT64_C(0x94D049BB133111EB);
  return x ^ (x >> 31);
}

}  // namespace

MOTION_TARGET motion_target(const std::string &key) {
  static const char *const names[] = {"x",     "y",     "radius",   "strength", "falloff",
                                      "level", "color", "x_offset", "y_offset"};
  for (int i = 0; i < 9; i++)
    if (key == names[i]) return static_cast<MOTION_TARGET>(i);
  return MOVE_X;
}

bool operator==(const SCENE_KEYFRAME &a, const SCENE_KEYFRAME &b) {
  return a.time == b.time && a.value[0] == b.value[0] && a.value[1] == b.value[1] && a.value[2] == b.value[2];
}

const std::vector<SCENE_KEYFRAME> &SCENE_KEYFRAMES::none() {
  static const std::vector<SCENE_KEYFRAME> nothing;
  return nothing;
}

std::vector<SCENE_KEYFRAME> &SCENE_KEYFRAMES::edit() {
  if (!shared_)
    shared_ = std::make_shared<std::vector<SCENE_KEYFRAME>>();
  else if (shared_.use_count() > 1)
    shared_ = std::make_shared<std::vector<SCENE_KEYFRAME>>(*shared_);
  return *shared_;
}

bool SCENE_KEYFRAMES::operator==(const SCENE_KEYFRAMES &other) const {
  return shared_ == other.shared_ || list() == other.list();
}

bool operator==(const SCENE_MOTION &a, const SCENE_MOTION &b) {
  return a.key == b.key && a.kind == b.kind && a.keyframes == b.keyframes && a.smooth == b.smooth && a.wave == b.wave &&
         a.period == b.period && a.min == b.min && a.max == b.max && a.phase == b.phase && a.amount == b.amount &&
         a.rate == b.rate && a.seed == b.seed;
}

double motion_loop_time(double time, double duration) {
  if (duration <= 0.0 || !std::isfinite(time)) return 0.0;
  double t = std::fmod(time, duration);
  if (t < 0.0) t += duration;
  return t < duration ? t : 0.0;
}

int32_t motion_frame_count(double duration, int32_t fps) {
  if (duration <= 0.0) return 1;
  const double per_second = fps;
  double n = std::ceil(duration * per_second);
  while (n > 1.0 && (n - 1.0) / per_second >= duration) n -= 1.0;
  while (n / per_second < duration) n += 1.0;
  return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
}

double motion_cosine(double p) {
  double f = fraction(p);
  if (f > 0.5) f = 1.0 - f; /* exact: f is within a factor of 2 of 1 */
  if (f > 0.25) return -quarter_cosine(0.5 - f);
  return quarter_cosine(f);
}

double motion_noise(int64_t seed, int64_t k, int64_t steps) {
  const uint64_t step = static_cast<uint64_t>(steps > 0 ? k % steps : k);
  const uint64_t bits = mix(mix(static_cast<uint64_t>(seed)) ^ step);
  return static_cast<double>(bits >> 11) * 0x1.0p-52 - 1.0;
}

double motion_value(const SCENE_MOTION &motion, double t, double duration, int channel, double base) {
  switch (motion.kind) {
    case MOTION_KEYFRAMES:
      return keyframe_value(motion, t, channel);
    case MOTION_WAVE:
      return motion.min +
             (motion.max - motion.min) * wave_level(motion.wave, fraction(t / motion.period + motion.phase));
    case MOTION_FLICKER: {
      /* Steps of the noise in one loop, so that the loop joins up. */
      const double per_loop = std::floor(duration * motion.rate);
      const auto steps = static_cast<int64_t>(per_loop < 1.0 ? 1.0 : per_loop);
      const double position = t * motion.rate;
      const double step = std::floor(position);
      const auto k = static_cast<int64_t>(step);
      const double a = motion_noise(motion.seed, k, steps), b = motion_noise(motion.seed, k + 1, steps);
      return base + motion.amount * (a + (b - a) * (position - step));
    }
  }
  return base;
}

void motion_shift(SCENE_MOTION *motion, double by) {
  if (!motion->keyframes.empty())
    for (SCENE_KEYFRAME &k : motion->keyframes.edit()) k.value[0] += by;
  if (motion->kind == MOTION_WAVE) {
    motion->min += by;
    motion->max += by;
  }
}
