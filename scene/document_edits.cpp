/*
 * The edits that take a document's text to its values: a value's bytes
 * replaced in the form they had, a key the file left out added where its
 * table would have it, a motion's numbers, the picture's size.
 */
#include "document_edits.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "number_text.h"
#include "scene_schema.h"
#include "source_values.h"

namespace {

class SourceEdits {
 public:
  SourceEdits(const std::string &text, const SOURCE_LAYOUT &layout, const std::string &eol)
      : text_(text), layout_(layout), eol_(eol) {}

  std::vector<EDIT> edits;

  /* Key `key` now has the text `value` (from old_token's form), or is
   * added if the file has none and the value is not the default. */
  void set(const std::string &key, bool changed, const std::function<std::string(const std::string &)> &value,
           bool is_default) {
    auto found = layout_.values.find(key);
    if (found != layout_.values.end()) {
      if (!changed) return;
      const SPAN span = found->second;
      edits.push_back({span.begin, span.end, value(text_.substr(span.begin, span.end - span.begin))});
      return;
    }
    if (is_default) return;
    const bool in_curve = key.compare(0, 6, "curve.") == 0;
    /* A dotted curve key is written in full: inside the source's inline
     * table, or on a line after the curve's last key. */
    if (in_curve && layout_.curve.form == FORM_DOTTED)
      add(layout_.table.form == FORM_INLINE ? layout_.table : layout_.curve, key, value(""));
    else
      add(in_curve ? layout_.curve : layout_.table, in_curve ? key.substr(6) : key, value(""));
  }

  /* A key that starts to move: its motion's text written into the
   * source's animate table, or as a dotted animate key among its lines. */
  void add_motion(const std::string &key, const std::string &motion) {
    if (layout_.has_animate && layout_.animate.form != FORM_DOTTED)
      add(layout_.animate, key, motion);
    else
      add(layout_.table, "animate." + key, motion);
  }

 private:
  void add(const TABLE_LAYOUT &table, const std::string &key, const std::string &value) {
    if (table.form == FORM_INLINE) {
      edits.push_back({table.last_end, table.last_end, ", " + key + " = " + value});
      return;
    }
    /* After the line of the table's last value, indented as it is. */
    size_t line_end = text_.find('\n', table.last_end);
    size_t line_begin = table.last_end;
    while (line_begin > 0 && text_[line_begin - 1] != '\n') line_begin--;
    size_t indent_end = line_begin;
    while (indent_end < text_.size() && (text_[indent_end] == ' ' || text_[indent_end] == '\t')) indent_end++;
    const std::string indent = text_.substr(line_begin, indent_end - line_begin);
    if (line_end == std::string::npos)
      edits.push_back({text_.size(), text_.size(), eol_ + indent + key + " = " + value});
    else
      edits.push_back({line_end + 1, line_end + 1, indent + key + " = " + value + eol_});
  }

  const std::string &text_;
  const SOURCE_LAYOUT &layout_;
  const std::string &eol_;
};

/* ---- The changes to a source's motions: keyframes set or added, a
 * wave's bounds moved. */

/* A value of the motion's key so: a float key's as its float. */
std::string motion_number_text(const SCENE_MOTION &m, double value, const std::string &old_token) {
  if (scene_animated_key_range(m.key).single) return number_text(static_cast<float>(value), old_token);
  return double_number_text(value, old_token);
}

class MotionEdits {
 public:
  MotionEdits(const std::string &text, const SOURCE_LAYOUT &layout, std::vector<EDIT> *edits)
      : text_(text), layout_(layout), edits_(edits) {}

  /* The edits that take the motion from was to now, of the same key and
   * kind: a wave's bounds, keyframes set, one added in its place, or, if
   * more changed, all written anew in one array. A value the file lacks
   * is left for the document's check to refuse. */
  void edit(const SCENE_MOTION &was, const SCENE_MOTION &now) {
    const std::string name = "animate." + now.key;
    if (now.kind == MOTION_WAVE) {
      if (was.min != now.min) replace(name + ".min", motion_number_text(now, now.min, token(name + ".min")));
      if (was.max != now.max) replace(name + ".max", motion_number_text(now, now.max, token(name + ".max")));
    }
    if (now.kind != MOTION_KEYFRAMES) return;
    const std::vector<SCENE_KEYFRAME> &before = was.keyframes.list(), &after = now.keyframes.list();
    size_t added = after.size();
    if (after.size() == before.size() + 1) {
      added = 0;
      while (added < before.size() && after[added].time == before[added].time) added++;
    } else if (after.size() != before.size()) {
      rewrite(now, name);
      return;
    }
    for (size_t k = 0; k < after.size(); k++) {
      const size_t from = k < added ? k : k - 1; /* the keyframe it was */
      if (k == added)
        insert(now, name, k, before.size());
      else
        keyframe(now, name + "." + std::to_string(from), before[from], after[k]);
    }
  }

