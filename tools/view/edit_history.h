/*
 * One scene's edit history: each change as the run of sources it replaced
 * and the run it put in their place, to undo and redo it. A drag, a wheel
 * notch, a key press is one change. Memory grows with what the edits
 * touched, never with the scene's size: a press of an arrow on a scene of
 * 200,000 sources keeps one source twice.
 */
#ifndef VIEW_EDIT_HISTORY_H
#define VIEW_EDIT_HISTORY_H

#include <cstddef>
#include <vector>

#include "scene_edit.h"

using SOURCES = std::vector<SCENE_SOURCE>;

/* From index `at`, the sources `before` became `after`. */
struct EDIT_STEP {
  size_t at = 0;
  SOURCES before, after;
};

struct EDIT_HISTORY {
  std::vector<EDIT_STEP> undo; /* oldest first */
  std::vector<EDIT_STEP> redo; /* the next to redo last */
};

/* Whether two sources are the same source with the same values. */
bool same_source(const SCENE_SOURCE &a, const SCENE_SOURCE &b);

/* The sources were changed from before to after: the change is kept for
 * undo, and whatever was undone can no longer be redone. Returns false,
 * keeping nothing, when nothing changed. */
bool history_record(EDIT_HISTORY *history, const SOURCES &before, const SOURCES &after);

/* Undoes (redoes) the last change in *sources; false when there is none. */
bool history_undo(EDIT_HISTORY *history, SOURCES *sources);
bool history_redo(EDIT_HISTORY *history, SOURCES *sources);

/* Forgets everything: the file was replaced by someone else. */
void history_clear(EDIT_HISTORY *history);

#endif
