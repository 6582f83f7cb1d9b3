/*
 * Reading a scene's text from an open file: to the end, within the size
 * limit, read errors reported; for the loader and for documents alike.
 */
#ifndef SCENE_TEXT_FILE_H
#define SCENE_TEXT_FILE_H

#include <cstdint>
#include <string>

#include "scene.h"

/* All of fd, at most SCENE_MAX_BYTES, appended to text. Returns "" or why
 * not ("cannot read: reason", "larger than 64 MiB; ...", "out of memory"). */
std::string scene_read_text(int fd, std::string *text);

/* The same from the file at path. */
std::string scene_read_file(const char *path, std::string *text);

/* The text of the file at path into *text: true, or false with error
 * (when given) saying why, the path standing for the file. */
bool scene_read_file_reported(const char *path, std::string *text, SCENE_ERROR *error);

#endif
