/*
 * Edits made at a moment of a scene that moves: each case edits a point as
 * it shows at time t and expects the source of a given file, which then
 * shows the edited values at t.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "scene_document.h"
#include "scene_motion_edit.h"

namespace {

/* A point's table, its own keys then its animate table, in a 4 s loop. */
std::string point_scene(const std::string &own, const std::string &animate) {
  // The text's duration of 4 has to agree with the 4.0 that the tests pass as the loop's length.
  // own must end in a newline, or animate would run on from its last value; it may be any set of
  // keys that makes a valid point.
  return "duration = 4\n[[source]]\nshape = \"point\"\ncolor = [255, 255, 255]\n" + own + "animate = " + animate + "\n";
}

// EXPECT rather than ASSERT, since a function that returns a value cannot use ASSERT. When the
// load fails, the failure is recorded and a default source comes back, so an empty sources vector
// is not indexed and the caller goes on to its comparisons.
SCENE_SOURCE loaded_point(const std::string &text) {
  SCENE_DOCUMENT document;
  SCENE_ERROR error;
  EXPECT_EQ(0, scene_document_load(&document, "moving.toml", text.data(), text.size(), &error)) << error.message;
  return document.sources.empty() ? SCENE_SOURCE() : document.sources[0];
}

// The values that most cases start from. A case that changes one of them spells out the whole text
// in own_after, so a key changed by mistake shows up as a difference.
const char *const kOwn = "x = 100\ny = 50\nradius = 40\n";

// own and animate are the point before the edit, own_after and animate_after the point expected
// from it. The cases fill the fields by position, so held stays last: a case that leaves it out
// gets false and must show its edit in full.
struct SetAtCase {
  const char *case_name;
  std::string own, animate;
  double time;
  std::function<void(SCENE_SOURCE *)> edit; /* on the point as it shows at time */
  std::string own_after, animate_after;
  bool held = false; /* the key's range holds the edit back */
};

// GoogleTest finds this by the argument's namespace and prints the case's name in place of the
// struct's bytes, so it has to stay in the same namespace as SetAtCase.
void PrintTo(const SetAtCase &c, std::ostream *out) { *out << c.case_name; }

class SetAt : public ::testing::TestWithParam<SetAtCase> {};

TEST_P(SetAt, GivesTheSourceThatShowsTheEditThere) {
  const SetAtCase &c = GetParam();
  const SCENE_SOURCE source = loaded_point(point_scene(c.own, c.animate));
  // The edit is made on the values as displayed at that time, not on the source's own. With x
  // going from 100 at 0 s to 540 at 2 s, shown.x at 1 s lies between the two before the edit sets
  // it to 300.
  SCENE_SOURCE shown = scene_source_at(source, c.time, 4.0);
  c.edit(&shown);
  // The last argument is how near in time a keyframe must be to be changed in place. At 37/30 s,
  // about 1.2333, the keyframe at 1.23 is some 0.0033 s away, less than 1/60, so it takes the new
  // value and keeps its time; at 1 s no keyframe is near and a new one is added.
  const SCENE_SOURCE edited = scene_source_set_at(source, shown, c.time, 4.0, 1.0 / 60.0);
  const SCENE_SOURCE expected = loaded_point(point_scene(c.own_after, c.animate_after));
  // The expected source comes through the loader as well, so both sides hold parsed values: a
  // number off by one float step, or a keyframe with the wrong time, makes them differ.
  EXPECT_TRUE(scene_source_equal(expected, edited));
  /* What it shows there is the edit, unless a range held it back. */
  SCENE_SOURCE now = scene_source_at(edited, c.time, 4.0);
  // edited carries the changed motions and shown still has those from before the edit. They are
  // made alike here so that the comparison below is about the displayed values alone.
  now.motions = shown.motions;
  // This works both ways: a held case must show something other than the edit, so it fails too if
  // the range no longer holds the value back.
  EXPECT_EQ(!c.held, scene_source_equal(shown, now));
}

