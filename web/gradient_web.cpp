/*
 * The page's C surface: one scene as the editor holds it, loaded from
 * text, drawn into a buffer of RGBA bytes the page copies onto its canvas,
 * and edited through the editor's core, with the same table of commands,
 * gestures and saved bytes as the native window. The page's canvas is
 * its window: places given and returned are the canvas's pixels, shown
 * as the core's view (zoom.h) shows the picture. Every string returned
 * stays valid until the next call that returns one.
 */
#include <emscripten/emscripten.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "clipboard_commands.h"
#include "colour_text.h"
#include "commands.h"
#include "context_menu.h"
#include "edit_scene.h"
#include "editor.h"
#include "gestures.h"
#include "gradient.h"
#include "handle_marks.h"
#include "keyframes.h"
#include "playback.h"
#include "png_chunks.h"
#include "scene_document.h"
#include "scene_read.h"
#include "settings_box.h"
#include "source_box_fields.h"
#include "source_geometry.h"
#include "source_status.h"
#include "timeline.h"
#include "view_pixels.h"
#include "zoom.h"

namespace {

EDIT_SCENE scene;
EDIT_POINTER pointer;
std::vector<unsigned char> pixels;    /* the picture, RGBA */
SOURCES drawn;                        /* the sources as pixels shows them */
bool drawn_valid = false;             /* pixels shows drawn */
PICTURE_RECT changed;                 /* the part the last drawing drew */
std::string returned;                 /* the last string given to the page */
std::string copied;                   /* the last text copied, for the page's clipboard */
std::string bytes;                    /* the last bytes given to the page (gw_bytes_size) */
int32_t threads = 1;                  /* the threads a drawing shares its rows among */
const int64_t SMALL_PART = 256 * 256; /* pixels drawn on one thread whatever threads says */

const char *give(std::string text) {
  returned = std::move(text);
  return returned.c_str();
}

unsigned char *give_bytes(std::string made) {
  bytes = std::move(made);
  return reinterpret_cast<unsigned char *>(bytes.data());
}

/* The most bytes the page gives a picture: its module's memory is 2 GB
 * at most, and the canvas, the export and the scene need their share. */
const uint64_t MOST_PICTURE_BYTES = uint64_t{1} << 30;

/* Why the page cannot keep a picture of w x h at bytes_per_pixel whole
 * ("" when it can), sizes taken in 64 bits: in the module's 32-bit size_t
 * 46341 x 46341 x 4 would wrap to a few kilobytes. */
std::string too_big(int64_t w, int64_t h, int64_t bytes_per_pixel) {
  const uint64_t need = static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * static_cast<uint64_t>(bytes_per_pixel);
  if (need <= MOST_PICTURE_BYTES) return "";
  char said[200];
  snprintf(said, sizeof said,
           "picture of %lldx%lld needs %.1f GB; this page can hold %.0f GB: make it smaller in the scene's box "
           "(enter with nothing selected)",
           static_cast<long long>(w), static_cast<long long>(h), static_cast<double>(need) / (1 << 30),
           static_cast<double>(MOST_PICTURE_BYTES) / (1 << 30));
  return said;
}

/* The page's clock (milliseconds since it opened) as the core's. */
std::chrono::steady_clock::time_point clock_at(double ms) {
  return std::chrono::steady_clock::time_point(
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double, std::milli>(ms)));
}

/* The canvas: width x height pixels showing the picture as view says;
 * until the page gives its size, the picture's own at 1:1 (embedded). */
PICTURE_VIEW view;
int32_t window_width = 0, window_height = 0;
std::vector<uint32_t> window_pixels; /* the canvas's pixels, RGBA */
PICTURE_VIEW view_drawn;             /* the view window_pixels shows */
bool window_valid = false;           /* window_pixels shows view_drawn (not the picture as it is) */
PICTURE_RECT window_changed;         /* the canvas's part the last drawing drew */
std::string view_note;               /* why the canvas shows the view alone (a picture too big), or "" */

int32_t shown_width() { return window_width > 0 ? window_width : scene.document.width; }
int32_t shown_height() { return window_height > 0 ? window_height : scene.document.height; }

/* The picture's pixel under canvas pixel (x, y). */
struct PICTURE_POINT {
  int64_t x, y;
};
PICTURE_POINT on_picture(double x, double y) {
  PICTURE_POINT p;
  view_to_picture(view, static_cast<int64_t>(x), static_cast<int64_t>(y), &p.x, &p.y);
  return p;
}

POINTER_CANVAS canvas() {
  return POINTER_CANVAS{scene.document.width, scene.document.height, picture_per_window(view.level)};
}

/* The view kept on the picture: its size as the scene's now, within its
 * range for the canvas. */
void keep_view_on_picture() {
  view.picture_width = scene.document.width;
  view.picture_height = scene.document.height;
  view_pan_to(&view, shown_width(), shown_height(), view.left, view.top);
}

bool same_view(const PICTURE_VIEW &a, const PICTURE_VIEW &b) {
  return a.level == b.level && a.left == b.left && a.top == b.top && a.picture_width == b.picture_width &&
         a.picture_height == b.picture_height;
}

