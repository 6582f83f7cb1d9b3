/*
 * Fuzz target for the scene loader: any bytes are loaded as a scene file,
 * and a scene that loads is rendered into a small bitmap (at most 64 by 64
 * pixels), so that whatever the loader accepts is also safe to draw. Built
 * with libFuzzer under the address and undefined-behaviour sanitizers; the
 * same file replays a corpus in the ordinary sanitized build.
 */
#include <allegro.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "gradient.h"
#include "scene.h"

#define RENDER_LIMIT 64

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) abort();
  set_color_depth(32);
  return 0;
}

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
  return 0;
}
