/*
 * Edit history: whole lists of sources as snapshots. A scene has a few
 * sources of a few dozen bytes each, so a snapshot per change costs little
 * and undo can never drift from what was there.
 */
#include "edit_history.h"

void history_record(EDIT_HISTORY *history, const SOURCES &sources) {
  history->undo.push_back(sources);
  history->redo.clear();
}

static bool step(std::vector<SOURCES> *from, std::vector<SOURCES> *to, SOURCES *sources) {
  if (from->empty()) return false;
  to->push_back(*sources);
  *sources = std::move(from->back());
  from->pop_back();
  return true;
}

bool history_undo(EDIT_HISTORY *history, SOURCES *sources) { return step(&history->undo, &history->redo, sources); }

bool history_redo(EDIT_HISTORY *history, SOURCES *sources) { return step(&history->redo, &history->undo, sources); }

void history_clear(EDIT_HISTORY *history) {
  history->undo.clear();
  history->redo.clear();
}
