/*
 * Saving an edited scene: its text with only the changed values rewritten,
 * replacing the file whole (replace_file.h: a temporary beside it, on the
 * disk before the rename, the file's mode kept, links followed).
 */
#ifndef VIEW_SAVE_SCENE_H
#define VIEW_SAVE_SCENE_H

#include <string>

#include "scene_edit.h"

/* Writes the document to path. Returns "" or why not; on failure nothing
 * on the disk has changed. The document itself is left as it is: its text
 * stays the one last loaded, so that every save rewrites only what differs
 * from it, and undoing every change and saving gives that file back byte
 * for byte, however many saves were made in between. */
std::string save_scene(const char *path, const SCENE_DOCUMENT *document);

#endif
