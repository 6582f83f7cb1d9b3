/*
 * The chunks of a PNG file of 8-bit RGB, still or animated (APNG), around
 * image data deflated by whoever writes the file: gradient-render with
 * zlib, the web page with the browser's own deflate. Each frame's rows
 * are filtered by Up (the difference from the row above).
 */
#ifndef TOOLS_PNG_CHUNKS_H
#define TOOLS_PNG_CHUNKS_H

#include <cstddef>
#include <cstdint>
#include <string>

/* The file's start: signature and IHDR, then for frames > 0 (an animated
 * file) acTL, looping forever; frames 0 for a still picture. */
std::string png_start(int32_t width, int32_t height, int32_t frames);

/* A frame's chunks: in an animated file (fps > 0) its fcTL, shown for
 * 1/fps seconds, numbered *sequence on; then its zlib stream in IDAT (the
 * first frame, or a still picture's only one) or fdAT chunks. */
std::string png_frame(int32_t frame, const std::string &stream, int32_t width, int32_t height, int32_t fps,
                      uint32_t *sequence);

/* The file's end: IEND. */
std::string png_end();

/* A row of bytes filtered by Up into out (bytes + 1 long: the filter's
 * number first); above is the row above, zeros above the first. */
void png_filter_up(const unsigned char *row, const unsigned char *above, size_t bytes, unsigned char *out);

#endif
