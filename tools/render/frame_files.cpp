/*
 * Numbered frames: each thread takes the next frame, draws it in bands and
 * writes it, so that the frames' drawing and compression share the cores.
 * With fewer frames than threads, each frame's bands take the spare ones.
 */
#include "frame_files.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "render_bands.h"

namespace {

struct FRAME_WORK {
  const SCENE_ANIMATION *animation;
  int32_t width, height, frames;
  int threads_a_frame;
  const FRAME_NAMES *names;
  PROGRESS_LINE *progress;
  std::atomic<int32_t> next{0};
  std::mutex lock; /* over what follows */
  int32_t done = 0;
  std::string why, failed; /* the first failure: no frame is begun after it */
};

/* Draws and writes frame n; "" or why not. */
std::string write_frame(FRAME_WORK *work, int32_t n, const std::string &name) {
  GRADIENT_LIST list;
  if (scene_animation_list(work->animation, n / static_cast<double>(scene_animation_fps(work->animation)), &list) != 0)
    return "out of memory";
  const std::string why = render_in_bands(&list, work->width, work->height, work->threads_a_frame, name.c_str(),
                                          band_rows(work->width, work->height));
  gradient_list_clear(&list);
  return why;
}

void write_frames(FRAME_WORK *work) {
  for (int32_t n; (n = work->next++) < work->frames;) {
    {
      std::lock_guard<std::mutex> hold(work->lock);
      if (!work->why.empty()) return;
    }
    const std::string name = frame_name(*work->names, n);
    const std::string why = write_frame(work, n, name);
    std::lock_guard<std::mutex> hold(work->lock);
    if (!why.empty() && work->why.empty()) {
      work->why = why;
      work->failed = name;
    }
    work->done++;
    if (work->progress && work->why.empty()) progress_update(work->progress, work->done, work->frames);
  }
}

}  // namespace

std::string write_frame_files(const SCENE_ANIMATION *animation, int32_t width, int32_t height, int threads,
                              const FRAME_NAMES &names, PROGRESS_LINE *progress, std::string *failed) {
  FRAME_WORK work;
  work.animation = animation;
  work.width = width;
  work.height = height;
  work.frames = scene_animation_frames(animation);
  work.names = &names;
  work.progress = progress;
  const int drawers = std::max(1, std::min(threads, work.frames));
  work.threads_a_frame = std::max(1, threads / drawers);
  std::vector<std::thread> others;
  for (int i = 1; i < drawers; i++) others.emplace_back(write_frames, &work);
  write_frames(&work);
  for (std::thread &t : others) t.join();
  *failed = work.failed;
  return work.why;
}
