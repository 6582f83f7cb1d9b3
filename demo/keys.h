/*
 * Waiting on the keyboard: a key press counts once it has been released.
 */
#ifndef DEMO_KEYS_H
#define DEMO_KEYS_H

/* Returns once the key with this scancode has been seen down, then up. */
void wait_for_key(int scancode);

#endif
