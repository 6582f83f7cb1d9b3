/*
 * What the files of the scene folder share: reading a scene's text from an
 * open file (to the end, within the size limit, read errors reported) and
 * putting a problem into a SCENE_ERROR in the loader's form.
 */
#ifndef SCENE_COMMON_H
#define SCENE_COMMON_H

#include <cstdint>
#include <string>

#include "scene.h"

/* All of fd, at most SCENE_MAX_BYTES, appended to text. Returns "" or why
 * not ("cannot read: reason", "larger than 64 MiB; ...", "out of memory"). */
std::string scene_read_text(int fd, std::string *text);

/* Fills error (when given) with "NAME:LINE:COLUMN: what", or "NAME: what"
 * for line 0: the name escaped, and shortened so that the rest fits. */
void scene_report(SCENE_ERROR *error, const char *name, int32_t line, int32_t column, const std::string &what);

#endif
