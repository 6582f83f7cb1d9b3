/*
 * The editor's commands, one table: each one's name, the keys and pointer
 * actions that ask for it, whether it needs a selection or changes the
 * scene, its line of help, and what the editor's core does for it. A front
 * end names the key pressed ("s", "page up", "keypad +") with the
 * modifiers held and asks which command that is; the help screen, --help
 * and the documentation are checked against the same table.
 */
#ifndef EDIT_COMMANDS_H
#define EDIT_COMMANDS_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "edit_scene.h"
#include "modifiers.h"

/* A key or pointer action that asks for a command: its name, the
 * modifiers that must be held, and those that may be held or not (all
 * others must not be). A few names stand for a family of keys: "arrows"
 * for left, right, up and down, "1 to 5" for the digits 1 to 5. Pointer
 * actions ("click", "drag", "wheel") are named for the documentation; the
 * gestures carry them out. */
struct EDIT_KEY {
  const char *name;
  int mods = 0;
  int loose = 0;
};

enum EDIT_COMMAND_ID {
  COMMAND_HANDLES,
  COMMAND_HELP,
  COMMAND_CANCEL,
  COMMAND_QUIT,
  COMMAND_BOX,
  COMMAND_SELECT,
  COMMAND_SELECT_MORE,
  COMMAND_SELECT_ALL,
  COMMAND_DRAG,
  COMMAND_MENU,
  COMMAND_NUDGE,
  COMMAND_RADIUS,
  COMMAND_STRENGTH,
  COMMAND_FALLOFF,
  COMMAND_BLEND,
  COMMAND_COLOUR,
  COMMAND_EYEDROPPER,
  COMMAND_ADD_POINT,
  COMMAND_ADD_SHAPE,
  COMMAND_COPY,
  COMMAND_CUT,
  COMMAND_PASTE,
  COMMAND_PASTE_AT_POINTER,
  COMMAND_DUPLICATE,
  COMMAND_REMOVE,
  COMMAND_REORDER,
  COMMAND_LIST,
  COMMAND_UNDO,
  COMMAND_REDO,
  COMMAND_SAVE,
  COMMAND_SAVE_ALL,
  COMMAND_REVERT,
  COMMAND_OTHER_SCENE,
  COMMAND_PAN,
  COMMAND_ZOOM,
  COMMAND_ZOOM_FIT,
  COMMAND_ZOOM_ACTUAL,
  COMMAND_PLAY,
  COMMAND_STEP,
  COMMAND_KEYFRAME,
  COMMAND_TIMELINE,
};

/* The command's flags. */
#define COMMAND_NEEDS_SELECTION 1 /* only with a source selected; else the key may mean another command */
#define COMMAND_CHANGES_SCENE 2   /* changes the scene's sources or size */
#define COMMAND_SELECTS 4         /* chooses among the scene's sources */
#define COMMAND_EACH_SELECTED 8   /* changes every selected source: its step says how many */

/* A key press as a command sees it: the key's own name (an arrow's
 * "left", a digit's "3"), the modifiers, and the pointer's place in the
 * picture, where new sources go. */
struct EDIT_PRESS {
  std::string key;
  int mods = 0;
  int64_t x = 0, y = 0;
};

/* What the core does for a command, on the scene shown: returns a message
 * for the status line, or "". */
using EDIT_ACTION = std::string (*)(EDIT_SCENE *scene, const EDIT_PRESS &press);

struct EDIT_COMMAND {
  EDIT_COMMAND_ID id;
  const char *name;
  std::vector<EDIT_KEY> keys;
  int flags;
  const char *help;
  /* null: the front end's to do (a box, the clipboard, a save, the view,
   * the window's own modes). */
  EDIT_ACTION action;
};

/* Every command, in the order the help lists them. */
const std::vector<EDIT_COMMAND> &edit_commands(void);

/* The command a key press asks for (key: the key's own name), or null.
 * Where one key serves two commands, one needing a selection, the first
 * that fits wins. */
const EDIT_COMMAND *command_for_key(const std::string &key, int mods, bool selected);

/* Whether the binding is the pointer's (a click, a drag, the wheel), not a
 * key's. */
bool is_pointer_action(const EDIT_KEY &binding);

/* "ctrl+shift+z". */
std::string key_text(const EDIT_KEY &key);

/* Its keys, "s / shift+s". */
std::string command_keys_text(const EDIT_COMMAND &command);

/* What a front end's help leaves out (commands it does not offer) and the
 * keys it names otherwise (the page's ctrl+shift+1, ctrl+1 being the
 * browser's own). */
struct HELP_KEYS {
  std::vector<EDIT_COMMAND_ID> left_out;
  std::vector<std::pair<EDIT_COMMAND_ID, std::string>> keys_as;
};

/* The help: one line for each command the front end offers, "s / shift+s:
 * strength up / down by 0.1". */
std::vector<std::string> command_help(const HELP_KEYS &front_end = HELP_KEYS());

/* Carries out a command of the core's on the scene: one change to its
 * sources, or a new selection. An edit of a scene that cannot be edited
 * is refused. Returns a message for the status line, or "". */
std::string run_command(EDIT_SCENE *scene, const EDIT_COMMAND &command, const EDIT_PRESS &press);

/* What the status line says to an edit of a scene under an error box. */
extern const char NOT_EDITABLE[];

#endif
