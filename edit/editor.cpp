/*
 * The changes the editor makes to a scene's sources, each one step of its
 * history. Values are kept
 * within what the file format accepts: coordinates and offsets within 32
 * bits, a radius of 0 or more, a falloff of 0 or more.
 */
#include "editor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "paste.h"
#include "playback.h"

int32_t coordinate_within(int64_t v) {
  return static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(v, INT32_MIN), INT32_MAX));
}

int32_t radius_within(double radius) {
  // Written as a negation so that a NaN, which fails every comparison, gives 0 here and never
  // reaches the cast below.
  if (!(radius > 0.0)) return 0;
  // The upper bound is tested before the cast, since converting a double beyond int32_t's range is
  // undefined. A fraction is cut off: 7.9 gives 7.
  return radius > INT32_MAX ? INT32_MAX : static_cast<int32_t>(radius);
}

void source_position(const SCENE_SOURCE &source, int64_t *x, int64_t *y) {
  *x = source.shape == SHAPE_CURVE ? source.x_offset : source.x;
  *y = source.shape == SHAPE_CURVE ? source.y_offset : source.y;
}

void set_source_position(SCENE_SOURCE *source, int64_t x, int64_t y) {
  switch (source->shape) {
    case SHAPE_POINT:
      source->x = coordinate_within(x);
      source->y = coordinate_within(y);
      break;
    case SHAPE_HLINE:
      // A row has no x to set, so a sideways move leaves it where it is.
      source->y = coordinate_within(y);
      break;
    case SHAPE_VLINE:
      source->x = coordinate_within(x);
      break;
    case SHAPE_CURVE:
      source->x_offset = coordinate_within(x);
      source->y_offset = coordinate_within(y);
      break;
    default:
      break;
  }
}

void move_source(SCENE_SOURCE *source, int64_t dx, int64_t dy) {
  int64_t x, y;
  source_position(*source, &x, &y);
  // The sum is taken in 64 bits and clamped only when stored: x = 2147483640 moved by 10 stops at
  // 2147483647 instead of wrapping.
  set_source_position(source, x + dx, y + dy);
}

std::string edit_sources(EDIT_SCENE *scene, const std::function<void(SOURCES *, int32_t *selected)> &change,
                         bool restructures, EDIT_GESTURE gesture) {
  if (restructures && !scene_document_can_restructure(&scene->document))
    return "this file lists its sources as an inline array: they can be changed, not added, removed or reordered";
  SOURCES before = scene->document.sources;
  // Adding, removing or reordering works on the document's own list; in a scene that moves, a
  // change of values goes through the sources as shown.
  if (restructures || !scene_moves(scene)) {
    change(&scene->document.sources, &scene->selected);
  } else {
    /* Values are edited as the picture shows them, at a frame. */
    playback_pause(scene);
    SOURCES shown = playback_sources(scene);
    change(&shown, &scene->selected);
    scene->document.sources = playback_edited(scene, before, shown);
  }
  // The step takes its name from history.naming, so a caller sets that before the call. A change
  // that altered nothing leaves no step.
  history_record(&scene->history, before, scene->document.sources, gesture);
  keep_selection_valid(scene);
  return "";
}

std::vector<int32_t> insert_copies(SOURCES *sources, const std::vector<int32_t> &chosen, int64_t dx, int64_t dy) {
  // Last to first, so that an insertion shifts only sources already handled. This needs chosen in
  // ascending order.
  for (size_t k = chosen.size(); k-- > 0;) {
    const int32_t i = chosen[k];
    SCENE_SOURCE copy = (*sources)[static_cast<size_t>(i)];
    copy.origin = -1;
    move_source_whole(&copy, dx, dy); /* where that would leave a value's range, exactly on its source */
    sources->insert(sources->begin() + i + 1, copy);
  }
  std::vector<int32_t> copies;
  // Each copy sits one past its source, shifted by the copies inserted before it: chosen {1, 3}
  // gives {2, 5}.
  for (size_t k = 0; k < chosen.size(); k++) copies.push_back(chosen[k] + static_cast<int32_t>(k) + 1);
  return copies;
}

void edit_settings(EDIT_SCENE *scene, SCENE_SETTINGS settings) {
  scene->history.naming = "the scene's settings";
  // Recorded while the document still holds the old settings, which are the step's "before".
  if (!history_record_settings(&scene->history, scene_settings(scene), settings)) return;
  set_scene_settings(scene, settings);
  playback_settle(scene);
}

void discard_edits(EDIT_SCENE *scene) {
  scene->history.naming = "back to the file";
  // The history must see the edited sources and settings before the lines below overwrite them, or
  // undo could not bring them back.
  if (!history_record_whole(&scene->history, scene->document.sources, scene->saved, scene_settings(scene),
                            scene->saved_settings))
    return;
  scene->document.sources = scene->saved;
  set_scene_settings(scene, scene->saved_settings);
  playback_settle(scene);
  keep_selection_valid(scene);
}

std::string back_to_file(EDIT_SCENE *scene) {
  if (!unsaved(scene)) return "the file is as it was read: nothing to reload";
  discard_edits(scene);
  return "changes discarded: the scene is as its file holds it (ctrl+z brings them back)";
}

bool undo_or_redo(EDIT_SCENE *scene, bool redo, std::string *what) {
  // Starts from the current settings because the history writes them only for a step that resizes;
  // after any other step the same values are put back.
  SCENE_SETTINGS settings = scene_settings(scene);
  const bool done = redo ? history_redo(&scene->history, &scene->document.sources, &settings, what)
                         : history_undo(&scene->history, &scene->document.sources, &settings, what);
  set_scene_settings(scene, settings);
  playback_settle(scene);
  // Undoing an addition can leave the selection past the end of the list; it then becomes -1.
  keep_selection_valid(scene);
  return done;
}
