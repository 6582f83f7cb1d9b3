/*
 * The editor's redraw, as one drag step costs it: the scene's sources into
 * a list, the picture rendered at the window's size on every core, copied
 * into the frame, the handles over it and the status strip below it (its
 * text scaled as the window's width asks), and the frame copied out (to a
 * memory bitmap standing for the screen). Scene: sunset,
 * a source selected, the handles on.
 */
#include <allegro.h>
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "gradient.h"
#include "handles.h"
#include "scene_edit.h"
#include "view_text.h"

namespace {

void BM_Redraw(benchmark::State &state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  std::ifstream file(std::string(EXAMPLE_SCENES) + "/sunset.toml");
  std::stringstream text;
  text << file.rdbuf();
  SCENE_DOCUMENT document;
  if (scene_document_load(&document, "sunset.toml", text.str().data(), text.str().size(), nullptr) != 0) {
    state.SkipWithError("sunset.toml did not load");
    return;
  }
  const int scale = text_scale(w), strip = strip_height(scale);
  BITMAP *picture = create_bitmap_ex(32, w, h), *frame = create_bitmap_ex(32, w, h + strip),
         *window = create_bitmap_ex(32, w, h + strip);
  const int32_t threads = static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()));
  const int32_t selected = 2;
  for (auto _ : state) {
    /* A drag step moves the selected source a pixel. */
    document.sources[selected].x++;
    GRADIENT_LIST list;
    scene_document_list(&document, &list);
    gradient_render_threads(picture, &list, threads);
    gradient_list_clear(&list);
    blit(picture, frame, 0, 0, 0, 0, w, h);
    PICTURE_VIEW whole;
    whole.picture_width = w;
    draw_handles(frame, &document, selected, true, whole);
    draw_status_strip(frame, h, source_status(&document, selected), scale, false);
    blit(frame, window, 0, 0, 0, 0, w, h + strip);
  }
  destroy_bitmap(window);
  destroy_bitmap(frame);
  destroy_bitmap(picture);
}
BENCHMARK(BM_Redraw)->Args({640, 480})->Args({1920, 1080})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
