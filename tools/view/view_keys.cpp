/*
 * Keys: each press named (key_names.h) and looked up in the editor's table
 * of commands; the core's own carried out there, the window's here:
 * saving and its guards, the boxes, the clipboard, help, handles, the
 * view, and the requests for the loop.
 */
#include <allegro.h>

#include <cstdio>
#include <functional>

#include "clipboard.h"
#include "clipboard_commands.h"
#include "command_line.h"
#include "commands.h"
#include "editor.h"
#include "fields_box.h"
#include "key_names.h"
#include "keyframes.h"
#include "playback.h"
#include "popup_menu.h"
#include "save_scene.h"
#include "settings_box.h"
#include "source_box.h"
#include "view_input.h"
#include "x11_window.h"

/* The file's name without its folder, as the title shows it. */
static std::string file_name(const EDIT_SCENE &scene) { return printable_name(file_name_of(scene.path)); }

/* "a.toml, b.toml": the scenes with unsaved changes. */
static std::string unsaved_names(const std::vector<EDIT_SCENE> &scenes) {
  std::string names;
  for (const EDIT_SCENE &scene : scenes)
    if (unsaved(&scene)) names += (names.empty() ? "" : ", ") + file_name(scene);
  return names;
}

void ask_to_quit(const std::vector<EDIT_SCENE> &scenes, VIEW_WINDOW *window, VIEW_REQUEST *request,
                 const std::string &again) {
  const std::string names = unsaved_names(scenes);
  if (!names.empty() && !window->asked.quit) {
    say(window, "unsaved changes in " + names + ": " + again +
                    " again to quit without saving, ctrl+s to save the scene shown, ctrl+shift+s all");
    window->asked.quit = true;
    request->redraw = true;
    return;
  }
  request->quit = true;
}

void note_change_on_disk(EDIT_SCENE *scene, VIEW_WINDOW *window) {
  scene->stamp = file_stamp(scene->path.c_str());
  scene->changed_on_disk = true;
  window->asked.overwrite = false;
}

/* The file is now ours as written: not someone else's change. */
static void now_saved(EDIT_SCENE *scene) { scene_file_written(scene, file_stamp(scene->path.c_str())); }

static void save(EDIT_SCENE *scene, VIEW_WINDOW *window) {
  /* Under an error box the file is the user's broken text: never written
   * over with the last good one. */
  if (!editable(scene)) {
    say(window, NOT_EDITABLE);
    return;
  }
  if (!unsaved(scene) && !scene->is_new) {
    say(window, "no changes to save");
    return;
  }
  /* Looked at now, not only between redraws: a save made elsewhere while
   * the window was busy is never overwritten unasked. */
  const FILE_STAMP now = file_stamp(scene->path.c_str());
  if (file_stamp_differs(&now, &scene->stamp)) note_change_on_disk(scene, window);
  for (;;) {
    if (scene->changed_on_disk && !window->asked.overwrite) {
      say(window, "the file changed on disk: ctrl+s again to overwrite it");
      window->asked.overwrite = true;
      return;
    }
    const SAVE_RESULT result = save_scene(scene->path.c_str(), &scene->document, scene->stamp);
    if (result.changed_on_disk) {
      /* Between the look above and the write. */
      note_change_on_disk(scene, window);
      continue;
    }
    if (!result.error.empty()) {
      fprintf(stderr, "gradient-view: cannot save %s: %s\n", printable_name(scene->path).c_str(), result.error.c_str());
      say(window, "cannot save: " + result.error);
      return;
    }
    now_saved(scene);
    say(window, result.note.empty() ? "saved" : result.note);
    return;
  }
}

/* ctrl+shift+s: every scene with unsaved changes that can be saved without
 * a question; those changed on disk (or under an error box) are named, to
 * be shown and saved one at a time. */
