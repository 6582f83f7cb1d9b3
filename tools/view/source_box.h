/*
 * The source box (Enter, or a double click on a source) in the window,
 * built with the library's own GUI over the core's fields
 * (source_box_fields.h).
 */
#ifndef VIEW_SOURCE_BOX_H
#define VIEW_SOURCE_BOX_H

#include <string>

#include "source_box_fields.h"

/* Shows the box (fields_box.h) titled title for source, its fields
 * holding *values (the source's own when that is empty), problem under
 * them and the field bad_field (or -1) marked and focused; waits for OK or
 * cancel. Returns true and *values (the fields' texts) when OK was
 * chosen. */
bool run_source_box(const SCENE_SOURCE &source, const std::string &title, std::vector<std::string> *values,
                    const std::string &problem = "", int bad_field = -1);

#endif
