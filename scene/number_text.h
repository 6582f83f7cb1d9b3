/*
 * Numbers as scene files write them: the shortest decimal that reads back
 * to the same value, the same in every locale.
 */
#ifndef SCENE_NUMBER_TEXT_H
#define SCENE_NUMBER_TEXT_H

#include <string>

/* The shortest decimal that reads back as the same double. */
std::string scene_double_text(double value);

/* The shortest decimal that the loader reads as value: as a double, then
 * rounded to a float. */
std::string scene_float_text(float value);

/* Whether two floats are the same bits: what a file keeps of a float key,
 * where == would take -0 for 0. */
bool scene_same_float(float a, float b);

#endif
