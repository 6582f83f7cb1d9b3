/*
 * Saving: the text is made and checked first, then written whole.
 */
#include "save_scene.h"

#include "replace_file.h"

std::string save_scene(const char *path, const SCENE_DOCUMENT *document) {
  std::string text;
  std::string why = scene_document_text(document, &text);
  if (!why.empty()) return why;
  /* What is written must load as the window shows it: checked first. */
  SCENE_DOCUMENT saved;
  SCENE_ERROR error;
  if (scene_document_load(&saved, document->name.c_str(), text.data(), text.size(), &error) != 0)
    return std::string("the edited text would not load, so it was not written: ") + error.message;
  REPLACEMENT replacement;
  why = replacement_begin(&replacement, path);
  if (!why.empty()) return why;
  replacement_write(&replacement, text.data(), text.size());
  return replacement_commit(&replacement);
}
