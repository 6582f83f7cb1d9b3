/*
 * Editing a scene file as its author wrote it, from C or any language: a
 * document holds the file's text and its sources; a program reads and sets
 * the sources' values by their keys in the file, adds, removes and moves
 * sources, and scene_edit_text gives the new file, in which only the text
 * of the values that changed is rewritten. Every other byte (comments,
 * blank lines, key order, spacing, number forms, inline or separate
 * tables, colours as arrays or hex) stays as it was.
 *
 * Values are read and set as the file writes them, in TOML: "340", "2.5",
 * "[255, 200, 80]" or "\"#ffc850\"", "\"subtract\"", "[1.0, 0.0, -2.0]".
 * Each value set is checked by the scene loader itself, so a document
 * holds only what a file may hold. Sources are counted from 0, in the
 * file's order; keys are those of a [[source]] table, a curve's as
 * "curve.scale" and so on.
 */
#ifndef GRADIENT_SCENE_EDIT_H
#define GRADIENT_SCENE_EDIT_H

#include <stddef.h>
#include <stdint.h>

#include "gradient.h"
#include "scene.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct SCENE_DOCUMENT SCENE_DOCUMENT;

/* A document of size bytes of text, checked exactly as scene_load_buffer
 * checks them; name stands for the file in messages. None, with error
 * (when given) saying why, when the text is not a scene or memory runs
 * out. An empty text is a new scene: it has no sources, and its text will
 * give the picture's size. */
GRADIENT_API SCENE_DOCUMENT *scene_edit_load(const char *name, const char *text, size_t size, SCENE_ERROR *error);

/* The same from the file at path (within SCENE_MAX_BYTES). */
GRADIENT_API SCENE_DOCUMENT *scene_edit_load_file(const char *path, SCENE_ERROR *error);

/* Releases the document; none is ignored. */
GRADIENT_API void scene_edit_destroy(SCENE_DOCUMENT *document);

/* The picture's size, and a new one (each 1 to SCENE_MAX_SIZE, else -1
 * and error says why). */
GRADIENT_API void scene_edit_size(const SCENE_DOCUMENT *document, int32_t *width, int32_t *height);
GRADIENT_API int32_t scene_edit_set_size(SCENE_DOCUMENT *document, int32_t width, int32_t height, SCENE_ERROR *error);

/* The number of sources. */
GRADIENT_API int32_t scene_edit_count(const SCENE_DOCUMENT *document);

/* The value of the key of source index as TOML text, written with its
 * terminating zero into value when it fits in size bytes. Returns the
 * text's length (as snprintf does: a buffer of that plus one holds it), or
 * -1 for no such source, or a key that is none of its shape's values.
 * "shape" and every value the shape reads have one, given in the file or
 * not; "animate" and "curve" are tables, not values (a curve's values are
 * "curve.scale" and so on). */
GRADIENT_API int32_t scene_edit_get(const SCENE_DOCUMENT *document, int32_t index, const char *key, char *value,
                                    size_t size);

/* Sets the key of source index to value, TOML text. Returns 0, or -1 with
 * error (when given) saying why, in the loader's words, and the source as
 * it was (a key that scene_edit_get has no value for is refused so).
 * Setting "shape" keeps the values the new shape shares with the old; a
 * source made a curve that had no curve gets the coefficients [0.0]. */
GRADIENT_API int32_t scene_edit_set(SCENE_DOCUMENT *document, int32_t index, const char *key, const char *value,
                                    SCENE_ERROR *error);

/* Whether sources may be added, removed or moved: not when the file lists
 * them as an inline array (source = [...]); its values may still be set. */
GRADIENT_API int32_t scene_edit_can_restructure(const SCENE_DOCUMENT *document);

/* Appends a source of the shape (SHAPE_ value) with the format's defaults
 * (a curve's coefficients [0.0]); returns its index, or -1. */
GRADIENT_API int32_t scene_edit_add(SCENE_DOCUMENT *document, int32_t shape);

/* Removes source index; moves source from to index to, the others keeping
 * their order. Each returns 0, or -1. */
GRADIENT_API int32_t scene_edit_remove(SCENE_DOCUMENT *document, int32_t index);
GRADIENT_API int32_t scene_edit_move(SCENE_DOCUMENT *document, int32_t from, int32_t to);

/* The file's text with the document's changes, checked to load back as
 * the document holds it: a zero-terminated copy to release with free, and
 * its length in *size (when given). None, with error saying why, when it
 * cannot be written or memory runs out. */
GRADIENT_API char *scene_edit_text(const SCENE_DOCUMENT *document, size_t *size, SCENE_ERROR *error);

/* Fills list (which must hold no sources) with the document's sources, as
 * loading its text would; 0, or -1 when memory runs out (the list then
 * empty). */
GRADIENT_API int32_t scene_edit_list(const SCENE_DOCUMENT *document, GRADIENT_LIST *list);

#ifdef __cplusplus
}
#endif

#endif
