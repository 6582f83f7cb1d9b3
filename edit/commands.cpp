/*
 * The table of the editor's commands, the keys that ask for them, and the
 * help made from it.
 */
#include "commands.h"

#include <algorithm>
#include <cstring>

#include "command_actions.h"

// Keeps the editor's commands as one table and answers from it which command a key press means,
// how its keys are written and what the help says. A press goes to command_for_key, which tests
// the rows from the top down and gives back a pointer to one; run_command then refuses or prepares
// the scene and calls that row's action. Rows with a null action are left to the caller. The order
// of the rows decides both which command wins a shared key and the order of the help lines.
const char NOT_EDITABLE[] = "the scene has an error: fix the file, then edit it here";

namespace {

// Used below as loose modifiers. Alt is not among them, so alt+F1 matches no row.
const int ANY = EDIT_SHIFT | EDIT_CTRL;
const int SHIFT = EDIT_SHIFT;
const int CTRL = EDIT_CTRL;
const int SELECTION = COMMAND_NEEDS_SELECTION;
const int CHANGES = COMMAND_CHANGES_SCENE;
const int SELECTS = COMMAND_SELECTS;
const int EACH = COMMAND_EACH_SELECTED;

// In a key, the held modifiers come before the loose ones, and those left out are 0. The nudge row
// must stay above the one for other scenes: both take left and right, and with a source selected
// the first match counts. Rows may share a key name if their modifiers differ, as c and ctrl+c do
// for colour and copy.
const std::vector<EDIT_COMMAND> commands = {
    {COMMAND_HANDLES,
     "handles",
     {{"h", 0, SHIFT}},
     0,
     "every source's handles; again, nothing over the picture; again, every handle",
     nullptr},
    {COMMAND_HELP,
     "help",
     {{"F1", 0, ANY}},
     0,
     "this help, a page at a time (F1: the next page, closed after the last; escape closes it)",
     nullptr},
    {COMMAND_CANCEL,
     "cancel",
     {{"escape", 0, ANY}},
     0,
     "cancel, the innermost first: the help, a drag (its sources back where they were), the eyedropper, the "
     "selection; it never quits",
     nullptr},
    {COMMAND_QUIT,
     "quit",
     {{"q", CTRL, SHIFT}, {"w", CTRL, SHIFT}},
     0,
     "quit (asking first when there are unsaved changes), as the close box does",
     nullptr},
    {COMMAND_BOX,
     "edit in a box",
     {{"enter", 0, ANY}, {"keypad enter", 0, ANY}, {"double click"}},
     CHANGES,
     "a box of every key of the selected source, with a colour picker for its colour (nothing selected: the "
     "scene's width, height, duration and fps)",
     nullptr},
    {COMMAND_SELECT,
     "select",
     {{"click"}, {"tab", 0, CTRL}, {"tab", SHIFT, CTRL}},
     SELECTS,
     "select (a handle, a ring, or anywhere in a light), or the next / previous in the file; a second click at the "
     "same spot: the next source there",
     action_select},
    {COMMAND_SELECT_MORE,
     "select more",
     {{"click", SHIFT}, {"drag from nothing"}, {"drag from nothing", SHIFT}, {"drag", SHIFT | EDIT_ALT}},
     SELECTS,
     "add a source to the selection (a drag then moves it with the rest) or take it out (a click); select what "
     "lies in the rectangle drawn (with shift: besides those selected; with shift+alt from anywhere, even over "
     "lights); moves, keys and the wheel then act on every selected source",
     nullptr},
    {COMMAND_SELECT_ALL, "select all", {{"a", CTRL, SHIFT}}, SELECTS, "select every source", action_select_all},
    {COMMAND_DRAG,
     "drag",
     {{"drag"}, {"drag", CTRL}, {"drag", SHIFT}, {"drag", EDIT_ALT}},
     CHANGES,
     "move (from a ring: the radius); with ctrl it snaps to the picture's edges, middle and thirds and to other "
     "sources (a radius to tens), with shift (before the press or during the drag) it keeps to one axis; with alt "
     "it moves a copy of the selection",
     nullptr},
    {COMMAND_MENU,
     "menu",
     {{"right click"}},
     0,
     "a menu of what fits the place: on a source edit, duplicate, delete, raise, lower, copy; anywhere paste here, "
     "add a light here",
     nullptr},
    {COMMAND_NUDGE,
     "nudge",
     {{"arrows"}, {"arrows", SHIFT}},
     SELECTION | CHANGES | EACH,
     "move by 1, with shift by 10 (a flat level: up / right raise its level, down / left lower it)",
     action_nudge},
    {COMMAND_RADIUS,
     "radius",
     {{"wheel"},
      {"wheel", SHIFT},
      {"+", 0, SHIFT},
      {"=", 0, SHIFT},
      {"-", 0, SHIFT},
      {"keypad +"},
      {"keypad -"},
      {"keypad +", SHIFT},
      {"keypad -", SHIFT}},
     CHANGES | EACH,
     "radius up / down by 1 (the wheel with shift, keypad + / - with shift: by 10); the wheel only over a selected "
     "light, elsewhere it scrolls the view (with shift across)",
     action_radius},
    {COMMAND_STRENGTH, "strength", {{"s"}, {"s", SHIFT}}, CHANGES | EACH, "strength up / down by 0.1", action_strength},
    {COMMAND_FALLOFF, "falloff", {{"f"}, {"f", SHIFT}}, CHANGES | EACH, "falloff up / down by 0.25", action_falloff},
    {COMMAND_BLEND, "blend", {{"b", 0, SHIFT}}, CHANGES | EACH, "add or subtract", action_blend},
    {COMMAND_COLOUR, "colour", {{"c"}, {"c", SHIFT}}, CHANGES | EACH, "next / previous colour", action_colour},
    {COMMAND_EYEDROPPER,
     "eyedropper",
     {{"i", 0, SHIFT}},
     CHANGES,
     "then a click: the selected sources take the colour of the picture's pixel there",
     nullptr},
    {COMMAND_ADD_POINT, "add a point", {{"a", 0, SHIFT}}, CHANGES, "add a point at the mouse", action_add_point},
    {COMMAND_ADD_SHAPE,
     "add a shape",
     {{"1 to 5", 0, SHIFT}},
     CHANGES,
     "add a flat level, point, hline, vline, curve at the mouse",
     action_add_shape},
    {COMMAND_COPY, "copy", {{"c", CTRL, SHIFT}}, 0, "copy the selected sources to the clipboard", nullptr},
    {COMMAND_CUT, "cut", {{"x", CTRL, SHIFT}}, CHANGES, "cut the selected sources to the clipboard", nullptr},
    {COMMAND_PASTE, "paste", {{"v", CTRL}}, CHANGES, "paste [[source]] text from the clipboard", nullptr},
    {COMMAND_PASTE_AT_POINTER,
     "paste at the pointer",
     {{"v", CTRL | SHIFT}},
     CHANGES,
     "paste [[source]] text from the clipboard, centred at the mouse",
     nullptr},
    {COMMAND_DUPLICATE,
     "duplicate",
     {{"d", CTRL, SHIFT}},
     CHANGES | EACH,
     "duplicate, 10 pixels right and down",
     action_duplicate},
    {COMMAND_REMOVE, "remove", {{"delete", 0, SHIFT}}, CHANGES | EACH, "remove", action_remove},
    {COMMAND_REORDER,
     "earlier or later",
     {{"page up", 0, SHIFT}, {"page down", 0, SHIFT}},
     CHANGES,
     "earlier / later in the list",
     action_reorder},
    {COMMAND_LIST, "list", {{"l", 0, SHIFT}}, 0, "the list of sources (click selects, a drag reorders)", nullptr},
    {COMMAND_UNDO, "undo", {{"z", CTRL}}, CHANGES, "undo", action_undo},
    {COMMAND_REDO, "redo", {{"y", CTRL, SHIFT}, {"z", CTRL | SHIFT}}, CHANGES, "redo", action_redo},
    {COMMAND_SAVE, "save", {{"s", CTRL}}, 0, "save", nullptr},
    {COMMAND_SAVE_ALL, "save all", {{"s", CTRL | SHIFT}}, 0, "save every scene", nullptr},
    {COMMAND_REVERT,
     "back to the file",
     {{"r", 0, SHIFT}},
     CHANGES,
     "go back to the file (undoable), or read it again",
     nullptr},
    {COMMAND_OTHER_SCENE,
     "other scenes",
     {{"space", 0, ANY}, {"right", 0, SHIFT}, {"left", 0, SHIFT}, {"backspace", 0, ANY}},
     0,
     "other scenes (nothing selected; space when let go, unless it panned)",
     nullptr},
    {COMMAND_PAN,
     "pan",
     {{"middle drag"}, {"space+drag"}, {"arrows", CTRL, SHIFT}},
     0,
     "pan, up to half a window past the picture's edges",
     nullptr},
    {COMMAND_ZOOM, "zoom", {{"wheel", CTRL}}, 0, "zoom about the mouse (1/16 to 16 times)", nullptr},
    {COMMAND_ZOOM_FIT, "whole picture", {{"0", 0, CTRL}, {"keypad 0", 0, CTRL}}, 0, "the whole picture", nullptr},
    {COMMAND_ZOOM_ACTUAL,
     "1:1",
     {{"1", CTRL, SHIFT}, {"keypad 1", CTRL, SHIFT}},
     0,
     "1:1 (each window pixel is exactly a picture pixel; sources outside the picture show in the margin around it)",
     nullptr},
    {COMMAND_PLAY,
     "play",
     {{"p", 0, SHIFT}},
     0,
     "a scene that moves (it has a duration): play or pause; an edit pauses, and a key that moves is edited at the "
     "frame shown: its keyframe there set (or one added), its wave or flicker moved",
     nullptr},
    {COMMAND_STEP, "step", {{",", 0, SHIFT}, {".", 0, SHIFT}}, 0, "the frame before / after", action_step},
    {COMMAND_KEYFRAME,
     "keyframe",
     {{"k", 0, SHIFT}},
     CHANGES,
     "a scene that moves: the selected sources get a keyframe at the frame shown, of the keys the last change changed "
     "(or of a key picked from a menu)",
     nullptr},
    {COMMAND_TIMELINE,
     "timeline",
     {{"timeline click"}, {"timeline drag"}},
     0,
     "the strip below a moving scene's picture: go to a frame; drag a keyframe's mark in time; a mark clicked, "
     "delete removes its keyframes",
     nullptr},
};

/* Whether a key of the press is the binding's: its name, or one of the
 * family the binding names. */
bool names_key(const char *binding, const std::string &key) {
  if (key == binding) return true;
  if (std::strcmp(binding, "arrows") == 0) return key == "left" || key == "right" || key == "up" || key == "down";
  // One character only, so "keypad 1" is not taken for the digit; the size is tested before key[0]
  // is read.
  if (std::strcmp(binding, "1 to 5") == 0) return key.size() == 1 && key[0] >= '1' && key[0] <= '5';
  return false;
}

// Loose modifiers are masked out of the press, and the rest must equal the binding's own. For
// ctrl+shift+z, undo's z has no loose bits, so ctrl and shift are compared with ctrl alone and
// fail, while redo's z is equal. For +, shift is loose, so pressing it with shift leaves 0 and
// matches radius. A modifier put in both mods and loose could never match, as the mask removes the
// bit the comparison wants.
bool matches(const EDIT_KEY &binding, const std::string &key, int mods) {
  return !is_pointer_action(binding) && names_key(binding.name, key) && (mods & ~binding.loose) == binding.mods;
}

}  // namespace

