/*
 * The right click's menu. Each item is a key of the table of commands,
 * so that the menu does exactly what the key does, and says so.
 */
#include "context_menu.h"

#include "hit_test.h"
#include "modifiers.h"
#include "playback.h"

namespace {

struct MENU_ROW {
  const char *label;
  EDIT_COMMAND_ID command;
  const char *key;
  int mods;
  bool on_source; /* only on a source: acts on the selection */
};

const MENU_ROW rows[] = {
    {"edit", COMMAND_BOX, "enter", 0, true},
    {"duplicate", COMMAND_DUPLICATE, "d", EDIT_CTRL, true},
    {"delete", COMMAND_REMOVE, "delete", 0, true},
    {"raise", COMMAND_REORDER, "page down", 0, true}, /* later in the file: drawn over the others */
    {"lower", COMMAND_REORDER, "page up", 0, true},
    {"copy", COMMAND_COPY, "c", EDIT_CTRL, true},
    {"paste here", COMMAND_PASTE_AT_POINTER, "v", EDIT_CTRL | EDIT_SHIFT, false},
    {"add a light here", COMMAND_ADD_POINT, "a", 0, false},
};

}  // namespace

std::vector<MENU_ITEM> pointer_right(EDIT_SCENE *scene, const POINTER_CANVAS &canvas, int64_t x, int64_t y) {
  const int32_t source = pick_source(playback_sources(scene), canvas.width, x, y, canvas.pixel);
  if (is_selected(scene, source))
    show_selected(scene, source);
  else
    select_one(scene, source);
  std::vector<MENU_ITEM> menu;
  for (const MENU_ROW &row : rows)
    if (source >= 0 || !row.on_source) menu.push_back({row.label, row.command, EDIT_PRESS{row.key, row.mods, x, y}});
  return menu;
}
