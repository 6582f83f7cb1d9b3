/*
 * The compiled half of the Python module: scene documents (the scene-edit
 * library's, with the loader's animation of the same text for drawing any
 * moment), lists built in code, and drawing either into a numpy array's
 * own memory, the engine running without the interpreter's lock. The
 * friendly half is gradient/__init__.py.
 */
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "gradient.h"
#include "scene.h"
#include "scene_animation.h"
#include "scene_edit.h"

namespace py = pybind11;

namespace {

/* A refusal by the loader or the scene-edit library, raised in Python as
 * gradient.SceneError with its place. */
struct SceneFailure {
  // Held by value, message text included, so the failure outlives the local record of the function
  // that throws it.
  SCENE_ERROR error;
};

// Set once when the module is initialised and never released: the reference taken there is the one
// raise_scene_error relies on for as long as the module can raise.
PyObject *scene_error_type = nullptr;

/* "NAME:LINE:COLUMN: what" (or "NAME: what"): the name and the what. */
void split_message(const SCENE_ERROR &error, std::string *file, std::string *what) {
  const std::string message = error.message;
  const std::string place =
      error.line > 0 ? ":" + std::to_string(error.line) + ":" + std::to_string(error.column) + ": " : ": ";
  const size_t at = message.find(place);
  // A message without the separator, for example one cut short inside a long name, is kept whole
  // as the what, with an empty file.
  if (at == std::string::npos) {
    *file = "";
    *what = message;
    return;
  }
  *file = message.substr(0, at);
  *what = message.substr(at + place.size());
}

// Leaves Python's error indicator set and returns normally, as an exception translator must; the
// interpreter's lock has to be held. str() of the instance gives the whole message, while the
// attributes give its pieces.
void raise_scene_error(const SCENE_ERROR &error) {
  std::string file, what;
  split_message(error, &file, &what);
  // Borrowed, not stolen: the temporary object takes and drops a reference of its own, leaving the
  // global's count as it was.
  py::object instance = py::reinterpret_borrow<py::object>(scene_error_type)(std::string(error.message));
  instance.attr("file") = file;
  instance.attr("line") = error.line;
  instance.attr("column") = error.column;
  instance.attr("message") = what;
  PyErr_SetObject(scene_error_type, instance.ptr());
}

int32_t pixel_format(const std::string &mode) {
  if (mode == "RGB") return GRADIENT_PIXEL_RGB;
  if (mode == "RGBA") return GRADIENT_PIXEL_RGBA;
  throw py::value_error("mode must be \"RGB\" or \"RGBA\", not \"" + mode + "\"");
}

int32_t thread_count(int threads) {
  // Only the caller's number is held to the limit. The processor count found below may exceed it
  // on a very large machine, and the engine itself then draws with GRADIENT_MAX_THREADS.
  if (threads < 0 || threads > GRADIENT_MAX_THREADS)
    throw py::value_error("threads must be 0 (one a processor) to " + std::to_string(GRADIENT_MAX_THREADS) + ", not " +
                          std::to_string(threads));
  if (threads > 0) return threads;
  // The standard library may answer 0 when it cannot tell the number of processors; one thread is
  // used then.
  const unsigned processors = std::thread::hardware_concurrency();
  return processors > 0 ? static_cast<int32_t>(processors) : 1;
}

/* out checked as a picture of width x height in mode: uint8, height x
 * width x channels, each pixel's channels side by side and each row's
 * pixels too; rows may be further apart (padding), never closer. */
void check_out(const py::array &out, int32_t width, int32_t height, int32_t channels) {
  // Compared by identity, which works because numpy keeps a single object for its built-in uint8
  // type.
  if (!out.dtype().is(py::dtype::of<uint8_t>()))
    throw py::type_error("out must be an array of uint8, not " + std::string(py::str(out.dtype())));
  // The number of axes is tested first, so that shape(0) to shape(2) are asked only of an array
  // that has them.
  if (out.ndim() != 3 || out.shape(0) != height || out.shape(1) != width || out.shape(2) != channels)
    throw py::value_error("out must have the shape (" + std::to_string(height) + ", " + std::to_string(width) + ", " +
                          std::to_string(channels) + ")" + ", not " +
                          std::string(py::str(py::tuple(out.attr("shape")))));
  // A 640-pixel-wide RGB picture needs strides of 1 byte between channels, 3 between pixels and at
  // least 1920 between rows. Transposed arrays, reversed rows (a negative stride) and
  // every-other-column slices fail here. The upper bound is there because the engine takes its
  // stride as an int32_t.
  if (out.strides(2) != 1 || out.strides(1) != channels ||
      out.strides(0) < static_cast<py::ssize_t>(width) * channels || out.strides(0) > INT32_MAX)
    throw py::value_error(
        "out's pixels must lie side by side in each row, its rows one after another (a C-contiguous "
        "array, or rows of it with padding)");
  if (!out.writeable()) throw py::value_error("out must be writeable");
}

/* Draws list into out (checked), the picture's pixel (left, top) first. */
void draw_into(py::array &out, const GRADIENT_LIST *list, int32_t format, int32_t left, int32_t top, int32_t threads) {
  // The narrowing casts lose nothing: picture_array keeps both sides within SCENE_MAX_SIZE, and a
  // row stride is either bounded by check_out or that of a new packed array, at most 65535 * 4 =
  // 262140 bytes.
  const auto height = static_cast<int32_t>(out.shape(0)), width = static_cast<int32_t>(out.shape(1));
  const auto stride = static_cast<int32_t>(out.strides(0));
  // Taken while the lock is still held, since it goes through the Python object; the block below
  // works on the bare pointer and plain integers alone.
  void *pixels = out.mutable_data();
  int32_t status;
  {
    // Other Python threads run while the engine draws. The lock is taken back at the closing
    // brace, before status is looked at, so the throw below happens with the lock held.
    py::gil_scoped_release unlocked;
    status = gradient_render_buffer(pixels, stride, width, height, format, list, left, top, threads);
  }
  if (status != 0) throw std::runtime_error("the engine drew nothing");
}

/* out as given, checked, or a new array of the size. */
py::array picture_array(std::optional<py::array> out, int32_t width, int32_t height, int32_t channels) {
  // Checked before any array is made, and for a given array too, so each caller gets the same
  // bounds on width and height.
  if (width < 1 || height < 1 || width > SCENE_MAX_SIZE || height > SCENE_MAX_SIZE)
    throw py::value_error("a picture's width and height are each 1 to " + std::to_string(SCENE_MAX_SIZE) + ", not " +
                          std::to_string(width) + "x" + std::to_string(height));
  if (out) {
    check_out(*out, width, height, channels);
    // Copies the handle, not the pixels: the caller's own array is drawn into and handed back.
    return *out;
  }
  // A new array is C-contiguous, so it already has the layout check_out asks for. Its bytes are
  // not cleared, being left for the drawing to fill.
  return py::array_t<uint8_t>(
      {static_cast<py::ssize_t>(height), static_cast<py::ssize_t>(width), static_cast<py::ssize_t>(channels)});
}

/* A key or value as C reads it, to its first zero: one holding a zero is
 * refused rather than read as its start ("radius\0x" as "radius"). */
const char *c_text(const std::string &text, const char *what) {
  // The pointer returned points into text, so it is good only while that string lives unchanged;
  // the callers here use it within a single call.
  if (text.find('\0') != std::string::npos)
    throw py::value_error(std::string(what) + " must not hold a zero character (\\x00)");
  return text.c_str();
}

/* A list the caller owns, cleared when it goes. */
struct OwnedList {
  GRADIENT_LIST list;
  // Initialised at once, so the destructor has a valid list to clear even if an exception comes
  // before the list is filled.
  OwnedList() { gradient_list_init(&list); }
  ~OwnedList() { gradient_list_clear(&list); }
  // A copy would share the same sources, and both destructors would then release them.
  OwnedList(const OwnedList &) = delete;
  OwnedList &operator=(const OwnedList &) = delete;
};

/* A scene file's text as the scene-edit library holds it, and the same
 * text loaded as an animation for drawing any moment of it. */
class Document {
 public:
  Document(const std::string &name, const std::string &text) : name_(name) {
    SCENE_ERROR error{};
    document_ = scene_edit_load(name.c_str(), text.data(), text.size(), &error);
    if (!document_) throw SceneFailure{error};
    reload();
  }
  ~Document() {
    scene_edit_destroy(document_);
    scene_animation_destroy(animation_);
  }
  Document(const Document &) = delete;
  Document &operator=(const Document &) = delete;

