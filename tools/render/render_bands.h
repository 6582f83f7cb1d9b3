/*
 * A picture drawn and written a band of rows at a time, so that memory
 * grows with its width and not its height.
 */
#ifndef TOOLS_RENDER_BANDS_H
#define TOOLS_RENDER_BANDS_H

#include <cstdint>
#include <string>

#include "gradient.h"
#include "progress.h"

/* The rows of a width by height picture to draw at a time: a few
 * megabytes' worth, at least one and at most height. */
int32_t band_rows(int32_t width, int32_t height);

/* Draws list as a width by height picture with threads threads, rows rows
 * at a time, each band written to path as soon as it is drawn, in the
 * order the file stores its rows, and told to progress (if not null). The
 * file is the same for any rows. Returns "" or why the file could not be
 * made, with nothing left behind. */
std::string render_in_bands(GRADIENT_LIST *list, int32_t width, int32_t height, int threads, const char *path,
                            int32_t rows, PROGRESS_LINE *progress = nullptr);

#endif
