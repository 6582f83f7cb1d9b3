/*
 * A scene's life with its file: made new, read, refused, written. Each
 * keeps the document, what the file holds, the history and the selection
 * in step.
 */
#include "edit_scene.h"

void scene_start_new(EDIT_SCENE *scene, int32_t width, int32_t height) {
  SCENE_DOCUMENT fresh;
  scene_document_load(&fresh, scene->path.c_str(), "", 0, nullptr);
  fresh.width = width;
  fresh.height = height;
  fresh.write_size = true;
  scene->document = std::move(fresh);
  scene->error.clear();
  scene->has_good = true;
  scene->saved.clear();
  scene->saved_settings = scene_settings(scene);
  history_clear(&scene->history);
  keep_selection_valid(scene);
}

void scene_file_read(EDIT_SCENE *scene) {
  scene->error.clear();
  scene->has_good = true;
  scene->saved = scene->document.sources;
  scene->saved_settings = scene_settings(scene);
  history_clear(&scene->history);
  keep_selection_valid(scene);
}

bool scene_file_refused(EDIT_SCENE *scene, const std::string &error, bool discard) {
  scene->error = error;
  select_one(scene, -1); /* nothing can be edited under the error box */
  if (!discard || !scene->has_good) return false;
  scene->document.sources = scene->saved;
  set_scene_settings(scene, scene->saved_settings);
  history_clear(&scene->history);
  return true;
}

void scene_file_written(EDIT_SCENE *scene, const FILE_STAMP &stamp) {
  scene->is_new = false;
  scene->stamp = stamp;
  scene->saved = scene->document.sources;
  scene->saved_settings = scene_settings(scene);
  scene->changed_on_disk = false;
}