  int32_t width() const { return size().first; }
  int32_t height() const { return size().second; }
  double duration() const { return scene_animation_duration(animation_); }
  int32_t fps() const { return scene_animation_fps(animation_); }
  int32_t frames() const { return scene_animation_frames(animation_); }
  int32_t count() const { return scene_edit_count(document_); }
  bool can_restructure() const { return scene_edit_can_restructure(document_) != 0; }

  /* The key's value as TOML text, or None for a key the shape does not read. */
  std::optional<std::string> get(int32_t index, const std::string &key) const {
    // With the index checked first, a negative length below can only concern the key, which is why
    // it becomes None and not an error.
    check_index(index);
    // The first call writes nothing and only measures, as snprintf does. For the value "340" it
    // returns 3; the string is made 4 long to take the terminating zero, filled by the second
    // call, then cut back to 3.
    const int32_t length = scene_edit_get(document_, index, c_text(key, "a key"), nullptr, 0);
    if (length < 0) return std::nullopt;
    std::string value(static_cast<size_t>(length) + 1, '\0');
    scene_edit_get(document_, index, key.c_str(), value.data(), value.size());
    value.resize(static_cast<size_t>(length));
    return value;
  }

  void set(int32_t index, const std::string &key, const std::string &value) {
    check_index(index);
    SCENE_ERROR error{};
    // Both texts are checked before the library is called, and a refused value leaves the source
    // as it was, so on either failure the animation still matches the document and needs no
    // reload.
    if (scene_edit_set(document_, index, c_text(key, "a key"), c_text(value, "a value"), &error) != 0)
      throw SceneFailure{error};
    reload();
  }

