/*
 * Allegro's keys as the editor's commands name them: a key's own name
 * ("s", "page up", "keypad +", "F1"), and the modifiers held.
 */
#ifndef VIEW_KEY_NAMES_H
#define VIEW_KEY_NAMES_H

#include <string>

/* The name of the key (scancode, with the character it typed, ascii), or
 * "" for a key no command names. Letters, digits and named keys go by the
 * key itself, whatever shift makes of them; other keys by the character
 * typed ("+" on one keyboard, shift+"=" on another). */
std::string key_name(int scancode, int ascii);

/* key_shifts as EDIT_SHIFT, EDIT_CTRL and EDIT_ALT. */
int key_modifiers(int shifts);

#endif
