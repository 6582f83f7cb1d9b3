/*
 * The key queue: a ring filled by the library's input thread (one writer)
 * and emptied by the program's (one reader), with no lock. A press that
 * finds the ring full is dropped, as the library drops one when its own
 * buffer is full.
 */
#include "key_queue.h"

#include <allegro.h>

#include <atomic>

#define QUEUE_SIZE 256

static KEY_PRESS presses[QUEUE_SIZE];
static std::atomic<unsigned> written{0}, taken{0};

static int on_key(int pressed) {
  const unsigned at = written.load(std::memory_order_relaxed);
  if (at - taken.load(std::memory_order_acquire) < QUEUE_SIZE) {
    presses[at % QUEUE_SIZE] = {pressed, key_shifts};
    written.store(at + 1, std::memory_order_release);
  }
  return 0; /* not into the library's buffer */
}
END_OF_STATIC_FUNCTION(on_key)

void key_queue_install(void) {
  LOCK_FUNCTION(on_key);
  LOCK_VARIABLE(presses);
  keyboard_callback = on_key;
}

void key_queue_pause(bool paused) { keyboard_callback = paused ? nullptr : on_key; }

bool key_queue_take(KEY_PRESS *press) {
  const unsigned at = taken.load(std::memory_order_relaxed);
  if (at == written.load(std::memory_order_acquire)) return false;
  *press = presses[at % QUEUE_SIZE];
  taken.store(at + 1, std::memory_order_release);
  return true;
}
