/*
 * Drawing the window: the picture rendered at the window's size (after a
 * pan, only what came into view), the handles, error box and help over it
 * in the frame, the status strip below it, and the frame on the screen at
 * once. The picture keeps the window's top-left corner and is never
 * covered by the strip.
 */
#include "view_window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "editor.h"
#include "error_box.h"
#include "picture_part.h"
#include "playback.h"
#include "source_geometry.h"
#include "source_list.h"
#include "source_status.h"
#include "timeline_strip.h"
#include "view_text.h"
#include "x11_window.h"

/* The help box (F1): its margin from the window's edges and the padding
 * inside it. */
#define HELP_MARGIN 16
#define HELP_PADDING 6

/* How far a source's handles reach past its radius: the selected band's
 * outer dark stroke and its doubled circles, and a pixel more for a
 * circle's centre rounded down when zoomed out. */
#define MARK_REACH 5

int32_t window_threads(void) {
  unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? static_cast<int32_t>(cores) : 1;
}

void say(VIEW_WINDOW *window, const std::string &message) {
  window->message = message;
  window->message_until = Clock::now() + std::chrono::seconds(MESSAGE_SECONDS);
}

/* The window's rows at the bottom of the picture's part that show no
 * picture, only the margin below it. */
static int rows_below_picture(const VIEW_WINDOW *window) {
  const int64_t bottom = zoomed_edge(window->view.level, window->view.picture_height) - window->view.top;
  return static_cast<int>(window->cache.picture->h -
                          std::max<int64_t>(0, std::min<int64_t>(bottom, window->cache.picture->h)));
}

/* Whether some of the window lies outside the picture: the margin shows. */
static bool margin_shows(const VIEW_WINDOW *window) {
  const PICTURE_VIEW &v = window->view;
  return v.left < 0 || v.top < 0 || v.left + window->cache.picture->w > zoomed_edge(v.level, v.picture_width) ||
         v.top + window->cache.picture->h > zoomed_edge(v.level, v.picture_height);
}

bool pan_to(VIEW_WINDOW *window, int64_t left, int64_t top) {
  return view_pan_to(&window->view, window->cache.picture->w, window->cache.picture->h, left, top);
}

void pointer_on_picture(const VIEW_WINDOW *window, int64_t *x, int64_t *y) {
  view_to_picture(window->view, window->mouse.x, window->mouse.y, x, y);
}

double window_pixel(const VIEW_WINDOW *window) { return picture_per_window(window->view.level); }

void say_zoom(VIEW_WINDOW *window) { say(window, zoom_said(window->view.level, "ctrl+1")); }

/* Draws the window's pixels from (x, y), width x height. Returns false
 * without the memory for it. */
static bool draw_part(VIEW_WINDOW *window, GRADIENT_LIST *list, int x, int y, int width, int height) {
  return draw_view_part(window->cache.picture, list, window->view, x, y, width, height, window_threads());
}

static void draw_whole(VIEW_WINDOW *window, GRADIENT_LIST *list) {
  if (!draw_part(window, list, 0, 0, window->cache.picture->w, window->cache.picture->h))
    say(window, "out of memory for the picture");
}

/* After a pan, what the picture shows moves with it, and only what came
 * into view is drawn: every window pixel a function of where it lies in
 * the zoomed picture, so the result is what drawing it all would give. */
static void draw_after_pan(VIEW_WINDOW *window, GRADIENT_LIST *list) {
  BITMAP *picture = window->cache.picture;
  const int w = picture->w, h = picture->h;
  const int64_t dx64 = window->view.left - window->cache.drawn_view.left,
                dy64 = window->view.top - window->cache.drawn_view.top;
  if (std::llabs(dx64) >= w || std::llabs(dy64) >= h) {
    draw_whole(window, list);
    return;
  }
  const int dx = static_cast<int>(dx64), dy = static_cast<int>(dy64);
  /* The frame is drawn over whole after this: scratch meanwhile. */
  blit(picture, window->cache.frame, 0, 0, 0, 0, w, h);
  blit(window->cache.frame, picture, std::max(dx, 0), std::max(dy, 0), std::max(-dx, 0), std::max(-dy, 0),
       w - std::abs(dx), h - std::abs(dy));
  /* The columns that came into view, then the rows, beside them. */
  if (!draw_part(window, list, dx > 0 ? w - dx : 0, 0, std::abs(dx), h) ||
      !draw_part(window, list, dx > 0 ? 0 : -dx, dy > 0 ? h - dy : 0, w - std::abs(dx), std::abs(dy)))
    draw_whole(window, list);
}

