/*
 * The actions of the core's commands (commands.cpp's table names them):
 * each takes the scene shown and the key press, and returns a message for
 * the status line, or "".
 */
#ifndef EDIT_COMMAND_ACTIONS_H
#define EDIT_COMMAND_ACTIONS_H

#include <string>

#include "commands.h"

std::string action_select(EDIT_SCENE *scene, const EDIT_PRESS &press);
std::string action_select_all(EDIT_SCENE *scene, const EDIT_PRESS &press);
std::string action_nudge(EDIT_SCENE *scene, const EDIT_PRESS &press);
std::string action_radius(EDIT_SCENE *scene, const EDIT_PRESS &press);
std::string action_strength(EDIT_SCENE *scene, const EDIT_PRESS &press);
std::string action_falloff(EDIT_SCENE *scene, const EDIT_PRESS &press);
std::string action_blend(EDIT_SCENE *scene, const EDIT_PRESS &press);
std::string action_colour(EDIT_SCENE *scene, const EDIT_PRESS &press);
std::string action_add_point(EDIT_SCENE *scene, const EDIT_PRESS &press);
std::string action_add_shape(EDIT_SCENE *scene, const EDIT_PRESS &press);
std::string action_duplicate(EDIT_SCENE *scene, const EDIT_PRESS &press);
std::string action_remove(EDIT_SCENE *scene, const EDIT_PRESS &press);
std::string action_reorder(EDIT_SCENE *scene, const EDIT_PRESS &press);
std::string action_undo(EDIT_SCENE *scene, const EDIT_PRESS &press);
std::string action_redo(EDIT_SCENE *scene, const EDIT_PRESS &press);
std::string action_step(EDIT_SCENE *scene, const EDIT_PRESS &press);

#endif
