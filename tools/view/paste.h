/*
 * Sources as clipboard text and back: the [[source]] tables a save would
 * write, and any such text checked by the scene loader as a file is.
 */
#ifndef VIEW_PASTE_H
#define VIEW_PASTE_H

#include <cstdint>
#include <string>
#include <vector>

#include "scene_document.h"

/* The sources as [[source]] tables, as a save appends new sources. */
std::string sources_as_text(const std::vector<SCENE_SOURCE> &sources);

/* The sources of text, new to any file: "" and *sources, or the loader's
 * message for a text that is no scene ("clipboard:LINE:COLUMN: ..."), or
 * that there is no source in it. */
std::string sources_from_text(const std::string &text, std::vector<SCENE_SOURCE> *sources);

/* Moves the sources so that the middle of their places lies at (x, y). */
void centre_sources_at(std::vector<SCENE_SOURCE> *sources, int64_t x, int64_t y);

#endif
