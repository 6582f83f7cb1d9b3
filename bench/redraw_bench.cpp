/*
 * The editor's redraw, as one drag step costs it. BM_Redraw: the scene's
 * sources into a list, the whole picture rendered at the window's size on
 * every core, copied into the frame, the handles over it and the status strip below it (its
 * text scaled as the window's width asks), and the frame copied out (to a
 * memory bitmap standing for the screen). Scene: sunset,
 * a source selected, the handles on. BM_DragStep: the same step as the
 * editor takes it now, only the rectangle the moved light reaches before
 * and after drawn again (changed_only:1), against the whole picture
 * (changed_only:0); a point of radius 300 among 50 lights.
 * BM_ZoomedWindow: a window's pixels drawn whole at each zoom level.
 */
#include <allegro.h>
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "gradient.h"
#include "handles.h"
#include "picture_part.h"
#include "scene_document.h"
#include "source_geometry.h"
#include "source_status.h"
#include "view_text.h"

namespace {

/* What the editor does after the picture is drawn: the picture into the
 * frame, the handles over it, the status strip below, the frame out. */
void show_frame(BITMAP *picture, BITMAP *frame, BITMAP *window, const SCENE_DOCUMENT *document, int32_t selected,
                bool every) {
  const int scale = text_scale(picture->w);
  blit(picture, frame, 0, 0, 0, 0, picture->w, picture->h);
  PICTURE_VIEW whole;
  whole.picture_width = picture->w;
  whole.picture_height = picture->h;
  draw_handles(frame, document->sources, {selected}, every, whole);
  draw_status_strip(frame, picture->h, source_status(document->sources, selected), scale, 0);
  blit(frame, window, 0, 0, 0, 0, frame->w, frame->h);
}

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
    show_frame(picture, frame, window, &document, selected, true);
  }
  destroy_bitmap(window);
  destroy_bitmap(frame);
  destroy_bitmap(picture);
}
BENCHMARK(BM_Redraw)->Args({640, 480})->Args({1920, 1080})->Unit(benchmark::kMillisecond)->UseRealTime();

/* Fifty lights over a 1920x1080 picture: a flat level, and points of
 * radius 60 to 300 spread over it; the one dragged has radius 300. */
SCENE_DOCUMENT fifty_lights(void) {
  SCENE_DOCUMENT document;
  SCENE_SOURCE flat;
  flat.shape = SHAPE_FLAT;
  flat.level = 20;
  flat.r = 30;
  flat.b = 60;
  document.sources.push_back(flat);
  for (int i = 1; i < 50; i++) {
    SCENE_SOURCE s;
    s.shape = SHAPE_POINT;
    s.x = (i * 397) % 1920;
    s.y = (i * 211) % 1080;
    s.radius = i == 25 ? 300 : 60 + (i * 37) % 241;
    s.falloff = 1.5f;
    s.strength = 0.5f;
    s.r = (i * 53) % 256;
    s.g = (i * 101) % 256;
    s.b = (i * 151) % 256;
    document.sources.push_back(s);
  }
  return document;
}

void BM_DragStep(benchmark::State &state) {
  const int w = 1920, h = 1080, scale = text_scale(w), strip = strip_height(scale);
  SCENE_DOCUMENT document = fifty_lights();
  BITMAP *picture = create_bitmap_ex(32, w, h), *frame = create_bitmap_ex(32, w, h + strip),
         *window = create_bitmap_ex(32, w, h + strip);
  const int32_t threads = static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()));
  const int32_t selected = 25;
  GRADIENT_LIST list;
  scene_document_list(&document, &list);
  gradient_render_threads(picture, &list, threads);
  gradient_list_clear(&list);
  std::vector<SCENE_SOURCE> drawn = document.sources;
  int step = 1;
  for (auto _ : state) {
    /* Back and forth, a pixel a step. */
    document.sources[selected].x += step;
    step = -step;
    PICTURE_RECT changed = changed_rect(drawn, document.sources, w, h);
    if (!state.range(0)) changed = PICTURE_RECT{0, 0, w, h}; /* the whole picture, as before */
    scene_document_list(&document, &list);
    BITMAP *part = create_sub_bitmap(picture, static_cast<int>(changed.left), static_cast<int>(changed.top),
                                     static_cast<int>(changed.right - changed.left),
                                     static_cast<int>(changed.bottom - changed.top));
    gradient_render_view(part, &list, static_cast<int32_t>(changed.left), static_cast<int32_t>(changed.top), threads);
    destroy_bitmap(part);
    gradient_list_clear(&list);
    drawn = document.sources;
    show_frame(picture, frame, window, &document, selected, false);
  }
  destroy_bitmap(window);
  destroy_bitmap(frame);
  destroy_bitmap(picture);
}
BENCHMARK(BM_DragStep)->ArgName("changed_only")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

/* A 1280x720 window's pixels at a zoom level, the fifty lights' picture
 * in its middle (at 1:2 it shows whole), the margin around it. */
void BM_ZoomedWindow(benchmark::State &state) {
  const int w = 1280, h = 720;
  SCENE_DOCUMENT document = fifty_lights();
  BITMAP *window = create_bitmap_ex(32, w, h);
  const int32_t threads = static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()));
  PICTURE_VIEW view;
  view.picture_width = 1920;
  view.picture_height = 1080;
  view_fit(&view, w, h);
  view_zoom_about(&view, w, h, static_cast<int32_t>(state.range(0)), w / 2, h / 2);
  GRADIENT_LIST list;
  scene_document_list(&document, &list);
  for (auto _ : state) draw_view_part(window, &list, view, 0, 0, w, h, threads);
  gradient_list_clear(&list);
  destroy_bitmap(window);
}
BENCHMARK(BM_ZoomedWindow)->ArgName("level")->DenseRange(-4, 4, 1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
