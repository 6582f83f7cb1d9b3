/*
 * The timeline: columns and times by whole frames, so that a press always
 * lands on a frame gradient-render draws.
 */
#include "timeline.h"

#include <algorithm>
#include <cmath>

#include "edit_history.h"
#include "playback.h"
#include "scene_motion_edit.h"

namespace {

int32_t frame_count(const EDIT_SCENE *scene) {
  return motion_frame_count(scene->document.duration, scene->document.fps);
}

/* The selected sources' keys that move by keyframes, each with a keyframe
 * within reach of time. */
template <typename EACH>
void each_keyframe_at(EDIT_SCENE *scene, double time, EACH each) {
  // The keys are copied out before each is called, because it may move or remove keyframes and so
  // change the motions this loop walks. The source is handed on by pointer into the document, so
  // each must not add or remove sources.
  for (int32_t i : selection_of(scene)) {
    SCENE_SOURCE &source = scene->document.sources[static_cast<size_t>(i)];
    std::vector<std::string> keys;
    for (const SCENE_MOTION &m : source.motions)
      if (m.kind == MOTION_KEYFRAMES && scene_keyframe_near(m, time, playback_reach(scene))) keys.push_back(m.key);
    for (const std::string &key : keys) each(&source, key);
  }
}

/* The mark within reach of column x, nearest first, or -1. */
double mark_at(const EDIT_SCENE *scene, const TIMELINE_LAYOUT &layout, int64_t x) {
  double found = -1.0;
  // Starting one past the reach lets the strict comparison do both jobs: a mark 4 columns away is
  // taken and one 5 away is not. Of two equally near, the earlier in time wins, since
  // timeline_marks gives them in increasing order.
  int64_t nearest = TIMELINE_MARK_REACH + 1;
  for (double mark : timeline_marks(scene)) {
    const int64_t away = std::llabs(timeline_x(scene, layout, mark) - x);
    if (away < nearest) {
      nearest = away;
      found = mark;
    }
  }
  return found;
}

// Playing stops along with the jump, so that the frame gone to stays the one shown.
void go_to(EDIT_SCENE *scene, double time) {
  scene->playing = false;
  scene->time = time;
}

}  // namespace

TIMELINE_LAYOUT timeline_layout(int64_t width, int scale) {
  // The last column is width - 1, so both margins are equally wide: a strip of 200 at scale 1 runs
  // from column 6 to column 193.
  return TIMELINE_LAYOUT{TIMELINE_MARGIN * scale, width - 1 - TIMELINE_MARGIN * scale};
}

std::vector<int64_t> timeline_ticks(const EDIT_SCENE *scene, const TIMELINE_LAYOUT &layout, int scale) {
  std::vector<int64_t> ticks;
  if (!scene_moves(scene)) return ticks;
  const int32_t frames = motion_frame_count(scene->document.duration, scene->document.fps);
  // The count is tested first, as it is the divisor. The division drops the remainder: 187 columns
  // for 40 frames give 4 each, enough at scale 1, while 60 frames give 3 and no ticks.
  if (frames <= 0 || (layout.right - layout.left) / frames < TIMELINE_TICK_SPACING * scale) return ticks;
  for (int32_t n = 0; n < frames; n++)
    ticks.push_back(timeline_x(scene, layout, n / static_cast<double>(scene->document.fps)));
  return ticks;
}

int64_t timeline_x(const EDIT_SCENE *scene, const TIMELINE_LAYOUT &layout, double time) {
  if (!scene_moves(scene)) return layout.left;
  /* A keyframe past the loop (kept when the loop was shortened) lies at
   * its end: the fraction held to the strip keeps the column in range. */
  const double along = std::clamp(time / scene->document.duration, 0.0, 1.0);
  // In a strip from 6 to 193, 1 s of a 2 s loop is 93.5 columns along, rounded to 94, so column
  // 100.
  return layout.left + std::llround(static_cast<double>(layout.right - layout.left) * along);
}

// The way back from timeline_x, except that the result is a whole frame's time. In a strip from 6
// to 193 with a 2 s loop at 30 fps, column 100 is 30.16 frames along, which rounds to frame 30, or
// 1 s. A strip without width answers 0 instead of dividing by it.
double timeline_time_at(const EDIT_SCENE *scene, const TIMELINE_LAYOUT &layout, int64_t x) {
  if (!scene_moves(scene) || layout.right <= layout.left) return 0.0;
  const double along = static_cast<double>(x - layout.left) / static_cast<double>(layout.right - layout.left);
  const double frames = along * scene->document.duration * scene->document.fps;
  const double last = static_cast<double>(frame_count(scene) - 1);
  // A drag may leave the strip on either side, so the frame is held between the first and the
  // last. The right end itself gives the last frame, not the time of the loop's end.
  const auto frame = static_cast<int64_t>(std::round(std::clamp(frames, 0.0, last)));
  return static_cast<double>(frame) / scene->document.fps;
}

