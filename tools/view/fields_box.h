/*
 * A box of named fields over the window, for the user to type values in:
 * the source box and the size box are built on it.
 */
#ifndef VIEW_FIELDS_BOX_H
#define VIEW_FIELDS_BOX_H

#include <string>
#include <vector>

/* Shows the box: title at the top, a field for each of keys holding
 * *values (each with room for hundreds of characters more), problem under
 * them, and the field bad_field (or -1) marked and focused. Waits for OK,
 * or Enter in a field, or Cancel (escape). Returns true with *values the
 * fields' texts on OK; false, *values as they were, on Cancel. The field
 * colour_field (or -1) has a button beside it that opens the colour
 * picker (colour_picker.h). */
bool run_fields_box(const std::string &title, const std::vector<std::string> &keys, std::vector<std::string> *values,
                    const std::string &problem = "", int bad_field = -1, int colour_field = -1);

#endif
