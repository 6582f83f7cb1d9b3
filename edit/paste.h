/*
 * Sources as clipboard text and back: the [[source]] tables a save would
 * write, and any such text checked by the scene loader as a file is.
 */
#ifndef EDIT_PASTE_H
#define EDIT_PASTE_H

#include <cstdint>
#include <string>
#include <vector>

#include "scene_document.h"

/* The sources as [[source]] tables, as a save appends new sources, in
 * *text; sources that move (in a loop of duration seconds) after the
 * duration, so that the text is a scene of its own. Returns "" or why not. */
std::string sources_as_text(const std::vector<SCENE_SOURCE> &sources, double duration, std::string *text);

/* The sources of text, new to any file, to join a scene whose loop is
 * duration seconds (0 for a still one): "" and *sources, or the loader's
 * message for a text that is no scene ("clipboard:LINE:COLUMN: ..."), or
 * that there is no source in it, or that its sources move and the scene
 * is still. */
std::string sources_from_text(const std::string &text, double duration, std::vector<SCENE_SOURCE> *sources);

/* Moves the sources so that the middle of their places, as they stand at
 * time t of a loop of duration seconds (0 for a still scene), lies at
 * (x, y) then. A source's motion of its place moves with it. Every value
 * moves by the same distance or none does: returns "" or, leaving the
 * sources as they were, why one would leave its key's range. */
std::string centre_sources_at(std::vector<SCENE_SOURCE> *sources, int64_t x, int64_t y, double t = 0.0,
                              double duration = 0.0);

/* Moves the source by (dx, dy): its place and every value its motions
 * give its place, when each stays within its range. Returns "", or why
 * not, the source left as it was. */
std::string move_source_whole(SCENE_SOURCE *source, int64_t dx, int64_t dy);

#endif