 private:
  bool has(const std::string &key) const { return layout_.values.count(key) != 0; }
  SPAN span(const std::string &key) const { return layout_.values.at(key); }
  /* The text of the value at key, or "". */
  std::string token(const std::string &key) const {
    if (!has(key)) return "";
    const SPAN where = span(key);
    return text_.substr(where.begin, where.end - where.begin);
  }
  void replace(const std::string &key, const std::string &value) {
    if (has(key)) edits_->push_back({span(key).begin, span(key).end, value});
  }

  /* A keyframe's value, in the form of the one at pair: a colour as hex
   * where that is hex, else as an array. */
  std::string value_text(const SCENE_MOTION &m, const SCENE_KEYFRAME &k, const std::string &pair) const {
    const std::string old = token(pair + ".value");
    if (m.target != MOVE_COLOR) return motion_number_text(m, k.value[0], old);
    if (!old.empty() && old[0] != '[') {
      const bool upper = std::any_of(old.begin(), old.end(), [](char c) { return c >= 'A' && c <= 'F'; });
      return quoted(hex_colour(static_cast<int32_t>(k.value[0]), static_cast<int32_t>(k.value[1]),
                               static_cast<int32_t>(k.value[2]), upper),
                    old);
    }
    return "[" + scene_double_text(k.value[0]) + ", " + scene_double_text(k.value[1]) + ", " +
           scene_double_text(k.value[2]) + "]";
  }

  /* The keyframe at pair from was to now: its time and value, a colour
   * array's channels one by one. */
  void keyframe(const SCENE_MOTION &m, const std::string &pair, const SCENE_KEYFRAME &was, const SCENE_KEYFRAME &now) {
    if (was.time != now.time) replace(pair + ".time", double_number_text(now.time, token(pair + ".time")));
    const bool channels = m.target == MOVE_COLOR && has(pair + ".value.0");
    for (int c = 0; c < (m.target == MOVE_COLOR ? 3 : 1); c++) {
      if (was.value[c] == now.value[c]) continue;
      const std::string channel = pair + ".value." + std::to_string(c);
      if (!channels) {
        replace(pair + ".value", value_text(m, now, pair));
        return;
      }
      replace(channel, integer_text(static_cast<int64_t>(now.value[c]), token(channel)));
    }
  }

  /* New keyframe k of a motion that had count: before the one now after
   * it, or after the last, parted from its neighbour as the file parts
   * its keyframes (without their comments). */
  void insert(const SCENE_MOTION &m, const std::string &name, size_t k, size_t count) {
    const std::string like = name + "." + std::to_string(k < count ? k : count - 1);
    const std::string pair =
        "[" + scene_double_text(m.keyframes[k].time) + ", " + value_text(m, m.keyframes[k], like) + "]";
    std::string gap = ", ";
    const size_t left = k > 0 && k < count ? k - 1 : 0;
    const std::string first = name + "." + std::to_string(left), second = name + "." + std::to_string(left + 1);
    if (has(first) && has(second)) {
      const std::string between = text_.substr(span(first).end, span(second).begin - span(first).end);
      size_t line = between.rfind('\n');
      if (line != std::string::npos && line > 0 && between[line - 1] == '\r') line--;
      if (between.find('#') == std::string::npos)
        gap = between;
      else if (line != std::string::npos) /* a comma, then the next line's indent */
        gap = "," + between.substr(line);
    }
    if (!has(like)) return;
    if (k < count)
      edits_->push_back({span(like).begin, span(like).begin, pair + gap});
    else
      edits_->push_back({span(like).end, span(like).end, gap + pair});
  }

  /* Keyframes written anew, in one array. */
  void rewrite(const SCENE_MOTION &m, const std::string &name) {
    std::string t = "[";
    for (size_t k = 0; k < m.keyframes.size(); k++)
      t += (k ? ", [" : "[") + scene_double_text(m.keyframes[k].time) + ", " +
           value_text(m, m.keyframes[k], name + "." + std::to_string(k)) + "]";
    replace(name, t + "]");
  }