  void set_size(int32_t width, int32_t height) {
    SCENE_ERROR error{};
    if (scene_edit_set_size(document_, width, height, &error) != 0) throw SceneFailure{error};
    // The size reported to Python is read from the animation, so without this the width and height
    // properties would keep their old values.
    reload();
  }

  int32_t add(int32_t shape) {
    check_restructure();
    const int32_t index = scene_edit_add(document_, shape);
    if (index < 0) throw std::bad_alloc();
    reload();
    return index;
  }

  void remove(int32_t index) {
    // Asked before the index, so that a scene with an inline array hears the real reason whatever
    // index it gave.
    check_restructure();
    check_index(index);
    if (scene_edit_remove(document_, index) != 0) throw std::bad_alloc();
    reload();
  }

  void move(int32_t from, int32_t to) {
    check_restructure();
    check_index(from);
    // The destination is the source's final index, so it must exist already: with 3 sources, 0 to
    // 2 are accepted and 3 is refused.
    check_index(to);
    if (scene_edit_move(document_, from, to) != 0) throw std::bad_alloc();
    reload();
  }

  std::string text() const {
    SCENE_ERROR error{};
    size_t size = 0;
    char *made = scene_edit_text(document_, &size, &error);
    if (!made) throw SceneFailure{error};
    std::string text(made, size);
    // The library hands over a malloc'd copy, so it is released with free and not delete.
    std::free(made);
    return text;
  }

  /* The moment time (seconds) drawn into out, or a new array. */
  py::array render(int32_t width, int32_t height, double time, const std::string &mode, int threads,
                   std::optional<py::array> out) const {
    const int32_t format = pixel_format(mode);
    py::array picture = picture_array(std::move(out), width, height, format == GRADIENT_PIXEL_RGB ? 3 : 4);
    const int32_t count = thread_count(threads);
    // A list of the call's own, filled for this moment only: the method stays const, and the list
    // is cleared on every way out, exceptions included.
    OwnedList list;
    if (scene_animation_list(animation_, time, &list.list) != 0) throw std::bad_alloc();
    // Starts at the picture's pixel (0, 0) without scaling: a width or height other than the
    // scene's crops the picture or shows more of it.
    draw_into(picture, &list.list, format, 0, 0, count);
    return picture;
  }

