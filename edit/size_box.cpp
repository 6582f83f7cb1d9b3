/*
 * The size box's texts: each field becomes a top-level key = value line,
 * loaded alone to find the field the loader refuses, then both together
 * (the picture may be too large as a whole).
 */
#include "size_box.h"

#include "scene_document.h"

std::vector<std::string> size_box_keys(void) { return {"width", "height"}; }

std::vector<std::string> size_box_values(int32_t width, int32_t height) {
  return {std::to_string(width), std::to_string(height)};
}

/* What the loader found wrong, without the place in a text the user never
 * saw, when it speaks of the key; else plain words. */
static std::string why_refused(const SCENE_FAULT &fault, const std::string &key, const std::string &typed) {
  if (fault.key == key) return fault.what;
  if (typed.find_first_not_of(" \t") == std::string::npos) return key + ": the field is empty";
  return key + ": \"" + typed + "\" is not a whole number";
}

std::string size_from_box(const std::vector<std::string> &values, int32_t *width, int32_t *height, int *bad_field) {
  const std::vector<std::string> keys = size_box_keys();
  *bad_field = -1;
  std::string text;
  SCENE_FAULT fault;
  for (size_t i = 0; i < keys.size(); i++) {
    const std::string line = keys[i] + " = " + (i < values.size() ? values[i] : "") + "\n";
    SCENE_DOCUMENT one;
    if (scene_document_load_fault(&one, "box", line.data(), line.size(), &fault) != 0) {
      *bad_field = static_cast<int>(i);
      return why_refused(fault, keys[i], i < values.size() ? values[i] : "");
    }
    if (!one.sources.empty()) {
      *bad_field = static_cast<int>(i);
      return keys[i] + ": the field holds more than its value";
    }
    text += line;
  }
  SCENE_DOCUMENT both;
  if (scene_document_load_fault(&both, "box", text.data(), text.size(), &fault) != 0) {
    if (fault.line > 0) {
      SCENE_ERROR error;
      scene_fault_report(&error, fault);
      return error.message;
    }
    return (fault.source > 0 ? "source " + std::to_string(fault.source) + ": " : "") + fault.what;
  }
  *width = both.width;
  *height = both.height;
  return "";
}
