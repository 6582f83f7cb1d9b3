/*
 * How a source's key moves over time: keyframes, a wave or a flicker, and
 * its value at any time. Every value is computed in IEEE binary64 from
 * additions, subtractions, multiplications and divisions alone (the
 * sine's polynomial included, never the C library's), so that a frame is
 * the same list on every machine.
 */
#ifndef SCENE_SCENE_MOTION_H
#define SCENE_SCENE_MOTION_H

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

enum MOTION_KIND { MOTION_KEYFRAMES, MOTION_WAVE, MOTION_FLICKER };
enum WAVE_SHAPE { WAVE_SINE, WAVE_TRIANGLE, WAVE_SQUARE };

/* The key a motion moves, found once from its name. */
enum MOTION_TARGET {
  MOVE_X,
  MOVE_Y,
  MOVE_RADIUS,
  MOVE_STRENGTH,
  MOVE_FALLOFF,
  MOVE_LEVEL,
  MOVE_COLOR,
  MOVE_X_OFFSET,
  MOVE_Y_OFFSET
};

/* The target of a key named as in an animate table; the names are
 * scene_animated_keys, in this order. */
MOTION_TARGET motion_target(const std::string &key);

/* A keyframe: at time (seconds), the value; a colour's three channels in
 * value[0..2]. */
struct SCENE_KEYFRAME {
  double time;
  double value[3];
};

/* A motion's keyframes, shared by every copy of it until one copy changes
 * them: copies of a source (the editor's history keeps one from before
 * and one from after each change) then cost nothing for the keyframes
 * they leave alone, however many there are. */
class SCENE_KEYFRAMES {
 public:
  SCENE_KEYFRAMES() = default;
  SCENE_KEYFRAMES(std::initializer_list<SCENE_KEYFRAME> keyframes)
      : shared_(std::make_shared<std::vector<SCENE_KEYFRAME>>(keyframes)) {}

  const std::vector<SCENE_KEYFRAME> &list() const { return shared_ ? *shared_ : none(); }
  size_t size() const { return list().size(); }
  bool empty() const { return list().empty(); }
  const SCENE_KEYFRAME &operator[](size_t i) const { return list()[i]; }
  const SCENE_KEYFRAME &back() const { return list().back(); }
  std::vector<SCENE_KEYFRAME>::const_iterator begin() const { return list().begin(); }
  std::vector<SCENE_KEYFRAME>::const_iterator end() const { return list().end(); }

  /* The keyframes to change: this copy's own, copied first if shared. */
  std::vector<SCENE_KEYFRAME> &edit();

  bool operator==(const SCENE_KEYFRAMES &other) const;

 private:
  static const std::vector<SCENE_KEYFRAME> &none();
  std::shared_ptr<std::vector<SCENE_KEYFRAME>> shared_;
};

struct SCENE_MOTION {
  std::string key; /* "x", "radius", "color", "x_offset"... as in animate */
  MOTION_TARGET target = MOVE_X;
  MOTION_KIND kind = MOTION_KEYFRAMES;
  /* Keyframes in increasing time, linear between them or, when smooth,
   * eased by 3u^2 - 2u^3. */
  SCENE_KEYFRAMES keyframes;
  bool smooth = false;
  /* A wave from min at phase 0 up to max half a period later. */
  WAVE_SHAPE wave = WAVE_SINE;
  double period = 1.0, min = 0.0, max = 0.0, phase = 0.0;
  /* A flicker: the key's own value plus amount times a noise in -1..1
   * that changes rate times a second, straight between its steps. */
  double amount = 0.0, rate = 1.0;
  int64_t seed = 0;
};

bool operator==(const SCENE_KEYFRAME &a, const SCENE_KEYFRAME &b);
bool operator==(const SCENE_MOTION &a, const SCENE_MOTION &b);

/* The motion's value at time t (0 <= t < duration) for channel (0 but for
 * a colour), base being the key's own value; not yet rounded to the key's
 * type. */
double motion_value(const SCENE_MOTION &motion, double t, double duration, int channel, double base);

/* Moves every value the motion gives by `by`: its keyframes, or a wave's
 * min and max; a flicker, which moves with the key's own value, stays. */
void motion_shift(SCENE_MOTION *motion, double by);

/* A time within a loop of duration seconds: 0 <= t < duration (fmod is
 * exact); 0 for a still scene (duration 0) or a time that is not finite. */
double motion_loop_time(double time, double duration);

/* The frames of a loop: the times N / fps below the duration, found by the
 * same division that gives each frame's time; 1 for a still scene. */
int32_t motion_frame_count(double duration, int32_t fps);

/* cos(2 pi p) for any p, by a polynomial: the same bits on every machine. */
double motion_cosine(double p);

/* The flicker's noise, -1 to 1, at step k of a loop of steps changes. */
double motion_noise(int64_t seed, int64_t k, int64_t steps);

#endif
