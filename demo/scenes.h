/*
 * The four example scenes, as data shared by the demo, the snapshot tool,
 * the tests and the benchmarks.
 *
 * Example 1 has six sources of its own. Examples 2 to 4 share two rows, a
 * dark blue horizontal line and a white point in the middle, and differ
 * only in the point's strength and falloff.
 */
#ifndef DEMO_SCENES_H
#define DEMO_SCENES_H

#include "gradient.h"

#define EXAMPLE_COUNT 4

/* What differs between examples 2, 3 and 4. */
struct LATER_EXAMPLE {
  float strength; /* of the white point source */
  float falloff;  /* of the white point source */
  int space_hint; /* whether the screen offers a next example afterwards */
};

extern const LATER_EXAMPLE later_examples[EXAMPLE_COUNT - 1];

/* Adds example 1's six sources to list, each curve made just before the
 * source that takes it. Results are not looked at: a source that cannot be
 * had is missing from the picture. */
void add_first_example(GRADIENT_LIST *list);

/* Adds the two sources of examples 2 to 4. */
void add_later_example(GRADIENT_LIST *list, float strength, float falloff);

/* Adds example number (1 to EXAMPLE_COUNT); any other number adds nothing. */
void add_example(GRADIENT_LIST *list, int number);

#endif
