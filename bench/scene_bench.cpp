/*
 * Loading a scene: as gradient-render loads it (text to a list) and as the
 * editor loads it (a document, with where every value lies), for a scene
 * of many sources on separate lines and the same scene on one line. The
 * editor should take about the loader's time, whatever the line length.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "scene.h"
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
