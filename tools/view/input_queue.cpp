/*
 * The input queue: a ring filled by the library's input thread and
 * emptied by the program's, under a lock held only to copy one event.
 *
 * Every mouse event carries the whole state of the mouse, and the wheel's
 * count only ever adds up, so a move or a notch may replace the newest
 * event still waiting when that too was only a move or a notch, with the
 * same buttons and shift keys: no press, release or notch is lost, a press
 * keeps its place, and a pointer moved during a long redraw cannot fill
 * the ring. A key press that finds the ring full is dropped,
 * as the library drops one when its own buffer is full.
 */
#include "input_queue.h"

#include <allegro.h>

#include <mutex>

#include "x11_window.h"

#define QUEUE_SIZE 1024

struct QUEUED {
  INPUT_EVENT event;
  bool moves_only; /* a mouse event that pressed and released nothing */
};

static QUEUED queued[QUEUE_SIZE];
static unsigned written = 0, taken = 0;
static std::mutex lock;

static bool replaces(const QUEUED &newest, const QUEUED &next) {
  return newest.moves_only && next.moves_only && newest.event.mouse.buttons == next.event.mouse.buttons &&
         newest.event.mouse.shifts == next.event.mouse.shifts;
}

static void put(QUEUED next) {
  next.event.at = std::chrono::steady_clock::now();
  std::lock_guard<std::mutex> hold(lock);
  if (written != taken && replaces(queued[(written - 1) % QUEUE_SIZE], next)) {
    queued[(written - 1) % QUEUE_SIZE] = next;
    return;
  }
  if (written - taken < QUEUE_SIZE) queued[written++ % QUEUE_SIZE] = next;
}

static int on_key(int pressed) {
  QUEUED next{};
  next.event.is_key = true;
  next.event.key = {pressed, key_shifts};
  put(next);
  return 0; /* not into the library's buffer */
}
END_OF_STATIC_FUNCTION(on_key)

/* Every key's press and release, as scancodes: the releases are queued,
 * in their place among the presses. */
static void on_scancode(int scancode) {
  if (!(scancode & 0x80)) return;
  QUEUED next{};
  next.event.is_key = true;
  next.event.key = {(scancode & 0x7f) << 8, key_shifts, true};
  put(next);
}
END_OF_STATIC_FUNCTION(on_scancode)

/* mouse_x and the rest are already the new state when the library calls
 * this. */
static void on_mouse(int flags) {
  QUEUED next{};
  next.event.mouse = {mouse_x, mouse_y, mouse_z, mouse_b, key_shifts};
  next.moves_only = !(flags & ~(MOUSE_FLAG_MOVE | MOUSE_FLAG_MOVE_Z | MOUSE_FLAG_MOVE_W));
  put(next);
}
END_OF_STATIC_FUNCTION(on_mouse)

void input_queue_install(void) {
  /* The pointer's place, outside the window as well as in it: the library
   * otherwise holds it at the window's edge, and a drag that went past the
   * edge would come back offset. */
  if (mouse_driver) set_mouse_range(-32768, -32768, 32767, 32767);
  input_queue_pause(false);
}

/* Keeps the key presses still waiting, in their order. */
static void drop_mouse_events(void) {
  std::lock_guard<std::mutex> hold(lock);
  unsigned kept = taken;
  for (unsigned at = taken; at != written; at++)
    if (queued[at % QUEUE_SIZE].event.is_key) queued[kept++ % QUEUE_SIZE] = queued[at % QUEUE_SIZE];
  written = kept;
}

void input_queue_pause(bool paused) {
  keyboard_callback = paused ? nullptr : on_key;
  keyboard_lowlevel_callback = paused ? nullptr : on_scancode;
  mouse_callback = paused ? nullptr : on_mouse;
  if (paused) drop_mouse_events();
}

MOUSE_STATE input_mouse_now(void) {
  MOUSE_STATE now = {mouse_x, mouse_y, mouse_z, mouse_b, key_shifts};
  pointer_position(&now.x, &now.y);
  return now;
}

bool input_queue_take(INPUT_EVENT *event) {
  std::lock_guard<std::mutex> hold(lock);
  if (taken == written) return false;
  *event = queued[taken++ % QUEUE_SIZE].event;
  return true;
}
