/*
 * The selected source in the file's own terms, for the status line and
 * the list of sources.
 */
#include "source_status.h"

#include "colour_text.h"
#include "playback.h"
#include "scene_motion_edit.h"

namespace {

/* A float as the file would write it, without a needless ".0". */
std::string number(float value) { return scene_float_text(value); }

}  // namespace

// The line is built by appending, so the order of the tests below is the order in which the user
// reads the values. They are taken from the sources handed in and not from a scene, so the caller
// settles which moment they belong to: selection_status passes those of playback_sources.
std::string source_status(const std::vector<SCENE_SOURCE> &sources, int32_t selected, double time, double reach) {
  const size_t count = sources.size();
  // A negative index means nothing is selected, and it is tested before the cast because as a
  // size_t it would become a huge number. With three sources, an index of 3 is already one past
  // the end and gets the count too.
  if (selected < 0 || static_cast<size_t>(selected) >= count)
    return std::to_string(count) + (count == 1 ? " source" : " sources") + "; click one, or tab";
  const SCENE_SOURCE &s = sources[static_cast<size_t>(selected)];
  std::string text =
      "source " + std::to_string(selected + 1) + " of " + std::to_string(count) + ": " + scene_shape_name(s.shape);
  if (s.shape == SHAPE_POINT || s.shape == SHAPE_VLINE) text += "  x " + std::to_string(s.x);
  if (s.shape == SHAPE_POINT || s.shape == SHAPE_HLINE) text += "  y " + std::to_string(s.y);
  if (s.shape == SHAPE_CURVE)
    text += "  x_offset " + std::to_string(s.x_offset) + "  y_offset " + std::to_string(s.y_offset);
  // A flat level has no centre line to measure a radius from, so its level stands in the radius's
  // place.
  if (s.shape == SHAPE_FLAT)
    text += "  level " + std::to_string(s.level);
  else
    text += "  radius " + std::to_string(s.radius);
  text += "  strength " + number(s.strength) + "  falloff " + number(s.falloff) + "  color " +
          colour_text(s.r, s.g, s.b) + "  " + (s.blend == BLEND_ADD ? "add" : "subtract");
  for (size_t i = 0; i < s.motions.size(); i++) {
    const SCENE_MOTION &m = s.motions[i];
    // The first key brings the heading and each later one a comma; a source without motions adds
    // nothing to the line.
    text += (i ? ", " : "  moving: ") + m.key;
    if (scene_keyframe_near(m, time, reach)) text += " (keyframe here)";
  }
  return text;
}

std::string selection_status(const EDIT_SCENE *scene) {
  if (scene->selected < 0) return "";
  /* The selected source's values first: the moment without its hints. */
  const std::string moment =
      scene_moves(scene) ? playback_moment(scene) + (scene->playing ? ", playing; " : ", paused; ") : "";
  // The group leaves out scene->selected itself, hence the one added: a group of two reads "3
  // selected; ", and an empty group says nothing.
  return moment + (scene->group.empty() ? "" : std::to_string(scene->group.size() + 1) + " selected; ") +
         source_status(playback_sources(scene), scene->selected, scene->time, playback_reach(scene));
}

std::string list_row_text(const SCENE_SOURCE &s, int32_t index) {
  std::string text = std::to_string(index + 1) + " " + scene_shape_name(s.shape);
  switch (s.shape) {
    case SHAPE_POINT:
      text += " " + std::to_string(s.x) + "," + std::to_string(s.y) + " r" + std::to_string(s.radius);
      break;
    case SHAPE_HLINE:
      text += " y " + std::to_string(s.y) + " r" + std::to_string(s.radius);
      break;
    case SHAPE_VLINE:
      text += " x " + std::to_string(s.x) + " r" + std::to_string(s.radius);
      break;
    case SHAPE_CURVE:
      text += " " + std::to_string(s.x_offset) + "," + std::to_string(s.y_offset) + " r" + std::to_string(s.radius);
      break;
    default:
      text += " level " + std::to_string(s.level);
      break;
  }
  if (s.blend != BLEND_ADD) text += " -";
  return text;
}

std::string status_of_scene(const EDIT_SCENE *scene, const std::string &name) {
  const std::string moment = scene_moves(scene) ? playback_status(scene) + "; " : "";
  const size_t count = scene->document.sources.size();
  // Only a new scene that is still empty gets the hints for a first source. An empty scene that is
  // not new goes on to the count and reads "0 sources".
  if (scene->is_new && count == 0)
    return moment + name + ": new scene, 0 sources; a adds a point, 1-5 other shapes, F1 help";
  return moment + name + ": " + std::to_string(count) + (count == 1 ? " source" : " sources") +
         "; click one, or tab; F1 help";
}

std::string scene_title(const EDIT_SCENE *scene, const std::string &name) {
  return (unsaved(scene) ? "* " : "") + name + (scene_moves(scene) ? " (animated)" : "");
}