/* A margin grey as 4 bytes R, G, B, A in memory. */
uint32_t rgba(const MARGIN_GREY &grey) {
  return static_cast<uint32_t>(grey.r) | static_cast<uint32_t>(grey.g) << 8 | static_cast<uint32_t>(grey.b) << 16 |
         UINT32_C(0xff) << 24;
}

/* ctrl+1 is the browser's own, ctrl+shift+1 the page's. */
std::string page_zoom_said() { return zoom_said(view.level, "ctrl+shift+1"); }

/* What a pointer event asks of the page, as bits: 1 draw again, 2 open
 * the source's box. */
int outcome_bits(const POINTER_OUTCOME &outcome) {
  if (!outcome.message.empty()) returned = outcome.message;
  return (outcome.redraw ? 1 : 0) | (outcome.open_box ? 2 : 0);
}

int box_bad_field = -1; /* the field the box's last OK was refused for */

/* The page gives and takes a box's keys and values one a line. */
std::vector<std::string> lines_of(const std::string &text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  lines.push_back(text.substr(start));
  return lines;
}

std::string joined(const std::vector<std::string> &lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); i++) text += (i ? "\n" : "") + lines[i];
  return text;
}

/* The scene before gone: its picture, its gestures. */
void begin_scene(const char *name) {
  pixels = std::vector<unsigned char>(); /* the last scene's picture, whatever this one's size */
  scene = EDIT_SCENE();
  drawn_valid = false;
  scene.path = name;
  pointer_forget(&pointer);
}

/* The view a window opens on the scene with. */
void open_view() {
  view = PICTURE_VIEW();
  view.picture_width = scene.document.width;
  view.picture_height = scene.document.height;
  view_open(&view, shown_width(), shown_height());
  window_valid = false;
}

}  // namespace

