/*
 * A scene as the window holds it: its file, its last good document with
 * the edits made since, their history, what is selected, and how the file
 * looked when last read.
 */
#ifndef EDIT_EDIT_SCENE_H
#define EDIT_EDIT_SCENE_H

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "edit_history.h"
#include "file_stamp.h"
#include "scene_document.h"

struct EDIT_SCENE {
  std::string path;
  SCENE_DOCUMENT document; /* the last good load, and the edits made since */
  bool has_good = false;
  SOURCES saved; /* the sources as the file now holds them: loaded or saved */
  SCENE_SETTINGS saved_settings{SCENE_DEFAULT_WIDTH, SCENE_DEFAULT_HEIGHT}; /* and its settings */
  EDIT_HISTORY history;
  int32_t selected = -1;        /* a source's index in file order, or -1 */
  std::vector<int32_t> group;   /* the others selected with it, in file order */
  FILE_STAMP stamp{};           /* the file as it was when last read or written */
  std::string error;            /* why the last load failed; empty if it did not */
  bool changed_on_disk = false; /* by someone else, while there were unsaved changes */
  bool is_new = false;          /* no such file yet: the first save makes it */
  /* A scene that moves: the moment shown (seconds within its loop), and
   * while playing, the moment and the clock's time when play began. */
  double time = 0.0;
  bool playing = false;
  double timeline_mark = -1.0; /* the timeline's mark chosen (a time), whose keyframes delete removes; -1: none */
  double play_from = 0.0;
  std::chrono::steady_clock::time_point play_start;
};

/* The scene's own settings, as its document now has them. */
inline SCENE_SETTINGS scene_settings(const EDIT_SCENE *scene) {
  const SCENE_DOCUMENT &d = scene->document;
  return SCENE_SETTINGS{d.width, d.height, d.duration, d.fps};
}

/* Gives the scene's document the settings. */
inline void set_scene_settings(EDIT_SCENE *scene, const SCENE_SETTINGS &settings) {
  SCENE_DOCUMENT &d = scene->document;
  d.width = settings.width;
  d.height = settings.height;
  d.duration = settings.duration;
  d.fps = settings.fps;
}

/* Whether the scene has changes not yet saved. */
inline bool unsaved(const EDIT_SCENE *scene) {
  if (!scene->has_good) return false;
  if (scene_settings(scene) != scene->saved_settings) return true;
  const SOURCES &now = scene->document.sources;
  if (now.size() != scene->saved.size()) return true;
  for (size_t i = 0; i < now.size(); i++)
    if (!same_source(now[i], scene->saved[i])) return true;
  return false;
}

/* After any change to the sources (an edit, undo, redo, a reload), the
 * selection names sources that exist, or none; the group, only with a
 * selected source, and never it. */
inline void keep_selection_valid(EDIT_SCENE *scene) {
  const int32_t count = static_cast<int32_t>(scene->document.sources.size());
  if (scene->selected < -1 || scene->selected >= count) scene->selected = -1;
  std::vector<int32_t> kept;
  for (int32_t i : scene->group)
    if (scene->selected >= 0 && i >= 0 && i < count && i != scene->selected && (kept.empty() || kept.back() < i))
      kept.push_back(i);
  scene->group = kept;
}

/* Selects the one source (or, with -1, none). */
inline void select_one(EDIT_SCENE *scene, int32_t source) {
  scene->selected = source;
  scene->group.clear();
  scene->timeline_mark = -1.0; /* the marks were the selection's */
}

/* Every selected source, in file order. */
inline std::vector<int32_t> selection_of(const EDIT_SCENE *scene) {
  std::vector<int32_t> all = scene->group;
  if (scene->selected >= 0) all.insert(std::lower_bound(all.begin(), all.end(), scene->selected), scene->selected);
  return all;
}

/* Whether the source is selected. */
inline bool is_selected(const EDIT_SCENE *scene, int32_t source) {
  return source >= 0 &&
         (source == scene->selected || std::binary_search(scene->group.begin(), scene->group.end(), source));
}

/* Selects the sources of all (in file order), shown the one the status
 * line shows, or none when it is -1. */
inline void select_these(EDIT_SCENE *scene, const std::vector<int32_t> &all, int32_t shown) {
  scene->selected = shown;
  scene->group.clear();
  scene->timeline_mark = -1.0;
  for (int32_t i : all)
    if (i != shown) scene->group.push_back(i);
}

/* Adds the source to the selection, as the one the status line shows, or
 * takes it out. */
inline void toggle_selected(EDIT_SCENE *scene, int32_t source) {
  if (source < 0) return;
  std::vector<int32_t> all = selection_of(scene);
  const auto at = std::lower_bound(all.begin(), all.end(), source);
  if (at != all.end() && *at == source) {
    all.erase(at);
    select_these(scene, all, all.empty() ? -1 : all.back());
  } else {
    all.insert(at, source);
    select_these(scene, all, source);
  }
}

/* Makes a selected source the one the status line shows, the selection
 * the same. */
inline void show_selected(EDIT_SCENE *scene, int32_t source) {
  if (is_selected(scene, source)) select_these(scene, selection_of(scene), source);
}

/* Whether its sources may be edited: it loaded, and shows no error. */
inline bool editable(const EDIT_SCENE *scene) { return scene->has_good && scene->error.empty(); }

/* A file still to be made: an empty scene of width x height, which the
 * first save writes, its size at the top. */
void scene_start_new(EDIT_SCENE *scene, int32_t width, int32_t height);

/* The file was read into scene->document: it is now what the file holds,
 * the history starts over. */
void scene_file_read(EDIT_SCENE *scene);

/* The file did not load (error says why): nothing can be selected under
 * the error box. With discard (the user asked to go back to the file) the
 * edits go all the same, back to the sources the file last held. Returns
 * whether the sources changed. */
bool scene_file_refused(EDIT_SCENE *scene, const std::string &error, bool discard);

/* The document was written to the file, which now has stamp. */
void scene_file_written(EDIT_SCENE *scene, const FILE_STAMP &stamp);

#endif
