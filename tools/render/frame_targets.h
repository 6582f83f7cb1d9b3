/*
 * The files numbered frames go to, checked before any is drawn: each can
 * be replaced, none is the scene being read, and no two names reach one
 * file, which would keep only the last frame written to it.
 */
#ifndef TOOLS_FRAME_TARGETS_H
#define TOOLS_FRAME_TARGETS_H

#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "frame_names.h"
#include "progress.h"

enum FRAME_TARGETS_FAULT {
  FRAME_TARGETS_FINE,
  FRAME_TARGETS_UNWRITABLE, /* a name cannot be written: *why is the system's reason */
  FRAME_TARGETS_REFUSED     /* a name is the scene, or shares its file with another */
};

/* Checks the names of frames first to last, telling progress (if not null)
 * how many are done. scene is the scene file's identity, or null when it
 * has none. On a fault, *name is the frame's name at fault and *why says
 * what is wrong. Memory grows with the symbolic links met, never with the
 * number of frames. */
FRAME_TARGETS_FAULT frame_targets_check(const FRAME_NAMES &names, int32_t first, int32_t last, const struct stat *scene,
                                        PROGRESS_LINE *progress, std::string *name, std::string *why);

#endif