static void save_all(std::vector<EDIT_SCENE> &scenes, VIEW_WINDOW *window) {
  int saved = 0;
  std::string left;
  for (EDIT_SCENE &scene : scenes) {
    if (!unsaved(&scene)) continue;
    const FILE_STAMP now = file_stamp(scene.path.c_str());
    if (file_stamp_differs(&now, &scene.stamp)) note_change_on_disk(&scene, window);
    SAVE_RESULT result;
    if (editable(&scene) && !scene.changed_on_disk)
      result = save_scene(scene.path.c_str(), &scene.document, scene.stamp);
    if (result.changed_on_disk) note_change_on_disk(&scene, window);
    if (!editable(&scene) || scene.changed_on_disk || !result.error.empty()) {
      if (!result.error.empty())
        fprintf(stderr, "gradient-view: cannot save %s: %s\n", printable_name(scene.path).c_str(),
                result.error.c_str());
      left += (left.empty() ? "" : ", ") + file_name(scene);
      continue;
    }
    now_saved(&scene);
    saved++;
  }
  std::string message = "saved " + std::to_string(saved) + (saved == 1 ? " scene" : " scenes");
  if (!left.empty()) message += "; not saved (show each, then ctrl+s): " + left;
  say(window, message);
}

/* Shows a box (run) until every field is good or it is cancelled: a
 * refused OK keeps all that was typed, marks the field and says why inside
 * the box. check turns the fields' texts into the change, or says why not.
 * Returns whether the values were accepted. */
static bool box_until_good(
    VIEW_WINDOW *window,
    const std::function<bool(std::vector<std::string> *, const std::string &problem, int bad_field)> &run,
    const std::function<std::string(const std::vector<std::string> &, int *bad_field)> &check) {
  std::vector<std::string> values;
  std::string problem;
  int bad_field = -1;
  for (;;) {
    const bool accepted = run(&values, problem, bad_field);
    /* The box was drawn on the screen, over the window: all of it goes
     * there again, not only what changed. */
    window->cache.dirty_all = true;
    window->mouse_resync = true;
    if (!accepted) return false;
    problem = check(values, &bad_field);
    if (problem.empty()) return true;
    fprintf(stderr, "gradient-view: the box's values were refused: %s\n", problem.c_str());
  }
}

/* The scene's box: its own width and height, which a save writes when
 * they were changed (or the file is new), and its loop's duration and fps:
 * a duration makes a still scene move, none makes it still again. The
 * window keeps its size. */
static void open_settings_box(EDIT_SCENE *scene, VIEW_WINDOW *window) {
  playback_pause(scene);
  box_until_good(
      window,
      [&](std::vector<std::string> *values, const std::string &problem, int bad_field) {
        if (values->empty()) *values = settings_box_values(scene_settings(scene));
        return run_fields_box(settings_box_title(printable_name(file_name_of(scene->path))), settings_box_keys(),
                              values, problem, bad_field);
      },
      [&](const std::vector<std::string> &values, int *bad_field) {
        return settings_box_accept(scene, values, bad_field);
      });
}

void open_source_box(EDIT_SCENE *scene, VIEW_WINDOW *window) {
  if (!editable(scene)) {
    say(window, NOT_EDITABLE);
    return;
  }
  const int32_t n = scene->selected;
  if (n < 0 || static_cast<size_t>(n) >= scene->document.sources.size()) {
    open_settings_box(scene, window);
    return;
  }
  /* A scene that moves: the values shown at a frame, edited there. */
  std::vector<std::string> start = source_box_open(scene);
  const SCENE_SOURCE was = playback_sources(scene)[static_cast<size_t>(n)];
  box_until_good(
      window,
      [&](std::vector<std::string> *values, const std::string &problem, int bad_field) {
        if (values->empty()) *values = start;
        return run_source_box(was, source_box_title(scene), values, problem, bad_field);
      },
      [&](const std::vector<std::string> &values, int *bad_field) {
        return source_box_accept(scene, values, bad_field);
      });
}

/* ctrl+c, ctrl+x, ctrl+v with the desktop's clipboard: the core decides,
 * the window says what it said. */
static void copy_or_cut(EDIT_SCENE *scene, VIEW_WINDOW *window, bool cut) {
  say(window, copy_selection(scene, cut, clipboard_put).said);
}

static void paste(EDIT_SCENE *scene, VIEW_WINDOW *window, bool at_pointer, int64_t x, int64_t y) {
  const CLIPBOARD_OUTCOME outcome = paste_clipboard(scene, clipboard_get, at_pointer, x, y);
  if (outcome.failed) fprintf(stderr, "gradient-view: %s\n", outcome.said.c_str());
  say(window, outcome.said);
}

