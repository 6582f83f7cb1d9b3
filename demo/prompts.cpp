/*
 * The calculating screen and the hint lines, in the default font.
 */
#include "prompts.h"

#include <allegro.h>

static const char calculating_message[] = "caculating on backbuffer (stand by...)";
static const char space_hint_text[] = "hit spacebar for next example";
static const char escape_hint_text[] = "hit escape to quit";

/* The hint lines' tops lie this many rows above and below the middle. */
#define HINT_GAP 5

// makecol packs for the current colour depth, so that must be set first and match the target's.
void draw_calculating_screen(BITMAP *target) {
  const int white = makecol(255, 255, 255);
  const int black = makecol(0, 0, 0);
  clear_to_color(target, white);
  line(target, 0, 0, target->w - 1, target->h - 1, black);
  line(target, 0, target->h - 1, target->w - 1, 0, black);
  // Drawn last, on white, so the diagonals crossing at the middle don't run through the letters.
  textout_centre_ex(target, font, calculating_message, target->w / 2, target->h / 2, black, white);
}

// Allegro's screen is null until set_gfx_mode succeeds, so call this only afterwards.
void show_calculating_screen(void) { draw_calculating_screen(screen); }

void draw_hints(BITMAP *target, int space_hint, int escape_hint) {
  const int black = makecol(0, 0, 0);
  // A background of -1 keeps the picture visible between the letters.
  const int transparent = -1;
  // At 480 rows the tops are 235 and 245, so lines in the 8-row default font don't overlap.
  if (space_hint)
    textout_centre_ex(target, font, space_hint_text, target->w / 2, target->h / 2 - HINT_GAP, black, transparent);
  if (escape_hint)
    textout_centre_ex(target, font, escape_hint_text, target->w / 2, target->h / 2 + HINT_GAP, black, transparent);
}

void show_hints(int space_hint, int escape_hint) { draw_hints(screen, space_hint, escape_hint); }
