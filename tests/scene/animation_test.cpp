/*
 * Scenes that move: each frame is the list of the still scene written with
 * that frame's values (keyframes linear and smooth, each wave, flicker, on
 * and between keyframes and past the ends); a list updated in place equals
 * one built; the loader's messages for bad animate tables; the sine's
 * polynomial against the C library's; frames in a loop.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "headless.h"
#include "scene_animation.h"
#include "scene_motion.h"

namespace {

/* A point at (100, 50), white, radius 40, with an animate table. */
std::string moving_point(const std::string &animate, const std::string &top = "duration = 4\n") {
  return top + "[[source]]\nshape = \"point\"\nx = 100\ny = 50\ncolor = [255, 255, 255]\nradius = 40\n" +
         "animate = " + animate + "\n";
}

// The name given here is the one that the expected messages start with. Each test hands the
// animation it gets to scene_animation_destroy.
SCENE_ANIMATION *load(const std::string &text, SCENE_ERROR *error) {
  return scene_animation_load_buffer("moving.toml", text.data(), text.size(), error);
}

/* A float's shortest text that reads back as itself. */
std::string exactly(float value) {
  // Nine significant digits are enough to tell any two floats apart, so a strength such as 1/3
  // goes through the scene's text without changing its last bit.
  char text[32];
  snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  return text;
}

/* The list of one still point, as scene_load gives it. */
void expect_still(GRADIENT_LIST *list, int x, int y, int r, int g, int b, int radius, float strength,
                  const std::string &what) {
  // The expected list comes from the loader itself, fed with plain values, so a frame is held
  // against what a still scene with those values gives. Falloff is neither written here nor
  // compared below.
  const std::string text = "[[source]]\nshape = \"point\"\nx = " + std::to_string(x) + "\ny = " + std::to_string(y) +
                           "\ncolor = [" + std::to_string(r) + ", " + std::to_string(g) + ", " + std::to_string(b) +
                           "]\nradius = " + std::to_string(radius) + "\nstrength = " + exactly(strength) + "\n";
  OwnedList still;
  int32_t w, h;
  SCENE_ERROR error;
  // A failed ASSERT returns from this helper alone; the test that called it goes on.
  ASSERT_EQ(0, scene_load_buffer("still", text.data(), text.size(), &still, &w, &h, &error)) << error.message;
  // Only the first source of each list is compared, which is enough for the one-source scenes of
  // moving_point. The caller's list must not be empty.
  const GRADIENT_SOURCE &a = *still.list.head, &e = *list->head;
  EXPECT_EQ(a.x, e.x) << what;
  EXPECT_EQ(a.y, e.y) << what;
  EXPECT_EQ(a.r, e.r) << what;
  EXPECT_EQ(a.g, e.g) << what;
  EXPECT_EQ(a.b, e.b) << what;
  EXPECT_EQ(a.radius, e.radius) << what;
  EXPECT_EQ(a.strength, e.strength) << what;
}

// One moment of a moving point: the animate table, the time in seconds and the values expected
// then. Keys that the table does not move keep moving_point's 100, 50, white and 40, and a
// strength of 1.
struct FrameCase {
  const char *case_name;
  std::string animate;
  double time;
  int x, y, r, g, b, radius;
  float strength;
};

// GoogleTest finds this by its name and argument type, and prints a failing case by its name
// instead of its bytes.
void PrintTo(const FrameCase &c, std::ostream *out) { *out << c.case_name; }

class Frame : public ::testing::TestWithParam<FrameCase> {};

// Checks each moment twice, since a list can be reached in two ways: built for that time, or built
// for another time and then updated. Both must equal the same still scene.
TEST_P(Frame, IsTheStillSceneOfThatFramesValues) {
  const FrameCase &c = GetParam();
  SCENE_ERROR error;
  SCENE_ANIMATION *animation = load(moving_point(c.animate), &error);
  ASSERT_NE(nullptr, animation) << error.message;
  OwnedList list;
  ASSERT_EQ(0, scene_animation_list(animation, c.time, &list));
  expect_still(&list, c.x, c.y, c.r, c.g, c.b, c.radius, c.strength, "built");
  /* The same values in place, from a list of another time. */
  OwnedList updated;
  // Starting 1.7 seconds later gives the update something to overwrite. For kKeys at 0.5 this list
  // has x = 496, from time 2.2, and the update must bring it back to 210.
  ASSERT_EQ(0, scene_animation_list(animation, c.time + 1.7, &updated));
  ASSERT_EQ(0, scene_animation_update(animation, c.time, &updated));
  expect_still(&updated, c.x, c.y, c.r, c.g, c.b, c.radius, c.strength, "updated");
  scene_animation_destroy(animation);
}

