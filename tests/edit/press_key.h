/*
 * A key press given to the editor's core as a front end gives it: named,
 * looked up in the table of commands, and carried out when the command is
 * the core's.
 */
#ifndef TESTS_PRESS_KEY_H
#define TESTS_PRESS_KEY_H

#include <cstdint>
#include <string>

#include "commands.h"

/* Whether the core took the key (pressed with mods, the pointer at (x, y)
 * of the picture); *message is what the status line would say. */
inline bool press_key(EDIT_SCENE *scene, const std::string &key, int mods, std::string *message, int64_t x = 0,
                      int64_t y = 0) {
  keep_selection_valid(scene);
  const EDIT_COMMAND *command = command_for_key(key, mods, scene->selected >= 0);
  if (!command || !command->action) return false;
  *message = run_command(scene, *command, EDIT_PRESS{key, mods, x, y});
  return true;
}

#endif
