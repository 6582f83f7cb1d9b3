/*
 * The scene loader: TOML text in, a gradient list out.
 *
 * Loading goes in two steps. Reading checks the whole file and collects
 * every source as plain values, reporting the first problem in file order;
 * building then hands those values to the engine exactly as a program
 * calling it directly would. Nothing is added to the list until the whole
 * file is known to be good.
 */
#include "scene.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "key_chains.h"
#include "scene_common.h"
#include "scene_edit.h"
#include "toml_parser.h"

namespace {

/* A source as the file describes it, checked, in the engine's terms. */
struct SceneSource {
  int32_t shape = SHAPE_POINT;
  int32_t blend = BLEND_ADD;
  float strength = 1.0f;
  float falloff = 1.0f;
  int32_t x = 0; /* for SHAPE_FLAT: the level */
  int32_t y = 0;
  int32_t r = 0, g = 0, b = 0;
  int32_t radius = 0;
  bool has_curve = false;
  std::vector<double> coefficients; /* highest power first */
  int32_t scale = 1, x_offset = 0, y_offset = 0;
};

struct Scene {
  int32_t width = SCENE_DEFAULT_WIDTH;
  int32_t height = SCENE_DEFAULT_HEIGHT;
  std::vector<SceneSource> sources;
};

/* The first problem found, where it is; thrown out of the reading step. */
struct Problem {
  toml::source_position where;
  std::string what;
};

[[noreturn]] void fail(const toml::source_region &where, std::string what) {
  throw Problem{where.begin, std::move(what)};
}

/* The longest name a message quotes in full; a longer one is cut, so that
 * the rest of the message always fits. */
const size_t QUOTED_NAME_LIMIT = 64;

/* A byte of a name as a message shows it: control characters, quotes and
 * backslashes escaped, so that a message is always one plain line. */
std::string escaped(unsigned char c) {
  if (c >= 0x20 && c != 0x7f && c != '"' && c != '\\') return std::string(1, static_cast<char>(c));
  char code[8];
  snprintf(code, sizeof code, "\\x%02x", c);
  return code;
}

/* A name from the file, quoted for a message and cut after
 * QUOTED_NAME_LIMIT bytes (at a character's start). */
std::string quoted(std::string_view text) {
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
size_t edit_distance(std::string_view a, std::string_view b) {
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

/* " (did you mean "x"?)" for the nearest of the names, if one is near. */
std::string suggestion(std::string_view wrong, const std::vector<std::string_view> &names) {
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
  return best.empty() ? "" : " (did you mean " + quoted(best) + "?)";
}

std::string joined(const std::vector<std::string_view> &names) {
  std::string out;
  for (size_t i = 0; i < names.size(); i++) out += (i ? ", " : "") + std::string(names[i]);
  return out;
}

const char *type_name(const toml::node &node) {
  switch (node.type()) {
    case toml::node_type::table:
      return "a table";
    case toml::node_type::array:
      return "an array";
    case toml::node_type::string:
      return "a string";
    case toml::node_type::integer:
      return "an integer";
    case toml::node_type::floating_point:
      return "a float";
    case toml::node_type::boolean:
      return "a boolean";
    default:
      return "a date or time";
  }
}

/* A table's keys in the order the file gives them (toml++ sorts them). */
std::vector<std::pair<const toml::key *, const toml::node *>> in_file_order(const toml::table &table) {
  std::vector<std::pair<const toml::key *, const toml::node *>> entries;
  for (const auto &[key, node] : table) entries.emplace_back(&key, &node);
  std::sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) {
    const toml::source_position &p = a.first->source().begin, &q = b.first->source().begin;
    return p.line != q.line ? p.line < q.line : p.column < q.column;
  });
  return entries;
}

/* Reads values for the messages of one table: "source 3: " before each,
 * and key names given in full ("curve.scale"). */
class Reader {
 public:
  explicit Reader(std::string prefix) : prefix_(std::move(prefix)) {}

  [[noreturn]] void fail_at(const toml::source_region &where, const std::string &what) const {
    fail(where, prefix_ + what);
  }

  void unknown_key(const toml::key &key, const std::vector<std::string_view> &names) const {
    fail_at(key.source(),
            "unknown key " + quoted(key.str()) + suggestion(key.str(), names) + "; expected one of " + joined(names));
  }

