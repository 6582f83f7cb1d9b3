/*
 * The editor's history: every kind of change undone and redone exactly,
 * the selection always naming a source that exists, and memory that grows
 * with the edits, not with the scene.
 */
#include "edit_history.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "case_name.h"
#include "edit_scene.h"
#include "editor.h"
#include "press_key.h"

namespace {

SCENE_SOURCE point(int32_t x, int32_t origin) {
  SCENE_SOURCE s;
  s.shape = SHAPE_POINT;
  s.x = x;
  s.radius = 10;
  s.origin = origin;
  return s;
}

SOURCES numbered(size_t count) {
  SOURCES sources;
  for (size_t i = 0; i < count; i++) sources.push_back(point(static_cast<int32_t>(i), static_cast<int32_t>(i)));
  return sources;
}

bool same_sources(const SOURCES &a, const SOURCES &b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++)
    if (!same_source(a[i], b[i])) return false;
  return true;
}

struct Change {
  const char *what;
  std::function<void(SOURCES *)> make;
};

/* Each case's test is named by what it changes, spaces as underscores. */
void PrintTo(const Change &c, std::ostream *out) { *out << case_name(c.what); }

class HistoryChange : public ::testing::TestWithParam<Change> {};

TEST_P(HistoryChange, UndoesAndRedoesExactly) {
  const SOURCES start = numbered(6);
  SOURCES sources = start;
  GetParam().make(&sources);
  const SOURCES changed = sources;
  EDIT_HISTORY history;
  SCENE_SETTINGS size;
  ASSERT_TRUE(history_record(&history, start, changed));
  ASSERT_TRUE(history_undo(&history, &sources, &size));
  EXPECT_TRUE(same_sources(start, sources));
  ASSERT_TRUE(history_redo(&history, &sources, &size));
  EXPECT_TRUE(same_sources(changed, sources));
  EXPECT_FALSE(history_redo(&history, &sources, &size));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, HistoryChange,
    ::testing::Values(Change{"a value", [](SOURCES *s) { (*s)[2].x = 99; }},
                      Change{"the first and the last", [](SOURCES *s) { (*s)[0].y = 1, (*s)[5].y = 2; }},
                      Change{"one added at the end", [](SOURCES *s) { s->push_back(point(7, -1)); }},
                      Change{"one removed from the middle", [](SOURCES *s) { s->erase(s->begin() + 3); }},
                      Change{"a copy of its neighbour inserted",
                             [](SOURCES *s) {
                               SCENE_SOURCE copy = (*s)[1];
                               copy.origin = -1;
                               s->insert(s->begin() + 2, copy);
                             }},
                      Change{"two swapped", [](SOURCES *s) { std::swap((*s)[1], (*s)[2]); }},
                      Change{"all removed", [](SOURCES *s) { s->clear(); }}));

TEST(History, RecordsNothingForNoChange) {
  EDIT_HISTORY history;
  SCENE_SETTINGS size;
  EXPECT_FALSE(history_record(&history, numbered(3), numbered(3)));
  SOURCES sources = numbered(3);
  EXPECT_FALSE(history_undo(&history, &sources, &size));
}

TEST(History, ASizeChangeIsAStepAmongTheSources) {
  EDIT_HISTORY history;
  const SOURCES start = numbered(3);
  SOURCES sources = start, moved = start;
  moved[1].x = 50;
  SCENE_SETTINGS size{640, 480};
  ASSERT_TRUE(history_record(&history, start, moved));
  sources = moved;
  EXPECT_FALSE(history_record_settings(&history, size, size));
  ASSERT_TRUE(history_record_settings(&history, size, SCENE_SETTINGS{1920, 1080}));
  size = {1920, 1080};
  ASSERT_TRUE(history_undo(&history, &sources, &size));
  EXPECT_EQ((SCENE_SETTINGS{640, 480}), size);
  EXPECT_TRUE(same_sources(moved, sources)) << "undoing the size left the sources alone";
  ASSERT_TRUE(history_undo(&history, &sources, &size));
  EXPECT_TRUE(same_sources(start, sources));
  EXPECT_EQ((SCENE_SETTINGS{640, 480}), size);
  ASSERT_TRUE(history_redo(&history, &sources, &size));
  ASSERT_TRUE(history_redo(&history, &sources, &size));
  EXPECT_EQ((SCENE_SETTINGS{1920, 1080}), size);
  EXPECT_TRUE(same_sources(moved, sources));
}

