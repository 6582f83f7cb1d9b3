/*
 * The timeline of a scene that moves: the loop across a strip of the
 * window, the frame shown, and the selected sources' keyframes as marks.
 * A press goes to a frame, or takes a mark, which a drag moves in time and
 * delete removes; each change one step of the history.
 */
#ifndef EDIT_TIMELINE_H
#define EDIT_TIMELINE_H

#include <cstdint>
#include <string>
#include <vector>

#include "edit_scene.h"
#include "gestures.h"

/* How near a mark a press takes it, in window pixels. */
#define TIMELINE_MARK_REACH 4

/* The strip's columns: time 0 at left, the loop's end at right. */
struct TIMELINE_LAYOUT {
  int64_t left = 0, right = 0;
};

/* Columns at the text's scale 1 between the strip's ends and the loop's,
 * and the least columns between two frames' ticks. */
#define TIMELINE_MARGIN 6
#define TIMELINE_TICK_SPACING 4

/* The loop's columns in a strip width pixels wide, at the text's scale. */
TIMELINE_LAYOUT timeline_layout(int64_t width, int scale);

/* The column of each frame's tick, none when they would lie closer than
 * TIMELINE_TICK_SPACING x scale (and for a still scene). */
std::vector<int64_t> timeline_ticks(const EDIT_SCENE *scene, const TIMELINE_LAYOUT &layout, int scale);

/* The column of a time. */
int64_t timeline_x(const EDIT_SCENE *scene, const TIMELINE_LAYOUT &layout, double time);

/* The time of the frame nearest column x, within the loop. */
double timeline_time_at(const EDIT_SCENE *scene, const TIMELINE_LAYOUT &layout, int64_t x);

/* The times at which the selected sources have keyframes, each once (those
 * within half a frame of one another as one), in increasing time. */
std::vector<double> timeline_marks(const EDIT_SCENE *scene);

/* A press at column x: on a mark, it is chosen and a drag of it begins;
 * elsewhere the frame there is shown, paused, and follows a drag. */
POINTER_OUTCOME timeline_press(EDIT_SCENE *scene, EDIT_POINTER *pointer, const TIMELINE_LAYOUT &layout, int64_t x);

/* The pointer at column x, the button held. */
POINTER_OUTCOME timeline_drag(EDIT_SCENE *scene, EDIT_POINTER *pointer, const TIMELINE_LAYOUT &layout, int64_t x);

/* The release: a mark dragged to another frame moves its keyframes there,
 * one change, and the frame shown goes with it; a mark clicked, not
 * dragged, has its moment shown. */
POINTER_OUTCOME timeline_release(EDIT_SCENE *scene, EDIT_POINTER *pointer, const TIMELINE_LAYOUT &layout, int64_t x);

/* Delete on a chosen mark: the selected sources' keyframes there are
 * removed, one change (a key's only keyframe stays). Returns what the
 * status line says. */
std::string remove_marked_keyframes(EDIT_SCENE *scene);

#endif
