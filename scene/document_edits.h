/*
 * The edits that take a document's text to its values, each a run of its
 * bytes replaced (or text inserted), applied in one pass.
 */
#ifndef SCENE_DOCUMENT_EDITS_H
#define SCENE_DOCUMENT_EDITS_H

#include <cstddef>
#include <string>
#include <vector>

#include "document_layout.h"
#include "scene_document.h"

struct EDIT {
  size_t begin, end; /* replaced bytes; begin == end inserts */
  std::string text;
};

/* The edits that take source was's text (in text, as layout has it) to
 * the values of now, of the same shape: each changed value rewritten in
 * its token's form, a key the file lacks added unless its value is the
 * default, a motion's numbers. */
std::vector<EDIT> source_edits(const std::string &text, const SCENE_LAYOUT &layout, const SCENE_SOURCE &was,
                               const SCENE_SOURCE &now);

/* The edits of the scene's settings: a changed value rewritten in place,
 * one the file leaves out written at its top (after a byte order mark)
 * when it changed (the size also when the document asks for it: a new
 * file); the duration of a scene made still taken out, key and value. */
std::vector<EDIT> settings_edits(const SCENE_DOCUMENT *document, const SCENE_LAYOUT &layout);

/* A motion as its animate key's value: keyframes, a wave or a flicker. */
std::string motion_text(const SCENE_MOTION &m);

/* The edit that takes "source = []" out of the text, and its line where
 * nothing else was on it. */
EDIT empty_array_removed(const std::string &text, const SCENE_LAYOUT &layout);

/* A source's motions as dotted animate keys, one a line. */
std::string motions_text(const SCENE_SOURCE &source, const std::string &eol);

/* text[begin, end) with the edits (all within it) made. */
std::string apply(const std::string &text, size_t begin, size_t end, std::vector<EDIT> edits);

#endif