/* The window's pixels that show the picture's rectangle r: from the
 * first that shows a pixel of it to the last. */
static PICTURE_RECT window_rect(const PICTURE_VIEW &view, const PICTURE_RECT &r) {
  return {zoomed_edge(view.level, r.left) - view.left, zoomed_edge(view.level, r.top) - view.top,
          zoomed_edge(view.level, r.right) - view.left, zoomed_edge(view.level, r.bottom) - view.top};
}

/* Draws again the part of the window where the picture changed. Returns
 * false without the memory for it. */
static bool draw_changes(VIEW_WINDOW *window, GRADIENT_LIST *list, const PICTURE_RECT &changed) {
  const PICTURE_RECT r = window_rect(window->view, changed);
  const int64_t left = std::max<int64_t>(r.left, 0), top = std::max<int64_t>(r.top, 0);
  const int64_t right = std::min<int64_t>(r.right, window->cache.picture->w);
  const int64_t bottom = std::min<int64_t>(r.bottom, window->cache.picture->h);
  if (left >= right || top >= bottom) return true;
  return draw_part(window, list, static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                   static_cast<int>(bottom - top));
}

static bool same_sources(const SOURCES &a, const SOURCES &b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), scene_source_equal);
}

/* When the picture shows the sources as they were a moment ago (a drag, a
 * key), only the part where the changed sources reach, before or after, is
 * drawn again: outside it every pixel is the same to the bit. */
void update_picture(const EDIT_SCENE *scene, VIEW_WINDOW *window) {
  if (!scene->has_good) return;
  const PICTURE_VIEW &view = window->view, &drawn = window->cache.drawn_view;
  const bool panned = view.left != drawn.left || view.top != drawn.top;
  const bool current = window->cache.picture_of == scene && view.level == drawn.level;
  /* A scene that moves, as it stands at the moment shown. */
  const SOURCES shown = playback_sources(scene);
  PICTURE_RECT changed;
  if (current) changed = changed_rect(window->cache.drawn_sources, shown, view.picture_width, view.picture_height);
  const bool moved = current && !same_sources(window->cache.drawn_sources, shown);
  if (current && !panned && !moved) return;
  GRADIENT_LIST list;
  if (scene_sources_list(shown, &list) != 0) {
    say(window, "out of memory for the scene's sources");
    return;
  }
  if (current) {
    if (panned) draw_after_pan(window, &list);
    if (!rect_empty(changed) && !draw_changes(window, &list, changed)) {
      draw_whole(window, &list);
      window->cache.dirty_all = true;
    }
    /* The changed sources' marks reach a few pixels past their radius; in
     * the margin, sources outside the picture show too. */
    const PICTURE_RECT r = window_rect(view, changed);
    if (!rect_empty(changed))
      window->cache.dirty = rect_union(
          window->cache.dirty, {r.left - MARK_REACH, r.top - MARK_REACH, r.right + MARK_REACH, r.bottom + MARK_REACH});
    window->cache.dirty_all = window->cache.dirty_all || panned || (moved && margin_shows(window));
  } else {
    draw_whole(window, &list);
    window->cache.dirty_all = true;
  }
  window->cache.drawn_view = view;
  window->cache.drawn_sources = shown;
  gradient_list_clear(&list);
  /* Escape held down cuts a render's rows short: such a picture is drawn
   * again once escape is up. */
  window->cache.cut_short = key[KEY_ESC] != 0;
  window->cache.picture_of = window->cache.cut_short ? nullptr : scene;
}

/* The help's lines, each wrapped at spaces to at most columns characters. */
static std::vector<std::string> wrapped_help(size_t columns) {
  std::vector<std::string> lines;
  for (const std::string &help : command_help()) {
    const std::vector<std::string> wrapped = wrap_text(help, columns, "  ");
    lines.insert(lines.end(), wrapped.begin(), wrapped.end());
  }
  return lines;
}

/* Page page (from 1) of the help over the picture part (height rows) of
 * the frame. A window too low for it all shows it a page at a time, each
 * saying which it is and how to go on. Returns how many pages it takes. */
