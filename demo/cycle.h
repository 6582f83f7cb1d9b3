/*
 * The walk through the examples: the space bar shows the next one, the
 * escape key leaves.
 */
#ifndef DEMO_CYCLE_H
#define DEMO_CYCLE_H

#include "gradient.h"

struct BITMAP;

/* Fills list, renders it into backbuffer, copies that to the screen and
 * clears the list again. */
void present_example(BITMAP *backbuffer, GRADIENT_LIST *list, int number);

/* One of the later examples, once the space bar that asked for it is up. */
void run_example(BITMAP *backbuffer, GRADIENT_LIST *list, float strength, float falloff);

/* From example 1 on the screen to examples 2, 3 and 4 on the space bar;
 * returns when escape is seen down, or on a space press after the last. */
void run_example_cycle(BITMAP *backbuffer, GRADIENT_LIST *list);

#endif
