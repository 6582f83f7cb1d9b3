/*
 * The size box (Enter with nothing selected): the scene's own width and
 * height, the picture gradient-render draws, checked by the scene loader
 * itself as a file's would be.
 */
#ifndef EDIT_SIZE_BOX_H
#define EDIT_SIZE_BOX_H

#include <cstdint>
#include <string>
#include <vector>

/* The box's keys, and their texts for a size. */
std::vector<std::string> size_box_keys(void);
std::vector<std::string> size_box_values(int32_t width, int32_t height);

/* The size the fields' texts give: "" and *width, *height, or why not in
 * plain words ("width: \"abc\" is not a whole number", or the loader's own
 * message) with the field's index in *bad_field (-1 when it is both). */
std::string size_from_box(const std::vector<std::string> &values, int32_t *width, int32_t *height, int *bad_field);

#endif
