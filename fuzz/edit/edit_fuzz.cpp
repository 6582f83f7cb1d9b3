/*
 * Fuzz target for the editor's core: the input picks one of a few scenes
 * (still and moving, tables and an inline array, every shape) and then a
 * run of what a user does, as a front end hands it to the core: every
 * command of the table by each of its keys and modifiers (a key with the
 * button held among them), presses, drags and releases with modifiers, the
 * wheel, the timeline, the list, the boxes' fields, the clipboard, undo
 * and redo. After each step the document's text must be written and load
 * again; at the end, undoing everything must give the original bytes, and
 * redoing as much the same text again. Built with libFuzzer under the
 * address and undefined-behaviour sanitizers; the same file replays a
 * corpus in the ordinary sanitized build.
 */
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "clipboard_commands.h"
#include "commands.h"
#include "edit_scene.h"
#include "editor.h"
#include "gestures.h"
#include "keyframes.h"
#include "playback.h"
#include "scene_document.h"
#include "settings_box.h"
#include "source_box_fields.h"
#include "timeline.h"

namespace {

const char *const scenes[] = {
    /* Every shape, still, with comments and number forms to keep. */
    "# every shape\nwidth = 120\nheight = 90   # small\n\n"
    "[[source]]\nshape = \"flat\"\nlevel = 20\ncolor = \"#102030\"\n\n"
    "[[source]]  # the sun\nshape = \"point\"\nx = 0x3c\ny = 40\ncolor = [255, 200, 80]\nradius = 30\n"
    "falloff = 2.0\n\n"
    "[[source]]\nshape = \"hline\"\ny = 70\ncolor = [0, 90, 0]\nradius = 12\nblend = \"subtract\"\n\n"
    "[[source]]\nshape = \"vline\"\nx = 100\ncolor = [9, 9, 90]\nradius = 8\nstrength = 0.5\n\n"
    "[[source]]\nshape = \"curve\"\ncolor = [200, 0, 200]\nradius = 6\n"
    "curve = { coefficients = [0.5, -1.0, 3.0], scale = 20, x_offset = 60, y_offset = 30 }\n",
    /* Moving: keyframes in each form, a wave, a flicker. */
    "duration = 2\nfps = 5\nwidth = 100\nheight = 80\n\n"
    "[[source]]\nshape = \"point\"\nx = 50\ny = 40\ncolor = [255, 255, 255]\nradius = 20\n"
    "animate.x = [[0, 10], [1, 90], [2, 10]]\n\n"
    "[[source]]\nshape = \"hline\"\ny = 60\ncolor = [0, 0, 255]\nradius = 15\n"
    "animate = { radius = { wave = \"sine\", period = 2, min = 5, max = 25 } }\n\n"
    "[[source]]\nshape = \"curve\"\ncolor = [0, 200, 0]\nradius = 5\n"
    "curve = { coefficients = [1.0, 0.0], scale = 10 }\n[source.animate]\n"
    "y_offset = [[0, 0], [1.5, 40]]\nstrength = { flicker = 0.3, rate = 4, seed = 7 }\n",
    /* Sources as an inline array: values may change, the list may not. */
    ("width = 64\nheight = 48\nsource = [\n  { shape = \"point\", x = 10, y = 10, color = [9, 9, 9], radius = 5 },\n"
     "  { shape = \"vline\", x = 30, color = [90, 9, 9], radius = 7 },\n]\n"),
    /* Nothing yet. */
    "width = 80\nheight = 60\n",
};

/* The input's bytes read in turn; zeros once they are used up. */
struct Bytes {
  const uint8_t *at;
  size_t left;
  uint8_t next() {
    if (left == 0) return 0;
    left--;
    return *at++;
  }
  int32_t below(uint32_t n) { return n == 0 ? 0 : static_cast<int32_t>(next() % n); }
  /* A place around the picture, past its edges too. */
  int64_t place(int32_t size) { return static_cast<int64_t>(below(static_cast<uint32_t>(size) + 40)) - 20; }
};

/* Texts the boxes and the clipboard are given: good ones, bad ones, and
 * the extremes each key can hold. */
const char *const typed[] = {"",       "0",     "1",           "-1",         "2.5",     "1e-300",   "1e39",
                             "65535",  "65536", "nan",         "abc",        "#ff8800", "subtract", "add",
                             "[1, 2]", "300",   "-2147483648", "2147483647", "0.04",    "1, 0, -2", "100",
                             "  7 ",   "\"x\"", "[[",          "0x10",       "1e308",   "3.5"};
const char *const pasted[] = {
    "[[source]]\nshape = \"point\"\nx = 5\ny = 5\ncolor = [1, 2, 3]\nradius = 4\n",
    ("[[source]]\nshape = \"curve\"\ncolor = [1, 2, 3]\nradius = 4\ncurve = { coefficients = [1.0], scale = -3 }\n"
     "[[source]]\nshape = \"flat\"\nlevel = 100\ncolor = [4, 5, 6]\n"),
    "[[source]]\nshape = \"point\"\nx = 2147483647\ny = -2147483648\ncolor = [1, 2, 3]\nradius = 2147483647\n",
    "not a scene",
    "",
};

template <typename T, size_t N>
const T &pick(Bytes *in, const T (&from)[N]) {
  return from[static_cast<size_t>(in->below(N))];
}

struct Session {
  EDIT_SCENE scene;
  EDIT_POINTER pointer;
  std::string clipboard;
  std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
  TIMELINE_LAYOUT timeline = timeline_layout(200, 1);
};

POINTER_CANVAS canvas_of(const Session &s, Bytes *in) {
  static const double pixels[] = {1.0, 0.5, 2.0, 16.0, 1.0 / 16};
  return POINTER_CANVAS{s.scene.document.width, s.scene.document.height, pick(in, pixels)};
}

void fields(Bytes *in, std::vector<std::string> *values) {
  for (int n = in->below(3); n >= 0 && !values->empty(); n--)
    (*values)[static_cast<size_t>(in->below(static_cast<uint32_t>(values->size())))] = pick(in, typed);
}

/* A command's key as a front end gives it: a gesture under way ends first
 * (escape cancels it); the core's commands run, and the front end's are
 * carried out as both front ends carry them out with the core's calls. */
void press(Session *s, Bytes *in) {
  const std::vector<EDIT_COMMAND> &commands = edit_commands();
  const EDIT_COMMAND &chosen = commands[static_cast<size_t>(in->below(static_cast<uint32_t>(commands.size())))];
  if (chosen.keys.empty()) return;
  const EDIT_KEY &binding = chosen.keys[static_cast<size_t>(in->below(static_cast<uint32_t>(chosen.keys.size())))];
  if (is_pointer_action(binding)) return;
  const int mods = binding.mods | (in->next() & binding.loose);
  keep_selection_valid(&s->scene);
  const EDIT_COMMAND *command = command_for_key(binding.name, mods, s->scene.selected >= 0);
  if (!command) return;
  EDIT_PRESS key{binding.name, mods, in->place(s->scene.document.width), in->place(s->scene.document.height)};
  if (getenv("EDIT_FUZZ_TRACE")) fprintf(stderr, "key %s (mods %d): %s\n", binding.name, mods, command->name);
  if (command->id == COMMAND_CANCEL) {
    cancel_innermost(&s->scene, &s->pointer, false, false);
    return;
  }
  pointer_end_for_key(&s->scene, &s->pointer, command->id);
  if (command->action) {
    run_command(&s->scene, *command, key);
    return;
  }
  switch (command->id) {
    case COMMAND_BOX: {
      int bad = -1;
      if (s->scene.selected >= 0) {
        std::vector<std::string> values = source_box_open(&s->scene);
        fields(in, &values);
        source_box_accept(&s->scene, values, &bad);
      } else {
        std::vector<std::string> values = settings_box_values(scene_settings(&s->scene));
        fields(in, &values);
        settings_box_accept(&s->scene, values, &bad);
      }
      break;
    }
    case COMMAND_COPY:
    case COMMAND_CUT:
      copy_selection(&s->scene, command->id == COMMAND_CUT, [&](const std::string &text) {
        s->clipboard = text;
        return std::string();
      });
      break;
    case COMMAND_PASTE:
    case COMMAND_PASTE_AT_POINTER: {
      const std::string text = in->below(2) ? s->clipboard : pick(in, pasted);
      paste_clipboard(
          &s->scene,
          [&](std::string *into) {
            *into = text;
            return std::string();
          },
          command->id == COMMAND_PASTE_AT_POINTER, key.x, key.y);
      break;
    }
    case COMMAND_KEYFRAME: {
      std::vector<std::string> keys = keyframe_keys(&s->scene);
      const std::vector<std::string> choices = keyframe_menu(&s->scene);
      if (!choices.empty()) keys = {choices[static_cast<size_t>(in->below(static_cast<uint32_t>(choices.size())))]};
      add_keyframes(&s->scene, keys);
      break;
    }
    case COMMAND_REVERT:
      back_to_file(&s->scene);
      break;
    case COMMAND_PLAY:
      playback_toggle(&s->scene, s->now);
      break;
    case COMMAND_STEP:
      if (scene_moves(&s->scene)) playback_step(&s->scene, binding.name[0] == '.' ? 1 : -1);
      break;
    case COMMAND_EYEDROPPER: {
      bool starts = false;
      eyedropper_start(&s->scene, &starts);
      if (starts) take_colour(&s->scene, in->next(), in->next(), in->next());
      break;
    }
    default: /* the view, the files and the window's modes: no edit */
      break;
  }
}

void pointer(Session *s, Bytes *in, bool pressed, bool released) {
  POINTER_EVENT event;
  event.x = in->place(s->scene.document.width);
  event.y = in->place(s->scene.document.height);
  event.mods = in->next() & (EDIT_SHIFT | EDIT_CTRL | EDIT_ALT);
  s->now += std::chrono::milliseconds(in->below(3) == 0 ? 600 : 40);
  event.at = s->now;
  event.pressed = pressed;
  event.released = released;
  event.held = !released;
  pointer_left(&s->scene, &s->pointer, canvas_of(*s, in), event);
}

void step(Session *s, Bytes *in) {
  const int32_t rows = static_cast<int32_t>(s->scene.document.sources.size());
  switch (in->below(12)) {
    case 0:
    case 1:
    case 2:
      press(s, in);
      break;
    case 3:
      pointer(s, in, true, false);
      break;
    case 4:
      pointer(s, in, false, false);
      break;
    case 5:
      pointer(s, in, false, true);
      break;
    case 6:
      pointer_wheel(&s->scene, s->pointer, canvas_of(*s, in), in->place(s->scene.document.width),
                    in->place(s->scene.document.height), in->below(7) - 3, in->next() & (EDIT_SHIFT | EDIT_CTRL));
      break;
    case 7: {
      const int64_t x = in->below(220) - 10;
      const int what = in->below(3);
      if (what == 0 && !pointer_busy(s->pointer)) timeline_press(&s->scene, &s->pointer, s->timeline, x);
      if (what == 1) timeline_drag(&s->scene, &s->pointer, s->timeline, x);
      if (what == 2) timeline_release(&s->scene, &s->pointer, s->timeline, x);
      break;
    }
    case 8: {
      const int32_t row = in->below(static_cast<uint32_t>(rows) + 2) - 1;
      const int what = in->below(3);
      if (what == 0 && !pointer_busy(s->pointer))
        list_press(&s->scene, &s->pointer, std::min(row, rows - 1), in->next());
      if (what == 1) list_hover(&s->pointer, std::min(row, rows - 1));
      if (what == 2) list_release(&s->scene, &s->pointer, std::min(row, rows - 1));
      break;
    }
    case 9:
      if (!pointer_busy(s->pointer)) undo_or_redo(&s->scene, in->below(2) == 1);
      break;
    case 10: /* a mark chosen, as a click on it chooses it; delete then removes its keyframes */
      if (!timeline_marks(&s->scene).empty()) s->scene.timeline_mark = timeline_marks(&s->scene)[0];
      break;
    default:
      s->now += std::chrono::milliseconds(in->below(2) ? 1500 : 10);
      playback_advance(&s->scene, s->now);
      break;
  }
}

/* The document's text as a save writes it; it must load. */
std::string text_of(const EDIT_SCENE &scene, const char *when) {
  std::string text;
  const std::string why = scene_document_text(&scene.document, &text);
  if (!why.empty()) {
    fprintf(stderr, "%s: the text cannot be written: %s\n", when, why.c_str());
    abort();
  }
  SCENE_DOCUMENT again;
  SCENE_ERROR error;
  if (scene_document_load(&again, "again", text.data(), text.size(), &error) != 0) {
    fprintf(stderr, "%s: the written text does not load: %s\n%s\n", when, error.message, text.c_str());
    abort();
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  Bytes in{data, size};
  const std::string original = pick(&in, scenes);
  Session s;
  SCENE_ERROR error;
  if (scene_document_load(&s.scene.document, "fuzz.toml", original.data(), original.size(), &error) != 0) abort();
  scene_file_read(&s.scene);
  const bool trace = getenv("EDIT_FUZZ_TRACE") != nullptr;
  for (int steps = 0; in.left > 0 && steps < 200; steps++) {
    const size_t at = size - in.left;
    step(&s, &in);
    const std::string text = text_of(s.scene, "after a step");
    if (trace)
      fprintf(stderr, "step %d (byte %zu, op %d): %zu undo steps, gesture %zu\n%s\n", steps, at, data[at] % 12,
              s.scene.history.undo.size(), s.pointer.gesture.index(), text.c_str());
  }
  pointer_finish(&s.scene, &s.pointer);
  const std::string edited = text_of(s.scene, "after the last step");
  int undone = 0;
  while (undo_or_redo(&s.scene, false)) undone++;
  const std::string undone_text = text_of(s.scene, "after undoing all");
  if (undone_text != original) {
    fprintf(stderr, "undoing all %d changes did not give the original bytes:\n%s\n---- but:\n%s\n", undone,
            original.c_str(), undone_text.c_str());
    abort();
  }
  /* As many redos as undos: what was undone before the end stays undone. */
  for (; undone > 0 && undo_or_redo(&s.scene, true); undone--) {
  }
  if (undone != 0 || text_of(s.scene, "after redoing all") != edited) {
    fprintf(stderr, "redoing all did not give the edited text again\n");
    abort();
  }
  return 0;
}
