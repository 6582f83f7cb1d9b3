/*
 * Key presses and mouse events, in the order they happened, each with the
 * shift keys as they were at that moment. The library keeps only the last
 * state of the mouse and reads key_shifts when the program gets round to a
 * key: a tap shorter than one look at the mouse would be lost, a quick
 * ctrl+s may have let go of ctrl, and a click then a key could be taken in
 * the wrong order. Callbacks, run as each event arrives, keep them all,
 * and a key's release as well as its press.
 */
#ifndef VIEW_INPUT_QUEUE_H
#define VIEW_INPUT_QUEUE_H

#include <chrono>

struct KEY_PRESS {
  int key;               /* as readkey() gives it: scancode << 8 | character */
  int shifts;            /* key_shifts at the press: KB_SHIFT_FLAG, KB_CTRL_FLAG... */
  bool released = false; /* the key let go of: only the scancode in key */
};

/* The mouse just after a change: where it was in the window (outside it
 * too, while a button holds the pointer), the wheel's count, and the
 * buttons held (mouse_b's bits). */
struct MOUSE_STATE {
  int x, y;
  int z;
  int buttons;
  int shifts;
};

struct INPUT_EVENT {
  std::chrono::steady_clock::time_point at; /* when it arrived */
  bool is_key;
  KEY_PRESS key;     /* when is_key */
  MOUSE_STATE mouse; /* otherwise */
};

/* From now on key presses and mouse events go to this queue instead of
 * the library's key buffer. Call after install_keyboard(), and after
 * install_mouse() for the mouse. */
void input_queue_install(void);

/* While paused, events go to the library alone (for its own dialogs, which
 * read its key buffer and mouse_b). Pausing drops the mouse events still
 * waiting: what the mouse does next is measured from its state when the
 * pause ends, and an older event would count a press or notch twice. */
void input_queue_pause(bool paused);

/* The mouse as the library has it now (the place as the pointer's own
 * when the X server can be asked). */
MOUSE_STATE input_mouse_now(void);

/* The oldest event not yet taken; false when there is none. */
bool input_queue_take(INPUT_EVENT *event);

#endif
