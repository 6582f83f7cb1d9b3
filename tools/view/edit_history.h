/*
 * One scene's edit history: the sources as they were before each change,
 * to undo it, and as they were before each undo, to redo it. A drag, a
 * wheel notch, a key press is one change.
 */
#ifndef VIEW_EDIT_HISTORY_H
#define VIEW_EDIT_HISTORY_H

#include <vector>

#include "scene_edit.h"

using SOURCES = std::vector<SCENE_SOURCE>;

struct EDIT_HISTORY {
  std::vector<SOURCES> undo; /* oldest first */
  std::vector<SOURCES> redo; /* the next to redo last */
};

/* A change is about to be made to sources: they are kept for undo, and
 * whatever was undone can no longer be redone. */
void history_record(EDIT_HISTORY *history, const SOURCES &sources);

/* Undoes (redoes) the last change into *sources; false when there is none. */
bool history_undo(EDIT_HISTORY *history, SOURCES *sources);
bool history_redo(EDIT_HISTORY *history, SOURCES *sources);

/* Forgets everything: the file was replaced by someone else. */
void history_clear(EDIT_HISTORY *history);

#endif
