/*
 * The scene's box (Enter with nothing selected): its own width and height,
 * the picture gradient-render draws, and the loop's duration (empty for a
 * still scene) and frames a second, checked by the scene loader itself as
 * a file's would be.
 */
#ifndef EDIT_SETTINGS_BOX_H
#define EDIT_SETTINGS_BOX_H

#include <string>
#include <vector>

#include "edit_scene.h"

/* The box's keys, and their texts for the settings. */
std::vector<std::string> settings_box_keys(void);

/* The box's title, for the scene named name: "sunset.toml: the scene". */
std::string settings_box_title(const std::string &name);
std::vector<std::string> settings_box_values(const SCENE_SETTINGS &settings);

/* The settings the fields' texts give: "" and *settings, or why not in
 * plain words ("width: \"abc\" is not a whole number", or the loader's own
 * message) with the field's index in *bad_field (-1 when it is several).
 * An empty duration makes the scene still, which sources that move
 * (sources_move) refuse. */
std::string settings_from_box(const std::vector<std::string> &values, bool sources_move, SCENE_SETTINGS *settings,
                              int *bad_field);

/* OK in the scene's box: the texts checked, a still scene refused while
 * its sources move; "" with one change made, or why not with *bad_field. */
std::string settings_box_accept(EDIT_SCENE *scene, const std::vector<std::string> &values, int *bad_field);

#endif
