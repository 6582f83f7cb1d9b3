/*
 * The example cycle. Each move waits for the space bar's release, shows the
 * calculating screen, computes the next picture into the backbuffer and
 * copies it to the screen in one blit, then draws the hints over it.
 */
#include "cycle.h"

#include <allegro.h>

#include "keys.h"
#include "prompts.h"
#include "scenes.h"

static void present(BITMAP *backbuffer, GRADIENT_LIST *list) {
  gradient_render(backbuffer, list);
  blit(backbuffer, screen, 0, 0, 0, 0, backbuffer->w, backbuffer->h);
  gradient_list_clear(list);
}

void present_example(BITMAP *backbuffer, GRADIENT_LIST *list, int number) {
  gradient_list_init(list);
  add_example(list, number);
  present(backbuffer, list);
}

void run_example(BITMAP *backbuffer, GRADIENT_LIST *list, float strength, float falloff) {
  wait_for_key(KEY_SPACE);
  show_calculating_screen();
  gradient_list_init(list);
  add_later_example(list, strength, falloff);
  present(backbuffer, list);
}

enum KEY_SEEN { SEEN_ESCAPE, SEEN_SPACE };

/* Spins until escape or space is down; escape wins when both are. */
static KEY_SEEN wait_for_escape_or_space(void) {
  for (;;) {
    if (keyboard_needs_poll()) poll_keyboard();
    if (key[KEY_ESC]) return SEEN_ESCAPE;
    if (key[KEY_SPACE]) return SEEN_SPACE;
  }
}

void run_example_cycle(BITMAP *backbuffer, GRADIENT_LIST *list) {
  show_hints(1, 1);
  for (const LATER_EXAMPLE &example : later_examples) {
    if (wait_for_escape_or_space() == SEEN_ESCAPE) return;
    run_example(backbuffer, list, example.strength, example.falloff);
    show_hints(example.space_hint, 1);
  }
  if (wait_for_escape_or_space() == SEEN_ESCAPE) return;
  wait_for_key(KEY_SPACE);
}
