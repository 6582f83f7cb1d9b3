/*
 * Scene documents: the loader checks the text and gives the values; toml++
 * gives where each value's text lies (line and column, counted in
 * characters), which becomes byte offsets here. Writing the file back is
 * then a list of replacements of those bytes, plus insertions for keys the
 * file left out, plus whole [[source]] tables moved, dropped or appended.
 */
#include "scene_document.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>

#include "scene_common.h"
#include "scene_messages.h"
#include "scene_read.h"
#include "toml_parser.h"

namespace {

/* A value's text: bytes [begin, end) of the file. */
struct SPAN {
  size_t begin = 0, end = 0;
};

/* How a table is written, which says how a key it lacks is added. */
enum TABLE_FORM {
  FORM_HEADER, /* [[source]] or [source.curve]: a line after its last key */
  FORM_INLINE, /* { ... }: ", key = value" after its last value */
  FORM_DOTTED, /* curve.scale = ... among the source's keys: a "curve.key = value" line */
};

struct TABLE_LAYOUT {
  TABLE_FORM form = FORM_HEADER;
  size_t last_end = 0; /* the end of its last value's text */
};

struct SOURCE_LAYOUT {
  size_t block_begin = 0, block_end = 0; /* the [[source]] table's lines, to the next one's */
  std::map<std::string, SPAN> values;    /* by key: "x", "curve.scale", "color.0"... */
  bool color_array = false;
  bool color_upper = false; /* a hex colour in capitals */
  TABLE_LAYOUT table, curve;
};

}  // namespace

struct SCENE_LAYOUT {
  std::vector<SOURCE_LAYOUT> sources;
  bool inline_array = false; /* source = [{...}, ...] */
  size_t first_block = 0;    /* where the first [[source]] begins, or the end */
  /* "source = []": no table can follow it, so the first source added
   * takes its place (these bytes, and their line if nothing else is on it). */
  bool empty_array = false;
  SPAN empty_array_text;
  std::string eol = "\n"; /* the file's line ending */
  size_t text_start = 0;  /* after a byte order mark */
  /* The picture's size as loaded, and where the file gives it, if it does. */
  int32_t width = SCENE_DEFAULT_WIDTH, height = SCENE_DEFAULT_HEIGHT;
  bool has_width = false, has_height = false;
  SPAN width_text, height_text;
};

namespace {

/* Byte offsets of toml++'s places: lines from 1, columns from 1 in
 * characters (UTF-8 sequences) as its reader counts them, which leaves out
 * a byte order mark at the start. A scene may be one long line, so the
 * byte of every CHECKPOINT-th character is kept: any place is then found
 * in a few steps, and a file's places in time linear in its size. */
class Places {
 public:
  explicit Places(const std::string &text) : text_(text) {
    static const char bom[] = "\xEF\xBB\xBF";
    const size_t first = text.compare(0, 3, bom) == 0 ? 3 : 0;
    line_chars_.push_back(0);
    line_bytes_.push_back(first);
    for (size_t i = first; i < text.size(); i++) {
      if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
      if (chars_ % CHECKPOINT == 0) checkpoints_.push_back(i);
      chars_++;
      if (text[i] == '\n') {
        line_chars_.push_back(chars_);
        line_bytes_.push_back(i + 1);
      }
    }
  }
  size_t offset(const toml::source_position &place) const {
    if (place.line == 0 || place.line > line_chars_.size()) return text_.size();
    const size_t index = line_chars_[place.line - 1] + (place.column > 0 ? place.column - 1 : 0);
    if (index >= chars_) return text_.size();
    size_t at = checkpoints_[index / CHECKPOINT];
    for (size_t step = 0; step < index % CHECKPOINT; step++) {
      at++;
      while (at < text_.size() && (static_cast<unsigned char>(text_[at]) & 0xC0) == 0x80) at++;
    }
    return at;
  }
  SPAN span(const toml::node &node) const { return {offset(node.source().begin), offset(node.source().end)}; }
  /* Where the text begins: after a byte order mark. */
  size_t text_start() const { return line_bytes_[0]; }
  /* Where the place's line begins. */
  size_t line_start(const toml::source_position &place) const {
    if (place.line == 0 || place.line > line_bytes_.size()) return text_.size();
    return line_bytes_[place.line - 1];
  }

