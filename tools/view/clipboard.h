/*
 * The desktop's clipboard (the X CLIPBOARD selection), which the library
 * does not cover: text put there stays for other programs to paste until
 * another takes the clipboard; text there is read from whichever program
 * holds it.
 */
#ifndef VIEW_CLIPBOARD_H
#define VIEW_CLIPBOARD_H

#include <string>

/* Puts text on the clipboard. Returns "" or why not. */
std::string clipboard_put(const std::string &text);

/* The clipboard's text in *text, waiting a second at most for its owner.
 * Returns "" or why not ("the clipboard is empty", ...). */
std::string clipboard_get(std::string *text);

/* Lets go of the clipboard, at the end: a clipboard manager, if one runs,
 * is first asked to keep its text (and given a moment to take it). */
void clipboard_close(void);

#endif
