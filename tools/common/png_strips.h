/*
 * PNG files made on every thread: the rows are filtered as they come and
 * deflated in strips at the same time, the way pigz compresses, on
 * threads of the encoder's own while the caller draws the next rows, and
 * written in order.
 * The file is the same for any number of threads and any split of the
 * picture into bands.
 */
#ifndef TOOLS_PNG_STRIPS_H
#define TOOLS_PNG_STRIPS_H

#include <cstdint>

struct BITMAP;
struct REPLACEMENT;
struct PNG_STRIPS;

/* An encoder for a width by height 24-bit PNG file, or null without the
 * memory for it. */
PNG_STRIPS *png_strips_create(int32_t width, int32_t height, int threads);
void png_strips_destroy(PNG_STRIPS *png);

/* Writes the file's signature and header. Returns 0 or -1. */
int png_strips_begin(PNG_STRIPS *png, REPLACEMENT *file);

/* Takes the next rows of the picture from band, a 32-bit bitmap, and
 * writes what of them can be compressed yet; after the last row, the
 * rest and the file's end. Returns 0, or -1 when a write failed (the
 * replacement keeps why) or memory ran out. */
int png_strips_band(PNG_STRIPS *png, BITMAP *band, REPLACEMENT *file);

#endif