// Keyframed keys gain or change a keyframe, a wave shifts min and max together, and a flicker
// moves the key's own value. Where a range holds, the shift is cut short: the triangle of 10 to 50
// asked to drop by 45 drops by 10, to 0 and 40, keeping its span. A radius flickering by 5 and set
// to 0 stops at 5, so that its lowest point is 0; a strength flickering by 1e37 stops that much
// below the largest float, near 3.3028e38.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetAt,
    ::testing::Values(
        SetAtCase{"a keyframe added between two", kOwn, "{ x = [[0, 100], [2, 540]] }", 1.0,
                  [](SCENE_SOURCE *s) { s->x = 300; }, kOwn, "{ x = [[0, 100], [1, 300], [2, 540]] }"},
        SetAtCase{"a keyframe on the time set", kOwn, "{ x = [[0, 100], [2, 540]] }", 2.0,
                  [](SCENE_SOURCE *s) { s->x = 500; }, kOwn, "{ x = [[0, 100], [2, 500]] }"},
        SetAtCase{"a keyframe within reach set where it is", kOwn, "{ x = [[0, 100], [1.23, 540]] }", 37.0 / 30.0,
                  [](SCENE_SOURCE *s) { s->x = 500; }, kOwn, "{ x = [[0, 100], [1.23, 500]] }"},
        SetAtCase{"a keyframe added past the last", kOwn, "{ x = [[0, 100], [2, 540]] }", 3.5,
                  [](SCENE_SOURCE *s) { s->x = 7; }, kOwn, "{ x = [[0, 100], [2, 540], [3.5, 7]] }"},
        SetAtCase{"a keyframe added before the first", kOwn, "{ radius = [[1, 10], [2, 30]] }", 0.5,
                  [](SCENE_SOURCE *s) { s->radius = 90; }, kOwn, "{ radius = [[0.5, 90], [1, 10], [2, 30]] }"},
        SetAtCase{"a colour keyframe with the channels shown there", kOwn,
                  "{ color = [[0, [255, 0, 0]], [2, [0, 0, 255]]] }", 1.0, [](SCENE_SOURCE *s) { s->r = 10; }, kOwn,
                  "{ color = [[0, [255, 0, 0]], [1, [10, 0, 128]], [2, [0, 0, 255]]] }"},
        SetAtCase{"a float keyframe as its shortest decimal", kOwn, "{ strength = [[0, 1], [2, 2]] }", 1.0,
                  [](SCENE_SOURCE *s) { s->strength = 1.6f; }, kOwn, "{ strength = [[0, 1], [1, 1.6], [2, 2]] }"},
        SetAtCase{"a wave moved as a whole", kOwn, "{ radius = { wave = \"sine\", period = 2, min = 10, max = 50 } }",
                  0.5, [](SCENE_SOURCE *s) { s->radius += 5; }, kOwn,
                  "{ radius = { wave = \"sine\", period = 2, min = 15, max = 55 } }"},
        SetAtCase{"a wave held within the range", kOwn,
                  "{ radius = { wave = \"triangle\", period = 2, min = 10, max = 50 } }", 1.0,
                  [](SCENE_SOURCE *s) { s->radius -= 45; }, kOwn,
                  "{ radius = { wave = \"triangle\", period = 2, min = 0, max = 40 } }", true},
        SetAtCase{"a float wave as shortest decimals", kOwn,
                  "{ strength = { wave = \"square\", period = 2, min = 0.5, max = 1.5 } }", 0.0,
                  [](SCENE_SOURCE *s) { s->strength = 0.6f; }, kOwn,
                  "{ strength = { wave = \"square\", period = 2, min = 0.6, max = 1.6 } }"},
        SetAtCase{"a flicker's own value moved", kOwn, "{ x = { flicker = 5, seed = 3 } }", 1.3,
                  [](SCENE_SOURCE *s) { s->x += 20; }, "x = 120\ny = 50\nradius = 40\n",
                  "{ x = { flicker = 5, seed = 3 } }"},
        SetAtCase{"a flicker held within the range", kOwn, "{ radius = { flicker = 5, seed = 3 } }", 1.3,
                  [](SCENE_SOURCE *s) { s->radius = 0; }, "x = 100\ny = 50\nradius = 5\n",
                  "{ radius = { flicker = 5, seed = 3 } }", true},
        SetAtCase{"a float flicker held within the floats", "x = 100\ny = 50\nradius = 40\nstrength = 3e38\n",
                  "{ strength = { flicker = 1e37, seed = 3 } }", 1.3, [](SCENE_SOURCE *s) { s->strength = 3.4e38f; },
                  "x = 100\ny = 50\nradius = 40\nstrength = 3.3028233e+38\n",
                  "{ strength = { flicker = 1e37, seed = 3 } }", true},
        SetAtCase{"a key that does not move, the moving one kept", kOwn, "{ x = [[0, 100], [2, 540]] }", 1.0,
                  [](SCENE_SOURCE *s) { s->y = 60; }, "x = 100\ny = 60\nradius = 40\n",
                  "{ x = [[0, 100], [2, 540]] }"}));

/* k and the timeline: a keyframe given, removed or moved in time, and the
 * file's text with only that written, in each form an animate table takes. */
struct KeyframeCase {
  const char *case_name;
  std::string before;
  std::function<std::string(SCENE_SOURCE *)> edit; /* returns "" or why not */
  // after is the complete text expected, equal to before when the edit is refused; said is what
  // edit must return, empty for success or the exact reason.
  std::string after, said;
};

void PrintTo(const KeyframeCase &c, std::ostream *out) { *out << c.case_name; }

class Keyframes : public ::testing::TestWithParam<KeyframeCase> {};

TEST_P(Keyframes, WriteOnlyTheKeyframeChanged) {
  const KeyframeCase &c = GetParam();
  SCENE_DOCUMENT document;
  SCENE_ERROR error;
  // This has to stop the test, because the next step takes sources[0], which a failed load may not
  // have filled.
  ASSERT_EQ(0, scene_document_load(&document, "k.toml", c.before.data(), c.before.size(), &error)) << error.message;
  // The edit works on the document's own source in place, so the text written below is made from
  // the edited document.
  EXPECT_EQ(c.said, c.edit(&document.sources[0]));
  std::string text;
  ASSERT_EQ("", scene_document_text(&document, &text));
  // The whole text is compared byte for byte, so a lost comment, a reordered key or a changed
  // space anywhere fails the case.
  EXPECT_EQ(c.after, text);
}

