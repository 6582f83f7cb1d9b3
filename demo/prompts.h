/*
 * What the screen says around the pictures: the calculating screen shown
 * while the backbuffer is computed, and the hint lines over each picture.
 */
#ifndef DEMO_PROMPTS_H
#define DEMO_PROMPTS_H

struct BITMAP;

/* White, two black diagonals corner to corner, and the message. */
void show_calculating_screen(void);

/* The same calculating screen on any bitmap. */
void draw_calculating_screen(BITMAP *target);

/* Draws the space hint and/or the escape hint on the screen. */
void show_hints(int space_hint, int escape_hint);

/* The same hint lines on any bitmap, centred on its middle. */
void draw_hints(BITMAP *target, int space_hint, int escape_hint);

#endif
