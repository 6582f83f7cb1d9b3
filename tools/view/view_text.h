/*
 * The editor's text: the library's 8x8 font drawn at a whole-number scale
 * that grows with the window, so that a status line or a message is as
 * easy to read in a window 1920 pixels wide as in one 640 wide; and the
 * status strip below the picture.
 */
#ifndef VIEW_VIEW_TEXT_H
#define VIEW_VIEW_TEXT_H

#include <string>
#include <vector>

struct BITMAP;

/* message cut into lines of at most columns characters, at spaces where
 * it can be, each line after the first starting with indent (counted in
 * its columns). */
std::vector<std::string> wrap_text(const std::string &message, size_t columns, const std::string &indent = "");

/* The scale of text in a window width pixels wide: 1 below 1280, then one
 * more for every 1280 pixels, at most 3. */
int text_scale(int width);

/* Width of text, and the height of a line (glyphs and the gap under them),
 * at scale. */
int scaled_text_width(const std::string &text, int scale);
int scaled_line_height(int scale);

/* Draws text with its top-left at (x, y), at scale, without a background. */
void scaled_textout(BITMAP *target, const std::string &text, int x, int y, int colour, int scale);

/* Lines the status strip holds without covering the picture. */
#define STRIP_LINES 2

/* The strip's height at scale. */
int strip_height(int scale);

/* Draws the strip, whose top is at row top of target, down to target's
 * bottom, with text in it. Text longer than the strip holds is squeezed to
 * single spaces, then wrapped; lines past the strip's grow it upward into
 * the room rows above it (where the window shows no picture), and lines
 * past those are cut off ("..."). Returns whether all the text shows. */
bool draw_status_strip(BITMAP *target, int top, const std::string &text, int scale, int room);

#endif