  const std::string &text_;
  const SOURCE_LAYOUT &layout_;
  std::vector<EDIT> *edits_;
};

/* A colour: an array's channels one by one, or the hex string in its
 * case. */
void colour_edits(SourceEdits *e, const SOURCE_LAYOUT &where, const SCENE_SOURCE &was, const SCENE_SOURCE &now) {
  if (where.color_array) {
    const int32_t old_channels[] = {was.r, was.g, was.b}, new_channels[] = {now.r, now.g, now.b};
    for (int i = 0; i < 3; i++)
      e->set(
          "color." + std::to_string(i), old_channels[i] != new_channels[i],
          [&](const std::string &old) { return integer_text(new_channels[i], old); }, false);
  } else {
    e->set(
        "color", was.r != now.r || was.g != now.g || was.b != now.b,
        [&](const std::string &old) { return quoted(hex_colour(now.r, now.g, now.b, where.color_upper), old); }, false);
  }
}

/* A keyframe's or a wave's value of the motion's key, as the file writes
 * it: a float key's shortest float, a colour's channels. */
std::string motion_number(const SCENE_MOTION &m, double value) {
  if (scene_animated_key_range(m.key).single) return scene_float_text(static_cast<float>(value));
  return scene_double_text(value);
}

}  // namespace

std::vector<EDIT> source_edits(const std::string &text, const SCENE_LAYOUT &layout, const SCENE_SOURCE &was,
                               const SCENE_SOURCE &now) {
  SourceEdits e(text, layout.sources[static_cast<size_t>(was.origin)], layout.eol);
  const SOURCE_LAYOUT &where = layout.sources[static_cast<size_t>(was.origin)];
  for (const SOURCE_VALUE &value : source_values()) {
    if (!scene_shape_reads(now.shape, value.name)) continue;
    const bool changed = !source_value_same(was, now, value);
    switch (value.kind) {
      case VALUE_BLEND:
        e.set(
            value.name, changed, [&](const std::string &old) { return quoted(source_value_field(now, value), old); },
            source_value_is_default(now, value));
        break;
      case VALUE_SINGLE:
        e.set(
            value.name, changed, [&](const std::string &old) { return number_text(now.*value.single, old); },
            source_value_is_default(now, value));
        break;
      case VALUE_INTEGER:
        e.set(
            value.name, changed, [&](const std::string &old) { return integer_text(now.*value.whole, old); },
            source_value_is_default(now, value));
        break;
      case VALUE_COEFFICIENTS:
        if (changed)
          e.set(
              value.name, true, [&](const std::string &) { return coefficients_text(now.coefficients); }, false);
        break;
      case VALUE_COLOUR:
        colour_edits(&e, where, was, now);
        break;
    }
  }
  /* Motions keep their keys and kinds; their numbers change, and keys may
   * start to move by keyframes after them. Anything else is left for the
   * check to refuse. */
  if (was.motions.size() <= now.motions.size()) {
    MotionEdits motions(text, where, &e.edits);
    for (size_t i = 0; i < was.motions.size(); i++)
      if (!(was.motions[i] == now.motions[i]) && was.motions[i].key == now.motions[i].key &&
          was.motions[i].kind == now.motions[i].kind)
        motions.edit(was.motions[i], now.motions[i]);
    for (size_t i = was.motions.size(); i < now.motions.size(); i++)
      e.add_motion(now.motions[i].key, motion_text(now.motions[i]));
  }
  return e.edits;
}

std::string apply(const std::string &text, size_t begin, size_t end, std::vector<EDIT> edits) {
  /* At the same place, insertions go before a replacement that begins
   * there (the fps written at a file's top before its first line, the
   * duration, taken out); stable, so insertions keep their order. */
  std::stable_sort(edits.begin(), edits.end(), [](const EDIT &a, const EDIT &b) {
    return a.begin != b.begin ? a.begin < b.begin : (a.begin == a.end) > (b.begin == b.end);
  });
  std::string out;
  size_t at = begin;
  for (const EDIT &edit : edits) {
    out.append(text, at, edit.begin - at);
    out += edit.text;
    at = edit.end;
  }
  out.append(text, at, end - at);
  return out;
}