// Goes by the name alone, compared as text with a fixed list. A new pointer action in the table
// needs its name added here too, or matches would treat it as a key.
bool is_pointer_action(const EDIT_KEY &binding) {
  static const char *const actions[] = {"click",          "double click", "drag",       "drag from nothing",
                                        "wheel",          "middle drag",  "space+drag", "right click",
                                        "timeline click", "timeline drag"};
  for (const char *action : actions)
    if (std::strcmp(binding.name, action) == 0) return true;
  return false;
}

const std::vector<EDIT_COMMAND> &edit_commands(void) { return commands; }

// With a source selected, plain left reaches nudge; without one that row is passed over and the
// same key reaches other scenes. Ctrl+left fits neither, as ctrl is not loose in them, and goes on
// to pan. The pointer returned is to the table's own row, so the caller must not free it.
const EDIT_COMMAND *command_for_key(const std::string &key, int mods, bool selected) {
  for (const EDIT_COMMAND &command : commands) {
    if ((command.flags & COMMAND_NEEDS_SELECTION) && !selected) continue;
    for (const EDIT_KEY &binding : command.keys)
      if (matches(binding, key, mods)) return &command;
  }
  // No row fits: the caller must test for null before run_command, which takes a reference.
  return nullptr;
}

// The modifiers come in a fixed order, so a drag with shift and alt reads shift+alt+drag. Loose
// modifiers are not shown: h, which shift may accompany, is just h.
std::string key_text(const EDIT_KEY &key) {
  std::string text;
  if (key.mods & EDIT_CTRL) text += "ctrl+";
  if (key.mods & EDIT_SHIFT) text += "shift+";
  if (key.mods & EDIT_ALT) text += "alt+";
  return text + key.name;
}