extern "C" {

/* Loads a scene from size bytes of text, name naming it in messages.
 * Returns 0, or -1 with gw_error() saying why (the scene before stays). */
EMSCRIPTEN_KEEPALIVE int gw_load(const char *name, const char *text, int size) {
  SCENE_DOCUMENT document;
  SCENE_ERROR error;
  if (scene_document_load(&document, name, text, static_cast<size_t>(size), &error) != 0) {
    scene.error = error.message;
    return -1;
  }
  begin_scene(name);
  scene.document = std::move(document);
  scene_file_read(&scene);
  open_view();
  return 0;
}

/* A new scene named name, of the format's size, with no sources yet: the
 * status line says how to begin; saving writes its size. */
EMSCRIPTEN_KEEPALIVE void gw_new(const char *name) {
  begin_scene(name);
  scene.is_new = true;
  scene_start_new(&scene, SCENE_DEFAULT_WIDTH, SCENE_DEFAULT_HEIGHT);
  open_view();
}

/* Why the last load failed: "name:line:column: what, and what was expected". */
EMSCRIPTEN_KEEPALIVE const char *gw_error(void) { return give(scene.error); }

/* The most bytes a scene may have, and what the loader says of more:
 * "larger than 64 MiB; expected ...". */
EMSCRIPTEN_KEEPALIVE double gw_max_bytes(void) { return SCENE_MAX_BYTES; }
EMSCRIPTEN_KEEPALIVE const char *gw_too_large(void) { return give(scene_too_large()); }

EMSCRIPTEN_KEEPALIVE int gw_width(void) { return scene.document.width; }
EMSCRIPTEN_KEEPALIVE int gw_height(void) { return scene.document.height; }
EMSCRIPTEN_KEEPALIVE double gw_duration(void) { return scene.document.duration; }
EMSCRIPTEN_KEEPALIVE int gw_fps(void) { return scene.document.fps; }
EMSCRIPTEN_KEEPALIVE int gw_frame_count(void) {
  return motion_frame_count(scene.document.duration, scene.document.fps);
}

/* Shows the moment time (seconds, looping) of a scene that moves, paused. */
EMSCRIPTEN_KEEPALIVE void gw_set_time(double time) {
  scene.playing = false;
  scene.time = motion_loop_time(time, scene.document.duration);
}
EMSCRIPTEN_KEEPALIVE double gw_time(void) { return scene.time; }

/* Draws the scene as it stands at the moment shown: width x height RGBA
 * pixels, as gradient-render draws them. Only the part where the sources
 * changed since the last drawing is drawn again (outside it every pixel is
 * the same to the bit); changed says which. Returns the pixels, or null
 * when the engine drew nothing; throws std::bad_alloc without the memory.
 * For a picture the page can keep whole (too_big says), which
 * gw_view_render shows. */
static unsigned char *draw_picture(void) {
  const int32_t w = scene.document.width, h = scene.document.height;
  const SOURCES shown = playback_sources(&scene);
  PICTURE_RECT part{0, 0, w, h};
  if (pixels.size() == static_cast<size_t>(w) * static_cast<size_t>(h) * 4 && drawn_valid)
    part = changed_rect(drawn, shown, w, h);
  else
    pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
  part.left = std::max<int64_t>(part.left, 0);
  part.top = std::max<int64_t>(part.top, 0);
  part.right = std::min<int64_t>(part.right, w);
  part.bottom = std::min<int64_t>(part.bottom, h);
  changed = rect_empty(part) ? PICTURE_RECT() : part;
  if (rect_empty(part)) return pixels.data();
  GRADIENT_LIST list;
  if (scene_sources_list(shown, &list) != 0) return nullptr;
  const size_t offset = (static_cast<size_t>(part.top) * static_cast<size_t>(w) + static_cast<size_t>(part.left)) * 4;
  /* Starting the workers costs about as much as drawing a small part (a
   * drag's): that is drawn here alone. */
  const bool small = (part.right - part.left) * (part.bottom - part.top) < SMALL_PART;
  const int32_t status =
      gradient_render_buffer(pixels.data() + offset, w * 4, static_cast<int32_t>(part.right - part.left),
                             static_cast<int32_t>(part.bottom - part.top), GRADIENT_PIXEL_RGBA, &list,
                             static_cast<int32_t>(part.left), static_cast<int32_t>(part.top), small ? 1 : threads);
  gradient_list_clear(&list);
  drawn_valid = status == 0;
  drawn = shown;
  return status == 0 ? pixels.data() : nullptr;
}

/* The threads each drawing shares its rows among: 1, unless the module
 * was built with threads (gradient-threads.js), whose pool has a worker a
 * processor. The same pixels whatever the count. */
EMSCRIPTEN_KEEPALIVE void gw_threads(int count) { threads = count < 1 ? 1 : count; }

/* The next gw_view_render draws the whole picture, whatever changed. */
EMSCRIPTEN_KEEPALIVE void gw_render_all(void) { drawn_valid = false; }

/* The name of the command a key asks for (the key as the table names
 * keys: "s", "page up", "F1"; mods EDIT_SHIFT 1, EDIT_CTRL 2, EDIT_ALT 4):
 * "save", "help"..., or "" for none. */
EMSCRIPTEN_KEEPALIVE const char *gw_command(const char *key, int mods) {
  keep_selection_valid(&scene);
  const EDIT_COMMAND *command = command_for_key(key, mods, scene.selected >= 0);
  return command ? command->name : "";
}

/* Carries out a command of the core's for a key pressed with the pointer
 * at (x, y) of the picture, a gesture in progress ended first. Returns 1
 * if the core took it (gw_message() then says what the status line says),
 * 0 if it is the page's to do. */
EMSCRIPTEN_KEEPALIVE int gw_key(const char *key, int mods, double x, double y) {
  keep_selection_valid(&scene);
  const EDIT_COMMAND *command = command_for_key(key, mods, scene.selected >= 0);
  if (!command) return 0;
  pointer_end_for_key(&scene, &pointer, command->id);
  switch (command->id) {
    case COMMAND_PAN:
      view_pan_by_key(&view, shown_width(), shown_height(), key);
      returned.clear();
      return 1;
    case COMMAND_ZOOM_FIT:
      view_fit(&view, shown_width(), shown_height());
      returned = page_zoom_said();
      return 1;
    case COMMAND_ZOOM_ACTUAL:
      view_actual_size(&view);
      returned = page_zoom_said();
      return 1;
    default:
      break;
  }
  if (!command->action) return 0;
  const PICTURE_POINT at = on_picture(x, y);
  returned = run_command(&scene, *command, EDIT_PRESS{key, mods, at.x, at.y});
  return 1;
}

/* A left-button event at (x, y) of the canvas, ms milliseconds into the
 * page's life. Returns what it asks of the page (1 draw again, 2 open the
 * box); gw_message() says the rest. */
EMSCRIPTEN_KEEPALIVE int gw_pointer(double x, double y, int mods, int pressed, int released, int held, double ms) {
  returned.clear();
  if (!editable(&scene)) return 0;
  const PICTURE_POINT at = on_picture(x, y);
  POINTER_EVENT event;
  event.x = at.x;
  event.y = at.y;
  event.mods = mods;
  event.at = clock_at(ms);
  event.pressed = pressed != 0;
  event.released = released != 0;
  event.held = held != 0;
  return outcome_bits(pointer_left(&scene, &pointer, canvas(), event));
}

/* Wheel notches (up is positive) at (x, y) of the canvas: a selected
 * light's radius, or a pan of the view. Returns 1 to draw again. */
EMSCRIPTEN_KEEPALIVE int gw_wheel(double x, double y, int notches, int mods) {
  returned.clear();
  if (!editable(&scene)) return 0;
  const PICTURE_POINT at = on_picture(x, y);
  const POINTER_OUTCOME outcome = pointer_wheel(&scene, pointer, canvas(), at.x, at.y, notches, mods);
  const bool panned = (outcome.pan_x != 0 || outcome.pan_y != 0) &&
                      view_pan_to(&view, shown_width(), shown_height(), view.left + outcome.pan_x * WHEEL_PAN_PIXELS,
                                  view.top + outcome.pan_y * WHEEL_PAN_PIXELS);
  return outcome_bits(outcome) | (panned ? 1 : 0);
}

/* ---- The view: zoom and pan. */

/* The canvas's size, width x height: it shows the picture as the view
 * does, kept within its range; open: the view a window opens with. */
EMSCRIPTEN_KEEPALIVE void gw_window(int width, int height, int open) {
  window_width = std::max(width, 1);
  window_height = std::max(height, 1);
  if (open)
    view_open(&view, window_width, window_height);
  else
    keep_view_on_picture();
}

/* Ctrl+wheel: notches of zoom (in: positive) about canvas pixel (x, y).
 * Returns 1 when it changed (draw again); gw_message() says the zoom. */
EMSCRIPTEN_KEEPALIVE int gw_zoom(int notches, double x, double y) {
  if (!view_zoom_about(&view, shown_width(), shown_height(), view.level + notches, static_cast<int64_t>(x),
                       static_cast<int64_t>(y)))
    return 0;
  returned = page_zoom_said();
  return 1;
}

/* A pan by a drag (space or the middle button): the view's left and top
 * as the drag began ("LEFT TOP"), then gw_pan_to with them less how far
 * the pointer went. */
EMSCRIPTEN_KEEPALIVE const char *gw_view_place(void) {
  return give(std::to_string(view.left) + " " + std::to_string(view.top));
}
EMSCRIPTEN_KEEPALIVE int gw_pan_to(double left, double top) {
  return view_pan_to(&view, shown_width(), shown_height(), static_cast<int64_t>(left), static_cast<int64_t>(top)) ? 1
                                                                                                                  : 0;
}

/* The zoom, as the title shows it: "200%". */
EMSCRIPTEN_KEEPALIVE const char *gw_zoom_name(void) { return zoom_name(view.level); }

/* The picture's pixel under canvas pixel (x, y), "X Y", and whether it
 * lies in the picture ("X Y 1") or outside ("X Y 0"). */
EMSCRIPTEN_KEEPALIVE const char *gw_picture_at(double x, double y) {
  const PICTURE_POINT at = on_picture(x, y);
  const bool inside = at.x >= 0 && at.y >= 0 && at.x < scene.document.width && at.y < scene.document.height;
  return give(std::to_string(at.x) + " " + std::to_string(at.y) + (inside ? " 1" : " 0"));
}

/* A picture too big to keep whole: the canvas drawn from the sources as
 * the view shows it, a row of the picture at a time (view_draw), every
 * pixel each time. returned says why. */
static unsigned char *draw_view_alone(const std::string &why) {
  const int32_t w = shown_width(), h = shown_height();
  pixels = std::vector<unsigned char>();
  drawn_valid = window_valid = false;
  returned = view_note = why;
  GRADIENT_LIST list;
  gradient_list_init(&list);
  try {
    window_pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    if (scene_sources_list(playback_sources(&scene), &list) != 0) return nullptr;
    const int32_t status = view_draw(&list, view, window_pixels.data(), w, PICTURE_RECT{0, 0, w, h}, rgba(MARGIN_DARK),
                                     rgba(MARGIN_LIGHT), 1);
    gradient_list_clear(&list);
    if (status != 0) return nullptr;
  } catch (const std::bad_alloc &) {
    gradient_list_clear(&list);
    return nullptr;
  }
  window_changed = PICTURE_RECT{0, 0, w, h};
  return reinterpret_cast<unsigned char *>(window_pixels.data());
}

/* Draws the canvas: the picture (draw_picture) as the view shows it, the
 * margin around it. Only what changed is drawn again, the part given by
 * gw_view_changed(). Returns shown_width x shown_height RGBA pixels (the
 * canvas's size: gw_shown_width, gw_shown_height), or null with
 * gw_message() saying why (no memory). A picture too big for the page to
 * keep whole is drawn as the view shows it alone, gw_message() saying so. */
EMSCRIPTEN_KEEPALIVE unsigned char *gw_view_render(void) {
  if (view.picture_width != scene.document.width || view.picture_height != scene.document.height)
    keep_view_on_picture();
  const int32_t w = shown_width(), h = shown_height();
  const std::string why = too_big(scene.document.width, scene.document.height, 4);
  if (!why.empty()) return draw_view_alone(why);
  view_note.clear();
  unsigned char *picture = nullptr;
  try {
    picture = draw_picture();
  } catch (const std::bad_alloc &) {
    pixels = std::vector<unsigned char>();
    drawn_valid = false;
    returned = "out of memory for the picture of " + std::to_string(scene.document.width) + "x" +
               std::to_string(scene.document.height) + ": make it smaller in the scene's box";
  }
  if (!picture) {
    window_valid = false;
    return nullptr;
  }
  /* The canvas is the picture at 1:1 (embedded, or a window its size):
   * its pixels are the picture's, and what changed is what was drawn. */
  if (view.level == 0 && view.left == 0 && view.top == 0 && w == view.picture_width && h == view.picture_height) {
    /* After a view of another zoom or place, every pixel is new. */
    window_changed = window_valid ? PICTURE_RECT{0, 0, w, h} : changed;
    window_valid = false;
    window_pixels.clear();
    return picture;
  }
  const size_t size = static_cast<size_t>(w) * static_cast<size_t>(h);
  const bool whole = !window_valid || window_pixels.size() != size || !same_view(view, view_drawn);
  if (window_pixels.size() != size) window_pixels.assign(size, 0);
  window_changed = whole ? PICTURE_RECT{0, 0, w, h} : window_part(view, changed, w, h);
  view_pixels(reinterpret_cast<const uint32_t *>(picture), view, window_pixels.data(), w, window_changed,
              rgba(MARGIN_DARK), rgba(MARGIN_LIGHT));
  view_drawn = view;
  window_valid = true;
  return reinterpret_cast<unsigned char *>(window_pixels.data());
}
EMSCRIPTEN_KEEPALIVE int gw_shown_width(void) { return shown_width(); }

/* Why the last gw_view_render drew the view alone (a picture too big to
 * keep whole), or "". */
EMSCRIPTEN_KEEPALIVE const char *gw_view_note(void) { return view_note.c_str(); }
EMSCRIPTEN_KEEPALIVE int gw_shown_height(void) { return shown_height(); }

/* The canvas's part the last gw_view_render drew: "LEFT TOP WIDTH
 * HEIGHT", all 0 when nothing changed. */
EMSCRIPTEN_KEEPALIVE const char *gw_view_changed(void) {
  const PICTURE_RECT &c = window_changed;
  return give(std::to_string(c.left) + " " + std::to_string(c.top) + " " + std::to_string(c.right - c.left) + " " +
              std::to_string(c.bottom - c.top));
}

/* Escape, the innermost first (cancel_innermost), with the page's help and
 * eyedropper open or not: returns what it let go of (a CANCELLED: 0 the
 * help, 2 the eyedropper, which the page closes), gw_message() saying
 * what there was none. */
EMSCRIPTEN_KEEPALIVE int gw_cancel(int help_open, int eyedropper) {
  const CANCELLED cancelled = cancel_innermost(&scene, &pointer, help_open != 0, eyedropper != 0);
  returned = cancelled == CANCELLED_NOTHING ? nothing_to_cancel("close the page to quit") : "";
  return cancelled;
}

/* What the last call said for the status line, or "". */
EMSCRIPTEN_KEEPALIVE const char *gw_message(void) { return returned.c_str(); }

/* The status line when no message is due: the selected source, or the
 * scene and how to go on. */
EMSCRIPTEN_KEEPALIVE const char *gw_status(void) {
  if (scene.selected >= 0) return give(selection_status(&scene));
  return give(status_of_scene(&scene, scene.path));
}

/* The title, as the window's: "* torch.toml (animated) (320x240 at 200%)". */
EMSCRIPTEN_KEEPALIVE const char *gw_title(void) {
  return give(scene_title(&scene, scene.path) + view_title(view, shown_width(), shown_height()));
}

/* The selected sources' (every: all sources') handles, the core's marks
 * (handle_marks.h) in canvas pixels, one a line, each ending in 1 for a
 * selected source's: "circle X Y R S", "row Y S", "column X S", "dot X Y
 * HALF S", "polyline S X1 Y1 X2 Y2 ...". */
EMSCRIPTEN_KEEPALIVE const char *gw_handles(int every) {
  keep_selection_valid(&scene);
  std::string text;
  for (const HANDLE_MARK &m :
       handle_marks(playback_sources(&scene), selection_of(&scene), every != 0, view, shown_width(), shown_height())) {
    const std::string s = m.selected ? "1" : "0";
    switch (m.kind) {
      case MARK_CIRCLE:
        text += "circle " + std::to_string(m.x) + " " + std::to_string(m.y) + " " + std::to_string(m.r) + " " + s;
        break;
      case MARK_ROW:
        text += "row " + std::to_string(m.y) + " " + s;
        break;
      case MARK_COLUMN:
        text += "column " + std::to_string(m.x) + " " + s;
        break;
      case MARK_DOT:
        text += "dot " + std::to_string(m.x) + " " + std::to_string(m.y) + " " + std::to_string(m.r) + " " + s;
        break;
      case MARK_POLYLINE:
        text += "polyline " + s;
        for (const auto &[x, y] : m.points) text += " " + std::to_string(x) + " " + std::to_string(y);
        break;
    }
    text += "\n";
  }
  return give(text);
}

/* What the gesture in progress draws, in canvas pixels, as numbers on a
 * line each: "band LEFT TOP RIGHT BOTTOM" (the selecting rectangle, its
 * right and bottom past its last pixel), "column X" and "row Y" (the
 * lines a drag snapped to); none when there is nothing to draw. */
EMSCRIPTEN_KEEPALIVE const char *gw_marks(void) {
  const POINTER_MARKS marks = pointer_marks(pointer);
  std::string text;
  const PICTURE_RECT &b = marks.band;
  if (!rect_empty(b))
    text += "band " + std::to_string(zoomed_edge(view.level, b.left) - view.left) + " " +
            std::to_string(zoomed_edge(view.level, b.top) - view.top) + " " +
            std::to_string(zoomed_edge(view.level, b.right) - view.left) + " " +
            std::to_string(zoomed_edge(view.level, b.bottom) - view.top) + "\n";
  if (marks.guide.vertical) text += "column " + std::to_string(window_x(view, marks.guide.x)) + "\n";
  if (marks.guide.horizontal) text += "row " + std::to_string(window_y(view, marks.guide.y)) + "\n";
  return give(text);
}

/* p: plays from the moment shown (ms: the page's clock), or pauses at the
 * frame reached. Returns 0 for a still scene, gw_message() saying so. */
EMSCRIPTEN_KEEPALIVE int gw_play(double ms) {
  returned = play_or_pause(&scene, clock_at(ms));
  return returned.empty() ? 1 : 0;
}

/* i: 1 if the next click takes a colour, 0 if not; gw_message() says why
 * or how to go on. */
EMSCRIPTEN_KEEPALIVE int gw_eyedropper(void) {
  keep_selection_valid(&scene);
  bool starts = false;
  returned = eyedropper_start(&scene, &starts);
  return starts ? 1 : 0;
}

/* r, the opened file unchanged since it was read or written: back to it,
 * one change that undo takes back. Returns what the status line says. */
EMSCRIPTEN_KEEPALIVE const char *gw_back_to_file(void) {
  pointer_forget(&pointer);
  return give(back_to_file(&scene));
}

/* While playing, brings the moment shown to the page's clock; 1 when it
 * moved (draw again). */
EMSCRIPTEN_KEEPALIVE int gw_advance(double ms) { return playback_advance(&scene, clock_at(ms)) ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int gw_playing(void) { return scene.playing ? 1 : 0; }

/* The eyedropper's click: the picture's pixel (r, g, b), as drawn, becomes
 * every selected source's colour, one change. Returns what the status
 * line says. */
EMSCRIPTEN_KEEPALIVE const char *gw_take_colour(int r, int g, int b) { return give(take_colour(&scene, r, g, b)); }

/* ---- The timeline of a scene that moves, in a strip width pixels wide
 * laid out as the window's (edit/timeline.h). */

/* What the strip shows, in its columns, a thing a line in the order it is
 * drawn: "loop LEFT RIGHT", "tick X" for each frame where they are far
 * enough apart, "now X" (the frame shown), "mark X", "chosen X" (the mark
 * delete removes) and "dragged X" (where a mark being dragged would go). */
EMSCRIPTEN_KEEPALIVE const char *gw_timeline(int width) {
  const TIMELINE_LAYOUT layout = timeline_layout(width, 1);
  std::string text = "loop " + std::to_string(layout.left) + " " + std::to_string(layout.right) + "\n";
  for (int64_t x : timeline_ticks(&scene, layout, 1)) text += "tick " + std::to_string(x) + "\n";
  text += "now " + std::to_string(timeline_x(&scene, layout, scene.time)) + "\n";
  for (double mark : timeline_marks(&scene))
    text +=
        (mark == scene.timeline_mark ? "chosen " : "mark ") + std::to_string(timeline_x(&scene, layout, mark)) + "\n";
  const POINTER_MARKS marks = pointer_marks(pointer);
  if (marks.timeline_from >= 0.0 && marks.timeline_to != marks.timeline_from)
    text += "dragged " + std::to_string(timeline_x(&scene, layout, marks.timeline_to)) + "\n";
  return give(text);
}

/* A press, the button held at, and its release at column x of the strip:
 * returns what it asks of the page (1 draw again), gw_message() what it
 * says. */
EMSCRIPTEN_KEEPALIVE int gw_timeline_pointer(double x, int width, int pressed, int released) {
  returned.clear();
  if (!editable(&scene)) return 0;
  const TIMELINE_LAYOUT layout = timeline_layout(width, 1);
  const int64_t column = static_cast<int64_t>(x);
  return outcome_bits(pressed    ? timeline_press(&scene, &pointer, layout, column)
                      : released ? timeline_release(&scene, &pointer, layout, column)
                                 : timeline_drag(&scene, &pointer, layout, column));
}

/* A right click at (x, y) of the canvas: the source there selected (or
 * nothing), and the menu of what fits the place, an item a line:
 * "LABEL|KEY|MODS", each carried out as that key pressed at (x, y). */
EMSCRIPTEN_KEEPALIVE const char *gw_menu(double x, double y) {
  if (!editable(&scene)) return give("");
  std::string text;
  const PICTURE_POINT at = on_picture(x, y);
  for (const MENU_ITEM &item : pointer_right(&scene, canvas(), at.x, at.y))
    text += item.label + "|" + item.press.key + "|" + std::to_string(item.press.mods) + "\n";
  return give(text);
}

/* ---- The list of sources (l), in file order. */

/* A row a source, one a line: "WORDS|r g b|SELECTED" (SELECTED 1 or 0);
 * then "drag FROM TO" while a row is dragged to another's place. */
EMSCRIPTEN_KEEPALIVE const char *gw_list(void) {
  const SOURCES shown = playback_sources(&scene);
  std::string text;
  for (size_t i = 0; i < shown.size(); i++) {
    const SCENE_SOURCE &s = shown[i];
    text += list_row_text(s, static_cast<int32_t>(i)) + "|" + std::to_string(s.r) + " " + std::to_string(s.g) + " " +
            std::to_string(s.b) + "|" + (is_selected(&scene, static_cast<int32_t>(i)) ? "1" : "0") + "\n";
  }
  const POINTER_MARKS marks = pointer_marks(pointer);
  if (marks.list_from >= 0) text += "drag " + std::to_string(marks.list_from) + " " + std::to_string(marks.list_to);
  return give(text);
}

/* A press on row (-1: none), the pointer over row to while it is held
 * (-1: off the list), and the release over row to: the core's list
 * gestures (select, shift adds, a drag moves a source in the file).
 * Returns 1 when the page should draw again. */
EMSCRIPTEN_KEEPALIVE int gw_list_press(int row, int mods) {
  returned.clear();
  return editable(&scene) ? outcome_bits(list_press(&scene, &pointer, row, mods)) : 0;
}
EMSCRIPTEN_KEEPALIVE void gw_list_hover(int to) { list_hover(&pointer, to); }
EMSCRIPTEN_KEEPALIVE int gw_list_release(int to) {
  returned.clear();
  return editable(&scene) ? outcome_bits(list_release(&scene, &pointer, to)) : 0;
}

/* Whether there are changes not yet saved. */
EMSCRIPTEN_KEEPALIVE int gw_unsaved(void) { return unsaved(&scene) ? 1 : 0; }

/* The file's text with the edits, every other byte as it was: what a save
 * writes, as bytes (gw_bytes_size of them: a byte-order mark or any other
 * byte kept, which a JavaScript string would not keep). Returns them, or
 * null with gw_message() saying why not. */
EMSCRIPTEN_KEEPALIVE unsigned char *gw_text(void) {
  std::string text;
  const std::string why = scene_document_text(&scene.document, &text);
  if (!why.empty()) {
    returned = why;
    return nullptr;
  }
  return give_bytes(std::move(text));
}

/* The scene is now the file named name (a save under another name). */
EMSCRIPTEN_KEEPALIVE void gw_rename(const char *name) { scene.path = name; }

/* The text was saved: it is now what the file holds. */
EMSCRIPTEN_KEEPALIVE void gw_saved(void) { scene_file_written(&scene, FILE_STAMP{}); }

/* ctrl+c, ctrl+x: the selected sources' [[source]] text, which the page
 * puts on the browser's clipboard ("" with gw_message() saying why not). */
EMSCRIPTEN_KEEPALIVE const char *gw_copy(int cut) {
  std::string text;
  const CLIPBOARD_OUTCOME outcome = copy_selection(&scene, cut != 0, [&text](const std::string &given) {
    text = given;
    return std::string();
  });
  returned = outcome.said;
  if (outcome.failed) return "";
  copied = std::move(text);
  return copied.c_str();
}

/* ctrl+v, ctrl+shift+v: size bytes of text from the browser's clipboard
 * (none given for more than a scene may hold), checked by the loader as a
 * file is and added after the scene's sources (at_pointer: centred at the
 * canvas's (x, y)). Returns 0, or -1; gw_message() says what happened. */
EMSCRIPTEN_KEEPALIVE int gw_paste(const unsigned char *text, double size, int at_pointer, double x, double y) {
  if (size > SCENE_MAX_BYTES || !text) {
    returned = "nothing pasted: the clipboard's text is " + scene_too_large();
    return -1;
  }
  const std::string given(reinterpret_cast<const char *>(text), static_cast<size_t>(size));
  const PICTURE_POINT at = on_picture(x, y);
  const CLIPBOARD_OUTCOME outcome = paste_clipboard(
      &scene,
      [&given](std::string *into) {
        *into = given;
        return std::string();
      },
      at_pointer != 0, at.x, at.y);
  returned = outcome.said;
  return outcome.failed ? -1 : 0;
}

/* k: keyframes of the keys the last change changed at the frame shown
 * (none: the status line says how to go on). */
EMSCRIPTEN_KEEPALIVE const char *gw_keyframe(void) { return give(add_keyframes(&scene, keyframe_keys(&scene))); }

/* k with no key changed: the keys to pick from, one a line ("" for none:
 * gw_keyframe then), and the one picked given its keyframes. */
EMSCRIPTEN_KEEPALIVE const char *gw_keyframe_menu(void) {
  keep_selection_valid(&scene);
  return give(joined(keyframe_menu(&scene)));
}
EMSCRIPTEN_KEEPALIVE const char *gw_keyframe_key(const char *key) { return give(add_keyframes(&scene, {key})); }

/* ---- The box: of the selected source's values, or with none selected
 * of the scene's own settings (width, height, duration, fps). Keys and
 * values are given one a line. */

/* The box's title, its keys, and the values it opens with (a scene that
 * moves pauses at the frame shown, whose values a source's box holds). */
EMSCRIPTEN_KEEPALIVE const char *gw_box_title(void) {
  keep_selection_valid(&scene);
  return give(scene.selected < 0 ? settings_box_title(scene.path) : source_box_title(&scene));
}
EMSCRIPTEN_KEEPALIVE const char *gw_box_keys(void) {
  if (scene.selected < 0) return give(joined(settings_box_keys()));
  return give(joined(source_box_keys(scene.document.sources[static_cast<size_t>(scene.selected)].shape)));
}
EMSCRIPTEN_KEEPALIVE const char *gw_box_values(void) {
  if (scene.selected < 0) return give(joined(settings_box_values(scene_settings(&scene))));
  return give(joined(source_box_open(&scene)));
}

/* OK with the fields' texts, size bytes one a line: "" and one change, or
 * why not (the loader's words), gw_box_bad() then naming the field to
 * mark (-1: several). */
EMSCRIPTEN_KEEPALIVE const char *gw_box_accept(const unsigned char *values, int size) {
  const std::vector<std::string> fields =
      lines_of(std::string(reinterpret_cast<const char *>(values), static_cast<size_t>(size)));
  if (scene.selected >= 0) return give(source_box_accept(&scene, fields, &box_bad_field));
  drawn_valid = false; /* the picture's size may change */
  return give(settings_box_accept(&scene, fields, &box_bad_field));
}
EMSCRIPTEN_KEEPALIVE int gw_box_bad(void) { return box_bad_field; }

/* A colour field's text as #rrggbb, read as the box reads it, or "". */
EMSCRIPTEN_KEEPALIVE const char *gw_colour_of(const char *typed) {
  int r, g, b;
  return give(colour_from_text(typed, &r, &g, &b) ? colour_text(r, g, b) : "");
}

/* The help: one line a command the page offers, as the native window's F1
 * shows it. The page holds one scene, quits by its close box, and leaves
 * ctrl+1 to the browser. */
EMSCRIPTEN_KEEPALIVE const char *gw_help(void) {
  const HELP_KEYS page{{COMMAND_QUIT, COMMAND_SAVE_ALL, COMMAND_OTHER_SCENE},
                       {{COMMAND_ZOOM_ACTUAL, "ctrl+shift+1, ctrl+shift+keypad 1"}}};
  std::string text;
  for (const std::string &line : command_help(page)) text += line + "\n";
  return give(text);
}

}  // extern "C"

/* ---- The scene as a PNG file, or an animated PNG of its loop for a
 * scene that moves, made as gradient-render makes them (png_chunks.h):
 * gw_png_start, then for each frame gw_png_rows, which the page deflates
 * into a zlib stream and gives to gw_png_frame, then gw_png_end, or
 * gw_png_cancel to stop. Each returns bytes (gw_bytes_size of them), valid
 * until the next such call. */

namespace {

/* An export under way: the scene as it was when it began, so that edits
 * made meanwhile reach none of its frames, and its chunks' numbers. One
 * at a time. */
struct EXPORT {
  bool running = false;
  EDIT_SCENE shot;
  uint32_t sequence = 0;
};
EXPORT exporting;

int32_t png_frames(const EDIT_SCENE &shot) {
  return scene_moves(&shot) ? motion_frame_count(shot.document.duration, shot.document.fps) : 0;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int gw_bytes_size(void) { return static_cast<int>(bytes.size()); }

/* Begins an export of the scene as it stands: the file's start, or null
 * with gw_message() saying why (one under way already, or a picture too
 * big). gw_png_frames says how many frames follow. */
EMSCRIPTEN_KEEPALIVE unsigned char *gw_png_start(void) {
  if (exporting.running) {
    returned = "an export is under way: wait for it, or cancel it";
    return nullptr;
  }
  const std::string why = too_big(scene.document.width, scene.document.height, 3);
  if (!why.empty()) {
    returned = "not exported: " + why;
    return nullptr;
  }
  exporting.shot = EDIT_SCENE();
  exporting.shot.has_good = scene.has_good;
  exporting.shot.document = scene.document;
  exporting.sequence = 0;
  exporting.running = true;
  const SCENE_DOCUMENT &d = exporting.shot.document;
  return give_bytes(png_start(d.width, d.height, png_frames(exporting.shot)));
}
EMSCRIPTEN_KEEPALIVE int gw_png_frames(void) { return std::max(png_frames(exporting.shot), 1); }

/* Frame frame's rows, drawn and filtered, for the page to deflate; null
 * with no export under way or without the memory. */
EMSCRIPTEN_KEEPALIVE unsigned char *gw_png_rows(int frame) {
  if (!exporting.running) return nullptr;
  const EDIT_SCENE &shot = exporting.shot;
  const int32_t w = shot.document.width, h = shot.document.height;
  const size_t row = 3 * static_cast<size_t>(w);
  GRADIENT_LIST list;
  if (scene_sources_list(sources_at(&shot, frame / static_cast<double>(shot.document.fps)), &list) != 0) return nullptr;
  try {
    std::vector<unsigned char> rgb(row * static_cast<size_t>(h));
    const int32_t status =
        gradient_render_buffer(rgb.data(), static_cast<int32_t>(row), w, h, GRADIENT_PIXEL_RGB, &list, 0, 0, threads);
    gradient_list_clear(&list);
    if (status != 0) return nullptr;
    std::string filtered((row + 1) * static_cast<size_t>(h), '\0');
    const std::vector<unsigned char> zeros(row, 0);
    for (size_t y = 0; y < static_cast<size_t>(h); y++)
      png_filter_up(rgb.data() + y * row, y > 0 ? rgb.data() + (y - 1) * row : zeros.data(), row,
                    reinterpret_cast<unsigned char *>(&filtered[y * (row + 1)]));
    return give_bytes(std::move(filtered));
  } catch (const std::bad_alloc &) {
    gradient_list_clear(&list);
    return nullptr;
  }
}

/* Frame frame's chunks around its zlib stream, size bytes at stream. */
EMSCRIPTEN_KEEPALIVE unsigned char *gw_png_frame(int frame, const unsigned char *stream, int size) {
  if (!exporting.running) return nullptr;
  const SCENE_DOCUMENT &d = exporting.shot.document;
  const int32_t fps = png_frames(exporting.shot) > 0 ? d.fps : 0;
  return give_bytes(png_frame(frame, std::string(reinterpret_cast<const char *>(stream), static_cast<size_t>(size)),
                              d.width, d.height, fps, &exporting.sequence));
}

/* The file's end; the export is over. */
EMSCRIPTEN_KEEPALIVE unsigned char *gw_png_end(void) {
  exporting = EXPORT();
  return give_bytes(png_end());
}

/* The export stops where it is, nothing written. */
EMSCRIPTEN_KEEPALIVE void gw_png_cancel(void) { exporting = EXPORT(); }

}  // extern "C"