std::string motion_text(const SCENE_MOTION &m) {
  static const char *const waves[] = {"sine", "triangle", "square"};
  std::string t;
  if (m.kind == MOTION_KEYFRAMES) {
    t += "[";
    for (size_t i = 0; i < m.keyframes.size(); i++) {
      const SCENE_KEYFRAME &k = m.keyframes[i];
      t += (i ? ", [" : "[") + scene_double_text(k.time) + ", ";
      if (m.target == MOVE_COLOR)
        t += "[" + scene_double_text(k.value[0]) + ", " + scene_double_text(k.value[1]) + ", " +
             scene_double_text(k.value[2]) + "]]";
      else
        t += motion_number(m, k.value[0]) + "]";
    }
    t += "]";
  } else if (m.kind == MOTION_WAVE) {
    t += std::string("{ wave = \"") + waves[m.wave] + "\", period = " + scene_double_text(m.period) +
         ", min = " + motion_number(m, m.min) + ", max = " + motion_number(m, m.max);
    if (m.phase != 0.0) t += ", phase = " + scene_double_text(m.phase);
    t += " }";
  } else {
    t += "{ flicker = " + scene_double_text(m.amount) + ", rate = " + scene_double_text(m.rate) +
         ", seed = " + std::to_string(m.seed) + " }";
  }
  return t;
}

std::string motions_text(const SCENE_SOURCE &s, const std::string &eol) {
  std::string t, eased;
  for (const SCENE_MOTION &m : s.motions) {
    t += "animate." + m.key + " = " + motion_text(m) + eol;
    if (m.kind == MOTION_KEYFRAMES && m.smooth) eased += (eased.empty() ? "" : ", ") + m.key + " = \"smooth\"";
  }
  if (!eased.empty()) t += "animate.ease = { " + eased + " }" + eol;
  return t;
}

/* The edit that takes span out of text, and its line where nothing else
 * was on it. */
static EDIT removed(const std::string &text, SPAN span) {
  size_t begin = span.begin, end = span.end;
  size_t line_begin = begin, line_end = end;
  while (line_begin > 0 && (text[line_begin - 1] == ' ' || text[line_begin - 1] == '\t')) line_begin--;
  while (line_end < text.size() && (text[line_end] == ' ' || text[line_end] == '\t' || text[line_end] == '\r'))
    line_end++;
  if ((line_begin == 0 || text[line_begin - 1] == '\n') && (line_end == text.size() || text[line_end] == '\n')) {
    begin = line_begin;
    end = line_end < text.size() ? line_end + 1 : line_end;
  }
  return {begin, end, ""};
}

EDIT empty_array_removed(const std::string &text, const SCENE_LAYOUT &layout) {
  return removed(text, layout.empty_array_text);
}

/* The edits of the loop's duration and frames a second. */
static void timing_edits(const SCENE_DOCUMENT *document, const SCENE_LAYOUT &layout, std::vector<EDIT> *edits) {
  const std::string &text = document->text;
  const auto token = [&](SPAN s) { return text.substr(s.begin, s.end - s.begin); };
  if (document->duration != layout.duration) {
    if (layout.has_duration && document->duration == 0.0)
      edits->push_back(removed(text, layout.duration_key_value));
    else if (layout.has_duration)
      edits->push_back({layout.duration_text.begin, layout.duration_text.end,
                        double_number_text(document->duration, token(layout.duration_text))});
    else
      edits->push_back(
          {layout.text_start, layout.text_start, "duration = " + scene_double_text(document->duration) + layout.eol});
  }
  if (document->fps != layout.fps) {
    if (layout.has_fps)
      edits->push_back(
          {layout.fps_text.begin, layout.fps_text.end, integer_text(document->fps, token(layout.fps_text))});
    else
      edits->push_back({layout.text_start, layout.text_start, "fps = " + std::to_string(document->fps) + layout.eol});
  }
}

std::vector<EDIT> settings_edits(const SCENE_DOCUMENT *document, const SCENE_LAYOUT &layout) {
  std::vector<EDIT> edits;
  const struct {
    const char *key;
    int32_t now, loaded;
    bool given;
    SPAN where;
  } sizes[] = {{"width", document->width, layout.width, layout.has_width, layout.width_text},
               {"height", document->height, layout.height, layout.has_height, layout.height_text}};
  for (const auto &size : sizes) {
    const std::string &text = document->text;
    if (size.given && size.now != size.loaded)
      edits.push_back({size.where.begin, size.where.end,
                       integer_text(size.now, text.substr(size.where.begin, size.where.end - size.where.begin))});
    else if (!size.given && (size.now != size.loaded || document->write_size))
      edits.push_back({layout.text_start, layout.text_start,
                       std::string(size.key) + " = " + std::to_string(size.now) + layout.eol});
  }
  timing_edits(document, layout, &edits);
  return edits;
}