/* Escape: the innermost of the help, a gesture (its sources back where
 * they were), the eyedropper and the selection; never quits. */
static void cancel(EDIT_SCENE *scene, VIEW_WINDOW *window, VIEW_POINTER *drag) {
  switch (cancel_innermost(scene, &drag->pointer, window->mode.help_page > 0, window->mode.eyedropper)) {
    case CANCELLED_HELP:
      window->mode.help_page = 0;
      break;
    case CANCELLED_GESTURE:
      window->gesture_marks = pointer_marks(drag->pointer);
      break;
    case CANCELLED_EYEDROPPER:
      window->mode.eyedropper = false;
      set_pointer_shape(POINTER_ARROW); /* until the pointer moves and says what a press there does */
      break;
    case CANCELLED_MARK:
    case CANCELLED_SELECTION:
      break;
    case CANCELLED_NOTHING:
      say(window, nothing_to_cancel("ctrl+q quits"));
      break;
  }
}

/* i: the next click takes a colour from the picture. */
static void start_eyedropper(const EDIT_SCENE *scene, VIEW_WINDOW *window) {
  bool starts = false;
  say(window, eyedropper_start(scene, &starts));
  if (!starts) return;
  window->mode.eyedropper = true;
  set_pointer_shape(POINTER_CROSSHAIR); /* at once, not at the next move */
}

/* k: keyframes at the frame shown of the keys the last change changed,
 * or of one picked from a menu at the pointer. */
static void keyframe(EDIT_SCENE *scene, VIEW_WINDOW *window) {
  if (!editable(scene)) {
    say(window, NOT_EDITABLE);
    return;
  }
  std::vector<std::string> keys = keyframe_keys(scene);
  const std::vector<std::string> choices = keyframe_menu(scene);
  if (!choices.empty()) {
    show_scene(scene, window);
    const int chosen = popup_menu(choices, window->mouse.x, window->mouse.y);
    window->cache.dirty_all = true;
    window->mouse_resync = true;
    if (chosen < 0) return;
    keys = {choices[static_cast<size_t>(chosen)]};
  }
  say(window, add_keyframes(scene, keys));
}

/* p. */
static void play(EDIT_SCENE *scene, VIEW_WINDOW *window) {
  const std::string said = play_or_pause(scene, Clock::now());
  if (!said.empty()) say(window, said);
}

/* r: back to the file, asking first when that discards changes. */
static void revert(const EDIT_SCENE *scene, VIEW_WINDOW *window, VIEW_REQUEST *request) {
  if (unsaved(scene) && !window->asked.reload) {
    say(window, "unsaved changes: r again to discard them and reload the file");
    window->asked.reload = true;
    return;
  }
  request->reload = true;
}

/* ctrl+arrows, like a map: ctrl+right shows what lies to the right. */
static void pan_by_key(VIEW_WINDOW *window, const std::string &pressed) {
  view_pan_by_key(&window->view, window->cache.picture->w, window->cache.picture->h, pressed.c_str());
}

/* Space let go: the next scene, unless space and a drag panned meanwhile. */
static void space_released(const KEY_PRESS &release, VIEW_POINTER *drag, VIEW_REQUEST *request) {
  if (release.key >> 8 != KEY_SPACE || !drag->space_down) return;
  if (!drag->space_panned) {
    request->step += 1;
    request->redraw = true;
  }
  drag->space_down = drag->space_panned = false;
}

void handle_key(KEY_PRESS press, std::vector<EDIT_SCENE> &scenes, EDIT_SCENE *scene, VIEW_WINDOW *window,
                VIEW_POINTER *drag, VIEW_REQUEST *request) {
  if (press.released) {
    space_released(press, drag, request);
    return;
  }
  /* alt is the pointer's (alt+drag); on a key it may be AltGr typing a
   * character, which counts as the character. */
  EDIT_PRESS edit{key_name(press.key >> 8, press.key & 0xff), key_modifiers(press.shifts) & ~EDIT_ALT, 0, 0};
  pointer_on_picture(window, &edit.x, &edit.y);
  run_press(edit, scenes, scene, window, drag, request);
}

