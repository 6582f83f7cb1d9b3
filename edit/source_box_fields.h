/*
 * The source box (enter, or a double click on a source): a field for every
 * key the selected source's shape reads, the same in every front end. The
 * texts typed are checked by the scene loader itself.
 */
#ifndef EDIT_SOURCE_BOX_FIELDS_H
#define EDIT_SOURCE_BOX_FIELDS_H

#include <string>
#include <vector>

#include "edit_scene.h"

/* The source as TOML key = value lines, and back: values holds one text
 * per key of source_box_keys(shape); returns "" and the source (its origin
 * kept; was itself when nothing was changed), or why not in plain words
 * ("strength: \"abc\" is not a number", or the loader's own message for a
 * value it read and refused) with the field's index in *bad_field. */
std::vector<std::string> source_box_keys(int32_t shape);
std::vector<std::string> source_box_values(const SCENE_SOURCE &source);
std::string source_from_box(const SCENE_SOURCE &was, const std::vector<std::string> &values, SCENE_SOURCE *now,
                            int *bad_field);

/* The box's title for the selected source: "source 2 of 4: point", and
 * in a scene that moves the moment its values are of. */
std::string source_box_title(const EDIT_SCENE *scene);

/* The box of the selected source opens: a scene that moves pauses at the
 * frame shown, whose values the box holds. Returns the fields' texts. */
std::vector<std::string> source_box_open(EDIT_SCENE *scene);

/* OK in the box of the selected source: the texts checked, and "" with one
 * change made (at the frame shown), or why not with *bad_field. */
std::string source_box_accept(EDIT_SCENE *scene, const std::vector<std::string> &values, int *bad_field);

#endif
