/*
 * The right click's menu: the commands that fit the place clicked, each
 * run as its key runs it, at that place.
 */
#ifndef EDIT_CONTEXT_MENU_H
#define EDIT_CONTEXT_MENU_H

#include <cstdint>
#include <string>
#include <vector>

#include "commands.h"
#include "edit_scene.h"
#include "gestures.h"

struct MENU_ITEM {
  std::string label;       /* "duplicate", "paste here" */
  EDIT_COMMAND_ID command; /* what it runs */
  EDIT_PRESS press;        /* as the key that runs it, pressed at the place clicked */
};

/* A right press at (x, y) of the picture. On a source, the source is
 * selected (the selection kept when it is in it) and the menu has what
 * acts on the selection, then what acts on the place; elsewhere nothing
 * is selected and the menu has what acts on the place alone. */
std::vector<MENU_ITEM> pointer_right(EDIT_SCENE *scene, const POINTER_CANVAS &canvas, int64_t x, int64_t y);

#endif