void run_press(const EDIT_PRESS &press, std::vector<EDIT_SCENE> &scenes, EDIT_SCENE *scene, VIEW_WINDOW *window,
               VIEW_POINTER *drag, VIEW_REQUEST *request) {
  const std::string &pressed = press.key;
  const int mods = press.mods;
  keep_selection_valid(scene);
  const EDIT_COMMAND *command = command_for_key(pressed, mods, scene->selected >= 0);
  const auto asks_for = [command](EDIT_COMMAND_ID id) { return command && command->id == id; };
  /* A second press counts only right after the first. */
  if (!asks_for(COMMAND_QUIT)) window->asked.quit = false;
  if (!asks_for(COMMAND_SAVE)) window->asked.overwrite = false;
  if (!asks_for(COMMAND_REVERT)) window->asked.reload = false;
  window->message.clear();
  request->redraw = true;
  if (!command) return;
  const EDIT_COMMAND_ID id = command->id;
  pointer_end_for_key(scene, &drag->pointer, id);
  window->gesture_marks = pointer_marks(drag->pointer);
  if (window->mode.help_page > 0 && id == COMMAND_HELP) {
    /* The next page, or closed after the last. */
    window->mode.help_page = window->mode.help_page < window->mode.help_pages ? window->mode.help_page + 1 : 0;
    return;
  }
  switch (id) {
    case COMMAND_HANDLES:
      window->mode.marks = window->mode.marks == MARKS_ALL ? MARKS_NONE : MARKS_ALL;
      break;
    case COMMAND_HELP:
      window->mode.help_page = 1;
      break;
    case COMMAND_CANCEL:
      cancel(scene, window, drag);
      break;
    case COMMAND_QUIT:
      ask_to_quit(scenes, window, request, "ctrl+" + pressed);
      break;
    case COMMAND_BOX:
      open_source_box(scene, window);
      break;
    case COMMAND_EYEDROPPER:
      start_eyedropper(scene, window);
      break;
    case COMMAND_COPY:
    case COMMAND_CUT:
      copy_or_cut(scene, window, id == COMMAND_CUT);
      break;
    case COMMAND_PASTE:
    case COMMAND_PASTE_AT_POINTER:
      paste(scene, window, id == COMMAND_PASTE_AT_POINTER, press.x, press.y);
      break;
    case COMMAND_LIST:
      window->mode.list = !window->mode.list;
      break;
    case COMMAND_SAVE:
      save(scene, window);
      break;
    case COMMAND_SAVE_ALL:
      save_all(scenes, window);
      break;
    case COMMAND_REVERT:
      revert(scene, window, request);
      break;
    case COMMAND_OTHER_SCENE:
      if (pressed == "space")
        drag->space_down = true; /* the next scene when it is let go, unless it pans */
      else
        request->step += pressed == "left" || pressed == "backspace" ? -1 : 1;
      break;
    case COMMAND_PAN:
      pan_by_key(window, pressed);
      break;
    case COMMAND_ZOOM_FIT:
      view_fit(&window->view, window->cache.picture->w, window->cache.picture->h);
      say_zoom(window);
      break;
    case COMMAND_ZOOM_ACTUAL:
      view_actual_size(&window->view);
      say_zoom(window);
      break;
    case COMMAND_PLAY:
      play(scene, window);
      break;
    case COMMAND_KEYFRAME:
      keyframe(scene, window);
      break;
    case COMMAND_SELECT:
    case COMMAND_SELECT_ALL:
    case COMMAND_NUDGE:
    case COMMAND_RADIUS:
    case COMMAND_STRENGTH:
    case COMMAND_FALLOFF:
    case COMMAND_BLEND:
    case COMMAND_COLOUR:
    case COMMAND_ADD_POINT:
    case COMMAND_ADD_SHAPE:
    case COMMAND_DUPLICATE:
    case COMMAND_REMOVE:
    case COMMAND_REORDER:
    case COMMAND_UNDO:
    case COMMAND_REDO:
    case COMMAND_STEP: {
      const std::string message = run_command(scene, *command, press);
      if (!message.empty()) say(window, message);
      break;
    }
    case COMMAND_SELECT_MORE: /* the pointer's alone */
    case COMMAND_DRAG:
    case COMMAND_MENU:
    case COMMAND_TIMELINE:
    case COMMAND_ZOOM:
      break;
  }
}
