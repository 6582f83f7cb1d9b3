/*
 * The scene box's texts: each field becomes a top-level key = value line,
 * loaded alone to find the field the loader refuses, then all together
 * (the picture may be too large as a whole).
 */
#include "settings_box.h"

#include <algorithm>

#include "editor.h"
#include "scene_document.h"

namespace {

// These are indices into the lists of settings_box_keys and settings_box_values, so all three must
// keep the same order.
enum { FIELD_WIDTH, FIELD_HEIGHT, FIELD_DURATION, FIELD_FPS };

/* What the loader found wrong, without the place in a text the user never
 * saw, when it speaks of the key; else plain words. */
std::string why_refused(const SCENE_FAULT &fault, const std::string &key, const std::string &typed) {
  // A fault that names the key already reads well to the user. Otherwise the line itself could not
  // be read, as with width = abc, and the message is built from what was typed.
  if (fault.key == key) return fault.what;
  if (typed.find_first_not_of(" \t") == std::string::npos) return key + ": the field is empty";
  return key + ": \"" + typed + "\" is not " + (key == "duration" ? "a number" : "a whole number");
}

bool blank(const std::string &text) { return text.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

std::vector<std::string> settings_box_keys(void) { return {"width", "height", "duration", "fps"}; }

std::string settings_box_title(const std::string &name) { return name + ": the scene"; }

std::vector<std::string> settings_box_values(const SCENE_SETTINGS &settings) {
  // A still scene's duration is shown as an empty field, which settings_from_box reads back as
  // still, so an unchanged box gives the same meaning.
  return {std::to_string(settings.width), std::to_string(settings.height),
          settings.duration > 0.0 ? scene_double_text(settings.duration) : "", std::to_string(settings.fps)};
}

std::string settings_from_box(const std::vector<std::string> &values, bool sources_move, SCENE_SETTINGS *settings,
                              int *bad_field) {
  const std::vector<std::string> keys = settings_box_keys();
  *bad_field = -1;
  std::string text;
  SCENE_FAULT fault;
  for (size_t i = 0; i < keys.size(); i++) {
    // A field missing from a short list counts as empty.
    const std::string typed = i < values.size() ? values[i] : "";
    // An empty duration is handled before the loader sees it, because "duration = " has no value
    // to parse. For a still scene the line is left out of the text altogether.
    if (i == FIELD_DURATION && blank(typed)) {
      if (!sources_move) continue; /* still */
      *bad_field = FIELD_DURATION;
      return "duration: the scene's sources move (their animate tables need it); empty makes a still scene";
    }
    // A document of just this one line means that any fault belongs to field i, which is how
    // *bad_field is known.
    const std::string line = keys[i] + " = " + typed + "\n";
    SCENE_DOCUMENT one;
    if (scene_document_load_fault(&one, "box", line.data(), line.size(), &fault) != 0) {
      *bad_field = static_cast<int>(i);
      return why_refused(fault, keys[i], typed);
    }
    // The typed text goes in unquoted, so a value followed by a line break and a [[source]] table
    // would load without a fault. A settings line alone has no sources, so finding one refuses the
    // field.
    if (!one.sources.empty()) {
      *bad_field = static_cast<int>(i);
      return keys[i] + ": the field holds more than its value";
    }
    text += line;
  }
  SCENE_DOCUMENT all;
  // Each line has loaded alone, so a fault here comes from the values taken together. No single
  // field is to blame and *bad_field stays -1.
  if (scene_document_load_fault(&all, "box", text.data(), text.size(), &fault) != 0) {
    // A fault with a line is reported with its place in the text; one without has only its
    // message, with the source's number in front when there is one.
    if (fault.line > 0) {
      SCENE_ERROR error;
      scene_fault_report(&error, fault);
      return error.message;
    }
    return (fault.source > 0 ? "source " + std::to_string(fault.source) + ": " : "") + fault.what;
  }
  *settings = SCENE_SETTINGS{all.width, all.height, all.duration, all.fps};
  return "";
}

std::string settings_box_accept(EDIT_SCENE *scene, const std::vector<std::string> &values, int *bad_field) {
  const SOURCES &sources = scene->document.sources;
  // Whether any source has a motion is asked of the document as it is now, since that decides if
  // an empty duration may be accepted.
  const bool moves =
      std::any_of(sources.begin(), sources.end(), [](const SCENE_SOURCE &s) { return !s.motions.empty(); });
  SCENE_SETTINGS settings;
  const std::string why = settings_from_box(values, moves, &settings, bad_field);
  // settings is filled only on success, so the scene is changed only when there is no reason
  // against it.
  if (why.empty()) edit_settings(scene, settings);
  return why;
}
