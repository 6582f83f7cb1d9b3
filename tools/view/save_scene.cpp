/*
 * Saving: the text is made first, written whole, and only then taken as
 * the document's new starting point.
 */
#include "save_scene.h"

#include "replace_file.h"

std::string save_scene(const char *path, SCENE_DOCUMENT *document, std::vector<int32_t> *renumbered) {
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
  why = replacement_commit(&replacement);
  if (!why.empty()) return why;

  renumbered->assign(document->loaded.size(), -1);
  for (size_t i = 0; i < document->sources.size(); i++) {
    const int32_t origin = document->sources[i].origin;
    if (origin >= 0 && static_cast<size_t>(origin) < renumbered->size())
      (*renumbered)[static_cast<size_t>(origin)] = static_cast<int32_t>(i);
  }
  *document = saved;
  return "";
}
