/*
 * Editing a scene file as its author wrote it. A document holds the file's
 * text and its sources as plain values; a program changes the values, adds,
 * removes and reorders sources, and scene_document_text gives the new file:
 * only the text of the values that changed is rewritten, every other byte
 * (comments, blank lines, key order, spacing, number forms, inline or
 * separate tables, colours as arrays or hex) stays as it was.
 *
 * - A changed value keeps its form where it can: a hex colour stays hex in
 *   its letters' case, an array colour changes channel by channel, a hex
 *   integer stays hex while it is not negative, an integer stays an integer
 *   while the value is whole, a string keeps its quotes. A float is written
 *   as the shortest decimal that the loader reads back as the same
 *   single-precision value.
 * - A motion keeps its text too: a keyframe's time or value, a wave's min
 *   or max, is rewritten in place; a new keyframe goes into its array
 *   beside its neighbours, parted from them as they are parted.
 * - A key the file leaves out, given a value other than its default, is
 *   added after the last line of its table (or inside its inline table).
 *   The picture's size, left out, goes at the top of the file.
 * - A new source is appended as a [[source]] table in the README's style. A
 *   removed source's table goes, with the comments and blank lines below
 *   its keys up to the next [[source]]. Reordering moves whole tables.
 *   Files that list their sources as an inline array (source = [{...}])
 *   take value changes only.
 */
#ifndef SCENE_SCENE_DOCUMENT_H
#define SCENE_SCENE_DOCUMENT_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gradient.h"
#include "number_text.h"
#include "scene.h"
#include "scene_edit.h"
#include "scene_messages.h"
#include "scene_schema.h"
#include "scene_source.h"

/* The C++ face of the document scene_edit.h gives C: its values as plain
 * records, its text as strings. */

/* Where the file's values are: filled by scene_document_load. */
struct SCENE_LAYOUT;

struct SCENE_DOCUMENT {
  std::string name;                                                   /* for messages */
  std::string text;                                                   /* the file as loaded */
  int32_t width = SCENE_DEFAULT_WIDTH, height = SCENE_DEFAULT_HEIGHT; /* change freely */
  bool write_size = false; /* write width and height even where the file leaves them out as they are (a new file) */
  double duration = 0.0;   /* seconds in the loop of a scene that moves; 0 for a still one */
  int32_t fps = SCENE_DEFAULT_FPS;
  std::vector<SCENE_SOURCE> sources;          /* now, in file order: change freely */
  std::vector<SCENE_SOURCE> loaded;           /* as loaded */
  std::shared_ptr<const SCENE_LAYOUT> layout; /* where the loaded text's values are; shared by copies */
};

/* Loads size bytes of text, checked exactly as scene_load_buffer checks
 * them. Returns 0, or -1 with error (when given) saying why and the
 * document left as it was. */
int32_t scene_document_load(SCENE_DOCUMENT *document, const char *name, const char *text, size_t size,
                            SCENE_ERROR *error);

/* The same, the refusal in *fault (when given) as its parts, for a caller
 * that says it in its own words. */
int32_t scene_document_load_fault(SCENE_DOCUMENT *document, const char *name, const char *text, size_t size,
                                  SCENE_FAULT *fault);

/* The same from the open file descriptor fd, read to its end (within
 * SCENE_MAX_BYTES) and left open. */
int32_t scene_document_load_fd(SCENE_DOCUMENT *document, int fd, const char *name, SCENE_ERROR *error);

/* Whether sources may be added, removed or reordered: not when the file
 * lists them as an inline array. */
bool scene_document_can_restructure(const SCENE_DOCUMENT *document);

/* The file's text with the document's changes. Returns "" and the text,
 * or why it cannot be written (a structural change to an inline array, or
 * a text that scene_document_check refuses). */
std::string scene_document_text(const SCENE_DOCUMENT *document, std::string *text);

/* Whether text loads to exactly the document's size and sources: "" when
 * it does, else why not. Every text scene_document_text gives has passed
 * it, so that no fault in placing an edit can ever reach a file. */
std::string scene_document_check(const SCENE_DOCUMENT *document, const std::string &text);

/* Fills list (which must hold no sources) with the document's sources, as
 * loading the text of scene_document_text would (a scene that moves at
 * its first frame). Returns 0 or -1 when memory runs out (the list then
 * empty). */
int32_t scene_document_list(const SCENE_DOCUMENT *document, GRADIENT_LIST *list);

#endif