  int32_t integer(const toml::node &node, const std::string &name, int64_t low, int64_t high) const {
    const auto *value = node.as_integer();
    std::string expected = "an integer from " + std::to_string(low) + " to " + std::to_string(high);
    if (!value) fail_at(node.source(), quoted(name) + " must be " + expected + ", not " + type_name(node));
    int64_t v = value->get();
    if (v < low || v > high)
      fail_at(node.source(), quoted(name) + " is " + std::to_string(v) + "; expected " + expected);
    return static_cast<int32_t>(v);
  }

  int32_t any_int32(const toml::node &node, const std::string &name) const {
    return integer(node, name, INT32_MIN, INT32_MAX);
  }

  /* A float or an integer, as a double below limit in magnitude. */
  double number(const toml::node &node, const std::string &name, double limit, const char *expected) const {
    double v;
    if (const auto *integer = node.as_integer())
      v = static_cast<double>(integer->get());
    else if (const auto *floating = node.as_floating_point())
      v = floating->get();
    else
      fail_at(node.source(), quoted(name) + " must be " + expected + ", not " + type_name(node));
    if (!(std::fabs(v) < limit))
      fail_at(node.source(), quoted(name) + " is " + scene_double_text(v) + "; expected " + expected);
    return v;
  }

  /* Stored in single precision: the double rounded to the nearest float,
   * which is finite for every double below FLT_MAX + ulp/2 = 2^128 - 2^103
   * in magnitude (that one itself is a tie, and rounds to infinity). */
  float single(const toml::node &node, const std::string &name) const {
    static const double beyond_float = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
    return static_cast<float>(number(node, name, beyond_float,
                                     "a finite number that rounds to a single-precision float (of magnitude below "
                                     "3.4028235677973366e38)"));
  }

  double finite(const toml::node &node, const std::string &name) const {
    return number(node, name, INFINITY, "a finite number");
  }

  /* [red, green, blue] or "#rrggbb". */
  void color(const toml::node &node, SceneSource *source) const {
    static const char expected[] = "[red, green, blue] with each from 0 to 255, or \"#rrggbb\"";
    if (const auto *text = node.as_string()) {
      const std::string &s = text->get();
      bool hex = s.size() == 7 && s[0] == '#' && std::all_of(s.begin() + 1, s.end(), [](char c) {
                   return std::isxdigit(static_cast<unsigned char>(c));
                 });
      if (!hex) fail_at(node.source(), "\"color\" is " + quoted(s) + "; expected " + expected);
      source->r = static_cast<int32_t>(std::stoi(s.substr(1, 2), nullptr, 16));
      source->g = static_cast<int32_t>(std::stoi(s.substr(3, 2), nullptr, 16));
      source->b = static_cast<int32_t>(std::stoi(s.substr(5, 2), nullptr, 16));
      return;
    }
    const auto *channels = node.as_array();
    if (!channels || channels->size() != 3)
      fail_at(node.source(), std::string("\"color\" must be ") + expected + ", not " +
                                 (channels ? std::to_string(channels->size()) + " values" : type_name(node)));
    source->r = integer((*channels)[0], "color", 0, 255);
    source->g = integer((*channels)[1], "color", 0, 255);
    source->b = integer((*channels)[2], "color", 0, 255);
  }

