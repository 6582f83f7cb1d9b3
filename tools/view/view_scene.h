/*
 * A scene as the window holds it: its file, its last good document with
 * the edits made since, their history, what is selected, and how the file
 * looked when last read.
 */
#ifndef VIEW_VIEW_SCENE_H
#define VIEW_VIEW_SCENE_H

#include <string>

#include "edit_history.h"
#include "file_stamp.h"
#include "scene_edit.h"

struct VIEW_SCENE {
  std::string path;
  SCENE_DOCUMENT document; /* the last good load, and the edits made since */
  bool has_good = false;
  SOURCES saved; /* the sources as the file now holds them: loaded or saved */
  SCENE_SIZE saved_size{SCENE_DEFAULT_WIDTH, SCENE_DEFAULT_HEIGHT}; /* and its size */
  EDIT_HISTORY history;
  int32_t selected = -1;        /* a source's index in file order, or -1 */
  FILE_STAMP stamp{};           /* the file as it was when last read or written */
  std::string error;            /* why the last load failed; empty if it did not */
  bool changed_on_disk = false; /* by someone else, while there were unsaved changes */
  bool is_new = false;          /* no such file yet: the first save makes it */
};

/* The scene's own picture size, as its document now has it. */
inline SCENE_SIZE scene_size(const VIEW_SCENE *scene) {
  return SCENE_SIZE{scene->document.width, scene->document.height};
}

/* Whether the scene has changes not yet saved. */
inline bool unsaved(const VIEW_SCENE *scene) {
  if (!scene->has_good) return false;
  if (scene_size(scene) != scene->saved_size) return true;
  const SOURCES &now = scene->document.sources;
  if (now.size() != scene->saved.size()) return true;
  for (size_t i = 0; i < now.size(); i++)
    if (!same_source(now[i], scene->saved[i])) return true;
  return false;
}

/* After any change to the sources (an edit, undo, redo, a reload), the
 * selection names a source that exists, or none. */
inline void keep_selection_valid(VIEW_SCENE *scene) {
  if (scene->selected < -1 || scene->selected >= static_cast<int32_t>(scene->document.sources.size()))
    scene->selected = -1;
}

/* Whether its sources may be edited: it loaded, and shows no error. */
inline bool editable(const VIEW_SCENE *scene) { return scene->has_good && scene->error.empty(); }

#endif
