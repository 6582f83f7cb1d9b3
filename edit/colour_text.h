/*
 * A colour as the editor writes it for the user (#rrggbb), and read back
 * from what a user may type in a colour field: #rrggbb, rrggbb, #rgb,
 * [r, g, b], rgb(r, g, b) or r, g, b.
 */
#ifndef EDIT_COLOUR_TEXT_H
#define EDIT_COLOUR_TEXT_H

#include <string>

/* "#rrggbb"; and back from any of the forms above (false for anything
 * else, or a channel past 255). */
std::string colour_text(int r, int g, int b);
bool colour_from_text(const std::string &text, int *r, int *g, int *b);

#endif
