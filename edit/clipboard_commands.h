/*
 * Copy, cut and paste as the editor decides them: which sources, what the
 * status line says, what is refused. A front end gives the desktop's
 * clipboard as two functions, to put text on it and to get text from it.
 */
#ifndef EDIT_CLIPBOARD_COMMANDS_H
#define EDIT_CLIPBOARD_COMMANDS_H

#include <cstdint>
#include <functional>
#include <string>

#include "edit_scene.h"

/* Puts text on the clipboard: "" or why not. */
using CLIPBOARD_PUT = std::function<std::string(const std::string &text)>;
/* Gets the clipboard's text: "" and *text, or why not. */
using CLIPBOARD_GET = std::function<std::string(std::string *text)>;

/* What a clipboard command did: the status line's words, and whether they
 * say that it failed (worth a line on standard error too). */
struct CLIPBOARD_OUTCOME {
  std::string said;
  bool failed = false;
};

/* ctrl+c, ctrl+x: the selected sources on the clipboard, as the
 * [[source]] tables a save would write; a cut then removes them, one
 * change. */
CLIPBOARD_OUTCOME copy_selection(EDIT_SCENE *scene, bool cut, const CLIPBOARD_PUT &put);

/* ctrl+v: the clipboard's [[source]] tables, checked as a file's are,
 * added after the scene's sources and selected, one change; at_pointer:
 * centred at (x, y) of the picture, every one of their values kept in
 * range or nothing pasted. */
CLIPBOARD_OUTCOME paste_clipboard(EDIT_SCENE *scene, const CLIPBOARD_GET &get, bool at_pointer, int64_t x, int64_t y);

#endif
