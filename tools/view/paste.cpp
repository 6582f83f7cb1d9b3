/*
 * Clipboard text: an empty document takes the sources as new ones, so the
 * text is exactly what a save appends; pasted text is a document of its
 * own, whose sources become new to the scene they join.
 */
#include "paste.h"

#include <algorithm>

#include "editor.h"
#include "number_text.h"

// Both directions ask this: going out it decides whether the text needs a duration line, coming in
// whether a still scene must refuse the sources.
static bool any_moves(const std::vector<SCENE_SOURCE> &sources) {
  return std::any_of(sources.begin(), sources.end(), [](const SCENE_SOURCE &s) { return !s.motions.empty(); });
}

std::string sources_as_text(const std::vector<SCENE_SOURCE> &sources, double duration, std::string *text) {
  SCENE_DOCUMENT document;
  // Put ahead of the tables because moving sources are refused in a scene whose duration is 0.
  const std::string top = any_moves(sources) ? "duration = " + scene_double_text(duration) + "\n" : "";
  SCENE_ERROR error;
  if (scene_document_load(&document, "clipboard", top.data(), top.size(), &error) != 0) return error.message;
  for (SCENE_SOURCE s : sources) {
    // An origin of -1 marks a source as new to the file. The loop works on copies, so the caller's
    // sources keep theirs.
    s.origin = -1;
    document.sources.push_back(s);
  }
  return scene_document_text(&document, text);
}

std::string sources_from_text(const std::string &text, double duration, std::vector<SCENE_SOURCE> *sources) {
  SCENE_DOCUMENT document;
  SCENE_ERROR error;
  if (scene_document_load(&document, "clipboard", text.data(), text.size(), &error) != 0) return error.message;
  if (document.sources.empty()) return "the clipboard holds no [[source]] table";
  // Tested before *sources is assigned, so a refused text leaves the caller's list as it was. A
  // duration of 0 is a still scene.
  if (duration == 0.0 && any_moves(document.sources))
    return "the clipboard's sources move, and this scene is still: give it a duration first";
  *sources = document.sources;
  // Only the sources are taken over; a duration given in the text is dropped with its document.
  for (SCENE_SOURCE &s : *sources) s.origin = -1;
  return "";
}

// The middle is that of the box around the places at moment t, not their average: x of 100, 120
// and 300 give 200, so a target of 500 shifts every source by 300. Flat sources don't count
// towards the box, and with nothing else in the list nothing moves.
void centre_sources_at(std::vector<SCENE_SOURCE> *sources, int64_t x, int64_t y, double t, double duration) {
  bool any = false;
  int64_t left = 0, top = 0, right = 0, bottom = 0;
  for (const SCENE_SOURCE &s : *sources) {
    if (s.shape == SHAPE_FLAT) continue;
    int64_t sx, sy;
    source_position(scene_source_at(s, t, duration), &sx, &sy);
    left = any ? std::min(left, sx) : sx;
    right = any ? std::max(right, sx) : sx;
    top = any ? std::min(top, sy) : sy;
    bottom = any ? std::max(bottom, sy) : sy;
    any = true;
  }
  if (!any) return;
  const int64_t dx = x - (left + right) / 2, dy = y - (top + bottom) / 2;
  for (SCENE_SOURCE &s : *sources) {
    move_source(&s, dx, dy);
    // Motions on x and y hold positions of their own, so they shift by the same amount as the
    // source.
    for (SCENE_MOTION &m : s.motions) {
      if (m.target == MOVE_X || m.target == MOVE_X_OFFSET) motion_shift(&m, static_cast<double>(dx));
      if (m.target == MOVE_Y || m.target == MOVE_Y_OFFSET) motion_shift(&m, static_cast<double>(dy));
    }
  }
}
