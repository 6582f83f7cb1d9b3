/*
 * Benchmarks of the renderer: each example at 640x480 on the widest vector
 * unit, on each unit forced, and with the plain reference renderer; the
 * first example's sources at full HD; the cost against the number of
 * sources and against the picture's size; several threads on a large
 * picture; big lights that need pow, on each unit; views of them at window
 * sizes; each colour depth, and each pixel format of a caller's buffer;
 * curve preparation on its own.
 *
 * Run with scripts/bench. Figures are per picture; per_pixel divides by the
 * number of pixels. BM_Sources/0, an empty list, is the floor: packing and
 * writing each pixel, and the escape test.
 */
#include <allegro.h>
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdlib>

#include "gradient.h"
#include "reference_render.h"
#include "row_kernels.h"
#include "scene.h"
#include "scenes.h"

namespace {

/* Shown as time per pixel ("26n" is 26 ns). */
void count_pixels(benchmark::State &state, int w, int h) {
  state.counters["per_pixel"] = benchmark::Counter(
      static_cast<double>(w) * h, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

/* n sources that cycle through every shape, both blends and three falloffs. */
void add_mixed_sources(GRADIENT_LIST *list, int n) {
  const float falloffs[] = {1.0f, 2.5f, 1.0f, 0.0f};
  for (int i = 0; i < n; i++) {
    int shape = i % 5;
    int blend = i % 7 == 6 ? BLEND_SUBTRACT : BLEND_ADD;
    GRADIENT_CURVE *curve = shape == SHAPE_CURVE
                                ? curve_create(3, 320, 100 + 37 * i % 440, 60 + 29 * i % 360, -1.0, 0.0, 0.3, 0.0)
                                : nullptr;
    gradient_list_add(list, shape, blend, 1.0f, falloffs[i % 4], (53 * i) % 640, (71 * i) % 480, (40 * i) % 256,
                      (90 * i) % 256, (150 * i) % 256, 150 + (61 * i) % 400, curve);
  }
}

struct Picture {
  GRADIENT_LIST list;
  BITMAP *bitmap;
  Picture(int w, int h) : bitmap(create_bitmap_ex(32, w, h)) { gradient_list_init(&list); }
  ~Picture() {
    gradient_list_clear(&list);
    destroy_bitmap(bitmap);
  }
};

void engine_render(BITMAP *bitmap, const GRADIENT_LIST *list) {
  gradient_render(bitmap, const_cast<GRADIENT_LIST *>(list));
}

/* Each example with the engine's renderer and with the plain reference. */
void BM_Example(benchmark::State &state, void (*render)(BITMAP *, const GRADIENT_LIST *)) {
  Picture picture(640, 480);
  add_example(&picture.list, static_cast<int>(state.range(0)));
  for (auto _ : state) render(picture.bitmap, &picture.list);
  count_pixels(state, 640, 480);
}
BENCHMARK_CAPTURE(BM_Example, engine, engine_render)->DenseRange(1, EXAMPLE_COUNT)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Example, reference, reference_render)->DenseRange(1, EXAMPLE_COUNT)->Unit(benchmark::kMillisecond);

/* The same with one vector unit forced. */
void BM_ExampleOnUnit(benchmark::State &state, VECTOR_UNIT unit) {
  if (!vector_unit_available(unit)) {
    state.SkipWithError("this processor lacks the unit");
    return;
  }
  force_vector_unit(unit);
  BM_Example(state, engine_render);
  force_vector_unit(-1);
}
BENCHMARK_CAPTURE(BM_ExampleOnUnit, baseline, VECTOR_BASELINE)
    ->DenseRange(1, EXAMPLE_COUNT)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExampleOnUnit, avx2, VECTOR_AVX2)->DenseRange(1, EXAMPLE_COUNT)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExampleOnUnit, avx512, VECTOR_AVX512)->DenseRange(1, EXAMPLE_COUNT)->Unit(benchmark::kMillisecond);

/* Example 1's sources on a 1920x1080 picture: live preview on a full-HD
 * window. */
void BM_FullHd(benchmark::State &state) {
  Picture picture(1920, 1080);
  add_first_example(&picture.list);
  for (auto _ : state) gradient_render(picture.bitmap, &picture.list);
  count_pixels(state, 1920, 1080);
}
BENCHMARK(BM_FullHd)->Unit(benchmark::kMillisecond);