std::vector<double> timeline_marks(const EDIT_SCENE *scene) {
  std::vector<double> times;
  if (!scene_moves(scene)) return times;
  for (int32_t i : selection_of(scene))
    for (const SCENE_MOTION &m : scene->document.sources[static_cast<size_t>(i)].motions)
      if (m.kind == MOTION_KEYFRAMES)
        for (const SCENE_KEYFRAME &k : m.keyframes) times.push_back(k.time);
  std::sort(times.begin(), times.end());
  std::vector<double> marks;
  // Each time is measured from the last mark kept, not from its neighbour, so a close chain does
  // not melt into one mark. With a reach of 0.02, the times 1.00, 1.015 and 1.03 leave marks at
  // 1.00 and 1.03.
  for (double t : times)
    if (marks.empty() || t - marks.back() > playback_reach(scene)) marks.push_back(t);
  return marks;
}

POINTER_OUTCOME timeline_press(EDIT_SCENE *scene, EDIT_POINTER *pointer, const TIMELINE_LAYOUT &layout, int64_t x) {
  POINTER_OUTCOME outcome;
  if (!scene_moves(scene)) return outcome;
  outcome.redraw = true;
  const double mark = mark_at(scene, layout, x);
  TIMELINE_GESTURE gesture;
  // Taking a mark leaves the frame shown and the playing as they are; timeline_release sees to
  // both. A press elsewhere drops the chosen mark and goes to its frame at once.
  if (mark >= 0.0) {
    gesture.on_mark = true;
    gesture.from = gesture.to = mark;
    scene->timeline_mark = mark;
    outcome.message = "keyframes at " + std::to_string(std::lround(mark * scene->document.fps)) +
                      ": drag to move them in time, delete removes them";
  } else {
    scene->timeline_mark = -1.0;
    go_to(scene, timeline_time_at(scene, layout, x));
  }
  pointer->gesture = gesture;
  return outcome;
}

POINTER_OUTCOME timeline_drag(EDIT_SCENE *scene, EDIT_POINTER *pointer, const TIMELINE_LAYOUT &layout, int64_t x) {
  POINTER_OUTCOME outcome;
  auto *gesture = std::get_if<TIMELINE_GESTURE>(&pointer->gesture);
  if (!gesture) return outcome;
  const double time = timeline_time_at(scene, layout, x);
  // While a mark is dragged only the gesture's target changes; the document waits for the release,
  // which makes the whole drag one step of the history. A redraw is asked for only when the
  // pointer reaches another frame.
  if (gesture->on_mark) {
    outcome.redraw = gesture->to != time;
    gesture->to = time;
  } else if (scene->time != time) {
    go_to(scene, time);
    outcome.redraw = true;
  }
  return outcome;
}

POINTER_OUTCOME timeline_release(EDIT_SCENE *scene, EDIT_POINTER *pointer, const TIMELINE_LAYOUT &layout, int64_t x) {
  // The release counts as a last drag, so its own column decides where the mark ends even if no
  // drag came just before it.
  POINTER_OUTCOME outcome = timeline_drag(scene, pointer, layout, x);
  const auto *gesture = std::get_if<TIMELINE_GESTURE>(&pointer->gesture);
  if (!gesture) return outcome;
  // Copied because the next assignment replaces the gesture that the pointer looks into.
  const TIMELINE_GESTURE done = *gesture;
  pointer->gesture = NO_GESTURE();
  outcome.redraw = true;
  if (!done.on_mark) return outcome;
  if (done.to == done.from) { /* a click on a mark: chosen, and its moment shown */
    go_to(scene, done.from);
    return outcome;
  }
  // The history is given the sources from before and after, so this copy has to be taken before
  // the first keyframe moves.
  const SOURCES before = scene->document.sources;
  each_keyframe_at(scene, done.from, [&](SCENE_SOURCE *source, const std::string &key) {
    scene_source_move_keyframe(source, key, done.from, done.to, playback_reach(scene));
  });
  scene->history.naming = step_name("keyframes moved in time", selection_of(scene).size());
  history_record(&scene->history, before, scene->document.sources);
  // The chosen mark follows its keyframes, so that a delete right after the drag finds them at
  // their new time.
  scene->timeline_mark = done.to;
  go_to(scene, done.to);
  return outcome;
}

std::string remove_marked_keyframes(EDIT_SCENE *scene) {
  const double mark = scene->timeline_mark;
  // The choice is cleared whatever comes of the removal, so the time is read out first.
  scene->timeline_mark = -1.0;
  const SOURCES before = scene->document.sources;
  // Only the first refusal is kept for the message, while removals are counted for each key of
  // each source: one mark shared by three keys can read "3 keyframes removed".
  std::string kept;
  size_t removed = 0;
  each_keyframe_at(scene, mark, [&](SCENE_SOURCE *source, const std::string &key) {
    const std::string why = scene_source_remove_keyframe(source, key, mark, playback_reach(scene));
    if (why.empty())
      removed++;
    else if (kept.empty())
      kept = why;
  });
  scene->history.naming = step_name("keyframes removed", selection_of(scene).size());
  history_record(&scene->history, before, scene->document.sources);
  if (removed == 0) return kept.empty() ? "no keyframes there" : kept;
  return std::to_string(removed) + (removed == 1 ? " keyframe" : " keyframes") + " removed" +
         (kept.empty() ? "" : "; " + kept);
}
