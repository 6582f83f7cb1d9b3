/*
 * Keyframes from the window: the keys a change touched found by comparing
 * the history's last step before and after, value by value and motion by
 * motion.
 */
#include "keyframes.h"

#include "edit_history.h"
#include "playback.h"
#include "scene_motion_edit.h"
#include "scene_schema.h"
#include "source_values.h"

namespace {

/* Whether the key's value or motion differs between two versions of a
 * source. */
bool key_changed(const SCENE_SOURCE &before, const SCENE_SOURCE &after, std::string_view key) {
  // Each lookup gives null when the source has no motion for the key, so a motion added or removed
  // shows as one null pointer and one set.
  const SCENE_MOTION *was = scene_source_motion(before, key), *now = scene_source_motion(after, key);
  // The first test settles the case of a single null, so when was is set in the second, now is set
  // too and both can be dereferenced.
  if ((was == nullptr) != (now == nullptr) || (was && !(*was == *now))) return true;
  // Compares the plain values that belong to this key. A value whose animated is null belongs to
  // no animate key, and testing that first keeps the null out of the comparison with key.
  for (const SOURCE_VALUE &value : source_values())
    if (value.animated && key == value.animated && !source_value_same(before, after, value)) return true;
  return false;
}

bool any_selected_moves(const EDIT_SCENE *scene, std::string_view key) {
  for (int32_t i : selection_of(scene))
    if (scene_shape_animates(scene->document.sources[static_cast<size_t>(i)].shape, key)) return true;
  return false;
}

}  // namespace

std::vector<std::string> keys_last_changed(const EDIT_SCENE *scene) {
  std::vector<std::string> keys;
  // back() on an empty undo list is undefined, so a scene without any recorded step leaves here.
  if (scene->history.undo.empty()) return keys;
  const EDIT_STEP &step = scene->history.undo.back();
  if (step.before.size() != step.after.size()) return keys; /* sources added or removed: no key of theirs */
  // Keys form the outer loop, so the result follows the order of scene_animated_keys whichever
  // source changed. The break adds a key once even when several sources changed it: two sources
  // moved in x give one "x".
  for (std::string_view key : scene_animated_keys)
    for (size_t i = 0; i < step.before.size(); i++)
      if (key_changed(step.before[i], step.after[i], key)) {
        keys.emplace_back(key);
        break;
      }
  return keys;
}

std::vector<std::string> keyframe_keys(const EDIT_SCENE *scene) {
  std::vector<std::string> keys;
  // Filtering the changed keys keeps their order. A key that changed but that no selected shape
  // can animate drops out, and when all drop out keyframe_menu may offer the choices instead.
  for (const std::string &key : keys_last_changed(scene))
    if (any_selected_moves(scene, key)) keys.push_back(key);
  return keys;
}

std::vector<std::string> keyframe_choices(const EDIT_SCENE *scene) {
  std::vector<std::string> keys;
  for (std::string_view key : scene_animated_keys)
    if (any_selected_moves(scene, key)) keys.emplace_back(key);
  return keys;
}

std::string add_keyframes(EDIT_SCENE *scene, const std::vector<std::string> &keys) {
  // The three refusals come before the pause and before any edit, so a refused request leaves
  // playback running and the history as it was.
  if (scene->selected < 0) return "select sources first, then k gives them keyframes";
  if (!scene_moves(scene))
    return "a still scene: give it a duration in the scene's box (enter with nothing selected), then k adds keyframes";
  if (keys.empty()) return "no key to give a keyframe";
  // Pausing moves scene->time back to the start of its frame, so it must come before the time is
  // used below. At 10 frames a second, a moment of 1.27 s becomes frame 12, at 1.2 s.
  playback_pause(scene);
  // A full copy from before the first edit, since the loop changes the document's sources in place
  // and the history needs both states.
  const SOURCES before = scene->document.sources;
  std::string refused;
  size_t given = 0;
  for (int32_t i : selection_of(scene)) {
    SCENE_SOURCE &source = scene->document.sources[static_cast<size_t>(i)];
    for (const std::string &key : keys) {
      // A key this shape cannot animate is passed over silently: it counts neither as given nor as
      // refused.
      if (!scene_shape_animates(source.shape, key)) continue;
      // The reach is half a frame, so a keyframe within that distance of the moment shown counts
      // as being at this frame.
      const std::string why =
          scene_source_keyframe(&source, key, scene->time, scene->document.duration, playback_reach(scene));
      if (why.empty())
        given++;
      else if (refused.empty())
        refused = why;
    }
  }
  std::string names;
  for (const std::string &key : keys) names += (names.empty() ? "" : ", ") + key;
  scene->history.naming = step_name("keyframe of " + names, selection_of(scene).size());
  history_record(&scene->history, before, scene->document.sources);
  // Only the first refusal is kept. It explains a total failure here, or follows "not all:" below
  // when some keyframes were given.
  if (given == 0) return "no keyframe given: " + refused;
  return "keyframe of " + names + " at " + playback_moment(scene) + (refused.empty() ? "" : "; not all: " + refused);
}

std::vector<std::string> keyframe_menu(const EDIT_SCENE *scene) {
  // An empty menu means that add_keyframes is to be called directly: either the last change
  // already names the keys, or the selection or scene rules keyframes out and that function says
  // why.
  if (!keyframe_keys(scene).empty() || scene->selected < 0 || !scene_moves(scene)) return {};
  return keyframe_choices(scene);
}