 private:
  std::pair<int32_t, int32_t> size() const {
    int32_t w = 0, h = 0;
    scene_animation_size(animation_, &w, &h);
    return {w, h};
  }

  void check_index(int32_t index) const {
    if (index < 0 || index >= count())
      throw py::index_error("no source " + std::to_string(index) + ": the scene has " + std::to_string(count()) +
                            " (counted from 0)");
  }

  void check_restructure() const {
    if (!can_restructure())
      throw py::value_error(name_ +
                            " lists its sources as an inline array: their values may be set, but sources "
                            "cannot be added, removed or moved");
  }

  /* The animation of the document's text, as it stands now. */
  void reload() {
    // The animation knows nothing of the document, so each edit has to end here; otherwise render,
    // duration and frames would go on describing the text before the edit.
    const std::string now = text();
    SCENE_ERROR error{};
    SCENE_ANIMATION *animation = scene_animation_load_buffer(name_.c_str(), now.data(), now.size(), &error);
    if (!animation) throw SceneFailure{error};
    // The old animation is let go only once the new one has loaded, so a failed load leaves
    // animation_ pointing at a usable one.
    scene_animation_destroy(animation_);
    animation_ = animation;
  }

  // Kept so that messages from later reloads name the scene as the first load did.
  std::string name_;
  SCENE_DOCUMENT *document_ = nullptr;
  // Derived from document_: replaced whole by reload, never edited.
  SCENE_ANIMATION *animation_ = nullptr;
};

/* A list of sources built in code. */
class List {
 public:
  int32_t add(int32_t shape, int32_t blend, float strength, float falloff, int32_t x, int32_t y,
              std::tuple<int32_t, int32_t, int32_t> color, int32_t radius, std::optional<std::vector<double>> curve,
              int32_t scale, int32_t x_offset, int32_t y_offset) {
    GRADIENT_CURVE *made = nullptr;
    if (curve) {
      // Caught here because an empty array would give degree -1, for which curve_create_array
      // returns none, and that would be reported below as memory running out.
      if (curve->empty()) throw py::value_error("a curve needs at least one coefficient");
      if (scale == 0) throw py::value_error("a curve's scale cannot be 0");
      // The degree is one less than the number of coefficients, highest power first: [1.0, 0.0,
      // -2.0] has degree 2 and means t^2 - 2.
      made = curve_create_array(static_cast<int32_t>(curve->size()) - 1, scale, x_offset, y_offset, curve->data());
      if (!made) throw std::bad_alloc();
    }
    const auto [r, g, b] = color;
    if (gradient_list_add(&owned_.list, shape, blend, strength, falloff, x, y, r, g, b, radius, made) != 0) {
      // The list owns the curve only after a successful add; after a refusal it is still ours to
      // release.
      if (made) curve_destroy(made);
      throw py::value_error("the engine refused the source");
    }
    // Sources are numbered in the order they were added, the first being 0, although the list
    // itself runs from the newest.
    return owned_.list.count - 1;
  }

  int32_t count() const { return owned_.list.count; }

  py::array render(int32_t width, int32_t height, int32_t left, int32_t top, const std::string &mode, int threads,
                   std::optional<py::array> out) const {
    const int32_t format = pixel_format(mode);
    py::array picture = picture_array(std::move(out), width, height, format == GRADIENT_PIXEL_RGB ? 3 : 4);
    // left and top choose which part of the picture lands in the array, and may be negative. The
    // engine only reads the list, so the same one can be drawn again at another place or size.
    draw_into(picture, &owned_.list, format, left, top, thread_count(threads));
    return picture;
  }

 private:
  // Its deleted copy makes List uncopyable too, and its destructor clears the sources when the
  // Python object goes.
  OwnedList owned_;
};

}  // namespace