/* Example 1 drawn as a view into a 640x120 band: a bitmap of its own
 * (0), or a sub-bitmap of a 640x480 picture (1), as gradient-render's last
 * band and the strips a pan reveals are. The two should take the same. */
void BM_Band(benchmark::State &state) {
  Picture picture(640, 480);
  add_first_example(&picture.list);
  BITMAP *own = create_bitmap_ex(32, 640, 120), *sub = create_sub_bitmap(picture.bitmap, 0, 200, 640, 120);
  BITMAP *band = state.range(0) ? sub : own;
  for (auto _ : state) gradient_render_view(band, &picture.list, 0, 200, 1);
  count_pixels(state, 640, 120);
  destroy_bitmap(sub);
  destroy_bitmap(own);
}
BENCHMARK(BM_Band)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Sources(benchmark::State &state) {
  Picture picture(640, 480);
  add_mixed_sources(&picture.list, static_cast<int>(state.range(0)));
  for (auto _ : state) gradient_render(picture.bitmap, &picture.list);
  count_pixels(state, 640, 480);
}
BENCHMARK(BM_Sources)->Arg(0)->Arg(1)->Arg(6)->Arg(24)->Arg(96)->Unit(benchmark::kMillisecond);

void BM_Size(benchmark::State &state) {
  const int w = static_cast<int>(state.range(0));
  const int h = w * 3 / 4;
  Picture picture(w, h);
  add_first_example(&picture.list);
  for (auto _ : state) gradient_render(picture.bitmap, &picture.list);
  count_pixels(state, w, h);
}
BENCHMARK(BM_Size)->Arg(160)->Arg(320)->Arg(640)->Arg(1280)->Arg(2560)->Arg(4096)->Unit(benchmark::kMillisecond);

/* Example 1's sources on a 4096x4096 picture, drawn by 1 or more threads;
 * real time, since the work is on several cores. */
void BM_Threads(benchmark::State &state) {
  Picture picture(4096, 4096);
  add_first_example(&picture.list);
  const int threads = static_cast<int>(state.range(0));
  for (auto _ : state) gradient_render_threads(picture.bitmap, &picture.list, threads);
  count_pixels(state, 4096, 4096);
}
BENCHMARK(BM_Threads)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);

/* The big lights' sources in the picture's list; false, the benchmark
 * skipped, when the scene does not load. */
bool load_big_lights(benchmark::State &state, Picture *picture) {
  int32_t w, h;
  SCENE_ERROR error;
  gradient_list_clear(&picture->list);
  if (scene_load(BIG_LIGHTS, &picture->list, &w, &h, &error) == 0) return true;
  state.SkipWithError(error.message);
  return false;
}

/* Big lights (tests/exactness/big_lights.toml: radii of 900 to 7000 and
 * falloffs of 0.5 to 2) at its 4096x4096, on one thread, on each unit:
 * nearly every pixel of its points needs a power that no cache holds. */
void BM_BigLights(benchmark::State &state, VECTOR_UNIT unit) {
  if (!vector_unit_available(unit)) {
    state.SkipWithError("this processor lacks the unit");
    return;
  }
  Picture picture(4096, 4096);
  if (!load_big_lights(state, &picture)) return;
  clear_bitmap(picture.bitmap); /* its pages touched before the clock starts */
  force_vector_unit(unit);
  for (auto _ : state) gradient_render(picture.bitmap, &picture.list);
  force_vector_unit(-1);
  count_pixels(state, 4096, 4096);
}
BENCHMARK_CAPTURE(BM_BigLights, baseline, VECTOR_BASELINE)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BigLights, avx2, VECTOR_AVX2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BigLights, avx512, VECTOR_AVX512)->Unit(benchmark::kMillisecond);

/* A window's worth of the big lights' picture, from its middle, as a
 * viewer panning over it redraws: gradient_render_view at window sizes,
 * on one thread and on two. */