// Moves 440 pixels in two seconds, so time 0.5 gives 100 + 110 = 210. Time 8.5 gives the same, as
// it is 0.5 past two loops of 4 seconds.
const char kKeys[] = "{ x = [[0, 100], [2, 540], [4, 100]] }";
// The keyframes leave a second free at each end of the loop, for the cases where a value holds. A
// quarter of the way, f * f * (3 - 2 * f) is 0.15625, so x is 156; an ease by a cosine would give
// 146.
const char kSmooth[] = "{ x = [[1, 0], [3, 1000]], ease = { x = \"smooth\" } }";

// The numbers are worked out by hand. The tie is 5 * 0.4 / 4 = 0.5, which becomes 1, and blue half
// way to 255 is 127.5, which becomes 128. The sine runs from min, so an eighth on it is 50 - 40 *
// cos(45 degrees) = 21.7, or 22, and a phase of 0.5 starts it at max. The triangle at 3 of 4
// seconds is half way down again, at 0; the square at 2.75 is in the second half of its period, at
// 9.
INSTANTIATE_TEST_SUITE_P(
    Motions, Frame,
    ::testing::Values(
        FrameCase{"on the first keyframe", kKeys, 0.0, 100, 50, 255, 255, 255, 40, 1.0f},
        FrameCase{"between keyframes", kKeys, 0.5, 210, 50, 255, 255, 255, 40, 1.0f},
        FrameCase{"on the middle keyframe", kKeys, 2.0, 540, 50, 255, 255, 255, 40, 1.0f},
        FrameCase{"a tie rounds away from zero", "{ x = [[0, 0], [4, 5]] }", 0.4, 1, 50, 255, 255, 255, 40, 1.0f},
        FrameCase{"a loop later", kKeys, 8.5, 210, 50, 255, 255, 255, 40, 1.0f},
        FrameCase{"before the first keyframe, it holds", kSmooth, 0.5, 0, 50, 255, 255, 255, 40, 1.0f},
        FrameCase{"smooth, a quarter of the way", kSmooth, 1.5, 156, 50, 255, 255, 255, 40, 1.0f},
        FrameCase{"smooth, half way", kSmooth, 2.0, 500, 50, 255, 255, 255, 40, 1.0f},
        FrameCase{"after the last keyframe, it holds", kSmooth, 3.5, 1000, 50, 255, 255, 255, 40, 1.0f},
        FrameCase{"colour keyframes, hex and array", "{ color = [[0, \"#000000\"], [2, [100, 200, 255]]] }", 1.0, 100,
                  50, 50, 100, 128, 40, 1.0f},
        FrameCase{"a float key rounded to a float", "{ strength = [[0, 0.0], [3, 1.0]] }", 1.0, 100, 50, 255, 255, 255,
                  40, static_cast<float>(1.0 / 3.0)},
        FrameCase{"a sine at its start", "{ radius = { wave = \"sine\", period = 2, min = 10, max = 90 } }", 0.0, 100,
                  50, 255, 255, 255, 10, 1.0f},
        FrameCase{"a sine a quarter on", "{ radius = { wave = \"sine\", period = 2, min = 10, max = 90 } }", 0.5, 100,
                  50, 255, 255, 255, 50, 1.0f},
        FrameCase{"a sine an eighth on", "{ radius = { wave = \"sine\", period = 2, min = 10, max = 90 } }", 0.25, 100,
                  50, 255, 255, 255, 22, 1.0f},
        FrameCase{"a sine with a phase",
                  "{ radius = { wave = \"sine\", period = 2, min = 10, max = 90, phase = 0.5 } }", 0.0, 100, 50, 255,
                  255, 255, 90, 1.0f},
        FrameCase{"a triangle", "{ y = { wave = \"triangle\", period = 4, min = -100, max = 100 } }", 3.0, 100, 0, 255,
                  255, 255, 40, 1.0f},
        FrameCase{"a square", "{ y = { wave = \"square\", period = 1, min = 5, max = 9 } }", 2.75, 100, 9, 255, 255,
                  255, 40, 1.0f}));

/* Flicker: around the key's own value, within its amount, the same for a
 * seed and another for another seed, and joined up over the loop. */
