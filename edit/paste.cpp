/*
 * Clipboard text: an empty document takes the sources as new ones, so the
 * text is exactly what a save appends; pasted text is a document of its
 * own, whose sources become new to the scene they join.
 */
#include "paste.h"

#include <algorithm>

#include "editor.h"
#include "number_text.h"
#include "scene_schema.h"

static bool any_moves(const std::vector<SCENE_SOURCE> &sources) {
  return std::any_of(sources.begin(), sources.end(), [](const SCENE_SOURCE &s) { return !s.motions.empty(); });
}

std::string sources_as_text(const std::vector<SCENE_SOURCE> &sources, double duration, std::string *text) {
  SCENE_DOCUMENT document;
  // The duration line is written only when some source has a motion, because sources_from_text
  // refuses moving sources for a still scene. For still sources the loader gets an empty text.
  const std::string top = any_moves(sources) ? "duration = " + scene_double_text(duration) + "\n" : "";
  SCENE_ERROR error;
  if (scene_document_load(&document, "clipboard", top.data(), top.size(), &error) != 0) return error.message;
  // Each source is taken by value, so that resetting origin leaves the caller's sources alone. An
  // origin of -1 marks a source as new to the document, which makes it written out as a fresh
  // table.
  for (SCENE_SOURCE s : sources) {
    s.origin = -1;
    document.sources.push_back(s);
  }
  return scene_document_text(&document, text);
}

std::string sources_from_text(const std::string &text, double duration, std::vector<SCENE_SOURCE> *sources) {
  SCENE_DOCUMENT document;
  SCENE_ERROR error;
  if (scene_document_load(&document, "clipboard", text.data(), text.size(), &error) != 0) return error.message;
  // This check and the next come before *sources is assigned, so every refusal leaves the caller's
  // vector untouched.
  if (document.sources.empty()) return "the clipboard holds no [[source]] table";
  if (duration == 0.0 && any_moves(document.sources))
    return "the clipboard's sources move, and this scene is still: give it a duration first";
  *sources = document.sources;
  // The origins the loader set refer to the clipboard's text, which means nothing in the scene the
  // sources join.
  for (SCENE_SOURCE &s : *sources) s.origin = -1;
  return "";
}

/* "" when value lies within the key's range, else why not. */
static std::string within(const std::string &key, double value, SCENE_KEY_RANGE range) {
  // Both ends of the range are allowed.
  if (value >= range.low && value <= range.high) return "";
  return "its \"" + key + "\" would reach " + scene_double_text(value) + "; expected " + scene_double_text(range.low) +
         " to " + scene_double_text(range.high);
}

/* The distance a motion's values move when its source moves by (dx, dy). */
static int64_t motion_move(const SCENE_MOTION &m, int64_t dx, int64_t dy) {
  // Offsets shift like places, since a curve is placed by its offsets. Any other target, such as a
  // colour, gives 0 and is left alone by the callers.
  if (m.target == MOVE_X || m.target == MOVE_X_OFFSET) return dx;
  if (m.target == MOVE_Y || m.target == MOVE_Y_OFFSET) return dy;
  return 0;
}

/* Why the source cannot move by (dx, dy) with every value of its place,
 * its own and its motion's, in range; "" when it can. */
static std::string move_refused(const SCENE_SOURCE &s, int64_t dx, int64_t dy) {
  // The range of "x" serves for both coordinates and for the curve's offsets.
  const SCENE_KEY_RANGE place = scene_animated_key_range("x");
  const bool curve = s.shape == SHAPE_CURVE;
  int64_t x, y;
  source_position(s, &x, &y);
  std::string why;
  // Only the coordinates a shape has are checked: x for a vline, y for an hline, both for a point
  // or curve, none for a flat level.
  if (s.shape == SHAPE_POINT || s.shape == SHAPE_VLINE || curve)
    why = within(curve ? "x_offset" : "x", static_cast<double>(x + dx), place);
  // From here on why.empty() guards each check, so the first reason found is the one returned.
  if (why.empty() && (s.shape == SHAPE_POINT || s.shape == SHAPE_HLINE || curve))
    why = within(curve ? "y_offset" : "y", static_cast<double>(y + dy), place);
  for (const SCENE_MOTION &m : s.motions) {
    const auto by = static_cast<double>(motion_move(m, dx, dy));
    const SCENE_KEY_RANGE range = scene_animated_key_range(m.key);
    const std::string key = "animate." + m.key;
    // A motion that the move does not shift is not checked, so its existing values cannot block
    // the move.
    if (by == 0.0) continue;
    for (const SCENE_KEYFRAME &k : m.keyframes)
      if (why.empty()) why = within(key, k.value[0] + by, range);
    if (why.empty() && m.kind == MOTION_WAVE) why = within(key, m.min + by, range);
    if (why.empty() && m.kind == MOTION_WAVE) why = within(key, m.max + by, range);
    // A flicker swings around the source's own place, so its extremes come from the shifted place
    // and the amount. With x at 100, dx 20 and amount 15, the base is 120 and the values checked
    // are 105 and 135.
    if (why.empty() && m.kind == MOTION_FLICKER) {
      const double base = static_cast<double>(m.target == MOVE_X || m.target == MOVE_X_OFFSET ? x : y) + by;
      why = within(key, base - m.amount, range);
      if (why.empty()) why = within(key, base + m.amount, range);
    }
  }
  return why;
}

std::string centre_sources_at(std::vector<SCENE_SOURCE> *sources, int64_t x, int64_t y, double t, double duration) {
  bool any = false;
  int64_t left = 0, top = 0, right = 0, bottom = 0;
  for (const SCENE_SOURCE &s : *sources) {
    if (s.shape == SHAPE_FLAT) continue;
    int64_t sx, sy;
    // The place is taken as it stands at time t, so a moving source is centred by where it is
    // seen, not by its resting values.
    source_position(scene_source_at(s, t, duration), &sx, &sy);
    // Until any is set the bounds hold no real place, so the first source replaces them instead of
    // being compared with 0.
    left = any ? std::min(left, sx) : sx;
    right = any ? std::max(right, sx) : sx;
    top = any ? std::min(top, sy) : sy;
    bottom = any ? std::max(bottom, sy) : sy;
    any = true;
  }
  if (!any) return "";
  // The middle is that of the bounding box, not the mean of the places, in whole pixels. Places at
  // x 10, 12 and 41 give 51 / 2 = 25, so a pointer at 100 moves them all by 75.
  const int64_t dx = x - (left + right) / 2, dy = y - (top + bottom) / 2;
  // All sources are checked before the first one moves; this separate pass is what makes the move
  // all or nothing.
  for (size_t i = 0; i < sources->size(); i++) {
    const std::string why = move_refused((*sources)[i], dx, dy);
    if (!why.empty())
      return "source " + std::to_string(i + 1) + " of the clipboard cannot be centred at the pointer: " + why;
  }
  // The returned reason can be ignored, as the same check has just passed for every source with
  // the same distance.
  for (SCENE_SOURCE &s : *sources) move_source_whole(&s, dx, dy);
  return "";
}

std::string move_source_whole(SCENE_SOURCE *source, int64_t dx, int64_t dy) {
  // The check has to precede move_source: it adds the distance to the present place, and a refusal
  // must leave the source unchanged.
  const std::string why = move_refused(*source, dx, dy);
  if (!why.empty()) return why;
  move_source(source, dx, dy);
  for (SCENE_MOTION &m : source->motions) {
    const int64_t by = motion_move(m, dx, dy);
    if (by != 0) motion_shift(&m, static_cast<double>(by));
  }
  return "";
}
