/*
 * Allegro's scancodes as the editor's key names.
 */
#include "key_names.h"

#include <allegro.h>

#include "commands.h"

namespace {

struct NAMED_KEY {
  int scancode;
  const char *name;
};

// Searched before the typed character is considered, so "keypad +" stays distinct from a typed
// "+", and comma and stop keep their names under shift.
const NAMED_KEY named_keys[] = {
    {KEY_ESC, "escape"},
    {KEY_F1, "F1"},
    {KEY_ENTER, "enter"},
    {KEY_ENTER_PAD, "keypad enter"},
    {KEY_TAB, "tab"},
    {KEY_SPACE, "space"},
    {KEY_BACKSPACE, "backspace"},
    {KEY_DEL, "delete"},
    {KEY_PGUP, "page up"},
    {KEY_PGDN, "page down"},
    {KEY_LEFT, "left"},
    {KEY_RIGHT, "right"},
    {KEY_UP, "up"},
    {KEY_DOWN, "down"},
    {KEY_PLUS_PAD, "keypad +"},
    {KEY_MINUS_PAD, "keypad -"},
    {KEY_0_PAD, "keypad 0"},
    {KEY_1_PAD, "keypad 1"},
    {KEY_COMMA, ","},
    {KEY_STOP, "."},
};

}  // namespace

std::string key_name(int scancode, int ascii) {
  // Counts from KEY_A, relying on consecutive letter scancodes; ctrl+s, which types control
  // character 19, still gives "s".
  if (scancode >= KEY_A && scancode <= KEY_Z) return std::string(1, static_cast<char>('a' + (scancode - KEY_A)));
  if (scancode >= KEY_0 && scancode <= KEY_9) return std::string(1, static_cast<char>('0' + (scancode - KEY_0)));
  for (const NAMED_KEY &named : named_keys)
    if (named.scancode == scancode) return named.name;
  // Accepts '!' (33) to '~' (126); control codes and anything from 127 up fall through to "".
  if (ascii > ' ' && ascii < 127) return std::string(1, static_cast<char>(ascii));
  return "";
}

int key_modifiers(int shifts) {
  // Each flag is translated separately, so ctrl+shift gives EDIT_SHIFT | EDIT_CTRL, while other
  // bits, such as caps lock, are dropped.
  return ((shifts & KB_SHIFT_FLAG) ? EDIT_SHIFT : 0) | ((shifts & KB_CTRL_FLAG) ? EDIT_CTRL : 0) |
         ((shifts & KB_ALT_FLAG) ? EDIT_ALT : 0);
}
