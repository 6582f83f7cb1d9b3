/*
 * An error message drawn over a picture, legibly whatever the picture: white
 * text on its own dark box with a red border, wrapped to the width.
 */
#ifndef VIEW_ERROR_BOX_H
#define VIEW_ERROR_BOX_H

#include <string>

struct BITMAP;

/* Draws the box along the top of target, its text at scale (view_text.h). */
void draw_error_box(BITMAP *target, const std::string &message, int scale);

#endif
