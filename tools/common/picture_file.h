/*
 * Writing pictures to files for the command-line tools: the format comes
 * from the file name's extension, and a file appears under its final name
 * only once it has been written whole.
 */
#ifndef TOOLS_PICTURE_FILE_H
#define TOOLS_PICTURE_FILE_H

#include <string>

struct BITMAP;

/* "PNG, BMP, TGA or PCX": what picture_format_known accepts. */
extern const char picture_formats[];

/* Non-zero when path ends in .png, .bmp, .tga or .pcx (in any case). */
int picture_format_known(const char *path);

/* Writes picture to path as 24-bit colour, replacing any file there only
 * once the new one is complete and on the disk (replace_file.h says what
 * becomes of links, modes and other kinds of file). Returns "" or why not,
 * with nothing left behind. */
std::string save_picture_file(BITMAP *picture, const char *path);

/* save_picture_file, saying on standard error why it failed: "PROGRAM:
 * cannot write PATH: reason". Returns 0 or -1. */
int save_picture_or_say(const char *program, BITMAP *picture, const char *path);

#endif