 private:
  std::string prefix_;
};

/* Which keys a source reads, by shape. */
enum : unsigned {
  FLAT = 1u << SHAPE_FLAT,
  POINT = 1u << SHAPE_POINT,
  HLINE = 1u << SHAPE_HLINE,
  VLINE = 1u << SHAPE_VLINE,
  CURVE = 1u << SHAPE_CURVE,
  ALL = FLAT | POINT | HLINE | VLINE | CURVE,
};

struct SourceKey {
  std::string_view name;
  unsigned shapes; /* the shapes that read it */
  bool required;   /* by those shapes */
};

const SourceKey source_keys[] = {
    {"shape", ALL, true},       {"blend", ALL, false},      {"strength", ALL, false}, {"falloff", ALL, false},
    {"x", POINT | VLINE, true}, {"y", POINT | HLINE, true}, {"color", ALL, true},     {"radius", ALL & ~FLAT, true},
    {"level", FLAT, true},      {"curve", CURVE, true},
};

const std::vector<std::string_view> shape_names = {"flat", "point", "hline", "vline", "curve"};
const std::vector<std::string_view> blend_names = {"add", "subtract"};
const std::vector<std::string_view> curve_keys = {"coefficients", "scale", "x_offset", "y_offset"};
const std::vector<std::string_view> top_level_keys = {"width", "height", "source"};

std::vector<std::string_view> all_source_keys() {
  std::vector<std::string_view> names;
  for (const SourceKey &key : source_keys) names.push_back(key.name);
  return names;
}

std::vector<std::string_view> keys_of_shape(int32_t shape) {
  std::vector<std::string_view> names;
  for (const SourceKey &key : source_keys)
    if (key.shapes & (1u << shape)) names.push_back(key.name);
  return names;
}

/* "a", "b" or "c" */
std::string alternatives(const std::vector<std::string_view> &names) {
  std::string out;
  for (size_t i = 0; i < names.size(); i++)
    out += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + quoted(names[i]);
  return out;
}

/* One of names, given as a string; its index. */
int32_t choice(const Reader &reader, const toml::node &node, const char *what,
               const std::vector<std::string_view> &names) {
  const std::string expected = alternatives(names);
  const auto *text = node.as_string();
  if (!text) reader.fail_at(node.source(), quoted(what) + " must be " + expected + ", not " + type_name(node));
  const std::string &s = text->get();
  for (size_t i = 0; i < names.size(); i++)
    if (s == names[i]) return static_cast<int32_t>(i);
  reader.fail_at(node.source(),
                 "unknown " + std::string(what) + " " + quoted(s) + suggestion(s, names) + "; expected " + expected);
}

void read_curve(const Reader &reader, const toml::node &node, SceneSource *source) {
  const auto *table = node.as_table();
  if (!table) reader.fail_at(node.source(), std::string("\"curve\" must be a table, not ") + type_name(node));
  bool has_scale = false, has_coefficients = false;
  for (const auto &[key, value] : in_file_order(*table)) {
    const std::string name(key->str());
    if (name == "coefficients") {
      const auto *array = value->as_array();
      if (!array || array->empty())
        reader.fail_at(value->source(), std::string("\"curve.coefficients\" must be a non-empty array of numbers, "
                                                    "highest power first, not ") +
                                            (array ? "an empty array" : type_name(*value)));
      for (const toml::node &coefficient : *array)
        source->coefficients.push_back(reader.finite(coefficient, "curve.coefficients"));
      has_coefficients = true;
    } else if (name == "scale") {
      source->scale = reader.any_int32(*value, "curve.scale");
      if (source->scale == 0) reader.fail_at(value->source(), "\"curve.scale\" is 0; expected a non-zero integer");
      has_scale = true;
    } else if (name == "x_offset") {
      source->x_offset = reader.any_int32(*value, "curve.x_offset");
    } else if (name == "y_offset") {
      source->y_offset = reader.any_int32(*value, "curve.y_offset");
    } else {
      reader.unknown_key(*key, curve_keys);
    }
  }
  if (!has_coefficients) reader.fail_at(node.source(), "\"curve\" needs \"coefficients\"");
  if (!has_scale) reader.fail_at(node.source(), "\"curve\" needs \"scale\"");
  source->has_curve = true;
}

void read_source_key(const Reader &reader, const std::string &name, const toml::node &value, SceneSource *source) {
  if (name == "shape") {
    /* Read first, before any other key. */
  } else if (name == "blend") {
    source->blend = choice(reader, value, "blend", blend_names) == 0 ? BLEND_ADD : BLEND_SUBTRACT;
  } else if (name == "strength") {
    source->strength = reader.single(value, name);
  } else if (name == "falloff") {
    source->falloff = reader.single(value, name);
  } else if (name == "x") {
    source->x = reader.any_int32(value, name);
  } else if (name == "y") {
    source->y = reader.any_int32(value, name);
  } else if (name == "color") {
    reader.color(value, source);
  } else if (name == "radius") {
    source->radius = reader.integer(value, name, 0, INT32_MAX);
  } else if (name == "level") {
    source->x = reader.integer(value, name, 0, 100);
  } else if (name == "curve") {
    read_curve(reader, value, source);
  }
}

SceneSource read_source(const toml::node &node, size_t number) {
  Reader reader("source " + std::to_string(number) + ": ");
  const auto *table = node.as_table();
  if (!table) reader.fail_at(node.source(), std::string("must be a table ([[source]]), not ") + type_name(node));
  const toml::node *shape = table->get("shape");
  if (!shape) reader.fail_at(table->source(), "missing key \"shape\" (" + alternatives(shape_names) + ")");
  SceneSource source;
  source.shape = choice(reader, *shape, "shape", shape_names);
  const std::string_view shape_name = shape_names[static_cast<size_t>(source.shape)];
  const unsigned shape_bit = 1u << source.shape;
  const std::vector<std::string_view> known = all_source_keys();

  for (const auto &[key, value] : in_file_order(*table)) {
    const std::string name(key->str());
    const SourceKey *source_key = nullptr;
    for (const SourceKey &candidate : source_keys)
      if (candidate.name == name) source_key = &candidate;
    if (!source_key) reader.unknown_key(*key, known);
    if (!(source_key->shapes & shape_bit))
      reader.fail_at(key->source(), quoted(name) + " does not apply to shape " + quoted(shape_name) + ", which reads " +
                                        joined(keys_of_shape(source.shape)));
    read_source_key(reader, name, *value, &source);
  }
  for (const SourceKey &key : source_keys)
    if ((key.shapes & shape_bit) && key.required && !table->contains(key.name))
      reader.fail_at(table->source(),
                     "missing key " + quoted(key.name) + ", which shape " + quoted(shape_name) + " needs");
  return source;
}

Scene read_scene(const toml::table &document) {
  Scene scene;
  const Reader reader("");
  for (const auto &[key, value] : in_file_order(document)) {
    const std::string name(key->str());
    if (name == "width") {
      scene.width = reader.integer(*value, name, 1, SCENE_MAX_SIZE);
    } else if (name == "height") {
      scene.height = reader.integer(*value, name, 1, SCENE_MAX_SIZE);
    } else if (name == "source") {
      const auto *sources = value->as_array();
      if (!sources)
        reader.fail_at(value->source(),
                       std::string("\"source\" must be an array of tables ([[source]]), not ") + type_name(*value));
      for (size_t i = 0; i < sources->size(); i++) scene.sources.push_back(read_source((*sources)[i], i + 1));
    } else {
      reader.unknown_key(*key, top_level_keys);
    }
  }
  return scene;
}

/* Hands the sources to the engine, oldest first. */
int32_t build_list(const Scene &scene, GRADIENT_LIST *list) {
  for (const SceneSource &s : scene.sources) {
    GRADIENT_CURVE *curve = nullptr;
    if (s.has_curve) {
      curve = curve_create_array(static_cast<int32_t>(s.coefficients.size() - 1), s.scale, s.x_offset, s.y_offset,
                                 s.coefficients.data());
      if (!curve) return -1;
    }
    if (gradient_list_add(list, s.shape, s.blend, s.strength, s.falloff, s.x, s.y, s.r, s.g, s.b, s.radius, curve) !=
        0) {
      curve_destroy(curve);
      return -1;
    }
  }
  return 0;
}

/* The file's name for a message of at most room bytes: escaped as names
 * are, and only its end, after "...", when the whole would not fit. */
std::string shown_name(const char *name, size_t room) {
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
void report(SCENE_ERROR *error, const char *name, int32_t line, int32_t column, const std::string &what) {
  if (!error) return;
  error->line = line;
  error->column = column;
  std::string rest = line > 0 ? ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + what : ": " + what;
  const size_t most = sizeof error->message - 1;
  const size_t least_name = 32;
  std::string message = shown_name(name, rest.size() < most - least_name ? most - rest.size() : least_name) + rest;
  snprintf(error->message, sizeof error->message, "%s", message.c_str());
}

}  // namespace

bool scene_shape_reads(int32_t shape, const std::string &key) {
  if (shape < SHAPE_FLAT || shape > SHAPE_CURVE) return false;
  const std::string_view name = key.compare(0, 6, "curve.") == 0 ? std::string_view("curve") : std::string_view(key);
  for (const SourceKey &candidate : source_keys)
    if (candidate.name == name) return (candidate.shapes & (1u << shape)) != 0;
  return false;
}

std::vector<std::string> scene_source_keys(int32_t shape) {
  std::vector<std::string> keys;
  if (shape < SHAPE_FLAT || shape > SHAPE_CURVE) return keys;
  for (std::string_view name : keys_of_shape(shape)) {
    if (name == "shape") continue;
    if (name != "curve") {
      keys.emplace_back(name);
      continue;
    }
    for (std::string_view curve_key : curve_keys) keys.push_back("curve." + std::string(curve_key));
  }
  return keys;
}

std::vector<std::string> scene_keys(void) {
  std::vector<std::string> keys;
  for (std::string_view name : top_level_keys)
    if (name != "source") keys.emplace_back(name);
  for (const SourceKey &key : source_keys) keys.emplace_back(key.name);
  for (std::string_view curve_key : curve_keys) keys.push_back("curve." + std::string(curve_key));
  return keys;
}

void scene_report(SCENE_ERROR *error, const char *name, int32_t line, int32_t column, const std::string &what) {
  report(error, name, line, column, what);
}

namespace {

int32_t clamp_to_int32(toml::source_index value) {
  return value > static_cast<toml::source_index>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(value);
}

const std::string too_large = "larger than " + std::to_string(SCENE_MAX_BYTES >> 20) +
                              " MiB; expected a scene of at most " + std::to_string(SCENE_MAX_BYTES) + " bytes";

}  // namespace

int32_t scene_load_buffer(const char *name, const char *text, size_t size, GRADIENT_LIST *list, int32_t *width,
                          int32_t *height, SCENE_ERROR *error) {
  if (!name) name = "<scene>";
  if (!list || !width || !height || (!text && size > 0)) {
    report(error, name, 0, 0, "no scene given");
    return -1;
  }
  gradient_list_init(list);
  if (size > SCENE_MAX_BYTES) {
    report(error, name, 0, 0, too_large);
    return -1;
  }
  KEY_CHAIN_PLACE chain;
  if (find_long_key_chain(text, size, SCENE_MAX_KEY_PARTS, &chain)) {
    report(error, name, clamp_to_int32(static_cast<toml::source_index>(chain.line)),
           clamp_to_int32(static_cast<toml::source_index>(chain.column)),
           "a dotted key of more than " + std::to_string(SCENE_MAX_KEY_PARTS) +
               " parts; expected a key of at most 3 (as in source.curve.scale)");
    return -1;
  }
  try {
    Scene scene = read_scene(toml::parse(std::string_view(text ? text : "", size), std::string_view(name)));
    if (build_list(scene, list) != 0) {
      gradient_list_clear(list);
      report(error, name, 0, 0, "out of memory");
      return -1;
    }
    *width = scene.width;
    *height = scene.height;
    return 0;
  } catch (const toml::parse_error &e) {
    const toml::source_position &where = e.source().begin;
    report(error, name, clamp_to_int32(where.line), clamp_to_int32(where.column), std::string(e.description()));
  } catch (const Problem &problem) {
    report(error, name, clamp_to_int32(problem.where.line), clamp_to_int32(problem.where.column), problem.what);
  } catch (const std::bad_alloc &) {
    gradient_list_clear(list);
    report(error, name, 0, 0, "out of memory");
  }
  return -1;
}

std::string scene_read_text(int fd, std::string *text) {
  try {
    struct stat info;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
      text->reserve(static_cast<size_t>(std::min<off_t>(info.st_size, SCENE_MAX_BYTES + 1)));
    char chunk[65536];
    for (;;) {
      ssize_t got = read(fd, chunk, sizeof chunk);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return std::string("cannot read: ") + strerror(errno);
      if (got == 0) return "";
      if (text->size() + static_cast<size_t>(got) > SCENE_MAX_BYTES) return too_large;
      text->append(chunk, static_cast<size_t>(got));
    }
  } catch (const std::bad_alloc &) {
    return "out of memory";
  }
}

int32_t scene_load_fd(int fd, const char *name, GRADIENT_LIST *list, int32_t *width, int32_t *height,
                      SCENE_ERROR *error) {
  if (!name) name = "<scene>";
  std::string text;
  std::string why = scene_read_text(fd, &text);
  if (!why.empty()) {
    report(error, name, 0, 0, why);
    if (list) gradient_list_init(list);
    return -1;
  }
  return scene_load_buffer(name, text.data(), text.size(), list, width, height, error);
}

int32_t scene_load(const char *path, GRADIENT_LIST *list, int32_t *width, int32_t *height, SCENE_ERROR *error) {
  if (!path) {
    report(error, "<scene>", 0, 0, "no file given");
    return -1;
  }
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    report(error, path, 0, 0, std::string("cannot read: ") + strerror(errno));
    if (list) gradient_list_init(list);
    return -1;
  }
  int32_t result = scene_load_fd(fd, path, list, width, height, error);
  close(fd);
  return result;
}
