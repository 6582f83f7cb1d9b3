/*
 * An edit seen at a moment, made to the motion that shows it: a keyframe
 * set or added, a wave or a flicker moved as a whole.
 */
#include "scene_motion_edit.h"

#include <algorithm>
#include <cmath>

#include "scene_schema.h"

namespace {

/* Where the key's value is in a source (a channel of its colour): an
 * integer, or a float. */
struct KEY_PLACE {
  int32_t *whole;
  float *single;
};

KEY_PLACE key_place(SCENE_SOURCE *s, MOTION_TARGET target, int channel) {
  switch (target) {
    case MOVE_X:
      return {&s->x, nullptr};
    case MOVE_Y:
      return {&s->y, nullptr};
    case MOVE_RADIUS:
      return {&s->radius, nullptr};
    case MOVE_STRENGTH:
      return {nullptr, &s->strength};
    case MOVE_FALLOFF:
      return {nullptr, &s->falloff};
    case MOVE_LEVEL:
      return {&s->level, nullptr};
    case MOVE_COLOR:
      return {channel == 0 ? &s->r : channel == 1 ? &s->g : &s->b, nullptr};
    case MOVE_X_OFFSET:
      return {&s->x_offset, nullptr};
    case MOVE_Y_OFFSET:
      return {&s->y_offset, nullptr};
  }
  return {&s->x, nullptr};
}

double key_value(const SCENE_SOURCE &s, MOTION_TARGET target, int channel) {
  const KEY_PLACE place = key_place(const_cast<SCENE_SOURCE *>(&s), target, channel);
  return place.whole ? *place.whole : static_cast<double>(*place.single);
}

/* Sets it to value, which is already one the key can hold. */
void set_key_value(SCENE_SOURCE *s, MOTION_TARGET target, int channel, double value) {
  const KEY_PLACE place = key_place(s, target, channel);
  if (place.whole)
    *place.whole = static_cast<int32_t>(value);
  else
    *place.single = static_cast<float>(value);
}

/* The keyframe nearest t within reach, or a new one at t in its place in
 * time. */
SCENE_KEYFRAME *keyframe_at(SCENE_MOTION *motion, double t, double reach) {
  const SCENE_KEYFRAME *nearest = scene_keyframe_near(*motion, t, reach);
  const size_t at = nearest ? static_cast<size_t>(nearest - &motion->keyframes[0]) : 0;
  std::vector<SCENE_KEYFRAME> &keyframes = motion->keyframes.edit(); /* a copy of its own: the same places */
  if (nearest) return &keyframes[at];
  const auto after =
      std::find_if(keyframes.begin(), keyframes.end(), [t](const SCENE_KEYFRAME &k) { return k.time > t; });
  return &*keyframes.insert(after, SCENE_KEYFRAME{t, {0.0, 0.0, 0.0}});
}

/* The source's motion of key, to change, or none. */
SCENE_MOTION *motion_of(SCENE_SOURCE *source, const std::string &key) {
  return const_cast<SCENE_MOTION *>(scene_source_motion(*source, key));
}

/* A motion's number for the key: a float key's, as the loader reads it,
 * rounded to a float. */
double tidy(const SCENE_KEY_RANGE &range, double value) {
  return range.single ? static_cast<double>(static_cast<float>(value)) : value;
}

/* A wave's min and max moved by delta, no further than keeps both within
 * the key's range. */
void move_wave(SCENE_MOTION *wave, const SCENE_KEY_RANGE &range, double delta) {
  if (!range.single) {
    const double low = std::min(wave->min, wave->max), high = std::max(wave->min, wave->max);
    delta = std::max(range.low - low, std::min(range.high - high, delta));
  }
  motion_shift(wave, delta);
  wave->min = tidy(range, wave->min);
  wave->max = tidy(range, wave->max);
}

/* A flickering key's own value moved by delta, no further than keeps the
 * flicker within the key's range (a float key's: the finite floats). */
double moved_base(const SCENE_MOTION &flicker, const SCENE_KEY_RANGE &range, double base, double delta) {
  if (range.single) {
    const double low = range.low + flicker.amount, high = range.high - flicker.amount;
    float moved = static_cast<float>(std::max(low, std::min(high, base + delta)));
    if (moved > high || moved < low) moved = std::nextafter(moved, 0.0f); /* rounded past an end: back inside */
    return moved;
  }
  const double low = std::ceil(range.low + flicker.amount), high = std::floor(range.high - flicker.amount);
  return std::max(low, std::min(high, base + delta));
}

}  // namespace

const SCENE_MOTION *scene_source_motion(const SCENE_SOURCE &source, std::string_view key) {
  for (const SCENE_MOTION &m : source.motions)
    if (m.key == key) return &m;
  return nullptr;
}

