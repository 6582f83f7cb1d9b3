/*
 * A plain reference renderer for the tests: the rendering rules followed
 * literally, one pixel and one source at a time, nothing hoisted or cached,
 * pow called for every source in range. The engine's renderer must give
 * exactly its pixels.
 */
#ifndef TESTS_REFERENCE_RENDER_H
#define TESTS_REFERENCE_RENDER_H

#include <functional>
#include <vector>

#include "gradient.h"
#include "headless.h"

/* Whether escape is down once the pixel (column, row) has been written. */
using EscapeSchedule = std::function<bool(int column, int row)>;

/* The row of curve at column, computed from its coefficients. */
int reference_curve_row(const GRADIENT_CURVE *curve, int column);

/* Renders list over canvas (w * h pixels, row by row), which keeps its old
 * content where escape cuts rows short. The list is read only: curve
 * sources use tables sampled here at width w. */
void reference_render(std::vector<Rgb> *canvas, int w, int h, const GRADIENT_LIST *list,
                      const EscapeSchedule &escape = nullptr);

#endif
