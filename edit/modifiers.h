/*
 * The modifiers held with a key, a click or a drag, as the editor's core
 * takes them from any front end.
 */
#ifndef EDIT_MODIFIERS_H
#define EDIT_MODIFIERS_H

enum EDIT_MODIFIER { EDIT_SHIFT = 1, EDIT_CTRL = 2, EDIT_ALT = 4 };

#endif
