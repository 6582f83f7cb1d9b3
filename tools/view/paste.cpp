/*
 * Clipboard text: an empty document takes the sources as new ones, so the
 * text is exactly what a save appends; pasted text is a document of its
 * own, whose sources become new to the scene they join.
 */
#include "paste.h"

#include <algorithm>

#include "editor.h"

std::string sources_as_text(const std::vector<SCENE_SOURCE> &sources) {
  SCENE_DOCUMENT document;
  scene_document_load(&document, "clipboard", "", 0, nullptr);
  for (SCENE_SOURCE s : sources) {
    s.origin = -1;
    document.sources.push_back(s);
  }
  std::string text;
  scene_document_text(&document, &text);
  return text;
}

std::string sources_from_text(const std::string &text, std::vector<SCENE_SOURCE> *sources) {
  SCENE_DOCUMENT document;
  SCENE_ERROR error;
  if (scene_document_load(&document, "clipboard", text.data(), text.size(), &error) != 0) return error.message;
  if (document.sources.empty()) return "the clipboard holds no [[source]] table";
  *sources = document.sources;
  for (SCENE_SOURCE &s : *sources) s.origin = -1;
  return "";
}

void centre_sources_at(std::vector<SCENE_SOURCE> *sources, int64_t x, int64_t y) {
  bool any = false;
  int64_t left = 0, top = 0, right = 0, bottom = 0;
  for (const SCENE_SOURCE &s : *sources) {
    if (s.shape == SHAPE_FLAT) continue;
    int64_t sx, sy;
    source_position(s, &sx, &sy);
    left = any ? std::min(left, sx) : sx;
    right = any ? std::max(right, sx) : sx;
    top = any ? std::min(top, sy) : sy;
    bottom = any ? std::max(bottom, sy) : sy;
    any = true;
  }
  if (!any) return;
  const int64_t dx = x - (left + right) / 2, dy = y - (top + bottom) / 2;
  for (SCENE_SOURCE &s : *sources) move_source(&s, dx, dy);
}
