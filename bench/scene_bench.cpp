/*
 * Loading a scene: as gradient-render loads it (text to a list) and as the
 * editor loads it (a document, with where every value lies), for a scene
 * of many sources on separate lines and the same scene on one line. The
 * editor should take about the loader's time, whatever the line length.
 * A frame of a scene that moves: its list built anew, and updated in
 * place, as a game would each frame.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "scene.h"
#include "scene_animation.h"
#include "scene_document.h"

namespace {

/* About `bytes` of scene: points in an inline array, on one line or one a line. */
std::string many_points(size_t bytes, bool one_line) {
  std::string text = "width = 640\nheight = 480\nsource = [";
  for (int i = 0; text.size() < bytes; i++)
    text += std::string(one_line ? "" : "\n") + "{shape = \"point\", x = " + std::to_string(i % 640) +
            ", y = " + std::to_string(i % 480) + ", color = [255, 200, 0], radius = 10, strength = 0.5},";
  return text + "]\n";
}

void BM_LoadList(benchmark::State &state) {
  const std::string text = many_points(static_cast<size_t>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    GRADIENT_LIST list;
    int32_t width, height;
    if (scene_load_buffer("bench.toml", text.data(), text.size(), &list, &width, &height, nullptr) != 0)
      state.SkipWithError("the scene did not load");
    gradient_list_clear(&list);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_LoadDocument(benchmark::State &state) {
  const std::string text = many_points(static_cast<size_t>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    SCENE_DOCUMENT document;
    if (scene_document_load(&document, "bench.toml", text.data(), text.size(), nullptr) != 0)
      state.SkipWithError("the scene did not load");
    benchmark::DoNotOptimize(document.sources.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

/* Half a megabyte and one megabyte; 1 = all on one line. */
BENCHMARK(BM_LoadList)->ArgsProduct({{512 << 10, 1 << 20}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDocument)->ArgsProduct({{512 << 10, 1 << 20}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

/* Fifty lights that move: keyframes (every other eased), waves of each
 * shape and flicker, over a loop of 4 seconds. */
std::string fifty_moving_lights() {
  std::string text = "duration = 4\n";
  const char *waves[] = {"sine", "triangle", "square"};
  for (int i = 0; i < 50; i++) {
    text += "[[source]]\nshape = \"point\"\nx = " + std::to_string(13 * i % 640) +
            "\ny = " + std::to_string(29 * i % 480) + "\ncolor = [200, 120, 40]\nradius = 90\n";
    text += "animate.x = [[0, 0], [1, 320], [3, 600], [4, 0]]\n";
    if (i % 2) text += "animate.ease = { x = \"smooth\" }\n";
    text += std::string("animate.radius = { wave = \"") + waves[i % 3] + "\", period = 1.5, min = 40, max = 120 }\n";
    text += "animate.strength = { flicker = 0.2, rate = 12, seed = " + std::to_string(i) + " }\n";
    text += "animate.color = [[0, [200, 120, 40]], [2, \"#3050ff\"], [4, [200, 120, 40]]]\n";
  }
  return text;
}

/* 0: the list built anew each frame; 1: updated in place. */
void BM_AnimationFrame(benchmark::State &state) {
  const std::string text = fifty_moving_lights();
  SCENE_ANIMATION *animation = scene_animation_load_buffer("bench.toml", text.data(), text.size(), nullptr);
  if (!animation) {
    state.SkipWithError("the scene did not load");
    return;
  }
  GRADIENT_LIST list;
  scene_animation_list(animation, 0.0, &list);
  int frame = 0;
  for (auto _ : state) {
    const double t = ++frame / 60.0;
    if (state.range(0)) {
      scene_animation_update(animation, t, &list);
    } else {
      GRADIENT_LIST built;
      scene_animation_list(animation, t, &built);
      gradient_list_clear(&built);
    }
    benchmark::DoNotOptimize(list.head);
  }
  gradient_list_clear(&list);
  scene_animation_destroy(animation);
}
BENCHMARK(BM_AnimationFrame)->ArgName("in_place")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