void BM_View(benchmark::State &state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  Picture picture(w, h);
  if (!load_big_lights(state, &picture)) return;
  const int threads = static_cast<int>(state.range(2));
  for (auto _ : state) gradient_render_view(picture.bitmap, &picture.list, 1500, 1700, threads);
  count_pixels(state, w, h);
}
BENCHMARK(BM_View)
    ->Args({640, 480, 1})
    ->Args({1280, 720, 1})
    ->Args({1920, 1080, 1})
    ->Args({2560, 1440, 1})
    ->Args({1920, 1080, 2})
    ->Args({2560, 1440, 2})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

/* A 6 x 7 x 6 cube of colours, as 8-bit games often use, with level
 * moving every entry a little (so that palettes differ). */
void colour_cube(PALETTE palette, int level) {
  for (int i = 0; i < 256; i++) {
    const int r = i % 6, g = i / 6 % 7, b = i / 42 % 6;
    palette[i].r = static_cast<unsigned char>((r * 63 / 5 + level) % 64);
    palette[i].g = static_cast<unsigned char>(g * 63 / 6);
    palette[i].b = static_cast<unsigned char>(b * 63 / 5);
    palette[i].filler = 0;
  }
}

/* Five sources at 640x480 written straight into a memory bitmap of each
 * colour depth; at 8 bits with a steady palette (0), through an rgb_map
 * (1), and with the palette changed before every render (2), where each
 * picture finds its colours anew. */
void BM_ColourDepth(benchmark::State &state) {
  const int depth = static_cast<int>(state.range(0)), eight_bit = static_cast<int>(state.range(1));
  set_color_depth(depth);
  GRADIENT_LIST list;
  gradient_list_init(&list);
  add_mixed_sources(&list, 5);
  BITMAP *bitmap = create_bitmap_ex(depth, 640, 480);
  PALETTE palettes[2];
  colour_cube(palettes[0], 0);
  colour_cube(palettes[1], 1);
  RGB_MAP table;
  if (depth == 8) select_palette(palettes[0]);
  if (eight_bit == 1) {
    create_rgb_table(&table, palettes[0], nullptr);
    rgb_map = &table;
  }
  int renders = 0;
  for (auto _ : state) {
    if (eight_bit == 2) select_palette(palettes[++renders % 2]);
    gradient_render(bitmap, &list);
  }
  rgb_map = nullptr;
  if (depth == 8) unselect_palette();
  destroy_bitmap(bitmap);
  gradient_list_clear(&list);
  set_color_depth(32);
  count_pixels(state, 640, 480);
}
BENCHMARK(BM_ColourDepth)
    ->ArgNames({"depth", "eight_bit"})
    ->Args({32, 0})
    ->Args({24, 0})
    ->Args({16, 0})
    ->Args({15, 0})
    ->Args({8, 0})
    ->Args({8, 1})
    ->Args({8, 2})
    ->Unit(benchmark::kMillisecond);

/* The same five sources into a buffer of each pixel format. */
void BM_Buffer(benchmark::State &state) {
  const auto format = static_cast<int32_t>(state.range(0));
  const int32_t stride = format == GRADIENT_PIXEL_RGB ? 3 * 640 : 4 * 640;
  GRADIENT_LIST list;
  gradient_list_init(&list);
  add_mixed_sources(&list, 5);
  void *pixels = malloc(static_cast<size_t>(stride) * 480);
  for (auto _ : state) gradient_render_buffer(pixels, stride, 640, 480, format, &list, 0, 0, 1);
  free(pixels);
  gradient_list_clear(&list);
  count_pixels(state, 640, 480);
}
BENCHMARK(BM_Buffer)
    ->ArgName("format")
    ->Arg(GRADIENT_PIXEL_RGBA)
    ->Arg(GRADIENT_PIXEL_BGRA)
    ->Arg(GRADIENT_PIXEL_ARGB)
    ->Arg(GRADIENT_PIXEL_RGB)
    ->Unit(benchmark::kMillisecond);

void BM_CurvePreparation(benchmark::State &state) {
  GRADIENT_CURVE *curve = curve_create(3, 320, 320, 240, -1.0, 0.0, 0.0, 0.0);
  const int width = static_cast<int>(state.range(0));
  for (auto _ : state) {
    curve_set_width(curve, width);
    benchmark::DoNotOptimize(curve_update(curve));
  }
  curve_destroy(curve);
}
BENCHMARK(BM_CurvePreparation)->Arg(640)->Arg(1280)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv) {
  if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 1;
  set_color_depth(32);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
