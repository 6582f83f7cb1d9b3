/*
 * Messages: every name the file or the caller gives is escaped byte by
 * byte, so that no message can hold a control character or span lines.
 */
#include "scene_messages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

/* The longest name a message quotes in full; a longer one is cut, so that
 * the rest of the message always fits. */
static const size_t QUOTED_NAME_LIMIT = 64;

/* A byte of a name as a message shows it: control characters, quotes and
 * backslashes escaped, so that a message is always one plain line. */
static std::string escaped(unsigned char c) {
  if (c >= 0x20 && c != 0x7f && c != '"' && c != '\\') return std::string(1, static_cast<char>(c));
  char code[8];
  snprintf(code, sizeof code, "\\x%02x", c);
  return code;
}

std::string scene_quoted(std::string_view text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size(); i++) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (i >= QUOTED_NAME_LIMIT && (c & 0xC0) != 0x80) return out + "...\"";
    out += escaped(c);
  }
  return out + "\"";
}

/* Edits (insertions, deletions, substitutions, swaps of neighbours) that
 * turn a into b. */
static size_t edit_distance(std::string_view a, std::string_view b) {
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); i++) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); j++) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); i++) {
    for (size_t j = 1; j <= b.size(); j++) {
      size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

std::string scene_suggestion(std::string_view wrong, const std::vector<std::string_view> &names) {
  if (wrong.size() > 64) return "";
  std::string_view best;
  size_t best_distance = 3;
  for (std::string_view name : names) {
    size_t distance = edit_distance(wrong, name);
    if (distance < best_distance && distance < name.size()) {
      best = name;
      best_distance = distance;
    }
  }
  return best.empty() ? "" : " (did you mean " + scene_quoted(best) + "?)";
}

std::string scene_joined(const std::vector<std::string_view> &names) {
  std::string out;
  for (size_t i = 0; i < names.size(); i++) out += (i ? ", " : "") + std::string(names[i]);
  return out;
}

std::string scene_alternatives(const std::vector<std::string_view> &names) {
  std::string out;
  for (size_t i = 0; i < names.size(); i++)
    out += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + scene_quoted(names[i]);
  return out;
}

/* The file's name for a message of at most room bytes: escaped as names
 * are, and only its end, after "...", when the whole would not fit. */
static std::string shown_name(const char *name, size_t room) {
  const size_t length = strlen(name);
  std::string whole;
  for (size_t i = 0; i < length; i++) whole += escaped(static_cast<unsigned char>(name[i]));
  if (whole.size() <= room) return whole;
  /* Escape the end backwards until the room is full; cut at a character. */
  std::string tail;
  for (size_t i = length; i-- > 0;) {
    const std::string piece = escaped(static_cast<unsigned char>(name[i]));
    if (tail.size() + piece.size() + 3 > room) {
      while (!tail.empty() && (static_cast<unsigned char>(tail[0]) & 0xC0) == 0x80) tail.erase(0, 1);
      break;
    }
    tail.insert(0, piece);
  }
  return "..." + tail;
}

/* "NAME:LINE:COLUMN: what" (or "NAME: what" without a place). A long name
 * gives way to the rest: the place and the reason are never cut. */
void scene_report(SCENE_ERROR *error, const char *name, int32_t line, int32_t column, const std::string &what) {
  if (!error) return;
  error->line = line;
  error->column = column;
  std::string rest = line > 0 ? ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + what : ": " + what;
  const size_t most = sizeof error->message - 1;
  const size_t least_name = 32;
  std::string message = shown_name(name, rest.size() < most - least_name ? most - rest.size() : least_name) + rest;
  snprintf(error->message, sizeof error->message, "%s", message.c_str());
}

void scene_fault_report(SCENE_ERROR *error, const SCENE_FAULT &fault) {
  const std::string source = fault.source > 0 ? "source " + std::to_string(fault.source) + ": " : "";
  scene_report(error, fault.name.c_str(), fault.line, fault.column, source + fault.what);
}
