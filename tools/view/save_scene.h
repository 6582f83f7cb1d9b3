/*
 * Saving an edited scene: its text with only the changed values rewritten
 * (and checked to load back as edited), put in place whole. Usually by a
 * temporary beside the file renamed over it (replace_file.h); in place,
 * flushed to the disk, where that would take the file from its owner or
 * the folder takes no new file. Never over a file the user may not write,
 * and never over one that someone else saved since the window last read
 * or wrote it.
 */
#ifndef VIEW_SAVE_SCENE_H
#define VIEW_SAVE_SCENE_H

#include <string>

#include "file_stamp.h"
#include "scene_document.h"

struct SAVE_RESULT {
  std::string error;            /* why nothing was written; empty once saved */
  bool changed_on_disk = false; /* nothing written: the file is no longer as expected */
  std::string note;             /* once saved: what the user should know (written in place...) */
};

/* Writes the document to path, provided the file still has the stamp
 * expected (looked at last, just before it is replaced). On failure
 * nothing on the disk has changed. The document itself is left as it is:
 * its text stays the one last loaded, so that every save rewrites only
 * what differs from it, and undoing every change and saving gives that
 * file back byte for byte, however many saves were made in between. */
SAVE_RESULT save_scene(const char *path, const SCENE_DOCUMENT *document, const FILE_STAMP &expected);

#endif
