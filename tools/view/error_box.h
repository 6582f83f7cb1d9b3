/*
 * An error message drawn over a picture, legibly whatever the picture: white
 * text on its own dark box with a red border, wrapped to the width.
 */
#ifndef VIEW_ERROR_BOX_H
#define VIEW_ERROR_BOX_H

#include <string>
#include <vector>

struct BITMAP;

/* message cut into lines of at most columns characters, at spaces where
 * it can be. */
std::vector<std::string> wrap_text(const std::string &message, size_t columns);

/* Draws the box along the top of target, its text at scale (view_text.h). */
void draw_error_box(BITMAP *target, const std::string &message, int scale);

#endif
