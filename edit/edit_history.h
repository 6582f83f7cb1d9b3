/*
 * One scene's edit history: each change as the run of sources it replaced
 * and the run it put in their place (or the scene's settings before and
 * after: its size, duration and fps), to undo and redo it. A drag or an OK
 * in the box is one change, and so is a run of wheel notches or presses of
 * one kind on the same sources. Memory grows with what the edits
 * touched, never with the scene's size: a press of an arrow on a scene of
 * 200,000 sources keeps one source twice.
 */
#ifndef EDIT_EDIT_HISTORY_H
#define EDIT_EDIT_HISTORY_H

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "scene_document.h"

using SOURCES = std::vector<SCENE_SOURCE>;

/* A scene's own top-level values: its picture's width and height, and
 * the loop's duration (0: a still scene) and frames a second. */
struct SCENE_SETTINGS {
  int32_t width = 0, height = 0;
  double duration = 0.0;
  int32_t fps = SCENE_DEFAULT_FPS;
};

inline bool operator==(SCENE_SETTINGS a, SCENE_SETTINGS b) {
  return a.width == b.width && a.height == b.height && a.duration == b.duration && a.fps == b.fps;
}
inline bool operator!=(SCENE_SETTINGS a, SCENE_SETTINGS b) { return !(a == b); }

/* From index `at`, the sources `before` became `after`; and, when
 * resizes, the size went from size_before to size_after. */
struct EDIT_STEP {
  size_t at = 0;
  SOURCES before, after;
  bool resizes = false;
  SCENE_SETTINGS size_before, size_after;
  std::string what; /* what the change was, for the status line: "strength", "drag" */
};

/* The kinds of change a run of presses or notches makes to the selected
 * sources, which undo takes back as one: a second of rest, another kind,
 * other sources, or an undo ends the run. */
enum EDIT_GESTURE {
  GESTURE_NONE,   /* a change of its own: a drag, the box, a source added */
  GESTURE_MOVE,   /* arrows */
  GESTURE_RADIUS, /* the wheel, + and - */
  GESTURE_STRENGTH,
  GESTURE_FALLOFF,
  GESTURE_COLOUR,
};

#define GESTURE_PAUSE_MS 1000 /* the longest rest within one run */

struct EDIT_HISTORY {
  std::vector<EDIT_STEP> undo;         /* oldest first */
  std::vector<EDIT_STEP> redo;         /* the next to redo last */
  EDIT_GESTURE gesture = GESTURE_NONE; /* the run the last change began or went on with */
  std::chrono::steady_clock::time_point last_change;
  std::string naming; /* what the changes recorded from now on are: a command's name, a gesture's */
};

/* Whether two sources are the same source with the same values. */
bool same_source(const SCENE_SOURCE &a, const SCENE_SOURCE &b);

/* The sources were changed from before to after, at the time now: the
 * change is kept for undo, and whatever was undone can no longer be redone.
 * A change of the same gesture to the same sources as the last, within
 * GESTURE_PAUSE_MS of it, joins that step instead. Returns false, keeping
 * nothing, when nothing changed. */
bool history_record(EDIT_HISTORY *history, const SOURCES &before, const SOURCES &after,
                    EDIT_GESTURE gesture = GESTURE_NONE,
                    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());

/* The scene's settings were changed from before to after: one change of
 * its own. Returns false, keeping nothing, when they are the same. */
bool history_record_settings(EDIT_HISTORY *history, SCENE_SETTINGS before, SCENE_SETTINGS after);

/* The sources and the settings changed at once (every edit discarded): one
 * change. Returns false, keeping nothing, when neither changed. */
bool history_record_whole(EDIT_HISTORY *history, const SOURCES &before, const SOURCES &after,
                          SCENE_SETTINGS size_before, SCENE_SETTINGS size_after);

/* Undoes (redoes) the last change in *sources, or in *size for a change of
 * the settings, and says what it was in *what (when given); false when there is
 * none. */
bool history_undo(EDIT_HISTORY *history, SOURCES *sources, SCENE_SETTINGS *size, std::string *what = nullptr);
bool history_redo(EDIT_HISTORY *history, SOURCES *sources, SCENE_SETTINGS *size, std::string *what = nullptr);

/* A step's name for the status line: what, and of how many sources when
 * more than one ("strength of 3 sources"). */
std::string step_name(const std::string &what, size_t sources);

/* Forgets everything: the file was replaced by someone else. */
void history_clear(EDIT_HISTORY *history);

#endif