/* The resident memory of this process, from the kernel, in bytes. */
long resident_bytes() {
  FILE *status = fopen("/proc/self/status", "r");
  char line[256];
  long kib = -1;
  while (status && fgets(line, sizeof line, status))
    if (strncmp(line, "VmRSS:", 6) == 0) sscanf(line + 6, "%ld", &kib);
  if (status) fclose(status);
  return kib * 1024;
}

TEST(History, GrowsWithTheEditsNotWithTheScene) {
  EDIT_SCENE scene;
  scene.has_good = true;
  scene.document.sources = numbered(200000);
  scene.saved = scene.document.sources;
  scene.selected = 100000;
  /* A copy an edit borrows for a moment goes back to the system when
   * freed (with the threshold left to itself, glibc may keep one). */
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  std::string message;
  long before = 0;
  /* Moves and strengths in turn: each press a step of its own. */
  for (int press = 0; press < 130; press++) {
    ASSERT_TRUE(press_key(&scene, press % 2 ? "s" : "right", 0, &message));
    if (press == 29) before = resident_bytes();
  }
  ASSERT_GT(before, 0);
  const long grown = resident_bytes() - before;
  EXPECT_EQ(130u, scene.history.undo.size());
  EXPECT_EQ(100065, scene.document.sources[100000].x);
  /* A copy of the scene is about 17 MB: 100 of them would be 1.7 GB. */
  EXPECT_LT(grown, 8L << 20) << "the history grew by " << grown << " bytes";
  for (int press = 0; press < 130; press++) ASSERT_TRUE(press_key(&scene, "z", EDIT_CTRL, &message));
  EXPECT_TRUE(same_sources(scene.saved, scene.document.sources));
}

/* A change to a key that does not move keeps nothing of a motion it left
 * alone: a million keyframes on x, then presses of up and s (y and the
 * strength, which stand still), each a step of its own. */
TEST(History, KeepsNoCopyOfKeyframesItLeftAlone) {
  EDIT_SCENE scene;
  scene.has_good = true;
  scene.document.duration = 4.0;
  scene.document.fps = 30;
  SCENE_SOURCE light = point(10, 0);
  SCENE_MOTION x;
  x.key = "x";
  x.target = MOVE_X;
  std::vector<SCENE_KEYFRAME> &keyframes = x.keyframes.edit();
  for (int i = 0; i < 1000000; i++) keyframes.push_back({i * 4e-6, {static_cast<double>(i % 640), 0.0, 0.0}});
  light.motions.push_back(x);
  scene.document.sources = {light};
  scene.saved = scene.document.sources;
  scene.selected = 0;
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  std::string message;
  const long before = resident_bytes();
  ASSERT_GT(before, 0);
  for (int press = 0; press < 10; press++)
    ASSERT_TRUE(press_key(&scene, press % 2 ? "s" : "up", 0, &message)) << message;
  const long grown = resident_bytes() - before;
  EXPECT_EQ(10u, scene.history.undo.size());
  /* The keyframes are 32 MB: each step copying them twice would be 640 MB. */
  EXPECT_LT(grown, 8L << 20) << "the history grew by " << grown << " bytes";
  for (int press = 0; press < 10; press++) ASSERT_TRUE(press_key(&scene, "z", EDIT_CTRL, &message));
  EXPECT_TRUE(same_sources(scene.saved, scene.document.sources));
}

