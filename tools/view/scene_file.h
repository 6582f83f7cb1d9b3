/*
 * Loading a scene for the window, never waiting: a file that is not a
 * regular file (a FIFO, a device) is refused unread, since reading it
 * could block the window for as long as nobody writes to it.
 */
#ifndef VIEW_SCENE_FILE_H
#define VIEW_SCENE_FILE_H

#include <string>

#include "gradient.h"
#include "scene_document.h"

/* scene_load, except that path is opened without waiting and refused when
 * it is not a regular file. Returns "" or the message that says why the
 * scene did not load (the list is then empty). */
std::string load_regular_scene(const char *path, GRADIENT_LIST *list, int32_t *width, int32_t *height);

/* The same into a document, for editing; the document is unchanged when
 * the scene does not load. */
std::string load_regular_document(const char *path, SCENE_DOCUMENT *document);

#endif