TEST(Flicker, StaysWithinItsAmountAndRepeatsBySeed) {
  SCENE_ERROR error;
  // The radius is 40 in the scene, so a flicker of 6 allows 34 to 46. The first two animations are
  // loaded apart from the same text, to show that nothing but the seed and the time decides the
  // noise.
  SCENE_ANIMATION *a = load(moving_point("{ radius = { flicker = 6, rate = 8, seed = 3 } }"), &error);
  SCENE_ANIMATION *b = load(moving_point("{ radius = { flicker = 6, rate = 8, seed = 3 } }"), &error);
  SCENE_ANIMATION *c = load(moving_point("{ radius = { flicker = 6, rate = 8, seed = 4 } }"), &error);
  ASSERT_TRUE(a && b && c) << error.message;
  int differ = 0;
  // 120 frames at 30 a second cover the loop of 4 seconds once.
  for (int frame = 0; frame < 120; frame++) {
    OwnedList la, lb, lc;
    const double t = frame / 30.0;
    ASSERT_EQ(0, scene_animation_list(a, t, &la));
    ASSERT_EQ(0, scene_animation_list(b, t, &lb));
    ASSERT_EQ(0, scene_animation_list(c, t, &lc));
    EXPECT_GE(la.list.head->radius, 34);
    EXPECT_LE(la.list.head->radius, 46);
    EXPECT_EQ(la.list.head->radius, lb.list.head->radius);
    // Counted rather than demanded of every frame: radii are whole numbers in a narrow range, so
    // two seeds may well agree on some frames.
    differ += la.list.head->radius != lc.list.head->radius;
  }
  EXPECT_GT(differ, 20) << "another seed, another flicker";
  scene_animation_destroy(a);
  scene_animation_destroy(b);
  scene_animation_destroy(c);
  /* The noise is SplitMix64's: these values on every machine. */
  EXPECT_EQ(motion_noise(3, 0, 32), motion_noise(3, 32, 32)) << "a loop of 32 steps joins up";
  // Compared exactly below, without a tolerance, so that a change to the mixing of the bits or to
  // the conversion to double shows. The 17 digits of each literal name a single double.
  const double first[] = {motion_noise(0, 0, 0), motion_noise(0, 1, 0), motion_noise(1, 0, 0)};
  EXPECT_EQ(0.30489697274806438, first[0]);
  EXPECT_EQ(-0.93197659739130723, first[1]);
  EXPECT_EQ(-0.26362096869666107, first[2]);
}

/* Against the C library's cosine over a period (within the rounding of
 * its argument 2 pi f), and exactly periodic. */
TEST(MotionCosine, IsTheCosineAndPeriodic) {
  // The small offset keeps the samples off round fractions such as 0 and 0.25; the exact values
  // are checked after the loop.
  for (int i = 0; i < 10000; i++) {
    const double f = i / 10000.0 + 0.0000123;
    // The argument 2 pi f reaches about 6.28, where rounding alone may move it by some 4e-16, so
    // the two cosines cannot be asked to agree to the last bit.
    EXPECT_NEAR(std::cos(2.0 * M_PI * f), motion_cosine(f), 2e-15) << f;
  }
  EXPECT_EQ(1.0, motion_cosine(0.0));
  EXPECT_EQ(-1.0, motion_cosine(0.5));
  // Both arguments are exact in binary and lie four whole periods apart, so equality may be
  // demanded. It also covers a negative argument.
  EXPECT_EQ(motion_cosine(0.25), motion_cosine(-3.75));
}

TEST(Animation, FramesInALoopAndAStillScene) {
  struct {
    const char *top;
    int32_t frames, fps;
  } cases[] = {{"duration = 4\n", 120, 30},
               {"duration = 2.5\nfps = 24\n", 60, 24},
               {"duration = 0.1\n", 3, 30},
               {"duration = 1\nfps = 3\n", 3, 3},
               {"duration = 1.01\nfps = 10\n", 11, 10},
               /* 0.035 x 200 rounds to 7.000000000000001, but 7 / 200 is 0.035 itself */
               {"duration = 0.035\nfps = 200\n", 7, 200}};
  for (const auto &c : cases) {
    SCENE_ERROR error;
    // A single keyframe is enough here, as only the scene's own keys are looked at.
    SCENE_ANIMATION *animation = load(moving_point("{ x = [[0, 1]] }", c.top), &error);
    ASSERT_NE(nullptr, animation) << error.message;
    EXPECT_EQ(c.frames, scene_animation_frames(animation)) << c.top;
    EXPECT_EQ(c.fps, scene_animation_fps(animation)) << c.top;
    scene_animation_destroy(animation);
  }
  // Without duration or animate a scene still loads as an animation, with one frame and a duration
  // of 0, so callers need no separate path for it.
  const std::string still = "[[source]]\nshape = \"flat\"\nlevel = 20\ncolor = [1, 2, 3]\n";
  SCENE_ERROR error;
  SCENE_ANIMATION *animation = load(still, &error);
  ASSERT_NE(nullptr, animation) << error.message;
  EXPECT_EQ(1, scene_animation_frames(animation));
  EXPECT_EQ(0.0, scene_animation_duration(animation));
  scene_animation_destroy(animation);
}