/* A run of one gesture on one source is one step; a pause, another
 * source, another gesture or an undo ends the run. */
TEST(History, ARunOfOneGestureIsOneStep) {
  using std::chrono::milliseconds;
  const auto t0 = std::chrono::steady_clock::now();
  EDIT_HISTORY history;
  SCENE_SETTINGS size;
  SOURCES sources = numbered(3);
  const SOURCES start = sources;
  auto notch = [&](size_t which, EDIT_GESTURE gesture, int at_ms) {
    const SOURCES before = sources;
    sources[which].radius++;
    ASSERT_TRUE(history_record(&history, before, sources, gesture, t0 + milliseconds(at_ms)));
  };
  for (int i = 0; i < 5; i++) notch(1, GESTURE_RADIUS, 200 * i); /* five notches, 200 ms apart */
  EXPECT_EQ(1u, history.undo.size());
  notch(1, GESTURE_RADIUS, 800 + 1500); /* after a pause */
  notch(2, GESTURE_RADIUS, 2400);       /* another source */
  notch(2, GESTURE_MOVE, 2500);         /* another gesture */
  notch(2, GESTURE_NONE, 2600);         /* a change of its own */
  notch(2, GESTURE_NONE, 2700);
  EXPECT_EQ(6u, history.undo.size());
  ASSERT_TRUE(history_undo(&history, &sources, &size));
  notch(2, GESTURE_MOVE, 2800); /* after an undo: a new run */
  EXPECT_EQ(6u, history.undo.size());
  EXPECT_EQ(16, sources[1].radius); /* 10, and six notches */
  for (int i = 0; i < 6; i++) ASSERT_TRUE(history_undo(&history, &sources, &size));
  EXPECT_TRUE(same_sources(start, sources));
  EXPECT_FALSE(history_undo(&history, &sources, &size));
}

/* + then - leaves no step; a + after it is a step of its own, never joined
 * to the step before the run (a move of the same source here). */
TEST(History, ARunBackToItsStartIsNoStep) {
  using std::chrono::milliseconds;
  const auto t0 = std::chrono::steady_clock::now();
  EDIT_HISTORY history;
  SCENE_SETTINGS size;
  SOURCES sources = numbered(2), before = sources;
  sources[0].x++;
  history_record(&history, before, sources, GESTURE_MOVE, t0);
  const SOURCES moved = sources;
  int at_ms = 0;
  for (int change : {+1, -1, +1}) {
    before = sources;
    sources[0].radius += change;
    history_record(&history, before, sources, GESTURE_RADIUS, t0 + milliseconds(at_ms += 100));
  }
  EXPECT_EQ(2u, history.undo.size());
  ASSERT_TRUE(history_undo(&history, &sources, &size));
  EXPECT_TRUE(same_sources(moved, sources)) << "the last + undone alone, the move kept";
}

TEST(Selection, NamesASourceAfterUndoRedoAndDelete) {
  EDIT_SCENE scene;
  scene.has_good = true;
  scene.document.sources = numbered(2);
  scene.selected = 1;
  std::string message;
  ASSERT_TRUE(press_key(&scene, "a", 0, &message, 5, 5));
  EXPECT_EQ(2, scene.selected) << "the new point is selected";
  ASSERT_TRUE(press_key(&scene, "z", EDIT_CTRL, &message));
  EXPECT_EQ(2u, scene.document.sources.size());
  EXPECT_EQ(-1, scene.selected) << "the undone point is no longer selected";
  scene.selected = 1;
  ASSERT_TRUE(press_key(&scene, "delete", 0, &message));
  ASSERT_TRUE(press_key(&scene, "delete", 0, &message));
  EXPECT_EQ(-1, scene.selected);
  EXPECT_TRUE(scene.document.sources.empty());
  /* Keys that change the selected source do nothing with none. */
  EXPECT_TRUE(press_key(&scene, "keypad +", 0, &message));
  EXPECT_TRUE(scene.document.sources.empty());
}

}  // namespace