static int draw_help(BITMAP *frame, int height, int scale, int page) {
  const int x0 = HELP_MARGIN, y0 = HELP_MARGIN, x1 = frame->w - 1 - HELP_MARGIN, line = scaled_line_height(scale);
  const int columns = std::max(8, (x1 - x0 - 2 * HELP_PADDING) / scaled_text_width("M", scale));
  const std::vector<std::string> all = wrapped_help(static_cast<size_t>(columns));
  const size_t room = static_cast<size_t>(std::max(2, (height - 2 * HELP_MARGIN - 2 * HELP_PADDING) / line));
  const size_t per_page = all.size() <= room ? room : room - 1;
  const int pages = static_cast<int>((all.size() + per_page - 1) / per_page);
  page = std::min(std::max(page, 1), pages);
  const size_t first = static_cast<size_t>(page - 1) * per_page;
  std::vector<std::string> lines(all.begin() + static_cast<std::ptrdiff_t>(first),
                                 all.begin() + static_cast<std::ptrdiff_t>(std::min(all.size(), first + per_page)));
  if (pages > 1) {
    const std::string footer = "page " + std::to_string(page) + " of " + std::to_string(pages) +
                               (page < pages ? ": F1 the next, escape closes" : ": F1 or escape closes");
    lines.push_back(footer.substr(0, static_cast<size_t>(columns)));
  }
  const int y1 = y0 + 2 * HELP_PADDING + static_cast<int>(lines.size()) * line;
  rectfill(frame, x0, y0, x1, y1, makecol(20, 20, 40));
  rect(frame, x0, y0, x1, y1, makecol(255, 255, 255));
  for (size_t i = 0; i < lines.size(); i++)
    scaled_textout(frame, lines[i], x0 + HELP_PADDING, y0 + HELP_PADDING + static_cast<int>(i) * line,
                   makecol(255, 255, 255), scale);
  return pages;
}

/* The selecting rectangle, dark and light so it shows on any picture. */
static void draw_band(BITMAP *over, const VIEW_WINDOW *window) {
  const PICTURE_RECT b = window_rect(window->view, window->gesture_marks.band);
  const int x0 = static_cast<int>(std::max<int64_t>(b.left, -1));
  const int y0 = static_cast<int>(std::max<int64_t>(b.top, -1));
  const int x1 = static_cast<int>(std::min<int64_t>(b.right - 1, over->w));
  const int y1 = static_cast<int>(std::min<int64_t>(b.bottom - 1, over->h));
  rect(over, x0 - 1, y0 - 1, x1 + 1, y1 + 1, makecol(0, 0, 0));
  rect(over, x0, y0, x1, y1, makecol(255, 255, 255));
}

/* The lines a drag snapped to, across the whole window. */
static void draw_guide(BITMAP *over, const VIEW_WINDOW *window) {
  const SNAP_GUIDE &g = window->gesture_marks.guide;
  const int dark = makecol(0, 0, 0), light = makecol(0, 255, 255);
  if (g.vertical) {
    const int x = static_cast<int>(std::max<int64_t>(-1, std::min<int64_t>(window_x(window->view, g.x), over->w)));
    vline(over, x + 1, 0, over->h - 1, dark);
    vline(over, x, 0, over->h - 1, light);
  }
  if (g.horizontal) {
    const int y = static_cast<int>(std::max<int64_t>(-1, std::min<int64_t>(window_y(window->view, g.y), over->h)));
    hline(over, 0, y + 1, over->w - 1, dark);
    hline(over, 0, y, over->w - 1, light);
  }
}

/* What the strip says when no message is due: the selected source, or
 * the scene and how to go on. */
static std::string scene_status(const EDIT_SCENE *scene, const VIEW_WINDOW *window) {
  if (!scene->has_good) return "";
  if (scene->selected >= 0) return selection_status(scene);
  std::string text = status_of_scene(scene, printable_name(file_name_of(scene->path)));
  const SCENE_DOCUMENT &document = scene->document;
  const int32_t width = window->view.picture_width, height = window->view.picture_height;
  if (document.width != width || document.height != height)
    text += "; shown at " + std::to_string(width) + "x" + std::to_string(height) +
            (window->size_option ? " by --size" : "") + ", the scene's own size is " + std::to_string(document.width) +
            "x" + std::to_string(document.height);
  return text;
}

/* Everything drawn over the picture but the changed sources' own marks,
 * as text: while it stays the same, the frame differs from the last one
 * only where the picture changed (and in the strip). */
static std::string marks_now(const EDIT_SCENE *scene, const VIEW_WINDOW *window) {
  std::string marks = std::to_string(window->mode.marks) + " help " + std::to_string(window->mode.help_page) +
                      (window->mode.list ? " list" : "") + (scene->has_good ? "" : " none") + " " + scene->error + "|" +
                      window->message + "|" + scene->path;
  for (int32_t i : selection_of(scene)) marks += " " + std::to_string(i);
  const PICTURE_RECT &b = window->gesture_marks.band;
  if (!rect_empty(b))
    marks += " band " + std::to_string(b.left) + "," + std::to_string(b.top) + "," + std::to_string(b.right) + "," +
             std::to_string(b.bottom);
  const SNAP_GUIDE &g = window->gesture_marks.guide;
  if (g.vertical) marks += " column " + std::to_string(g.x);
  if (g.horizontal) marks += " row " + std::to_string(g.y);
  return marks;
}

