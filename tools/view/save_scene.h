/*
 * Saving an edited scene: its text with only the changed values rewritten,
 * replacing the file whole (replace_file.h: a temporary beside it, on the
 * disk before the rename, the file's mode kept, links followed).
 */
#ifndef VIEW_SAVE_SCENE_H
#define VIEW_SAVE_SCENE_H

#include <string>
#include <vector>

#include "scene_edit.h"

/* Writes the document to path. Returns "" or why not; on failure nothing
 * on the disk has changed and the document keeps its edits. On success the
 * document is the file as now written, and renumbered[o] says which source
 * the file's former source o has become (-1: removed). */
std::string save_scene(const char *path, SCENE_DOCUMENT *document, std::vector<int32_t> *renumbered);

#endif
