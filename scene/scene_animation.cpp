/*
 * Animated scenes through the C interface: the scene read once, its
 * sources kept with their motions, and a list filled or updated for any
 * time.
 */
#include "scene_animation.h"

#include <new>
#include <string>
#include <vector>

#include "scene_messages.h"
#include "scene_read.h"
#include "scene_source.h"
#include "scene_text_file.h"

// Keeps a scene's sources with their motions, so that its state at any time can be had without
// reading the text again. Loading from a path or a descriptor ends in the buffer loader, which
// returns a heap object that scene_animation_destroy frees. From then on the object is only read:
// one function builds a list for a time, the other changes such a list in place. The second pairs
// sources with list entries by position, so it needs a list built from the same animation.
struct SCENE_ANIMATION {
  int32_t width, height;
  double duration;
  int32_t fps;
  std::vector<SCENE_SOURCE> sources; /* in file order */
};

SCENE_ANIMATION *scene_animation_load_buffer(const char *name, const char *text, size_t size, SCENE_ERROR *error) {
  if (!name) name = "<scene>";
  if (!text && size > 0) {
    scene_report(error, name, 0, 0, "no scene given");
    return nullptr;
  }
  try {
    SCENE_READ scene;
    if (scene_read(name, text, size, &scene, error) != 0) return nullptr;
    // Made with no sources, then given the vector by move, so the sources are not copied and
    // nothing can throw while only this pointer owns the object.
    auto *animation = new SCENE_ANIMATION{scene.width, scene.height, scene.duration, scene.fps, {}};
    animation->sources = std::move(scene.sources);
    return animation;
  } catch (const std::bad_alloc &) {
    scene_report(error, name, 0, 0, "out of memory");
    return nullptr;
  }
}

SCENE_ANIMATION *scene_animation_load(const char *path, SCENE_ERROR *error) {
  try {
    std::string text;
    if (!scene_read_file_reported(path, &text, error)) return nullptr;
    return scene_animation_load_buffer(path, text.data(), text.size(), error);
  } catch (const std::bad_alloc &) {
    scene_report(error, path, 0, 0, "out of memory");
    return nullptr;
  }
}

SCENE_ANIMATION *scene_animation_load_fd(int fd, const char *name, SCENE_ERROR *error) {
  if (!name) name = "<scene>";
  try {
    std::string text;
    const std::string why = scene_read_text(fd, &text);
    // An empty reason means the read succeeded. The descriptor is not closed here.
    if (!why.empty()) {
      scene_report(error, name, 0, 0, why);
      return nullptr;
    }
    return scene_animation_load_buffer(name, text.data(), text.size(), error);
  } catch (const std::bad_alloc &) {
    scene_report(error, name, 0, 0, "out of memory");
    return nullptr;
  }
}

void scene_animation_destroy(SCENE_ANIMATION *animation) { delete animation; }

void scene_animation_size(const SCENE_ANIMATION *animation, int32_t *width, int32_t *height) {
  if (width) *width = animation ? animation->width : 0;
  if (height) *height = animation ? animation->height : 0;
}

double scene_animation_duration(const SCENE_ANIMATION *animation) { return animation ? animation->duration : 0.0; }

int32_t scene_animation_fps(const SCENE_ANIMATION *animation) { return animation ? animation->fps : SCENE_DEFAULT_FPS; }

int32_t scene_animation_frames(const SCENE_ANIMATION *animation) {
  // Null answers as a still scene does: one frame, beside a duration of 0 and the default fps
  // above.
  return animation ? motion_frame_count(animation->duration, animation->fps) : 1;
}

int32_t scene_animation_list(const SCENE_ANIMATION *animation, double time, GRADIENT_LIST *list) {
  if (!animation || !list) return -1;
  const double t = motion_loop_time(time, animation->duration);
  try {
    std::vector<SCENE_SOURCE> at;
    at.reserve(animation->sources.size());
    // Works on copies set to time t, so the stored motions stay as loaded for the next call.
    for (const SCENE_SOURCE &source : animation->sources) at.push_back(scene_source_at(source, t, animation->duration));
    return scene_sources_list(at, list);
  } catch (const std::bad_alloc &) {
    gradient_list_init(list);
    return -1;
  }
}

int32_t scene_animation_update(const SCENE_ANIMATION *animation, double time, GRADIENT_LIST *list) {
  // A list of another length is refused untouched, since the pairing below would go wrong.
  if (!animation || !list || list->count != static_cast<int32_t>(animation->sources.size())) return -1;
  const double t = motion_loop_time(time, animation->duration);
  /* The list holds the newest (the file's last) source first. */
  GRADIENT_SOURCE *g = list->head;
  // Walks the sources backwards as the list goes forwards: with three, the head pairs with index
  // 2, then 1, then 0.
  for (size_t i = animation->sources.size(); i-- > 0 && g; g = g->next) {
    const SCENE_SOURCE &source = animation->sources[i];
    // A source without motions keeps what the list already holds; continue still moves on both i
    // and g.
    if (source.motions.empty()) continue;
    SCENE_SOURCE v;
    scene_source_values_at(source, t, animation->duration, &v);
    // A flat source passes its level in the argument where other shapes pass x.
    gradient_source_set(g, v.shape, v.blend, v.strength, v.falloff, v.shape == SHAPE_FLAT ? v.level : v.x, v.y, v.r,
                        v.g, v.b, v.radius);
    // The curve is marked dirty only when an offset really changed.
    if (g->curve && (g->curve->x_offset != v.x_offset || g->curve->y_offset != v.y_offset)) {
      g->curve->x_offset = v.x_offset;
      g->curve->y_offset = v.y_offset;
      g->curve->dirty = 1;
    }
  }
  return 0;
}
