/*
 * Key presses with the shift keys as they were when each key went down.
 * The library's own buffer keeps only the key, and key_shifts is read when
 * the program gets round to the key: by then a quick ctrl+s may have let
 * go of ctrl. A keyboard callback, run as each press arrives, keeps both.
 */
#ifndef VIEW_KEY_QUEUE_H
#define VIEW_KEY_QUEUE_H

struct KEY_PRESS {
  int key;    /* as readkey() gives it: scancode << 8 | character */
  int shifts; /* key_shifts at the press: KB_SHIFT_FLAG, KB_CTRL_FLAG... */
};

/* From now on presses go to this queue instead of the library's buffer.
 * Call after install_keyboard(). */
void key_queue_install(void);

/* While paused, presses go to the library's buffer again (for its own
 * dialogs, which read it). */
void key_queue_pause(bool paused);

/* The oldest press not yet taken; false when there is none. */
bool key_queue_take(KEY_PRESS *press);

#endif
