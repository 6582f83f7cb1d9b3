/*
 * Reading a scene's text from an open file: to the end, within the size
 * limit, read errors reported; for the loader and for documents alike.
 */
#ifndef SCENE_COMMON_H
#define SCENE_COMMON_H

#include <cstdint>
#include <string>

#include "scene.h"

/* All of fd, at most SCENE_MAX_BYTES, appended to text. Returns "" or why
 * not ("cannot read: reason", "larger than 64 MiB; ...", "out of memory"). */
std::string scene_read_text(int fd, std::string *text);

/* The same from the file at path. */
std::string scene_read_file(const char *path, std::string *text);

#endif