/* The frame on the screen: all of it, or, when the marks are as they were
 * and the picture changed in one part, that part and the strip. The list
 * of sources shows the changed sources' values anywhere, so with it shown
 * all goes. */
static void show_frame(const EDIT_SCENE *scene, VIEW_WINDOW *window) {
  BITMAP *frame = window->cache.frame, *picture = window->cache.picture;
  const std::string marks = marks_now(scene, window);
  if (window->cache.dirty_all || window->mode.list || marks != window->cache.shown_marks) {
    blit(frame, screen, 0, 0, 0, 0, frame->w, frame->h);
  } else {
    const PICTURE_RECT &d = window->cache.dirty;
    const int64_t left = std::max<int64_t>(d.left, 0), top = std::max<int64_t>(d.top, 0);
    const int64_t right = std::min<int64_t>(d.right, picture->w), bottom = std::min<int64_t>(d.bottom, picture->h);
    if (left < right && top < bottom)
      blit(frame, screen, static_cast<int>(left), static_cast<int>(top), static_cast<int>(left), static_cast<int>(top),
           static_cast<int>(right - left), static_cast<int>(bottom - top));
    blit(frame, screen, 0, picture->h, 0, picture->h, frame->w, frame->h - picture->h);
  }
  flush_display();
  window->cache.shown_marks = marks;
  window->cache.dirty = PICTURE_RECT();
  window->cache.dirty_all = false;
}

void show_scene(EDIT_SCENE *scene, VIEW_WINDOW *window) {
  update_picture(scene, window);
  BITMAP *frame = window->cache.frame, *picture = window->cache.picture;
  const int scale = window->text_scale;
  if (scene->has_good)
    blit(picture, frame, 0, 0, 0, 0, picture->w, picture->h);
  else
    rectfill(frame, 0, 0, picture->w - 1, picture->h - 1, makecol(0, 0, 0));
  /* Marks over the picture stay off the strip. */
  BITMAP *over = create_sub_bitmap(frame, 0, 0, picture->w, picture->h);
  if (!over) over = frame;
  const bool every = window->mode.marks == MARKS_ALL, marks = window->mode.marks != MARKS_NONE;
  if (marks && scene->has_good && (every || scene->selected >= 0))
    draw_handles(over, playback_sources(scene), selection_of(scene), every, window->view);
  if (!rect_empty(window->gesture_marks.band)) draw_band(over, window);
  draw_guide(over, window);
  if (window->mode.list && scene->has_good) {
    const LIST_LAYOUT layout =
        list_layout(picture->w, picture->h, scale, static_cast<int32_t>(scene->document.sources.size()));
    /* A source selected elsewhere (a click, tab) is scrolled into view. */
    if (scene->selected != window->mode.list_followed) {
      window->mode.list_first = list_first_showing(layout, window->mode.list_first, scene->selected);
      window->mode.list_followed = scene->selected;
    }
    draw_source_list(over, layout, playback_sources(scene), selection_of(scene), window->mode.list_first, scale,
                     window->gesture_marks.list_from, window->gesture_marks.list_to);
  }
  if (!scene->error.empty()) draw_error_box(over, scene->error, scale);
  if (over != frame) destroy_bitmap(over);
  /* The strip grows into the rows below the picture, never over it; a
   * message longer than that is said whole on standard error as well. */
  const bool message = marks && !window->message.empty();
  const std::string status = message ? window->message : marks ? scene_status(scene, window) : "";
  const int timeline = timeline_height(scale);
  draw_timeline(frame, picture->h, scene, window->gesture_marks, scale);
  if (!draw_status_strip(frame, picture->h + timeline, status, scale, rows_below_picture(window) + timeline) &&
      message && window->message_said != window->message) {
    fprintf(stderr, "gradient-view: %s\n", window->message.c_str());
    window->message_said = window->message;
  }
  if (window->mode.help_page > 0) window->mode.help_pages = draw_help(frame, picture->h, scale, window->mode.help_page);
  show_frame(scene, window);
}

void set_title(const EDIT_SCENE *scene, VIEW_WINDOW *window) {
  std::string title = scene_title(scene, file_name_of(scene->path)) +
                      view_title(window->view, window->cache.picture->w, window->cache.picture->h) + " - gradient-view";
  if (title == window->title) return;
  window->title = title;
  set_title_utf8(title);
}
