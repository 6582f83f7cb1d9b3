/*
 * The source box (Enter, or a double click on a source): a field for every
 * key the selected source's shape reads, built with the library's own GUI.
 * What is typed is checked by the scene loader itself, so the box accepts
 * exactly what a file may hold and refuses the rest with the loader's own
 * message.
 */
#ifndef VIEW_SOURCE_BOX_H
#define VIEW_SOURCE_BOX_H

#include <string>

#include "scene_document.h"

/* The source as TOML key = value lines, and back: values holds one text
 * per key of source_box_keys(shape); returns "" and the source (its origin
 * kept; was itself when nothing was changed), or why not in plain words
 * ("strength: \"abc\" is not a number", or the loader's own message for a
 * value it read and refused) with the field's index in *bad_field. */
std::vector<std::string> source_box_keys(int32_t shape);
std::vector<std::string> source_box_values(const SCENE_SOURCE &source);
std::string source_from_box(const SCENE_SOURCE &was, const std::vector<std::string> &values, SCENE_SOURCE *now,
                            int *bad_field);

/* Shows the box (fields_box.h) for source, its fields holding *values
 * (the source's own when that is empty), problem under them and the field
 * bad_field (or -1) marked and focused, its title saying the moment of a
 * scene that moves its values are of; waits for OK or cancel. Returns
 * true and *values (the fields' texts) when OK was chosen. */
bool run_source_box(const SCENE_SOURCE &source, int index, int count, std::vector<std::string> *values,
                    const std::string &problem = "", int bad_field = -1, const std::string &moment = "");

#endif