const SCENE_KEYFRAME *scene_keyframe_near(const SCENE_MOTION &motion, double t, double reach) {
  const SCENE_KEYFRAME *nearest = nullptr;
  for (const SCENE_KEYFRAME &k : motion.keyframes)
    if (std::fabs(k.time - t) <= reach && (!nearest || std::fabs(k.time - t) < std::fabs(nearest->time - t)))
      nearest = &k;
  return nearest;
}

SCENE_SOURCE scene_source_set_at(const SCENE_SOURCE &source, const SCENE_SOURCE &shown, double t, double duration,
                                 double reach) {
  const SCENE_SOURCE was = scene_source_at(source, t, duration);
  SCENE_SOURCE out = shown;
  out.motions = source.motions;
  for (SCENE_MOTION &m : out.motions) {
    const int channels = m.target == MOVE_COLOR ? 3 : 1;
    bool changed = false;
    for (int c = 0; c < channels; c++) {
      changed = changed || key_value(shown, m.target, c) != key_value(was, m.target, c);
      set_key_value(&out, m.target, c, key_value(source, m.target, c));
    }
    if (!changed) continue;
    const SCENE_KEY_RANGE range = scene_animated_key_range(m.key);
    const double delta = key_value(shown, m.target, 0) - key_value(was, m.target, 0);
    switch (m.kind) {
      case MOTION_KEYFRAMES: {
        SCENE_KEYFRAME *k = keyframe_at(&m, t, reach);
        for (int c = 0; c < channels; c++) k->value[c] = tidy(range, key_value(shown, m.target, c));
        break;
      }
      case MOTION_WAVE:
        move_wave(&m, range, delta);
        break;
      case MOTION_FLICKER:
        set_key_value(&out, m.target, 0, moved_base(m, range, key_value(source, m.target, 0), delta));
        break;
    }
  }
  return out;
}

std::string scene_source_keyframe(SCENE_SOURCE *source, const std::string &key, double t, double duration,
                                  double reach) {
  if (!scene_shape_animates(source->shape, key))
    return std::string("a ") + scene_shape_name(source->shape) + " has no " + key + " to move";
  const SCENE_SOURCE shown = scene_source_at(*source, t, duration);
  const MOTION_TARGET target = motion_target(key);
  const int channels = target == MOVE_COLOR ? 3 : 1;
  SCENE_MOTION *motion = motion_of(source, key);
  if (motion && motion->kind != MOTION_KEYFRAMES)
    return key + " moves by a " + (motion->kind == MOTION_WAVE ? "wave" : "flicker") + ", not by keyframes";
  if (!motion) {
    SCENE_MOTION added;
    added.key = key;
    added.target = target;
    source->motions.push_back(added);
    motion = &source->motions.back();
  }
  const SCENE_KEY_RANGE range = scene_animated_key_range(key);
  SCENE_KEYFRAME *k = keyframe_at(motion, t, reach);
  for (int c = 0; c < channels; c++) k->value[c] = tidy(range, key_value(shown, target, c));
  return "";
}

std::string scene_source_remove_keyframe(SCENE_SOURCE *source, const std::string &key, double t, double reach) {
  SCENE_MOTION *motion = motion_of(source, key);
  const SCENE_KEYFRAME *k =
      motion && motion->kind == MOTION_KEYFRAMES ? scene_keyframe_near(*motion, t, reach) : nullptr;
  if (!k) return "no keyframe of " + key + " here";
  if (motion->keyframes.size() == 1) return "the only keyframe of " + key + " stays: its motion needs one";
  const size_t at = static_cast<size_t>(k - &motion->keyframes[0]);
  std::vector<SCENE_KEYFRAME> &keyframes = motion->keyframes.edit();
  keyframes.erase(keyframes.begin() + static_cast<std::ptrdiff_t>(at));
  return "";
}

bool scene_source_move_keyframe(SCENE_SOURCE *source, const std::string &key, double t, double to, double reach) {
  SCENE_MOTION *motion = motion_of(source, key);
  if (!motion || motion->kind != MOTION_KEYFRAMES) return false;
  const SCENE_KEYFRAME *k = scene_keyframe_near(*motion, t, reach);
  if (!k) return false;
  SCENE_KEYFRAME moved = *k;
  moved.time = to;
  const size_t at = static_cast<size_t>(k - &motion->keyframes[0]);
  std::vector<SCENE_KEYFRAME> &keyframes = motion->keyframes.edit();
  keyframes.erase(keyframes.begin() + static_cast<std::ptrdiff_t>(at));
  /* One keyframe a time: one already at to gives way. */
  keyframes.erase(std::remove_if(keyframes.begin(), keyframes.end(),
                                 [to](const SCENE_KEYFRAME &other) { return other.time == to; }),
                  keyframes.end());
  const auto after =
      std::find_if(keyframes.begin(), keyframes.end(), [to](const SCENE_KEYFRAME &other) { return other.time > to; });
  keyframes.insert(after, moved);
  return true;
}
