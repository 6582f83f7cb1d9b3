/*
 * Writing pictures to files for the command-line tools: the format comes
 * from the file name's extension, and a file appears under its final name
 * only once it has been written whole.
 *
 * A picture may be written whole from one bitmap, or streamed band by band
 * so that no more than a band of it is ever in memory: bands come in the
 * order the format stores rows, from the bottom for BMP and TGA and from
 * the top for PNG and PCX (picture_rows_bottom_up).
 */
#ifndef TOOLS_PICTURE_FILE_H
#define TOOLS_PICTURE_FILE_H

#include <cstdint>
#include <string>
#include <vector>

#include "replace_file.h"

struct BITMAP;

/* "PNG, BMP, TGA or PCX": what picture_format_known accepts. */
extern const char picture_formats[];

/* Non-zero when path ends in .png, .bmp, .tga or .pcx (in any case). */
int picture_format_known(const char *path);

/* Non-zero when the format of path stores its bottom row first. */
int picture_rows_bottom_up(const char *path);

/* "" when a file in the format of path can hold a width by height picture,
 * else why not, for a message: a BMP file, for one, cannot pass 4 GiB. */
std::string picture_size_refused(const char *path, int32_t width, int32_t height);

struct PNG_STRIPS;

/* A picture file being written band by band. */
struct PICTURE_STREAM {
  int format = -1;
  int32_t width = 0;
  int32_t height = 0;
  int32_t rows_left = 0;     /* rows still to come */
  REPLACEMENT replacement;   /* the file, until it is whole */
  std::vector<uint8_t> row;  /* one row as the file stores it */
  PNG_STRIPS *png = nullptr; /* the encoder, for a PNG file */

  PICTURE_STREAM() = default;
  PICTURE_STREAM(const PICTURE_STREAM &) = delete;
  PICTURE_STREAM &operator=(const PICTURE_STREAM &) = delete;
  /* An unfinished stream leaves nothing behind. */
  ~PICTURE_STREAM();
};

/* Starts writing a width by height picture to path, replacing any file
 * there only once the new one is complete and on the disk (replace_file.h
 * says what becomes of links, modes and other kinds of file). The size
 * must be one picture_size_refused accepts. A PNG file is compressed on
 * up to threads threads; the file is the same for any number. Returns ""
 * or why not, with nothing left behind. */
std::string picture_stream_begin(PICTURE_STREAM *stream, const char *path, int32_t width, int32_t height,
                                 int threads = 1);

/* Writes the rows of band, a 32-bit bitmap as wide as the picture, as the
 * next band of the file: for a format that stores its bottom row first,
 * band's last row is written first. Returns 0, or -1 once anything has
 * failed (picture_stream_end says why). */
int picture_stream_band(PICTURE_STREAM *stream, BITMAP *band);

/* Finishes the file and puts it in place once every row has come. Returns
 * "" or why not; on failure nothing is left behind. */
std::string picture_stream_end(PICTURE_STREAM *stream);

/* Writes picture, a 32-bit bitmap, to path as 24-bit colour: one stream of
 * one band. Returns "" or why not, with nothing left behind. */
std::string save_picture_file(BITMAP *picture, const char *path);

/* save_picture_file, saying on standard error why it failed: "PROGRAM:
 * cannot write PATH: reason". Returns 0 or -1. */
int save_picture_or_say(const char *program, BITMAP *picture, const char *path);

#endif