// Wide enough for the removal at 1.1 s to find the keyframe at 1 s, 0.1 s away, and narrow enough
// for one asked for at 1 s to stay apart from those at 0 s and 2 s.
const double kReach = 0.125;
// The trailing comment after y is there to be kept. The text ends in a newline within the source's
// table, so a case can append its animate table as a dotted line, an inline table or a table of
// its own.
const std::string kStill =
    "duration = 4\n[[source]]\nshape = \"point\"\nx = 100\ny = 50 # low\ncolor = [9, 9, 9]\nradius = 40\n";

// A new keyframe takes the value the key shows at that time: 100 for the still x, and 70 for y
// halfway between 50 and 90. A moved keyframe carries its value along: the 50 from 0 s lands after
// the 70 when moved to 1.5 s, and replaces the 90 when moved to 2 s.
INSTANTIATE_TEST_SUITE_P(
    Edits, Keyframes,
    ::testing::Values(
        KeyframeCase{"a still key starts to move, as a dotted animate line", kStill,
                     [](SCENE_SOURCE *s) { return scene_source_keyframe(s, "x", 1.5, 4, kReach); },
                     kStill + "animate.x = [[1.5, 100]]\n", ""},
        KeyframeCase{"a key starts to move in an inline animate table",
                     kStill + "animate = { y = [[0, 50], [2, 90]] }\n",
                     [](SCENE_SOURCE *s) { return scene_source_keyframe(s, "radius", 2, 4, kReach); },
                     kStill + "animate = { y = [[0, 50], [2, 90]], radius = [[2, 40]] }\n", ""},
        KeyframeCase{"a key starts to move in an animate table of its own",
                     kStill + "[source.animate]\ny = [[0, 50], [2, 90]]\n",
                     [](SCENE_SOURCE *s) { return scene_source_keyframe(s, "color", 0, 4, kReach); },
                     kStill + "[source.animate]\ny = [[0, 50], [2, 90]]\ncolor = [[0, [9, 9, 9]]]\n", ""},
        KeyframeCase{"a keyframe added where the key shows it", kStill + "animate.y = [[0, 50], [2, 90]]\n",
                     [](SCENE_SOURCE *s) { return scene_source_keyframe(s, "y", 1, 4, kReach); },
                     kStill + "animate.y = [[0, 50], [1, 70], [2, 90]]\n", ""},
        KeyframeCase{"a wave takes no keyframe",
                     kStill + "animate.y = { wave = \"sine\", period = 2, min = 0, max = 9 }\n",
                     [](SCENE_SOURCE *s) { return scene_source_keyframe(s, "y", 1, 4, kReach); },
                     kStill + "animate.y = { wave = \"sine\", period = 2, min = 0, max = 9 }\n",
                     "y moves by a wave, not by keyframes"},
        KeyframeCase{"a shape without the key",
                     "duration = 4\n[[source]]\nshape = \"hline\"\ny = 5\ncolor = [9, 9, 9]\nradius = 9\n",
                     [](SCENE_SOURCE *s) { return scene_source_keyframe(s, "x", 1, 4, kReach); },
                     "duration = 4\n[[source]]\nshape = \"hline\"\ny = 5\ncolor = [9, 9, 9]\nradius = 9\n",
                     "a hline has no x to move"},
        KeyframeCase{"a keyframe removed within reach", kStill + "animate.y = [[0, 50], [1, 70], [2, 90]]\n",
                     [](SCENE_SOURCE *s) { return scene_source_remove_keyframe(s, "y", 1.1, kReach); },
                     kStill + "animate.y = [[0, 50], [2, 90]]\n", ""},
        KeyframeCase{"the only keyframe stays", kStill + "animate.y = [[1, 70]]\n",
                     [](SCENE_SOURCE *s) { return scene_source_remove_keyframe(s, "y", 1, kReach); },
                     kStill + "animate.y = [[1, 70]]\n", "the only keyframe of y stays: its motion needs one"},
        KeyframeCase{"a keyframe moved past another keeps the times increasing",
                     kStill + "animate.y = [[0, 50], [1, 70], [2, 90]]\n",
                     [](SCENE_SOURCE *s) {
                       // The move tells only whether it worked, so a failure is turned into a word
                       // that differs from the empty string the case expects.
                       return std::string(scene_source_move_keyframe(s, "y", 0, 1.5, kReach) ? "" : "none");
                     },
                     kStill + "animate.y = [[1, 70], [1.5, 50], [2, 90]]\n", ""},
        KeyframeCase{
            "a keyframe moved onto another takes its place", kStill + "animate.y = [[0, 50], [1, 70], [2, 90]]\n",
            [](SCENE_SOURCE *s) { return std::string(scene_source_move_keyframe(s, "y", 0, 2, kReach) ? "" : "none"); },
            kStill + "animate.y = [[1, 70], [2, 50]]\n", ""}));

}  // namespace