 private:
  static const size_t CHECKPOINT = 64;
  const std::string &text_;
  std::vector<size_t> line_chars_;  /* the index of each line's first character */
  std::vector<size_t> line_bytes_;  /* and its byte */
  std::vector<size_t> checkpoints_; /* the byte of every CHECKPOINT-th character */
  size_t chars_ = 0;
};

void note_value(SOURCE_LAYOUT *layout, TABLE_LAYOUT *table, const std::string &key, SPAN span) {
  layout->values[key] = span;
  table->last_end = std::max(table->last_end, span.end);
}

void read_curve_layout(const toml::table &curve, const std::string &text, const Places &places, SOURCE_LAYOUT *layout) {
  const SPAN where = places.span(curve);
  layout->curve.form = curve.is_inline() ? FORM_INLINE : text[where.begin] == '[' ? FORM_HEADER : FORM_DOTTED;
  for (const auto &[key, value] : curve) {
    const SPAN span = places.span(value);
    /* A key added to the curve goes after its last key. A dotted curve
     * key is one of the source's own lines too, so the source's new keys
     * go after it as well. */
    note_value(layout, &layout->curve, "curve." + std::string(key.str()), span);
    if (layout->curve.form == FORM_DOTTED) layout->table.last_end = std::max(layout->table.last_end, span.end);
  }
}

/* Where an animate table's numbers are: "animate.x" for the whole of a
 * key's motion; a keyframe's pair as "animate.x.2", its time
 * "animate.x.2.time", its value "animate.x.2.value" (a colour array's
 * channels "animate.color.2.value.0"...); a wave's "animate.x.min" and
 * "animate.x.max". */
void read_animate_layout(const toml::table &animate, const Places &places, SOURCE_LAYOUT *layout) {
  for (const auto &[key, value] : animate) {
    const std::string name = "animate." + std::string(key.str());
    layout->values[name] = places.span(value);
    if (const auto *keyframes = value.as_array()) {
      for (size_t k = 0; k < keyframes->size(); k++) {
        const std::string pair = name + "." + std::to_string(k);
        const toml::array &frame = *(*keyframes)[k].as_array();
        layout->values[pair] = places.span(frame);
        layout->values[pair + ".time"] = places.span(frame[0]);
        layout->values[pair + ".value"] = places.span(frame[1]);
        if (const auto *channels = frame[1].as_array())
          for (size_t c = 0; c < 3; c++)
            layout->values[pair + ".value." + std::to_string(c)] = places.span((*channels)[c]);
      }
    } else if (const auto *wave = value.as_table()) {
      for (const char *bound : {"min", "max"})
        if (const toml::node *number = wave->get(bound)) layout->values[name + "." + bound] = places.span(*number);
    }
  }
}

SOURCE_LAYOUT read_source_layout(const toml::table &table, const std::string &text, const Places &places) {
  SOURCE_LAYOUT layout;
  layout.table.form = table.is_inline() ? FORM_INLINE : FORM_HEADER;
  layout.block_begin = places.line_start(table.source().begin);
  for (const auto &[key, value] : table) {
    const std::string name(key.str());
    if (name == "curve") {
      read_curve_layout(*value.as_table(), text, places, &layout);
      continue;
    }
    if (name == "animate") {
      /* Its values are edited in place; no key is ever added to it. An
       * inline animate table, or a dotted animate key, is one of the
       * source's own lines, so keys the source gains go after it; a
       * [source.animate] table's lines are not the source's. */
      const toml::table &animate = *value.as_table();
      read_animate_layout(animate, places, &layout);
      if (animate.is_inline())
        layout.table.last_end = std::max(layout.table.last_end, places.span(value).end);
      else if (text[places.span(value).begin] != '[')
        for (const auto &[k, v] : animate) layout.table.last_end = std::max(layout.table.last_end, places.span(v).end);
      continue;
    }
    note_value(&layout, &layout.table, name, places.span(value));
    if (name == "color") {
      if (const auto *channels = value.as_array()) {
        layout.color_array = true;
        for (size_t i = 0; i < 3; i++) layout.values["color." + std::to_string(i)] = places.span((*channels)[i]);
      } else {
        const std::string &hex = value.as_string()->get();
        layout.color_upper = std::any_of(hex.begin(), hex.end(), [](char c) { return c >= 'A' && c <= 'F'; });
      }
    }
  }
  return layout;
}

std::shared_ptr<SCENE_LAYOUT> read_layout(const toml::table &document, const std::string &text) {
  Places places(text);
  auto layout = std::make_shared<SCENE_LAYOUT>();
  const size_t first_eol = text.find('\n');
  if (first_eol != std::string::npos && first_eol > 0 && text[first_eol - 1] == '\r') layout->eol = "\r\n";
  layout->first_block = text.size();
  layout->text_start = places.text_start();
  if (const toml::node *width = document.get("width")) {
    layout->has_width = true;
    layout->width_text = places.span(*width);
  }
  if (const toml::node *height = document.get("height")) {
    layout->has_height = true;
    layout->height_text = places.span(*height);
  }
  if (const auto *sources = document["source"].as_array()) {
    for (const toml::node &node : *sources)
      layout->sources.push_back(read_source_layout(*node.as_table(), text, places));
    layout->inline_array = !sources->empty() && sources->front().as_table()->is_inline();
    if (sources->empty()) {
      for (const auto &[key, value] : document)
        if (key.str() == "source") {
          layout->empty_array = true;
          layout->empty_array_text = {places.offset(key.source().begin), places.offset(value.source().end)};
        }
    }
  }
  if (!layout->inline_array) {
    for (size_t i = 0; i < layout->sources.size(); i++)
      layout->sources[i].block_end = i + 1 < layout->sources.size() ? layout->sources[i + 1].block_begin : text.size();
    if (!layout->sources.empty()) layout->first_block = layout->sources[0].block_begin;
  }
  return layout;
}

/* ---- Values as text. */

/* A float token: a whole number gets ".0", so that it stays a float. */
std::string as_float_token(std::string text) {
  if (text.find_first_of(".eEin") == std::string::npos) text += ".0";
  return text;
}

/* The original token's integer base, from its prefix: 16, 8, 2 or 10. */
int base_of(const std::string &token) {
  size_t at = token[0] == '+' || token[0] == '-' ? 1 : 0;
  if (token.compare(at, 2, "0x") == 0) return 16;
  if (token.compare(at, 2, "0o") == 0) return 8;
  if (token.compare(at, 2, "0b") == 0) return 2;
  return 10;
}

std::string integer_text(int64_t value, const std::string &old_token) {
  const int base = old_token.empty() ? 10 : base_of(old_token);
  if (base == 10 || value < 0) return std::to_string(value);
  std::string digits;
  for (uint64_t v = static_cast<uint64_t>(value); digits.empty() || v > 0; v /= static_cast<uint64_t>(base))
    digits.insert(digits.begin(), "0123456789abcdef"[v % static_cast<uint64_t>(base)]);
  if (base == 16 && std::any_of(old_token.begin() + 2, old_token.end(), [](char c) { return c >= 'A' && c <= 'F'; }))
    std::transform(digits.begin(), digits.end(), digits.begin(), [](char c) { return c >= 'a' ? c - 32 : c; });
  return std::string(base == 16 ? "0x" : base == 8 ? "0o" : "0b") + digits;
}

bool is_integer_token(const std::string &token) {
  return base_of(token) != 10 || token.find_first_of(".eEin") == std::string::npos;
}

/* A number read into a float: kept an integer where the file had one and
 * the value is whole (but not -0, which only a float can say). */
std::string number_text(float value, const std::string &old_token) {
  if (!old_token.empty() && is_integer_token(old_token) && std::floor(value) == value &&
      std::fabs(value) < 9007199254740992.0f && !(value == 0 && std::signbit(value)))
    return integer_text(static_cast<int64_t>(value), old_token);
  return as_float_token(scene_float_text(value));
}

std::string quoted(const std::string &word, const std::string &old_token) {
  const char quote = !old_token.empty() && old_token[0] == '\'' ? '\'' : '"';
  return quote + word + quote;
}

std::string hex_colour(const SCENE_SOURCE &s, bool upper) {
  char text[8];
  snprintf(text, sizeof text, upper ? "#%02X%02X%02X" : "#%02x%02x%02x", s.r, s.g, s.b);
  return text;
}

std::string coefficients_text(const std::vector<double> &coefficients) {
  std::string text = "[";
  for (size_t i = 0; i < coefficients.size(); i++)
    text += (i ? ", " : "") + as_float_token(scene_double_text(coefficients[i]));
  return text + "]";
}

/* ---- The changes to one source's text. */

struct EDIT {
  size_t begin, end; /* replaced bytes; begin == end inserts */
  std::string text;
};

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

/* A double in the form of the token it replaces: an integer while the file
 * had one and the value is whole. */
std::string double_number_text(double value, const std::string &old_token) {
  if (!old_token.empty() && is_integer_token(old_token) && std::floor(value) == value && std::fabs(value) < 9.0e15)
    return integer_text(static_cast<int64_t>(value), old_token);
  const std::string text = scene_double_text(value);
  return old_token.empty() || is_integer_token(old_token) ? text : as_float_token(text);
}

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
      SCENE_SOURCE colour;
      colour.r = static_cast<int32_t>(k.value[0]), colour.g = static_cast<int32_t>(k.value[1]);
      colour.b = static_cast<int32_t>(k.value[2]);
      const bool upper = std::any_of(old.begin(), old.end(), [](char c) { return c >= 'A' && c <= 'F'; });
      return quoted(hex_colour(colour, upper), old);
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

std::vector<EDIT> source_edits(const std::string &text, const SCENE_LAYOUT &layout, const SCENE_SOURCE &was,
                               const SCENE_SOURCE &now) {
  SourceEdits e(text, layout.sources[static_cast<size_t>(was.origin)], layout.eol);
  const SOURCE_LAYOUT &where = layout.sources[static_cast<size_t>(was.origin)];
  e.set(
      "blend", was.blend != now.blend,
      [&](const std::string &old) { return quoted(now.blend == BLEND_ADD ? "add" : "subtract", old); },
      now.blend == BLEND_ADD);
  e.set(
      "strength", !scene_same_float(was.strength, now.strength),
      [&](const std::string &old) { return number_text(now.strength, old); }, scene_same_float(now.strength, 1.0f));
  e.set(
      "falloff", !scene_same_float(was.falloff, now.falloff),
      [&](const std::string &old) { return number_text(now.falloff, old); }, scene_same_float(now.falloff, 1.0f));
  const struct {
    const char *key;
    int32_t was, now;
  } integers[] = {{"x", was.x, now.x},
                  {"y", was.y, now.y},
                  {"level", was.level, now.level},
                  {"radius", was.radius, now.radius},
                  {"curve.scale", was.scale, now.scale},
                  {"curve.x_offset", was.x_offset, now.x_offset},
                  {"curve.y_offset", was.y_offset, now.y_offset}};
  for (const auto &value : integers) {
    if (!scene_shape_reads(now.shape, value.key)) continue;
    const bool is_default =
        strcmp(value.key, "curve.x_offset") == 0 || strcmp(value.key, "curve.y_offset") == 0 ? value.now == 0 : false;
    e.set(
        value.key, value.was != value.now, [&](const std::string &old) { return integer_text(value.now, old); },
        is_default);
  }
  if (now.shape == SHAPE_CURVE && was.coefficients != now.coefficients)
    e.set(
        "curve.coefficients", true, [&](const std::string &) { return coefficients_text(now.coefficients); }, false);
  if (where.color_array) {
    const int32_t old_channels[] = {was.r, was.g, was.b}, new_channels[] = {now.r, now.g, now.b};
    for (int i = 0; i < 3; i++)
      e.set(
          "color." + std::to_string(i), old_channels[i] != new_channels[i],
          [&](const std::string &old) { return integer_text(new_channels[i], old); }, false);
  } else {
    e.set(
        "color", was.r != now.r || was.g != now.g || was.b != now.b,
        [&](const std::string &old) { return quoted(hex_colour(now, where.color_upper), old); }, false);
  }
  /* Motions keep their keys and kinds; their numbers change. Anything
   * else is left for the check to refuse. */
  if (was.motions.size() == now.motions.size()) {
    MotionEdits motions(text, where, &e.edits);
    for (size_t i = 0; i < now.motions.size(); i++)
      if (!(was.motions[i] == now.motions[i]) && was.motions[i].key == now.motions[i].key &&
          was.motions[i].kind == now.motions[i].kind)
        motions.edit(was.motions[i], now.motions[i]);
  }
  return e.edits;
}

/* text[begin, end) with the edits (all within it) made. */
std::string apply(const std::string &text, size_t begin, size_t end, std::vector<EDIT> edits) {
  /* Stable: an insertion made before a replacement at the same place
   * stays before it. */
  std::stable_sort(edits.begin(), edits.end(), [](const EDIT &a, const EDIT &b) { return a.begin < b.begin; });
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

/* A keyframe's or a wave's value of the motion's key, as the file writes
 * it: a float key's shortest float, a colour's channels. */
std::string motion_number(const SCENE_MOTION &m, double value) {
  if (m.target == MOVE_STRENGTH || m.target == MOVE_FALLOFF) return scene_float_text(static_cast<float>(value));
  return scene_double_text(value);
}

/* A source's motions as dotted animate keys, one a line. */
std::string motions_text(const SCENE_SOURCE &s, const std::string &eol) {
  static const char *const waves[] = {"sine", "triangle", "square"};
  std::string t, eased;
  for (const SCENE_MOTION &m : s.motions) {
    t += "animate." + m.key + " = ";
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
      if (m.smooth) eased += (eased.empty() ? "" : ", ") + m.key + " = \"smooth\"";
    } else if (m.kind == MOTION_WAVE) {
      t += std::string("{ wave = \"") + waves[m.wave] + "\", period = " + scene_double_text(m.period) +
           ", min = " + motion_number(m, m.min) + ", max = " + motion_number(m, m.max);
      if (m.phase != 0.0) t += ", phase = " + scene_double_text(m.phase);
      t += " }";
    } else {
      t += "{ flicker = " + scene_double_text(m.amount) + ", rate = " + scene_double_text(m.rate) +
           ", seed = " + std::to_string(m.seed) + " }";
    }
    t += eol;
  }
  if (!eased.empty()) t += "animate.ease = { " + eased + " }" + eol;
  return t;
}

/* A new source's table, in the README's style. */
std::string new_table(const SCENE_SOURCE &s, const std::string &eol) {
  std::string t = "[[source]]" + eol + "shape = \"" + scene_shape_name(s.shape) + "\"" + eol;
  if (s.blend != BLEND_ADD) t += "blend = \"subtract\"" + eol;
  if (!scene_same_float(s.strength, 1.0f)) t += "strength = " + number_text(s.strength, "") + eol;
  if (!scene_same_float(s.falloff, 1.0f)) t += "falloff = " + number_text(s.falloff, "") + eol;
  if (scene_shape_reads(s.shape, "x")) t += "x = " + std::to_string(s.x) + eol;
  if (scene_shape_reads(s.shape, "y")) t += "y = " + std::to_string(s.y) + eol;
  if (scene_shape_reads(s.shape, "level")) t += "level = " + std::to_string(s.level) + eol;
  t += "color = [" + std::to_string(s.r) + ", " + std::to_string(s.g) + ", " + std::to_string(s.b) + "]" + eol;
  if (scene_shape_reads(s.shape, "radius")) t += "radius = " + std::to_string(s.radius) + eol;
  if (s.shape == SHAPE_CURVE) {
    t += "curve = { coefficients = " + coefficients_text(s.coefficients) + ", scale = " + std::to_string(s.scale);
    if (s.x_offset) t += ", x_offset = " + std::to_string(s.x_offset);
    if (s.y_offset) t += ", y_offset = " + std::to_string(s.y_offset);
    t += " }" + eol;
  }
  return t + motions_text(s, eol);
}

/* The edit that takes "source = []" out of the text, and its line where
 * nothing else was on it. */
EDIT empty_array_removed(const std::string &text, const SCENE_LAYOUT &layout) {
  size_t begin = layout.empty_array_text.begin, end = layout.empty_array_text.end;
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

/* The edits of the picture's size: a changed value rewritten in place, a
 * size the file leaves out written at its top (after a byte order mark)
 * when it changed or the document asks for it (a new file). */
std::vector<EDIT> size_edits(const SCENE_DOCUMENT *document, const SCENE_LAYOUT &layout) {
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
  return edits;
}

bool ends_with(const std::string &text, const std::string &end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool same_order(const SCENE_DOCUMENT *document) {
  if (document->sources.size() != document->loaded.size()) return false;
  for (size_t i = 0; i < document->sources.size(); i++)
    if (document->sources[i].origin != static_cast<int32_t>(i) ||
        document->sources[i].shape != document->loaded[i].shape)
      return false;
  return true;
}

}  // namespace

int32_t scene_document_load_fault(SCENE_DOCUMENT *document, const char *name, const char *text, size_t size,
                                  SCENE_FAULT *fault) {
  if (!name) name = "<scene>";
  const auto failed = [&](const std::string &what) {
    if (fault) *fault = SCENE_FAULT{name, 0, 0, 0, what};
    return -1;
  };
  if (!text && size > 0) return failed("no scene given");
  try {
    SCENE_READ scene;
    if (scene_read_fault(name, text, size, &scene, fault) != 0) return -1;
    std::string whole(text ? text : "", size);
    std::shared_ptr<SCENE_LAYOUT> layout = read_layout(scene.table, whole);
    layout->width = scene.width;
    layout->height = scene.height;
    document->layout = std::move(layout);
    document->name = name;
    document->text = std::move(whole);
    document->width = scene.width;
    document->height = scene.height;
    document->duration = scene.duration;
    document->fps = scene.fps;
    document->loaded = scene.sources;
    document->sources = std::move(scene.sources);
    return 0;
  } catch (const std::bad_alloc &) {
    return failed("out of memory");
  }
}

int32_t scene_document_load(SCENE_DOCUMENT *document, const char *name, const char *text, size_t size,
                            SCENE_ERROR *error) {
  SCENE_FAULT fault;
  if (scene_document_load_fault(document, name, text, size, &fault) == 0) return 0;
  scene_fault_report(error, fault);
  return -1;
}

int32_t scene_document_load_fd(SCENE_DOCUMENT *document, int fd, const char *name, SCENE_ERROR *error) {
  std::string text;
  const std::string why = scene_read_text(fd, &text);
  if (why.empty()) return scene_document_load(document, name, text.data(), text.size(), error);
  scene_report(error, name ? name : "<scene>", 0, 0, why);
  return -1;
}

bool scene_document_can_restructure(const SCENE_DOCUMENT *document) {
  return !document->layout || !document->layout->inline_array;
}

/* The edited text, unchecked. */
static std::string edited_text(const SCENE_DOCUMENT *document, std::string *text) {
  const std::string &old = document->text;
  const SCENE_LAYOUT &layout = *document->layout;
  if (same_order(document)) {
    std::vector<EDIT> edits = size_edits(document, layout);
    for (size_t i = 0; i < document->sources.size(); i++)
      for (EDIT &edit : source_edits(old, layout, document->loaded[i], document->sources[i]))
        edits.push_back(std::move(edit));
    *text = apply(old, 0, old.size(), edits);
    return "";
  }
  if (layout.inline_array)
    return "the file lists its sources as an inline array (source = [...]): sources can be changed there, but not "
           "added, removed or reordered";
  /* The text before the first source, then each source's table in the
   * new order: the file's own with its edits, or a new one. */
  std::vector<EDIT> top = size_edits(document, layout);
  if (layout.empty_array) top.push_back(empty_array_removed(old, layout));
  std::string out = apply(old, 0, layout.first_block, top);
  for (const SCENE_SOURCE &source : document->sources) {
    const bool kept = source.origin >= 0 && source.shape == document->loaded[static_cast<size_t>(source.origin)].shape;
    if (!out.empty() && !ends_with(out, layout.eol)) out += layout.eol;
    if (kept) {
      const SOURCE_LAYOUT &where = layout.sources[static_cast<size_t>(source.origin)];
      out += apply(old, where.block_begin, where.block_end,
                   source_edits(old, layout, document->loaded[static_cast<size_t>(source.origin)], source));
    } else {
      if (!out.empty() && !ends_with(out, layout.eol + layout.eol)) out += layout.eol;
      out += new_table(source, layout.eol);
    }
  }
  *text = out;
  return "";
}

std::string scene_document_check(const SCENE_DOCUMENT *document, const std::string &text) {
  SCENE_DOCUMENT again;
  SCENE_ERROR error;
  if (scene_document_load(&again, document->name.c_str(), text.data(), text.size(), &error) != 0)
    return std::string("the edited text would not load, so it was not written: ") + error.message;
  std::string differs;
  if (again.width != document->width || again.height != document->height)
    differs = "the picture's size";
  else if (again.sources.size() != document->sources.size())
    differs = "the number of sources";
  for (size_t i = 0; differs.empty() && i < again.sources.size(); i++)
    if (!scene_source_equal(again.sources[i], document->sources[i])) differs = "source " + std::to_string(i + 1);
  if (differs.empty()) return "";
  return "the edited text would load with other values than the edits (" + differs +
         "), so it was not written; this is a fault of gradient's, please report it with the file";
}

std::string scene_document_text(const SCENE_DOCUMENT *document, std::string *text) {
  if (!document->layout) return "no scene has been loaded";
  std::string out;
  std::string why = edited_text(document, &out);
  if (why.empty()) why = scene_document_check(document, out);
  if (why.empty()) *text = std::move(out);
  return why;
}

int32_t scene_document_list(const SCENE_DOCUMENT *document, GRADIENT_LIST *list) {
  if (document->duration == 0.0) return scene_sources_list(document->sources, list);
  try {
    std::vector<SCENE_SOURCE> first = document->sources;
    for (SCENE_SOURCE &source : first) scene_source_values_at(source, 0.0, document->duration, &source);
    return scene_sources_list(first, list);
  } catch (const std::bad_alloc &) {
    gradient_list_init(list);
    return -1;
  }
}