PYBIND11_MODULE(_gradient, m) {
  m.doc() = "The gradient library's compiled half; use the gradient package.";
  // Derived from ValueError, so Python code that catches ValueError catches refused scenes as
  // well.
  scene_error_type =
      PyErr_NewExceptionWithDoc("gradient.SceneError",
                                "A scene the loader refused, or an edit it refused: str() is the loader's message, "
                                "'NAME:LINE:COLUMN: what'; .file, .line and .column say where (line and column 0 when "
                                "the message has no place in the text) and .message what.",
                                PyExc_ValueError, nullptr);
  // The module takes a reference of its own here, leaving the one from the creation above to the
  // global pointer.
  m.add_object("SceneError", py::handle(scene_error_type));
  // The lambda captures nothing, as pybind11 wants a plain function here, and so reaches the type
  // through the global.
  py::register_exception_translator([](std::exception_ptr thrown) {
    try {
      // Rethrown to find its type: anything but a SceneFailure passes out of the lambda to
      // pybind11's other translators, which turn value_error into ValueError and bad_alloc into
      // MemoryError.
      if (thrown) std::rethrow_exception(thrown);
    } catch (const SceneFailure &failure) {
      raise_scene_error(failure.error);
    }
  });

  m.def("version", &gradient_version, "The library's version.");
  // Taken from the header's constants, so the Python side can look shapes up by name without
  // repeating their numbers.
  m.attr("SHAPES") =
      py::dict(py::arg("flat") = SHAPE_FLAT, py::arg("point") = SHAPE_POINT, py::arg("hline") = SHAPE_HLINE,
               py::arg("vline") = SHAPE_VLINE, py::arg("curve") = SHAPE_CURVE);
  m.attr("MAX_SIZE") = SCENE_MAX_SIZE;
  m.attr("MAX_BYTES") = SCENE_MAX_BYTES;
  m.attr("MAX_THREADS") = GRADIENT_MAX_THREADS;

  // Strings come back to Python decoded as UTF-8; text_bytes gives the same text as raw bytes,
  // with no decoding. No argument has a default, so render must be given out, None asking for a
  // new array.
  py::class_<Document>(m, "Document")
      .def(py::init<const std::string &, const std::string &>(), py::arg("name"), py::arg("text"))
      .def_property_readonly("width", &Document::width)
      .def_property_readonly("height", &Document::height)
      .def_property_readonly("duration", &Document::duration)
      .def_property_readonly("fps", &Document::fps)
      .def_property_readonly("frames", &Document::frames)
      .def_property_readonly("count", &Document::count)
      .def_property_readonly("can_restructure", &Document::can_restructure)
      .def("get", &Document::get, py::arg("index"), py::arg("key"))
      .def("set", &Document::set, py::arg("index"), py::arg("key"), py::arg("value"))
      .def("set_size", &Document::set_size, py::arg("width"), py::arg("height"))
      .def("add", &Document::add, py::arg("shape"))
      .def("remove", &Document::remove, py::arg("index"))
      .def("move", &Document::move, py::arg("index"), py::arg("to"))
      .def("text", &Document::text)
      .def("text_bytes", [](const Document &document) { return py::bytes(document.text()); })
      .def("render", &Document::render, py::arg("width"), py::arg("height"), py::arg("time"), py::arg("mode"),
           py::arg("threads"), py::arg("out"));

  // A curve of None adds a source without one; scale and the two offsets must still be passed, but
  // are then ignored.
  py::class_<List>(m, "List")
      .def(py::init<>())
      .def("add", &List::add, py::arg("shape"), py::arg("blend"), py::arg("strength"), py::arg("falloff"), py::arg("x"),
           py::arg("y"), py::arg("color"), py::arg("radius"), py::arg("curve"), py::arg("scale"), py::arg("x_offset"),
           py::arg("y_offset"))
      .def_property_readonly("count", &List::count)
      .def("render", &List::render, py::arg("width"), py::arg("height"), py::arg("left"), py::arg("top"),
           py::arg("mode"), py::arg("threads"), py::arg("out"));
}
