/*
 * Fuzz target for the scene loader: any bytes are loaded as a scene file,
 * and a scene that loads is rendered into a small bitmap (at most 64 by 64
 * pixels), so that whatever the loader accepts is also safe to draw. It is
 * then loaded as a document, edited at random (values changed, sources
 * added, removed and swapped), written back, and the text must load to the
 * edited sources exactly; a scene that moves is edited at moments of its
 * loop too, and listed at a few times, built and updated in place alike. Built
 * with libFuzzer under the address and undefined-behaviour sanitizers; the
 * same file replays a corpus in the ordinary sanitized build.
 */
#include <allegro.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gradient.h"
#include "scene.h"
#include "scene_animation.h"
#include "scene_document.h"
#include "scene_motion_edit.h"

#define RENDER_LIMIT 64

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) abort();
  set_color_depth(32);
  return 0;
}

namespace {

/* A small generator seeded by the input, so that a finding replays. */
struct Random {
  uint64_t state;
  uint32_t next() {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return static_cast<uint32_t>(state >> 33);
  }
  int32_t any() { return static_cast<int32_t>(next() ^ (next() << 16)); }
  int32_t below(uint32_t n) { return static_cast<int32_t>(next() % n); }
};

void edit_value(SCENE_SOURCE *s, Random *random) {
  switch (random->below(9)) {
    case 0:
      s->x = random->any();
      break;
    case 1:
      s->y = random->any();
      break;
    case 2:
      s->radius = random->any() & 0x7fffffff;
      break;
    case 3:
      s->strength = static_cast<float>(random->any()) / 65536.0f;
      break;
    case 4:
      s->falloff = static_cast<float>(random->below(1000)) / 7.0f;
      break;
    case 5:
      s->r = random->below(256);
      s->b = random->below(256);
      break;
    case 6:
      s->blend = s->blend == BLEND_ADD ? BLEND_SUBTRACT : BLEND_ADD;
      break;
    case 7:
      s->x_offset = random->any();
      s->y_offset = random->any();
      break;
    default:
      s->level = random->below(101);
      break;
  }
}

/* An edit of a scene that moves, made as the editor makes every one: seen
 * at a moment of the loop and put into the motion there, so that a moving
 * key stays within the range its motion allows. */
void edit_at_a_moment(SCENE_SOURCE *s, const SCENE_DOCUMENT &document, Random *random) {
  const double t = document.duration * random->below(1000) / 1000.0;
  SCENE_SOURCE shown = scene_source_at(*s, t, document.duration);
  edit_value(&shown, random);
  *s = scene_source_set_at(*s, shown, t, document.duration, 0.5 / document.fps);
}

/* The keyframes of a scene that moves as the window's k and timeline
 * make them: a key given a keyframe at a frame (starting to move if it
 * did not), or a keyframe removed or moved to another frame. */
void edit_keyframes(SCENE_SOURCE *s, const SCENE_DOCUMENT &document, Random *random) {
  const int32_t frames = motion_frame_count(document.duration, document.fps);
  const double reach = 0.5 / document.fps;
  const double t = static_cast<double>(random->below(static_cast<uint32_t>(frames))) / document.fps;
  const double to = static_cast<double>(random->below(static_cast<uint32_t>(frames))) / document.fps;
  const std::string key(
      scene_animated_keys[static_cast<size_t>(random->below(static_cast<uint32_t>(scene_animated_keys.size())))]);
  switch (random->below(3)) {
    case 0:
      scene_source_keyframe(s, key, t, document.duration, reach);
      break;
    case 1:
      scene_source_remove_keyframe(s, key, t, reach);
      break;
    default:
      scene_source_move_keyframe(s, key, t, to, reach);
      break;
  }
}

/* The scene's settings as its box sets them: another fps, another loop,
 * or still where nothing moves. */
void edit_settings(SCENE_DOCUMENT *document, Random *random) {
  document->fps = 1 + static_cast<int32_t>(random->below(SCENE_MAX_FPS));
  const bool moves = std::any_of(document->sources.begin(), document->sources.end(),
                                 [](const SCENE_SOURCE &s) { return !s.motions.empty(); });
  if (!moves && random->below(2) == 0)
    document->duration = 0.0;
  else
    document->duration = static_cast<double>(1 + random->below(4000)) / 100.0;
}

/* Says what went wrong, with the text written, for the finding's record. */
[[noreturn]] void edits_failed(const char *what, const std::string &written) {
  fprintf(stderr, "edits: %s; the text written:\n%s\n", what, written.c_str());
  abort();
}

/* Random edits, written back and loaded again: the same sources. */
void check_edits(const char *text, size_t size) {
  SCENE_DOCUMENT document;
  if (scene_document_load(&document, "fuzz.toml", text, size, nullptr) != 0) edits_failed("not loaded", "");
  Random random{size * 0x9e3779b97f4a7c15u};
  for (size_t i = 0; i < size && i < 64; i++)
    random.state ^= static_cast<uint64_t>(static_cast<unsigned char>(text[i])) << (i % 56);
  for (int edit = random.below(6); edit > 0; edit--) {
    std::vector<SCENE_SOURCE> &sources = document.sources;
    const int kind = random.below(5);
    if (kind == 0 && scene_document_can_restructure(&document)) {
      SCENE_SOURCE added;
      added.shape = random.below(5);
      added.x = random.any();
      added.y = random.any();
      added.level = random.below(101);
      added.radius = random.below(1000);
      added.coefficients = {1.5, -2.0};
      added.scale = random.below(100) + 1;
      sources.insert(sources.begin() + random.below(static_cast<uint32_t>(sources.size() + 1)), added);
    } else if (kind == 1 && !sources.empty() && scene_document_can_restructure(&document)) {
      sources.erase(sources.begin() + random.below(static_cast<uint32_t>(sources.size())));
    } else if (kind == 2 && sources.size() > 1 && scene_document_can_restructure(&document)) {
      std::swap(sources[static_cast<size_t>(random.below(static_cast<uint32_t>(sources.size())))], sources[0]);
    } else if (kind == 3 && random.below(2) == 0) {
      edit_settings(&document, &random);
    } else if (!sources.empty()) {
      SCENE_SOURCE &s = sources[static_cast<size_t>(random.below(static_cast<uint32_t>(sources.size())))];
      if (document.duration > 0.0 && random.below(2) == 0)
        edit_keyframes(&s, document, &random);
      else if (document.duration > 0.0)
        edit_at_a_moment(&s, document, &random);
      else
        edit_value(&s, &random);
    }
  }
  std::string written;
  const std::string refused = scene_document_text(&document, &written);
  if (!refused.empty()) edits_failed(refused.c_str(), "");
  SCENE_DOCUMENT again;
  SCENE_ERROR error;
  if (scene_document_load(&again, "fuzz.toml", written.data(), written.size(), &error) != 0)
    edits_failed(error.message, written);
  if (again.sources.size() != document.sources.size()) edits_failed("another number of sources", written);
  if (again.duration != document.duration || again.fps != document.fps) edits_failed("another loop", written);
  for (size_t i = 0; i < again.sources.size(); i++)
    if (!scene_source_equal(again.sources[i], document.sources[i])) edits_failed("another source", written);
}

/* A scene that moves: its list at a few times, built and updated in
 * place, must agree. */
void check_motion(const char *text, size_t size) {
  SCENE_ANIMATION *animation = scene_animation_load_buffer("fuzz.toml", text, size, nullptr);
  if (!animation) abort();
  GRADIENT_LIST moving;
  if (scene_animation_list(animation, 0.0, &moving) != 0) abort();
  for (double t : {0.37, 1e9, -5.0, 3.999}) {
    GRADIENT_LIST built;
    if (scene_animation_list(animation, t, &built) != 0 || scene_animation_update(animation, t, &moving) != 0) abort();
    for (const GRADIENT_SOURCE *a = built.head, *b = moving.head; a && b; a = a->next, b = b->next)
      if (a->x != b->x || a->y != b->y || a->radius != b->radius || a->r != b->r || a->g != b->g || a->b != b->b ||
          memcmp(&a->strength, &b->strength, sizeof a->strength) != 0 ||
          memcmp(&a->falloff, &b->falloff, sizeof a->falloff) != 0 ||
          (a->curve && (a->curve->x_offset != b->curve->x_offset || a->curve->y_offset != b->curve->y_offset)))
        abort();
    gradient_list_clear(&built);
  }
  gradient_list_clear(&moving);
  scene_animation_destroy(animation);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  GRADIENT_LIST list;
  int32_t width = 0, height = 0;
  SCENE_ERROR error;
  if (scene_load_buffer("fuzz.toml", reinterpret_cast<const char *>(data), size, &list, &width, &height, &error) != 0) {
    /* A failure must leave an empty list and a message that ends in time. */
    if (list.count != 0 || list.head || !memchr(error.message, '\0', sizeof error.message)) abort();
    return 0;
  }
  if (width < 1 || width > SCENE_MAX_SIZE || height < 1 || height > SCENE_MAX_SIZE) abort();
  BITMAP *bitmap = create_bitmap_ex(32, std::min(width, RENDER_LIMIT), std::min(height, RENDER_LIMIT));
  if (bitmap) {
    gradient_render(bitmap, &list);
    destroy_bitmap(bitmap);
  }
  gradient_list_clear(&list);
  check_motion(reinterpret_cast<const char *>(data), size);
  check_edits(reinterpret_cast<const char *>(data), size);
  return 0;
}