/* scene_load gives an animated scene's first frame. */
TEST(Animation, SceneLoadGivesTheFirstFrame) {
  // The source's own x is 100, so 300 can come only from the keyframe at time 0.
  const std::string text = moving_point("{ x = [[0, 300], [1, 400]] }");
  OwnedList list;
  int32_t w, h;
  SCENE_ERROR error;
  ASSERT_EQ(0, scene_load_buffer("moving.toml", text.data(), text.size(), &list, &w, &h, &error)) << error.message;
  EXPECT_EQ(300, list.list.head->x);
}

// A scene that must be refused, with the whole message expected, position included. Rewording a
// message or moving a key in the text means changing the case with it.
struct BadCase {
  const char *case_name;
  std::string text;
  const char *message;
};

void PrintTo(const BadCase &c, std::ostream *out) { *out << c.case_name; }

class BadAnimation : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadAnimation, IsRefusedWhereItIsWrong) {
  SCENE_ERROR error;
  SCENE_ANIMATION *animation = load(GetParam().text, &error);
  EXPECT_EQ(nullptr, animation);
  scene_animation_destroy(animation);
  // Checked before the second load, which is handed the same error to write into.
  EXPECT_STREQ(GetParam().message, error.message);
  OwnedList list;
  int32_t w, h;
  // The plain loader must refuse the scene too, even where the mistake lies in a later keyframe
  // than the first frame it would draw.
  EXPECT_EQ(-1,
            scene_load_buffer("moving.toml", GetParam().text.data(), GetParam().text.size(), &list, &w, &h, &error));
}

INSTANTIATE_TEST_SUITE_P(
    Messages, BadAnimation,
    ::testing::Values(
        BadCase{"time going backwards", moving_point("{ x = [[0, 1], [2, 5], [1, 9]] }"),
                "moving.toml:8:35: source 1: \"animate.x\" goes back in time: 1 after 2; expected keyframes in "
                "increasing time"},
        BadCase{"a keyframe out of range", moving_point("{ radius = [[0, 1], [2, -5]] }"),
                "moving.toml:8:35: source 1: \"animate.radius\" is -5; expected an integer from 0 to 2147483647"},
        BadCase{"a key the shape has not", moving_point("{ level = [[0, 1]] }"),
                "moving.toml:8:13: source 1: \"animate\" moves \"level\", which shape \"point\" does not have"},
        BadCase{"an unknown key", moving_point("{ z = [[0, 1]] }"),
                "moving.toml:8:13: source 1: unknown key \"z\"; expected one of x, y, radius, strength, falloff, "
                "level, color, x_offset, y_offset, ease"},
        BadCase{"a wave without a period", moving_point("{ x = { wave = \"sine\", min = 0, max = 9 } }"),
                "moving.toml:8:17: source 1: a wave (\"animate.x\") needs \"period\""},
        BadCase{"an unknown wave", moving_point("{ x = { wave = \"saw\", period = 1, min = 0, max = 9 } }"),
                "moving.toml:8:26: source 1: unknown animate.x.wave \"saw\"; expected \"sine\", \"triangle\" or "
                "\"square\""},
        BadCase{"a flicker leaving the range", moving_point("{ radius = { flicker = 50 } }"),
                "moving.toml:8:11: source 1: \"animate.radius\": a flicker of 50 around 40 leaves 0 to "
                "2147483647"},
        BadCase{"a flicker leaving the floats",
                "duration = 4\n[[source]]\nshape = \"point\"\nx = 100\ny = 50\ncolor = [255, 255, 255]\n"
                "radius = 40\nstrength = 3e38\nanimate = { strength = { flicker = 5e37 } }\n",
                "moving.toml:9:11: source 1: \"animate.strength\": a flicker of 5e+37 around "
                "3.0000000054977558e+38 leaves -3.4028234663852886e+38 to 3.4028234663852886e+38"},
        BadCase{"a colour wave", moving_point("{ color = { wave = \"sine\", period = 1, min = 0, max = 1 } }"),
                "moving.toml:8:21: source 1: \"animate.color\" moves by keyframes alone; expected [[time, color], "
                "...]"},
        BadCase{"ease for a wave",
                moving_point("{ x = { wave = \"sine\", period = 1, min = 0, max = 9 }, ease = { "
                             "x = \"smooth\" } }"),
                "moving.toml:8:75: source 1: \"animate.ease\" names \"x\", which has no keyframes"},
        BadCase{"no duration", moving_point("{ x = [[0, 1]] }", ""),
                "moving.toml:7:11: \"animate\" needs the scene's \"duration\" (seconds in a loop)"},
        BadCase{"a duration of 0", moving_point("{ x = [[0, 1]] }", "duration = 0\n"),
                "moving.toml:1:12: \"duration\" is 0; expected a time above 0 and up to 1000000 seconds"},
        BadCase{"fps out of range", moving_point("{ x = [[0, 1]] }", "duration = 1\nfps = 241\n"),
                "moving.toml:2:7: \"fps\" is 241; expected an integer from 1 to 240"}));

}  // namespace
