/*
 * The exactness check's cases, drawn the same way by every build (native,
 * WebAssembly): the four demo lists, each scene file named on the command
 * line (a moving one at several frames), big lights seen from far off,
 * and random lists from a generator of our own (the standard library's
 * distributions differ between toolchains). Prints one line a case, its
 * name and a checksum of its RGBA bytes; two builds agree when their
 * outputs are the same, whatever row kernels or number of threads each
 * draws with.
 *
 *   exactness_cases [--unit NAME] [--threads N] [SCENE...]
 *
 * NAME is baseline, avx2, avx512 or simd128 (WebAssembly's); without it,
 * the widest this machine has. A unit this machine lacks is refused.
 */
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gradient.h"
#include "row_kernels.h"
#include "scene.h"
#include "scene_animation.h"
#include "scenes.h"

namespace {

int32_t threads = 1;

/* FNV-1a over the bytes. */
uint64_t checksum(const std::vector<unsigned char> &bytes) {
  uint64_t hash = 14695981039346656037ULL;
  for (unsigned char byte : bytes) hash = (hash ^ byte) * 1099511628211ULL;
  return hash;
}

void draw(const std::string &name, const GRADIENT_LIST *list, int32_t width, int32_t height, int32_t left = 0,
          int32_t top = 0) {
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  const int32_t drawn =
      gradient_render_buffer(pixels.data(), width * 4, width, height, GRADIENT_PIXEL_RGBA, list, left, top, threads);
  std::printf("%s %s\n", name.c_str(), drawn == 0 ? std::to_string(checksum(pixels)).c_str() : "not-drawn");
}

/* splitmix64: the same numbers from every compiler. */
struct Numbers {
  uint64_t state;
  uint64_t next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  /* From low to high, both included. */
  int32_t in(int32_t low, int32_t high) {
    return low + static_cast<int32_t>(next() % static_cast<uint64_t>(high - low + 1));
  }
};

/* A random list: every shape and blend, strengths and falloffs of many
 * sizes, channels in and out of range; each number drawn in a statement
 * of its own, so that no compiler's order of arguments changes them. */
void random_list(Numbers *numbers, GRADIENT_LIST *list, int32_t width, int32_t height) {
  const int32_t count = numbers->in(1, 12);
  for (int32_t k = 0; k < count; k++) {
    const int32_t shape = numbers->in(0, 4);
    const int32_t blend = numbers->in(0, 1);
    const float strength = static_cast<float>(numbers->in(-20, 60)) / 16.0f;
    const float falloff = static_cast<float>(numbers->in(0, 400)) / 32.0f;
    const int32_t x = numbers->in(-width / 2, width + width / 2);
    const int32_t y = numbers->in(-height / 2, height + height / 2);
    const int32_t r = numbers->in(-40, 300);
    const int32_t g = numbers->in(-40, 300);
    const int32_t b = numbers->in(-40, 300);
    const int32_t radius = numbers->in(0, 3 * width);
    GRADIENT_CURVE *curve = nullptr;
    if (shape == SHAPE_CURVE) {
      const double coefficients[3] = {static_cast<double>(numbers->in(-8, 8)) / 4.0,
                                      static_cast<double>(numbers->in(-8, 8)),
                                      static_cast<double>(numbers->in(-50, 50))};
      const int32_t scale = numbers->in(1, 200);
      curve = curve_create_array(2, scale, x, y, coefficients);
    }
    if (gradient_list_add(list, shape, blend, strength, falloff, x, y, r, g, b, radius, curve) != 0 && curve)
      curve_destroy(curve);
  }
}

void scene_cases(const char *path) {
  SCENE_ERROR error;
  SCENE_ANIMATION *animation = scene_animation_load(path, &error);
  if (!animation) {
    std::printf("%s refused: %s\n", path, error.message);
    return;
  }
  int32_t width, height;
  scene_animation_size(animation, &width, &height);
  const int32_t frames = scene_animation_frames(animation), fps = scene_animation_fps(animation);
  /* A still scene once; a moving one at its first frames, its middle and its last. */
  std::vector<int32_t> chosen = {0};
  if (frames > 1) chosen = {0, 1, 2, frames / 2, frames - 1};
  for (int32_t frame : chosen) {
    GRADIENT_LIST list;
    gradient_list_init(&list);
    if (scene_animation_list(animation, static_cast<double>(frame) / fps, &list) == 0)
      draw(std::string(path) + "@" + std::to_string(frame), &list, width, height);
    gradient_list_clear(&list);
  }
  scene_animation_destroy(animation);
}

/* The options, forcing the unit asked for; the index of the first scene. */
int read_options(int argc, char **argv) {
  static const char *const units[VECTOR_UNIT_COUNT] = {"baseline", "avx2", "avx512", "simd128"};
  int i = 1;
  for (; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--threads") == 0) {
      threads = std::atoi(argv[i + 1]);
    } else if (std::strcmp(argv[i], "--unit") == 0) {
      int unit = 0;
      while (unit < VECTOR_UNIT_COUNT && std::strcmp(units[unit], argv[i + 1]) != 0) unit++;
      if (unit == VECTOR_UNIT_COUNT || !vector_unit_available(static_cast<VECTOR_UNIT>(unit))) {
        std::fprintf(stderr, "exactness_cases: no unit %s here\n", argv[i + 1]);
        std::exit(2);
      }
      force_vector_unit(unit);
    } else {
      break;
    }
  }
  return i;
}

}  // namespace

int main(int argc, char **argv) {
  const int first_scene = read_options(argc, argv);
  std::fprintf(stderr, "exactness_cases: %s kernels, %d thread(s)\n", row_kernels()->name, threads);
  for (int example = 1; example <= EXAMPLE_COUNT; example++) {
    GRADIENT_LIST list;
    gradient_list_init(&list);
    add_example(&list, example);
    draw("example-" + std::to_string(example), &list, 640, 480);
    gradient_list_clear(&list);
  }
  for (int i = first_scene; i < argc; i++) scene_cases(argv[i]);
  /* Big lights seen from far off, a window's worth at a time. */
  for (int32_t falloff = 0; falloff <= 8; falloff += 2) {
    GRADIENT_LIST list;
    gradient_list_init(&list);
    gradient_list_add(&list, SHAPE_POINT, BLEND_ADD, 1.0f, static_cast<float>(falloff) + 0.5f, 5000, 4000, 250, 200, 90,
                      6000, nullptr);
    draw("big-light-" + std::to_string(falloff), &list, 320, 200, 9000 - 160 * falloff, 7000);
    gradient_list_clear(&list);
  }
  Numbers numbers{20261218};
  for (int i = 0; i < 200; i++) {
    const int32_t width = numbers.in(1, 97), height = numbers.in(1, 61);
    GRADIENT_LIST list;
    gradient_list_init(&list);
    random_list(&numbers, &list, width, height);
    draw("random-" + std::to_string(i), &list, width, height);
    gradient_list_clear(&list);
  }
  return 0;
}