std::string command_keys_text(const EDIT_COMMAND &command) {
  std::string text;
  for (const EDIT_KEY &key : command.keys) text += (text.empty() ? "" : " / ") + key_text(key);
  return text;
}

// Builds one line for each command not left out. The front end's own key text, where given, stands
// in for the command's whole list of keys, not for a single binding.
std::vector<std::string> command_help(const HELP_KEYS &front_end) {
  std::vector<std::string> lines;
  for (const EDIT_COMMAND &command : commands) {
    const auto &left_out = front_end.left_out;
    if (std::find(left_out.begin(), left_out.end(), command.id) != left_out.end()) continue;
    std::string keys = command_keys_text(command);
    // There is no break, so if an id is listed twice the later text is used.
    for (const auto &[id, named] : front_end.keys_as)
      if (id == command.id) keys = named;
    lines.push_back(keys + ": " + command.help);
  }
  return lines;
}

// The order of the steps matters: a refusal comes before the selection is touched, and the
// selection is put right before it is counted and acted on.
std::string run_command(EDIT_SCENE *scene, const EDIT_COMMAND &command, const EDIT_PRESS &press) {
  // Tested before the editable check, so a front end's command gives "" here even on a scene with
  // an error; the refusal is then up to the code that carries it out, as copy_selection does for a
  // cut.
  if (!command.action) return "";
  // Undo and redo carry CHANGES, so a scene that is not editable refuses them too, while stepping
  // a frame has no flags and passes.
  if ((command.flags & (COMMAND_CHANGES_SCENE | COMMAND_SELECTS)) && !editable(scene)) return NOT_EDITABLE;
  keep_selection_valid(scene);
  // Set before the action runs, as the sources are edited inside it, and while the selection still
  // has the size to be counted: a remove empties or changes it.
  scene->history.naming = (command.flags & COMMAND_EACH_SELECTED) ? step_name(command.name, selection_of(scene).size())
                                                                  : std::string(command.name);
  return command.action(scene, press);
}
