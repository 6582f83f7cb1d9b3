/*
 * A document's layout from toml++'s places: lines and columns, counted in
 * characters, become byte offsets.
 */
#include "document_layout.h"

#include <algorithm>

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
      layout.has_animate = true;
      layout.animate.form = animate.is_inline()                     ? FORM_INLINE
                            : text[places.span(value).begin] == '[' ? FORM_HEADER
                                                                    : FORM_DOTTED;
      for (const auto &[k, v] : animate)
        layout.animate.last_end = std::max(layout.animate.last_end, places.span(v).end);
      if (animate.is_inline())
        layout.table.last_end = std::max(layout.table.last_end, places.span(value).end);
      else if (layout.animate.form == FORM_DOTTED)
        layout.table.last_end = std::max(layout.table.last_end, layout.animate.last_end);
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

}  // namespace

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
  for (const auto &[key, value] : document) {
    if (key.str() == "duration") {
      layout->has_duration = true;
      layout->duration_text = places.span(value);
      layout->duration_key_value = {places.offset(key.source().begin), places.offset(value.source().end)};
    } else if (key.str() == "fps") {
      layout->has_fps = true;
      layout->fps_text = places.span(value);
    }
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
