/*
 * Key waits spin on the library's key state; they never sleep, and poll the
 * keyboard only where the driver needs it.
 */
#include "keys.h"

#include <allegro.h>

void wait_for_key(int scancode) {
  const int needs_poll = keyboard_needs_poll();
  while (!key[scancode])
    if (needs_poll) poll_keyboard();
  while (key[scancode])
    if (needs_poll) poll_keyboard();
}
